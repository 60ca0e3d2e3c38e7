#include "script/vbs/ErrObject.h"

#include <cstdint>

#include "script/vbs/Coerce.h"

namespace tf::vbs {

namespace {
enum Member { kNumber = 0, kDescription, kSource, kHelpFile, kHelpContext, kClear, kRaise };
const char* const kNames[] = {"number", "description", "source", "helpfile", "helpcontext", "clear", "raise"};

// The COM error codes components report and the language's numbers for them.
struct HresultNumber {
  std::uint32_t hresult;
  int number;
};
constexpr HresultNumber kHresults[] = {
    {0x80004001, 445},  // E_NOTIMPL
    {0x80004002, 430},  // E_NOINTERFACE
    {0x80020003, 438},  // DISP_E_MEMBERNOTFOUND
    {0x80020004, 448},  // DISP_E_PARAMNOTFOUND
    {0x80020005, 13},   // DISP_E_TYPEMISMATCH
    {0x80020006, 438},  // DISP_E_UNKNOWNNAME
    {0x80020007, 446},  // DISP_E_NONAMEDARGS
    {0x80020008, 458},  // DISP_E_BADVARTYPE
    {0x8002000A, 6},    // DISP_E_OVERFLOW
    {0x8002000B, 9},    // DISP_E_BADINDEX
    {0x8002000C, 447},  // DISP_E_UNKNOWNLCID
    {0x8002000D, 10},   // DISP_E_ARRAYISLOCKED
    {0x8002000E, 450},  // DISP_E_BADPARAMCOUNT
    {0x8002000F, 449},  // DISP_E_PARAMNOTOPTIONAL
    {0x80020011, 451},  // DISP_E_NOTACOLLECTION
    {0x80020012, 11},   // DISP_E_DIVBYZERO
    {0x80028CA0, 13},   // TYPE_E_TYPEMISMATCH
    {0x8002802B, 9},    // TYPE_E_ELEMENTNOTFOUND
    {0x800401F3, 429},  // CO_E_CLASSSTRING
    {0x80040154, 429},  // REGDB_E_CLASSNOTREG
    {0x80070002, 53},   // file not found
    {0x80070003, 76},   // path not found
    {0x80070005, 70},   // E_ACCESSDENIED
    {0x8007000E, 7},    // E_OUTOFMEMORY
    {0x80070057, 5},    // E_INVALIDARG
    {0x800706BA, 462},  // RPC_S_SERVER_UNAVAILABLE
};

// The number a script sees for a raised number: the language's own errors (facility 10) and
// the well-known COM codes become the language's numbers; anything else stays as it is.
int LanguageNumber(std::int32_t number) {
  const auto code = static_cast<std::uint32_t>(number);
  if ((code & 0xFFFF0000u) == 0x800A0000u) return static_cast<int>(code & 0xFFFF);
  for (const HresultNumber& h : kHresults)
    if (h.hresult == code) return h.number;
  return number;
}
}  // namespace

int ErrObject::FindMember(std::string_view name) {
  for (int i = 0; i < 7; ++i)
    if (SameName(name, kNames[i])) return i;
  return kNoMember;
}

void ErrObject::Set(const ScriptException& e) {
  number_ = e.number;
  description_ = FromUtf8(e.description);
  source_ = FromUtf8(e.source.empty() ? "Microsoft VBScript runtime error" : e.source);
}

void ErrObject::Clear() {
  number_ = 0;
  description_.clear();
  source_.clear();
  helpFile_.clear();
  helpContext_ = 0;
}

bool ErrObject::Invoke(int member, Access access, Args& args, const Value& value, Value& result) {
  const bool put = access == Access::Let;
  if (access == Access::Set) return false;
  switch (member) {
    case kNumber:
      if (put) number_ = ToLong(value);
      else result = Value::Long(number_);
      return true;
    case kDescription:
      if (put) description_ = ToText(value);
      else result = Value::String(description_);
      return true;
    case kSource:
      if (put) source_ = ToText(value);
      else result = Value::String(source_);
      return true;
    case kHelpFile:
      if (put) helpFile_ = ToText(value);
      else result = Value::String(helpFile_);
      return true;
    case kHelpContext:
      if (put) helpContext_ = ToLong(value);
      else result = Value::Long(helpContext_);
      return true;
    case kClear:
      if (put) return false;
      Clear();
      return true;
    case kRaise: {
      if (put) return false;
      if (args.Empty()) throw ScriptException(err::kWrongArgs);
      if (args.IsMissing(0)) throw ScriptException(err::kArgNotOptional);
      const std::int32_t number = LanguageNumber(ToLong(args[0]));
      // Raise 0 is itself an invalid call; numbers must fit in 16 bits unless they carry the
      // object-error bit (vbObjectError + n).
      if (number == 0 || (number > 65535 && number >= 0)) throw ScriptException(err::kInvalidCall);
      // A source or description left out keeps the one Err holds (the language's text for the
      // number when it holds none).
      std::string source = args.IsMissing(1) ? ToUtf8(source_) : ToUtf8(ToText(args[1]));
      std::string description = args.IsMissing(2) ? ToUtf8(description_) : ToUtf8(ToText(args[2]));
      ScriptException e(number, description, source);
      if (!args.IsMissing(3)) helpFile_ = ToText(args[3]);
      if (!args.IsMissing(4)) helpContext_ = ToLong(args[4]);
      throw e;
    }
    default: return false;
  }
}

}  // namespace tf::vbs

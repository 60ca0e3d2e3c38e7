#include "script/vbs/ErrObject.h"

#include "script/vbs/Coerce.h"

namespace tf::vbs {

namespace {
enum Member { kNumber = 0, kDescription, kSource, kHelpFile, kHelpContext, kClear, kRaise };
const char* const kNames[] = {"number", "description", "source", "helpfile", "helpcontext", "clear", "raise"};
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
      if (args.IsMissing(0)) throw ScriptException(err::kArgNotOptional);
      const std::int32_t number = ToLong(args[0]);
      // Raise 0 is itself an invalid call; numbers must fit in 16 bits unless they carry the
      // object-error bit (vbObjectError + n).
      if (number == 0 || (number > 65535 && number >= 0)) throw ScriptException(err::kInvalidCall);
      std::string source = args.IsMissing(1) ? std::string() : ToUtf8(ToText(args[1]));
      std::string description = args.IsMissing(2) ? std::string() : ToUtf8(ToText(args[2]));
      ScriptException e(number, description, source);
      if (!args.IsMissing(3)) helpFile_ = ToText(args[3]);
      if (!args.IsMissing(4)) helpContext_ = ToLong(args[4]);
      throw e;
    }
    default: return false;
  }
}

}  // namespace tf::vbs

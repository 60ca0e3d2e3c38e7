// The add-in's own worksheet functions: tfLike (VB's Like pattern match) and tfSoundEx (a
// four-character phonetic code).

#include <string>

#include "base/Text.h"
#include "base/Utf8.h"
#include "hosts/embedded/formula/FnSupport.h"
#include "hosts/embedded/formula/FunctionTable.h"
#include "hosts/embedded/formula/SoundEx.h"
#include "hosts/embedded/formula/Wildcard.h"

namespace tf::formula {

std::string SoundEx(std::string_view text) {
  // 1. Upper case; everything but A-Z becomes a blank; trim.
  std::string s = ToUpper(text);
  std::string letters;
  letters.reserve(s.size());
  for (char c : s) letters.push_back(c >= 'A' && c <= 'Z' ? c : ' ');
  const std::size_t first = letters.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  letters = letters.substr(first, letters.find_last_not_of(' ') - first + 1);
  // 2. The first letter F; an H or W there is held by a "-" that later steps leave alone.
  const char f = letters[0];
  if (f == 'H' || f == 'W') letters[0] = '-';
  // 3 and 4. Remaining H and W become "."; letters become digits; blanks stay.
  for (char& c : letters) {
    switch (c) {
      case 'H': case 'W': c = '.'; break;
      case 'A': case 'E': case 'I': case 'O': case 'U': case 'Y': c = '0'; break;
      case 'B': case 'P': case 'F': case 'V': c = '1'; break;
      case 'C': case 'S': case 'G': case 'J': case 'K': case 'Q': case 'X': case 'Z': c = '2'; break;
      case 'D': case 'T': c = '3'; break;
      case 'L': c = '4'; break;
      case 'M': case 'N': c = '5'; break;
      case 'R': c = '6'; break;
      default: break;
    }
  }
  // 5. Drop the "." marks, so that letters on either side of an H or W meet.
  std::string joined;
  for (char c : letters)
    if (c != '.') joined.push_back(c);
  // 6. Collapse runs: keep a character only when the next one differs.
  std::string collapsed;
  for (std::size_t i = 0; i < joined.size(); ++i)
    if (i + 1 == joined.size() || joined[i] != joined[i + 1]) collapsed.push_back(joined[i]);
  // 7. Drop blanks and zeros.
  std::string code;
  for (char c : collapsed)
    if (c != ' ' && c != '0') code.push_back(c);
  // 8. Pad to four; a vowel F leads the first three, otherwise F takes the first place.
  code += "0000";
  code.resize(4);
  const bool vowel = f == 'A' || f == 'E' || f == 'I' || f == 'O' || f == 'U' || f == 'Y';
  if (vowel) {
    code.pop_back();
    code.insert(code.begin(), f);
    return code;
  }
  code[0] = f;
  return code;
}

namespace {

Value TfLike(const EvalContext& cx, std::span<Value> args) {
  std::string text, pattern;
  Value err;
  if (!TextArg(cx, args[0], text, err) || !TextArg(cx, args[1], pattern, err)) return err;
  switch (LikeMatch(Utf8ToUtf32(text), Utf8ToUtf32(pattern))) {
    case LikeResult::Match: return Value(Variant(true));
    case LikeResult::NoMatch: return Value(Variant(false));
    case LikeResult::BadPattern: break;
  }
  return Value::Err(ErrorCode::Value);
}

Value TfSoundEx(const EvalContext& cx, std::span<Value> args) {
  std::string text;
  Value err;
  if (!TextArg(cx, args[0], text, err)) return err;
  return Value(Variant(SoundEx(text)));
}

constexpr FunctionSpec kAddin[] = {
    {"TFLIKE", 2, 2, TfLike},
    {"TFSOUNDEX", 1, 1, TfSoundEx},
};

}  // namespace

std::span<const FunctionSpec> AddinFunctions() { return kAddin; }

}  // namespace tf::formula

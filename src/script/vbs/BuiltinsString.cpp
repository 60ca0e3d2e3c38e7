// Text functions: Len, Left, Mid, InStr, Replace, Split, Join, case, trimming, Chr/Asc ...

#include <algorithm>

#include "base/TextCase.h"
#include "script/vbs/BuiltinSupport.h"
#include "script/vbs/TextCase.h"

namespace tf::vbs {

namespace {

using namespace builtin;

// Deref looks through a reference, so a ByRef argument that holds Null also counts as Null.
bool IsNullArg(const Value& v) { return v.Deref().IsNull(); }

std::u16string Str(const Value& v) { return ToText(v); }

// Compare mode argument: 0 binary, 1 text.
bool TextMode(const Value* args, int argc, int i) {
  // An absent compare argument means binary comparison.
  if (!Given(args, argc, i)) return false;
  std::int32_t m = ToLong(args[i]);
  // Only -1 to 2 are accepted: -1 and 0 compare binary, 1 and 2 compare as text, and anything
  // else, such as 3, fails.
  if (m < -1 || m > 2) Fail(err::kInvalidCall);
  return m == 1 || m == 2;
}

Value Len(CallEnv&, Value* a, int) {
  if (IsNullArg(a[0])) return Value::Null();
  // The count is in UTF-16 code units, so a character outside the basic plane counts as 2.
  return Value::Long(static_cast<std::int32_t>(TextView(a[0])->size()));
}

Value Left(CallEnv&, Value* a, int) {
  // The count is read and checked before the Null test, so Left(Null, -1) fails rather than
  // returning Null. Left and Right always take two arguments, so they pass 2 rather than argc.
  std::int32_t n = LongArg(a, 2, 1, 0);
  if (n < 0) Fail(err::kInvalidCall);
  if (IsNullArg(a[0])) return Value::Null();
  TextView s(a[0]);
  // The count is clamped, so Left("abc", 10) gives "abc".
  return Value::String(s->substr(0, std::min<std::size_t>(n, s->size())));
}

Value Right(CallEnv&, Value* a, int) {
  std::int32_t n = LongArg(a, 2, 1, 0);
  if (n < 0) Fail(err::kInvalidCall);
  if (IsNullArg(a[0])) return Value::Null();
  TextView s(a[0]);
  // Right("abcd", 2): k = 2, substr(2) gives "cd"; the clamp keeps size() - k from going below
  // zero.
  std::size_t k = std::min<std::size_t>(n, s->size());
  return Value::String(s->substr(s->size() - k));
}

Value Mid(CallEnv& env, Value* a, int argc) {
  // Both start and length are validated before the Null test. A missing length stays -1, which
  // means the rest of the text.
  std::int32_t start = LongArg(a, argc, 1, 1);
  if (start < 1) Fail(err::kInvalidCall);
  std::int32_t len = -1;
  if (Given(a, argc, 2)) {
    len = LongArg(a, argc, 2, -1);
    if (len < 0) Fail(err::kInvalidCall);
  }
  if (IsNullArg(a[0])) return Value::Null();
  TextView s(a[0]);
  // A start one past the end gives "" rather than an error: Mid("abc", 4) is "", while Mid("abc",
  // 3) is "c".
  if (static_cast<std::size_t>(start) > s->size()) return Value::String(u"");
  // At this point start is at most size(), so index start - 1 is valid.
  if (len == 1) return env.interp.SingleChar((*s)[start - 1]);
  std::size_t count = len < 0 ? std::u16string::npos : static_cast<std::size_t>(len);
  return Value::String(s->substr(start - 1, count));
}

Value InStr(CallEnv&, Value* a, int argc) {
  int base = 0;
  std::int32_t start = 1;
  // With three or more arguments the first one is the start position, and base moves the two texts
  // one slot along.
  if (argc >= 3) {
    // A Null start is an error, while Null texts give Null below.
    if (IsNullArg(a[0])) Fail(err::kInvalidNull);
    start = ToLong(a[0]);
    if (start < 1) Fail(err::kInvalidCall);
    base = 1;
  }
  bool text = TextMode(a, argc, 3);
  if (IsNullArg(a[base]) || IsNullArg(a[base + 1])) return Value::Null();
  TextView s1(a[base]), s2(a[base + 1]);
  // A start past the end gives 0, even when the text sought is empty.
  if (static_cast<std::size_t>(start) > s1->size()) return Value::Long(0);
  // An empty search text is found at the start itself: InStr(2, "abc", "") is 2.
  if (s2->empty()) return Value::Long(start);
  std::size_t pos = FindText(*s1, *s2, start - 1, text);
  // FindText gives a 0-based index, turned into a 1-based one: "b" in "abc" is found at 1 and
  // returned as 2.
  return Value::Long(pos == std::u16string::npos ? 0 : static_cast<std::int32_t>(pos + 1));
}

Value InStrRev(CallEnv&, Value* a, int argc) {
  // A start of -1, the default, means the end of the text. Other values must be 1 or more.
  std::int32_t start = LongArg(a, argc, 2, -1);
  if (start == 0 || start < -1) Fail(err::kInvalidCall);
  bool text = TextMode(a, argc, 3);
  if (IsNullArg(a[0]) || IsNullArg(a[1])) return Value::Null();
  TextView v1(a[0]), v2(a[1]);
  const std::u16string& s1 = *v1;
  const std::u16string& s2 = *v2;
  if (start == -1) start = static_cast<std::int32_t>(s1.size());
  if (static_cast<std::size_t>(start) > s1.size()) return Value::Long(0);
  if (s2.empty()) return Value::Long(start);
  // A search text longer than the window finds nothing. This check also keeps start - s2.size()
  // below from wrapping around as an unsigned value.
  if (s2.size() > static_cast<std::size_t>(start)) return Value::Long(0);
  // The search sees only the first start characters and may begin no later than start - s2.size().
  // With "abcabc", "bc" and start 6 it may begin at 4, and a match there is returned as 5.
  std::size_t pos = FindTextRev(std::u16string_view(s1).substr(0, start), s2, start - s2.size(), text);
  return Value::Long(pos == std::u16string::npos ? 0 : static_cast<std::int32_t>(pos + 1));
}

Value Replace(CallEnv& env, Value* a, int argc) {
  // Unlike Len or Mid, a Null text, search or replacement is an error rather than a Null result.
  if (IsNullArg(a[0]) || IsNullArg(a[1]) || IsNullArg(a[2])) Fail(err::kInvalidNull);
  std::u16string s = Str(a[0]), find = Str(a[1]), with = Str(a[2]);
  std::int32_t start = LongArg(a, argc, 3, 1);
  std::int32_t count = LongArg(a, argc, 4, -1);
  if (start < 1 || count < -1) Fail(err::kInvalidCall);
  bool text = TextMode(a, argc, 5);
  // The result starts at `start`, as the language's Replace does.
  if (static_cast<std::size_t>(start) > s.size()) return Value::String(u"");
  // Replace("abcabc", "a", "x", 3) works on "cabc" and gives "cxbc"; the text before start is
  // dropped.
  s = s.substr(start - 1);
  // An empty search text or a count of 0 returns the cut text unchanged.
  if (find.empty() || count == 0) return Value::String(std::move(s));
  std::u16string out;
  std::size_t pos = 0;
  std::int32_t done = 0;
  for (;;) {
    // A count of -1 means no limit.
    if (count >= 0 && done >= count) break;
    std::size_t hit = FindText(s, find, pos, text);
    if (hit == std::u16string::npos) break;
    out.append(s, pos, hit - pos);
    out += with;
    // The length is checked after each replacement, so a runaway result fails before the loop
    // ends.
    env.interp.CheckStringLength(out.size(), err::kOutOfStringSpace);
    // The search resumes after the match, so replaced text is never searched again and matches
    // don't overlap: "aaa" with "aa" makes one replacement.
    pos = hit + find.size();
    ++done;
  }
  out.append(s, pos, std::u16string::npos);
  env.interp.CheckStringLength(out.size(), err::kOutOfStringSpace);
  return Value::String(std::move(out));
}

Value Split(CallEnv& env, Value* a, int argc) {
  if (IsNullArg(a[0])) Fail(err::kInvalidNull);
  std::u16string s = Str(a[0]);
  // The delimiter defaults to a single space.
  std::u16string delim = TextArg(a, argc, 1, u" ");
  std::int32_t limit = LongArg(a, argc, 2, -1);
  if (limit < -1) Fail(err::kInvalidCall);
  bool text = TextMode(a, argc, 3);
  std::vector<Value> items;
  // An empty text or a limit of 0 gives an empty array, not an array of one empty string.
  if (s.empty() || limit == 0) return MakeArray(std::move(items));
  if (delim.empty()) {
    // An empty delimiter gives a one-element array holding the whole text.
    items.push_back(Value::String(s));
    return MakeArray(std::move(items));
  }
  // The pieces are counted before any is made, so that too many are refused at once.
  std::size_t pieces = 1;
  for (std::size_t p = 0;;) {
    // Once the limit is reached, counting stops; the last piece then keeps the remaining
    // delimiters.
    if (limit > 0 && pieces == static_cast<std::size_t>(limit)) break;
    std::size_t hit = FindText(s, delim, p, text);
    if (hit == std::u16string::npos) break;
    ++pieces;
    p = hit + delim.size();
  }
  env.interp.CheckArrayElements(pieces);
  items.reserve(pieces);
  std::size_t pos = 0;
  // Every piece but the last is cut here, and each FindText finds a delimiter because the counting
  // pass found it. Split("a,b,c", ",", 2) gives "a" and then "b,c".
  while (items.size() + 1 < pieces) {
    std::size_t hit = FindText(s, delim, pos, text);
    items.push_back(Value::String(s.substr(pos, hit - pos)));
    pos = hit + delim.size();
  }
  items.push_back(Value::String(s.substr(pos)));
  return MakeArray(std::move(items));
}

Value Join(CallEnv& env, Value* a, int argc) {
  // Deref lets a ByRef argument that names an array variable work too.
  const Value& list = a[0].Deref();
  if (!list.IsArray()) Fail(err::kTypeMismatch);
  // Only one-dimensional arrays can be joined; others fail with a subscript error.
  if (list.AsArray()->dims.size() != 1) Fail(err::kSubscript);
  std::u16string delim = TextArg(a, argc, 1, u" ");
  std::u16string out;
  bool first = true;
  for (const Value& item : list.AsArray()->items) {
    // The delimiter goes before each item except the first.
    if (!first) out += delim;
    first = false;
    // Null has no text to join (13), as Empty has the empty one.
    if (item.IsNull()) Fail(err::kTypeMismatch);
    out += ToText(item);
    env.interp.CheckStringLength(out.size(), err::kOutOfStringSpace);
  }
  return Value::String(std::move(out));
}

Value Filter(CallEnv& env, Value* a, int argc) {
  const Value& list = a[0].Deref();
  if (!list.IsArray()) Fail(err::kTypeMismatch);
  if (list.AsArray()->dims.size() != 1) Fail(err::kSubscript);
  // No default is given for the text sought, as the argument is required.
  std::u16string what = TextArg(a, argc, 1);
  bool include = BoolArg(a, argc, 2, true);
  bool text = TextMode(a, argc, 3);
  std::vector<Value> out;
  for (const Value& item : list.AsArray()->items) {
    // A Null item is tested and returned as empty text. Kept items always come out as Strings,
    // even when the source items are numbers.
    std::u16string s = item.IsNull() ? std::u16string() : ToText(item);
    bool found = FindText(s, what, 0, text) != std::u16string::npos;
    // With include True, items containing the text are kept; with False, items that don't contain
    // it are kept.
    if (found == include) {
      // The element limit is checked before each item is added.
      env.interp.CheckArrayElements(out.size() + 1);
      out.push_back(Value::String(std::move(s)));
    }
  }
  return MakeArray(std::move(out));
}

Value UCase(CallEnv&, Value* a, int) {
  if (IsNullArg(a[0])) return Value::Null();
  return Value::String(ToUpper(Str(a[0])));
}

Value LCase(CallEnv&, Value* a, int) {
  if (IsNullArg(a[0])) return Value::Null();
  return Value::String(ToLower(Str(a[0])));
}

// Only U+0020 is removed; tabs and no-break spaces stay. For example, "  a b  " becomes "a b".
std::u16string TrimSpaces(std::u16string s, bool left, bool right) {
  std::size_t b = 0, e = s.size();
  if (left)
    while (b < e && s[b] == ' ') ++b;
  if (right)
    while (e > b && s[e - 1] == ' ') --e;
  return s.substr(b, e - b);
}

Value Trim(CallEnv&, Value* a, int) {
  if (IsNullArg(a[0])) return Value::Null();
  return Value::String(TrimSpaces(Str(a[0]), true, true));
}

Value LTrim(CallEnv&, Value* a, int) {
  if (IsNullArg(a[0])) return Value::Null();
  return Value::String(TrimSpaces(Str(a[0]), true, false));
}

Value RTrim(CallEnv&, Value* a, int) {
  if (IsNullArg(a[0])) return Value::Null();
  return Value::String(TrimSpaces(Str(a[0]), false, true));
}

Value Space(CallEnv& env, Value* a, int) {
  std::int32_t n = LongArg(a, 1, 0, 0);
  if (n < 0) Fail(err::kInvalidCall);
  // The length is checked before the text is allocated. An oversized request here reports out of
  // memory, while Replace and Join report out of string space.
  env.interp.CheckStringLength(static_cast<std::size_t>(n), err::kOutOfMemory);
  return Value::String(std::u16string(static_cast<std::size_t>(n), u' '));
}

Value StringFn(CallEnv& env, Value* a, int) {
  // The count is checked before the Null test, so a negative count fails even when the character
  // is Null.
  std::int32_t n = LongArg(a, 2, 0, 0);
  if (n < 0) Fail(err::kInvalidCall);
  const Value& c = a[1].Deref();
  if (c.IsNull()) return Value::Null();
  char16_t ch;
  if (c.IsString()) {
    if (c.AsString().empty()) Fail(err::kInvalidCall);
    // Only the first character of a string is used: String(3, "xy") is "xxx".
    ch = c.AsString()[0];
  } else {
    std::int32_t code = ToLong(c);
    // A numeric code is reduced into 0 to 255, negatives included: -1 gives 255 and 300 gives 44.
    ch = CharFromAnsi(((code % 256) + 256) % 256);
  }
  env.interp.CheckStringLength(static_cast<std::size_t>(n), err::kOutOfMemory);
  return Value::String(std::u16string(static_cast<std::size_t>(n), ch));
}

Value StrComp(CallEnv&, Value* a, int argc) {
  bool text = TextMode(a, argc, 2);
  if (IsNullArg(a[0]) || IsNullArg(a[1])) return Value::Null();
  return Value::Integer(static_cast<std::int16_t>(CompareText(*TextView(a[0]), *TextView(a[1]), text)));
}

Value StrReverse(CallEnv&, Value* a, int) {
  // Null is an error here, not passed through.
  if (IsNullArg(a[0])) Fail(err::kInvalidNull);
  std::u16string s = Str(a[0]);
  std::reverse(s.begin(), s.end());
  return Value::String(std::move(s));
}

Value Asc(CallEnv&, Value* a, int) {
  if (IsNullArg(a[0])) Fail(err::kInvalidNull);
  TextView s(a[0]);
  if (s->empty()) Fail(err::kInvalidCall);
  // Only the first code unit is used, mapped through AnsiFromChar. AscB shares this handler.
  return Value::Integer(static_cast<std::int16_t>(AnsiFromChar((*s)[0])));
}

Value AscW(CallEnv&, Value* a, int) {
  if (IsNullArg(a[0])) Fail(err::kInvalidNull);
  TextView s(a[0]);
  if (s->empty()) Fail(err::kInvalidCall);
  // The code unit is narrowed to a signed 16-bit value, so units above 0x7FFF come out negative:
  // 0xFFFF gives -1.
  return Value::Integer(static_cast<std::int16_t>((*s)[0]));
}

Value Chr(CallEnv& env, Value* a, int) {
  if (IsNullArg(a[0])) Fail(err::kInvalidNull);
  std::int32_t code = ToLong(a[0]);
  // Only 0 to 255 are accepted. ChrB shares this handler.
  if (code < 0 || code > 255) Fail(err::kInvalidCall);
  return env.interp.SingleChar(CharFromAnsi(code));
}

Value ChrW(CallEnv& env, Value* a, int) {
  if (IsNullArg(a[0])) Fail(err::kInvalidNull);
  std::int32_t code = ToLong(a[0]);
  // The mask makes negative codes and their unsigned twins give the same character: -1 and 65535
  // both give 0xFFFF.
  if (code < -32768 || code > 65535) Fail(err::kInvalidCall);
  return env.interp.SingleChar(static_cast<char16_t>(code & 0xFFFF));
}

// Hex and Oct: Integer and Byte values show their 16-bit form, others their 32-bit form.
Value Radix(const Value& raw, int radix) {
  Value v = Plain(raw.Deref());
  if (v.IsNull()) return Value::Null();
  std::uint32_t bits;
  switch (v.Type()) {
    case Vt::Empty: bits = 0; break;
    case Vt::Byte: bits = v.AsByte(); break;
    // An Integer goes through uint16, so -1 prints as "FFFF", while a Long -1 reaches the default
    // case and prints as "FFFFFFFF".
    case Vt::Integer: bits = static_cast<std::uint16_t>(v.AsInteger()); break;
    // True prints as FFFF in hex, the 16-bit form of -1.
    case Vt::Boolean: bits = v.AsBool() ? 0xFFFF : 0; break;
    // Other types go through ToLong, so they round and raise its overflow and mismatch errors.
    default: bits = static_cast<std::uint32_t>(ToLong(v)); break;
  }
  std::u16string out;
  // Digits come out least significant first and are inserted at the front. The do-while makes 0
  // print as "0". For example, 255 gives "FF" in hex and "377" in octal.
  do {
    int d = static_cast<int>(bits % radix);
    out.insert(out.begin(), static_cast<char16_t>(d < 10 ? '0' + d : 'A' + d - 10));
    bits /= radix;
  } while (bits);
  return Value::String(std::move(out));
}

Value Hex(CallEnv&, Value* a, int) { return Radix(a[0], 16); }
Value Oct(CallEnv&, Value* a, int) { return Radix(a[0], 8); }

// Escape/Unescape: %XX and %uXXXX encoding of everything but letters, digits and @*_+-./
Value Escape(CallEnv&, Value* a, int) {
  if (IsNullArg(a[0])) return Value::Null();
  std::u16string s = Str(a[0]), out;
  static const char* kHex = "0123456789ABCDEF";
  for (char16_t c : s) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
        std::u16string_view(u"@*_+-./").find(c) != std::u16string_view::npos) {
      out.push_back(c);
    } else if (c < 256) {
      out += u'%';
      out.push_back(static_cast<char16_t>(kHex[c >> 4]));
      out.push_back(static_cast<char16_t>(kHex[c & 15]));
    } else {
      // Wider code units become %u and four hex digits, such as "%u20AC".
      out += u"%u";
      for (int sh = 12; sh >= 0; sh -= 4) out.push_back(static_cast<char16_t>(kHex[(c >> sh) & 15]));
    }
  }
  return Value::String(std::move(out));
}

Value Unescape(CallEnv&, Value* a, int) {
  if (IsNullArg(a[0])) return Value::Null();
  std::u16string s = Str(a[0]), out;
  auto hexval = [](char16_t c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  for (std::size_t i = 0; i < s.size(); ++i) {
    // The %u form needs five more characters after the %, so a %u form cut short at the end is not
    // read as one.
    if (s[i] == '%' && i + 5 < s.size() && (s[i + 1] == 'u' || s[i + 1] == 'U')) {
      int v = 0;
      bool ok = true;
      for (int k = 2; k < 6 && ok; ++k) {
        int h = hexval(s[i + k]);
        ok = h >= 0;
        v = v * 16 + h;
      }
      // On success, skip the five characters read; the loop's ++i passes the % itself.
      if (ok) {
        out.push_back(static_cast<char16_t>(v));
        i += 5;
        continue;
      }
    }
    // A % not followed by two hex digits is copied as it stands, so "%zz" stays "%zz". "%2F" gives
    // code unit 0x2F.
    if (s[i] == '%' && i + 2 < s.size() && hexval(s[i + 1]) >= 0 && hexval(s[i + 2]) >= 0) {
      out.push_back(static_cast<char16_t>(hexval(s[i + 1]) * 16 + hexval(s[i + 2])));
      i += 2;
      continue;
    }
    out.push_back(s[i]);
  }
  return Value::String(std::move(out));
}

}  // namespace

const std::vector<Builtin>& StringBuiltins() {
  // AscB and ChrB share the Asc and Chr handlers.
  static const std::vector<Builtin> table = {
      {"Len", 1, 1, Len},
      {"Left", 2, 2, Left},
      {"Right", 2, 2, Right},
      {"Mid", 2, 3, Mid},
      {"InStr", 2, 4, InStr},
      {"InStrRev", 2, 4, InStrRev},
      {"Replace", 3, 6, Replace},
      {"Split", 1, 4, Split},
      {"Join", 1, 2, Join},
      {"Filter", 2, 4, Filter},
      {"UCase", 1, 1, UCase},
      {"LCase", 1, 1, LCase},
      {"Trim", 1, 1, Trim},
      {"LTrim", 1, 1, LTrim},
      {"RTrim", 1, 1, RTrim},
      {"Space", 1, 1, Space},
      {"String", 2, 2, StringFn},
      {"StrComp", 2, 3, StrComp},
      {"StrReverse", 1, 1, StrReverse},
      {"Asc", 1, 1, Asc},
      {"AscW", 1, 1, AscW},
      {"AscB", 1, 1, Asc},
      {"Chr", 1, 1, Chr},
      {"ChrW", 1, 1, ChrW},
      {"ChrB", 1, 1, Chr},
      {"Hex", 1, 1, Hex},
      {"Oct", 1, 1, Oct},
      {"Escape", 1, 1, Escape},
      {"Unescape", 1, 1, Unescape},
  };
  return table;
}

}  // namespace tf::vbs

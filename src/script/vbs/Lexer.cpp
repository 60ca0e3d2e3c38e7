#include "script/vbs/Lexer.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "script/vbs/DateTime.h"
#include "script/vbs/Object.h"
#include "script/vbs/ScriptError.h"

namespace tf::vbs {

namespace {

struct Keyword {
  const char* word;
  Tok kind;
};

constexpr Keyword kKeywords[] = {
    {"and", Tok::KwAnd},       {"byref", Tok::KwByRef},     {"byval", Tok::KwByVal},
    {"call", Tok::KwCall},     {"case", Tok::KwCase},       {"class", Tok::KwClass},
    {"const", Tok::KwConst},   {"dim", Tok::KwDim},         {"do", Tok::KwDo},
    {"each", Tok::KwEach},     {"else", Tok::KwElse},       {"elseif", Tok::KwElseIf},
    {"empty", Tok::KwEmpty},   {"end", Tok::KwEnd},         {"eqv", Tok::KwEqv},
    {"exit", Tok::KwExit},     {"false", Tok::KwFalse},     {"for", Tok::KwFor},
    {"function", Tok::KwFunction}, {"if", Tok::KwIf},       {"imp", Tok::KwImp},
    {"in", Tok::KwIn},         {"is", Tok::KwIs},           {"loop", Tok::KwLoop},
    {"me", Tok::KwMe},         {"mod", Tok::KwMod},         {"new", Tok::KwNew},
    {"next", Tok::KwNext},     {"not", Tok::KwNot},         {"nothing", Tok::KwNothing},
    {"null", Tok::KwNull},     {"on", Tok::KwOn},           {"option", Tok::KwOption},
    {"or", Tok::KwOr},         {"private", Tok::KwPrivate}, {"public", Tok::KwPublic},
    {"redim", Tok::KwReDim},   {"select", Tok::KwSelect},   {"set", Tok::KwSet},
    {"sub", Tok::KwSub},       {"then", Tok::KwThen},       {"to", Tok::KwTo},
    {"true", Tok::KwTrue},     {"until", Tok::KwUntil},     {"wend", Tok::KwWend},
    {"while", Tok::KwWhile},   {"with", Tok::KwWith},       {"xor", Tok::KwXor},
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || static_cast<unsigned char>(c) >= 0x80;
}
bool IsWordChar(char c) { return IsLetter(c) || IsDigit(c) || c == '_'; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }

constexpr std::size_t kMaxIdentifier = 255;

}  // namespace

const char* TokenName(Tok kind) {
  switch (kind) {
    case Tok::End: return "end of script";
    case Tok::Newline: return "end of line";
    case Tok::Colon: return "':'";
    case Tok::Ident: return "identifier";
    case Tok::Number: return "number";
    case Tok::String: return "string";
    case Tok::DateLit: return "date";
    default: break;
  }
  for (const Keyword& k : kKeywords)
    if (k.kind == kind) return k.word;
  return "symbol";
}

void ThrowCompileError(const std::shared_ptr<const SourceText>& source, int number, std::uint32_t offset,
                       std::string detail) {
  ScriptException e(number, std::move(detail));
  e.source = "Microsoft VBScript compilation error";
  e.unit = source;
  e.offset = offset;
  e.located = true;
  e.trappable = false;
  throw e;
}

Lexer::Lexer(std::shared_ptr<const SourceText> source) : source_(std::move(source)), s_(source_->text) {}

void Lexer::Fail(int number, std::uint32_t offset) const { ThrowCompileError(source_, number, offset); }

bool Lexer::AtContinuation() const {
  // "_" followed only by blanks up to the end of the line.
  std::size_t p = pos_ + 1;
  while (p < s_.size() && IsSpace(s_[p])) ++p;
  return p >= s_.size() || s_[p] == '\r' || s_[p] == '\n';
}

void Lexer::SkipToLineEnd() {
  while (pos_ < s_.size() && s_[pos_] != '\r' && s_[pos_] != '\n') ++pos_;
}

std::vector<Token> Lexer::Scan() {
  std::vector<Token> out;
  auto push = [&](Tok kind, std::size_t start) {
    Token t;
    t.kind = kind;
    t.offset = static_cast<std::uint32_t>(start);
    t.length = static_cast<std::uint32_t>(pos_ - start);
    out.push_back(std::move(t));
  };
  bool space = false;
  while (pos_ < s_.size()) {
    const char c = s_[pos_];
    const std::size_t start = pos_;
    if (IsSpace(c)) {
      ++pos_;
      space = true;
      continue;
    }
    if (c == '\r' || c == '\n') {
      if (c == '\r' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '\n') ++pos_;
      ++pos_;
      // Blank lines collapse into one end of line.
      if (out.empty() || out.back().kind != Tok::Newline) push(Tok::Newline, start);
      space = false;
      continue;
    }
    if (c == '\'') {
      SkipToLineEnd();
      continue;
    }
    if (c == '_' && AtContinuation()) {
      ++pos_;
      space = true;
      while (pos_ < s_.size() && IsSpace(s_[pos_])) ++pos_;
      if (pos_ < s_.size() && s_[pos_] == '\r') ++pos_;
      if (pos_ < s_.size() && s_[pos_] == '\n') ++pos_;
      continue;
    }
    Token t;
    t.offset = static_cast<std::uint32_t>(start);
    t.spaceBefore = space;
    space = false;
    if (IsDigit(c) || (c == '.' && pos_ + 1 < s_.size() && IsDigit(s_[pos_ + 1]) &&
                       (out.empty() || (out.back().kind != Tok::Ident && out.back().kind != Tok::RParen &&
                                        out.back().kind != Tok::KwMe)))) {
      ScanNumber(t);
    } else if (c == '&' && pos_ + 1 < s_.size() &&
               (((s_[pos_ + 1] == 'h' || s_[pos_ + 1] == 'H') && pos_ + 2 < s_.size() &&
                 std::isxdigit(static_cast<unsigned char>(s_[pos_ + 2]))) ||
                ((s_[pos_ + 1] == 'o' || s_[pos_ + 1] == 'O') && pos_ + 2 < s_.size() &&
                 s_[pos_ + 2] >= '0' && s_[pos_ + 2] <= '7'))) {
      ScanRadix(t);
    } else if (c == '"') {
      ScanString(t);
    } else if (c == '#') {
      ScanDate(t);
    } else if (IsLetter(c) || c == '[') {
      ScanWord(t);
      // Rem starts a comment, except as a member name (obj.Rem).
      if (t.kind == Tok::Ident && t.text.size() == 3 && SameName(t.text, "rem") && s_[start] != '[' &&
          (out.empty() || out.back().kind != Tok::Dot)) {
        SkipToLineEnd();
        continue;
      }
    } else {
      ++pos_;
      switch (c) {
        case ':': t.kind = Tok::Colon; break;
        case '(': t.kind = Tok::LParen; break;
        case ')': t.kind = Tok::RParen; break;
        case ',': t.kind = Tok::Comma; break;
        case '.': t.kind = Tok::Dot; break;
        case '+': t.kind = Tok::Plus; break;
        case '-': t.kind = Tok::Minus; break;
        case '*': t.kind = Tok::Star; break;
        case '/': t.kind = Tok::Slash; break;
        case '\\': t.kind = Tok::Backslash; break;
        case '^': t.kind = Tok::Caret; break;
        case '&': t.kind = Tok::Amp; break;
        case '=': t.kind = Tok::Eq; break;
        case '<':
          t.kind = Tok::Lt;
          if (pos_ < s_.size() && s_[pos_] == '=') {
            t.kind = Tok::Le;
            ++pos_;
          } else if (pos_ < s_.size() && s_[pos_] == '>') {
            t.kind = Tok::Ne;
            ++pos_;
          }
          break;
        case '>':
          t.kind = Tok::Gt;
          if (pos_ < s_.size() && s_[pos_] == '=') {
            t.kind = Tok::Ge;
            ++pos_;
          }
          break;
        default: Fail(err::kInvalidChar, static_cast<std::uint32_t>(start));
      }
    }
    t.length = static_cast<std::uint32_t>(pos_ - start);
    out.push_back(std::move(t));
  }
  Token end;
  end.kind = Tok::End;
  end.offset = static_cast<std::uint32_t>(s_.size());
  out.push_back(std::move(end));
  return out;
}

void Lexer::ScanNumber(Token& t) {
  const std::size_t start = pos_;
  bool isFloat = false;
  while (pos_ < s_.size() && IsDigit(s_[pos_])) ++pos_;
  if (pos_ < s_.size() && s_[pos_] == '.' ) {
    isFloat = true;
    ++pos_;
    while (pos_ < s_.size() && IsDigit(s_[pos_])) ++pos_;
  }
  if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
    std::size_t p = pos_ + 1;
    if (p < s_.size() && (s_[p] == '+' || s_[p] == '-')) ++p;
    if (p < s_.size() && IsDigit(s_[p])) {
      isFloat = true;
      pos_ = p;
      while (pos_ < s_.size() && IsDigit(s_[pos_])) ++pos_;
    } else {
      Fail(err::kInvalidNumber, static_cast<std::uint32_t>(start));
    }
  }
  std::string text = s_.substr(start, pos_ - start);
  double d = std::strtod(text.c_str(), nullptr);
  if (!std::isfinite(d)) Fail(err::kInvalidNumber, static_cast<std::uint32_t>(start));
  t.kind = Tok::Number;
  if (!isFloat && d <= 32767) t.value = Value::Integer(static_cast<std::int16_t>(d));
  else if (!isFloat && d <= 2147483647.0) t.value = Value::Long(static_cast<std::int32_t>(d));
  else t.value = Value::Double(d);
}

void Lexer::ScanRadix(Token& t) {
  const std::size_t start = pos_;
  const int radix = (s_[pos_ + 1] == 'h' || s_[pos_ + 1] == 'H') ? 16 : 8;
  pos_ += 2;
  std::uint64_t v = 0;
  int digits = 0;
  while (pos_ < s_.size()) {
    char c = s_[pos_];
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (radix == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (radix == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else break;
    if (d >= radix) break;
    v = v * radix + d;
    if (v > 0xFFFFFFFFull) Fail(err::kInvalidNumber, static_cast<std::uint32_t>(start));
    ++digits;
    ++pos_;
  }
  bool forceLong = false;
  if (pos_ < s_.size() && s_[pos_] == '&') {
    forceLong = true;
    ++pos_;
  }
  t.kind = Tok::Number;
  // Four hex digits (or an octal value up to &O177777) are a 16-bit value: &HFFFF is -1; with
  // "&" after them or more digits, 32 bits: &HFFFF& is 65535. Either is an Integer when it fits
  // one, as the language types its literals: &H10& is an Integer, &HFFFFFFFF is Integer -1.
  const std::int32_t n = !forceLong && v <= 0xFFFF && (radix == 8 || digits <= 4)
                             ? static_cast<std::int16_t>(static_cast<std::uint16_t>(v))
                             : static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
  if (n >= -32768 && n <= 32767) t.value = Value::Integer(static_cast<std::int16_t>(n));
  else t.value = Value::Long(n);
}

void Lexer::ScanString(Token& t) {
  const std::size_t start = pos_;
  ++pos_;
  std::string text;
  for (;;) {
    if (pos_ >= s_.size() || s_[pos_] == '\r' || s_[pos_] == '\n')
      Fail(err::kUnterminatedString, static_cast<std::uint32_t>(start));
    if (s_[pos_] == '"') {
      if (pos_ + 1 < s_.size() && s_[pos_ + 1] == '"') {
        text.push_back('"');
        pos_ += 2;
        continue;
      }
      ++pos_;
      break;
    }
    text.push_back(s_[pos_++]);
  }
  t.kind = Tok::String;
  t.value = Value::Text(text);
}

void Lexer::ScanDate(Token& t) {
  const std::size_t start = pos_;
  ++pos_;
  std::size_t end = pos_;
  while (end < s_.size() && s_[end] != '#' && s_[end] != '\r' && s_[end] != '\n') ++end;
  if (end >= s_.size() || s_[end] != '#') Fail(err::kSyntax, static_cast<std::uint32_t>(start));
  double serial;
  if (!ParseDate(FromUtf8(std::string_view(s_).substr(pos_, end - pos_)), serial))
    Fail(err::kSyntax, static_cast<std::uint32_t>(start));
  pos_ = end + 1;
  t.kind = Tok::DateLit;
  t.value = Value::Date(serial);
}

void Lexer::ScanWord(Token& t) {
  const std::size_t start = pos_;
  if (s_[pos_] == '[') {
    std::size_t end = s_.find(']', pos_ + 1);
    std::size_t nl = s_.find_first_of("\r\n", pos_ + 1);
    if (end == std::string::npos || (nl != std::string::npos && nl < end))
      Fail(err::kExpectedIdent, static_cast<std::uint32_t>(start));
    t.kind = Tok::Ident;
    t.text = s_.substr(pos_ + 1, end - pos_ - 1);
    pos_ = end + 1;
    if (t.text.size() > kMaxIdentifier) Fail(err::kIdentTooLong, static_cast<std::uint32_t>(start));
    return;
  }
  while (pos_ < s_.size() && IsWordChar(s_[pos_])) ++pos_;
  t.text = s_.substr(start, pos_ - start);
  if (t.text.size() > kMaxIdentifier) Fail(err::kIdentTooLong, static_cast<std::uint32_t>(start));
  t.kind = Tok::Ident;
  if (t.text.size() <= 8) {
    for (const Keyword& k : kKeywords) {
      if (SameName(t.text, k.word)) {
        t.kind = k.kind;
        break;
      }
    }
  }
}

}  // namespace tf::vbs

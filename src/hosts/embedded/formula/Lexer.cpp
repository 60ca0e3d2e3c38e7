#include "hosts/embedded/formula/Lexer.h"

#include <charconv>
#include <cmath>

#include "base/Address.h"
#include "hosts/embedded/formula/FunctionTable.h"

namespace tf::formula {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
// Characters a name may hold. Bytes of multi-byte UTF-8 characters count as letters, so that
// names and sheet names in any script read as words.
bool IsWordChar(char c) {
  return IsAsciiLetter(c) || IsDigit(c) || c == '_' || c == '.' || c == '\\' || c == '?' ||
         static_cast<unsigned char>(c) >= 0x80;
}
bool IsWordStart(char c) {
  return IsAsciiLetter(c) || c == '_' || c == '\\' || static_cast<unsigned char>(c) >= 0x80;
}
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool Lexer::Tokenize(std::vector<Token>& out, ParseError& error) {
  out.clear();
  for (;;) {
    Token token;
    if (!Next(token, error)) return false;
    const bool end = token.kind == TokenKind::End;
    out.push_back(std::move(token));
    if (end) return true;
  }
}

void Lexer::ReadSpillMark(Token& token) {
  // "A1#" names the spill of A1; "#" begins nothing else right after a cell ("A1#N/A" has no
  // meaning), so the mark is taken whenever it is there.
  if (pos_ < text_.size() && text_[pos_] == '#') {
    token.ref.spill = true;
    ++pos_;
  }
}

bool Lexer::EndsWord(std::size_t at) const { return at >= text_.size() || !IsWordChar(text_[at]); }

bool Lexer::MatchCell(std::size_t at, std::size_t& end, RefCorner& corner) const {
  std::size_t i = at;
  corner = RefCorner{};
  if (i < text_.size() && text_[i] == '$') {
    corner.absCol = true;
    ++i;
  }
  std::int32_t col = 0;
  std::size_t letters = 0;
  while (i < text_.size() && IsAsciiLetter(text_[i]) && letters < 4) {
    col = col * 26 + (Upper(text_[i]) - 'A' + 1);
    ++i;
    ++letters;
  }
  if (letters == 0 || letters > 3 || col > kMaxCols) return false;
  if (i < text_.size() && text_[i] == '$') {
    corner.absRow = true;
    ++i;
  }
  std::int64_t row = 0;
  std::size_t digits = 0;
  while (i < text_.size() && IsDigit(text_[i]) && digits < 8) {
    row = row * 10 + (text_[i] - '0');
    ++i;
    ++digits;
  }
  if (digits == 0 || row < 1 || row > kMaxRows) return false;
  if (!EndsWord(i)) return false;
  corner.row = static_cast<std::int32_t>(row);
  corner.col = col;
  end = i;
  return true;
}

bool Lexer::MatchColumns(std::size_t at, std::size_t& end, RefNode& ref) const {
  RefCorner corners[2];
  std::size_t i = at;
  for (int k = 0; k < 2; ++k) {
    if (k == 1) {
      if (i >= text_.size() || text_[i] != ':') return false;
      ++i;
    }
    if (i < text_.size() && text_[i] == '$') {
      corners[k].absCol = true;
      ++i;
    }
    std::int32_t col = 0;
    std::size_t letters = 0;
    while (i < text_.size() && IsAsciiLetter(text_[i]) && letters < 4) {
      col = col * 26 + (Upper(text_[i]) - 'A' + 1);
      ++i;
      ++letters;
    }
    if (letters == 0 || letters > 3 || col > kMaxCols) return false;
    corners[k].col = col;
    corners[k].absRow = true;
    corners[k].row = k == 0 ? 1 : kMaxRows;
  }
  if (!EndsWord(i)) return false;
  ref.first = corners[0];
  ref.last = corners[1];
  ref.area = true;
  ref.wholeCols = true;
  end = i;
  return true;
}

bool Lexer::MatchRows(std::size_t at, std::size_t& end, RefNode& ref) const {
  RefCorner corners[2];
  std::size_t i = at;
  for (int k = 0; k < 2; ++k) {
    if (k == 1) {
      if (i >= text_.size() || text_[i] != ':') return false;
      ++i;
    }
    if (i < text_.size() && text_[i] == '$') {
      corners[k].absRow = true;
      ++i;
    }
    std::int64_t row = 0;
    std::size_t digits = 0;
    while (i < text_.size() && IsDigit(text_[i]) && digits < 8) {
      row = row * 10 + (text_[i] - '0');
      ++i;
      ++digits;
    }
    if (digits == 0 || row < 1 || row > kMaxRows) return false;
    corners[k].row = static_cast<std::int32_t>(row);
    corners[k].absCol = true;
    corners[k].col = k == 0 ? 1 : kMaxCols;
  }
  if (!EndsWord(i)) return false;
  ref.first = corners[0];
  ref.last = corners[1];
  ref.area = true;
  ref.wholeRows = true;
  end = i;
  return true;
}

bool Lexer::Next(Token& token, ParseError& error) {
  bool space = false;
  while (pos_ < text_.size() && IsSpace(text_[pos_])) {
    ++pos_;
    space = true;
  }
  token = Token{};
  token.spaceBefore = space;
  token.pos = pos_;
  if (pos_ >= text_.size()) {
    token.kind = TokenKind::End;
    return true;
  }
  const char c = text_[pos_];
  const char d = pos_ + 1 < text_.size() ? text_[pos_ + 1] : '\0';
  if (c == '"') return ReadString(token, error);
  if (c == '#') return ReadError(token, error);
  if (c == '\'') return ReadQuotedSheet(token, error);
  if (IsDigit(c)) {
    std::size_t end = 0;
    RefNode rows;
    if (MatchRows(pos_, end, rows) && HasDollar(pos_, end)) {
      token.ref = rows;
      token.kind = TokenKind::Ref;
      pos_ = end;
      return true;
    }
    return ReadNumber(token) || (error = {"the number cannot be read", pos_}, false);
  }
  if (c == '.' && IsDigit(d)) return ReadNumber(token) || (error = {"the number cannot be read", pos_}, false);
  if (c == '$' || IsWordStart(c)) return ReadWord(token, error);
  if (c == '[' && ReadTableRef(token, pos_, {})) return true;

  ++pos_;
  token.kind = TokenKind::Operator;
  switch (c) {
    case '+': token.op = Op::Add; return true;
    case '-': token.op = Op::Sub; return true;
    case '*': token.op = Op::Mul; return true;
    case '/': token.op = Op::Div; return true;
    case '^': token.op = Op::Pow; return true;
    case '&': token.op = Op::Concat; return true;
    case ':': token.op = Op::Range; return true;
    case '=': token.op = Op::Eq; return true;
    case '<':
      if (d == '>') { ++pos_; token.op = Op::Ne; }
      else if (d == '=') { ++pos_; token.op = Op::Le; }
      else token.op = Op::Lt;
      return true;
    case '>':
      if (d == '=') { ++pos_; token.op = Op::Ge; }
      else token.op = Op::Gt;
      return true;
    case '%': token.kind = TokenKind::Percent; return true;
    case '(': token.kind = TokenKind::LParen; return true;
    case ')': token.kind = TokenKind::RParen; return true;
    case ',': token.kind = TokenKind::Comma; return true;
    case ';': token.kind = TokenKind::Semicolon; return true;
    case '{': token.kind = TokenKind::LBrace; return true;
    case '}': token.kind = TokenKind::RBrace; return true;
    default: break;
  }
  --pos_;
  error = {std::string("unexpected character \"") + std::string(1, c) + "\"", pos_};
  if (static_cast<unsigned char>(c) >= 0x80) error.message = "unexpected character";
  return false;
}

bool Lexer::ReadString(Token& token, ParseError& error) {
  const std::size_t start = pos_;
  ++pos_;
  std::string value;
  for (;;) {
    if (pos_ >= text_.size()) {
      error = {"a text in quotes has no closing quote", start};
      return false;
    }
    const char c = text_[pos_++];
    if (c == '"') {
      if (pos_ < text_.size() && text_[pos_] == '"') {
        value.push_back('"');
        ++pos_;
        continue;
      }
      break;
    }
    value.push_back(c);
  }
  token.kind = TokenKind::String;
  token.text = std::move(value);
  return true;
}

bool Lexer::ReadError(Token& token, ParseError& error) {
  static constexpr ErrorCode kCodes[] = {ErrorCode::Null, ErrorCode::Div0, ErrorCode::Value, ErrorCode::Ref,
                                         ErrorCode::Name, ErrorCode::Num,  ErrorCode::NA,    ErrorCode::GettingData,
                                         ErrorCode::Spill, ErrorCode::Calc};
  for (ErrorCode code : kCodes) {
    const std::string_view name = ErrorText(code);
    if (text_.size() - pos_ < name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < name.size() && same; ++i) same = Upper(text_[pos_ + i]) == Upper(name[i]);
    if (!same) continue;
    pos_ += name.size();
    token.kind = TokenKind::Error;
    token.error = code;
    // #REF! is what is left of a reference whose cells were deleted: it stays a reference,
    // so that "#REF!:B2" or "SUM(#REF! A1)" read again as they were written.
    if (code == ErrorCode::Ref) {
      token.kind = TokenKind::Ref;
      token.ref.invalid = true;
    }
    return true;
  }
  error = {"unknown error value", pos_};
  return false;
}

bool Lexer::ReadNumber(Token& token) {
  const std::size_t start = pos_;
  std::size_t i = pos_;
  while (i < text_.size() && IsDigit(text_[i])) ++i;
  if (i < text_.size() && text_[i] == '.') {
    ++i;
    while (i < text_.size() && IsDigit(text_[i])) ++i;
  }
  if (i < text_.size() && (text_[i] == 'e' || text_[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < text_.size() && (text_[j] == '+' || text_[j] == '-')) ++j;
    if (j < text_.size() && IsDigit(text_[j])) {
      while (j < text_.size() && IsDigit(text_[j])) ++j;
      i = j;
    }
  }
  std::string spelling(text_.substr(start, i - start));
  // from_chars does not take "5." or ".5" everywhere alike; give it a complete form.
  std::string canonical = spelling;
  if (canonical.front() == '.') canonical.insert(canonical.begin(), '0');
  double value = 0.0;
  const auto result = std::from_chars(canonical.data(), canonical.data() + canonical.size(), value);
  if (result.ec != std::errc() || !std::isfinite(value)) return false;
  token.kind = TokenKind::Number;
  token.number = value;
  token.text = std::move(spelling);
  pos_ = i;
  return true;
}

bool Lexer::HasDollar(std::size_t from, std::size_t to) const {
  return text_.substr(from, to - from).find('$') != std::string_view::npos;
}

bool Lexer::ReadWord(Token& token, ParseError& error) {
  std::size_t end = 0;
  // Plain "A:C" and "1:3" are left to the parser, which joins "A", ":" and "C" (so that
  // "X:A:C" reads the same however it was spaced); with a "$" they are one token here.
  RefNode lines;
  if ((MatchColumns(pos_, end, lines) || MatchRows(pos_, end, lines)) && HasDollar(pos_, end)) {
    token.ref = lines;
    token.kind = TokenKind::Ref;
    pos_ = end;
    return true;
  }
  RefCorner corner;
  if (MatchCell(pos_, end, corner) && (end >= text_.size() || (text_[end] != '(' && text_[end] != '!'))) {
    token.kind = TokenKind::Ref;
    token.ref.first = corner;
    token.ref.last = corner;
    pos_ = end;
    ReadSpillMark(token);
    return true;
  }
  if (text_[pos_] == '$') {
    error = {"\"$\" must be followed by a column or row", pos_};
    return false;
  }
  std::size_t i = pos_;
  while (i < text_.size() && IsWordChar(text_[i])) ++i;
  std::string word(text_.substr(pos_, i - pos_));
  const std::size_t start = pos_;
  pos_ = i;
  if (pos_ < text_.size() && text_[pos_] == '[' && ReadTableRef(token, start, word)) return true;
  if (pos_ < text_.size() && text_[pos_] == '!') {
    ++pos_;
    return ReadAfterSheet(token, std::move(word), error);
  }
  // "Sheet1:Sheet3!A1": the same cells on every sheet from the first to the last.
  if (pos_ < text_.size() && text_[pos_] == ':' && pos_ + 1 < text_.size() && IsWordStart(text_[pos_ + 1])) {
    std::size_t j = pos_ + 1;
    while (j < text_.size() && IsWordChar(text_[j])) ++j;
    if (j < text_.size() && text_[j] == '!') {
      std::string last(text_.substr(pos_ + 1, j - pos_ - 1));
      pos_ = j + 1;
      return ReadAfterSheet(token, std::move(word), error, std::move(last));
    }
  }
  token.kind = (pos_ < text_.size() && text_[pos_] == '(') ? TokenKind::Func : TokenKind::Name;
  if (token.kind == TokenKind::Name) {
    // "IF (A1,1,0)": blanks between a known function's name and its "(" are forgiven.
    std::size_t next = pos_;
    while (next < text_.size() && IsSpace(text_[next])) ++next;
    if (next < text_.size() && text_[next] == '(' && FunctionTable::Instance().Find(word) != kUnknownFunction)
      token.kind = TokenKind::Func;
  }
  token.text = std::move(word);
  return true;
}

bool Lexer::ReadTableRef(Token& token, std::size_t start, std::string table) {
  const std::size_t end = embedded::TableBracketEnd(text_, pos_);
  if (end == std::string_view::npos) return false;
  embedded::TableRef ref;
  ref.table = std::move(table);
  if (!embedded::ReadTableSpecifiers(text_.substr(pos_ + 1, end - pos_ - 2), ref)) return false;
  // "[1]Sheet1!A1" is a reference to another workbook, which this engine does not read.
  if (end < text_.size() && (IsWordChar(text_[end]) || text_[end] == '!' || text_[end] == '\'' || text_[end] == '[')) return false;
  token.kind = TokenKind::TableRef;
  token.table = std::move(ref);
  token.text = std::string(text_.substr(start, end - start));
  pos_ = end;
  return true;
}

bool Lexer::ReadQuotedSheet(Token& token, ParseError& error) {
  const std::size_t start = pos_;
  ++pos_;
  std::string sheet;
  for (;;) {
    if (pos_ >= text_.size()) {
      error = {"a sheet name in quotes has no closing quote", start};
      return false;
    }
    const char c = text_[pos_++];
    if (c == '\'') {
      if (pos_ < text_.size() && text_[pos_] == '\'') {
        sheet.push_back('\'');
        ++pos_;
        continue;
      }
      break;
    }
    sheet.push_back(c);
  }
  if (pos_ >= text_.size() || text_[pos_] != '!' || sheet.empty()) {
    error = {"a sheet name in quotes must be followed by \"!\" and a reference", start};
    return false;
  }
  ++pos_;
  // A sheet name holds no ":", so "'Jan 1:Mar 3'!A1" names the sheets from Jan 1 to Mar 3.
  const std::size_t colon = sheet.find(':');
  if (colon != std::string::npos) {
    std::string last = sheet.substr(colon + 1);
    sheet.resize(colon);
    if (sheet.empty() || last.empty()) {
      error = {"a reference across sheets needs the first and the last sheet's name", start};
      return false;
    }
    return ReadAfterSheet(token, std::move(sheet), error, std::move(last));
  }
  return ReadAfterSheet(token, std::move(sheet), error);
}

bool Lexer::ReadAfterSheet(Token& token, std::string sheet, ParseError& error, std::string lastSheet) {
  token.ref.sheet = sheet;
  token.ref.lastSheet = lastSheet;
  token.ref.hasSheet = true;
  std::size_t end = 0;
  RefCorner corner;
  if (MatchColumns(pos_, end, token.ref) || MatchRows(pos_, end, token.ref)) {
    token.kind = TokenKind::Ref;
    pos_ = end;
    return true;
  }
  if (MatchCell(pos_, end, corner)) {
    token.kind = TokenKind::Ref;
    token.ref.first = corner;
    token.ref.last = corner;
    pos_ = end;
    if (lastSheet.empty()) ReadSpillMark(token);
    return true;
  }
  static constexpr std::string_view kRef = "#REF!";
  if (text_.substr(pos_, kRef.size()) == kRef) {
    token.kind = TokenKind::Ref;
    token.ref.invalid = true;
    pos_ += kRef.size();
    return true;
  }
  if (pos_ < text_.size() && IsWordStart(text_[pos_]) && lastSheet.empty()) {
    std::size_t i = pos_;
    while (i < text_.size() && IsWordChar(text_[i])) ++i;
    token.kind = TokenKind::Name;
    token.text = std::string(text_.substr(pos_, i - pos_));
    token.ref = RefNode{};
    token.ref.sheet = std::move(sheet);
    token.ref.hasSheet = true;
    pos_ = i;
    return true;
  }
  error = {"a reference must follow \"" + sheet + "!\"", pos_};
  return false;
}

}  // namespace tf::formula

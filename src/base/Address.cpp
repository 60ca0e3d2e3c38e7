/*
 * Converts between cell and range references and their text: column numbers and letters, A1 and
 * absolute R1C1 parsing into a RangeRef, address formatting and sheet-name quoting. Parsing trims
 * spaces, splits off an optional sheet name, reads one or two corners and widens whole columns or
 * rows to the sheet's limits. It then checks every corner against kMaxRows and kMaxCols and orders
 * the corners so that first is the top-left one. QuoteSheetName reuses the corner parsers to find
 * names that would read as references.
 */
#include "base/Address.h"

#include <utility>

namespace tf {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Subtracting 32 maps ASCII a..z to A..Z.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// Reads a run of decimal digits at pos; false when there is none or it does not fit a row.
bool ReadNumber(std::string_view s, std::size_t& pos, std::int32_t& value) {
  // Leading zeros are accepted ("007" is 7), and so is 0; the 100,000,000 cut-off keeps the int32
  // cast in range, while callers check the actual row limits.
  const std::size_t start = pos;
  long long v = 0;
  while (pos < s.size() && IsDigit(s[pos])) {
    v = v * 10 + (s[pos] - '0');
    if (v > 100000000LL) return false;
    ++pos;
  }
  if (pos == start) return false;
  value = static_cast<std::int32_t>(v);
  return true;
}

bool ReadLetters(std::string_view s, std::size_t& pos, std::int32_t& col) {
  const std::size_t start = pos;
  while (pos < s.size() && IsAsciiLetter(s[pos])) ++pos;
  // ColumnFromLetters gives 0 beyond six letters, so a seven-letter run also fails through col >
  // 0.
  if (pos == start || pos - start > 7) return false;
  col = ColumnFromLetters(s.substr(start, pos - start));
  return col > 0;
}

enum class PartKind { Cell, Column, Row };

struct Part {
  PartKind kind = PartKind::Cell;
  CellRef ref;
};

// One side of an A1 reference: "B3", "$B$3", "B", "$B", "3", "$3".
bool ParseA1Part(std::string_view s, Part& part) {
  // A leading "$" fixes the column when letters follow, or the row when only digits do. "B" is a
  // Column, "3" a Row and "B3" a Cell; anything left after the row fails, so "$B$" and "B3x" are
  // rejected.
  std::size_t pos = 0;
  bool absFirst = false;
  if (pos < s.size() && s[pos] == '$') {
    absFirst = true;
    ++pos;
  }
  if (pos < s.size() && IsAsciiLetter(s[pos])) {
    std::int32_t col = 0;
    if (!ReadLetters(s, pos, col)) return false;
    part.ref.col = col;
    part.ref.absCol = absFirst;
    if (pos == s.size()) {
      part.kind = PartKind::Column;
      return true;
    }
    bool absRow = false;
    if (s[pos] == '$') {
      absRow = true;
      ++pos;
    }
    std::int32_t row = 0;
    if (!ReadNumber(s, pos, row) || pos != s.size()) return false;
    part.kind = PartKind::Cell;
    part.ref.row = row;
    part.ref.absRow = absRow;
    return true;
  }
  std::int32_t row = 0;
  if (!ReadNumber(s, pos, row) || pos != s.size()) return false;
  part.kind = PartKind::Row;
  part.ref.row = row;
  part.ref.absRow = absFirst;
  return true;
}

bool InLimits(const CellRef& r) {
  return r.row >= 1 && r.row <= kMaxRows && r.col >= 1 && r.col <= kMaxCols;
}

void Order(RangeRef& r) {
  // Each coordinate swaps together with its "$" flag: "C5:A1" becomes A1:C5, and "A5:C1" swaps
  // only its rows to become A1:C5.
  if (r.first.row > r.last.row) {
    std::swap(r.first.row, r.last.row);
    std::swap(r.first.absRow, r.last.absRow);
  }
  if (r.first.col > r.last.col) {
    std::swap(r.first.col, r.last.col);
    std::swap(r.first.absCol, r.last.absCol);
  }
}

// Splits "Sheet!ref" / "'It''s'!ref" into the sheet name and the reference.
bool SplitSheet(std::string_view text, std::string& sheet, std::string_view& ref) {
  // Inside quotes "''" stands for one quote; the closing quote must be followed at once by "!",
  // and an empty or unterminated name fails.
  if (!text.empty() && text.front() == '\'') {
    std::size_t pos = 1;
    std::string name;
    while (true) {
      if (pos >= text.size()) return false;
      if (text[pos] == '\'') {
        if (pos + 1 < text.size() && text[pos + 1] == '\'') {
          name.push_back('\'');
          pos += 2;
          continue;
        }
        ++pos;
        break;
      }
      name.push_back(text[pos++]);
    }
    if (pos >= text.size() || text[pos] != '!' || name.empty()) return false;
    sheet = std::move(name);
    ref = text.substr(pos + 1);
    return true;
  }
  // Unquoted, the last "!" splits, so "a!b!C1" has sheet "a!b"; no "!" means no sheet, and a
  // leading "!" fails.
  const std::size_t bang = text.rfind('!');
  if (bang == std::string_view::npos) {
    sheet.clear();
    ref = text;
    return true;
  }
  if (bang == 0) return false;
  sheet = std::string(text.substr(0, bang));
  ref = text.substr(bang + 1);
  return true;
}

// Only spaces are trimmed; a tab stays and makes the parse fail.
std::string_view TrimSpaces(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// "R5", "C3" or "R5C3" (absolute R1C1); row or column 0 when that part is missing.
bool ParseR1C1Part(std::string_view s, std::int32_t& row, std::int32_t& col) {
  // Letters match in either case and only absolute forms are read, so "R[1]C" fails on the
  // bracket. "R5" leaves column 0 and "C3" row 0, which callers widen to whole rows or columns.
  std::size_t pos = 0;
  row = 0;
  col = 0;
  if (pos < s.size() && Upper(s[pos]) == 'R') {
    ++pos;
    if (!ReadNumber(s, pos, row) || row < 1) return false;
  }
  if (pos < s.size() && Upper(s[pos]) == 'C') {
    ++pos;
    if (!ReadNumber(s, pos, col) || col < 1) return false;
  }
  return pos == s.size() && (row > 0 || col > 0);
}

}  // namespace

// Bijective base 26 with no zero digit: subtracting 1 before each step makes 26 "Z" and 28 "AB".
std::string ColumnLetters(std::int32_t col) {
  std::string out;
  if (col < 1) return out;
  std::uint32_t n = static_cast<std::uint32_t>(col);
  while (n > 0) {
    const std::uint32_t rem = (n - 1) % 26;
    out.insert(out.begin(), static_cast<char>('A' + rem));
    n = (n - 1) / 26;
  }
  return out;
}

// Case-insensitive: "AB" is 1 * 26 + 2 = 28; a non-letter gives 0.
std::int32_t ColumnFromLetters(std::string_view letters) {
  if (letters.empty() || letters.size() > 6) return 0;  // 6 letters already pass 300 million
  std::int32_t n = 0;
  for (char c : letters) {
    if (!IsAsciiLetter(c)) return 0;
    n = n * 26 + (Upper(c) - 'A' + 1);
  }
  return n;
}

std::string CellAddress(std::int32_t row, std::int32_t col, bool absRow, bool absCol) {
  std::string out;
  if (absCol) out.push_back('$');
  out += ColumnLetters(col);
  if (absRow) out.push_back('$');
  out += std::to_string(row);
  return out;
}

std::string R1C1Address(std::int32_t row, std::int32_t col) {
  std::string out = "R";
  out += std::to_string(row);
  out += 'C';
  out += std::to_string(col);
  return out;
}

// Equal corners print as one cell with no ":"; absolute puts "$" on every row and column.
std::string RangeAddress(std::int32_t row1, std::int32_t col1, std::int32_t row2, std::int32_t col2,
                         bool absolute) {
  std::string out = CellAddress(row1, col1, absolute, absolute);
  if (row1 != row2 || col1 != col2) {
    out.push_back(':');
    out += CellAddress(row2, col2, absolute, absolute);
  }
  return out;
}

// Without a colon only a cell is accepted, so a lone "B" or "3" fails. With a colon both sides
// must be the same kind, and "B:D" or "2:4" spread to every row or column, marked absolute.
std::optional<RangeRef> ParseA1(std::string_view text) {
  RangeRef r;
  std::string_view ref;
  if (!SplitSheet(TrimSpaces(text), r.sheet, ref)) return std::nullopt;
  const std::size_t colon = ref.find(':');
  Part a, b;
  if (colon == std::string_view::npos) {
    if (!ParseA1Part(ref, a) || a.kind != PartKind::Cell) return std::nullopt;
    b = a;
  } else {
    if (!ParseA1Part(ref.substr(0, colon), a) || !ParseA1Part(ref.substr(colon + 1), b)) return std::nullopt;
    if (a.kind != b.kind) return std::nullopt;
  }
  r.first = a.ref;
  r.last = b.ref;
  if (a.kind == PartKind::Column) {
    r.first.row = 1;
    r.last.row = kMaxRows;
    r.first.absRow = r.last.absRow = true;
  } else if (a.kind == PartKind::Row) {
    r.first.col = 1;
    r.last.col = kMaxCols;
    r.first.absCol = r.last.absCol = true;
  }
  if (!InLimits(r.first) || !InLimits(r.last)) return std::nullopt;
  Order(r);
  return r;
}

// Every corner comes out absolute. "R2:R5" covers rows 2..5 in all columns, and a lone "C3" the
// whole of column 3.
std::optional<RangeRef> ParseR1C1(std::string_view text) {
  RangeRef r;
  std::string_view ref;
  if (!SplitSheet(TrimSpaces(text), r.sheet, ref)) return std::nullopt;
  const std::size_t colon = ref.find(':');
  std::int32_t r1 = 0, c1 = 0, r2 = 0, c2 = 0;
  if (colon == std::string_view::npos) {
    if (!ParseR1C1Part(ref, r1, c1)) return std::nullopt;
    r2 = r1;
    c2 = c1;
  } else {
    if (!ParseR1C1Part(ref.substr(0, colon), r1, c1) || !ParseR1C1Part(ref.substr(colon + 1), r2, c2))
      return std::nullopt;
    // Both corners must be of one shape: cells, whole rows or whole columns.
    if ((r1 == 0) != (r2 == 0) || (c1 == 0) != (c2 == 0)) return std::nullopt;
  }
  if (r1 == 0) {
    r1 = 1;
    r2 = kMaxRows;
  }
  if (c1 == 0) {
    c1 = 1;
    c2 = kMaxCols;
  }
  r.first = CellRef{r1, c1, true, true};
  r.last = CellRef{r2, c2, true, true};
  if (!InLimits(r.first) || !InLimits(r.last)) return std::nullopt;
  Order(r);
  return r;
}

// A name stays bare only when it is non-empty, does not start with a digit and holds just letters,
// digits, "_" and "."; otherwise it is quoted with each inner quote doubled, so "It's" becomes
// "'It''s'" and an empty name "''".
std::string QuoteSheetName(std::string_view name) {
  bool plain = !name.empty() && !IsDigit(name.front());
  for (char c : name) {
    if (!(IsAsciiLetter(c) || IsDigit(c) || c == '_' || c == '.')) {
      plain = false;
      break;
    }
  }
  // A name that reads as a reference itself ("A1", "R1C1", "XFD7") must be quoted too.
  if (plain) {
    Part part;
    std::int32_t rr = 0, cc = 0;
    if ((ParseA1Part(name, part) && part.kind == PartKind::Cell) || ParseR1C1Part(name, rr, cc)) plain = false;
  }
  std::string out;
  if (plain) {
    out.assign(name);
  } else {
    out.push_back('\'');
    for (char c : name) {
      out.push_back(c);
      if (c == '\'') out.push_back('\'');
    }
    out.push_back('\'');
  }
  return out;
}

}  // namespace tf

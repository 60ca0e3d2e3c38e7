/*
 * Turns the result set of a slot's statement into a flat list of cells, row after row. Prepare
 * describes each column through OdbcConnections and picks a C type and a byte width for it. It
 * then either binds column-wise arrays sized to a memory budget or marks the fetcher as
 * row-by-row. Next fills the cells from one SQLFetch of those arrays, or fetches single rows and
 * pulls each column through ReadColumn with SQLGetData. Both paths end in Convert, so a value
 * gives the same cell whichever way it was read. Prepare must run before Next, and Release must
 * run before the bound buffers are freed.
 */
#include "import/BlockFetcher.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/DateSerial.h"
#include "import/WideText.h"

namespace tf::odbc {

namespace {
// Columns declared wider than this (or of no declared size) are read row by row.
constexpr std::uint64_t kMaxBoundChars = 8000;
// The memory a block's buffers may take; the row array shrinks for wide rows.
constexpr std::size_t kBlockBytes = std::size_t{16} << 20;
constexpr double kExactIntegerLimit = 9007199254740992.0;  // 2^53

// SQL_SUCCESS_WITH_INFO counts as success, so warnings such as truncation notices do not stop a
// fetch.
bool Ok(SQLRETURN r) { return r == SQL_SUCCESS || r == SQL_SUCCESS_WITH_INFO; }

enum class Kind { Integer, Double, Bit, Date, Timestamp, Time, Decimal, Text, Binary };

// Any SQL type not listed here, character, wide-character or otherwise, falls to Text and is read
// as wide characters.
Kind KindOf(std::int16_t sqlType) {
  switch (sqlType) {
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT: return Kind::Integer;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE: return Kind::Double;
    case SQL_BIT: return Kind::Bit;
    case SQL_TYPE_DATE:
    case SQL_DATE: return Kind::Date;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP: return Kind::Timestamp;
    case SQL_TYPE_TIME:
    case SQL_TIME: return Kind::Time;
    case SQL_DECIMAL:
    case SQL_NUMERIC: return Kind::Decimal;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY: return Kind::Binary;
    default: return Kind::Text;
  }
}

std::string NonFiniteText(double v) {
  if (std::isnan(v)) return "NaN";
  return v > 0 ? "Infinity" : "-Infinity";
}

// A finite double stays a number; NaN and the infinities become the text that NonFiniteText gives.
Variant NumberOrText(double v) { return std::isfinite(v) ? Variant(v) : Variant(NonFiniteText(v)); }

// Zero-pads to at least four, two and two digits, for example 1850, 3, 1 gives "1850-03-01".
std::string Iso(int y, int m, int d) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", y, m, d);
  return buffer;
}

// Serials start at 1900-01-01; a date before it (or past 9999) stays readable as text.
Variant DateValue(int y, int m, int d, double fraction, const std::string& timeText) {
  // The day is only checked against 1..31, not against the month. A timestamp of 1850-03-01
  // 12:30:00 comes back as the text "1850-03-01 12:30:00", with the time text passed by the caller
  // appended.
  if (y < 1900 || y > 9999 || m < 1 || m > 12 || d < 1 || d > 31) return Variant(Iso(y, m, d) + timeText);
  return Variant::Date(DateSerial(y, m, d) + fraction);
}

// DECIMAL text from the driver ("-123.4500"): a number when at most 15 significant digits.
Variant DecimalValue(std::string_view text) {
  // Counts significant digits: zeros before the first non-zero digit are skipped even after the
  // point. For example "-0012.3400" counts 6 and "0.00123" counts 3.
  int digits = 0;
  bool leading = true;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      if (c != '0' || !leading) {
        leading = false;
        ++digits;
      }
    } else if (c != '.' && c != '-' && c != '+') {
      return Variant(std::string(text));  // NaN, exponents: keep as given
    }
  }
  // A double keeps about 15 decimal digits exactly, so a longer decimal is kept as the driver's
  // text rather than rounded.
  if (digits > 15) return Variant(std::string(text));
  double v = 0;
  // The whole text must parse. Anything left over, or a failed parse, gives the text itself,
  // except that a leading "+" is stripped and parsed again.
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) {
    // from_chars does not take a leading "+".
    if (!text.empty() && text.front() == '+') return DecimalValue(text.substr(1));
    return Variant(std::string(text));
  }
  return NumberOrText(v);
}

std::string Hex(const unsigned char* data, std::size_t n) {
  static const char* digits = "0123456789ABCDEF";
  std::string out = "0x";
  // Caps the bytes shown at (32767 - 2) / 2 = 16382, so "0x" plus two digits per byte stays within
  // one cell's text limit.
  n = std::min(n, (kCellTextMax - 2) / 2);
  out.reserve(2 + n * 2);
  for (std::size_t i = 0; i < n; ++i) {
    out += digits[data[i] >> 4];
    out += digits[data[i] & 15];
  }
  return out;
}

// Cuts to kCellTextMax UTF-16 code units before converting to UTF-8, so the limit counts code
// units rather than UTF-8 bytes.
std::string CutToCell(std::u16string text) {
  if (text.size() > kCellTextMax) {
    text.resize(kCellTextMax);
    // Never end on half of a surrogate pair.
    if (text.back() >= 0xD800 && text.back() <= 0xDBFF) text.pop_back();
  }
  return ToUtf8(text);
}
}  // namespace

// One per result column. In block mode, data holds width bytes for each row of the array and
// indicators holds one length or NULL marker per row. Both stay empty in row-by-row mode.
struct BlockFetcher::Binding {
  Kind kind = Kind::Text;
  SQLSMALLINT cType = SQL_C_WCHAR;
  std::size_t width = 0;  // bytes per row
  std::vector<unsigned char> data;
  std::vector<SQLLEN> indicators;
};

// TIMESTAMP counts as a date type because it carries a calendar day.
bool BlockFetcher::IsDateType(std::int16_t t) {
  return t == SQL_TYPE_DATE || t == SQL_DATE || t == SQL_TYPE_TIMESTAMP || t == SQL_TIMESTAMP;
}

bool BlockFetcher::IsTimeType(std::int16_t t) { return t == SQL_TYPE_TIME || t == SQL_TIME; }

BlockFetcher::BlockFetcher(OdbcConnections& connections, int slot) : connections_(connections), slot_(slot) {}

BlockFetcher::~BlockFetcher() { Release(); }

// Does nothing until Prepare has filled bindings_. Otherwise it unbinds first, so the driver no
// longer writes into data and indicators before they are freed.
void BlockFetcher::Release() {
  auto* stmt = static_cast<SQLHSTMT>(connections_.StatementHandle(slot_));
  if (!stmt || bindings_.empty()) return;
  SQLFreeStmt(stmt, SQL_UNBIND);
  // The array attributes hold the addresses of fetched_ and status_. They are set back to a single
  // row with null pointers so a later fetch on this statement does not write into them.
  if (!rowByRow_) {
    SQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(1), 0);
    SQLSetStmtAttr(stmt, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
    SQLSetStmtAttr(stmt, SQL_ATTR_ROW_STATUS_PTR, nullptr, 0);
  }
  bindings_.clear();
}

bool BlockFetcher::Prepare(bool rowByRow) {
  // A second Prepare on the same fetcher drops the earlier bindings and state first.
  Release();
  columns_.clear();
  truncated_ = false;
  finished_ = false;
  auto* stmt = static_cast<SQLHSTMT>(connections_.StatementHandle(slot_));
  if (!stmt) return false;
  const int n = connections_.ColumnCount(slot_);
  if (n <= 0) return false;
  std::size_t rowBytes = 0;
  for (int c = 1; c <= n; ++c) {
    std::optional<ColumnInfo> info = connections_.DescribeColumn(slot_, c);
    if (!info) return false;
    Binding b;
    b.kind = KindOf(info->dataType);
    switch (b.kind) {
      case Kind::Integer: b.cType = SQL_C_SBIGINT; b.width = sizeof(SQLBIGINT); break;
      case Kind::Double: b.cType = SQL_C_DOUBLE; b.width = sizeof(SQLDOUBLE); break;
      case Kind::Bit: b.cType = SQL_C_BIT; b.width = 1; break;
      case Kind::Date: b.cType = SQL_C_TYPE_DATE; b.width = sizeof(SQL_DATE_STRUCT); break;
      case Kind::Timestamp: b.cType = SQL_C_TYPE_TIMESTAMP; b.width = sizeof(SQL_TIMESTAMP_STRUCT); break;
      case Kind::Time: b.cType = SQL_C_TYPE_TIME; b.width = sizeof(SQL_TIME_STRUCT); break;
      case Kind::Decimal:
        b.cType = SQL_C_CHAR;
        // Precision clamped to 1..1000 plus four bytes of room for characters such as sign, point
        // and terminator. A DECIMAL(18,4) gets 22 bytes.
        b.width = static_cast<std::size_t>(std::clamp<std::uint64_t>(info->size, 1, 1000)) + 4;
        break;
      case Kind::Binary:
        b.cType = SQL_C_BINARY;
        // A binary of no declared size, or wider than 8000 bytes, switches the whole result to
        // row-by-row, since one such column cannot be bound to a fixed array.
        if (info->size == 0 || info->size > kMaxBoundChars) rowByRow = true;
        b.width = static_cast<std::size_t>(std::clamp<std::uint64_t>(info->size, 1, kMaxBoundChars));
        break;
      case Kind::Text:
        // Width leaves two code units per declared character plus a terminator. With two-byte
        // SQLWCHAR, a column of size 100 gets (100 * 2 + 1) * 2 = 402 bytes, and Convert sees room
        // for 200 units.
        b.cType = SQL_C_WCHAR;
        if (info->size == 0 || info->size > kMaxBoundChars) rowByRow = true;
        // Characters beyond the basic plane take two code units.
        b.width = (static_cast<std::size_t>(std::clamp<std::uint64_t>(info->size, 1, kMaxBoundChars)) * 2 + 1) *
                  sizeof(SQLWCHAR);
        break;
    }
    // Each row costs its value bytes plus one indicator, and the sum sets how many rows fit in
    // kBlockBytes.
    rowBytes += b.width + sizeof(SQLLEN);
    columns_.push_back(std::move(*info));
    bindings_.push_back(std::move(b));
  }
  rowByRow_ = rowByRow;
  if (rowByRow_) {
    arraySize_ = 1;
    return true;
  }
  // Rows per block is kBlockBytes divided by row bytes, clamped to 1..kFetchBlockRows. One
  // 8000-character text column with an 8-byte SQLLEN takes 32010 bytes a row, giving 16777216 /
  // 32010 = 524 rows.
  arraySize_ = static_cast<std::int32_t>(std::clamp<std::size_t>(kBlockBytes / std::max<std::size_t>(rowBytes, 1), 1,
                                                                  static_cast<std::size_t>(kFetchBlockRows)));
  // One status word per array row, filled by the driver on every SQLFetch; its address is handed
  // over just below.
  status_.assign(static_cast<std::size_t>(arraySize_), 0);
  // Column-wise binding: each column's values lie side by side.
  if (!Ok(SQLSetStmtAttr(stmt, SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0)) ||
      !Ok(SQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(arraySize_)), 0)) ||
      !Ok(SQLSetStmtAttr(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched_, 0)) ||
      !Ok(SQLSetStmtAttr(stmt, SQL_ATTR_ROW_STATUS_PTR, status_.data(), 0))) {
    // A driver without row arrays still serves the result one row at a time.
    SQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(1), 0);
    SQLSetStmtAttr(stmt, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
    SQLSetStmtAttr(stmt, SQL_ATTR_ROW_STATUS_PTR, nullptr, 0);
    rowByRow_ = true;
    arraySize_ = 1;
    return true;
  }
  for (std::size_t i = 0; i < bindings_.size(); ++i) {
    Binding& b = bindings_[i];
    // Buffers are zeroed and sized to width times rows, matching the width passed to SQLBindCol as
    // the per-row stride for column-wise binding.
    b.data.assign(b.width * static_cast<std::size_t>(arraySize_), 0);
    b.indicators.assign(static_cast<std::size_t>(arraySize_), 0);
    if (!Ok(SQLBindCol(stmt, static_cast<SQLUSMALLINT>(i + 1), b.cType, b.data.data(), static_cast<SQLLEN>(b.width),
                       b.indicators.data()))) {
      // The error is recorded while the statement still holds it, before Release unbinds.
      connections_.RecordStatementError(slot_);
      Release();
      return false;
    }
  }
  return true;
}

// Reads one value from p, which points at width bytes of the column's C type, either in a bound
// array row or in ReadColumn's buffer. The indicator decides NULL and, for text and binary, the
// length.
Variant BlockFetcher::Convert(const Binding& b, const unsigned char* p, std::int64_t indicator) {
  if (indicator == SQL_NULL_DATA) return Variant();
  switch (b.kind) {
    case Kind::Integer: {
      SQLBIGINT v = 0;
      std::memcpy(&v, p, sizeof v);
      const auto d = static_cast<double>(v);
      // Beyond 2^53 a double cannot hold every integer, so 9007199254740993 becomes its exact
      // decimal text instead of a rounded number.
      if (std::fabs(d) >= kExactIntegerLimit) return Variant(std::to_string(v));
      return Variant(d);
    }
    case Kind::Double: {
      SQLDOUBLE v = 0;
      std::memcpy(&v, p, sizeof v);
      return NumberOrText(v);
    }
    case Kind::Bit: return Variant(*p != 0);
    case Kind::Date: {
      SQL_DATE_STRUCT d;
      std::memcpy(&d, p, sizeof d);
      return DateValue(d.year, d.month, d.day, 0.0, std::string());
    }
    case Kind::Timestamp: {
      SQL_TIMESTAMP_STRUCT t;
      std::memcpy(&t, p, sizeof t);
      // The time of day becomes a fraction of a day from nanoseconds up: 12:00:00 gives 0.5. The
      // "HH:MM:SS" text is only used when the date falls outside the serial range.
      const double fraction = (t.hour * 3600.0 + t.minute * 60.0 + t.second + t.fraction / 1e9) / 86400.0;
      char time[32];
      std::snprintf(time, sizeof time, " %02u:%02u:%02u", static_cast<unsigned>(t.hour),
                    static_cast<unsigned>(t.minute), static_cast<unsigned>(t.second));
      return DateValue(t.year, t.month, t.day, fraction, time);
    }
    case Kind::Time: {
      SQL_TIME_STRUCT t;
      std::memcpy(&t, p, sizeof t);
      // A TIME becomes a serial with no day part; the struct carries no fractions of a second.
      return Variant::Date((t.hour * 3600.0 + t.minute * 60.0 + t.second) / 86400.0);
    }
    case Kind::Decimal: {
      const auto* s = reinterpret_cast<const char*>(p);
      return DecimalValue(std::string_view(s, strnlen(s, b.width)));
    }
    case Kind::Binary: {
      // SQL_NO_TOTAL means the length is unknown, so the whole buffer is taken. A length above the
      // buffer marks the result truncated_ and keeps what was bound.
      std::size_t n = indicator == SQL_NO_TOTAL ? b.width : static_cast<std::size_t>(indicator);
      if (n > b.width) {
        truncated_ = true;
        n = b.width;
      }
      return Variant(Hex(p, n));
    }
    case Kind::Text: {
      // The indicator counts bytes and excludes the terminator, so it is halved into code units
      // and capped at the room left after one terminator unit.
      const std::size_t room = b.width / sizeof(SQLWCHAR) - 1;
      std::size_t n = indicator == SQL_NO_TOTAL ? room : static_cast<std::size_t>(indicator) / sizeof(SQLWCHAR);
      if (n > room) {
        truncated_ = true;
        n = room;
      }
      return Variant(CutToCell(std::u16string(reinterpret_cast<const char16_t*>(p), n)));
    }
  }
  return Variant();
}

Variant BlockFetcher::ReadColumn(const Binding& b, int column) {
  auto* stmt = static_cast<SQLHSTMT>(connections_.StatementHandle(slot_));
  // Text and binary are read in 8192-byte pieces. SQL_SUCCESS_WITH_INFO means more remains and
  // SQL_SUCCESS means this was the last piece.
  if (b.kind == Kind::Text || b.kind == Kind::Binary) {
    // Long values come in pieces; a cell keeps the first 32767 characters.
    std::u16string text;
    std::string bytes;
    unsigned char buffer[8192];
    bool isNull = false;
    for (;;) {
      SQLLEN indicator = 0;
      // A failed piece throws the slot's error text, which Next catches and turns into -1.
      const SQLRETURN r = SQLGetData(stmt, static_cast<SQLUSMALLINT>(column), b.cType, buffer, sizeof buffer, &indicator);
      if (r == SQL_NO_DATA) break;
      if (!Ok(r)) {
        connections_.RecordStatementError(slot_);
        throw std::runtime_error(connections_.LastErrorText(slot_));
      }
      if (indicator == SQL_NULL_DATA) {
        isNull = true;
        break;
      }
      if (b.kind == Kind::Text) {
        // Each text piece holds at most 4095 code units, because the driver ends every piece with
        // a terminator.
        const std::size_t room = sizeof buffer / sizeof(SQLWCHAR) - 1;
        const std::size_t got = indicator == SQL_NO_TOTAL || static_cast<std::size_t>(indicator) / sizeof(SQLWCHAR) > room
                                    ? room
                                    : static_cast<std::size_t>(indicator) / sizeof(SQLWCHAR);
        text.append(reinterpret_cast<const char16_t*>(buffer), got);
        // Stops pulling pieces once past the cell limit. CutToCell or Hex then trims to what a
        // cell holds, so the rest of a huge value is never read.
        if (text.size() > kCellTextMax) break;
      } else {
        const std::size_t got = indicator == SQL_NO_TOTAL || static_cast<std::size_t>(indicator) > sizeof buffer
                                    ? sizeof buffer
                                    : static_cast<std::size_t>(indicator);
        bytes.append(reinterpret_cast<const char*>(buffer), got);
        if (bytes.size() > kCellTextMax) break;
      }
      // Binary pieces carry no terminator, so the full 8192 bytes count whenever more remains.
      if (r == SQL_SUCCESS) break;
    }
    if (isNull) return Variant();
    if (b.kind == Kind::Text) return Variant(CutToCell(std::move(text)));
    return Variant(Hex(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
  }
  unsigned char buffer[1024] = {};
  SQLLEN indicator = 0;
  // Fixed-size kinds are read with their bound width. A decimal is capped one byte short of the
  // buffer, so the zeroed last byte stops strnlen in Convert.
  const SQLLEN size = b.kind == Kind::Decimal ? static_cast<SQLLEN>(std::min<std::size_t>(b.width, sizeof buffer - 1))
                                               : static_cast<SQLLEN>(b.width);
  const SQLRETURN r = SQLGetData(stmt, static_cast<SQLUSMALLINT>(column), b.cType, buffer, size, &indicator);
  if (!Ok(r)) {
    connections_.RecordStatementError(slot_);
    throw std::runtime_error(connections_.LastErrorText(slot_));
  }
  return Convert(b, buffer, indicator);
}

// Returns rows delivered, 0 once the result is exhausted (and on every later call), and -1 on a
// fetch, read or row error.
std::int32_t BlockFetcher::Next(std::vector<Variant>& cells, std::int32_t maxRows) {
  cells.clear();
  // Returns 0 without fetching when Prepare failed or never ran.
  if (finished_ || bindings_.empty()) return 0;
  const std::size_t n = bindings_.size();
  if (rowByRow_) {
    std::int32_t rows = 0;
    try {
      // A maxRows of zero or less reads nothing and does not mark the result finished.
      while (rows < maxRows) {
        const FetchResult f = connections_.Fetch(slot_);
        if (f == FetchResult::NoData) {
          finished_ = true;
          break;
        }
        if (f == FetchResult::Error) return -1;
        for (std::size_t c = 0; c < n; ++c) cells.push_back(ReadColumn(bindings_[c], static_cast<int>(c + 1)));
        ++rows;
      }
    } catch (const std::runtime_error&) {
      return -1;
    }
    return rows;
  }
  // The caller asks for at most maxRows; a block of the array size is fetched whole, so the
  // array is never larger than what the caller takes.
  auto* stmt = static_cast<SQLHSTMT>(connections_.StatementHandle(slot_));
  // The array only ever shrinks: after a call with a smaller maxRows, every later block has that
  // size, with a floor of one row.
  if (maxRows < arraySize_) {
    arraySize_ = std::max<std::int32_t>(maxRows, 1);
    SQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(arraySize_)), 0);
  }
  // The driver sets fetched_ through SQL_ATTR_ROWS_FETCHED_PTR; it is zeroed so a fetch that does
  // not set it counts no rows.
  fetched_ = 0;
  const SQLRETURN r = SQLFetch(stmt);
  if (r == SQL_NO_DATA) {
    finished_ = true;
    return 0;
  }
  if (!Ok(r)) {
    connections_.RecordStatementError(slot_);
    return -1;
  }
  // Capped at arraySize_ so that status_ and the bound arrays are never read past the rows asked
  // for.
  const auto rows = static_cast<std::int32_t>(std::min<std::uint64_t>(fetched_, static_cast<std::uint64_t>(arraySize_)));
  cells.reserve(static_cast<std::size_t>(rows) * n);
  std::int32_t kept = 0;
  for (std::int32_t i = 0; i < rows; ++i) {
    const std::uint16_t st = status_[static_cast<std::size_t>(i)];
    // An error in one row fails the whole call, even though cells already hold the earlier rows of
    // the block.
    if (st == SQL_ROW_ERROR) {
      connections_.RecordStatementError(slot_);
      return -1;
    }
    // Rows the driver marks as absent leave no cells and do not count toward the returned number.
    if (st == SQL_ROW_NOROW) continue;
    for (std::size_t c = 0; c < n; ++c) {
      const Binding& b = bindings_[c];
      cells.push_back(Convert(b, b.data.data() + b.width * static_cast<std::size_t>(i),
                              b.indicators[static_cast<std::size_t>(i)]));
    }
    ++kept;
  }
  return kept;
}

}  // namespace tf::odbc

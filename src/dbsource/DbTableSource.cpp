#include "dbsource/DbTableSource.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <functional>
#include <optional>
#include <thread>

#include "addin/TraceLog.h"
#include "addin/Ui.h"
#include "analysis/clsStats.h"
#include "audit/modBenford.h"
#include "dbsource/SourceSheet.h"
#include "base/Convert.h"
#include "base/TextCase.h"
#include "import/BlockFetcher.h"
#include "import/ConnectionString.h"
#include "import/TableStatements.h"
#include "import/WideText.h"
#include "resources/Messages.h"
#include "table/TableHost.h"

namespace tf::dbsource {

namespace {

constexpr std::int32_t kSampleRows = 200;
// The data rows a worksheet holds below its header.
constexpr std::int64_t kMaxSheetRows = 65534;

// A number from a result cell: drivers give large sums and decimals as text.
std::optional<double> NumberOf(const Variant& v) {
  if (v.IsEmpty() || v.IsError()) return std::nullopt;
  if (v.IsNumber()) return v.Number();
  return ToDouble(v);
}

double NumberOr(const Variant& v, double fallback) { return NumberOf(v).value_or(fallback); }

std::int32_t Count32(const Variant& v) {
  const double x = NumberOr(v, 0.0);
  return x > 2147483647.0 ? 2147483647 : static_cast<std::int32_t>(x);
}

bool Plain(std::string_view name) {
  if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_')) return false;
  for (char ch : name) {
    if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '_')) return false;
  }
  return true;
}

// A user's SELECT without the blanks and the one ";" that may end it.
std::string TrimQuery(std::string q) {
  while (!q.empty() && (std::isspace(static_cast<unsigned char>(q.back())) || q.back() == ';')) q.pop_back();
  std::size_t start = 0;
  while (start < q.size() && std::isspace(static_cast<unsigned char>(q[start]))) ++start;
  return q.substr(start);
}

bool IsTextSqlType(std::int16_t t) {
  return t == SQL_CHAR || t == SQL_VARCHAR || t == SQL_LONGVARCHAR || t == SQL_WCHAR || t == SQL_WVARCHAR ||
         t == SQL_WLONGVARCHAR;
}

}  // namespace

bool IsNumericSqlType(std::int16_t t) {
  switch (t) {
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_DECIMAL:
    case SQL_NUMERIC:
      return true;
    default:
      return false;
  }
}

DbTableSource::DbTableSource() = default;

DbTableSource::~DbTableSource() = default;

bool DbTableSource::Fail(std::string text) {
  error_ = std::move(text);
  Log({"DbTableSource: ", error_});
  return false;
}

std::string DbTableSource::Quote(const std::string& name) const {
  const char q = quote_.empty() ? '"' : quote_[0];
  return odbc::QuoteIdentifier(name, q, q);
}

std::string DbTableSource::TableName() const { return isQuery_ ? std::string("Query") : table_; }

std::string DbTableSource::SourceLine() const {
  std::string line = Msg(8100, "Source: ");
  line += connectShown_;
  line += "; ";
  line += isQuery_ ? Msg(8101, "query") : table_;
  return line;
}

bool DbTableSource::Open(const std::string& connect, const std::string& table, const std::string& query) {
  error_.clear();
  connectShown_ = odbc::WithoutSecrets(connect);
  while (!connectShown_.empty() && connectShown_.back() == ';') connectShown_.pop_back();
  isQuery_ = !query.empty();
  table_ = table;
  if (isQuery_ == !table.empty()) return Fail(Msg(8102, "Give either a table or a SELECT statement as the source."));
  slot_ = connections_.FreeSlot();
  const odbc::PasswordPrompt prompt = [](const std::string& masked, const std::string& reason) {
    return CurrentUi().PasswordBox(Msg(1416, "The data source needs a password: ") + masked + "\\n" + reason,
                                   Msg(1417, "Password"));
  };
  if (slot_ < 0 || !connections_.Open(slot_, connect, prompt)) {
    std::string why = slot_ < 0 ? std::string() : connections_.LastErrorText(slot_);
    slot_ = -1;
    return Fail(Msg(1414, "Error opening ") + connectShown_ + ": " + why);
  }
  quote_ = connections_.IdentifierQuote(slot_);
  const std::string dbms = connections_.DbmsName(slot_);
  const std::string product = ToUpper(dbms);
  dialect_ = product.find("SQLITE") != std::string::npos       ? Dialect::SQLite
             : product.find("POSTGRESQL") != std::string::npos ? Dialect::PostgreSQL
                                                                : Dialect::Standard;
  Log({"DbTableSource: connected to ", dbms, " (", connectShown_, ")"});
  if (dialect_ == Dialect::PostgreSQL) {
    // Medians and modes sort whole columns: in memory on the server rather than in many
    // small runs on its disk. For this session only.
    if (!connections_.Execute(slot_, "SET work_mem = '256MB'")) {
      Log({"DbTableSource: work_mem not set: ", connections_.LastErrorText(slot_)});
    }
    connections_.CloseStatement(slot_);
    std::vector<Variant> version;
    std::int32_t columns = 0;
    if (Query("SELECT CAST(current_setting('server_version_num') AS INTEGER)", {}, version, columns, 1) &&
        !version.empty()) {
      serverVersion_ = static_cast<int>(NumberOr(version[0], 0.0));
    }
    columns_.clear();  // the table's columns come with its first rows
  }
  if (isQuery_) {
    const std::string q = TrimQuery(query);
    const std::string head = ToUpper(q.substr(0, 6));
    if (head != "SELECT" && ToUpper(q.substr(0, 4)) != "WITH") {
      return Fail(Msg(8103, "The source statement must be one SELECT (or WITH ... SELECT): ") + q.substr(0, 60));
    }
    from_ = "(" + q + ") " + Quote("tf_source");
  } else {
    if (quote_.empty() && !Plain(table)) {
      return Fail(Msg(8104, "The driver has no quote character for names, so the table name must be letters, digits "
                            "and \"_\" only: ") + table);
    }
    from_ = Quote(table);
  }
  // The first rows, which give the stand-in sheet its columns and their kinds.
  std::vector<Variant> cells;
  std::int32_t n = 0;
  const std::string sql = "SELECT * FROM " + from_ +
                          (dialect_ == Dialect::SQLite ? " LIMIT " + std::to_string(kSampleRows)
                                                       : " FETCH FIRST " + std::to_string(kSampleRows) + " ROWS ONLY");
  if (!Query(sql, {}, cells, n, kSampleRows)) {
    return Fail(Msg(8105, "The table cannot be read: ") + TableName() + ": " + error_);
  }
  // A sheet of headers alone is no table to a command: say so in the table's terms.
  if (cells.empty()) return Fail(Msg(8113, "The table has no rows: ") + TableName());
  sample_ = std::move(cells);
  return true;
}

bool DbTableSource::Query(const std::string& sql, const std::vector<SqlParameter>& parameters,
                          std::vector<Variant>& cells, std::int32_t& columns, std::int64_t maxRows) {
  cells.clear();
  return Stream(sql, parameters, columns, maxRows, [&](std::vector<Variant>& block) {
    cells.insert(cells.end(), std::make_move_iterator(block.begin()), std::make_move_iterator(block.end()));
  });
}

bool DbTableSource::Stream(const std::string& sql, const std::vector<SqlParameter>& parameters, std::int32_t& columns,
                           std::int64_t maxRows, const std::function<void(std::vector<Variant>&)>& onBlock) {
  columns = 0;
  statements_.push_back(sql);
  Log({"DbTableSource: ", sql});
  connections_.CloseStatement(slot_);
  if (!connections_.OpenStatement(slot_)) return Fail(connections_.LastErrorText(slot_));
  auto* stmt = static_cast<SQLHSTMT>(connections_.StatementHandle(slot_));
  const std::u16string text = odbc::ToUtf16(sql);
  if (!SQL_SUCCEEDED(SQLPrepareW(stmt, reinterpret_cast<SQLWCHAR*>(const_cast<char16_t*>(text.data())),
                                 static_cast<SQLINTEGER>(text.size())))) {
    connections_.RecordStatementError(slot_);
    return Fail(connections_.LastErrorText(slot_));
  }
  // The bound buffers live until the statement has run.
  std::vector<std::int64_t> integers(parameters.size());
  std::vector<double> doubles(parameters.size());
  std::vector<std::u16string> texts(parameters.size());
  std::vector<SQLLEN> lengths(parameters.size());
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    const auto number = static_cast<SQLUSMALLINT>(i + 1);
    SQLRETURN r = SQL_ERROR;
    if (const auto* k = std::get_if<std::int64_t>(&parameters[i])) {
      integers[i] = *k;
      r = SQLBindParameter(stmt, number, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &integers[i], 0, nullptr);
    } else if (const auto* d = std::get_if<double>(&parameters[i])) {
      doubles[i] = *d;
      r = SQLBindParameter(stmt, number, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &doubles[i], 0, nullptr);
    } else {
      texts[i] = odbc::ToUtf16(std::get<std::string>(parameters[i]));
      lengths[i] = static_cast<SQLLEN>(texts[i].size() * sizeof(char16_t));
      r = SQLBindParameter(stmt, number, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR,
                           std::max<SQLULEN>(texts[i].size(), 1), 0, texts[i].data(), lengths[i], &lengths[i]);
    }
    if (!SQL_SUCCEEDED(r)) {
      connections_.RecordStatementError(slot_);
      return Fail(connections_.LastErrorText(slot_));
    }
  }
  // The watcher is the only other user of the Ui while the statement runs: this thread waits
  // in the driver until the server answers.
  std::atomic<bool> finished{false};
  std::atomic<bool> cancelRequested{false};
  Ui& ui = CurrentUi();
  std::thread watcher([&] {
    while (!finished.load()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (finished.load()) break;
      if (ui.StatusCancelRequested()) {
        cancelRequested = true;
        SQLCancel(stmt);
        break;
      }
    }
  });
  const auto started = std::chrono::steady_clock::now();
  const SQLRETURN executed = SQLExecute(stmt);
  finished = true;
  watcher.join();
  Log({"DbTableSource: executed in ",
       std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count()),
       " ms"});
  if (cancelRequested) {
    cancelled_ = true;
    return Fail(Msg(8106, "Cancelled: the server stopped the statement."));
  }
  if (!SQL_SUCCEEDED(executed)) {
    connections_.RecordStatementError(slot_);
    return Fail(connections_.LastErrorText(slot_));
  }
  odbc::BlockFetcher fetcher(connections_, slot_);
  if (!fetcher.Prepare()) return Fail(connections_.LastErrorText(slot_));
  columns = static_cast<std::int32_t>(fetcher.Columns().size());
  if (columns_.empty()) columns_ = fetcher.Columns();
  std::vector<Variant> block;
  std::int64_t rows = 0;
  for (;;) {
    const std::int32_t want = maxRows > 0 ? static_cast<std::int32_t>(std::min<std::int64_t>(odbc::kFetchBlockRows, maxRows - rows))
                                          : odbc::kFetchBlockRows;
    if (want <= 0) break;
    const std::int32_t got = fetcher.Next(block, want);
    if (got < 0) return Fail(connections_.LastErrorText(slot_));
    if (got == 0) break;
    rows += got;
    onBlock(block);
    if (ui.StatusCancelRequested()) {
      SQLCancel(stmt);
      cancelled_ = true;
      return Fail(Msg(8106, "Cancelled: the server stopped the statement."));
    }
  }
  connections_.CloseStatement(slot_);
  return true;
}

std::string DbTableSource::ColumnName(std::int32_t column) const {
  if (column < 1 || column > static_cast<std::int32_t>(columns_.size())) return std::string();
  return Quote(columns_[static_cast<std::size_t>(column - 1)].name);
}

std::string DbTableSource::NumberExpression(std::int32_t column) {
  const std::string q = ColumnName(column);
  if (q.empty()) {
    Fail(Msg(8107, "The table has no column number ") + std::to_string(column));
    return std::string();
  }
  // SQLite keeps any value in any column: only what is stored as a number counts as one, as
  // a sheet counts a text cell apart from its numbers.
  if (dialect_ == Dialect::SQLite) return "(CASE WHEN typeof(" + q + ") IN ('integer','real') THEN CAST(" + q + " AS REAL) END)";
  const odbc::ColumnInfo& info = columns_[static_cast<std::size_t>(column - 1)];
  if (!IsNumericSqlType(info.dataType)) {
    Fail(Msg(8108, "The column is not a numeric column of the table: ") + info.name);
    return std::string();
  }
  // Doubles are taken as they are; other numbers once converted, so that sums neither
  // overflow an integer type nor lose digits in a single-precision one. PostgreSQL sums its
  // decimals exactly, and converting each one to a double costs more than the whole scan.
  if (info.dataType == SQL_DOUBLE || info.dataType == SQL_FLOAT) return q;
  if (dialect_ == Dialect::PostgreSQL && (info.dataType == SQL_DECIMAL || info.dataType == SQL_NUMERIC)) return q;
  return "CAST(" + q + " AS DOUBLE PRECISION)";
}

std::string DbTableSource::Limit(const std::string& rows, const std::string& offset) const {
  if (dialect_ == Dialect::SQLite) return " LIMIT " + rows + " OFFSET " + offset;
  return " OFFSET " + offset + " ROWS FETCH NEXT " + rows + " ROWS ONLY";
}

std::int64_t DbTableSource::RowCount() {
  if (rowCount_ >= 0) return rowCount_;
  std::vector<Variant> cells;
  std::int32_t n = 0;
  if (!Query("SELECT COUNT(*) FROM " + from_, {}, cells, n, 1) || cells.empty()) return -1;
  rowCount_ = static_cast<std::int64_t>(NumberOr(cells[0], -1.0));
  return rowCount_;
}

std::string DbTableSource::Bound(std::int32_t column) const {
  if (dialect_ != Dialect::PostgreSQL || column < 1 || column > static_cast<std::int32_t>(columns_.size())) return "?";
  const std::int16_t type = columns_[static_cast<std::size_t>(column - 1)].dataType;
  return type == SQL_DECIMAL || type == SQL_NUMERIC ? "CAST(? AS NUMERIC)" : "?";
}

std::string DbTableSource::AggregateStatement(const std::vector<std::int32_t>& columns,
                                              std::vector<SqlParameter>& parameters) {
  parameters.clear();
  // Each value is converted once, in the derived table; the aggregates read the converted
  // column (a conversion of a decimal in every aggregate costs more than the scan).
  std::string inner, outer;
  for (std::int32_t c : columns) {
    const std::string q = ColumnName(c);
    const std::string v = NumberExpression(c);
    if (v.empty()) return std::string();
    const std::string n = std::to_string(c);
    const std::string qa = "tf_q" + n, va = "tf_v" + n;
    if (!outer.empty()) outer += ", ";
    if (dialect_ == Dialect::PostgreSQL) {
      // Counts by FILTER and two sums: the server's parallel workers share the one scan.
      inner += (inner.empty() ? "" : ", ") + v + " AS " + va;
      outer += "COUNT(*), COUNT(" + va + "), SUM(" + va + ") FILTER (WHERE " + va + " > 0), SUM(" + va +
               ") FILTER (WHERE " + va + " < 0), COUNT(*) FILTER (WHERE " + va + " > 0), COUNT(*) FILTER (WHERE " + va +
               " < 0), MIN(" + va + "), MAX(" + va + "), VAR_POP(" + va + ")";
      for (const MedianBand& band : bands_) {
        if (band.column != c) continue;
        outer += ", COUNT(*) FILTER (WHERE " + va + " < " + Bound(c) + "), COUNT(*) FILTER (WHERE " + va + " <= " +
                 Bound(c) + ")";
        parameters.emplace_back(band.low);
        parameters.emplace_back(band.high);
      }
      continue;
    }
    inner += (inner.empty() ? "" : ", ") + q + " AS " + qa + ", " + v + " AS " + va;
    outer += std::string("COUNT(*), COUNT(") + qa + "), COUNT(" + va + "), SUM(" + va + "), SUM(CASE WHEN " + va +
             " > 0 THEN " + va + " ELSE 0 END), SUM(CASE WHEN " + va + " < 0 THEN " + va + " ELSE 0 END), SUM(ABS(" +
             va + ")), SUM(CASE WHEN " + va + " = 0 THEN 1 ELSE 0 END), SUM(CASE WHEN " + va +
             " > 0 THEN 1 ELSE 0 END), SUM(CASE WHEN " + va + " < 0 THEN 1 ELSE 0 END), MIN(" + va + "), MAX(" + va + ")";
    if (dialect_ != Dialect::SQLite) outer += ", VAR_POP(" + va + ")";
  }
  return "SELECT " + outer + " FROM (SELECT " + inner + " FROM " + from_ + ") " + Quote("tf_values");
}

std::vector<Variant> DbTableSource::FromPostgreSqlAggregates(const Variant* r, MedianBand* band) const {
  const double positive = NumberOr(r[2], 0.0);
  const double negative = NumberOr(r[3], 0.0);
  const double numbers = NumberOr(r[1], 0.0);
  const double above = NumberOr(r[4], 0.0);
  const double under = NumberOr(r[5], 0.0);
  if (band) {
    band->below = static_cast<std::int64_t>(NumberOr(r[9], -1.0));
    band->through = static_cast<std::int64_t>(NumberOr(r[10], -1.0));
  }
  // A value's numbers are the column's values (no other type is taken as a number column).
  return {r[0],
          r[1],
          r[1],
          Variant(positive + negative),
          Variant(positive),
          Variant(negative),
          Variant(positive - negative),
          Variant(numbers - above - under),
          Variant(above),
          Variant(under),
          r[6],
          r[7],
          r[8]};
}

bool DbTableSource::SampleBands(const std::vector<std::int32_t>& columns) {
  bands_.clear();
  if (dialect_ != Dialect::PostgreSQL || isQuery_) return true;
  // The size only sets the sample's share: the server's own estimate spares a count.
  std::int64_t rows = -1;
  {
    std::vector<Variant> estimate;
    std::int32_t width = 0;
    if (Query("SELECT CAST(reltuples AS BIGINT) FROM pg_class WHERE oid = CAST(? AS regclass)", {from_}, estimate, width, 1) &&
        !estimate.empty()) {
      rows = static_cast<std::int64_t>(NumberOr(estimate[0], -1.0));
    }
  }
  if (rows <= 0) rows = RowCount();
  if (rows <= 0) return false;
  // About 20,000 rows, each taken on its own (a sample of pages would follow the table's
  // order). The seed only chooses which rows: the median is exact whatever they are, since a
  // band that misses the middle is left for the sorted column.
  constexpr double kSampleRows = 20000;
  const double percent = std::min(100.0, 100.0 * kSampleRows / static_cast<double>(rows));
  std::string select;
  for (std::int32_t c : columns) {
    const std::string v = NumberExpression(c);
    if (v.empty()) return false;
    select += (select.empty() ? "" : ", ") + v;
  }
  std::vector<std::vector<double>> values(columns.size());
  std::int32_t n = 0;
  const bool read = Stream("SELECT " + select + " FROM " + from_ + " TABLESAMPLE BERNOULLI (CAST(? AS REAL)) REPEATABLE (0)",
                           {percent}, n, 0, [&](std::vector<Variant>& block) {
                             for (std::size_t at = 0; at + columns.size() <= block.size(); at += columns.size()) {
                               for (std::size_t i = 0; i < columns.size(); ++i) {
                                 if (const std::optional<double> x = NumberOf(block[at + i]); x && std::isfinite(*x)) {
                                   values[i].push_back(*x);
                                 }
                               }
                             }
                           });
  if (!read) return false;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    std::vector<double>& s = values[i];
    if (s.empty()) continue;
    std::sort(s.begin(), s.end());
    // The sample's middle rank strays from the column's by about half the square root of
    // the sample's size: six times that either side.
    const auto m = static_cast<std::int64_t>(s.size());
    const std::int64_t half = std::max<std::int64_t>(16, static_cast<std::int64_t>(std::ceil(3.0 * std::sqrt(static_cast<double>(m)))));
    const std::int64_t lowAt = std::max<std::int64_t>(0, m / 2 - half);
    const std::int64_t highAt = std::min<std::int64_t>(m - 1, m / 2 + half);
    MedianBand band{columns[i], s[static_cast<std::size_t>(lowAt)], s[static_cast<std::size_t>(highAt)]};
    band.repeats = std::adjacent_find(s.begin(), s.end()) != s.end();
    bands_.push_back(band);
  }
  return true;
}

bool DbTableSource::BandMedians() {
  medians_.clear();
  // The middle rank(s) of each column whose band holds them, as offsets into the band.
  struct Wanted {
    std::int32_t column;
    std::int64_t offset;
    std::int64_t take;
  };
  std::vector<Wanted> wanted;
  for (const MedianBand& band : bands_) {
    std::int64_t numbers = 0;
    for (const auto& [c, values] : prepared_) {
      if (c == band.column) numbers = static_cast<std::int64_t>(NumberOr(values[2], 0.0));
    }
    if (numbers <= 0 || band.below < 0) continue;
    const std::int64_t first = (numbers - 1) / 2;
    const std::int64_t take = numbers % 2 == 0 ? 2 : 1;
    if (first < band.below || first + take > band.through) {
      Log({"DbTableSource: the sample's band missed the middle of column ", std::to_string(band.column)});
      continue;
    }
    wanted.push_back(Wanted{band.column, first - band.below, take});
  }
  if (wanted.empty()) return true;
  // Each band read by a scan of its own (the server's workers share each scan and sort only
  // the band's values), all in one statement.
  std::string sql;
  std::vector<SqlParameter> parameters;
  for (const Wanted& w : wanted) {
    const MedianBand* band = nullptr;
    for (const MedianBand& b : bands_) {
      if (b.column == w.column) band = &b;
    }
    const std::string v = NumberExpression(w.column);
    if (v.empty()) return false;
    sql += (sql.empty() ? "" : " UNION ALL ") + std::string("(SELECT ") + std::to_string(w.column) + ", CAST(" + v +
           " AS DOUBLE PRECISION) FROM " + from_ + " WHERE " + v + " >= " + Bound(w.column) + " AND " + v +
           " <= " + Bound(w.column) + " ORDER BY " + v + " OFFSET ? ROWS FETCH NEXT ? ROWS ONLY)";
    parameters.insert(parameters.end(), {band->low, band->high, w.offset, w.take});
  }
  std::vector<Variant> cells;
  std::int32_t n = 0;
  if (!Query(sql, parameters, cells, n)) return false;
  for (const Wanted& w : wanted) {
    std::vector<double> middle;
    for (std::size_t at = 0; at + 2 <= cells.size(); at += 2) {
      if (static_cast<std::int32_t>(NumberOr(cells[at], -1.0)) != w.column) continue;
      if (const std::optional<double> x = NumberOf(cells[at + 1])) middle.push_back(*x);
    }
    if (static_cast<std::int64_t>(middle.size()) != w.take) continue;  // left for the sorted column
    std::sort(middle.begin(), middle.end());
    medians_.emplace_back(w.column, middle.size() == 2 ? (middle[0] + middle[1]) / 2.0 : middle[0]);
  }
  return true;
}

bool DbTableSource::PrepareColumns(const std::vector<std::int32_t>& columns) {
  prepared_.clear();
  medians_.clear();
  bands_.clear();
  if (columns.empty()) return true;
  // A sample that cannot be read only costs the sorted median.
  if (!SampleBands(columns)) {
    Log({"DbTableSource: no sample for the medians: ", error_});
    bands_.clear();
    if (cancelled_) return false;
  }
  std::vector<SqlParameter> parameters;
  const std::string sql = AggregateStatement(columns, parameters);
  if (sql.empty()) return false;
  std::vector<Variant> r;
  std::int32_t n = 0;
  if (!Query(sql, parameters, r, n, 1)) return false;
  std::size_t at = 0;
  for (std::int32_t c : columns) {
    std::size_t width = dialect_ == Dialect::SQLite ? 12 : 13;
    MedianBand* band = nullptr;
    if (dialect_ == Dialect::PostgreSQL) {
      for (MedianBand& b : bands_) {
        if (b.column == c) band = &b;
      }
      width = band ? 11 : 9;
    }
    if (at + width > r.size()) return Fail(Msg(8109, "The server gave no answer to the statistics of ") + from_);
    prepared_.emplace_back(c, dialect_ == Dialect::PostgreSQL
                                  ? FromPostgreSqlAggregates(&r[at], band)
                                  : std::vector<Variant>(r.begin() + static_cast<std::ptrdiff_t>(at),
                                                         r.begin() + static_cast<std::ptrdiff_t>(at + width)));
    at += width;
  }
  return BandMedians();
}

bool DbTableSource::SortedMedian(const std::string& v, std::int64_t numbers, std::optional<double>& median) {
  median.reset();
  // The middle value, or the mean of the two middle values.
  const std::string ordered = "SELECT " + v + " FROM " + from_ + " WHERE " + v + " IS NOT NULL ORDER BY 1";
  const std::int64_t take = numbers % 2 == 0 ? 2 : 1;
  const std::int64_t skip = (numbers - 1) / 2;
  // The two dialects name the row count and the offset in opposite orders.
  const std::vector<SqlParameter> window = dialect_ == Dialect::SQLite ? std::vector<SqlParameter>{take, skip}
                                                                       : std::vector<SqlParameter>{skip, take};
  std::vector<Variant> r;
  std::int32_t n = 0;
  if (!Query(ordered + Limit("?", "?"), window, r, n)) return false;
  if (!r.empty()) {
    double m = NumberOr(r[0], 0.0);
    if (r.size() >= 2) m = (m + NumberOr(r[1], 0.0)) / 2.0;
    median = m;
  }
  return true;
}

bool DbTableSource::FirstMode(std::int32_t column, const std::string& v, std::optional<double>& mode) {
  mode.reset();
  // A column whose sample repeats no value has about as many values as rows: a hash table of
  // them would overflow the server's memory and spill to disk, where a sort does not.
  bool sort = false;
  for (const MedianBand& band : bands_) {
    if (band.column == column) sort = !band.repeats;
  }
  // Each value's count and the place of its first row; a table's rows on PostgreSQL are placed
  // by their physical address (the order a plain scan reads them), others numbered as read.
  std::string sql;
  if (dialect_ == Dialect::PostgreSQL && !isQuery_ && serverVersion_ >= 140000) {
    sql = "SELECT " + v + ", COUNT(*), MIN(ctid) FROM " + from_ + " WHERE " + v + " IS NOT NULL GROUP BY 1";
  } else {
    const std::string x = Quote("tf_x"), row = Quote("tf_row");
    sql = "SELECT " + x + ", COUNT(*), MIN(" + row + ") FROM (SELECT " + v + " AS " + x + ", ROW_NUMBER() OVER () AS " +
          row + " FROM " + from_ + ") " + Quote("tf_numbered") + " WHERE " + x + " IS NOT NULL GROUP BY 1";
  }
  sql += " HAVING COUNT(*) > 1 ORDER BY 2 DESC, 3" + Limit("1", "0");
  if (sort) SetHashAggregates(false);
  std::vector<Variant> r;
  std::int32_t n = 0;
  const bool read = Query(sql, {}, r, n);
  if (sort) SetHashAggregates(true);
  if (!read) return false;
  if (r.size() >= 2 && NumberOr(r[1], 0.0) >= 2.0) mode = NumberOf(r[0]);
  return true;
}

void DbTableSource::SetHashAggregates(bool on) {
  connections_.CloseStatement(slot_);
  if (!connections_.Execute(slot_, on ? "RESET enable_hashagg" : "SET enable_hashagg = off")) {
    Log({"DbTableSource: ", connections_.LastErrorText(slot_)});
  }
  connections_.CloseStatement(slot_);
}

bool DbTableSource::ColumnStats(std::int32_t column, clsStats& stats) {
  stats.Clear();
  const std::string q = ColumnName(column);
  const std::string v = NumberExpression(column);
  if (v.empty()) return false;
  std::vector<Variant> r;
  std::int32_t n = 0;
  std::vector<Variant> first;
  for (auto& [col, values] : prepared_) {
    if (col == column) first = values;
  }
  if (first.empty()) {
    std::vector<SqlParameter> parameters;
    const std::string sql = AggregateStatement({column}, parameters);
    if (sql.empty() || !Query(sql, parameters, r, n, 1)) return false;
    if (dialect_ == Dialect::PostgreSQL && r.size() >= 9) r = FromPostgreSqlAggregates(r.data(), nullptr);
    first = r;
  }
  if (first.size() < 12) return Fail(Msg(8109, "The server gave no answer to the statistics of ") + q);
  const std::int64_t total = static_cast<std::int64_t>(NumberOr(first[0], 0.0));
  const std::int64_t present = static_cast<std::int64_t>(NumberOr(first[1], 0.0));
  const std::int64_t numbers = static_cast<std::int64_t>(NumberOr(first[2], 0.0));
  rowCount_ = total;
  stats.TotalItems = Count32(first[0]);
  stats.BlankItems = static_cast<std::int32_t>(total - present);
  stats.Errors = static_cast<std::int32_t>(present - numbers);
  stats.ValueSum = stats.NetValue = NumberOr(first[3], 0.0);
  stats.TotalPositive = NumberOr(first[4], 0.0);
  stats.TotalNegative = NumberOr(first[5], 0.0);
  stats.AbsoluteValue = NumberOr(first[6], 0.0);
  stats.ZeroValueItems = Count32(first[7]);
  stats.PositiveItems = Count32(first[8]);
  stats.NegativeItems = Count32(first[9]);
  if (numbers > 0) {
    stats.MinimumValue = NumberOr(first[10], 0.0);
    stats.MaximumValue = NumberOr(first[11], 0.0);
  }
  stats.MeanValue = total > 0 ? stats.ValueSum / static_cast<double>(total) : 0.0;
  if (numbers == 0) return true;

  // The spread around the mean over every row (blanks count in the mean, as on a sheet). From
  // the variance of the numbers about their own mean where the server has VAR_POP; else a
  // second pass with the mean bound, never a sum of squares that loses the digits of large
  // amounts.
  double d = 0.0;
  if (dialect_ != Dialect::SQLite && first.size() > 12) {
    const double count = static_cast<double>(numbers);
    const double shift = stats.ValueSum / count - stats.MeanValue;
    d = count * NumberOr(first[12], 0.0) + count * shift * shift;
  } else {
    if (!Query("SELECT SUM((" + v + " - ?) * (" + v + " - ?)) FROM " + from_, {stats.MeanValue, stats.MeanValue}, r, n, 1)) {
      return false;
    }
    d = r.empty() ? 0.0 : NumberOr(r[0], 0.0);
  }
  stats.SquaredDeviations = d;
  if (total >= 2) {
    stats.PopVariance = d / static_cast<double>(total);
    stats.PopStdDev = std::sqrt(stats.PopVariance);
    stats.SampleVariance = d / static_cast<double>(total - 1);
    stats.SampleStdDev = std::sqrt(stats.SampleVariance);
  }

  std::optional<double> median;
  for (const auto& [c, m] : medians_) {
    if (c == column) median = m;
  }
  if (!median && !SortedMedian(v, numbers, median)) return false;
  if (median) stats.MedianValue = *median;
  if (numbers < 2) return true;
  std::optional<double> mode;
  if (!FirstMode(column, v, mode)) return false;
  if (mode) stats.ModeValue = *mode;
  return true;
}

bool DbTableSource::GroupTotals(const std::vector<std::int32_t>& keys, const std::vector<std::int32_t>& totals,
                                std::vector<InPlaceGroup>& groups) {
  groups.clear();
  std::string select, groupBy;
  for (std::int32_t k : keys) {
    const std::string q = ColumnName(k);
    if (q.empty()) return Fail(Msg(8107, "The table has no column number ") + std::to_string(k));
    select += q + ", ";
    groupBy += (groupBy.empty() ? "" : ", ") + q;
  }
  for (std::int32_t t : totals) {
    const std::string v = NumberExpression(t);
    if (v.empty()) return false;
    select += "SUM(" + v + "), ";
  }
  select += "COUNT(*)";
  std::vector<Variant> cells;
  std::int32_t n = 0;
  if (!Query("SELECT " + select + " FROM " + from_ + " GROUP BY " + groupBy, {}, cells, n)) return false;
  const std::size_t width = keys.size() + totals.size() + 1;
  if (static_cast<std::size_t>(n) != width) return Fail(Msg(8109, "The server gave no answer to the statistics of ") + from_);
  for (std::size_t at = 0; at + width <= cells.size(); at += width) {
    InPlaceGroup g;
    g.keys.assign(cells.begin() + static_cast<std::ptrdiff_t>(at),
                  cells.begin() + static_cast<std::ptrdiff_t>(at + keys.size()));
    for (std::size_t j = 0; j < totals.size(); ++j) {
      const std::optional<double> x = NumberOf(cells[at + keys.size() + j]);
      g.totals.push_back(x ? Variant(*x) : Variant());
    }
    g.rows = static_cast<std::int64_t>(NumberOr(cells[at + width - 1], 0.0));
    groups.push_back(std::move(g));
  }
  return true;
}

bool DbTableSource::LoadRankedRows(host::Worksheet& sheet, const std::vector<std::int32_t>& groupColumns,
                                   std::int32_t valueColumn, bool top, std::int32_t items,
                                   std::vector<std::int64_t>& tableRows) {
  tableRows.clear();
  const std::string v = NumberExpression(valueColumn);
  if (v.empty()) return false;
  const std::string all = AllColumns();
  std::string partition;
  for (std::int32_t g : groupColumns) {
    const std::string q = ColumnName(g);
    if (q.empty()) return Fail(Msg(8107, "The table has no column number ") + std::to_string(g));
    partition += (partition.empty() ? "" : ", ") + q;
  }
  // Only numbers rank; each group's first `items` by the value hold all that can rank in a
  // group the sheet's comparison forms from several of the server's. Each row keeps its place
  // in the table as read (numbered before the filter), and the rows come in that order, so
  // equal values rank in the order they have on the sheet.
  const std::string row = Quote("tf_row");
  const std::string numbered = "SELECT " + all + ", ROW_NUMBER() OVER () AS " + row + " FROM " + from_;
  const std::string ranked = "SELECT " + all + ", " + row + ", ROW_NUMBER() OVER (" +
                             (partition.empty() ? std::string() : "PARTITION BY " + partition + " ") + "ORDER BY " + v +
                             (top ? " DESC" : " ASC") + ", " + row + ") AS " + Quote("tf_rank") + " FROM (" + numbered +
                             ") " + Quote("tf_numbered") + " WHERE " + v + " IS NOT NULL";
  return LoadNumberedRows("SELECT " + all + ", " + row + " FROM (" + ranked + ") " + Quote("tf_ranked") + " WHERE " +
                              Quote("tf_rank") + " <= ? ORDER BY " + row,
                          {std::int64_t{items}}, sheet, tableRows,
                          Msg(8114, "More rows rank than a worksheet holds: choose fewer items or fewer groups."));
}

std::string DbTableSource::AllColumns() const {
  std::string all;
  for (std::size_t c = 1; c <= columns_.size(); ++c) all += (all.empty() ? "" : ", ") + ColumnName(static_cast<std::int32_t>(c));
  return all;
}

bool DbTableSource::LoadNumberedRows(const std::string& sql, const std::vector<SqlParameter>& parameters,
                                     host::Worksheet& sheet, std::vector<std::int64_t>& tableRows,
                                     const std::string& tooMany) {
  tableRows.clear();
  std::vector<Variant> cells;
  std::int32_t n = 0;
  if (!Query(sql, parameters, cells, n, kMaxSheetRows + 1)) return false;
  const std::size_t width = columns_.size() + 1;
  // A list longer than a sheet holds keeps its first rows, as the result writer keeps them,
  // with the writer's warning.
  if (cells.size() > static_cast<std::size_t>(kMaxSheetRows) * width) {
    cells.resize(static_cast<std::size_t>(kMaxSheetRows) * width);
    Log({"DbTableSource: ", tooMany});
    ShowMessage(Msg(2640, "Warning: The number of rows generated exceeds 65534. All subsequent output will be truncated"));
  }
  std::vector<Variant> values;
  values.reserve(cells.size());
  for (std::size_t at = 0; at + width <= cells.size(); at += width) {
    for (std::size_t c = 0; c + 1 < width; ++c) values.push_back(std::move(cells[at + c]));
    tableRows.push_back(static_cast<std::int64_t>(NumberOr(cells[at + width - 1], 0.0)) + 1);
  }
  WriteSourceRows(sheet, columns_, values);
  return true;
}

bool DbTableSource::DuplicateKeyParts(std::int32_t column, std::vector<std::string>& parts) const {
  parts.clear();
  const std::string q = ColumnName(column);
  if (q.empty()) return false;
  const std::string missing = "CASE WHEN " + q + " IS NULL THEN 1 ELSE 0 END";
  const std::int16_t type = columns_[static_cast<std::size_t>(column - 1)].dataType;
  if (IsTextSqlType(type)) {
    // A missing text and an empty one are both blank cells on the sheet. Texts that differ
    // only in case are one key to the sheet's comparison.
    parts = {"UPPER(COALESCE(" + q + ", ''))"};
  } else if (IsNumericSqlType(type)) {
    // A blank equals 0 to the sheet's comparison, but its sort puts blanks after every
    // number: the walk over the sorted rows meets them apart, so they are apart here too.
    parts = {missing, "COALESCE(" + q + ", 0)"};
  } else if (type == SQL_TYPE_DATE) {
    parts = {missing, "COALESCE(" + q + ", CAST('2000-01-01' AS DATE))"};
  } else if (type == SQL_TYPE_TIMESTAMP) {
    parts = {missing, "COALESCE(" + q + ", CAST('2000-01-01 00:00:00' AS TIMESTAMP))"};
  }
  return !parts.empty();
}

std::string DbTableSource::HashedKey(std::int32_t column, int seed) const {
  const std::string q = ColumnName(column);
  if (q.empty()) return std::string();
  const std::string s = std::to_string(seed);
  const std::int16_t type = columns_[static_cast<std::size_t>(column - 1)].dataType;
  // As DuplicateKeyParts: a missing and an empty text alike, case aside.
  if (IsTextSqlType(type)) return "hashtextextended(UPPER(COALESCE(" + q + ", '')), " + s + ")";
  std::string h;
  if (type == SQL_DECIMAL || type == SQL_NUMERIC) {
    h = "hash_numeric_extended(" + q + ", " + s + ")";
  } else if (type == SQL_REAL || type == SQL_FLOAT || type == SQL_DOUBLE) {
    h = "hashfloat8extended(CAST(" + q + " AS DOUBLE PRECISION), " + s + ")";
  } else if (IsNumericSqlType(type)) {
    h = "hashint8extended(CAST(" + q + " AS BIGINT), " + s + ")";
  } else if (type == SQL_TYPE_DATE) {
    h = "hashint4extended(" + q + " - DATE '2000-01-01', " + s + ")";
  } else {
    return std::string();
  }
  // A missing value is a class of its own (a blank number is met apart from 0, as above).
  return "COALESCE(" + h + ", " + s + ")";
}

bool DbTableSource::LoadDuplicateRows(host::Worksheet& sheet, const std::vector<std::int32_t>& keyColumns,
                                      std::vector<std::int64_t>& tableRows) {
  tableRows.clear();
  // Each key as expressions that are never NULL (a NULL equals nothing in a join), equal on
  // the server wherever the sheet finds the values equal.
  std::vector<std::string> keys;
  for (std::int32_t k : keyColumns) {
    if (ColumnName(k).empty()) return Fail(Msg(8107, "The table has no column number ") + std::to_string(k));
    std::vector<std::string> parts;
    if (!DuplicateKeyParts(k, parts)) return LoadDuplicateRowsByWindow(sheet, keyColumns, tableRows);
    keys.insert(keys.end(), parts.begin(), parts.end());
  }
  std::string all;
  for (std::size_t c = 1; c <= columns_.size(); ++c) {
    all += (all.empty() ? "" : ", ") + Quote("tf_numbered") + "." + ColumnName(static_cast<std::int32_t>(c));
  }
  const std::string row = Quote("tf_numbered") + "." + Quote("tf_row");
  const std::string last = " ORDER BY " + row + Limit(std::to_string(kMaxSheetRows + 1), "0");
  std::string numbered = "SELECT " + AllColumns() + ", ROW_NUMBER() OVER () AS " + Quote("tf_row");
  std::string grouped, on, ordinals, partition;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::string alias = Quote("tf_k" + std::to_string(i + 1));
    numbered += ", " + keys[i] + " AS " + alias;
    grouped += (grouped.empty() ? "" : ", ") + keys[i] + " AS " + alias;
    ordinals += (ordinals.empty() ? "" : ", ") + std::to_string(i + 1);
    on += (on.empty() ? "" : " AND ") + Quote("tf_numbered") + "." + alias + " = " + Quote("tf_groups") + "." + alias;
    partition += (partition.empty() ? "" : ", ") + Quote("tf_numbered") + "." + alias;
  }
  const std::string tooMany = Msg(8116, "More rows are duplicated than a worksheet holds: choose more key columns.");

  // PostgreSQL sorts one 64-bit hash of the keys far faster than it groups the keys themselves
  // (decimals, dates and texts hash and compare slowly, and ten million groups overflow the
  // memory it plans for, so that it spills them to disk again and again). Equal keys have equal
  // hashes: the rows whose hash comes more than once hold every duplicate, and only those few
  // are then counted by their keys.
  std::string hash;
  if (dialect_ == Dialect::PostgreSQL && serverVersion_ >= 110000) {
    for (std::size_t i = 0; i < keyColumns.size(); ++i) {
      const std::string one = HashedKey(keyColumns[i], static_cast<int>(i + 1));
      if (one.empty()) {
        hash.clear();
        break;
      }
      hash = hash.empty() ? one : "hashint8extended(" + hash + ", " + std::to_string(i + 1) + ") # " + one;
    }
  }
  if (!hash.empty()) {
    const std::string h = Quote("tf_h");
    const std::string candidates = "SELECT " + all + ", " + row + ", " + partition + " FROM (" + numbered + ", " + hash +
                                   " AS " + h + " FROM " + from_ + ") " + Quote("tf_numbered") + " JOIN (SELECT " +
                                   hash + " AS " + h + " FROM " + from_ + " GROUP BY 1 HAVING COUNT(*) > 1) " +
                                   Quote("tf_groups") + " ON " + Quote("tf_numbered") + "." + h + " = " +
                                   Quote("tf_groups") + "." + h;
    const std::string counted = "SELECT " + all + ", " + row + ", COUNT(*) OVER (PARTITION BY " + partition + ") AS " +
                                Quote("tf_count") + " FROM (" + candidates + ") " + Quote("tf_numbered");
    const std::string sql = "SELECT " + all + ", " + row + " FROM (" + counted + ") " + Quote("tf_numbered") +
                            " WHERE " + Quote("tf_numbered") + "." + Quote("tf_count") + " > 1" + last;
    // For this statement only: the planner's hash table for the hashes would spill.
    SetHashAggregates(false);
    const bool loaded = LoadNumberedRows(sql, {}, sheet, tableRows, tooMany);
    SetHashAggregates(true);
    return loaded;
  }
  // The keys that come more than once are grouped on their own (a narrow aggregate, not a sort
  // of whole rows); the table's rows, numbered as read, are joined with them, and only as many
  // as a worksheet holds come back.
  grouped = "SELECT " + grouped + " FROM " + from_ + " GROUP BY " + ordinals + " HAVING COUNT(*) > 1";
  const std::string sql = "SELECT " + all + ", " + row + " FROM (" + numbered + " FROM " + from_ + ") " +
                          Quote("tf_numbered") + " JOIN (" + grouped + ") " + Quote("tf_groups") + " ON " + on + last;
  return LoadNumberedRows(sql, {}, sheet, tableRows, tooMany);
}

bool DbTableSource::LoadDuplicateRowsByWindow(host::Worksheet& sheet, const std::vector<std::int32_t>& keyColumns,
                                              std::vector<std::int64_t>& tableRows) {
  tableRows.clear();
  std::string partition;
  for (std::int32_t k : keyColumns) {
    const std::string q = ColumnName(k);
    if (q.empty()) return Fail(Msg(8107, "The table has no column number ") + std::to_string(k));
    const bool text = IsTextSqlType(columns_[static_cast<std::size_t>(k - 1)].dataType);
    // Texts that differ only in case are one key to the sheet's comparison: the server's
    // groups must not split them. A group of the server may hold rows the sheet tells apart;
    // the command sorts those out.
    partition += (partition.empty() ? "" : ", ") + (text ? "UPPER(" + q + ")" : q);
  }
  const std::string all = AllColumns();
  const std::string row = Quote("tf_row");
  const std::string numbered = "SELECT " + all + ", ROW_NUMBER() OVER () AS " + row + " FROM " + from_;
  const std::string counted = "SELECT " + all + ", " + row + ", COUNT(*) OVER (PARTITION BY " + partition + ") AS " +
                              Quote("tf_count") + " FROM (" + numbered + ") " + Quote("tf_numbered");
  return LoadNumberedRows("SELECT " + all + ", " + row + " FROM (" + counted + ") " + Quote("tf_counted") + " WHERE " +
                              Quote("tf_count") + " > 1 ORDER BY " + row,
                          {}, sheet, tableRows,
                          Msg(8116, "More rows are duplicated than a worksheet holds: choose more key columns."));
}

bool DbTableSource::DigitCounts(std::int32_t column, int test, std::vector<std::int64_t>& counts, std::int64_t& rows,
                                std::int64_t& blanks) {
  counts.assign(1000, 0);
  rows = 0;
  blanks = 0;
  if (test < 0 || test > 3) return Fail(Msg(8121, "There is no such digit test: ") + std::to_string(test));
  const std::string q = ColumnName(column);
  if (q.empty()) return Fail(Msg(8107, "The table has no column number ") + std::to_string(column));
  std::int32_t n = 0;
  if (dialect_ == Dialect::PostgreSQL) {
    const std::string v = NumberExpression(column);
    if (v.empty()) return false;
    // The sheet renders the absolute amount with four decimals from its 15 significant digits,
    // rounding half away from zero, and reads the digits of that text: a NUMERIC rounds so,
    // and a double becomes a NUMERIC of its 15 significant digits.
    const std::string r = "ROUND(ABS(COALESCE(CAST(" + q + " AS NUMERIC), 0)), 4)";
    const std::string a = "ABS(COALESCE(CAST(" + q + " AS NUMERIC), 0))";
    const std::string t = "CAST(TRUNC(" + r + ") AS TEXT)";
    const auto digits = [&](int from, int count) {
      return "CAST(SUBSTR(" + t + ", " + std::to_string(from) + ", " + std::to_string(count) + ") AS INTEGER)";
    };
    const std::string first = "CASE WHEN " + r + " < 1 THEN 0 ELSE " + digits(1, 1) + " END";
    std::string digit;
    switch (test) {
      case 0: digit = first; break;
      case 1: digit = "CASE WHEN " + a + " >= 10 THEN " + digits(2, 1) + " ELSE 0 END"; break;
      case 2: digit = "CASE WHEN " + a + " < 10 THEN " + first + " ELSE " + digits(1, 2) + " END"; break;
      default:
        digit = "CASE WHEN " + a + " < 10 THEN " + first + " WHEN " + a + " < 100 THEN " + digits(1, 2) + " ELSE " +
                digits(1, 3) + " END";
        break;
    }
    std::vector<Variant> cells;
    if (!Query("SELECT " + digit + ", COUNT(*), COUNT(*) - COUNT(" + q + ") FROM " + from_ + " GROUP BY 1", {}, cells, n)) {
      return false;
    }
    for (std::size_t at = 0; at + 3 <= cells.size(); at += 3) {
      const double d = NumberOr(cells[at], -1.0);
      const auto count = static_cast<std::int64_t>(NumberOr(cells[at + 1], 0.0));
      if (d >= 0 && d < 1000) counts[static_cast<std::size_t>(d)] += count;
      rows += count;
      blanks += static_cast<std::int64_t>(NumberOr(cells[at + 2], 0.0));
    }
    rowCount_ = rows;
    return true;
  }
  // Other drivers send the column in blocks and the program reads each value's digits as the
  // sheet command does; only the counts are kept.
  const auto digitTest = static_cast<modBenford::DigitTest>(test);
  const bool streamed = Stream("SELECT " + q + " FROM " + from_, {}, n, 0, [&](std::vector<Variant>& block) {
    for (const Variant& value : block) {
      ++rows;
      if (value.IsEmpty()) ++blanks;
      const int d = modBenford::DigitValue(digitTest, modBenford::AmountOf(value));
      if (d >= 0 && d < 1000) ++counts[static_cast<std::size_t>(d)];
    }
  });
  if (!streamed) return false;
  rowCount_ = rows;
  return true;
}

bool DbTableSource::NumberRange(std::int32_t column, std::optional<double>& low, std::optional<double>& high) {
  for (const auto& [c, l, h] : ranges_) {
    if (c == column) {
      low = l;
      high = h;
      return true;
    }
  }
  low.reset();
  high.reset();
  const std::string v = NumberExpression(column);
  if (v.empty()) return false;
  std::vector<Variant> r;
  std::int32_t n = 0;
  if (!Query("SELECT MIN(" + v + "), MAX(" + v + ") FROM " + from_, {}, r, n, 1)) return false;
  if (r.size() >= 2) {
    low = NumberOf(r[0]);
    high = NumberOf(r[1]);
  }
  ranges_.emplace_back(column, low, high);
  return true;
}

bool DbTableSource::StratumFigures(std::int32_t column, std::int32_t totalColumn, double firstLower,
                                   const std::vector<double>& uppers, std::vector<InPlaceStratum>& strata) {
  strata.assign(uppers.size() + 2, InPlaceStratum{});
  const std::string q = ColumnName(column);
  const std::string v = NumberExpression(column);
  if (v.empty()) return false;
  const std::string tq = ColumnName(totalColumn);
  const std::string tv = NumberExpression(totalColumn);
  if (tv.empty()) return false;
  const std::string above = std::to_string(uppers.size() + 1);
  // A blank compares as 0 and a text above every number, as the sheet compares them; the
  // limits are bound.
  const std::string x = "COALESCE(" + v + ", 0)";
  std::string stratum = "CASE WHEN " + q + " IS NOT NULL AND " + v + " IS NULL THEN " + above + " WHEN " + x + " < ? THEN 0";
  std::vector<SqlParameter> limits{firstLower};
  for (std::size_t i = 0; i < uppers.size(); ++i) {
    stratum += " WHEN " + x + " < ? THEN " + std::to_string(i + 1);
    limits.emplace_back(uppers[i]);
  }
  stratum += " ELSE " + above + " END";
  const std::string s = Quote("tf_s"), t = Quote("tf_t"), tn = Quote("tf_tn");
  const std::string sql = "SELECT " + s + ", COUNT(*), SUM(" + tn + "), COUNT(*) - COUNT(" + t + "), COUNT(" + tn +
                          "), SUM(" + tn + " * " + tn + "), MIN(" + tn + "), MAX(" + tn + ") FROM (SELECT " + stratum +
                          " AS " + s + ", " + tq + " AS " + t + ", " + tv + " AS " + tn + " FROM " + from_ + ") " +
                          Quote("tf_strata") + " GROUP BY " + s;
  std::vector<Variant> cells;
  std::int32_t n = 0;
  if (!Query(sql, limits, cells, n)) return false;
  for (std::size_t at = 0; at + 8 <= cells.size(); at += 8) {
    const double index = NumberOr(cells[at], -1.0);
    if (index < 0 || index >= static_cast<double>(strata.size())) continue;
    InPlaceStratum& one = strata[static_cast<std::size_t>(index)];
    one.rows = static_cast<std::int64_t>(NumberOr(cells[at + 1], 0.0));
    one.total = NumberOr(cells[at + 2], 0.0);
    one.blanks = static_cast<std::int64_t>(NumberOr(cells[at + 3], 0.0));
    one.numbers = static_cast<std::int64_t>(NumberOr(cells[at + 4], 0.0));
    one.squares = NumberOr(cells[at + 5], 0.0);
    one.low = NumberOf(cells[at + 6]);
    one.high = NumberOf(cells[at + 7]);
  }
  return true;
}

}  // namespace tf::dbsource

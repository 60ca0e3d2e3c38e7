#pragma once
// A table (or a SELECT) of an ODBC data source, as the in-place commands see it: its columns
// and first rows for the sheet that stands in for it, and the figures of Stats and Summarize
// computed by the server as aggregate SQL.
//
// Every name in a statement is quoted with the driver's identifier quote character, the
// closing quote doubled (a name can never end the quoting); every value (a mean, an offset)
// is bound as a parameter. A user's own SELECT is run as a derived table, so what follows it
// cannot become a second statement. Dialects: SQLite (dynamic types: a value is a number only
// when stored as one; no variance function, so the spread is a second pass with the mean
// bound; LIMIT/OFFSET), PostgreSQL (decimals summed as they are, counts by FILTER, and the
// median found in a narrow band of values a sample of the table points to) and the standard
// form the others take (CAST to DOUBLE PRECISION, VAR_POP, OFFSET/FETCH).
//
// While a statement runs, a watcher asks the Ui for a cancel every tenth of a second and
// passes it to the server with SQLCancel.

#include <cstdint>
#include <functional>
#include <optional>
#include <tuple>
#include <string>
#include <variant>
#include <vector>

#include "analysis/InPlaceSource.h"
#include "base/Variant.h"
#include "import/OdbcConnections.h"

namespace tf::dbsource {

enum class Dialect { SQLite, PostgreSQL, Standard };

// A value bound to a statement's "?".
using SqlParameter = std::variant<std::int64_t, double, std::string>;

class DbTableSource : public InPlaceSource {
 public:
  DbTableSource();
  ~DbTableSource() override;
  DbTableSource(const DbTableSource&) = delete;
  DbTableSource& operator=(const DbTableSource&) = delete;

  // Connects (asking for a password through the Ui when the driver wants one) and reads the
  // columns and first rows of the table, or of the query when `query` is given. False with
  // LastError set.
  bool Open(const std::string& connect, const std::string& table, const std::string& query);

  const std::vector<odbc::ColumnInfo>& Columns() const { return columns_; }
  // The first rows read by Open, row after row (Columns().size() values each).
  const std::vector<Variant>& SampleCells() const { return sample_; }
  // The table's name, or "Query" for a SELECT.
  std::string TableName() const;
  Dialect SourceDialect() const { return dialect_; }

  std::string SourceLine() const override;
  std::int64_t RowCount() override;
  bool PrepareColumns(const std::vector<std::int32_t>& columns) override;
  bool ColumnStats(std::int32_t column, clsStats& stats) override;
  bool GroupTotals(const std::vector<std::int32_t>& keys, const std::vector<std::int32_t>& totals,
                   std::vector<InPlaceGroup>& groups) override;
  bool LoadRankedRows(host::Worksheet& sheet, const std::vector<std::int32_t>& groupColumns, std::int32_t valueColumn,
                      bool top, std::int32_t items, std::vector<std::int64_t>& tableRows) override;
  bool LoadDuplicateRows(host::Worksheet& sheet, const std::vector<std::int32_t>& keyColumns,
                         std::vector<std::int64_t>& tableRows) override;
  bool DigitCounts(std::int32_t column, int test, std::vector<std::int64_t>& counts, std::int64_t& rows,
                   std::int64_t& blanks) override;
  bool NumberRange(std::int32_t column, std::optional<double>& low, std::optional<double>& high) override;
  bool StratumFigures(std::int32_t column, std::int32_t totalColumn, double firstLower, const std::vector<double>& uppers,
                      std::vector<InPlaceStratum>& strata) override;
  // In DbTableSourceAging.cpp.
  bool AgingFigures(std::int32_t dateColumn, std::int32_t totalColumn, const std::vector<std::int32_t>& groupColumns,
                    double asOf, const std::vector<double>& intervals, std::vector<InPlaceAgingGroup>& groups) override;
  std::string LastError() const override { return error_; }
  bool Cancelled() const override { return cancelled_; }

  // The statements run so far, for tests and the trace log.
  const std::vector<std::string>& Statements() const { return statements_; }

 private:
  std::string Quote(const std::string& name) const;
  std::string ColumnName(std::int32_t column) const;  // quoted; empty (error set) when out of range
  // The column as a number, NULL where the row holds no number.
  std::string NumberExpression(std::int32_t column);
  std::string Limit(const std::string& rowsParameter, const std::string& offsetParameter) const;
  // Runs a statement with its parameters and reads its rows (at most maxRows; all when 0).
  bool Query(const std::string& sql, const std::vector<SqlParameter>& parameters, std::vector<Variant>& cells,
             std::int32_t& columns, std::int64_t maxRows = 0);
  // Runs a statement and hands its rows to onBlock a block at a time (row after row, the
  // block's values moved out as wanted), so that a whole table never sits in memory.
  bool Stream(const std::string& sql, const std::vector<SqlParameter>& parameters, std::int32_t& columns,
              std::int64_t maxRows, const std::function<void(std::vector<Variant>&)>& onBlock);
  bool Fail(std::string text);

  odbc::OdbcConnections connections_;
  int slot_ = -1;
  std::string connectShown_;  // the connection string without its secrets
  std::string table_;
  bool isQuery_ = false;
  std::string from_;  // what follows FROM
  std::string quote_;
  Dialect dialect_ = Dialect::Standard;
  std::vector<odbc::ColumnInfo> columns_;
  std::vector<Variant> sample_;
  std::int64_t rowCount_ = -1;
  // The extremes of the columns asked for: a dialog asks again at each step.
  std::vector<std::tuple<std::int32_t, std::optional<double>, std::optional<double>>> ranges_;
  // The sums of the prepared columns, read in one pass: column -> its aggregates.
  std::vector<std::pair<std::int32_t, std::vector<Variant>>> prepared_;
  // A band of a column's values that holds its middle value(s) when the sample was a fair one:
  // the rows below `low` and those up to `high` are counted in the pass of the sums.
  struct MedianBand {
    std::int32_t column = 0;
    double low = 0;
    double high = 0;
    std::int64_t below = -1;
    std::int64_t through = -1;
    bool repeats = true;  // whether a value came twice in the sample
  };
  std::vector<MedianBand> bands_;
  // The medians found in their bands by PrepareColumns.
  std::vector<std::pair<std::int32_t, double>> medians_;
  int serverVersion_ = 0;  // PostgreSQL's server_version_num
  // The sums, counts and extremes of the columns in one statement (12 values a column, 13
  // with VAR_POP; 9 on PostgreSQL, plus 2 for a column with a band); empty (error set) for a
  // column that is not numeric.
  std::string AggregateStatement(const std::vector<std::int32_t>& columns, std::vector<SqlParameter>& parameters);
  // The aggregates of one column in the 13-value layout of the other dialects.
  std::vector<Variant> FromPostgreSqlAggregates(const Variant* values, MedianBand* band) const;
  // "?" compared with the column's values; a decimal column's bound made a decimal, so that the
  // server does not convert every value of the column instead.
  std::string Bound(std::int32_t column) const;
  // Sets bands_ from a sample of the table's rows (PostgreSQL tables only).
  bool SampleBands(const std::vector<std::int32_t>& columns);
  // The middle values of the bands whose counts hold the middle rank, in one pass.
  bool BandMedians();
  // The exact median by sorting the column's numbers on the server (no band, or a band missed).
  bool SortedMedian(const std::string& v, std::int64_t numbers, std::optional<double>& median);
  // The most frequent number repeated, the first in the table's order among equally frequent
  // ones (as the sheet's MODE); none when no number repeats.
  bool FirstMode(std::int32_t column, const std::string& v, std::optional<double>& mode);
  // The expressions whose equality on the server holds the sheet's equality of the column's
  // values (a blank number as 0, texts without case, a missing value apart); false for a
  // type they cannot be written for.
  bool DuplicateKeyParts(std::int32_t column, std::vector<std::string>& parts) const;
  // PostgreSQL's 64-bit hash of the key as DuplicateKeyParts compares it, seeded by its place
  // among the keys; empty for a type without one.
  std::string HashedKey(std::int32_t column, int seed) const;
  // PostgreSQL: whether the planner may group by hash tables (else it sorts), for the session.
  void SetHashAggregates(bool on);
  bool LoadDuplicateRowsByWindow(host::Worksheet& sheet, const std::vector<std::int32_t>& keyColumns,
                                 std::vector<std::int64_t>& tableRows);
  // Runs a statement giving every column and then a row number, and writes its rows on the
  // sheet with their numbers (plus one) in tableRows; at most a worksheet's rows, the first of
  // them with the result writer's truncation warning when more come (tooMany goes to the log).
  bool LoadNumberedRows(const std::string& sql, const std::vector<SqlParameter>& parameters, host::Worksheet& sheet,
                        std::vector<std::int64_t>& tableRows, const std::string& tooMany);
  std::string AllColumns() const;
  // Puts first, of the groups whose keys differ only in the case of a text, the one whose
  // keys the table's first row of them holds (DbTableSourceAging.cpp).
  bool OrderAlikeGroups(const std::vector<std::int32_t>& groupColumns, std::vector<InPlaceAgingGroup>& groups);
  std::string error_;
  bool cancelled_ = false;
  std::vector<std::string> statements_;
};

// True for the SQL types that hold numbers (integers, decimals, floating point).
bool IsNumericSqlType(std::int16_t sqlType);

}  // namespace tf::dbsource

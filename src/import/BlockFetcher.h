#pragma once
// Reads the result set of a slot's executed statement as cell values, a block of rows at a
// time: every column is bound to an array (SQL_ATTR_ROW_ARRAY_SIZE) in the C type that keeps
// its value (integers, doubles, bits, dates, timestamps, times, texts), so the driver fills a
// thousand rows per call instead of being asked once per cell. A result with a column of
// unbounded size (long texts or binaries) is read a row at a time with SQLGetData in pieces.
//
// Values become cells as the user would expect to see them:
//   integers and floating numbers -> numbers; integers beyond 2^53 and NaN/Infinity -> their
//     text (a number that cannot be kept exactly, or a non-finite one, never reaches a sheet);
//   DECIMAL/NUMERIC -> a number when it has at most 15 significant digits, else its text;
//   BIT -> TRUE/FALSE; DATE, TIMESTAMP, TIME -> dates (serials) from 1900 on, earlier ones as
//     ISO text; texts -> texts (at most 32767 characters, what a cell holds); binaries -> "0x"
//     and hexadecimal digits; NULL -> an empty cell.

#include <cstdint>
#include <memory>
#include <vector>

#include "base/Variant.h"
#include "import/OdbcConnections.h"

namespace tf::odbc {

inline constexpr std::int32_t kFetchBlockRows = 1000;
inline constexpr std::size_t kCellTextMax = 32767;

class BlockFetcher {
 public:
  BlockFetcher(OdbcConnections& connections, int slot);
  ~BlockFetcher();
  BlockFetcher(const BlockFetcher&) = delete;
  BlockFetcher& operator=(const BlockFetcher&) = delete;

  // Describes the result's columns and binds them. False when the statement has no result
  // set or the driver refuses (the slot holds the error). With rowByRow the columns are read
  // one row at a time (SQLGetData) whatever their sizes.
  bool Prepare(bool rowByRow = false);
  const std::vector<ColumnInfo>& Columns() const { return columns_; }
  bool RowByRow() const { return rowByRow_; }

  // Fetches the next rows into `cells` (row after row, Columns().size() values each, cleared
  // first), at most maxRows. Returns the number of rows, 0 at the end, -1 on a failure.
  std::int32_t Next(std::vector<Variant>& cells, std::int32_t maxRows = kFetchBlockRows);

  // True once a bound text came back longer than its column's declared size (a driver that
  // under-reports sizes): the values read are cut, and the caller should read the result again
  // row by row.
  bool Truncated() const { return truncated_; }

  // Column types that arrive as dates (DATE, TIMESTAMP) and as times of day (TIME).
  static bool IsDateType(std::int16_t sqlType);
  static bool IsTimeType(std::int16_t sqlType);

 private:
  struct Binding;
  void Release();
  Variant Convert(const Binding& b, const unsigned char* data, std::int64_t indicator);
  Variant ReadColumn(const Binding& b, int column);

  OdbcConnections& connections_;
  int slot_;
  std::vector<ColumnInfo> columns_;
  std::vector<Binding> bindings_;
  bool rowByRow_ = false;
  bool truncated_ = false;
  bool finished_ = false;
  std::int32_t arraySize_ = 1;
  std::uint64_t fetched_ = 0;  // SQL_ATTR_ROWS_FETCHED_PTR
  std::vector<std::uint16_t> status_;
};

}  // namespace tf::odbc

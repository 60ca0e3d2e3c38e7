#pragma once
// The typing of delimited text's fields, where most fields type alone ("42", "TRUE", text) but
// some only make sense against the rest of the file: numbers whose "." and "," may each be the
// decimal or the thousands separator ("1.000", "1,234", "2.500,00"), and dates whose first two
// numbers may be month and day or day and month ("05/06/2023" against "31/12/2023").
//
// Such a field is typed as its column leans so far and remembered. Once the whole file is read,
// each column is decided from its values that fit only one reading: the column's own, else the
// whole file's, else the custom of the file's kind (a decimal comma in files separated by
// semicolons, a decimal point elsewhere, month first). Every remembered field of the column is
// then typed by that decision (a value that does not fit it stays text), and what was decided
// on custom alone, or against values of the other kind, is reported. Options can fix either
// choice for the whole file. Files separated by commas are read with a decimal point unless the
// options say otherwise: writers that use a decimal comma separate by semicolons.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/embedded/Book.h"
#include "hosts/embedded/Cell.h"
#include "hosts/embedded/io/CsvOptions.h"

namespace tf::embedded::io {

class CsvTyping {
 public:
  // `text` is the whole decoded file; it must outlive the object.
  CsvTyping(Book& book, char separator, const CsvOptions& options, std::string_view text);

  // The cell for one non-empty field of column `col`, row `row`. `offset` is where the field
  // begins in `text` when it is an unchanged piece of it, else std::string_view::npos.
  Cell Type(std::string_view field, std::int32_t row, std::int32_t col, std::size_t offset);
  // Decides each column, types again the fields read otherwise so far, and reports.
  void Finish(Sheet& sheet, std::vector<std::string>& warnings);

 private:
  struct Reading {
    char decimal;
    char thousands;
  };
  // A field typed before its column was decided.
  struct Remembered {
    std::uint64_t offset;
    std::int32_t row;
    std::uint8_t length;
    std::uint8_t flags;  // kDate, kReadAs1, kFits0, kFits1
  };
  // What the fields of one kind (numbers, dates) in a column or the file tell.
  struct Evidence {
    std::int64_t only[2] = {};  // fields that fit only reading 0 / only reading 1
    std::int64_t either = 0;    // fields that fit both
    std::string example;        // the first of those
    int decision = -1;          // after Finish
  };
  struct Column {
    Evidence numbers;  // readings: readings_[0], readings_[1]
    Evidence dates;    // readings: month-first, day-first
    std::vector<Remembered> remembered;
  };

  Cell Plain(std::string_view field);
  Cell Number(std::string_view field, const Reading& reading);
  Cell Date(std::string_view field, int dayFirst);
  Cell Text(std::string_view field);
  StyleId StyleFor(std::string_view code);
  Column& ColumnAt(std::int32_t col);
  // Counts a field that fits one reading or both, remembers it, and gives the reading it is
  // typed with now: the one its column (else the file) leans to so far.
  int Note(Column& column, bool date, const bool (&fits)[2], std::string_view field, std::int32_t row, std::size_t offset);
  static int Lean(const Evidence& column, const Evidence& file, int custom);
  std::string ColumnName(const Sheet& sheet, std::int32_t col) const;

  Book& book_;
  std::string_view text_;
  std::vector<Reading> readings_;  // one when fixed, else the decimal point and the decimal comma
  int customNumbers_ = 0;          // the reading of the file's kind
  DateOrder dates_;
  Evidence fileNumbers_, fileDates_;
  std::vector<Column> columns_;    // by column number
  std::map<std::string, StyleId, std::less<>> styles_;
  // The styles most fields take, found once.
  StyleId groupedDecimals_ = 0, groupedWhole_ = 0;
  StyleId dateStyles_[2 * 49] = {};
};

}  // namespace tf::embedded::io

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

  // The decimal separator a column was read with, after Finish ('.' when it held no number
  // that needed one).
  char DecimalOf(std::int32_t col) const;
  // Whether a column's dates were read day-first, after Finish.
  bool DayFirstOf(std::int32_t col) const;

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
  struct Column {
    std::int64_t onlyNumbers[2] = {};  // numbers that fit only reading 0 / only reading 1
    std::int64_t onlyDates[2] = {};    // dates valid only month-first / only day-first
    std::int64_t eitherNumbers = 0;
    std::int64_t eitherDates = 0;
    std::string numberExample, dateExample;  // the first field that fits either way
    std::vector<Remembered> remembered;
    int numberDecision = -1;
    int dateDecision = -1;
  };
  enum class Source { Column, File, Custom };

  Cell Plain(std::string_view field);
  Cell Number(std::string_view field, const Reading& reading);
  Cell Date(std::string_view field, int dayFirst);
  Cell Text(std::string_view field);
  StyleId StyleFor(std::string_view code);
  Column& ColumnAt(std::int32_t col);
  int Lean(const std::int64_t (&column)[2], const std::int64_t (&file)[2], int custom) const;
  int Decide(const std::int64_t (&column)[2], const std::int64_t (&file)[2], int custom, Source& source) const;
  std::string ColumnName(const Sheet& sheet, std::int32_t col) const;

  Book& book_;
  std::string_view text_;
  std::vector<Reading> readings_;  // one when fixed, else the decimal point and the decimal comma
  int customNumbers_ = 0;          // the reading of the file's kind
  DateOrder dates_;
  std::int64_t fileNumbers_[2] = {};
  std::int64_t fileDates_[2] = {};
  std::vector<Column> columns_;    // by column number
  std::map<std::string, StyleId, std::less<>> styles_;
  // The styles most fields take, found once.
  StyleId groupedDecimals_ = 0, groupedWhole_ = 0;
  StyleId dateStyles_[2 * 49] = {};
};

}  // namespace tf::embedded::io

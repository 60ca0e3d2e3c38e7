#pragma once
// How delimited text is read where its values leave a choice: the decimal and thousands
// separators of its numbers and the order of day and month in its dates. By default the file's
// own values decide (CsvReader); a user who knows where a file comes from can fix them.

#include <string>

namespace tf::embedded::io {

enum class DateOrder { Auto, MonthFirst, DayFirst };

struct CsvOptions {
  char decimal = 0;    // '.' or ','; 0: decided from the file's values
  char thousands = 0;  // ',', '.', ' ' or '\''; 0: the one of '.' and ',' that is not the decimal
  DateOrder dates = DateOrder::Auto;
};

// Why the options cannot be used, naming the valid choices; empty when they can.
std::string CheckCsvOptions(const CsvOptions& options);

}  // namespace tf::embedded::io

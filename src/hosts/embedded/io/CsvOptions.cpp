#include "hosts/embedded/io/CsvOptions.h"

namespace tf::embedded::io {

std::string CheckCsvOptions(const CsvOptions& o) {
  if (o.decimal != 0 && o.decimal != '.' && o.decimal != ',') {
    return "the decimal separator must be \".\" or \",\"";
  }
  if (o.thousands != 0 && o.thousands != ',' && o.thousands != '.' && o.thousands != ' ' && o.thousands != '\'') {
    return "the thousands separator must be \",\", \".\", \" \" (a blank) or \"'\"";
  }
  if (o.decimal != 0 && o.decimal == o.thousands) return "the decimal and thousands separators must differ";
  return std::string();
}

}  // namespace tf::embedded::io

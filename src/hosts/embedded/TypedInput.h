#pragma once
// Text written to a cell through Range.Value or Range.Formula is entered the way the host
// enters what a user types: "12" becomes the number 12, "10%" the number 0.1 shown as a
// percentage, "1/2/2024" a date, "TRUE" a boolean, "#N/A" an error value, "=..." a formula,
// and a leading apostrophe keeps the rest as text ("'00123" is the text 00123, "'" alone an
// empty text). Everything else stays text. The host does this unless the cell's number format
// is text ("@"); the worksheet checks that before calling.

#include <string>
#include <string_view>

#include "base/Variant.h"

namespace tf::embedded {

struct TypedValue {
  enum class Kind { Empty, Number, Date, Text, Boolean, Error, Formula };
  Kind kind = Kind::Empty;
  double number = 0.0;     // Number (and Date: the serial in the 1900 system)
  std::string_view text;   // Text (without a leading apostrophe) or Formula, a view into the input
  bool boolean = false;
  ErrorCode error = ErrorCode::NA;
  // The number format the host gives a cell of format "General" for such input ("0%",
  // "#,##0.00", "$#,##0", "m/d/yyyy" ...); empty when none.
  std::string_view impliedFormat;
};

TypedValue ParseTypedInput(std::string_view input);

}  // namespace tf::embedded

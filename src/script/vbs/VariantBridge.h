#pragma once
// Conversions between script values and the program's cell values (tf::Variant), for host
// bindings. Dates move between the script's day 0 (1899-12-30) and the sheets' 1900 date system,
// which agree from 1900-03-01 on.

#include <optional>

#include "base/Variant.h"
#include "script/vbs/Value.h"

namespace tf::vbs {

// A cell value as a script value: numbers become Double, errors become Error values with the
// host's codes (2042 for #N/A ...).
Value FromVariant(const tf::Variant& value);
// A script value as a cell value: whole numbers and Singles become Double, Null becomes Empty.
// Objects and arrays have no cell form: nullopt.
std::optional<tf::Variant> ToVariant(const Value& value);

double SheetSerialFromScript(double serial);
double ScriptSerialFromSheet(double serial);

}  // namespace tf::vbs

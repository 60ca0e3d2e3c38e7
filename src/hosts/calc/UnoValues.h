#pragma once
// Conversions between the add-in's values and UNO's: UTF-8 texts and OUString, Variants and
// the Any of a cell block, areas and cell range addresses, and the formula notation (the
// office's API grammar separates arguments with ';' where the add-in writes ',').

#include <string>

#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/uno/Any.hxx>
#include <rtl/ustring.hxx>

#include "addin/host/Area.h"
#include "base/Variant.h"

namespace tf::calc {

using rtl::OUString;
using rtl::OString;

OUString ToOUString(const std::string& text);
std::string FromOUString(const OUString& text);

// A constant of a block for setDataArray: numbers (dates and currency as their amounts), texts
// and booleans as numbers 1/0; an empty cell as an empty text (Calc's empty cell in a block;
// a void would be stored as #N/A).
css::uno::Any ToCellAny(const Variant& value);
// The office's error code of a formula cell (XCell::getError) as an error value; #VALUE! for
// codes that have no match.
ErrorCode ErrorFromOfficeCode(sal_Int32 code);
// An error value as a formula that gives it ("=NA()" for #N/A ...).
std::string ErrorFormula(ErrorCode code);

// Whether a typed text must go through Calc's input parsing (a formula, a number, a date, a
// boolean, a text with a leading apostrophe) rather than be stored as the text itself.
bool NeedsInputParsing(const std::string& text);

// Formula texts between the add-in's notation (',' between arguments, ';' between rows of an
// array constant) and the office API's (';' between arguments, '|' between rows); texts in
// quotes and sheet names in apostrophes are left as they are.
std::string FormulaToOffice(const std::string& formula);
std::string FormulaFromOffice(const std::string& formula);

css::table::CellRangeAddress ToAddress(sal_Int16 sheet, const host::Area& area);
host::Area FromAddress(const css::table::CellRangeAddress& address);

// Colours: the host's long is red + green * 256 + blue * 65536, the office's 0xRRGGBB.
sal_Int32 ColorToOffice(double hostColor);
double ColorFromOffice(sal_Int32 officeColor);

}  // namespace tf::calc

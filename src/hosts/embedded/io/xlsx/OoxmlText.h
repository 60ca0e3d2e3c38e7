#pragma once
// Small readers and writers of the text forms spreadsheet XML uses: cell references, areas,
// booleans, numbers, ISO 8601 dates and the _xHHHH_ escapes of control characters.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "addin/host/Area.h"

namespace tf::embedded::io {

using host::Area;

// "B3" or "$B$3" -> row 3, column 2; false when the text is not a cell inside the sheet limits.
bool ParseCellRef(std::string_view text, std::int32_t& row, std::int32_t& col);
// "B3", "B3:D9" (corners put in order), whole columns "A:C" and whole rows "2:5".
bool ParseAreaRef(std::string_view text, Area& area);
// A space-separated list of areas ("A1:B2 D4"); false when any part is not an area.
bool ParseSqref(std::string_view text, std::vector<Area>& areas);
// "B3" for one cell, "B3:D9" for a block.
std::string AreaRef(const Area& area);

// xsd:boolean: "1"/"true" and "0"/"false"; `fallback` for anything else or a missing value.
bool XmlBool(const char* value, bool fallback);
// A finite number in the XML number form (surrounding blanks allowed); false otherwise.
bool ParseDouble(std::string_view text, double& out);
// How the number text of a cell reads: a finite double (one too small to hold reads as zero, as
// spreadsheet programs read it), a number beyond what a double holds (1E+309), or no number at
// all ("INF" and "NaN" among them).
enum class CellNumber { Ok, TooLarge, NotANumber };
CellNumber ParseCellNumber(std::string_view text, double& out);
// A whole number; false when the text is not one or does not fit.
bool ParseInt(std::string_view text, std::int64_t& out);
// Whole number of an attribute, or `fallback` when missing or not a number.
std::int64_t IntAttr(const char* value, std::int64_t fallback);

// Replaces the _xHHHH_ escapes of characters XML cannot carry by the characters ("_x000D_"
// is a carriage return; "_x005F_" an underscore, which escapes a literal "_x....").
void DecodeEscapes(std::string& text);

// Text with the XML specials escaped (&, <, >, and in attributes also the quote); characters
// XML 1.0 cannot carry, and the carriage return (which XML readers turn into a line feed),
// become _xHHHH_ escapes, as spreadsheet files write them; a literal "_xHHHH_" is protected.
std::string XmlEscape(std::string_view text);
// Text as handed to libxlsxwriter, which escapes the XML specials but not always the control
// characters: literal "_xHHHH_" sequences protected ("_x005F_xHHHH_") so a reader does not take
// them for escapes, and control characters and carriage returns as _xHHHH_ escapes.
std::string TextForWriter(std::string_view text);
// True when a <t> element holding the text needs xml:space="preserve": leading or trailing
// blanks, or line breaks, which readers may otherwise drop.
bool NeedsPreserve(std::string_view text);

// `name="value" ` with the value escaped, for attributes added to a written element.
std::string XmlAttr(std::string_view name, std::string_view value);
// A number as the shortest text that reads back as the same double.
std::string NumberText(double value);

// A page header or footer "&LLeft&CCenter&RRight" in its three sections (text before any
// section code is centred; other codes, "&&" among them, stay in their section as they are),
// and the sections joined again.
void SplitHeaderFooter(std::string_view text, std::string& left, std::string& center, std::string& right);
std::string JoinHeaderFooter(const std::string& left, const std::string& center, const std::string& right);

// "2024-01-05", "2024-01-05T13:45:00", "2024-01-05T13:45:00.5Z", "13:45:00" (a time alone):
// the serial in the 1900 date system. A zone suffix is accepted and ignored.
std::optional<double> ParseIsoDateTime(std::string_view text);
// "2024-01-05T13:45:00Z" for a serial (seconds rounded).
std::string IsoDateTime(double serial);

}  // namespace tf::embedded::io

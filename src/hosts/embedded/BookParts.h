#pragma once
// Workbook-level parts as plain data: defined names, document properties, protection.

#include <cstdint>
#include <string>
#include <vector>

#include "base/Variant.h"

namespace tf::embedded {

// A defined name. `refersTo` is formula text with its "=" ("=Sheet1!$A$1:$C$10");
// `scopeSheet` is the id of the sheet the name belongs to, or 0 for a workbook-level name.
struct DefinedName {
  std::string name;
  std::string refersTo;
  std::uint32_t scopeSheet = 0;
  bool hidden = false;
  std::string comment;
};

// A custom document property: a text, number, date or boolean.
struct CustomProperty {
  std::string name;
  Variant value;
};

// The document properties a workbook file carries (core and extended), and the custom ones.
// Dates are Variant dates (serials), Empty when absent.
struct DocumentProperties {
  std::string title, subject, author, keywords, comments, lastAuthor, category, contentStatus;
  std::string revision;
  Variant created, modified, lastPrinted;
  std::string application, appVersion, company, manager, hyperlinkBase, templateName;
  std::vector<CustomProperty> custom;
};

// A chart sheet of a file that was read: listed among the workbook's sheets (Workbook.Sheets)
// where the file had it, before the worksheet of id `beforeSheetId` (0: after the last). Its
// chart is not kept, so a save leaves it out.
struct ChartSheet {
  std::string name;
  std::uint32_t beforeSheetId = 0;
};

// A link to another workbook, kept as the file held it: its part (the other workbook's sheet
// names and the values formulas last read from it) and that part's relationships (where the
// other workbook is). Formulas refer to links by position: "[1]Sheet1!A1" is the first.
struct ExternalLink {
  std::string part;
  std::string rels;  // empty when the part has none
};

// Workbook protection: the structure (sheets cannot be added, removed, renamed or moved) and
// the windows. Passwords are kept only as the file's hash, as for sheets.
struct BookProtection {
  bool structure = false;
  bool windows = false;
  std::string legacyHash;
  std::string algorithm, hashValue, saltValue;
  std::uint32_t spinCount = 0;
};

}  // namespace tf::embedded

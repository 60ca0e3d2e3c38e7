#pragma once
// The saved cell formats the format commands offer ("FormatCells", "FormatRows"). The user
// defines them in the templates workbook of the program folder, sheet "tallyTemplate": from
// row 2 down, each row's cell in column A names a format and carries it (font, fill,
// borders, alignment, number format, row height). So that start-up need not open that
// workbook, the formats are kept in the templates data file of the data folder, one record
// per format (clsCellFormat's record).
//
// Problems are told as warnings naming the workbook, sheet or file, and logged; a load that
// fails leaves the list of formats as it was.

#include <string>

#include "addin/host/Range.h"
#include "table/clsCellFormats.h"

namespace tf {

class FormatTemplates {
 public:
  // The formats in force, in the order of the templates sheet.
  static clsCellFormats& CellFormats();

  // Reads the templates workbook (opened for the purpose and closed again when it was not
  // open, without reaching the workbook history), writes the data file (beside, then renamed
  // over the old one), then loads the data file. False after a warning.
  static bool LoadTemplatesFromXLS();
  // Loads the formats from the data file. False after a warning (missing, unreadable or
  // damaged file).
  static bool LoadTemplatesFromDAT();
  // What the connection does: the workbook is read when "TemplatesLoaded" is 0 or the data
  // file is missing or empty, otherwise the data file.
  static bool LoadTemplates();

  // "DefineFormats" / "DefineCommentGroup": opens the templates workbook for editing (or brings
  // it forward when open) on its "tallyTemplate" sheet, or for comment groups on its
  // "tallyCommentGroups" sheet when it has one, and tells where it is, its sheets and the
  // formats it defines by name. Saving it reloads the formats. False after a warning (missing
  // or unreadable workbook).
  static bool OpenTemplatesForEditing(bool commentGroups);

  // True when the path is the templates workbook's (without regard to case).
  static bool IsTemplatesWorkbook(const std::string& fullName);

  // Applies the saved format of that name (without regard to case) to every area of the
  // range; with wholeRows to the rows of the areas across the sheet's used columns. False
  // after telling the user when no format has the name (the names in force are listed) or the
  // range is empty.
  static bool ApplySavedFormat(const std::string& name, const host::Range& range, bool wholeRows);
};

}  // namespace tf

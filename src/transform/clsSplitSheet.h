#pragma once
// The engine of Split Sheet By Group and Split Sheet By Date: one new sheet per group value of
// a column, or per period (day, month, quarter, year) of a date column, each holding the
// header row and that group's rows with their formats and the source's column widths. Cells
// arrive as values: a formula copied to another sheet would point at other rows. Sheets are
// named after the group ("2024-03", "2024 Q1"), made valid and unique in the workbook; blank
// keys go to "(Blank)", cells of a date column that hold no date to "(No Date)". Groups come
// in key order (chronological for periods). A summary table lists each sheet made.
//
// Into workbooks: each group goes into a workbook of its own instead, saved as .xlsx beside
// the source workbook ("<source name> - <group>.xlsx", made a valid file name and unique
// among those made) and closed again. A file that exists already is replaced only when the
// user says so; otherwise the workbook gets a free name ("... (2).xlsx"), and a cancel stops
// the split, keeping the workbooks written.

#include <cstdint>
#include <string>
#include <vector>

#include "addin/host/Worksheet.h"

namespace tf {

class clsWorksheetSchema;

class clsSplitSheet {
 public:
  enum class Period { None, Day, Month, Quarter, Year };
  static constexpr std::int32_t kMaxSheets = 250;

  struct Part {
    std::string label;      // the group as shown
    std::string sheetName;  // the sheet made for it (empty until made)
    std::string fileName;   // into workbooks: the file written for it (empty until written)
    std::int32_t rows = 0;
    std::vector<std::int32_t> sourceRows;
  };

  clsSplitSheet();
  ~clsSplitSheet();
  clsSplitSheet(const clsSplitSheet&) = delete;
  clsSplitSheet& operator=(const clsSplitSheet&) = delete;

  clsWorksheetSchema* Source = nullptr;
  std::int32_t Column = 0;
  Period ByPeriod = Period::None;  // None: by the column's values
  bool ToWorkbooks = false;

  // Groups the rows; false (with why in Error()) when the split would make too many sheets.
  bool Plan();
  const std::vector<Part>& Parts() const { return parts_; }
  // Makes the sheets after the source sheet; a cancel request between sheets keeps those made.
  // False on a host failure (the sheets made so far are kept and listed).
  bool Run();
  std::int32_t SheetsMade() const { return made_; }
  bool Cancelled() const { return cancelled_; }
  const std::string& Error() const { return error_; }

  // The label of a date serial's period ("2024-03-05", "2024-03", "2024 Q1", "2024").
  static std::string PeriodLabel(double serial, Period period);
  // A sheet name from a label: characters a sheet name cannot hold become "_", leading and
  // trailing apostrophes go, an empty result is "(Blank)".
  static std::string ValidSheetName(const std::string& label);
  // A file name from a label: characters file names cannot hold (or that other systems refuse)
  // become "_", trailing dots and blanks go, at most 120 bytes; an empty result is "(Blank)".
  static std::string ValidFileName(const std::string& label);

 private:
  // The header and the part's rows (formats, then values) and the column widths, onto `to`.
  void CopyPart(const Part& part, host::Worksheet& to) const;
  bool MakeWorkbook(Part& part, const std::string& folder, const std::string& stem,
                    std::vector<std::string>& taken);
  std::vector<Part> parts_;
  std::int32_t made_ = 0;
  bool cancelled_ = false;
  std::string error_;
};

}  // namespace tf

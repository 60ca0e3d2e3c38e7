#pragma once
// One workbook of the embedded engine as plain data: its sheets in order, the texts and
// styles its cells refer to, defined names, document properties, protection, the 1904 flag
// and where it lives on disk. The file reader builds a Book, the writer reads one, and the
// host interface implementation (EmbeddedWorkbook) works on one.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/embedded/BookParts.h"
#include "hosts/embedded/FileStamp.h"
#include "hosts/embedded/Sheet.h"
#include "hosts/embedded/StringPool.h"
#include "hosts/embedded/StylePool.h"

namespace tf::embedded {

class FormulaService;

class Book {
 public:
  Book();
  ~Book();
  Book(const Book&) = delete;
  Book& operator=(const Book&) = delete;

  StringPool strings;
  // Drops the texts no cell of any sheet refers to any more, once enough were added since the
  // last time (StringPool::ReclaimDue): texts replaced by a command would otherwise stay for the
  // life of the workbook. Run only at the end of a bulk write, where no engine code holds a
  // text's id or view.
  void ReclaimTextsWhenDue();
  StylePool styles;

  // ---- Sheets (positions are 0-based here; the host interface counts from 1) -----------
  std::int32_t SheetCount() const { return static_cast<std::int32_t>(sheets_.size()); }
  Sheet& SheetAt(std::int32_t index) { return *sheets_[index]; }
  const Sheet& SheetAt(std::int32_t index) const { return *sheets_[index]; }
  // By name, without regard to case; nullptr when there is none.
  Sheet* FindSheet(std::string_view name);
  const Sheet* FindSheet(std::string_view name) const;
  Sheet* SheetById(std::uint32_t id);
  const Sheet* SheetById(std::uint32_t id) const;
  // Position of a sheet, -1 when it is not in this workbook.
  std::int32_t IndexOf(const Sheet& sheet) const;
  // Adds a sheet at a position (-1: at the end) under the name as given.
  Sheet& AddSheet(std::string name, std::int32_t position = -1);
  // Removes the sheet at a position; its id is never reused.
  void RemoveSheet(std::int32_t index);
  void MoveSheet(std::int32_t from, std::int32_t to);

  // Why a name cannot be given to a sheet, or an empty text when it can: not empty, at most
  // 31 characters, none of : \ / ? * [ ], not beginning or ending with an apostrophe, and no
  // other sheet (other than `self`) of the same name without regard to case.
  std::string CheckSheetName(std::string_view name, const Sheet* self = nullptr) const;

  // ---- Workbook state -------------------------------------------------------------------
  std::string name = "Book1";  // the file name with its extension, or "BookN" when new
  std::string path;            // the folder, empty while never saved
  std::string FullName() const;
  bool saved = true;           // no change since the last open or save
  // The file at FullName() as it was read or last written here; a save over it checks that
  // no other program has changed it since.
  FileStamp source;
  // Dates count from 1904-01-01: cells keep the serials as the file stores them, and the
  // engine adds kDate1904Offset when it reports a date and subtracts it when it stores one.
  bool date1904 = false;
  std::int32_t activeSheet = 0;
  std::int32_t firstVisibleTab = 0;
  BookProtection protection;
  std::vector<DefinedName> names;
  DocumentProperties properties;
  // The next "SheetN" number for a new sheet's default name.
  std::int32_t nextSheetNumber = 1;
  // The VBA project of a macro-enabled workbook (.xlsm), kept as the file's bytes so that a
  // save does not lose the macros; empty when there is none. `codeName` is the workbook's
  // VBA name (sheets keep theirs in Sheet::codeName).
  std::string vbaProject;
  std::string codeName;
  // The workbook's theme part (colours, fonts, effects) as the file held it, so that theme
  // colours and the theme's fonts keep meaning what they meant; empty: the standard theme.
  std::string themePart;
  // The chart sheets of the file read, in their order; their names are taken.
  std::vector<ChartSheet> chartSheets;
  // Links to other workbooks, in the order formulas number them ([1], [2] ...).
  std::vector<ExternalLink> externalLinks;

  // ---- Formula service ------------------------------------------------------------------
  // nullptr when none is installed: formula texts and their cached values are then kept as
  // they are and nothing is calculated.
  FormulaService* Formulas() const { return formulas_.get(); }
  void InstallFormulaService(std::unique_ptr<FormulaService> service);

 private:
  std::vector<std::unique_ptr<Sheet>> sheets_;
  std::uint32_t nextSheetId_ = 1;
  std::unique_ptr<FormulaService> formulas_;
};

}  // namespace tf::embedded

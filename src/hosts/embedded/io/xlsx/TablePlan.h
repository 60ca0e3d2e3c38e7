#pragma once
// Which tables of a book a save can keep, and what the others leave behind. A table is kept
// when the file format can hold it as the engine has it now: a valid range with a data row,
// one column per column of the range, a header row whose cells hold the column names, no
// overlap with another table or a merged block, a name no other table or defined name has.
// Formulas that refer to a table that cannot be kept get plain ranges in place of their
// structured references, those that refer to a table no longer in the workbook (its sheet or
// its cells deleted) get #REF!, as spreadsheet programs give them; the save says so.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/embedded/Book.h"
#include "hosts/embedded/io/WarningList.h"

namespace tf::embedded::io {

class TablePlan {
 public:
  TablePlan(const Book& book, WarningList& warnings);

  // The tables of the sheet at a position that are written, as indexes into its tables.
  const std::vector<std::size_t>& Kept(std::int32_t sheetIndex) const { return kept_[static_cast<std::size_t>(sheetIndex)]; }
  // The formula (without "=") with its references to tables that are not kept as plain ranges;
  // `sheet` is the formula's sheet (nullptr: none, as for defined names, whose ranges then
  // name their sheet), `row` its row for "This Row" (0 where there is none). A formula of a
  // cell (`col` given) also gets the name of its table before structured references that
  // name none ("[@Amount]"), as files always name it.
  std::string Plain(std::string_view formula, const Sheet* sheet, std::int32_t row, std::int32_t col = 0) const;
  // The text of a table part; `id` unique in the workbook.
  std::string PartXml(const Table& table, const Sheet& sheet, std::int32_t id) const;

 private:
  struct Dropped {
    const Sheet* sheet = nullptr;
    const Table* table = nullptr;
  };
  std::string Why(const Sheet& sheet, const Table& table, const std::vector<const Table*>& keptSoFar) const;

  WarningList& warnings_;
  std::vector<std::vector<std::size_t>> kept_;
  std::set<std::string> keptNames_;         // upper-case
  std::map<std::string, Dropped> dropped_;  // by upper-case name
  mutable bool saidGone_ = false;
};

}  // namespace tf::embedded::io

// Row tags: the tag column and the operations on all tagged rows at once, and the row rules of
// the tag commands.

#include <algorithm>
#include <set>

#include "addin/TraceLog.h"
#include "addin/Ui.h"
#include "addin/host/HostError.h"
#include "addin/modPerUser.h"
#include "base/Compare.h"
#include "base/Convert.h"
#include "base/Text.h"
#include "resources/Messages.h"
#include "table/AreaCheck.h"
#include "table/CellComment.h"
#include "table/CellInput.h"
#include "table/OutputSheet.h"
#include "table/TableHost.h"
#include "table/TableSettings.h"
#include "table/clsSortColumns.h"
#include "table/clsWorksheetSchema.h"

namespace tf {

using host::Area;
using host::HostError;
using host::StyleProperty;

namespace {

// Runs of consecutive rows, first and last, in ascending order.
using RowRuns = std::vector<std::pair<std::int32_t, std::int32_t>>;

// Expects rows in ascending order: 2, 3, 4, 7, 9, 10 give (2,4), (7,7), (9,10); a repeated row
// starts a run of its own.
RowRuns Runs(const std::vector<std::int32_t>& rows) {
  RowRuns runs;
  for (std::int32_t r : rows) {
    if (!runs.empty() && runs.back().second + 1 == r) {
      runs.back().second = r;
    } else {
      runs.emplace_back(r, r);
    }
  }
  return runs;
}

// The auto-filter criterion that matches the mark as a literal: "=" and the mark with its
// wildcards escaped, so a mark such as "*" or ">1" selects only cells holding that mark.
std::string LiteralCriterion(std::string_view mark) {
  std::string out = "=";
  for (char c : mark) {
    // Each wildcard character gets a tilde in front: a*b becomes =a~*b.
    if (c == '*' || c == '?' || c == '~') out += '~';
    out += c;
  }
  return out;
}

// Shows the status form for the life of the object when asked to.
class StatusScope {
 public:
  // The form is closed on every way out of the scope, exceptions included; copying is deleted so
  // it is closed once.
  StatusScope(bool show, const std::string& message1, const std::string& message2 = std::string()) : show_(show) {
    if (show_) CurrentUi().StatusShow(message1, message2);
  }
  ~StatusScope() {
    if (show_) CurrentUi().StatusClose();
  }
  StatusScope(const StatusScope&) = delete;
  StatusScope& operator=(const StatusScope&) = delete;

 private:
  bool show_;
};

}  // namespace

// Text must equal the mark exactly, case included; empty and error cells are never tagged; any
// other value is turned into text with ToText and counts only when that text equals the mark.
bool clsWorksheetSchema::IsTagged(const Variant& tagCell) {
  const std::string& mark = TagMark();
  if (tagCell.IsString()) return tagCell.Text() == mark;
  if (tagCell.IsEmpty() || tagCell.IsError()) return false;
  const std::optional<std::string> text = ToText(tagCell);
  return text && *text == mark;
}

void clsWorksheetSchema::ShowNoTags(bool show) const {
  if (show) ShowMessage(Msg(2855, "No tags found"));
}

// Writes the tag header in the column after the table, gives the column the user's tag font, then
// re-reads the sheet.
void clsWorksheetSchema::AppendTagColumn() {
  host::Worksheet& sheet = Sheet();
  const std::int32_t col = columns_ + 1;
  const std::int32_t rows = std::max(lastRow_, 1);
  sheet.SetValue(CheckedArea(Area::Cell(1, col)), CellInput(Variant(TagColumnName())));
  // Style errors are ignored; only writing the header above can fail the call.
  try {
    // The tag column's own font (preferences "TagColumnFont..."), its header in bold.
    const Area column{1, col, rows, col};
    sheet.SetStyle(column, StyleProperty::FontName, Variant(modPerUser::TagColumnFontFace()));
    const double size = modPerUser::TagColumnFontSize();
    // A size of zero or less keeps the host's size.
    if (size > 0) sheet.SetStyle(column, StyleProperty::FontSize, Variant(size));
    sheet.SetStyle(column, StyleProperty::FontBold, Variant(modPerUser::TagColumnFontBold()));
    sheet.SetStyle(column, StyleProperty::FontItalic, Variant(modPerUser::TagColumnFontItalic()));
    sheet.SetStyle(column, StyleProperty::FontUnderline,
                   Variant(modPerUser::TagColumnFontUnderline() ? host::xlUnderlineStyleSingle
                                                                : host::xlUnderlineStyleNone));
    sheet.SetStyle(Area::Cell(1, col), StyleProperty::FontBold, Variant(true));
    sheet.AutoFitColumns(Area::Columns(col, col));
  } catch (const HostError&) {
  }
  // tagRange relies on this re-read to find the new column, and throws when it still finds none.
  Init(workbookName_, sheetName_, true, true);
}

// Creates the tag column on first use; the range covers rows 1 to lastRow_, or just the header
// when there are no data rows.
host::Range clsWorksheetSchema::tagRange() {
  if (tagColumn_ == 0) AppendTagColumn();
  if (!sheet_ || tagColumn_ == 0) throw HostError("The tag column could not be added to " + sheetName_);
  return host::Range(sheet_, Area{1, tagColumn_, std::max(lastRow_, 1), tagColumn_});
}

Block clsWorksheetSchema::TagValues() { return tagRange().Values(); }

// TagBlock and TagValues give the same block, and both may create the tag column.
Block clsWorksheetSchema::TagBlock() { return TagValues(); }

// Row 1 of the block is always reset to the tag column's name, so a caller's block cannot
// overwrite the header; the block is expected to fill the tag range, one row per sheet row.
void clsWorksheetSchema::WriteTagBlock(Block& tags) {
  const host::Range range = tagRange();
  if (tags.Rows() >= 1 && tags.Cols() >= 1) tags(1, 1) = Variant(TagColumnName());
  QuoteTexts(tags);
  range.SetValues(tags);
}

// Takes the block by value, so the header rewrite and quoting leave the caller's copy unchanged.
void clsWorksheetSchema::SetTagValues(Block values) { WriteTagBlock(values); }

// Counts without creating the tag column: 0 when there is no tag column, no sheet or no data row.
std::int32_t clsWorksheetSchema::TagCount() const {
  if (tagColumn_ == 0 || !sheet_ || lastRow_ < 2) return 0;
  const Block tags = sheet_->GetValues(CheckedArea(Area{2, tagColumn_, lastRow_, tagColumn_}));
  return static_cast<std::int32_t>(std::count_if(tags.Cells().begin(), tags.Cells().end(), IsTagged));
}

bool clsWorksheetSchema::AreTags() const { return TagCount() > 0; }

// Tags each data row whose cell in column col passes the test against value, leaving other rows'
// tags as they were, and returns the rows matched, already tagged ones included; an unknown op
// returns 0 before the tag column is read or created.
std::int32_t clsWorksheetSchema::TagRowsByColumnValue(std::int32_t col, std::string_view op, const Variant& value) {
  enum class Test { Equal, NotEqual, Greater, Less, GreaterEqual, LessEqual };
  Test test;
  if (op == "=") {
    test = Test::Equal;
  } else if (op == "<>") {
    test = Test::NotEqual;
  } else if (op == ">") {
    test = Test::Greater;
  } else if (op == "<") {
    test = Test::Less;
  } else if (op == ">=") {
    test = Test::GreaterEqual;
  } else if (op == "<=") {
    test = Test::LessEqual;
  } else {
    return 0;
  }
  Block tags = TagBlock();
  // Read from row 1 so that index r is sheet row r.
  const Block column = Values(1, col, std::max(lastRow_, 1), col);
  const std::string& mark = TagMark();
  std::int32_t n = 0;
  // In a number or date column a blank cell holds no number: the host's comparison would read
  // it as 0, so "= 0" or "< 5" would tag it. A blank is only ever "<>" a value (and "=" a blank).
  const int type = iColTypes(col);
  const bool blanksApart = type == kColNumber || type == kColDate;
  for (std::int32_t r = 2; r <= lastRow_; ++r) {
    const Variant& cell = column(r, 1);
    // In a number column with value 0, a blank cell is tagged only by "<>"; with a blank value,
    // "=", ">=" and "<=" tag the blank cells, "<>" the filled ones, and ">" and "<" none.
    if (blanksApart && (cell.IsEmpty() || value.IsEmpty())) {
      const bool same = cell.IsEmpty() && value.IsEmpty();
      const bool holds = test == Test::NotEqual ? !same
                         : test == Test::Equal || test == Test::GreaterEqual || test == Test::LessEqual ? same
                                                                                                        : false;
      if (holds) {
        tags(r, 1) = Variant(mark);
        ++n;
      }
      continue;
    }
    // Any other pair is decided by the sign of CompareValues alone.
    const int cmp = CompareValues(cell, value);
    bool holds = false;
    switch (test) {
      case Test::Equal: holds = cmp == 0; break;
      case Test::NotEqual: holds = cmp != 0; break;
      case Test::Greater: holds = cmp > 0; break;
      case Test::Less: holds = cmp < 0; break;
      case Test::GreaterEqual: holds = cmp >= 0; break;
      case Test::LessEqual: holds = cmp <= 0; break;
    }
    if (holds) {
      tags(r, 1) = Variant(mark);
      ++n;
    }
  }
  WriteTagBlock(tags);
  return n;
}

// Removes rules only when the table holds exactly two, the count ConditionalFormat adds; any other
// count is left alone and false returned.
bool clsWorksheetSchema::RemoveTagHighlighting() {
  host::Worksheet& sheet = Sheet();
  const Area table = TableArea();
  if (sheet.FormatConditionCount(table) != 2) return false;
  sheet.DeleteFormatConditions(table);
  return true;
}

// Deletes every tagged data row, then the tag column itself, and leaves A1 selected.
void clsWorksheetSchema::DeleteTaggedRows(bool showProgress) {
  if (!AreTags()) {
    ShowNoTags(showProgress);
    return;
  }
  StatusScope status(showProgress, Msg(2594, "Deleting Tagged Items..."), Msg(1764, "Please wait..."));
  Activate();
  host::Worksheet& sheet = Sheet();

  // The filter shows only the tagged rows, and deleting the data rows deletes only what it
  // shows. The rows are not sorted by the tag column first: that would also reorder untagged
  // rows whose tag cells hold other texts ("x", " +"), and the untagged rows must keep their
  // order.
  const Block tags = Values(1, tagColumn_, lastRow_, tagColumn_);
  // The tagged rows in ascending order, listed before the filter hides anything.
  std::vector<std::int32_t> tagged;
  for (std::int32_t r = 2; r <= lastRow_; ++r) {
    if (IsTagged(tags(r, 1))) tagged.push_back(r);
  }
  sheet.AutoFilter(TableArea(), tagColumn_, LiteralCriterion(TagMark()));
  // The filter compares texts without regard to case; delete through it only when it shows
  // exactly the tagged rows, otherwise delete the tagged rows by number.
  bool exact = true;
  // Walks the rows and the tagged list together: with rows 3 and 5 tagged, rows 2, 4 and 6 onward
  // must be hidden and rows 3 and 5 shown; the first mismatch ends the check.
  for (std::int32_t r = 2, t = 0; r <= lastRow_ && exact; ++r) {
    const bool isTagged = t < static_cast<std::int32_t>(tagged.size()) && tagged[static_cast<std::size_t>(t)] == r;
    if (isTagged) ++t;
    exact = sheet.RowHidden(r) != isTagged;
  }
  if (exact) {
    sheet.Delete(Area::Rows(2, lastRow_), host::Shift::Up);
    UpdateUsedRange();
    sheet.RemoveAutoFilter();
  } else {
    // The filter goes first so every row is back and the row numbers in tagged match the sheet
    // again.
    sheet.RemoveAutoFilter();
    const RowRuns runs = Runs(tagged);
    // Runs are deleted from the bottom up so a deletion never shifts rows still to go: runs (2,3)
    // and (7,7) delete row 7 first, then rows 2 to 3.
    for (auto it = runs.rbegin(); it != runs.rend(); ++it) sheet.Delete(Area::Rows(it->first, it->second), host::Shift::Up);
    UpdateUsedRange();
  }

  RemoveTagHighlighting();
  // The tag column is dropped as well; Reinit re-reads the table without it.
  if (tagColumn_ > 0) {
    sheet.Delete(Area::Columns(tagColumn_, tagColumn_), host::Shift::ToLeft);
    Reinit();
  }
  if (sheet_) SelectRange(1, 1);
}

// Deletes the whole tag column, and with it every mark, along with the two highlight rules; a tag
// column holding no marks is still removed.
void clsWorksheetSchema::ClearTags(bool showProgress) {
  if (tagColumn_ == 0) {
    ShowNoTags(showProgress);
    return;
  }
  StatusScope status(showProgress, Msg(2586, "Clearing Tags..."), Msg(1764, "Please wait..."));
  RemoveTagHighlighting();
  Sheet().Delete(Area::Columns(tagColumn_, tagColumn_), host::Shift::ToLeft);
  Reinit();
  if (sheet_) SelectRange(1, 1);
}

// Copies the tagged rows to the output sheet the user picks and puts the source back in its row
// order; returns false with nothing copied when there are no tags, the choice is cancelled, or the
// output is missing or is the source itself.
bool clsWorksheetSchema::CopyTaggedRows(const CopyTaggedRowsOptions& options) {
  if (!AreTags()) {
    ShowNoTags(options.showProgress);
    return false;
  }
  const std::string sourceName = sheetName_;
  bool holdsData = options.chooseSheet;
  // SelectSheet may change holdsData, which decides below whether the output is appended to or
  // gets a header first.
  if (SelectSheet(Msg(2593, "Tagged Items From"), holdsData).empty()) return false;
  host::WorksheetPtr output = CurrentOutputWorksheet();
  if (!output || output == sheet_) return false;

  StatusScope status(options.showProgress, Msg(2591, "Copying Tagged Items..."), Msg(1764, "Please wait..."));
  host::Worksheet& sheet = Sheet();
  // Number the rows first, so the source can be put back in its order afterwards.
  const std::int32_t originalCol = CreateOriginalRowColumn();
  bool sorted = false;
  // Sorts back by the row numbers only when the tag sort went through; the number column is
  // removed in any case.
  auto restore = [&] {
    // Back in the former order, and the row numbers gone, whatever stopped the copy.
    if (sorted) {
      clsSortColumns back;
      back.Add(originalCol, clsSortColumns::kAscending);
      HostSort(TableArea(), back);
    }
    sheet.Delete(Area::Columns(originalCol, originalCol), host::Shift::ToLeft);
    Reinit();
  };
  try {
    clsSortColumns keys;
    // Sorting by the tag column brings equal tag texts together, so the tagged rows form few runs,
    // each copied as one block.
    keys.Add(tagColumn_, clsSortColumns::kAscending);
    HostSort(TableArea(), keys);
    sorted = true;

    // Read after the sort, as the rows have moved.
    const Block tags = Values(1, tagColumn_, lastRow_, tagColumn_);
    std::vector<std::int32_t> tagged;
    for (std::int32_t r = 2; r <= lastRow_; ++r) {
      if (IsTagged(tags(r, 1))) tagged.push_back(r);
    }
    host::Worksheet& dest = *output;
    std::int32_t destRow = 1;
    if (holdsData) {
      // Appending starts straight below the last used row, with no blank row between.
      destRow = dest.UsedArea().row2 + 1;
    } else {
      // A fresh output gets the source's header row first.
      sheet.CopyTo(Area{1, 1, 1, columns_}, dest, 1, 1);
      destRow = 2;
    }
    const std::int32_t firstCopied = destRow;
    for (const auto& run : Runs(tagged)) {
      sheet.CopyTo(CheckedArea(Area{run.first, 1, run.second, columns_}), dest, destRow, 1);
      destRow += run.second - run.first + 1;
    }
    for (std::int32_t c = 1; c <= columns_; ++c) dest.SetColumnWidth(c, c, sheet.ColumnWidth(c));
    // Drops any format conditions that came along with the copied cells, over the rows just
    // written and the header when it was copied.
    dest.DeleteFormatConditions(CheckedArea(Area{holdsData ? firstCopied : 1, 1, destRow - 1, columns_}));
    WriteDescriptionComment(dest, "Copy Tags", {Msg(1789, "From ") + sourceName}, holdsData ? firstCopied : 1, 1,
                            false);
  } catch (...) {
    // Any failure puts the source back in order before the exception goes on; success does the
    // same below.
    restore();
    throw;
  }
  restore();
  return true;
}

bool clsWorksheetSchema::MoveTaggedRows(const CopyTaggedRowsOptions& options) {
  // Rows are deleted only once they are safely in the output.
  if (!CopyTaggedRows(options)) return false;
  // This also removes the tag column from the source.
  DeleteTaggedRows(options.showProgress);
  return true;
}

void clsWorksheetSchema::InvertTaggedRows() {
  // TagBlock creates the tag column if needed, so a table without one ends with every data row
  // tagged.
  Block tags = TagBlock();
  const std::string& mark = TagMark();
  for (std::int32_t r = 2; r <= tags.Rows(); ++r) {
    // Tagged cells become empty text; any other cell, whatever it held, gets the mark.
    tags(r, 1) = IsTagged(tags(r, 1)) ? Variant(std::string()) : Variant(mark);
  }
  WriteTagBlock(tags);
  ConditionalFormat();
}

// Selects the first, last, next or previous tagged row and returns its number, or 0 when none is
// found.
std::int32_t clsWorksheetSchema::FindTaggedRows(TagDirection direction) {
  if (!AreTags()) {
    ShowNoTags(true);
    return 0;
  }
  Activate();
  host::Worksheet& sheet = Sheet();
  const Block tags = Values(1, tagColumn_, lastRow_, tagColumn_);
  const CellRef active = sheet.ActiveCell();
  auto tagged = [&](std::int32_t r) { return r >= 2 && r <= lastRow_ && IsTagged(tags(r, 1)); };
  std::int32_t found = 0;
  auto scan = [&](std::int32_t from, std::int32_t to, int step) {
    for (std::int32_t r = from; found == 0 && (step > 0 ? r <= to : r >= to); r += step) {
      if (tagged(r)) found = r;
    }
  };
  switch (direction) {
    case TagDirection::First: scan(2, lastRow_, 1); break;
    case TagDirection::Last: scan(lastRow_, 2, -1); break;
    case TagDirection::Next:
      // Next wraps: from below the active row to the end, then from row 2 up to the active row, so
      // the active row is found only when no other row is tagged; lastRow_ 10, active row 6 and
      // row 3 tagged give 3.
      scan(std::max(active.row + 1, 2), lastRow_, 1);
      scan(2, std::min(active.row, lastRow_), 1);
      break;
    case TagDirection::Previous:
      // Previous mirrors it: from above the active row up to row 2, then from the last row down to
      // the active row.
      scan(std::min(active.row - 1, lastRow_), 2, -1);
      scan(lastRow_, std::max(active.row, 2), -1);
      break;
  }
  // The whole row is selected, the active cell staying in its former column.
  if (found > 0) sheet.SelectAreas({Area::Rows(found, found)}, found, active.col);
  return found;
}

void clsWorksheetSchema::SelectTaggedRows() {
  if (!AreTags()) {
    ShowNoTags(true);
    return;
  }
  StatusScope status(true, "Selecting tagged items...", Msg(1764, "Please wait..."));
  Activate();
  const Block tags = Values(1, tagColumn_, lastRow_, tagColumn_);
  std::vector<std::int32_t> tagged;
  for (std::int32_t r = 2; r <= lastRow_; ++r) {
    if (IsTagged(tags(r, 1))) tagged.push_back(r);
  }
  std::vector<Area> areas;
  for (const auto& run : Runs(tagged)) areas.push_back(Area::Rows(run.first, run.second));
  // AreTags found a tagged row, so tagged is not empty and its first row takes the active cell.
  Sheet().SelectAreas(areas, tagged.front(), 1);
}

// Applies the user's stored font and colours to columns 1 to columns_ of each run of tagged rows.
void clsWorksheetSchema::FormatTaggedRows() {
  if (!AreTags()) {
    ShowNoTags(true);
    return;
  }
  StatusScope status(true, "Formatting Tagged Items...", Msg(1764, "Please wait..."));
  host::Worksheet& sheet = Sheet();
  const Block tags = Values(1, tagColumn_, lastRow_, tagColumn_);
  std::vector<std::int32_t> tagged;
  for (std::int32_t r = 2; r <= lastRow_; ++r) {
    if (IsTagged(tags(r, 1))) tagged.push_back(r);
  }
  // Each preference defaults to the table's current look: a key the user never set leaves
  // that property of the rows as it is.
  struct Setting {
    const char* key;
    StyleProperty property;
    enum Kind { Text, Number, Flag } kind;
  };
  const Setting settings[] = {
      {"FormatTaggedRowsFontName", StyleProperty::FontName, Setting::Text},
      {"FormatTaggedRowsFontSize", StyleProperty::FontSize, Setting::Number},
      {"FormatTaggedRowsFontBold", StyleProperty::FontBold, Setting::Flag},
      {"FormatTaggedRowsFontItalic", StyleProperty::FontItalic, Setting::Flag},
      {"FormatTaggedRowsForeground", StyleProperty::FontColor, Setting::Number},
      {"FormatTaggedRowsBackground", StyleProperty::InteriorColor, Setting::Number},
  };
  const RowRuns runs = Runs(tagged);
  for (const Setting& s : settings) {
    const std::string stored = modPerUser::GetUserSetting("Settings", s.key, modPerUser::kMissing);
    // kMissing as the default tells an unset key from a stored value.
    if (stored == modPerUser::kMissing) continue;
    Variant value;
    switch (s.kind) {
      case Setting::Text: value = Variant(stored); break;
      case Setting::Number: value = Variant(modPerUser::ReadNumber(stored)); break;
      case Setting::Flag: value = Variant(modPerUser::ReadFlag(stored)); break;
    }
    for (const auto& run : runs) {
      try {
        // A refused property on one run is skipped and the other runs still get it.
        sheet.SetStyle(Area{run.first, 1, run.second, columns_}, s.property, value);
      } catch (const HostError&) {
      }
    }
  }
}

// ---- The tag commands' row rules -------------------------------------------------------------

namespace {
// Data rows 2..last that an area covers.
std::pair<std::int32_t, std::int32_t> DataRowsOf(const Area& a, std::int32_t lastRow) {
  // Clamps to the data rows: rows 1 to 50 with lastRow 20 give 2 to 20; an area wholly below the
  // table gives a first row above the last, an empty range.
  return {std::max(a.row1, 2), std::min(a.row2, lastRow)};
}
}  // namespace

// Tags every data row any selected area touches; the set merges overlapping areas, so the count is
// of distinct rows, and existing tags stay.
std::int32_t clsWorksheetSchema::TagSelectedRows(const host::Range& selection) {
  StatusScope status(true, Msg(2474, "Tagging..."));
  Block tags = TagBlock();
  const std::string& mark = TagMark();
  std::set<std::int32_t> rows;
  for (const Area& a : selection.Areas()) {
    const auto [first, last] = DataRowsOf(a, lastRow_);
    for (std::int32_t r = first; r <= last; ++r) rows.insert(r);
  }
  for (std::int32_t r : rows) tags(r, 1) = Variant(mark);
  WriteTagBlock(tags);
  ConditionalFormat();
  return static_cast<std::int32_t>(rows.size());
}

// A row counts as blank when every data cell is empty or text of white space only.
std::int32_t clsWorksheetSchema::TagBlankRows(bool report) {
  std::int32_t n = 0;
  {
    // This inner scope closes the status form before the report is shown.
    StatusScope status(true, Msg(2474, "Tagging..."));
    Block tags = TagBlock();
    const std::int32_t dataCols = nDataCols();
    if (dataCols >= 1 && lastRow_ >= 2) {
      const Block data = Values(1, 1, lastRow_, dataCols);
      const std::string& mark = TagMark();
      for (std::int32_t r = 2; r <= lastRow_; ++r) {
        bool blank = true;
        for (std::int32_t c = 1; c <= dataCols && blank; ++c) {
          const Variant& v = data(r, c);
          blank = v.IsEmpty() || (v.IsString() && TrimView(v.Text()).empty());
        }
        if (blank) {
          tags(r, 1) = Variant(mark);
          ++n;
        }
      }
    }
    WriteTagBlock(tags);
    ConditionalFormat();
  }
  if (report) ShowMessage(std::to_string(n) + Msg(2589, " blank rows identified"));
  return n;
}

// Tags data rows with at least one blank data cell; a single selected cell stands for the whole
// data area, a larger selection is clipped to it.
std::int32_t clsWorksheetSchema::TagRowsWithBlankCells(const host::Range& selection) {
  StatusScope status(true, Msg(2474, "Tagging..."));
  Block tags = TagBlock();
  const std::int32_t dataCols = nDataCols();
  if (dataCols < 1 || lastRow_ < 2) return 0;
  host::Worksheet& sheet = Sheet();
  // Only the table's data cells count: never the tag column, whose empty cells are the
  // untagged rows.
  const Area data{2, 1, lastRow_, dataCols};
  std::vector<Area> areas;
  const bool oneCell = selection.AreaCount() == 1 && selection.FirstArea().CellCount() == 1;
  if (oneCell) {
    areas.push_back(data);
  } else {
    for (const Area& a : selection.Areas()) {
      if (a.Intersects(data)) areas.push_back(a.Intersect(data));
    }
  }
  std::set<std::int32_t> rows;
  for (const Area& a : areas) {
    if (a.CellCount() == 1) {
      // The host's search takes one cell for the whole sheet: a single cell is looked at itself.
      if (sheet.GetValues(a)(1, 1).IsEmpty() && !sheet.HasFormula(a).value_or(true)) rows.insert(a.row1);
      continue;
    }
    std::vector<Area> blanks;
    try {
      blanks = sheet.SpecialCells(a, host::SpecialCellType::Blanks);
    } catch (const HostError&) {
      continue;  // "No cells were found."
    }
    for (const Area& b : blanks) {
      // Only the part of a blank area inside the data counts.
      const Area inside = b.Intersects(data) ? b.Intersect(data) : b;
      if (!b.Intersects(data)) continue;
      for (std::int32_t r = inside.row1; r <= inside.row2; ++r) rows.insert(r);
    }
  }
  const std::string& mark = TagMark();
  for (std::int32_t r : rows) tags(r, 1) = Variant(mark);
  WriteTagBlock(tags);
  ConditionalFormat();
  return static_cast<std::int32_t>(rows.size());
}

// Parity is by sheet row number, not position in the selection: even picks rows 4 and 6 of a
// selection of rows 3 to 7; a single selected cell stands for all data rows.
std::int32_t clsWorksheetSchema::TagAlternateRows(const host::Range& selection, bool even) {
  StatusScope status(true, Msg(2474, "Tagging..."));
  Block tags = TagBlock();
  std::set<std::int32_t> rows;
  const bool oneCell = selection.AreaCount() == 1 && selection.FirstArea().CellCount() == 1;
  if (oneCell) {
    for (std::int32_t r = 2; r <= lastRow_; ++r) rows.insert(r);
  } else {
    for (const Area& a : selection.Areas()) {
      const auto [first, last] = DataRowsOf(a, lastRow_);
      for (std::int32_t r = first; r <= last; ++r) rows.insert(r);
    }
  }
  const std::string& mark = TagMark();
  std::int32_t n = 0;
  for (std::int32_t r : rows) {
    if ((r % 2 == 0) == even) {
      tags(r, 1) = Variant(mark);
      ++n;
    }
  }
  WriteTagBlock(tags);
  ConditionalFormat();
  return n;
}

// Tags the rows whose data cells equal the selected row's in every column where that row is not
// empty; its empty cells match anything.
std::int32_t clsWorksheetSchema::TagRowsByFormat(const host::Range& selection) {
  std::set<std::int32_t> selectedRows;
  for (const Area& a : selection.Areas()) {
    // Stops collecting at two rows, enough to tell a selection spanning more than one row.
    for (std::int32_t r = a.row1; r <= a.row2 && selectedRows.size() < 2; ++r) selectedRows.insert(r);
  }
  if (selectedRows.size() != 1) {
    ShowMessage("You may only select one row");
    return 0;
  }
  const std::int32_t patternRow = *selectedRows.begin();
  StatusScope status(true, Msg(2474, "Tagging..."));
  Block tags = TagBlock();
  const std::int32_t dataCols = nDataCols();
  // The tag column, created by TagBlock if needed, is written back even when nothing is compared;
  // a pattern in row 1 compares the data rows with the header.
  if (dataCols < 1 || lastRow_ < 2 || patternRow > lastRow_) {
    WriteTagBlock(tags);
    return 0;
  }
  const Block data = Values(1, 1, lastRow_, dataCols);
  const std::string& mark = TagMark();
  std::int32_t n = 0;
  for (std::int32_t r = 2; r <= lastRow_; ++r) {
    bool same = true;
    for (std::int32_t c = 1; c <= dataCols && same; ++c) {
      const Variant& p = data(patternRow, c);
      if (!p.IsEmpty()) same = ValuesEqual(data(r, c), p);
    }
    if (same) {
      tags(r, 1) = Variant(mark);
      ++n;
    }
  }
  WriteTagBlock(tags);
  ConditionalFormat();
  return n;
}

// Deletes every column whose header is exactly the tag column name, anywhere in the used width,
// and returns how many went.
std::int32_t clsWorksheetSchema::DeleteTagColumns() {
  host::Worksheet& sheet = Sheet();
  const std::string name = TagColumnName();
  // The whole used width: tag columns may stand outside the table (copied in, typed by hand).
  const Block header = Values(1, 1, 1, std::max(sheet.UsedArea().col2, 1));
  std::vector<std::int32_t> found;
  for (std::int32_t c = 1; c <= header.Cols(); ++c) {
    if (header(1, c).IsString() && header(1, c).Text() == name) found.push_back(c);
  }
  if (found.empty()) return 0;
  RemoveTagHighlighting();
  // Right to left, so deleting one column never shifts one still to go: columns 4 and 9 delete 9,
  // then 4.
  for (auto it = found.rbegin(); it != found.rend(); ++it) sheet.Delete(Area::Columns(*it, *it), host::Shift::ToLeft);
  Reinit();
  return static_cast<std::int32_t>(found.size());
}

}  // namespace tf

#pragma once
// A worksheet of the host. The add-in reaches cells through Range (a small value handle over
// a worksheet and its areas); Range turns each property into one of the block-level
// operations below, so a block of a million cells is one virtual call, never a call per
// cell. Areas given to these operations are valid and lie on the sheet (Range checks that).
//
// Every operation throws HostError when the host would refuse it: a protected sheet, a sheet
// deleted since the handle was taken (number 424), a sort key outside the range, nothing found
// by SpecialCells ...

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "addin/host/Area.h"
#include "addin/host/Chart.h"
#include "addin/host/Constants.h"
#include "addin/host/HostTypes.h"
#include "addin/host/PivotTable.h"
#include "addin/host/StyleProperty.h"
#include "addin/host/TextToColumns.h"
#include "base/Block.h"
#include "base/Variant.h"

namespace tf::host {

class Range;
class Workbook;
using WorkbookPtr = std::shared_ptr<Workbook>;

class Worksheet : public std::enable_shared_from_this<Worksheet> {
 public:
  virtual ~Worksheet() = default;

  // ---- The sheet ------------------------------------------------------------------------
  virtual std::string Name() const = 0;
  // Renames under the host's rules (at most 31 characters, none of : \ / ? * [ ], not empty,
  // no apostrophe at either end, unique in the workbook without regard to case).
  virtual void SetName(const std::string& name) = 0;
  virtual std::int32_t Index() const = 0;  // 1-based position among the workbook's sheets
  virtual WorkbookPtr Parent() const = 0;
  virtual std::string TypeName() const { return "Worksheet"; }
  // False once the sheet was deleted or its workbook closed (every other call then throws).
  virtual bool Exists() const = 0;
  virtual void Activate() = 0;
  virtual void Select() = 0;
  // Deletes the sheet (the last visible sheet cannot be deleted).
  virtual void Delete() = 0;
  // Copies the sheet before or after another sheet of any open workbook (one of them given),
  // or into a new workbook when neither is given; returns the copy ("Name (2)").
  virtual std::shared_ptr<Worksheet> Copy(const std::shared_ptr<Worksheet>& before,
                                          const std::shared_ptr<Worksheet>& after) = 0;
  virtual void Move(const std::shared_ptr<Worksheet>& before, const std::shared_ptr<Worksheet>& after) = 0;
  virtual SheetVisibility Visible() const = 0;
  virtual void SetVisible(SheetVisibility visibility) = 0;
  virtual bool ProtectContents() const = 0;
  virtual void Protect(const std::string& password = std::string()) = 0;
  // Throws when the password does not match.
  virtual void Unprotect(const std::string& password = std::string()) = 0;
  // Page header and footer texts: part 0..5 = left/center/right header, left/center/right footer.
  virtual std::string PageText(int part) const = 0;
  virtual void SetPageText(int part, const std::string& text) = 0;
  virtual bool DisplayPageBreaks() const = 0;
  virtual void SetDisplayPageBreaks(bool on) = 0;

  // ---- Ranges ---------------------------------------------------------------------------
  // The used range as the host reports it (a formatted empty cell extends it); A1 for an
  // empty sheet.
  virtual Area UsedArea() const = 0;
  tf::host::Range UsedRange();
  tf::host::Range Cells();  // every cell of the sheet
  tf::host::Range Cell(std::int32_t row, std::int32_t col);
  // "A1", "A1:C3", "A:A", "2:5", "B2,D4" (several areas); throws HostError for a bad address.
  tf::host::Range Range(std::string_view address);
  tf::host::Range Range(const Area& area);
  tf::host::Range Range(std::int32_t row1, std::int32_t col1, std::int32_t row2, std::int32_t col2);
  tf::host::Range Rows(std::int32_t first, std::int32_t last);
  tf::host::Range Columns(std::int32_t first, std::int32_t last);

  // ---- Block operations (used through Range) --------------------------------------------
  // Values as the host's Range.Value gives them: a number whose number format shows dates or
  // times reads as Date (that is how a cell "holds a date"), other numbers as Double; texts
  // as String; TRUE/FALSE as Boolean; error values as Error; cells without value as Empty.
  // Writing a Date stores its serial and gives a cell without a date format "m/d/yyyy";
  // a Currency is stored as its amount and reads back as Double.
  virtual Block GetValues(const Area& area) const = 0;
  // Writes a block as the host assigns an array: values are entered as typed input (a text
  // such as "12" becomes a number, "'abc" the text abc, "=..." a formula) unless the cell's
  // number format is text ("@"); a block smaller than the area fills the rest with #N/A, a
  // larger one is cut.
  virtual void SetValues(const Area& area, const Block& values) = 0;
  virtual void SetValue(const Area& area, const Variant& value) = 0;
  // Formula texts; a constant cell gives its value as text, an empty cell "".
  virtual Block GetFormulas(const Area& area) const = 0;
  virtual void SetFormulas(const Area& area, const Block& formulas) = 0;
  // One formula for the whole area, relative to its first cell (references move per cell).
  virtual void SetFormula(const Area& area, const std::string& formula) = 0;
  // The text a cell shows (its value through its number format).
  virtual std::string GetText(std::int32_t row, std::int32_t col) const = 0;
  // True when every cell has a formula, false when none, nothing when mixed.
  virtual std::optional<bool> HasFormula(const Area& area) const = 0;
  // A formatting property over the area; nothing when the cells differ. `edge` applies to
  // the border properties only.
  virtual std::optional<Variant> GetStyle(const Area& area, StyleProperty property,
                                          BorderIndex edge = BorderIndex::All) const = 0;
  virtual void SetStyle(const Area& area, StyleProperty property, const Variant& value,
                        BorderIndex edge = BorderIndex::All) = 0;
  virtual void ClearContents(const Area& area) = 0;  // values and formulas
  virtual void ClearFormats(const Area& area) = 0;
  virtual void Clear(const Area& area) = 0;          // values, formulas, formats, comments

  // Positions in points from the sheet's top-left corner: the left edge of a column and the
  // top edge of a row (hidden ones take no room). Column kMaxCols + 1 / row kMaxRows + 1 give
  // the right / bottom edge of the last one, so widths and heights are differences.
  virtual double ColumnLeft(std::int32_t col) const = 0;
  virtual double RowTop(std::int32_t row) const = 0;

  // Rows and columns. Widths in characters, heights in points.
  virtual double ColumnWidth(std::int32_t col) const = 0;
  virtual void SetColumnWidth(std::int32_t col1, std::int32_t col2, double width) = 0;
  virtual double RowHeight(std::int32_t row) const = 0;
  virtual void SetRowHeight(std::int32_t row1, std::int32_t row2, double height) = 0;
  virtual bool RowHidden(std::int32_t row) const = 0;
  virtual void SetRowsHidden(std::int32_t row1, std::int32_t row2, bool hidden) = 0;
  virtual bool ColumnHidden(std::int32_t col) const = 0;
  virtual void SetColumnsHidden(std::int32_t col1, std::int32_t col2, bool hidden) = 0;
  // Fits the widths of the area's columns to the text of the area's cells; an area of entire
  // columns measures every cell of the columns.
  virtual void AutoFitColumns(const Area& area) = 0;
  virtual void AutoFitRows(const Area& area) = 0;

  // Insert and delete with shifting. Shift::Auto picks what the host picks (entire rows and
  // columns shift by themselves; otherwise down/up when the area is wider than tall).
  virtual void Insert(const Area& area, Shift shift) = 0;
  // On a sheet with an active filter, deleting entire rows of the filter range deletes only
  // the rows the filter shows.
  virtual void Delete(const Area& area, Shift shift) = 0;
  // Moves entire columns first..last so that they stand before column `before` (a cut and
  // insert): cells, formats, widths, comments and links go with them, and every reference in
  // the workbook to the moved cells follows them. A host that cannot move columns throws.
  virtual void MoveColumns(std::int32_t first, std::int32_t last, std::int32_t before);

  virtual void Sort(const Area& area, const SortSpec& spec) = 0;

  // Auto-filter: filters `area` (header in its first row) on the field (1-based column of the
  // area) with criteria such as "+", "=x", "<>x", ">10", "=" (blanks), "<>" (non-blanks), with
  // * and ? as wildcards. Hides the data rows that fail.
  virtual void AutoFilter(const Area& area, std::int32_t field, const std::string& criteria1,
                          FilterOperator op = FilterOperator::And, const std::string& criteria2 = std::string()) = 0;
  virtual bool AutoFilterMode() const = 0;  // the sheet has filter buttons
  virtual std::optional<Area> AutoFilterArea() const = 0;
  virtual void RemoveAutoFilter() = 0;      // AutoFilterMode = False: shows every row
  virtual bool FilterMode() const = 0;      // some rows are hidden by the filter
  virtual void ShowAllData() = 0;           // shows every row, keeps the filter buttons

  // Conditional formats over the area: count, delete, add (returns the rule's position in
  // the sheet's list, 1-based), and the format of a rule.
  virtual std::int32_t FormatConditionCount(const Area& area) const = 0;
  virtual void DeleteFormatConditions(const Area& area) = 0;
  virtual std::int32_t AddFormatCondition(const Area& area, FormatConditionType type, FormatConditionOperator op,
                                          const std::string& formula1, const std::string& formula2) = 0;
  virtual std::vector<FormatConditionInfo> FormatConditions() const = 0;
  virtual void SetFormatConditionStyle(std::int32_t index, StyleProperty property, const Variant& value,
                                       BorderIndex edge = BorderIndex::All) = 0;

  // Comments (the host's notes), in the order of the sheet's comments collection.
  virtual std::optional<CommentInfo> GetComment(std::int32_t row, std::int32_t col) const = 0;
  // Attaches a comment; replaces an existing one.
  virtual void SetComment(std::int32_t row, std::int32_t col, const std::string& text) = 0;
  virtual void DeleteComments(const Area& area) = 0;
  virtual std::vector<CommentInfo> Comments() const = 0;

  virtual void AddHyperlink(const Area& area, const HyperlinkInfo& link) = 0;
  virtual void DeleteHyperlinks(const Area& area) = 0;
  virtual std::vector<HyperlinkInfo> Hyperlinks() const = 0;

  // Defined names that belong to this sheet.
  virtual std::int32_t NameCount() const = 0;

  virtual void Merge(const Area& area, bool across) = 0;
  virtual void UnMerge(const Area& area) = 0;
  virtual std::optional<Area> MergeArea(std::int32_t row, std::int32_t col) const = 0;

  // Copies a block to another place on any sheet (formulas with their relative references
  // moved, formats, comments), or only what `what` says. `dest` is the top-left cell of the
  // destination.
  virtual void CopyTo(const Area& source, Worksheet& destination, std::int32_t destRow, std::int32_t destCol,
                      PasteType what = PasteType::All) = 0;

  // SpecialCells: the matching cells of the area as blocks. An area of one cell searches the
  // whole used range, as the host does. Throws HostError "No cells were found." when none.
  virtual std::vector<Area> SpecialCells(const Area& area, SpecialCellType type,
                                         std::int32_t valueTypes = kSpecialAllValues) const = 0;
  // Find: the first matching cell after the start cell, wrapping around; nothing when none.
  virtual std::optional<CellRef> Find(const Area& area, const std::string& what, const FindOptions& options) const = 0;
  // Replaces text in values and formulas; true when something was replaced.
  virtual bool Replace(const Area& area, const std::string& what, const std::string& replacement, LookAt lookAt,
                       bool matchCase) = 0;
  // Text to columns: the texts of a one-column source split into fields, written from
  // (destRow, destCol) to the right, row for row (a source of several columns throws). A cell
  // that holds no text goes to the first field column as its value; a date field that does not
  // read as a date of its order stays text. Formulas of the source are replaced by values.
  virtual void TextToColumns(const Area& source, std::int32_t destRow, std::int32_t destCol,
                             const TextToColumnsSpec& spec) = 0;

  // The last cell in a direction, as Ctrl+arrow moves (Range.End).
  virtual CellRef End(std::int32_t row, std::int32_t col, Direction direction) const = 0;
  // The block of non-empty cells around a cell, bounded by empty rows and columns.
  virtual Area CurrentRegion(std::int32_t row, std::int32_t col) const = 0;

  // Pivot tables (PivotCaches.Create(...).CreatePivotTable): the cross-tab of a block of a sheet
  // of any open workbook, computed now and placed with its top-left cell at (row, col) of this
  // sheet as values: the data caption and the column field's name in the first row, the row
  // fields' names and the column items in the second, then one row per combination of row
  // items (each item written in full), and the grand totals as asked. Throws HostError for a
  // field outside the source block, a source without data rows, or a table that does not fit.
  virtual PivotTableInfo AddPivotTable(const Worksheet& source, const PivotTableSpec& spec, std::int32_t row,
                                       std::int32_t col) = 0;
  virtual std::vector<PivotTableInfo> PivotTables() const = 0;

  // Embedded charts (ChartObjects.Add and its Chart): added in order; the index is 1-based.
  virtual std::int32_t AddChart(const ChartSpec& spec) = 0;
  virtual std::vector<ChartSpec> Charts() const = 0;
  virtual void DeleteCharts() = 0;

  // The selection of this sheet (shown when the sheet is active) and its active cell.
  virtual std::vector<Area> SelectionAreas() const = 0;
  virtual CellRef ActiveCell() const = 0;
  virtual void SelectAreas(const std::vector<Area>& areas, std::int32_t activeRow, std::int32_t activeCol) = 0;
};

using WorksheetPtr = std::shared_ptr<Worksheet>;

}  // namespace tf::host

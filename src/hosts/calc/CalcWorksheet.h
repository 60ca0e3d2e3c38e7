/*
 * Declares the Calc form of the host worksheet, overriding each host::Worksheet operation for one
 * spreadsheet of an office document reached through UNO. An object holds its workbook only weakly
 * and gets it back through Book when a call needs the application, the document or another sheet.
 * The chart methods shown each call Position first, so work on a deleted sheet stops with
 * HostError 424 before the office is asked anything. They then pass their UNO calls as a lambda to
 * Office, along with a text naming the action. Besides the sheet and its workbook, an object keeps
 * the sheet interfaces queried once, the rules it made and two flags.
 */
#pragma once
// A worksheet of a Calc spreadsheet document through UNO. Blocks travel as one call each
// (getDataArray/setDataArray, getFormulaArray/setFormulaArray), never cell by cell; the cell
// types the office keeps apart from the values (empty cells, dates, errors) are found with
// range queries, which answer with lists of ranges rather than per-cell calls.

#include <memory>
#include <string>
#include <vector>

#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/table/XCellRange.hpp>

#include "addin/host/Worksheet.h"

namespace tf::calc {

// Only named here: a weak pointer and the shared pointer that Book returns do not need the full
// type in this header.
class CalcWorkbook;

class CalcWorksheet final : public host::Worksheet {
 public:
  // The workbook is held weakly, so a sheet object never keeps its document alive by itself.
  CalcWorksheet(std::weak_ptr<CalcWorkbook> book, css::uno::Reference<css::sheet::XSpreadsheet> sheet);

  // Hands out the stored reference itself; a caller that keeps it beyond this object's life must
  // take a copy.
  const css::uno::Reference<css::sheet::XSpreadsheet>& Uno() const { return sheet_; }
  // The sheet's current position in its document, from 0; throws HostError 424 once deleted.
  sal_Int16 Position() const;

  std::string Name() const override;
  void SetName(const std::string& name) override;
  // The chart code subtracts 1 from it to get the office's sheet number, so it counts from 1
  // there.
  std::int32_t Index() const override;
  host::WorkbookPtr Parent() const override;
  bool Exists() const override;
  void Activate() override;
  void Select() override;
  void Delete() override;
  std::shared_ptr<host::Worksheet> Copy(const std::shared_ptr<host::Worksheet>& before, const std::shared_ptr<host::Worksheet>& after) override;
  void Move(const std::shared_ptr<host::Worksheet>& before, const std::shared_ptr<host::Worksheet>& after) override;
  host::SheetVisibility Visible() const override;
  void SetVisible(host::SheetVisibility visibility) override;
  bool ProtectContents() const override;
  void Protect(const std::string& password) override;
  void Unprotect(const std::string& password) override;
  std::string PageText(int part) const override;
  void SetPageText(int part, const std::string& text) override;
  bool DisplayPageBreaks() const override;
  void SetDisplayPageBreaks(bool on) override;
  host::Area UsedArea() const override;
  Block GetValues(const host::Area& area) const override;
  void SetValues(const host::Area& area, const Block& values) override;
  void SetValue(const host::Area& area, const Variant& value) override;
  Block GetFormulas(const host::Area& area) const override;
  void SetFormulas(const host::Area& area, const Block& formulas) override;
  void SetFormula(const host::Area& area, const std::string& formula) override;
  std::string GetText(std::int32_t row, std::int32_t col) const override;
  std::optional<bool> HasFormula(const host::Area& area) const override;
  std::optional<Variant> GetStyle(const host::Area& area, host::StyleProperty property, host::BorderIndex edge) const override;
  void SetStyle(const host::Area& area, host::StyleProperty property, const Variant& value, host::BorderIndex edge) override;
  void ClearContents(const host::Area& area) override;
  void ClearFormats(const host::Area& area) override;
  void Clear(const host::Area& area) override;
  // ColumnLeft, RowTop, ColumnWidth and RowHeight are taken as points by AddChart, which turns
  // them into hundredths of a millimetre for the chart's rectangle.
  double ColumnLeft(std::int32_t col) const override;
  double RowTop(std::int32_t row) const override;
  double ColumnWidth(std::int32_t col) const override;
  void SetColumnWidth(std::int32_t col1, std::int32_t col2, double width) override;
  double RowHeight(std::int32_t row) const override;
  void SetRowHeight(std::int32_t row1, std::int32_t row2, double height) override;
  bool RowHidden(std::int32_t row) const override;
  void SetRowsHidden(std::int32_t row1, std::int32_t row2, bool hidden) override;
  bool ColumnHidden(std::int32_t col) const override;
  void SetColumnsHidden(std::int32_t col1, std::int32_t col2, bool hidden) override;
  void AutoFitColumns(const host::Area& area) override;
  void AutoFitRows(const host::Area& area) override;
  void Insert(const host::Area& area, host::Shift shift) override;
  void Delete(const host::Area& area, host::Shift shift) override;
  void Sort(const host::Area& area, const host::SortSpec& spec) override;
  void AutoFilter(const host::Area& area, std::int32_t field, const std::string& criteria1, host::FilterOperator op, const std::string& criteria2) override;
  bool AutoFilterMode() const override;
  std::optional<host::Area> AutoFilterArea() const override;
  void RemoveAutoFilter() override;
  bool FilterMode() const override;
  void ShowAllData() override;
  std::int32_t FormatConditionCount(const host::Area& area) const override;
  void DeleteFormatConditions(const host::Area& area) override;
  std::int32_t AddFormatCondition(const host::Area& area, host::FormatConditionType type, host::FormatConditionOperator op, const std::string& formula1, const std::string& formula2) override;
  std::vector<host::FormatConditionInfo> FormatConditions() const override;
  void SetFormatConditionStyle(std::int32_t index, host::StyleProperty property, const Variant& value, host::BorderIndex edge) override;
  std::optional<host::CommentInfo> GetComment(std::int32_t row, std::int32_t col) const override;
  void SetComment(std::int32_t row, std::int32_t col, const std::string& text) override;
  void DeleteComments(const host::Area& area) override;
  std::vector<host::CommentInfo> Comments() const override;
  void AddHyperlink(const host::Area& area, const host::HyperlinkInfo& link) override;
  void DeleteHyperlinks(const host::Area& area) override;
  std::vector<host::HyperlinkInfo> Hyperlinks() const override;
  std::int32_t NameCount() const override;
  void Merge(const host::Area& area, bool across) override;
  void UnMerge(const host::Area& area) override;
  std::optional<host::Area> MergeArea(std::int32_t row, std::int32_t col) const override;
  void CopyTo(const host::Area& source, host::Worksheet& destination, std::int32_t destRow, std::int32_t destCol, host::PasteType what) override;
  std::vector<host::Area> SpecialCells(const host::Area& area, host::SpecialCellType type, std::int32_t valueTypes) const override;
  std::optional<CellRef> Find(const host::Area& area, const std::string& what, const host::FindOptions& options) const override;
  bool Replace(const host::Area& area, const std::string& what, const std::string& replacement, host::LookAt lookAt, bool matchCase) override;
  void TextToColumns(const host::Area& source, std::int32_t destRow, std::int32_t destCol, const host::TextToColumnsSpec& spec) override;
  CellRef End(std::int32_t row, std::int32_t col, host::Direction direction) const override;
  host::Area CurrentRegion(std::int32_t row, std::int32_t col) const override;
  host::PivotTableInfo AddPivotTable(const host::Worksheet& source, const host::PivotTableSpec& spec, std::int32_t row, std::int32_t col) override;
  std::vector<host::PivotTableInfo> PivotTables() const override;
  // Returns how many charts the sheet holds once the new one is added.
  std::int32_t AddChart(const host::ChartSpec& spec) override;
  // Reads every embedded chart back into the same spec shape that AddChart takes; a series on this
  // sheet comes back with an empty sheet name.
  std::vector<host::ChartSpec> Charts() const override;
  void DeleteCharts() override;
  std::vector<host::Area> SelectionAreas() const override;
  CellRef ActiveCell() const override;
  void SelectAreas(const std::vector<host::Area>& areas, std::int32_t activeRow, std::int32_t activeCol) override;
 private:
  // Turns book_ into an owning pointer for the length of a call; the chart code calls App,
  // FindWorksheet and Worksheet on what it returns.
  std::shared_ptr<CalcWorkbook> Book() const;
  css::uno::Reference<css::table::XCellRange> RangeOf(const host::Area& area) const;
  // The area cut to the used area (nothing when they do not meet): entire columns read and
  // cleared only where there is something.
  bool ClipToUsed(const host::Area& area, host::Area& clipped) const;
  void SetNumberFormatText(const host::Area& area, const std::string& code);
  std::string NumberFormatText(const host::Area& area) const;
  // Never returns, so callers need no value after calling it.
  [[noreturn]] void NotAvailable(const char* what) const;
  // A copy of this sheet at the position (from 0) of another workbook of the same office.
  host::WorksheetPtr ImportInto(const host::WorkbookPtr& target, std::int32_t position);

  std::weak_ptr<CalcWorkbook> book_;
  // The office's sheet object; the chart code reaches the sheet's chart collection through it.
  css::uno::Reference<css::sheet::XSpreadsheet> sheet_;
  // The sheet's interfaces that Position asks on every call, queried once: each query of a
  // remote object is a round trip to the office.
  css::uno::Reference<css::sheet::XCellRangeAddressable> addressable_;
  css::uno::Reference<css::container::XNamed> named_;
  // The conditional format rules this host made, in the order of the sheet's collection.
  struct Rule {
    host::FormatConditionInfo info;
    std::string style;  // the office's cell style that draws it
  };
  // Index i here is the i-th rule of the sheet's collection, so the two must change together.
  std::vector<Rule> rules_;
  // Both flags start false for each new worksheet object.
  bool pageBreaks_ = false;
  bool deleted_ = false;
};

}  // namespace tf::calc

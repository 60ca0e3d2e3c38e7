/*
 * Declares the embedded engine's worksheet handle, which serves the general host worksheet
 * interface and five narrower ones for literal writes, typed column reads and writes, row copying
 * and in-place text rewriting. The handle owns neither its workbook nor its sheet: it keeps a weak
 * reference to the one and a plain pointer to the other. Model() reads that pointer, so clearing
 * it through MarkDeleted is what turns a stale handle into one whose calls fail. Write paths shown
 * check editability and size before touching cells, and end by clearing the workbook's saved flag
 * or by calling Changed.
 */
#pragma once
// The embedded engine's worksheet: the host interface's Worksheet over a Sheet of the model.
// Each operation works on the model in blocks, keeps comments, formats and formulas with
// their cells, tells the workbook's formula service what changed, and marks the workbook
// unsaved. A handle outlives its sheet: once the sheet is deleted (or its workbook closed)
// every call throws HostError 424.

#include <memory>

#include "addin/host/LiteralValueWriter.h"
#include "addin/host/RowCopier.h"
#include "addin/host/TextCellRewriter.h"
#include "addin/host/TypedColumnReader.h"
#include "addin/host/TypedColumnWriter.h"
#include "addin/host/Worksheet.h"
#include "hosts/embedded/Sheet.h"

namespace tf::embedded {

// Used here only through weak and shared pointers, so a forward declaration is enough.
class EmbeddedWorkbook;

// One object serves all six interfaces, so code holding any of them reaches the same sheet and
// workbook.
class EmbeddedWorksheet final : public host::Worksheet,
                                public host::LiteralValueWriter,
                                public host::TypedColumnReader,
                                public host::TypedColumnWriter,
                                public host::RowCopier,
                                public host::TextCellRewriter {
 public:
  // The sheet is borrowed, not owned: if the sheet goes away without MarkDeleted being called,
  // sheet_ is left dangling.
  EmbeddedWorksheet(std::weak_ptr<EmbeddedWorkbook> book, Sheet* sheet);

  // The model behind the handle; throws HostError 424 when the sheet no longer exists.
  Sheet& Model() const;
  // Only clears the sheet pointer; the workbook reference is kept, and from here on Model() fails.
  void MarkDeleted() { sheet_ = nullptr; }

  // ---- host::Worksheet ----
  std::string Name() const override;
  void SetName(const std::string& name) override;
  std::int32_t Index() const override;
  host::WorkbookPtr Parent() const override;
  bool Exists() const override;
  void Activate() override;
  void Select() override;
  void Delete() override;
  host::WorksheetPtr Copy(const host::WorksheetPtr& before, const host::WorksheetPtr& after) override;
  void Move(const host::WorksheetPtr& before, const host::WorksheetPtr& after) override;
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
  // Texts go to the string pool in one batch per column, never through typed input.
  void SetLiteralValues(const host::Area& area, const Block& values) override;
  TypedColumn ReadTypedColumn(std::int32_t col, std::int32_t row1, std::int32_t row2) const override;
  // The cell records' text ids replaced in place; one recalculation for the rows done.
  std::int32_t RewriteTexts(const host::Area& area, std::int32_t rowsPerStep, const Rewrite& rewrite, const Step& step,
                            std::vector<std::uint8_t>& kinds) override;
  void SetTypedColumns(const host::Area& area, const std::vector<TypedColumn>& columns) override;
  // Plain rows placed record by record; anything else by the general copy and sort.
  void CopyRows(const std::vector<std::int32_t>& rows, std::int32_t col1, std::int32_t col2,
                host::Worksheet& destination, std::int32_t destRow, std::int32_t destCol) override;
  Block GetFormulas(const host::Area& area) const override;
  void SetFormulas(const host::Area& area, const Block& formulas) override;
  void SetFormula(const host::Area& area, const std::string& formula) override;
  std::string GetText(std::int32_t row, std::int32_t col) const override;
  std::optional<bool> HasFormula(const host::Area& area) const override;
  std::optional<Variant> GetStyle(const host::Area& area, host::StyleProperty property,
                                  host::BorderIndex edge) const override;
  void SetStyle(const host::Area& area, host::StyleProperty property, const Variant& value,
                host::BorderIndex edge) override;
  void ClearContents(const host::Area& area) override;
  void ClearFormats(const host::Area& area) override;
  void Clear(const host::Area& area) override;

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

  // Unlike the argument-less Delete() above, which removes the sheet itself, these take an area
  // and a shift direction.
  void Insert(const host::Area& area, host::Shift shift) override;
  void Delete(const host::Area& area, host::Shift shift) override;
  void MoveColumns(std::int32_t first, std::int32_t last, std::int32_t before) override;
  void Sort(const host::Area& area, const host::SortSpec& spec) override;

  void AutoFilter(const host::Area& area, std::int32_t field, const std::string& criteria1, host::FilterOperator op,
                  const std::string& criteria2) override;
  bool AutoFilterMode() const override;
  std::optional<host::Area> AutoFilterArea() const override;
  void RemoveAutoFilter() override;
  bool FilterMode() const override;
  void ShowAllData() override;

  // Rule indexes are 1-based positions in the sheet's rule list: AddFormatCondition returns one
  // and SetFormatConditionStyle takes one.
  std::int32_t FormatConditionCount(const host::Area& area) const override;
  void DeleteFormatConditions(const host::Area& area) override;
  std::int32_t AddFormatCondition(const host::Area& area, host::FormatConditionType type,
                                  host::FormatConditionOperator op, const std::string& formula1,
                                  const std::string& formula2) override;
  std::vector<host::FormatConditionInfo> FormatConditions() const override;
  void SetFormatConditionStyle(std::int32_t index, host::StyleProperty property, const Variant& value,
                               host::BorderIndex edge) override;

  // Comments are kept in a map keyed by cell, so a cell has at most one.
  std::optional<host::CommentInfo> GetComment(std::int32_t row, std::int32_t col) const override;
  void SetComment(std::int32_t row, std::int32_t col, const std::string& text) override;
  void DeleteComments(const host::Area& area) override;
  std::vector<host::CommentInfo> Comments() const override;

  // A new link replaces any link over exactly the same area.
  void AddHyperlink(const host::Area& area, const host::HyperlinkInfo& link) override;
  void DeleteHyperlinks(const host::Area& area) override;
  std::vector<host::HyperlinkInfo> Hyperlinks() const override;

  std::int32_t NameCount() const override;

  // With across set, the area is split into one merge per row.
  void Merge(const host::Area& area, bool across) override;
  void UnMerge(const host::Area& area) override;
  std::optional<host::Area> MergeArea(std::int32_t row, std::int32_t col) const override;

  void CopyTo(const host::Area& source, host::Worksheet& destination, std::int32_t destRow, std::int32_t destCol,
              host::PasteType what) override;

  std::vector<host::Area> SpecialCells(const host::Area& area, host::SpecialCellType type,
                                       std::int32_t valueTypes) const override;
  std::optional<CellRef> Find(const host::Area& area, const std::string& what,
                              const host::FindOptions& options) const override;
  bool Replace(const host::Area& area, const std::string& what, const std::string& replacement, host::LookAt lookAt,
               bool matchCase) override;
  void TextToColumns(const host::Area& source, std::int32_t destRow, std::int32_t destCol,
                     const host::TextToColumnsSpec& spec) override;
  CellRef End(std::int32_t row, std::int32_t col, host::Direction direction) const override;
  host::Area CurrentRegion(std::int32_t row, std::int32_t col) const override;

  host::PivotTableInfo AddPivotTable(const host::Worksheet& source, const host::PivotTableSpec& spec, std::int32_t row,
                                     std::int32_t col) override;
  std::vector<host::PivotTableInfo> PivotTables() const override;
  std::int32_t AddChart(const host::ChartSpec& spec) override;
  std::vector<host::ChartSpec> Charts() const override;
  void DeleteCharts() override;

  std::vector<host::Area> SelectionAreas() const override;
  CellRef ActiveCell() const override;
  void SelectAreas(const std::vector<host::Area>& areas, std::int32_t activeRow, std::int32_t activeCol) override;

 private:
  std::shared_ptr<EmbeddedWorkbook> Owner() const;
  // what is a short action phrase such as "merge the cells"; the shown callers run this before any
  // change, so a refusal leaves the sheet as it was.
  void RequireEditable(const host::Area& area, const char* what) const;
  void RequireStructureEditable(const char* what) const;
  // After cells of the area changed: the workbook is unsaved and the formula service recalculates.
  void Changed(const host::Area& area);
  // Refuses (before anything changes) a read or write of more cells than the host can hold.
  static void RequireWritableSize(const host::Area& area, const char* what);
  void ApplyFilter(Sheet& sheet);

  // Weak, so a handle kept by a caller does not keep a closed workbook alive.
  std::weak_ptr<EmbeddedWorkbook> book_;
  // Not owned; null once MarkDeleted has run.
  Sheet* sheet_;
};

}  // namespace tf::embedded

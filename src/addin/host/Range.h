#pragma once
// A range of the host: a handle over a worksheet and one or more areas (a multiple selection
// or a SpecialCells result has several). It holds no cells itself: each property is one
// block-level call on its worksheet. Reading properties looks at the first area, as the host
// does; setting a value or a format applies to every area. A default-constructed Range is
// "Nothing" (Find without a match); using it throws HostError.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "addin/host/Area.h"
#include "addin/host/Constants.h"
#include "addin/host/HostTypes.h"
#include "addin/host/StyleProperty.h"
#include "addin/host/Worksheet.h"
#include "base/Block.h"
#include "base/Variant.h"

namespace tf::host {

class Border;
class Font;
class FormatConditions;
class Interior;

class Range {
 public:
  Range() = default;
  Range(WorksheetPtr sheet, const Area& area);
  Range(WorksheetPtr sheet, std::vector<Area> areas);

  bool IsNothing() const { return sheet_ == nullptr || areas_.empty(); }
  const WorksheetPtr& Parent() const;  // Range.Worksheet / Range.Parent
  const std::vector<Area>& Areas() const { return areas_; }
  const Area& FirstArea() const;
  std::int32_t AreaCount() const { return static_cast<std::int32_t>(areas_.size()); }
  Range AreaAt(std::int32_t index) const;  // Areas(index), 1-based

  // ---- Geometry (first area) ------------------------------------------------------------
  std::int32_t Row() const { return FirstArea().row1; }
  std::int32_t Column() const { return FirstArea().col1; }
  std::int32_t RowCount() const { return FirstArea().RowCount(); }     // Rows.Count
  std::int32_t ColumnCount() const { return FirstArea().ColCount(); }  // Columns.Count
  std::int64_t Count() const;                                          // cells of every area
  // Position and size of the first area in points from the sheet's top-left corner.
  double Left() const;
  double Top() const;
  double Width() const;
  double Height() const;
  // "$A$1:$C$3" by default; areas joined by ","; "Sheet1!A1" with external.
  std::string Address(bool rowAbsolute = true, bool colAbsolute = true, bool external = false) const;
  // Cells(row, col) relative to the first cell (1, 1 is the first cell; may reach outside).
  Range Cells(std::int32_t row, std::int32_t col) const;
  Range Offset(std::int32_t rows, std::int32_t cols) const;
  Range Resize(std::int32_t rows, std::int32_t cols) const;
  Range EntireRow() const;
  Range EntireColumn() const;
  Range RowAt(std::int32_t index) const;     // Rows(index) of the first area
  Range ColumnAt(std::int32_t index) const;  // Columns(index) of the first area
  Range End(Direction direction) const;
  Range CurrentRegion() const;

  // ---- Values and formulas --------------------------------------------------------------
  Variant Value() const;   // the first cell
  Block Values() const;    // the first area, rows x columns
  void SetValue(const Variant& value) const;  // every cell of every area
  void SetValues(const Block& values) const;  // the first area
  std::string Formula() const;  // the first cell's formula, or its value as text
  Block Formulas() const;
  void SetFormula(const std::string& formula) const;
  void SetFormulas(const Block& formulas) const;
  std::string Text() const;  // the first cell as shown
  std::optional<bool> HasFormula() const;
  void ClearContents() const;
  void ClearFormats() const;
  void Clear() const;

  // ---- Formats --------------------------------------------------------------------------
  std::optional<std::string> NumberFormat() const;  // nothing when the cells differ
  void SetNumberFormat(const std::string& code) const;
  std::optional<Variant> Style(StyleProperty property, BorderIndex edge = BorderIndex::All) const;
  void SetStyle(StyleProperty property, const Variant& value, BorderIndex edge = BorderIndex::All) const;
  host::Font Font() const;
  host::Interior Interior() const;
  Border Borders(BorderIndex index = BorderIndex::All) const;
  host::FormatConditions FormatConditions() const;
  std::optional<std::int32_t> HorizontalAlignment() const;
  void SetHorizontalAlignment(std::int32_t value) const;
  std::optional<std::int32_t> VerticalAlignment() const;
  void SetVerticalAlignment(std::int32_t value) const;
  std::optional<bool> WrapText() const;
  void SetWrapText(bool on) const;

  // Width of the columns and height of the rows; nothing when they differ.
  std::optional<double> ColumnWidth() const;
  void SetColumnWidth(double width) const;
  std::optional<double> RowHeight() const;
  void SetRowHeight(double height) const;
  // Hidden of entire rows or entire columns (throws for other ranges, as the host does).
  bool Hidden() const;
  void SetHidden(bool hidden) const;
  void AutoFitColumns() const;  // Range.Columns.AutoFit
  void AutoFitRows() const;     // Range.Rows.AutoFit

  // ---- Structure ------------------------------------------------------------------------
  void Insert(Shift shift = Shift::Auto) const;
  void Delete(Shift shift = Shift::Auto) const;
  void Sort(const SortSpec& spec) const;
  // Sort with key cells as the host's Range.Sort takes them (Key1 ... Key3 may be Nothing).
  void Sort(const Range& key1, SortOrder order1, const Range& key2 = Range(), SortOrder order2 = SortOrder::Ascending,
            const Range& key3 = Range(), SortOrder order3 = SortOrder::Ascending,
            SortHeader header = SortHeader::No) const;
  void AutoFilter(std::int32_t field, const std::string& criteria1, FilterOperator op = FilterOperator::And,
                  const std::string& criteria2 = std::string()) const;
  void Merge(bool across = false) const;
  void UnMerge() const;
  std::optional<bool> MergeCells() const;
  Range MergeArea() const;

  // ---- Selection and clipboard ----------------------------------------------------------
  void Select() const;
  void Activate() const;  // makes the first cell the active cell (within the selection if in it)
  void Copy(const Range& destination) const;
  // Pastes a copied range here (the application keeps what was copied: CopiedRange).
  void PasteSpecial(const Range& source, PasteType what = PasteType::All) const;

  // ---- Find, special cells --------------------------------------------------------------
  Range Find(const std::string& what, const FindOptions& options = FindOptions()) const;  // Nothing when none
  bool Replace(const std::string& what, const std::string& replacement, LookAt lookAt = LookAt::Part,
               bool matchCase = false) const;
  Range SpecialCells(SpecialCellType type, std::int32_t valueTypes = kSpecialAllValues) const;
  // Text to columns of the first area (one column), into the destination's first cell, or in
  // place when the destination is Nothing.
  void TextToColumns(const Range& destination, const TextToColumnsSpec& spec) const;

  // ---- Comments and hyperlinks ----------------------------------------------------------
  std::optional<std::string> CommentText() const;  // the first cell's comment
  void AddComment(const std::string& text) const;  // to the first cell; replaces an existing one
  void ClearComments() const;
  void AddHyperlink(const std::string& address, const std::string& subAddress = std::string(),
                    const std::string& screenTip = std::string(), const std::string& textToDisplay = std::string()) const;

  bool operator==(const Range& other) const { return sheet_ == other.sheet_ && areas_ == other.areas_; }

 private:
  Worksheet& Sheet() const;
  WorksheetPtr sheet_;
  std::vector<Area> areas_;
};

// The union and intersection of ranges on one sheet (Application.Union / Intersect).
// Intersect gives Nothing when the ranges do not meet.
Range Union(const Range& a, const Range& b);
Range Intersect(const Range& a, const Range& b);

}  // namespace tf::host

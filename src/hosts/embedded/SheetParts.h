#pragma once
// The parts of a worksheet besides its cells, as plain data: row and column attributes,
// formulas, comments, hyperlinks, merged cells, view (freeze panes, display switches),
// page header and footer, protection, auto-filter and conditional formats. The reader of
// workbook files fills them and the writer reads them; the engine keeps them in step when
// cells move.

#include <cstdint>
#include <string>
#include <vector>

#include "hosts/embedded/Cell.h"
#include "hosts/embedded/CellStyle.h"

namespace tf::embedded {

// The host's constants: xlSheetVisible -1, xlSheetHidden 0, xlSheetVeryHidden 2.
enum class SheetVisibility : std::int8_t { Visible = -1, Hidden = 0, VeryHidden = 2 };

// One row's attributes. Rows without an entry have the sheet's default height and no style.
struct RowInfo {
  // Points: set by the user when customHeight is set; without it, a height other than 0 is the
  // one the program that wrote the file measured for the row's content, kept until changed.
  double height = 0.0;
  StyleId style = 0;         // the row's format (cells created in the row take it); 0 none
  bool customHeight = false;
  bool hasStyle = false;     // the row carries a format of its own (.xlsx customFormat)
  bool hidden = false;       // hidden by the user
  bool filtered = false;     // hidden by the auto-filter (shown again by ShowAllData)
  std::uint8_t outlineLevel = 0;
  bool IsDefault() const { return !customHeight && height == 0.0 && !hasStyle && !hidden && !filtered && outlineLevel == 0; }
  bool IsHidden() const { return hidden || filtered; }
};

// One column's attributes. Columns without an entry have the default width and no style.
struct ColInfo {
  double width = 0.0;        // in characters of the default font's digit; used when customWidth
  StyleId style = 0;
  bool customWidth = false;
  bool hasStyle = false;
  bool hidden = false;
  std::uint8_t outlineLevel = 0;
  bool IsDefault() const { return !customWidth && !hasStyle && !hidden && outlineLevel == 0; }
};

// Formatted empty cells first..last of one row, kept as one run instead of cell records: a
// file may format a row's cells far below the data (its last row, say), which as records would
// cost a slot in every one of those columns down to that row. A cell of the run that gets a
// value becomes a record of its own (with the run's format); its record then wins.
struct BlankRun {
  std::int32_t first = 0;
  std::int32_t last = 0;
  StyleId style = 0;
  bool operator==(const BlankRun&) const = default;
};

// A cell formula: the text as the user typed it in A1 style with its "=" ("=SUM(A1:A3)").
// The cell record holds the last calculated value; `cached` is false while none has been
// calculated (a file written without results, or no formula service installed).
struct Formula {
  std::string text;
  bool cached = true;
  bool array = false;  // the cell is the anchor of an array formula over `arrayArea`
  bool spill = false;  // a dynamic array: `arrayArea` is as far as it spills now
  Area arrayArea;
};

// The same relative formula in rows firstRow..lastRow of one column, stored once: `text` is the
// formula as it reads in its cell `origin` (normally the first cell), and each cell of the run
// holds it moved by its offset from there, as a filled-down column or a file's shared formula
// does. The cells carry kCellHasFormula | kCellSharedFormula; the formula map has no entry.
struct SharedFormula {
  std::string text;
  CellPos origin;
  std::int32_t firstRow = 1;
  std::int32_t lastRow = 1;
  bool cached = true;
};

struct Comment {
  std::string author;
  std::string text;  // lines separated by "\n"
  bool visible = false;
};

// A hyperlink over a cell or a block: an outside address (URL or file) and/or a place in the
// workbook ("Sheet1!A1"), with the text the cell shows and a tip.
struct Hyperlink {
  Area area;
  std::string address;
  std::string subAddress;
  std::string display;
  std::string tooltip;
};

struct SheetView {
  // Frozen panes: the number of rows and columns kept in view (0 = none), and the first cell
  // of the scrolling pane. A split without freezing is kept as split positions in the same
  // fields with `frozen` false.
  bool frozen = false;
  std::int32_t splitRows = 0;
  std::int32_t splitCols = 0;
  CellPos topLeft{1, 1};     // the first visible cell of the window (ScrollRow, ScrollColumn)
  CellPos paneTopLeft{1, 1}; // the first cell of the scrolling pane when split or frozen
  bool showGridLines = true;
  bool showZeros = true;
  bool showFormulas = false;
  bool showHeadings = true;
  bool showPageBreaks = false;
  bool rightToLeft = false;
  bool tabSelected = false;
  std::int32_t zoom = 100;
  CellPos activeCell{1, 1};
  std::vector<Area> selection{Area{}};
};

struct PageSetup {
  std::string leftHeader, centerHeader, rightHeader;
  std::string leftFooter, centerFooter, rightFooter;
  // The header and footer as the file held them ("&LLeft&CCenter"): written back as they were
  // while the three sections above still say the same, so codes and their order are kept.
  std::string headerText, footerText;
  bool landscape = false;
  std::int32_t paperSize = 0;  // 0 = not set
  std::int32_t fitToWidth = 0, fitToHeight = 0;
  std::vector<std::int32_t> rowBreaks;  // manual page breaks above these rows
  std::vector<std::int32_t> colBreaks;
  // Margins in inches (the host's defaults), and the header and footer distances.
  double leftMargin = 0.7, rightMargin = 0.7, topMargin = 0.75, bottomMargin = 0.75;
  double headerMargin = 0.3, footerMargin = 0.3;
};

// Protection of a sheet's contents. The password is kept only as the file's hash, never as
// text: the legacy 16-bit hash ("passwordHash", hex) or an algorithm-named hash with salt and
// spin count (SHA-512 in current files).
struct SheetProtection {
  bool contents = false;  // ProtectContents
  bool objects = false;
  bool scenarios = false;
  std::string legacyHash;
  std::string algorithm, hashValue, saltValue;
  std::uint32_t spinCount = 0;
};

// A table (list object): a block whose header row names its columns, which formulas refer to
// by the table's name ("Table1[Amount]", "Table1[[#This Row],[Amount]]"). Formulas (without
// their "=") are kept as the file wrote them.
struct TableColumn {
  std::string name;
  std::string totalsFunction;     // "sum", "average", "count" ... "custom"; empty for none
  std::string totalsLabel;        // the text of the totals row in this column
  std::string totalsFormula;      // the formula of a custom totals function
  std::string calculatedFormula;  // the formula new rows of the column get
};

struct Table {
  std::string name;  // as formulas use it (the file's displayName)
  Area range;        // header and totals rows included
  bool headerRow = true;
  bool totalsRow = false;
  bool autoFilter = true;  // the filter buttons of the header row
  std::vector<TableColumn> columns;
  std::string styleName;  // "TableStyleMedium2"; empty for none
  bool showFirstColumn = false;
  bool showLastColumn = false;
  bool showRowStripes = true;
  bool showColumnStripes = false;
  std::string comment;
};

// The host's filter operators: xlAnd 1, xlOr 2 (further operators are kept as given).
struct FilterColumn {
  std::int32_t field = 1;  // 1-based column within the filter range
  std::string criteria1;   // "=value", "<>value", ">10", "value" (equal), "" (none)
  std::string criteria2;
  std::int32_t op = 1;
};

struct AutoFilter {
  Area range;  // header row included
  std::vector<FilterColumn> columns;
};

// The host's rule types: xlCellValue 1, xlExpression 2 (formula type; others are kept as read).
struct ConditionalFormat {
  std::vector<Area> areas;  // where the rule applies
  std::int32_t type = 2;
  std::int32_t op = 0;      // for xlCellValue: xlBetween 1, xlNotBetween 2, xlEqual 3, ...
  std::string formula1;     // with its "=" as the host reports Formula1
  std::string formula2;
  DiffStyle format;
  std::int32_t priority = 1;
  bool stopIfTrue = false;
};

// An embedded chart. Series refer to their sheet by id, so a renamed sheet keeps its series;
// id 0 is the chart's own sheet. The type is the host's number (ColumnClustered 51, Line 4,
// LineMarkers 65).
struct ChartSeriesPart {
  std::string name;
  std::uint32_t sheetId = 0;
  Area categories;
  Area values;
};

struct ChartPart {
  std::int32_t type = 51;
  std::string title;
  std::string categoryTitle;
  std::string valueTitle;
  std::vector<ChartSeriesPart> series;
  Area placement;  // the cells the chart covers
  bool legend = true;
};

// A pivot table the engine computed onto the sheet (its cells hold the values).
struct PivotTablePart {
  std::string name;
  std::string sourceSheet;
  std::uint32_t sourceSheetId = 0;  // the source sheet's id when it is in this workbook, else 0
  Area source;
  Area area;
  Area dataArea;
};

}  // namespace tf::embedded

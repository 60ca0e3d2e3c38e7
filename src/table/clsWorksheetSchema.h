#pragma once
// The typed table view of one worksheet, through which every command reads its input. Row 1
// holds the column headers, rows 2 to the last used row the data. Init decides whether the
// sheet can be treated as a table at all and captures, per column, its cleaned name (for use
// as an identifier), the header as written, a type code, a number of decimals and the number
// format of its first data cell, and finds the tag column (the column headed by the preference
// "TagColumnName", always the last column of the table).
//
// The schema is the column dictionary (name to number and back); it reads and writes column
// values and formats in whole blocks, creates, deletes and copies columns and sheets, creates
// output sheets under unique names, tags rows, sorts, and formats result sheets. After any
// operation that changes the sheet's columns it initialises itself again from the sheet, so
// column numbers taken before such a call must be looked up again (ColumnNumber).
//
// Columns and rows are 1-based sheet numbers. Host calls that fail throw host::HostError,
// except in the operations documented to swallow them; Init never throws (it refuses).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "addin/host/Range.h"
#include "addin/host/Worksheet.h"
#include "base/Block.h"
#include "base/Variant.h"

namespace tf {

class clsCellFormat;
class clsColumns;
class clsSortColumns;

// Column type codes.
inline constexpr int kColText = 1;
inline constexpr int kColNumber = 2;
inline constexpr int kColDate = 3;
inline constexpr int kColUndetermined = -1;

// Rows sampled by type detection: the header row and up to 249 data rows.
inline constexpr std::int32_t kTypeSampleRows = 250;

// FindTaggedRows directions, numbered as the find commands' modes.
enum class TagDirection : int { First = 0, Next = 1, Previous = 2, Last = 3 };

struct CopyTaggedRowsOptions {
  bool showProgress = true;
  // Let the user pick the output sheet (an existing one, or a new one) instead of creating a
  // new sheet at once.
  bool chooseSheet = false;
};

class clsWorksheetSchema {
 public:
  clsWorksheetSchema();
  ~clsWorksheetSchema();
  clsWorksheetSchema(const clsWorksheetSchema&) = delete;
  clsWorksheetSchema& operator=(const clsWorksheetSchema&) = delete;

  // ---- The sheet ----------------------------------------------------------------------------
  // True while the worksheet still exists (reading its used range succeeds).
  bool IsSheetOpen() const;
  // Builds the schema of a sheet: with neither name the active sheet of the active workbook,
  // with only the sheet name that sheet of the active workbook, with only the workbook name
  // that workbook's active sheet. Refuses (returns false, the schema then has no sheet) a
  // protected workbook or sheet, a used range of fewer than 2 rows (1 when quiet) or one that
  // does not start at A1. The refusal is shown for a protected sheet even when quiet, and for
  // the active sheet (no names given) when not quiet. When not quiet a blank last used row is
  // warned about and the sheet accepted. With createTags a tag column is appended when missing.
  bool Init(const std::string& workbookName = std::string(), const std::string& sheetName = std::string(),
            bool createTags = false, bool quiet = false);

  const host::WorksheetPtr& Worksheet() const { return sheet_; }
  const std::string& SheetName() const { return sheetName_; }
  const std::string& WorkbookName() const { return workbookName_; }
  std::int32_t HeaderRow() const { return 1; }
  std::int32_t FirstDataRow() const { return 2; }
  // The last used row; the rows including the header and the last column the schema also
  // keeps (for its own defaults) always equal LastRow and ColumnCount, so they have no getters.
  std::int32_t LastRow() const { return lastRow_; }
  std::int32_t DataRowCount() const { return dataRows_; }
  std::int32_t ColumnCount() const { return columns_; }  // the tag column included
  std::int32_t TagColumn() const { return tagColumn_; }  // 0 without one
  bool IsProtected() const { return protected_; }

  // ---- Columns ------------------------------------------------------------------------------
  // The column count, less one when there is a tag column.
  std::int32_t nDataCols() const;
  // Reallocates the six column arrays to 1..n, cleared.
  void RedimColumns(std::int32_t n);
  // Column properties; a column outside 1..column count reads as an empty text, 0 or false and
  // is ignored when set. iColTypes reads 0 (the empty value) outside 1..nDataCols, so the tag
  // column has no type.
  std::string sOrigColNames(std::int32_t col) const;
  std::string sColNames(std::int32_t col) const;
  void SetColName(std::int32_t col, std::string name);
  int iColTypes(std::int32_t col) const;
  void SetColType(std::int32_t col, int type);
  int iColDecs(std::int32_t col) const;
  void SetColDecs(std::int32_t col, int decimals);
  std::string sNumberFormat(std::int32_t col) const;
  void SetNumberFormat(std::int32_t col, std::string format);
  bool bColSelected(std::int32_t col) const;
  void SetColSelected(std::int32_t col, bool selected);
  // Number of columns 1..column count marked selected (also kept as the selected count).
  std::int32_t ColumnsSelectedCount();

  // The column whose cleaned name or header as written equals the name without regard to case
  // (the tag column included); 0 when none matches.
  std::int32_t ColumnNumber(std::string_view name) const;
  // The cleaned name, or the header as written; empty for a column out of range.
  std::string ColumnName(std::int32_t col, bool asWritten = false) const;
  // The header as written of the named column, or the name itself when none matches.
  std::string OriginalName(std::string_view name) const;

  // Inserts a column (after the given column; by default at the end of the table, before a tag
  // column, which stays last), with an optional comment on its header cell, values for rows 1
  // to the last row (the caption then replaces row 1) and a number format for its data rows.
  // Writes the caption in bold, fits the column, re-initialises and returns the new column.
  std::int32_t CreateColumn(const std::string& caption, std::int32_t after = -1,
                            const std::string& comment = std::string(), const Block& values = Block(),
                            const std::string& numberFormat = std::string());
  // Deletes the named column (nothing when none matches) and re-initialises.
  void DeleteColumn(std::string_view name);
  // Deletes the columns at these positions (as numbered now; out of range ones are skipped),
  // from the right so that each deletion leaves the others where they were, then
  // re-initialises once.
  void DeleteColumnsAt(std::vector<std::int32_t> columns);
  // Adds the "OriginalRow" column holding each data row's sheet row number; returns it.
  std::int32_t CreateOriginalRowColumn();

  // ---- Values and formats ------------------------------------------------------------------
  // A date column's cell value as its serial number when it converts to a date; otherwise the
  // value unchanged.
  Variant NormalizeValue(std::int32_t col, const Variant& value) const;
  Variant Value(std::int32_t row, std::int32_t col) const;
  Block Values(std::int32_t row1, std::int32_t col1, std::int32_t row2, std::int32_t col2) const;
  // A block of the table (the whole table by default; -1 means the last row / last column) in
  // which every date below row 1 in a date column is its serial number. The block is indexed
  // from 1 whatever its first sheet row and column.
  Block ValuesEx(std::int32_t row1 = 1, std::int32_t col1 = 1, std::int32_t row2 = -1, std::int32_t col2 = -1) const;
  // A column's values (rows x 1), every date as its serial number.
  Block ColumnValues(std::int32_t col, std::int32_t row1 = 1, std::int32_t row2 = -1) const;
  // Writes a column's values; a host error is swallowed.
  void SetColumnValues(std::int32_t col, const Block& values, std::int32_t row1 = 1, std::int32_t row2 = -1);
  Block ColumnFormulas(std::int32_t col, std::int32_t row1 = 1, std::int32_t row2 = -1) const;
  // The number format of each cell (rows x 1).
  Block ColumnFormat(std::int32_t col, std::int32_t row1 = 1, std::int32_t row2 = -1) const;
  void SetColumnFormat(std::int32_t col, const std::string& format, std::int32_t row1 = 1, std::int32_t row2 = -1);
  // The number format of the column's data cells (first data row to the last row).
  void FormatColumn(std::int32_t col, const std::string& format);
  double ColumnWidth(std::int32_t col) const;
  void SetColumnWidth(std::int32_t col, double width);
  // Fits one column to its data rows; autofit fits every column of the table.
  void AutofitColumn(std::int32_t col);
  void autofit();
  // The saved cell format of one cell.
  clsCellFormat CellFormat(std::int32_t row, std::int32_t col) const;

  // ---- Ranges -------------------------------------------------------------------------------
  // A range of the application: "Sheet!A1" on that sheet of the active workbook, or on the
  // active sheet without a sheet name.
  host::Range AppRange(std::string_view address) const;
  // A range on this sheet; an empty address gives A1 to the used range's extent, measured now.
  host::Range Range(std::string_view address = std::string_view()) const;
  // -1 arguments mean 1, 1, rows including header, column count.
  host::Range RowRange(std::int32_t row1 = -1, std::int32_t col1 = -1, std::int32_t row2 = -1,
                       std::int32_t col2 = -1) const;
  host::Range ColumnRange(std::int32_t col, std::int32_t row1 = -1, std::int32_t row2 = -1) const;
  // Selects one cell, or the block when row2 and col2 are given, and returns it.
  host::Range SelectRange(std::int32_t row1, std::int32_t col1, std::int32_t row2 = -1, std::int32_t col2 = -1);
  // Re-reads the used range's extent (the data row count is kept).
  void UpdateUsedRange();
  // Inserts count entire rows at the row, shifting cells down, then UpdateUsedRange.
  void InsertRows(std::int32_t row, std::int32_t count);
  // True when the used range is one cell.
  bool IsBlankWorksheet() const;
  // Activates the sheet; a host error is swallowed.
  void Activate();

  // ---- Output sheets -----------------------------------------------------------------------
  // A new output sheet named prefix + " " + this sheet's name [+ " " + part2 [+ " " + part3]],
  // cut to 30 characters and made unique, in this sheet's workbook; it becomes the current
  // output sheet. Returns its name, or an empty text on failure.
  std::string newSheet(const std::string& prefix, const std::string& part2 = std::string(),
                       const std::string& part3 = std::string());
  // A new output sheet of that name, made unique.
  std::string CreateSheet(const std::string& name);
  // The output sheet of a command. Without choose (or choose false) a new sheet named
  // prefix + " " + this sheet's name is created at once; with choose true the user picks an
  // existing sheet or asks for a new one. Returns the sheet's name (empty when cancelled or
  // failed), records it as the current output sheet and sets choose to whether the sheet
  // already holds data (output then goes below it).
  std::string SelectSheet(const std::string& prefix, bool& choose, const std::string& caption = std::string());
  std::string SelectSheet(const std::string& prefix);

  // ---- Copies -------------------------------------------------------------------------------
  // Copies the key columns and the listed columns, in sheet order, to columns 1, 2 ... of the
  // destination and makes the new column numbers current in both lists.
  void CopySheetColumns(host::Worksheet& destination, clsSortColumns& keys, clsColumns& columns);
  // Copies the whole table to A1 of the destination, or with append two rows below its used
  // rows. With arrange: activates the destination, fits or copies column widths, deletes this
  // sheet when asked, selects A2 and freezes the panes (or toggles them when freezePanes is not
  // given).
  void CopySheet(const host::WorksheetPtr& destination, bool append = false, bool arrange = false,
                 bool deleteSource = false, bool autofit = false, std::optional<bool> freezePanes = std::nullopt);
  // Copies the header row and the flagged data rows (flags indexed by sheet row; a row beyond
  // the flags is not copied) in one block to A1 of a blank destination, or two rows below the
  // used rows of one that holds data. Dates arrive as serial numbers formatted as dates.
  // Returns the number of data rows copied.
  std::int32_t Copy(const std::vector<bool>& rowFlags, host::Worksheet& destination, const std::string& caption,
                    bool showProgress = false);

  // ---- Sorting ------------------------------------------------------------------------------
  // Sorts the table in place by the named columns, all ascending.
  void SortByColumn(std::string_view name1, std::string_view name2 = std::string_view(),
                    std::string_view name3 = std::string_view(), bool addRowNumbers = false);
  // Sorts the table in place by the key list: one host sort for up to three keys, two stable
  // passes (keys 4 to n, then 1 to 3) for four to six. With addRowNumbers the "OriginalRow"
  // column is added first (key columns at or after it are renumbered in the list). A sort the
  // host refuses (merged cells of different sizes) throws host::HostError and leaves the sheet
  // as it was.
  void Sort(clsSortColumns& keys, bool addRowNumbers = false);
  // Copies the key columns, then the listed columns, to the destination (columns holding
  // formulas as values), adds the "OriginalRow" column and sorts the copy by the keys, which
  // are then columns 1..n. The source stays as it is. Returns false on a host error.
  bool SortToSheet(host::Worksheet& destination, clsSortColumns& keys, clsColumns& columns);
  // The same, moving each column's values in one block: empty cells become empty texts, dates
  // serial numbers, and date columns receive the date format preference.
  bool SortToSheetEX(host::Worksheet& destination, clsSortColumns& keys, clsColumns& columns);

  // ---- Row tags -----------------------------------------------------------------------------
  // The tag column from row 1 to the last row; the tag column is appended first when missing.
  host::Range tagRange();
  Block TagValues();
  // Writes the values (row 1 gets the tag column name) to the tag column.
  void SetTagValues(Block values);
  // Data rows whose tag cell is exactly the tag mark; 0 without a tag column.
  std::int32_t TagCount() const;
  bool AreTags() const;
  // True when the value is the tag mark.
  static bool IsTagged(const Variant& tagCell);
  // Tags every data row whose cell in the column compares with the value by the operator
  // ("=", "<>", ">", "<", ">=", "<="; another operator tags nothing); existing tags stay.
  // Returns the number of rows the test held for.
  std::int32_t TagRowsByColumnValue(std::int32_t col, std::string_view op, const Variant& value);
  // Deletes the tagged rows and the tag column; the other rows keep their order.
  void DeleteTaggedRows(bool showProgress = false);
  // Removes the tag highlighting and the tag column.
  void ClearTags(bool showProgress = false);
  // Copies the tagged rows to an output sheet; the source ends in its former order. Returns
  // false when nothing was copied (no tags, the output sheet cancelled, a host error).
  bool CopyTaggedRows(const CopyTaggedRowsOptions& options = CopyTaggedRowsOptions());
  // CopyTaggedRows, then DeleteTaggedRows when the copy succeeded.
  bool MoveTaggedRows(const CopyTaggedRowsOptions& options = CopyTaggedRowsOptions());
  // Applies the "FormatTaggedRows..." preferences to the tagged rows.
  void FormatTaggedRows();
  // Selects the entire rows of all tagged rows.
  void SelectTaggedRows();
  // Selects the first, last, next or previous tagged row from the active cell, wrapping
  // around; returns the row, 0 when there is none.
  std::int32_t FindTaggedRows(TagDirection direction);
  // Tags every untagged data row and untags every tagged one (the tag column is appended when
  // missing), then applies the tag highlighting again.
  void InvertTaggedRows();

  // The tag commands' row rules. Each appends the tag column when missing, tags data rows only
  // and returns the number of rows it tagged.
  // "TagCells": the data rows of every selected cell, across all areas.
  std::int32_t TagSelectedRows(const host::Range& selection);
  // "BlankRows": data rows whose cells are all empty or hold only spaces; applies the tag
  // highlighting and, with report, shows the count.
  std::int32_t TagBlankRows(bool report = true);
  // "BlankCells": data rows with an empty cell inside the selection.
  std::int32_t TagRowsWithBlankCells(const host::Range& selection);
  // "TagEvenRows" / "TagOddRows": within the selected rows, or all data rows when one cell is
  // selected.
  std::int32_t TagAlternateRows(const host::Range& selection, bool even);
  // "TagRowsByFormat": the one selected row is the pattern; rows whose cells equal the
  // pattern's non-empty cells are tagged. More than one row selected: a message, nothing tagged.
  std::int32_t TagRowsByFormat(const host::Range& selection);
  // "DeleteTagCols": deletes every column headed by the tag column name and the tag
  // highlighting; returns the number of columns deleted.
  std::int32_t DeleteTagColumns();
  // Deletes the table's conditional formats when they are exactly the two tag highlighting
  // rules; true when it did.
  bool RemoveTagHighlighting();

  // ---- Output formatting --------------------------------------------------------------------
  // Gives the sheet the uniform look of a result: frozen header, an optional comment on the
  // header cell, bold header and row height 12.75, number formats by column type and decimals,
  // fitted columns and the tag highlighting. With pageOptions the page header shows the sheet
  // name and the footer the page numbers.
  void FormatSheet(std::int32_t headerRow = 1, std::int32_t firstColumn = 1, bool freezePanes = true,
                   const std::string& comment = std::string(), bool highlightTags = false, bool boldHeader = true,
                   bool pageOptions = false, bool showProgress = false);
  // Replaces the table's conditional formats by the two tag highlighting rules (tagged rows,
  // untagged rows). Nothing without a tag column.
  void ConditionalFormat();

  // The number format of a number column with that many decimals; nothing for 5 or more (the
  // column keeps its format).
  static std::optional<std::string> NumberFormatForDecimals(int decimals);

 private:
  bool Resolve(const std::string& workbookName, const std::string& sheetName);
  bool Validate(bool quiet);
  void Refuse(bool namesGiven, bool quiet);
  void DetectColumns();
  // True when the column's data cells are all empty or the tag mark.
  bool HoldsOnlyTags(std::int32_t col) const;
  void Reinit();
  void AppendTagColumn();
  std::int32_t RowOr(std::int32_t row, std::int32_t fallback) const { return row < 0 ? fallback : row; }
  host::Worksheet& Sheet() const;
  bool ColumnInRange(std::int32_t col) const { return col >= 1 && col <= columns_; }
  host::Area TableArea() const;
  void HostSort(const host::Area& area, clsSortColumns& keys);
  bool CopyColumnsToSheet(host::Worksheet& destination, clsSortColumns& keys, clsColumns& columns, bool asValues);
  Block TagBlock();
  void WriteTagBlock(Block& tags);
  void ShowNoTags(bool show) const;

  host::WorksheetPtr sheet_;
  std::string sheetName_;
  std::string workbookName_;
  std::int32_t lastRow_ = 0;
  std::int32_t dataRows_ = 0;
  std::int32_t rowsInclHeader_ = 0;
  std::int32_t columns_ = 0;
  std::int32_t lastColumn_ = 0;
  std::int32_t tagColumn_ = 0;
  bool protected_ = false;
  std::int32_t selectedCount_ = 0;

  std::vector<std::string> colNames_;
  std::vector<std::string> origColNames_;
  std::vector<bool> colSelected_;
  std::vector<int> colTypes_;
  std::vector<int> colDecs_;
  std::vector<std::string> numberFormats_;
};

}  // namespace tf

// The schema itself: building it from a sheet, the column dictionary, column creation and
// deletion, block reads and writes, ranges and output sheets. Copies, sorting, tags and
// formatting live in the clsWorksheetSchema*.cpp files beside this one.

#include "table/clsWorksheetSchema.h"

#include <algorithm>
#include <cmath>

#include "addin/TraceLog.h"
#include "addin/host/HostError.h"
#include "addin/host/Workbook.h"
#include "base/Address.h"
#include "base/Convert.h"
#include "base/Text.h"
#include "resources/Messages.h"
#include "table/CellComment.h"
#include "table/CellInput.h"
#include "table/ColumnNames.h"
#include "table/OutputSheet.h"
#include "table/TableHost.h"
#include "table/TableSettings.h"
#include "table/UniqueSheet.h"
#include "table/clsCellFormat.h"

namespace tf {

using host::Area;
using host::HostError;

namespace {

// Digits after the decimal point of a sampled number; whole numbers need no text form.
int ValueDecimals(const Variant& v) {
  // A currency holds its value times 10000 as an integer, so it is divided back. For example, a
  // scaled 12345 becomes 1.2345.
  const double x = v.IsCurrency() ? static_cast<double>(v.CurrencyScaled()) / 10000.0 : v.Number();
  if (!std::isfinite(x)) return 0;
  // Whole numbers below 1e15 in magnitude give 0 at once, for example 42.0. Larger magnitudes
  // still go through DecimalsOf.
  if (std::fabs(x) < 1e15 && x == std::trunc(x)) return 0;
  return DecimalsOf(x);
}

std::string RefusalMessage() {
  // Built from localised pieces, with a fixed name between the first two and CR LF breaks between
  // the listed reasons.
  return Msg(2040, "Error: ") + "Tallyframe" +
         Msg(2708, " was unable to understand the format of the current worksheet. ") +
         Msg(2709, "This may be for one or more of the following reasons:") + "\r\n\r\n" +
         Msg(2710, "       The sheet does not contain valid column headers in row 1") + "\r\n" +
         Msg(2711, "       The sheet may contain blank rows or merged cells") + "\r\n" +
         Msg(2712, "       The sheet may contain cells with errors or invalid formatting") + "\r\n" +
         Msg(2713, "       The workbook or sheet may be protected");
}

}  // namespace

clsWorksheetSchema::clsWorksheetSchema() { Log("+clsWorksheetSchema(Class_Initialize)"); }

clsWorksheetSchema::~clsWorksheetSchema() {
  Log({"-clsWorksheetSchema(Class_Terminate ", workbookName_, "!", sheetName_, ")"});
}

host::Worksheet& clsWorksheetSchema::Sheet() const {
  // Throws a HostError with the object-required code instead of dereferencing null, so callers of
  // Sheet() see an ordinary host error.
  if (!sheet_) throw HostError("The worksheet schema has no worksheet", HostError::kObjectRequired);
  return *sheet_;
}

bool clsWorksheetSchema::IsSheetOpen() const {
  if (!sheet_) return false;
  try {
    // Reading the used area serves as a probe: the sheet counts as open only if the host answers
    // without a HostError.
    sheet_->UsedArea();
    return true;
  } catch (const HostError&) {
    return false;
  }
}

// ---- Init ------------------------------------------------------------------------------------

bool clsWorksheetSchema::Resolve(const std::string& workbookName, const std::string& sheetName) {
  // The names are stored as given first, so log lines and messages can still show them when the
  // lookup fails. On success they are replaced by the host's own names.
  sheet_.reset();
  sheetName_ = sheetName;
  workbookName_ = workbookName;
  try {
    host::Application& app = HostApp();
    // An empty workbook name means the active workbook, and an empty sheet name means that book's
    // active sheet.
    host::WorkbookPtr book = workbookName.empty() ? app.ActiveWorkbook() : app.FindWorkbook(workbookName);
    if (book) sheet_ = sheetName.empty() ? book->ActiveSheet() : book->FindWorksheet(sheetName);
    if (sheet_) {
      sheetName_ = sheet_->Name();
      workbookName_ = sheet_->Parent()->Name();
    }
  } catch (const HostError&) {
    sheet_.reset();
  }
  return sheet_ != nullptr;
}

bool clsWorksheetSchema::Validate(bool quiet) {
  try {
    host::WorkbookPtr book = HostApp().FindWorkbook(workbookName_);
    // Protection of the book's structure or windows, or of the sheet's contents, refuses the
    // sheet. protected_ is kept so that Refuse shows the message even in quiet mode.
    protected_ = (book && (book->ProtectStructure() || book->ProtectWindows())) || sheet_->ProtectContents();
    if (protected_) return false;
    const Area used = sheet_->UsedArea();
    // Quiet mode accepts a sheet with only a header row. Otherwise a header and at least one data
    // row are needed.
    if (used.RowCount() < (quiet ? 1 : 2)) return false;
    // The used area must start at A1, because the header is read from row 1 and columns are
    // numbered from 1.
    if (used.row1 != 1 || used.ColCount() < 1 || used.col1 != 1) return false;
    if (!quiet) {
      // Only the last used row is checked. A blank row there means the used area reaches past the
      // data.
      const Block last = sheet_->GetValues(Area{used.row2, 1, used.row2, used.col2});
      const bool blank = std::all_of(last.Cells().begin(), last.Cells().end(), [](const Variant& v) { return v.IsEmpty(); });
      if (blank) {
        // This is only a warning; the sheet is still accepted.
        ShowMessage(Msg(2715, "Warning: The bottom of the sheet named ") + sheetName_ +
                    Msg(2716, " contains one or more empty rows") + " " + Msg(2852, "ending at row: ") +
                    std::to_string(used.row2) + " " +
                    Msg(2905, "These trailing blank rows may cause problems when processing your data and should "
                              "probably be deleted."));
      }
    }
    return true;
  } catch (const HostError& e) {
    Log({"*** Error: clsWorksheetSchema.Init host error: ", e.what()});
    return false;
  }
}

void clsWorksheetSchema::Refuse(bool namesGiven, bool quiet) {
  sheet_.reset();
  // Zeroing every count and resizing the column arrays to no columns leaves the schema describing
  // no sheet, so later lookups return 0 or empty.
  lastRow_ = dataRows_ = rowsInclHeader_ = 0;
  columns_ = lastColumn_ = tagColumn_ = 0;
  RedimColumns(0);
  Log({"*** Error: clsWorksheetSchema.Init(", workbookName_, "!", sheetName_, ")"});
  // The message appears when the book or sheet is protected, or when the active sheet was used
  // outside quiet mode. A named sheet that fails for other reasons stays silent.
  if (protected_ || (!namesGiven && !quiet)) ShowMessage(RefusalMessage());
}

bool clsWorksheetSchema::Init(const std::string& workbookName, const std::string& sheetName, bool createTags,
                              bool quiet) {
  protected_ = false;
  // Resolve's result is not checked here; sheet_ is tested below instead.
  Resolve(workbookName, sheetName);
  Log({"clsWorksheetSchema.Init(", workbookName_, "!", sheetName_, ")"});
  const bool namesGiven = !workbookName.empty() || !sheetName.empty();
  if (!sheet_ || !Validate(quiet)) {
    Refuse(namesGiven, quiet);
    return false;
  }
  try {
    const Area used = sheet_->UsedArea();
    lastRow_ = used.RowCount();
    // For example, if FirstDataRow() is 2, a used area of 101 rows gives 100 data rows and
    // rowsInclHeader_ of 101.
    dataRows_ = lastRow_ - FirstDataRow() + 1;
    rowsInclHeader_ = dataRows_ + 1;
    columns_ = used.ColCount();
    lastColumn_ = columns_;
    tagColumn_ = 0;

    const std::string tagName = TagColumnName();
    const Block header = sheet_->GetValues(Area{1, 1, 1, columns_});
    for (std::int32_t c = 1; c <= columns_; ++c) {
      const Variant& h = header(1, c);
      // Only an exact text match counts here. DetectColumns may still take a header that only
      // cleans to the tag name.
      if (h.IsString() && h.Text() == tagName) {
        tagColumn_ = c;
        break;
      }
    }
    if (createTags && tagColumn_ == 0) {
      // Appending re-initialises the schema on the widened sheet; the steps below then run on it.
      AppendTagColumn();
      // Appending can leave sheet_ empty, and Init then reports failure.
      if (!sheet_) return false;
    }
    // The columns are re-read after the optional append, so the column arrays also cover a tag
    // column added just now.
    columns_ = sheet_->UsedArea().ColCount();
    lastColumn_ = columns_;
    RedimColumns(columns_);
    DetectColumns();
    return true;
  } catch (const HostError& e) {
    Log({"*** Error: clsWorksheetSchema.Init host error: ", e.what()});
    Refuse(namesGiven, true);
    return false;
  }
}

void clsWorksheetSchema::DetectColumns() {
  // At most kTypeSampleRows rows, header included, are read for typing, so a column's type rests
  // on its first rows only.
  const std::int32_t sample = std::min(rowsInclHeader_, kTypeSampleRows);
  // Taking max with 1 keeps the area at least one row high when no rows are counted.
  const Block block = sheet_->GetValues(Area{1, 1, std::max(sample, 1), columns_});
  const std::string tagName = TagColumnName();
  for (std::int32_t i = 1; i <= columns_; ++i) {
    // The number format comes from row 2, the first data row, whether or not that cell holds a
    // value.
    const std::optional<Variant> format = sheet_->GetStyle(Area::Cell(2, i), host::StyleProperty::NumberFormat);
    numberFormats_[i] = format ? Trim(format->Text()) : std::string();

    const Variant& h = block(1, i);
    std::string candidate;
    if (const std::optional<std::string> text = ToText(h)) {
      origColNames_[i] = *text;
      // Only text headers are cleaned into candidate names. A numeric or date header keeps its
      // text as the original name but gets the default name.
      if (h.IsString()) candidate = CleanColumnName(h.Text());
    } else {
      origColNames_[i] = std::string(1, 'A');  // an error value has no text
    }
    // For example, an empty header in column 3 takes DefaultColumnName(3).
    if (candidate.empty()) candidate = DefaultColumnName(i);
    colNames_[i] = candidate;
    // A header that only cleans to the tag column name ("Tags?") marks the tag column when no
    // header is that name exactly and the column holds nothing but tags: tagging must never
    // write over the user's own data.
    if (candidate == tagName && tagColumn_ == 0 && HoldsOnlyTags(i)) tagColumn_ = i;

    int decided = 0;
    int decimals = 0;
    // The first typed value decides the column's type, and later numbers only raise the decimal
    // count. A date stops the scan, so numbers below it are not counted.
    for (std::int32_t j = 2; j <= sample; ++j) {
      const Variant& v = block(j, i);
      if (v.IsString()) {
        if (decided == 0) decided = kColText;
      } else if (v.IsDate()) {
        if (decided == 0) decided = kColDate;
        break;  // a date ends the column's scan
      } else if (v.IsDouble() || v.IsCurrency()) {
        if (decided == 0) decided = kColNumber;
        decimals = std::max(decimals, ValueDecimals(v));
      }
    }
    // A column with no typed value in the sample is undetermined, unless there was no data row to
    // sample, in which case it is text.
    colTypes_[i] = decided != 0 ? decided : (sample >= 2 ? kColUndetermined : kColText);
    // Decimals of 1 and 3 are raised to 2 and 4. For example, samples of 1.5 and 2.125 give 3,
    // which is stored as 4.
    if (decimals == 1) decimals = 2;
    if (decimals == 3) decimals = 4;
    colDecs_[i] = decimals;
  }
}

bool clsWorksheetSchema::HoldsOnlyTags(std::int32_t col) const {
  // With no data rows there is nothing that tags could overwrite.
  if (lastRow_ < 2) return true;
  const Block cells = sheet_->GetValues(Area{2, col, lastRow_, col});
  // Empty cells, empty strings and tag values are allowed. Any other value keeps the column from
  // becoming the tag column.
  return std::all_of(cells.Cells().begin(), cells.Cells().end(),
                     [](const Variant& v) { return v.IsEmpty() || (v.IsString() && v.Text().empty()) || IsTagged(v); });
}

// Keeps the resolved names, creates no tag column and stays quiet, so a column edit never prompts
// the user.
void clsWorksheetSchema::Reinit() { Init(workbookName_, sheetName_, false, true); }

// ---- Columns ---------------------------------------------------------------------------------

std::int32_t clsWorksheetSchema::nDataCols() const { return tagColumn_ > 0 ? columns_ - 1 : columns_; }

// Resets all six per-column arrays together, so they always have the same length. Every stored
// name, type, format and selection is lost.
void clsWorksheetSchema::RedimColumns(std::int32_t n) {
  const std::size_t size = static_cast<std::size_t>(std::max(n, 0)) + 1;  // index 0 unused
  colNames_.assign(size, std::string());
  origColNames_.assign(size, std::string());
  colSelected_.assign(size, false);
  colTypes_.assign(size, 0);
  colDecs_.assign(size, 0);
  numberFormats_.assign(size, std::string());
}

namespace {
template <class T>
T At(const std::vector<T>& v, std::int32_t col) {
  // A column out of range reads as a default value (empty text, 0), and Put ignores it, so callers
  // need no bounds check.
  return col >= 1 && static_cast<std::size_t>(col) < v.size() ? v[static_cast<std::size_t>(col)] : T();
}
template <class T, class U>
void Put(std::vector<T>& v, std::int32_t col, U&& value) {
  if (col >= 1 && static_cast<std::size_t>(col) < v.size()) v[static_cast<std::size_t>(col)] = std::forward<U>(value);
}
}  // namespace

std::string clsWorksheetSchema::sOrigColNames(std::int32_t col) const { return At(origColNames_, col); }
std::string clsWorksheetSchema::sColNames(std::int32_t col) const { return At(colNames_, col); }
void clsWorksheetSchema::SetColName(std::int32_t col, std::string name) { Put(colNames_, col, std::move(name)); }
// Columns beyond nDataCols read as type 0; nDataCols is one fewer than the column count when a tag
// column exists.
int clsWorksheetSchema::iColTypes(std::int32_t col) const { return col <= nDataCols() ? At(colTypes_, col) : 0; }
void clsWorksheetSchema::SetColType(std::int32_t col, int type) { Put(colTypes_, col, type); }
int clsWorksheetSchema::iColDecs(std::int32_t col) const { return At(colDecs_, col); }
void clsWorksheetSchema::SetColDecs(std::int32_t col, int decimals) { Put(colDecs_, col, decimals); }
std::string clsWorksheetSchema::sNumberFormat(std::int32_t col) const { return At(numberFormats_, col); }
void clsWorksheetSchema::SetNumberFormat(std::int32_t col, std::string format) {
  Put(numberFormats_, col, std::move(format));
}
bool clsWorksheetSchema::bColSelected(std::int32_t col) const {
  return col >= 1 && static_cast<std::size_t>(col) < colSelected_.size() && colSelected_[static_cast<std::size_t>(col)];
}
void clsWorksheetSchema::SetColSelected(std::int32_t col, bool selected) {
  if (col >= 1 && static_cast<std::size_t>(col) < colSelected_.size()) colSelected_[static_cast<std::size_t>(col)] = selected;
}

std::int32_t clsWorksheetSchema::ColumnsSelectedCount() {
  std::int32_t n = 0;
  for (std::int32_t c = 1; c <= columns_; ++c) n += bColSelected(c) ? 1 : 0;
  // The count is also cached in selectedCount_, which is why this method is not const.
  selectedCount_ = n;
  return n;
}

std::int32_t clsWorksheetSchema::ColumnNumber(std::string_view name) const {
  for (std::int32_t c = 1; c <= columns_ && static_cast<std::size_t>(c) < colNames_.size(); ++c) {
    // Matches either the cleaned or the original header, without regard to case. The first match
    // in column order wins.
    if (EqualsNoCase(name, colNames_[c]) || EqualsNoCase(name, origColNames_[c])) return c;
  }
  return 0;
}

std::string clsWorksheetSchema::ColumnName(std::int32_t col, bool asWritten) const {
  if (!ColumnInRange(col)) return std::string();
  return asWritten ? sOrigColNames(col) : sColNames(col);
}

std::string clsWorksheetSchema::OriginalName(std::string_view name) const {
  const std::int32_t col = ColumnNumber(name);
  // An unknown name comes back unchanged.
  return col > 0 ? sOrigColNames(col) : std::string(name);
}

std::int32_t clsWorksheetSchema::CreateColumn(const std::string& caption, std::int32_t after,
                                              const std::string& comment, const Block& values,
                                              const std::string& numberFormat) {
  host::Worksheet& sheet = Sheet();
  // An after of 0 or more inserts right after that column. Otherwise the column goes before the
  // tag column if there is one, or after the last column. For example, with 5 columns and tags in
  // column 5, pos is 5 and the tag column moves to 6.
  const std::int32_t pos = after >= 0 ? after + 1 : (tagColumn_ == 0 ? columns_ + 1 : tagColumn_);
  sheet.Insert(Area::Columns(pos, pos), host::Shift::ToRight);
  // Only rows 2..lastRow_ get the number format; the header keeps its own.
  if (!numberFormat.empty() && lastRow_ >= 2) {
    sheet.SetStyle(Area{2, pos, lastRow_, pos}, host::StyleProperty::NumberFormat, Variant(numberFormat));
  }
  if (!values.IsEmpty() && lastRow_ >= 1) {
    // Host errors while writing values are swallowed, so the column still gets its caption, bold
    // header and width. Block row 1 is written too and then replaced by the caption.
    try {
      // Only the rows the block has: a shorter block must not fill the rest with #N/A.
      const std::int32_t rows = std::min(lastRow_, values.Rows());
      Block column(rows, 1);
      for (std::int32_t r = 1; r <= rows; ++r) column(r, 1) = CellInput(values(r, 1));
      sheet.SetValues(Area{1, pos, rows, pos}, column);
    } catch (const HostError&) {
    }
  }
  // The comment is attached to the header cell before the caption is written.
  if (!comment.empty()) AddCellComment(sheet.Cell(1, pos), comment);
  sheet.SetValue(Area::Cell(1, pos), CellInput(Variant(caption)));
  try {
    sheet.SetStyle(Area::Cell(1, pos), host::StyleProperty::FontBold, Variant(true));
  } catch (const HostError&) {
  }
  sheet.AutoFitColumns(Area::Columns(pos, pos));
  // Reinit re-reads the sheet, so names, types and the tag column's position account for the
  // inserted column.
  Reinit();
  return pos;
}

void clsWorksheetSchema::DeleteColumn(std::string_view name) {
  const std::int32_t col = ColumnNumber(name);
  // An unknown name does nothing.
  if (col == 0) return;
  Sheet().Delete(Area::Columns(col, col), host::Shift::ToLeft);
  Reinit();
}

void clsWorksheetSchema::DeleteColumnsAt(std::vector<std::int32_t> columns) {
  // Sorting, removing duplicates and dropping numbers out of range lets the deletion run from the
  // highest column down. Each deletion then leaves the numbers still to delete in place. For
  // example, {2, 5, 2} deletes 5 and then 2.
  std::sort(columns.begin(), columns.end());
  columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
  std::erase_if(columns, [&](std::int32_t c) { return !ColumnInRange(c); });
  if (columns.empty()) return;
  host::Worksheet& sheet = Sheet();
  try {
    for (auto it = columns.rbegin(); it != columns.rend(); ++it) sheet.Delete(Area::Columns(*it, *it), host::Shift::ToLeft);
  } catch (const HostError&) {
    Reinit();  // the columns describe the sheet as the refusal left it
    throw;
  }
  Reinit();
}

std::int32_t clsWorksheetSchema::CreateOriginalRowColumn() {
  const std::string caption = Msg(2289, "OriginalRow");
  // The block has at least one row, so it is valid even when lastRow_ is 0. Row r holds the number
  // r.
  Block values(std::max(lastRow_, 1), 1);
  values(1, 1) = Variant(caption);
  for (std::int32_t r = 2; r <= lastRow_; ++r) values(r, 1) = Variant(r);
  const std::int32_t col = CreateColumn(caption, -1, std::string(), values);
  host::Worksheet& sheet = Sheet();
  // The whole new column, header included, gets the format; CreateColumn was given no number
  // format.
  sheet.SetStyle(Area{1, col, std::max(lastRow_, 1), col}, host::StyleProperty::NumberFormat, Variant("#,###"));
  sheet.SetStyle(Area::Cell(1, col), host::StyleProperty::FontBold, Variant(true));
  return col;
}

// ---- Values and formats ----------------------------------------------------------------------

Variant clsWorksheetSchema::NormalizeValue(std::int32_t col, const Variant& value) const {
  if (iColTypes(col) == kColDate) {
    // In date columns, any value that ToDateSerial can read becomes its serial number. Other
    // values, and other columns, pass through unchanged.
    if (const std::optional<double> serial = ToDateSerial(value)) return Variant(*serial);
  }
  return value;
}

Variant clsWorksheetSchema::Value(std::int32_t row, std::int32_t col) const {
  // Reads through Sheet(), so it throws when there is no sheet; Values passes sheet_ on as it is.
  return Sheet().GetValues(Area::Cell(row, col))(1, 1);
}

Block clsWorksheetSchema::Values(std::int32_t row1, std::int32_t col1, std::int32_t row2, std::int32_t col2) const {
  return host::Range(sheet_, Area{row1, col1, row2, col2}).Values();
}

Block clsWorksheetSchema::ValuesEx(std::int32_t row1, std::int32_t col1, std::int32_t row2, std::int32_t col2) const {
  // A negative col2 means the last column.
  row2 = RowOr(row2, lastRow_);
  col2 = col2 < 0 ? lastColumn_ : col2;
  Block block = Values(row1, col1, row2, col2);
  std::vector<std::int32_t> dateCols;
  for (std::int32_t j = 1; j <= block.Cols(); ++j) {
    // Block column j is sheet column col1 + j - 1, so types are looked up by sheet column.
    if (iColTypes(col1 + j - 1) == kColDate) dateCols.push_back(j);
  }
  if (dateCols.empty()) return block;
  const std::int32_t firstBodyRow = row1 > 1 ? 1 : 2;  // block row of sheet row 2 or later
  for (std::int32_t i = firstBodyRow; i <= block.Rows(); ++i) {
    for (std::int32_t j : dateCols) {
      Variant& v = block(i, j);
      // Dates become plain serial numbers.
      if (v.IsDate()) v = Variant(v.Number());
    }
  }
  return block;
}

Block clsWorksheetSchema::ColumnValues(std::int32_t col, std::int32_t row1, std::int32_t row2) const {
  Block block = Values(row1, col, RowOr(row2, lastRow_), col);
  for (Variant& v : block.Cells()) {
    // Unlike ValuesEx, every cell is converted, header row included, whatever the column's type.
    if (v.IsDate()) v = Variant(v.Number());
  }
  return block;
}

void clsWorksheetSchema::SetColumnValues(std::int32_t col, const Block& values, std::int32_t row1,
                                         std::int32_t row2) {
  // Host errors are swallowed and the caller is not told.
  try {
    row2 = RowOr(row2, lastRow_);
    // Only the rows the block has: a shorter block must not fill the rest with #N/A.
    row2 = std::min(row2, row1 + values.Rows() - 1);
    // For example, row1 = 2 with a 3-row block writes rows 2..4, even on a sheet of 100 rows.
    if (row2 < row1 || values.Cols() < 1) return;
    Block column(row2 - row1 + 1, 1);
    // Block row r goes to sheet row row1 + r - 1.
    for (std::int32_t r = 1; r <= column.Rows(); ++r) column(r, 1) = CellInput(values(r, 1));
    Sheet().SetValues(Area{row1, col, row2, col}, column);
  } catch (const HostError&) {
  }
}

Block clsWorksheetSchema::ColumnFormulas(std::int32_t col, std::int32_t row1, std::int32_t row2) const {
  return host::Range(sheet_, Area{row1, col, RowOr(row2, lastRow_), col}).Formulas();
}

Block clsWorksheetSchema::ColumnFormat(std::int32_t col, std::int32_t row1, std::int32_t row2) const {
  row2 = RowOr(row2, lastRow_);
  host::Worksheet& sheet = Sheet();
  // Taking max with 0 gives an empty block when row2 comes before row1.
  Block block(std::max(row2 - row1 + 1, 0), 1);
  for (std::int32_t r = row1; r <= row2; ++r) {
    // There is one host call per cell, so the cost grows with the row count. A cell the host
    // reports no format for becomes empty.
    const std::optional<Variant> f = sheet.GetStyle(Area::Cell(r, col), host::StyleProperty::NumberFormat);
    block(r - row1 + 1, 1) = f ? *f : Variant();
  }
  return block;
}

void clsWorksheetSchema::SetColumnFormat(std::int32_t col, const std::string& format, std::int32_t row1,
                                         std::int32_t row2) {
  row2 = RowOr(row2, lastRow_);
  // An empty row range sets nothing.
  if (row2 < row1) return;
  Sheet().SetStyle(Area{row1, col, row2, col}, host::StyleProperty::NumberFormat, Variant(format));
}

void clsWorksheetSchema::FormatColumn(std::int32_t col, const std::string& format) {
  // The header row is left out.
  SetColumnFormat(col, format, FirstDataRow(), lastRow_);
}

double clsWorksheetSchema::ColumnWidth(std::int32_t col) const { return Sheet().ColumnWidth(col); }

void clsWorksheetSchema::SetColumnWidth(std::int32_t col, double width) { Sheet().SetColumnWidth(col, col, width); }

void clsWorksheetSchema::AutofitColumn(std::int32_t col) {
  // Falls back to row 1 when there are no data rows, so the header alone then decides the width.
  const std::int32_t first = lastRow_ >= FirstDataRow() ? FirstDataRow() : 1;
  Sheet().AutoFitColumns(Area{first, col, std::max(lastRow_, 1), col});
}

void clsWorksheetSchema::autofit() {
  Sheet().AutoFitColumns(Area{1, 1, std::max(lastRow_, 1), std::max(columns_, 1)});
}

clsCellFormat clsWorksheetSchema::CellFormat(std::int32_t row, std::int32_t col) const {
  clsCellFormat format;
  format.LoadFromRange(host::Range(sheet_, Area::Cell(row, col)));
  return format;
}

// ---- Ranges ----------------------------------------------------------------------------------

host::Area clsWorksheetSchema::TableArea() const {
  // The area has at least one row and one column, so it stays valid for an empty schema.
  return Area{1, 1, std::max(lastRow_, 1), std::max(columns_, 1)};
}

host::Range clsWorksheetSchema::AppRange(std::string_view address) const {
  host::Application& app = HostApp();
  host::WorksheetPtr sheet;
  const std::optional<RangeRef> ref = ParseA1(address);
  // A sheet-qualified address is looked up in the active workbook, not the schema's book. An
  // unqualified address uses the active sheet.
  if (ref && !ref->sheet.empty()) {
    host::WorkbookPtr book = app.ActiveWorkbook();
    if (!book) throw HostError("There is no active workbook");
    sheet = book->Worksheet(ref->sheet);
  } else {
    sheet = app.ActiveSheet();
  }
  if (!sheet) throw HostError("There is no active worksheet");
  return sheet->Range(address);
}

host::Range clsWorksheetSchema::Range(std::string_view address) const {
  host::Worksheet& sheet = Sheet();
  // An empty address means an area of the used area's size anchored at A1, even when the used area
  // starts further in.
  if (address.empty()) {
    const Area used = sheet.UsedArea();
    return host::Range(sheet_, Area{1, 1, used.RowCount(), used.ColCount()});
  }
  return sheet.Range(address);
}

host::Range clsWorksheetSchema::RowRange(std::int32_t row1, std::int32_t col1, std::int32_t row2,
                                         std::int32_t col2) const {
  return host::Range(sheet_, Area{RowOr(row1, 1), RowOr(col1, 1), RowOr(row2, rowsInclHeader_), RowOr(col2, columns_)});
}

host::Range clsWorksheetSchema::ColumnRange(std::int32_t col, std::int32_t row1, std::int32_t row2) const {
  return host::Range(sheet_, Area{RowOr(row1, 1), col, RowOr(row2, rowsInclHeader_), col});
}

host::Range clsWorksheetSchema::SelectRange(std::int32_t row1, std::int32_t col1, std::int32_t row2,
                                            std::int32_t col2) {
  // A negative row2 or col2 selects only the single cell at row1, col1.
  const Area area = row2 < 0 || col2 < 0 ? Area::Cell(row1, col1) : Area{row1, col1, row2, col2};
  host::Range range(sheet_, area);
  range.Select();
  return range;
}

void clsWorksheetSchema::UpdateUsedRange() {
  const Area used = Sheet().UsedArea();
  lastRow_ = used.RowCount();
  // Init sets rowsInclHeader_ to dataRows_ + 1; the two values agree when data starts at row 2.
  rowsInclHeader_ = lastRow_;
  columns_ = used.ColCount();
  lastColumn_ = columns_;
}

void clsWorksheetSchema::InsertRows(std::int32_t row, std::int32_t count) {
  if (count < 1) return;
  Sheet().Insert(Area::Rows(row, row + count - 1), host::Shift::Down);
  UpdateUsedRange();
}

// True when the used area is one row by one column, which includes a sheet holding a single value
// in A1.
bool clsWorksheetSchema::IsBlankWorksheet() const { return rowsInclHeader_ == 1 && columns_ == 1; }

void clsWorksheetSchema::Activate() {
  try {
    // A failure to activate is ignored.
    Sheet().Activate();
  } catch (const HostError&) {
  }
}

// ---- Output sheets ---------------------------------------------------------------------------

namespace {
host::WorkbookPtr BookOrActive(const std::string& name) {
  host::Application& app = HostApp();
  host::WorkbookPtr book = name.empty() ? nullptr : app.FindWorkbook(name);
  // Falls back to the active workbook when the name is empty or no open book has it.
  return book ? book : app.ActiveWorkbook();
}
}  // namespace

std::string clsWorksheetSchema::newSheet(const std::string& prefix, const std::string& part2,
                                         const std::string& part3) {
  // For example, prefix "Sorted", sheet "Data" and part2 "by Name" propose "Sorted Data by Name",
  // cut to kMaxOutputSheetName characters.
  std::string proposed = prefix.empty() ? sheetName_ : prefix + " " + sheetName_;
  if (!part2.empty()) proposed += " " + part2;
  if (!part3.empty()) proposed += " " + part3;
  return CreateSheet(LeftChars(proposed, kMaxOutputSheetName));
}

std::string clsWorksheetSchema::CreateSheet(const std::string& name) {
  try {
    host::WorkbookPtr book = BookOrActive(workbookName_);
    if (!book) return std::string();
    // The added sheet's own name is what gets recorded and returned, because it may differ from
    // the proposed name.
    host::WorksheetPtr sheet = AddUniqueSheet(*book, name);
    if (!sheet) return std::string();
    SetCurrentOutputSheet(book->Name(), sheet->Name());
    return sheet->Name();
  } catch (const HostError& e) {
    Log({"*** Error: clsWorksheetSchema.CreateSheet(", name, "): ", e.what()});
    // Failures return an empty name, the caller's sign that no sheet was made.
    return std::string();
  }
}

std::string clsWorksheetSchema::SelectSheet(const std::string& prefix) {
  bool choose = false;
  // With no picker, this adds a new sheet to the schema's book.
  return SelectSheet(prefix, choose);
}

std::string clsWorksheetSchema::SelectSheet(const std::string& prefix, bool& choose, const std::string& caption) {
  const std::string title = caption.empty() ? Msg(1961, "Select Output Sheet") : caption;
  // The folder listing keeps its caption as the name. Every other prefix gets the source sheet's
  // name appended after a space.
  const std::string proposed = prefix == Msg(2110, "Folder Listing") ? prefix : prefix + " " + sheetName_;
  try {
    host::WorksheetPtr sheet;
    if (choose) {
      const SheetChoice pick = CurrentUi().PickSheet(title, proposed);
      // A cancelled pick, an unknown book or a picked sheet that is not found all return an empty
      // name.
      if (pick.cancelled) return std::string();
      host::WorkbookPtr book = HostApp().FindWorkbook(pick.workbook);
      if (!book) return std::string();
      // An empty sheet choice means a new sheet in the picked book.
      if (pick.sheet.empty()) {
        book->Activate();
        sheet = AddUniqueSheet(*book, proposed);
      } else {
        sheet = book->FindWorksheet(pick.sheet);
      }
    } else {
      host::WorkbookPtr book = BookOrActive(workbookName_);
      if (book) sheet = AddUniqueSheet(*book, proposed);
    }
    if (!sheet) return std::string();
    sheet->Activate();
    SetCurrentOutputSheet(sheet->Parent()->Name(), sheet->Name());
    // choose comes back true when the output sheet already holds more than one cell, so the caller
    // learns whether it got a used sheet.
    choose = sheet->UsedArea().CellCount() > 1;
    return sheet->Name();
  } catch (const HostError& e) {
    Log({"*** Error: clsWorksheetSchema.SelectSheet(", proposed, "): ", e.what()});
    return std::string();
  }
}

}  // namespace tf

/*
 * Adapts one Calc sheet to the host's Worksheet interface by turning 1-based host areas into the
 * office's 0-based cell ranges and UNO calls. Nearly every operation first resolves the sheet
 * through Position, directly or through RangeOf. A closed workbook or a deleted sheet therefore
 * throws a HostError before the office is asked. Each office step runs inside Office under a label
 * naming that step. Reads are clipped to the used area, and writes pick between a data-array path
 * for plain values and a formula-array path that makes the office parse typed input. Conditional
 * format rules made here are recorded in rules_ next to the office's own entries and cell styles,
 * and selection goes through the document's current controller.
 */
#include "hosts/calc/CalcWorksheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/beans/XPropertyState.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/lang/Locale.hpp>
#include <com/sun/star/sheet/CellDeleteMode.hpp>
#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/CellInsertMode.hpp>
#include <com/sun/star/sheet/FormulaResult.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangeFormula.hpp>
#include <com/sun/star/sheet/XCellRangeMovement.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XCellSeries.hpp>
#include <com/sun/star/sheet/XSheetAnnotation.hpp>
#include <com/sun/star/sheet/XSheetAnnotationAnchor.hpp>
#include <com/sun/star/sheet/XSheetAnnotations.hpp>
#include <com/sun/star/awt/Point.hpp>
#include <com/sun/star/sheet/XSheetAnnotationsSupplier.hpp>
#include <com/sun/star/sheet/XSheetCellCursor.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/sheet/XSheetOperation.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/sheet/XUsedAreaCursor.hpp>
#include <com/sun/star/sheet/FillDirection.hpp>
#include <com/sun/star/table/CellContentType.hpp>
#include <com/sun/star/table/CellHoriJustify.hpp>
#include <com/sun/star/table/TableSortField.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/table/XTableColumns.hpp>
#include <com/sun/star/table/XTableRows.hpp>
#include <com/sun/star/text/XSimpleText.hpp>
#include <com/sun/star/util/XMergeable.hpp>
#include <com/sun/star/util/XNumberFormatTypes.hpp>
#include <com/sun/star/util/XNumberFormats.hpp>
#include <com/sun/star/util/XNumberFormatsSupplier.hpp>
#include <com/sun/star/util/NumberFormat.hpp>
#include <com/sun/star/util/XProtectable.hpp>
#include <com/sun/star/util/XSortable.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>
#include <com/sun/star/awt/FontWeight.hpp>
#include <com/sun/star/container/XNameContainer.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/sheet/ConditionOperator.hpp>
#include <com/sun/star/sheet/XSheetConditionalEntries.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/awt/FontSlant.hpp>
#include <com/sun/star/awt/FontUnderline.hpp>
#include <com/sun/star/util/CellProtection.hpp>

#include "addin/host/HostError.h"
#include "addin/host/Range.h"
#include "hosts/calc/CalcApplication.h"
#include "hosts/calc/CalcWorkbook.h"
#include "hosts/calc/OfficeCall.h"
#include "hosts/calc/UnoValues.h"
#include "hosts/embedded/Palette.h"

namespace tf::calc {

namespace uno = css::uno;
namespace sheet = css::sheet;
namespace table = css::table;
namespace container = css::container;
namespace text = css::text;
using uno::Reference;
using uno::UNO_QUERY_THROW;

namespace {

// Calc measures in hundredths of a millimetre; the host in points and in characters of the
// standard font (about 5.25 points each, and 3.75 points of margin).
constexpr double kPointsPerHmm = 72.0 / 2540.0;
// One hundredth of a millimetre is 72/2540 of a point, so 2540 hmm (one inch) gives 72 points.
double HmmToPoints(sal_Int32 hmm) { return hmm * kPointsPerHmm; }
// Rounds to the nearest whole hmm: 12 points / 0.028346 = 423.3, which stores 423.
sal_Int32 PointsToHmm(double points) { return static_cast<sal_Int32>(std::lround(points / kPointsPerHmm)); }
// Standard-font characters to points: 8.43 characters give 8.43 * 5.25 + 3.75 = 48.01 points; zero
// or negative widths give 0.
double CharsToPoints(double chars) { return chars <= 0 ? 0 : chars * 5.25 + 3.75; }
// Inverse of CharsToPoints, rounded to two decimals: 48 points give (48 - 3.75) / 5.25 = 8.4286,
// shown as 8.43; anything at or below the 3.75-point margin reads as 0.
double PointsToChars(double points) { return points <= 3.75 ? 0 : std::round((points - 3.75) / 5.25 * 100) / 100; }

// Runs an office call, turning its exceptions into the host's refusal naming what failed.

std::vector<table::CellRangeAddress> Addresses(const Reference<sheet::XSheetCellRanges>& ranges) {
  // Copies the office's list of range addresses into a vector so callers can loop over it; no
  // ranges give an empty vector.
  uno::Sequence<table::CellRangeAddress> seq = ranges->getRangeAddresses();
  return std::vector<table::CellRangeAddress>(seq.begin(), seq.end());
}

}  // namespace

// Both interface queries throw at construction when the sheet object lacks them, so Position can
// use them later without checks. The workbook is held weakly, so a sheet handle never keeps its
// workbook alive.
CalcWorksheet::CalcWorksheet(std::weak_ptr<CalcWorkbook> book, Reference<sheet::XSpreadsheet> sheet)
    : book_(std::move(book)),
      sheet_(std::move(sheet)),
      addressable_(sheet_, UNO_QUERY_THROW),
      named_(sheet_, UNO_QUERY_THROW) {}

// Every operation that needs the document comes through here, so a workbook that was freed or
// marked closed is reported as kObjectRequired before any office call.
std::shared_ptr<CalcWorkbook> CalcWorksheet::Book() const {
  auto book = book_.lock();
  if (!book || !book->Exists()) throw host::HostError("The workbook of this sheet is closed.", host::HostError::kObjectRequired);
  return book;
}

// Returns the sheet's 0-based index in its document, or throws. Book is checked first, so a closed
// workbook is reported as closed rather than as a deleted sheet.
sal_Int16 CalcWorksheet::Position() const {
  auto book = Book();
  if (deleted_) throw host::HostError("The sheet was deleted.", host::HostError::kObjectRequired);
  // The office makes a new sheet object on each access, so sheets are told apart by the
  // position each object keeps up to date, checked against the document's sheet there.
  try {
    // The index this office object currently reports for itself.
    sal_Int16 pos = addressable_->getRangeAddress().Sheet;
    Reference<container::XIndexAccess> sheets(book->Document()->getSheets(), UNO_QUERY_THROW);
    // The reported index must exist in the document, and the sheet there must carry this object's
    // name; any mismatch falls through to the "deleted" error.
    if (pos >= 0 && pos < sheets->getCount()) {
      Reference<container::XNamed> there(sheets->getByIndex(pos), UNO_QUERY_THROW);
      if (there->getName() == named_->getName()) return pos;
    }
  } catch (const uno::Exception&) {
  }
  // Reached both on a mismatch and on any office exception above, so callers see one error for
  // every way the sheet can be gone.
  throw host::HostError("The sheet was deleted.", host::HostError::kObjectRequired);
}

// Always throws; callers such as GetStyle rely on it not returning after a failed lookup.
void CalcWorksheet::NotAvailable(const char* what) const {
  throw host::HostError(std::string(what) + " is not available on this host (LibreOffice Calc).");
}

// Host areas are 1-based and inclusive, the office's positions 0-based with the column first.
// B3:D5 (rows 3..5, columns 2..4) becomes getCellRangeByPosition(1, 2, 3, 4).
Reference<table::XCellRange> CalcWorksheet::RangeOf(const host::Area& a) const {
  Position();  // a deleted sheet throws here, before the office answers with a dead object
  return sheet_->getCellRangeByPosition(a.col1 - 1, a.row1 - 1, a.col2 - 1, a.row2 - 1);
}

// Returns false when the area lies wholly outside A1 to the used area's far corner. With used
// C3:F10, A1:B2 is kept whole, while G1:H2 returns false and the caller skips the office.
bool CalcWorksheet::ClipToUsed(const host::Area& area, host::Area& clipped) const {
  host::Area used = UsedArea();
  // The used area as Calc reports it starts at the first used cell; a block read from A1 must
  // still see the empty cells before it, so only the far edges are cut.
  host::Area bound{1, 1, used.row2, used.col2};
  if (!bound.Intersects(area)) return false;
  clipped = bound.Intersect(area);
  return true;
}

// ---- The sheet --------------------------------------------------------------------------

std::string CalcWorksheet::Name() const {
  // Position runs first so that a deleted sheet throws instead of reading the name of the
  // neighbour its office object moved to.
  return Office("Name", [&] {
    Position();
    return FromOUString(Reference<container::XNamed>(sheet_, UNO_QUERY_THROW)->getName());
  });
}

void CalcWorksheet::SetName(const std::string& name) {
  if (name.empty() || name.size() > 31 || name.find_first_of(":\\/?*[]") != std::string::npos ||
      name.front() == '\'' || name.back() == '\'')
    throw host::HostError(std::string("\"") + name + "\" is not a valid sheet name.");
  auto book = Book();
  // A match that is this very handle is allowed, so renaming a sheet to its own name passes; the
  // workbook keeps one handle per sheet, which makes the pointer comparison valid.
  auto other = book->FindWorksheet(name);
  if (other && other.get() != this) throw host::HostError(std::string("A sheet named \"") + name + "\" already exists.");
  Office("Rename sheet", [&] { Reference<container::XNamed>(sheet_, UNO_QUERY_THROW)->setName(ToOUString(name)); });
}

// Host index is 1-based: the first sheet, at position 0, has Index 1.
std::int32_t CalcWorksheet::Index() const { return Position() + 1; }

host::WorkbookPtr CalcWorksheet::Parent() const { return Book(); }

// Turns the throwing Position into a yes or no; a host refusal and an office exception both mean
// the sheet is gone.
bool CalcWorksheet::Exists() const {
  try {
    Position();
    return true;
  } catch (const host::HostError&) {
    return false;
  } catch (const uno::Exception&) {
    return false;
  }
}

// Without a spreadsheet view (the query does not throw) the office's active sheet is left alone,
// but the application is still told this workbook is active if it is alive.
void CalcWorksheet::Activate() {
  auto book = Book();
  Office("Activate sheet", [&] {
    Reference<css::frame::XModel> model(book->Document(), UNO_QUERY_THROW);
    Reference<sheet::XSpreadsheetView> view(model->getCurrentController(), uno::UNO_QUERY);
    if (view.is()) view->setActiveSheet(sheet_);
  });
  if (auto app = book->App()) app->SetActive(book);
}

// Selecting a sheet is the same as activating it here.
void CalcWorksheet::Select() { Activate(); }

// Refuses to delete the only sheet, and reads the name before removal because afterwards this
// handle can no longer resolve.
void CalcWorksheet::Delete() {
  auto book = Book();
  if (book->WorksheetCount() <= 1) throw host::HostError("The last sheet of a workbook cannot be deleted.");
  std::string name = Name();
  Office("Delete sheet", [&] { book->Document()->getSheets()->removeByName(ToOUString(name)); });
  // The office's object of a deleted sheet moves on to a neighbour; this handle must not.
  deleted_ = true;
}

// Copies within the workbook, or imports into another one when the target sheet belongs elsewhere.
// The office position is 0-based: before the sheet at Index 3 gives 2, after it gives 3, and
// without a target Index() puts the copy right after this sheet.
std::shared_ptr<host::Worksheet> CalcWorksheet::Copy(const std::shared_ptr<host::Worksheet>& before,
                                                      const std::shared_ptr<host::Worksheet>& after) {
  auto book = Book();
  auto target = before ? before : after;
  if (target && target->Parent() != book) return ImportInto(target->Parent(), target->Index() - (before ? 1 : 0));
  sal_Int16 pos = target ? static_cast<sal_Int16>(target->Index() - (before ? 1 : 0)) : static_cast<sal_Int16>(Index());
  std::string base = Name(), name;
  // Finds the first free name of the form "base (n)" starting at 2: with "Data" and "Data (2)"
  // taken, the copy becomes "Data (3)".
  for (int n = 2;; ++n) {
    name = base + " (" + std::to_string(n) + ")";
    if (!book->FindWorksheet(name)) break;
  }
  // The copy is made from the source's name, and the new sheet is then looked up by its new name
  // so the caller gets the workbook's single handle for it.
  Office("Copy sheet", [&] { book->Document()->getSheets()->copyByName(ToOUString(base), ToOUString(name), pos); });
  return book->Worksheet(name);
}

// A target in this workbook is a plain reorder. No target, or a target in another workbook, means
// copying there and then deleting the source, so a failed import leaves the original in place.
void CalcWorksheet::Move(const std::shared_ptr<host::Worksheet>& before, const std::shared_ptr<host::Worksheet>& after) {
  auto book = Book();
  auto target = before ? before : after;
  if (!target || target->Parent() != book) {
    // The sheet leaves only once its copy stands in the other workbook, and never the last one.
    if (book->WorksheetCount() <= 1) throw host::HostError("The last sheet of a workbook cannot be moved out of it.");
    auto app = book->App();
    // Without a target a new workbook must be made, which needs the application still alive.
    if (!target && !app) throw host::HostError("The office of this workbook is gone.", host::HostError::kObjectRequired);
    host::WorkbookPtr into = target ? target->Parent() : app->AddWorkbook();
    // Into a new workbook the copy goes first (position 0); otherwise it goes before or after the
    // target, 0-based as in Copy.
    std::int32_t at = target ? target->Index() - (before ? 1 : 0) : 0;
    auto copy = ImportInto(into, at);
    if (!target) {
      // A new workbook holds only the moved sheet.
      while (into->WorksheetCount() > 1) {
        // Deletes whichever sheet is not the copy: index 2 when the sheet at index 1 is the copy,
        // otherwise index 1, until only the copy remains.
        auto extra = into->WorksheetAt(into->WorksheetAt(1)->Name() == copy->Name() ? 2 : 1);
        extra->Delete();
      }
      if (copy->Name() != Name()) copy->SetName(Name());  // it was renamed only past the new book's own sheet
    }
    Delete();
    return;
  }
  // 0-based destination: before the sheet at Index 4 gives 3, after it gives 4.
  sal_Int16 pos = static_cast<sal_Int16>(target->Index() - (before ? 1 : 0));
  Office("Move sheet", [&] { book->Document()->getSheets()->moveByName(ToOUString(Name()), pos); });
}

// The office gives only a visible flag, so only Visible or Hidden can be reported.
host::SheetVisibility CalcWorksheet::Visible() const {
  return Office("Sheet visibility", [&] {
    bool on = Reference<css::beans::XPropertySet>(sheet_, UNO_QUERY_THROW)->getPropertyValue("IsVisible").get<bool>();
    return on ? host::SheetVisibility::Visible : host::SheetVisibility::Hidden;
  });
}

// Any value other than Visible hides the sheet.
void CalcWorksheet::SetVisible(host::SheetVisibility visibility) {
  Office("Sheet visibility", [&] {
    Reference<css::beans::XPropertySet>(sheet_, UNO_QUERY_THROW)
        ->setPropertyValue("IsVisible", uno::Any(visibility == host::SheetVisibility::Visible));
  });
}

bool CalcWorksheet::ProtectContents() const {
  return Office("Protection", [&] { return Reference<css::util::XProtectable>(sheet_, UNO_QUERY_THROW)->isProtected(); });
}

void CalcWorksheet::Protect(const std::string& password) {
  Office("Protect sheet", [&] { Reference<css::util::XProtectable>(sheet_, UNO_QUERY_THROW)->protect(ToOUString(password)); });
}

// Any office exception from unprotect is reported as a wrong password, outside the Office wrapper,
// so the message is always this one.
void CalcWorksheet::Unprotect(const std::string& password) {
  try {
    Reference<css::util::XProtectable>(sheet_, UNO_QUERY_THROW)->unprotect(ToOUString(password));
  } catch (const uno::Exception&) {
    throw host::HostError("The password you supplied is not correct.");
  }
}

// The page-break setting is kept in this handle only; no office property is read or written.
bool CalcWorksheet::DisplayPageBreaks() const { return pageBreaks_; }
void CalcWorksheet::SetDisplayPageBreaks(bool on) { pageBreaks_ = on; }

// ---- Ranges -----------------------------------------------------------------------------

host::Area CalcWorksheet::UsedArea() const {
  // The cursor is moved to the first used cell and then extended to the last one, so the area
  // starts at the first used cell, not at A1; ClipToUsed depends on that.
  return Office("Used range", [&] {
    Position();
    Reference<sheet::XSheetCellCursor> cursor = sheet_->createCursor();
    Reference<sheet::XUsedAreaCursor> used(cursor, UNO_QUERY_THROW);
    used->gotoStartOfUsedArea(false);
    used->gotoEndOfUsedArea(true);
    return FromAddress(Reference<sheet::XCellRangeAddressable>(cursor, UNO_QUERY_THROW)->getRangeAddress());
  });
}

// The result always has the full requested size; cells outside the used area are left as the Block
// constructor makes them.
Block CalcWorksheet::GetValues(const host::Area& area) const {
  Block out(area.RowCount(), area.ColCount());
  host::Area a;
  if (!ClipToUsed(area, a)) return out;
  Office("Reading cells", [&] {
    Reference<table::XCellRange> range = RangeOf(a);
    Reference<sheet::XCellRangesQuery> query(range, UNO_QUERY_THROW);
    // Which cells hold something at all: the office gives an empty cell as an empty text.
    std::vector<char> filled(static_cast<std::size_t>(a.RowCount()) * a.ColCount(), 0);
    // Office addresses are 0-based, so a cell at office row 6, column 4 in an area starting at row
    // 5, column 3 lands at index (6 - 4) * cols + (4 - 2).
    auto mark = [&](const Reference<sheet::XSheetCellRanges>& ranges, char value) {
      for (const auto& r : Addresses(ranges))
        for (sal_Int32 row = r.StartRow; row <= r.EndRow; ++row)
          for (sal_Int32 col = r.StartColumn; col <= r.EndColumn; ++col)
            filled[static_cast<std::size_t>(row - (a.row1 - 1)) * a.ColCount() + (col - (a.col1 - 1))] = value;
    };
    using sheet::CellFlags::VALUE, sheet::CellFlags::DATETIME, sheet::CellFlags::STRING, sheet::CellFlags::FORMULA;
    mark(query->queryContentCells(VALUE | DATETIME | STRING | FORMULA), 1);
    mark(query->queryContentCells(DATETIME), 2);
    // Formula cells: their results' types (an empty text result stays a text).
    mark(query->queryFormulaCells(sheet::FormulaResult::VALUE), 3);
    mark(query->queryFormulaCells(sheet::FormulaResult::STRING), 4);
    mark(query->queryFormulaCells(sheet::FormulaResult::ERROR), 5);
    Reference<sheet::XCellRangeData> data(range, UNO_QUERY_THROW);
    uno::Sequence<uno::Sequence<uno::Any>> rows = data->getDataArray();
    // Offsets of the clipped area inside the requested one, so each value lands at its place in
    // the full-size result.
    const sal_Int32 dr = a.row1 - area.row1, dc = a.col1 - area.col1;
    for (sal_Int32 r = 0; r < rows.getLength(); ++r) {
      const uno::Sequence<uno::Any>& row = rows[r];
      for (sal_Int32 c = 0; c < row.getLength(); ++c) {
        char kind = filled[static_cast<std::size_t>(r) * a.ColCount() + c];
        if (kind == 0) continue;
        Variant& cell = out(r + 1 + dr, c + 1 + dc);
        const uno::Any& any = row[c];
        // The data array does not carry an error's code, so each error cell is read on its own and
        // its office code is turned into the host's error.
        if (kind == 5) {
          Reference<table::XCell> xc = range->getCellByPosition(c, r);  // error cells only: few
          cell = Variant::Error(ErrorFromOfficeCode(xc->getError()));
          continue;
        }
        double number = 0;
        OUString text;
        // Numbers and text are taken from the data array; any other type leaves the cell as it
        // was.
        if (any >>= number) {
          // A date-formatted constant reads as a Date, as the host's Range.Value gives it.
          cell = kind == 2 ? Variant::Date(number) : Variant(number);
        } else if (any >>= text) {
          cell = Variant(FromOUString(text));
        }
      }
    }
  });
  return out;
}

void CalcWorksheet::SetValues(const host::Area& area, const Block& values) {
  const std::int32_t rows = area.RowCount(), cols = area.ColCount();
  // The product is taken in 64 bits so large areas cannot overflow; more than 50,000,000 cells are
  // refused before anything is built.
  if (static_cast<std::int64_t>(rows) * cols > 50'000'000)
    throw host::HostError(std::string("The block of ") + std::to_string(rows) + " x " + std::to_string(cols) + " cells is too large to write at once.");
  // A block smaller than the area pads the rest with #N/A: a 2x2 block written to a 3x3 area gives
  // #N/A in its third row and third column.
  auto at = [&](std::int32_t r, std::int32_t c) -> Variant {
    if (r > values.Rows() || c > values.Cols()) return Variant::Error(ErrorCode::NA);
    return values(r, c);
  };
  // Texts the office must parse as typed input go through the formula array; everything else
  // is stored as it is, which is the fast path for numbers and labels.
  bool parse = false;
  std::vector<host::Area> dates;
  for (std::int32_t r = 1; r <= rows; ++r)
    for (std::int32_t c = 1; c <= cols; ++c) {
      Variant v = at(r, c);
      if (v.IsError() || (v.IsString() && NeedsInputParsing(v.Text()))) parse = true;
      // Date cells are remembered by position so they can be given a date format after the write.
      if (v.IsDate()) dates.push_back(host::Area::Cell(area.row1 + r - 1, area.col1 + c - 1));
    }
  Office("Writing cells", [&] {
    Reference<table::XCellRange> range = RangeOf(area);
    if (parse) {
      uno::Sequence<uno::Sequence<OUString>> seq(rows);
      auto* rowPtr = seq.getArray();
      for (std::int32_t r = 1; r <= rows; ++r) {
        uno::Sequence<OUString> row(cols);
        auto* cellPtr = row.getArray();
        for (std::int32_t c = 1; c <= cols; ++c) {
          Variant v = at(r, c);
          std::string text;
          // Each value becomes typed input: empty stays empty, text goes through FormulaToOffice,
          // booleans and errors become formulas, and numbers and dates are written as numbers.
          switch (v.Type()) {
            case VarType::Empty: break;
            case VarType::String: text = FormulaToOffice(v.Text()); break;
            case VarType::Boolean: text = v.Bool() ? "=TRUE()" : "=FALSE()"; break;
            case VarType::Error: text = ErrorFormula(v.Error()); break;
            default: {
              char buffer[40];
              double n = v.Number();
              // A non-finite number cannot be typed, so it is written as a formula that evaluates
              // to an error.
              if (!std::isfinite(n)) {
                text = "=SQRT(-1)";
              } else {
                // %.17g prints enough digits to read back the same double.
                std::snprintf(buffer, sizeof buffer, "%.17g", n);
                text = buffer;
              }
            }
          }
          cellPtr[c - 1] = ToOUString(text);
        }
        rowPtr[r - 1] = row;
      }
      Reference<sheet::XCellRangeFormula>(range, UNO_QUERY_THROW)->setFormulaArray(seq);
    } else {
      uno::Sequence<uno::Sequence<uno::Any>> seq(rows);
      auto* rowPtr = seq.getArray();
      for (std::int32_t r = 1; r <= rows; ++r) {
        uno::Sequence<uno::Any> row(cols);
        auto* cellPtr = row.getArray();
        for (std::int32_t c = 1; c <= cols; ++c) {
          const Variant v = at(r, c);
          // An empty text leaves the cell empty; a void would store #N/A.
          cellPtr[c - 1] = ToCellAny(v);
        }
        rowPtr[r - 1] = row;
      }
      Reference<sheet::XCellRangeData>(range, UNO_QUERY_THROW)->setDataArray(seq);
    }
  });
  // A date written to a cell without a date format gets "m/d/yyyy", so it reads back as a date.
  for (const host::Area& d : dates) {
    std::string code = NumberFormatText(d);
    bool isDate = code.find_first_of("dDyY") != std::string::npos && code.find_first_of("\"") == std::string::npos;
    if (!isDate) SetNumberFormatText(d, "M/D/YYYY");
  }
}

// Fills a block of the area's size with the one value and passes it to SetValues, so parsing and
// date formatting apply as for a block.
void CalcWorksheet::SetValue(const host::Area& area, const Variant& value) {
  Block b(area.RowCount(), area.ColCount());
  for (Variant& v : b.Cells()) v = value;
  SetValues(area, b);
}

// Cells outside the used area read as empty text rather than as empty values; constants come back
// from the office as their typed text.
Block CalcWorksheet::GetFormulas(const host::Area& area) const {
  Block out(area.RowCount(), area.ColCount());
  for (Variant& v : out.Cells()) v = Variant(std::string());
  host::Area a;
  if (!ClipToUsed(area, a)) return out;
  Office("Reading formulas", [&] {
    auto seq = Reference<sheet::XCellRangeFormula>(RangeOf(a), UNO_QUERY_THROW)->getFormulaArray();
    for (sal_Int32 r = 0; r < seq.getLength(); ++r)
      for (sal_Int32 c = 0; c < seq[r].getLength(); ++c)
        out(r + 1 + a.row1 - area.row1, c + 1 + a.col1 - area.col1) = Variant(FormulaFromOffice(FromOUString(seq[r][c])));
  });
  return out;
}

// Cells past the block get the text "#N/A". Everything then goes through SetValues, which decides
// which texts the office must parse.
void CalcWorksheet::SetFormulas(const host::Area& area, const Block& formulas) {
  Block typed(area.RowCount(), area.ColCount());
  for (std::int32_t r = 1; r <= area.RowCount(); ++r)
    for (std::int32_t c = 1; c <= area.ColCount(); ++c) {
      Variant v = r <= formulas.Rows() && c <= formulas.Cols() ? formulas(r, c) : Variant(std::string("#N/A"));
      typed(r, c) = v;
    }
  SetValues(area, typed);
}

// Only the first cell is written; the office's fill then copies it with its relative references
// moved. For B2:D4 with =A1, the fill down gives B3 =A2 and B4 =A3, and the fill right across the
// whole range starts from each row's first cell.
void CalcWorksheet::SetFormula(const host::Area& area, const std::string& formula) {
  Office("Writing a formula", [&] {
    Reference<table::XCellRange> range = RangeOf(area);
    range->getCellByPosition(0, 0)->setFormula(ToOUString(FormulaToOffice(formula)));
    // The office's fill copies the first cell's formula with its relative references moved,
    // as the host's one-formula-for-an-area does: down the first column, then to the right.
    if (area.RowCount() > 1)
      Reference<sheet::XCellSeries>(RangeOf({area.row1, area.col1, area.row2, area.col1}), UNO_QUERY_THROW)
          ->fillAuto(sheet::FillDirection_TO_BOTTOM, 1);
    if (area.ColCount() > 1)
      Reference<sheet::XCellSeries>(range, UNO_QUERY_THROW)->fillAuto(sheet::FillDirection_TO_RIGHT, 1);
  });
}

// Reads the cell's shown string, as formatted by the office, not its underlying value.
std::string CalcWorksheet::GetText(std::int32_t row, std::int32_t col) const {
  return Office("Reading a cell's text", [&] {
    Reference<text::XSimpleText> t(RangeOf(host::Area::Cell(row, col))->getCellByPosition(0, 0), UNO_QUERY_THROW);
    return FromOUString(t->getString());
  });
}

// Three-way answer: false when no cell holds a formula, true when every cell does, and no value
// when they are mixed. For A1:B2 with formulas only in A1:A2, the count is 2 of 4, giving no
// value.
std::optional<bool> CalcWorksheet::HasFormula(const host::Area& area) const {
  return Office("Formula test", [&]() -> std::optional<bool> {
    Reference<sheet::XCellRangesQuery> q(RangeOf(area), UNO_QUERY_THROW);
    std::int64_t count = 0;
    for (const auto& r : Addresses(q->queryContentCells(sheet::CellFlags::FORMULA)))
      count += static_cast<std::int64_t>(r.EndRow - r.StartRow + 1) * (r.EndColumn - r.StartColumn + 1);
    if (count == 0) return false;
    if (count == area.CellCount()) return true;
    return std::nullopt;
  });
}

// ---- Formats ----------------------------------------------------------------------------

std::string CalcWorksheet::NumberFormatText(const host::Area& area) const {
  auto book = Book();
  return Office("Number format", [&] {
    Reference<css::beans::XPropertySet> props(RangeOf(area), UNO_QUERY_THROW);
    sal_Int32 key = 0;
    props->getPropertyValue("NumberFormat") >>= key;
    Reference<css::util::XNumberFormatsSupplier> supplier(book->Document(), UNO_QUERY_THROW);
    OUString code;
    supplier->getNumberFormats()->getByKey(key)->getPropertyValue("FormatString") >>= code;
    std::string text = FromOUString(code);
    return text == "General" ? std::string("General") : text;
  });
}

// The code is read as en-US, whatever the document's locale. A negative key from queryKey means
// the code is unknown, so it is added to the document first.
void CalcWorksheet::SetNumberFormatText(const host::Area& area, const std::string& code) {
  auto book = Book();
  Office("Number format", [&] {
    Reference<css::util::XNumberFormatsSupplier> supplier(book->Document(), UNO_QUERY_THROW);
    Reference<css::util::XNumberFormats> formats = supplier->getNumberFormats();
    css::lang::Locale english("en", "US", "");
    OUString text = ToOUString(code == "General" ? std::string("General") : code);
    sal_Int32 key = formats->queryKey(text, english, false);
    if (key < 0) key = formats->addNew(text, english);
    Reference<css::beans::XPropertySet>(RangeOf(area), UNO_QUERY_THROW)->setPropertyValue("NumberFormat", uno::Any(key));
  });
}

namespace {
// The office property behind each style key that maps one to one.
const char* StylePropertyName(host::StyleProperty p) {
  // Maps a host style property to one office cell property. Locked and FormulaHidden share the
  // CellProtection struct, and any property without a mapping gives null, which callers refuse.
  switch (p) {
    case host::StyleProperty::FontName: return "CharFontName";
    case host::StyleProperty::FontSize: return "CharHeight";
    case host::StyleProperty::FontBold: return "CharWeight";
    case host::StyleProperty::FontItalic: return "CharPosture";
    case host::StyleProperty::FontUnderline: return "CharUnderline";
    case host::StyleProperty::FontStrikethrough: return "CharStrikeout";
    case host::StyleProperty::FontColor: return "CharColor";
    case host::StyleProperty::InteriorColor: return "CellBackColor";
    case host::StyleProperty::HorizontalAlignment: return "HoriJustify";
    case host::StyleProperty::WrapText: return "IsTextWrapped";
    case host::StyleProperty::ShrinkToFit: return "ShrinkToFit";
    case host::StyleProperty::Locked: return "CellProtection";
    case host::StyleProperty::FormulaHidden: return "CellProtection";
    default: return nullptr;
  }
}
}  // namespace

// No value means the cells differ in that property. The border index is not used for any property
// here.
std::optional<Variant> CalcWorksheet::GetStyle(const host::Area& area, host::StyleProperty property,
                                               host::BorderIndex) const {
  if (property == host::StyleProperty::NumberFormat) {
    // The range's property is ambiguous when its cells differ.
    Reference<css::beans::XPropertyState> state(RangeOf(area), UNO_QUERY_THROW);
    if (state->getPropertyState("NumberFormat") == css::beans::PropertyState_AMBIGUOUS_VALUE) return std::nullopt;
    return Variant(NumberFormatText(area));
  }
  const char* name = StylePropertyName(property);
  if (!name) NotAvailable("This formatting property");
  return Office("Reading a format", [&]() -> std::optional<Variant> {
    Reference<table::XCellRange> range = RangeOf(area);
    Reference<css::beans::XPropertyState> state(range, UNO_QUERY_THROW);
    if (state->getPropertyState(OUString::createFromAscii(name)) == css::beans::PropertyState_AMBIGUOUS_VALUE)
      return std::nullopt;
    uno::Any v = Reference<css::beans::XPropertySet>(range, UNO_QUERY_THROW)->getPropertyValue(OUString::createFromAscii(name));
    switch (property) {
      case host::StyleProperty::FontName: return Variant(FromOUString(v.get<OUString>()));
      case host::StyleProperty::FontSize: return Variant(static_cast<double>(v.get<float>()));
      // Any weight of semibold or heavier reads as bold.
      case host::StyleProperty::FontBold: return Variant(v.get<float>() >= css::awt::FontWeight::SEMIBOLD);
      case host::StyleProperty::FontItalic: return Variant(v.get<css::awt::FontSlant>() != css::awt::FontSlant_NONE);
      case host::StyleProperty::FontUnderline:
        return Variant(v.get<sal_Int16>() == css::awt::FontUnderline::NONE ? host::xlUnderlineStyleNone
                                                                            : host::xlUnderlineStyleSingle);
      case host::StyleProperty::FontStrikethrough: return Variant(v.get<sal_Int16>() != 0);
      case host::StyleProperty::FontColor: {
        sal_Int32 c = v.get<sal_Int32>();
        return Variant(c < 0 ? 0.0 : ColorFromOffice(c));  // automatic shows black
      }
      case host::StyleProperty::InteriorColor: {
        sal_Int32 c = v.get<sal_Int32>();
        return Variant(c < 0 ? 16777215.0 : ColorFromOffice(c));  // no fill shows white
      }
      case host::StyleProperty::HorizontalAlignment: {
        switch (v.get<table::CellHoriJustify>()) {
          case table::CellHoriJustify_LEFT: return Variant(host::xlHAlignLeft);
          case table::CellHoriJustify_CENTER: return Variant(host::xlHAlignCenter);
          case table::CellHoriJustify_RIGHT: return Variant(host::xlHAlignRight);
          case table::CellHoriJustify_BLOCK: return Variant(host::xlHAlignJustify);
          case table::CellHoriJustify_REPEAT: return Variant(host::xlHAlignFill);
          // Standard alignment and any other office value read as general.
          default: return Variant(host::xlHAlignGeneral);
        }
      }
      case host::StyleProperty::WrapText:
      case host::StyleProperty::ShrinkToFit: return Variant(v.get<bool>());
      case host::StyleProperty::Locked: return Variant(v.get<css::util::CellProtection>().IsLocked != 0);
      case host::StyleProperty::FormulaHidden: return Variant(v.get<css::util::CellProtection>().IsFormulaHidden != 0);
      default: return std::nullopt;
    }
  });
}

// `on` is worked out for every property: a boolean as it is, and any other value counts as true
// when its number is not zero.
void CalcWorksheet::SetStyle(const host::Area& area, host::StyleProperty property, const Variant& value,
                             host::BorderIndex) {
  if (property == host::StyleProperty::NumberFormat) {
    SetNumberFormatText(area, value.IsString() ? value.Text() : std::string("General"));
    return;
  }
  const char* name = StylePropertyName(property);
  if (!name) NotAvailable("This formatting property");
  Office("Setting a format", [&] {
    Reference<css::beans::XPropertySet> props(RangeOf(area), UNO_QUERY_THROW);
    OUString key = OUString::createFromAscii(name);
    const bool on = value.IsBoolean() ? value.Bool() : value.Number() != 0;
    uno::Any v;
    switch (property) {
      case host::StyleProperty::FontName: v <<= ToOUString(value.Text()); break;
      case host::StyleProperty::FontSize: v <<= static_cast<float>(value.Number()); break;
      case host::StyleProperty::FontBold: v <<= on ? css::awt::FontWeight::BOLD : css::awt::FontWeight::NORMAL; break;
      case host::StyleProperty::FontItalic: v <<= on ? css::awt::FontSlant_ITALIC : css::awt::FontSlant_NONE; break;
      case host::StyleProperty::FontUnderline:
        // None or 0 clears the underline, the double style gives a double line, and any other
        // number gives a single line.
        v <<= static_cast<sal_Int16>(value.Number() == host::xlUnderlineStyleNone || value.Number() == 0
                                         ? css::awt::FontUnderline::NONE
                                         : value.Number() == host::xlUnderlineStyleDouble ? css::awt::FontUnderline::DOUBLE
                                                                                          : css::awt::FontUnderline::SINGLE);
        break;
      case host::StyleProperty::FontStrikethrough: v <<= static_cast<sal_Int16>(on ? 1 : 0); break;
      case host::StyleProperty::FontColor: v <<= ColorToOffice(value.Number()); break;
      case host::StyleProperty::InteriorColor: v <<= ColorToOffice(value.Number()); break;
      case host::StyleProperty::HorizontalAlignment: {
        auto n = static_cast<std::int32_t>(value.Number());
        table::CellHoriJustify j = table::CellHoriJustify_STANDARD;
        // The mapping loses detail: center across selection becomes centered and distributed
        // becomes justified; unknown numbers give standard alignment.
        if (n == host::xlHAlignLeft) j = table::CellHoriJustify_LEFT;
        else if (n == host::xlHAlignCenter || n == host::xlHAlignCenterAcrossSelection) j = table::CellHoriJustify_CENTER;
        else if (n == host::xlHAlignRight) j = table::CellHoriJustify_RIGHT;
        else if (n == host::xlHAlignJustify || n == host::xlHAlignDistributed) j = table::CellHoriJustify_BLOCK;
        else if (n == host::xlHAlignFill) j = table::CellHoriJustify_REPEAT;
        v <<= j;
        break;
      }
      case host::StyleProperty::WrapText:
      case host::StyleProperty::ShrinkToFit: v <<= on; break;
      case host::StyleProperty::Locked:
      case host::StyleProperty::FormulaHidden: {
        css::util::CellProtection p;
        // Read, change, write, so setting Locked keeps the cell's FormulaHidden flag and the other
        // way round.
        props->getPropertyValue(key) >>= p;
        (property == host::StyleProperty::Locked ? p.IsLocked : p.IsFormulaHidden) = on;
        v <<= p;
        break;
      }
      default: break;
    }
    props->setPropertyValue(key, v);
  });
}

// Only the used part is cleared, since there is nothing beyond it. Values, dates, texts and
// formulas go, while formats and notes stay.
void CalcWorksheet::ClearContents(const host::Area& area) {
  host::Area a;
  if (!ClipToUsed(area, a)) return;
  using namespace sheet::CellFlags;
  Office("Clearing cells", [&] { Reference<sheet::XSheetOperation>(RangeOf(a), UNO_QUERY_THROW)->clearContents(VALUE | DATETIME | STRING | FORMULA); });
}

// Clears direct formatting, applied styles and text attributes, and leaves contents alone.
void CalcWorksheet::ClearFormats(const host::Area& area) {
  using namespace sheet::CellFlags;
  Office("Clearing formats", [&] { Reference<sheet::XSheetOperation>(RangeOf(area), UNO_QUERY_THROW)->clearContents(HARDATTR | STYLES | EDITATTR); });
}

// Clears contents, notes, formats and drawn objects in one call.
void CalcWorksheet::Clear(const host::Area& area) {
  using namespace sheet::CellFlags;
  Office("Clearing cells", [&] {
    Reference<sheet::XSheetOperation>(RangeOf(area), UNO_QUERY_THROW)
        ->clearContents(VALUE | DATETIME | STRING | FORMULA | ANNOTATION | HARDATTR | STYLES | EDITATTR | OBJECTS);
  });
}

// ---- Rows and columns -------------------------------------------------------------------

namespace {
// A one-row range across the columns yields their shared column object; a property set on it
// applies to every column from col1 to col2.
Reference<css::beans::XPropertySet> ColumnProps(const Reference<sheet::XSpreadsheet>& s, std::int32_t col1, std::int32_t col2) {
  Reference<table::XCellRange> r = s->getCellRangeByPosition(col1 - 1, 0, col2 - 1, 0);
  return Reference<css::beans::XPropertySet>(Reference<table::XColumnRowRange>(r, UNO_QUERY_THROW)->getColumns(), UNO_QUERY_THROW);
}
// The same for rows, using a one-column range down column A.
Reference<css::beans::XPropertySet> RowProps(const Reference<sheet::XSpreadsheet>& s, std::int32_t row1, std::int32_t row2) {
  Reference<table::XCellRange> r = s->getCellRangeByPosition(0, row1 - 1, 0, row2 - 1);
  return Reference<css::beans::XPropertySet>(Reference<table::XColumnRowRange>(r, UNO_QUERY_THROW)->getRows(), UNO_QUERY_THROW);
}
}  // namespace

// The office reports a column's left edge as the Position of its top cell, in hmm; column 1 is
// always 0. Any column past kMaxCols gives the last column's left edge plus its width, the sheet's
// right edge, or no width when that column is hidden.
double CalcWorksheet::ColumnLeft(std::int32_t col) const {
  return Office("Column position", [&] {
    Position();
    if (col <= 1) return 0.0;
    // The office gives each column's position in its own cell's property.
    Reference<css::beans::XPropertySet> cell(sheet_->getCellByPosition(std::min(col, kMaxCols) - 1, 0), UNO_QUERY_THROW);
    css::awt::Point p;
    cell->getPropertyValue("Position") >>= p;
    double left = HmmToPoints(p.X);
    if (col > kMaxCols) left += ColumnHidden(kMaxCols) ? 0 : CharsToPoints(ColumnWidth(kMaxCols));
    return left;
  });
}

// Same as ColumnLeft, for rows, with row heights already in points.
double CalcWorksheet::RowTop(std::int32_t row) const {
  return Office("Row position", [&] {
    Position();
    if (row <= 1) return 0.0;
    Reference<css::beans::XPropertySet> cell(sheet_->getCellByPosition(0, std::min(row, kMaxRows) - 1), UNO_QUERY_THROW);
    css::awt::Point p;
    cell->getPropertyValue("Position") >>= p;
    double top = HmmToPoints(p.Y);
    if (row > kMaxRows) top += RowHidden(kMaxRows) ? 0 : RowHeight(kMaxRows);
    return top;
  });
}

// hmm to points to characters: 2258 hmm are about 64.01 points, which give (64.01 - 3.75) / 5.25 =
// 11.48 characters.
double CalcWorksheet::ColumnWidth(std::int32_t col) const {
  return Office("Column width", [&] {
    Position();
    return PointsToChars(HmmToPoints(ColumnProps(sheet_, col, col)->getPropertyValue("Width").get<sal_Int32>()));
  });
}

// Widths are in characters from 0 to 255; width 0 converts to 0 hmm.
void CalcWorksheet::SetColumnWidth(std::int32_t col1, std::int32_t col2, double width) {
  if (width < 0 || width > 255) throw host::HostError("Unable to set the ColumnWidth property: the width must lie between 0 and 255.");
  Office("Column width", [&] {
    Position();
    ColumnProps(sheet_, col1, col2)->setPropertyValue("Width", uno::Any(PointsToHmm(CharsToPoints(width))));
  });
}

// Rounded to quarter points: 452 hmm are 12.81 points, which times 4 round to 51, giving 12.75.
double CalcWorksheet::RowHeight(std::int32_t row) const {
  return Office("Row height", [&] {
    Position();
    return std::round(HmmToPoints(RowProps(sheet_, row, row)->getPropertyValue("Height").get<sal_Int32>()) * 4) / 4;
  });
}

// Heights are in points from 0 to 409.
void CalcWorksheet::SetRowHeight(std::int32_t row1, std::int32_t row2, double height) {
  if (height < 0 || height > 409) throw host::HostError("Unable to set the RowHeight property: the height must lie between 0 and 409.");
  Office("Row height", [&] {
    Position();
    RowProps(sheet_, row1, row2)->setPropertyValue("Height", uno::Any(PointsToHmm(height)));
  });
}

// Hidden is the inverse of the office's IsVisible.
bool CalcWorksheet::RowHidden(std::int32_t row) const {
  return Office("Row visibility", [&] { Position(); return !RowProps(sheet_, row, row)->getPropertyValue("IsVisible").get<bool>(); });
}

void CalcWorksheet::SetRowsHidden(std::int32_t row1, std::int32_t row2, bool hidden) {
  Office("Row visibility", [&] { Position(); RowProps(sheet_, row1, row2)->setPropertyValue("IsVisible", uno::Any(!hidden)); });
}

bool CalcWorksheet::ColumnHidden(std::int32_t col) const {
  return Office("Column visibility", [&] { Position(); return !ColumnProps(sheet_, col, col)->getPropertyValue("IsVisible").get<bool>(); });
}

void CalcWorksheet::SetColumnsHidden(std::int32_t col1, std::int32_t col2, bool hidden) {
  Office("Column visibility", [&] { Position(); ColumnProps(sheet_, col1, col2)->setPropertyValue("IsVisible", uno::Any(!hidden)); });
}

// Setting OptimalWidth asks the office to fit every column of the area to its contents.
void CalcWorksheet::AutoFitColumns(const host::Area& area) {
  Office("AutoFit", [&] { Position(); ColumnProps(sheet_, area.col1, area.col2)->setPropertyValue("OptimalWidth", uno::Any(true)); });
}

void CalcWorksheet::AutoFitRows(const host::Area& area) {
  Office("AutoFit", [&] { Position(); RowProps(sheet_, area.row1, area.row2)->setPropertyValue("OptimalHeight", uno::Any(true)); });
}

// Whole rows or columns insert as such; otherwise an explicit shift is used, else an area at least
// as wide as tall shifts down. B2:E3 shifts down, and B2:B5 shifts right.
void CalcWorksheet::Insert(const host::Area& area, host::Shift shift) {
  sheet::CellInsertMode mode;
  if (area.IsEntireRows()) mode = sheet::CellInsertMode_ROWS;
  else if (area.IsEntireColumns()) mode = sheet::CellInsertMode_COLUMNS;
  else if (shift == host::Shift::ToRight) mode = sheet::CellInsertMode_RIGHT;
  else if (shift == host::Shift::Down) mode = sheet::CellInsertMode_DOWN;
  else mode = area.ColCount() >= area.RowCount() ? sheet::CellInsertMode_DOWN : sheet::CellInsertMode_RIGHT;
  Office("Insert", [&] {
    // The address carries the sheet's current index from Position.
    Reference<sheet::XCellRangeMovement>(sheet_, UNO_QUERY_THROW)->insertCells(ToAddress(Position(), area), mode);
  });
}

// Mirrors Insert: without a shift, an area at least as wide as tall shifts cells up, otherwise
// left.
void CalcWorksheet::Delete(const host::Area& area, host::Shift shift) {
  sheet::CellDeleteMode mode;
  if (area.IsEntireRows()) mode = sheet::CellDeleteMode_ROWS;
  else if (area.IsEntireColumns()) mode = sheet::CellDeleteMode_COLUMNS;
  else if (shift == host::Shift::ToLeft) mode = sheet::CellDeleteMode_LEFT;
  else if (shift == host::Shift::Up) mode = sheet::CellDeleteMode_UP;
  else mode = area.ColCount() >= area.RowCount() ? sheet::CellDeleteMode_UP : sheet::CellDeleteMode_LEFT;
  Office("Delete", [&] {
    Reference<sheet::XCellRangeMovement>(sheet_, UNO_QUERY_THROW)->removeRange(ToAddress(Position(), area), mode);
  });
}

// Keys are absolute column numbers when sorting rows, or row numbers when sorting columns, and
// become offsets into the range: sorting the rows of C5:F20 by column E gives Field 2.
void CalcWorksheet::Sort(const host::Area& area, const host::SortSpec& spec) {
  if (spec.keys.empty() || spec.keys.size() > 3) throw host::HostError("A sort takes one to three keys.");
  const bool byRows = spec.orientation == host::SortOrientation::Rows;
  uno::Sequence<table::TableSortField> fields(static_cast<sal_Int32>(spec.keys.size()));
  auto* f = fields.getArray();
  for (std::size_t i = 0; i < spec.keys.size(); ++i) {
    const host::SortKey& k = spec.keys[i];
    std::int32_t first = byRows ? area.col1 : area.row1, last = byRows ? area.col2 : area.row2;
    if (k.index < first || k.index > last) throw host::HostError("The sort key lies outside the range to sort.");
    f[i].Field = k.index - first;
    f[i].IsAscending = k.order == host::SortOrder::Ascending;
    f[i].IsCaseSensitive = spec.matchCase;
    f[i].FieldType = table::TableSortFieldType_AUTOMATIC;
  }
  bool header = spec.header == host::SortHeader::Yes;
  // A guess needs at least two rows. Only the first two rows are read, and the first row counts as
  // a header when its cell in the first key's column is text and the cell below it is not.
  if (spec.header == host::SortHeader::Guess && area.RowCount() > 1) {
    // The host guesses a header when the first row holds text over a key that holds none below.
    Block top = GetValues({area.row1, area.col1, std::min(area.row2, area.row1 + 1), area.col2});
    std::int32_t keyCol = spec.keys[0].index - area.col1 + 1;
    header = top(1, keyCol).IsString() && !(top.Rows() > 1 && top(2, keyCol).IsString());
  }
  Office("Sort", [&] {
    Reference<css::util::XSortable> sortable(RangeOf(area), UNO_QUERY_THROW);
    uno::Sequence<css::beans::PropertyValue> desc(5);
    auto* d = desc.getArray();
    d[0].Name = "SortFields";
    d[0].Value <<= fields;
    d[1].Name = "ContainsHeader";
    d[1].Value <<= header;
    d[2].Name = "IsSortColumns";  // true sorts the columns, left to right
    d[2].Value <<= !byRows;
    // Cell formats move with their contents.
    d[3].Name = "BindFormatsToContent";
    d[3].Value <<= true;
    d[4].Name = "IsCaseSensitive";
    d[4].Value <<= spec.matchCase;
    sortable->sort(desc);
  });
}

// ---- Filters: not offered yet -------------------------------------------------------------


// ---- Conditional formats ----------------------------------------------------------------
// Each rule is an entry of the office's conditional format of its cells, drawn with a cell
// style of its own ("Tallyframe Rule N") whose properties the rule's format sets. The sheet's
// list of rules is the one this host made; rules made in the office by hand are not listed.

std::int32_t CalcWorksheet::FormatConditionCount(const host::Area& area) const {
  // Counts only rules recorded in rules_ whose first area meets the given area.
  std::int32_t n = 0;
  for (const Rule& r : rules_)
    if (r.info.appliesTo.front().Intersects(area)) ++n;
  return n;
}

// The office's entries for the area are cleared and written back as the range's property. Then
// every recorded rule touching the area is dropped from rules_; their cell styles stay in the
// document.
void CalcWorksheet::DeleteFormatConditions(const host::Area& area) {
  Office("Deleting conditional formats", [&] {
    Reference<css::beans::XPropertySet> props(RangeOf(area), UNO_QUERY_THROW);
    Reference<sheet::XSheetConditionalEntries> entries(props->getPropertyValue("ConditionalFormat"), UNO_QUERY_THROW);
    entries->clear();
    props->setPropertyValue("ConditionalFormat", uno::Any(entries));
  });
  std::erase_if(rules_, [&](const Rule& r) { return r.info.appliesTo.front().Intersects(area); });
}

std::int32_t CalcWorksheet::AddFormatCondition(const host::Area& area, host::FormatConditionType type,
                                               host::FormatConditionOperator op, const std::string& formula1,
                                               const std::string& formula2) {
  auto book = Book();
  // The counter is shared by every sheet of the process, so each rule gets a new style name, such
  // as "Tallyframe Rule 3" for the third rule made.
  static int styles = 0;
  const std::string styleName = std::string("Tallyframe Rule ") + std::to_string(++styles);
  // Adds a leading "=" when missing so FormulaToOffice sees a formula, then drops the first
  // character again for the office's condition fields.
  auto strip = [](const std::string& f) { return FormulaToOffice(f.empty() || f[0] != '=' ? std::string("=") + f : f).substr(1); };
  // Expression rules keep the formula operator. A cell value rule without a comparison is refused
  // before anything in the office changes.
  sheet::ConditionOperator officeOp = sheet::ConditionOperator_FORMULA;
  if (type == host::FormatConditionType::CellValue) {
    switch (op) {
      case host::FormatConditionOperator::Between: officeOp = sheet::ConditionOperator_BETWEEN; break;
      case host::FormatConditionOperator::NotBetween: officeOp = sheet::ConditionOperator_NOT_BETWEEN; break;
      case host::FormatConditionOperator::Equal: officeOp = sheet::ConditionOperator_EQUAL; break;
      case host::FormatConditionOperator::NotEqual: officeOp = sheet::ConditionOperator_NOT_EQUAL; break;
      case host::FormatConditionOperator::Greater: officeOp = sheet::ConditionOperator_GREATER; break;
      case host::FormatConditionOperator::Less: officeOp = sheet::ConditionOperator_LESS; break;
      case host::FormatConditionOperator::GreaterEqual: officeOp = sheet::ConditionOperator_GREATER_EQUAL; break;
      case host::FormatConditionOperator::LessEqual: officeOp = sheet::ConditionOperator_LESS_EQUAL; break;
      default: throw host::HostError("A cell value rule needs a comparison.");
    }
  }
  Office("Adding a conditional format", [&] {
    Reference<css::lang::XMultiServiceFactory> factory(book->Document(), UNO_QUERY_THROW);
    Reference<css::style::XStyleFamiliesSupplier> families(book->Document(), UNO_QUERY_THROW);
    Reference<container::XNameContainer> cellStyles(families->getStyleFamilies()->getByName("CellStyles"), UNO_QUERY_THROW);
    // A style of that name left in the document is reused rather than inserted again.
    if (!cellStyles->hasByName(ToOUString(styleName)))
      cellStyles->insertByName(ToOUString(styleName), uno::Any(factory->createInstance("com.sun.star.style.CellStyle")));
    Reference<css::beans::XPropertySet> props(RangeOf(area), UNO_QUERY_THROW);
    Reference<sheet::XSheetConditionalEntries> entries(props->getPropertyValue("ConditionalFormat"), UNO_QUERY_THROW);
    uno::Sequence<css::beans::PropertyValue> rule(5);
    auto* r = rule.getArray();
    r[0].Name = "Operator";
    r[0].Value <<= officeOp;
    r[1].Name = "Formula1";
    r[1].Value <<= ToOUString(strip(formula1));
    r[2].Name = "Formula2";
    r[2].Value <<= ToOUString(formula2.empty() ? std::string() : strip(formula2));
    r[3].Name = "StyleName";
    r[3].Value <<= ToOUString(styleName);
    r[4].Name = "SourcePosition";  // relative references count from the area's first cell
    r[4].Value <<= table::CellAddress(Position(), area.col1 - 1, area.row1 - 1);
    entries->addNew(rule);
    props->setPropertyValue("ConditionalFormat", uno::Any(entries));
  });
  Rule added;
  added.info.type = type;
  added.info.op = op;
  added.info.formula1 = formula1;
  added.info.formula2 = formula2;
  added.info.appliesTo = {area};
  added.style = styleName;
  rules_.push_back(added);
  // The 1-based position of the new rule in rules_, the index SetFormatConditionStyle takes.
  return static_cast<std::int32_t>(rules_.size());
}

// Only rules made through this handle are listed, in the order they were added.
std::vector<host::FormatConditionInfo> CalcWorksheet::FormatConditions() const {
  std::vector<host::FormatConditionInfo> out;
  for (const Rule& r : rules_) out.push_back(r.info);
  return out;
}

// The format is set on the rule's own cell style, so it shows wherever the office applies that
// rule; index is 1-based into rules_.
void CalcWorksheet::SetFormatConditionStyle(std::int32_t index, host::StyleProperty property, const Variant& value,
                                            host::BorderIndex) {
  if (index < 1 || index > static_cast<std::int32_t>(rules_.size()))
    throw host::HostError("Subscript out of range", host::HostError::kSubscriptOutOfRange);
  auto book = Book();
  const bool on = value.IsBoolean() ? value.Bool() : value.Number() != 0;
  // Index colours go through the palette; an unknown index or an automatic colour gives -1, which
  // the office takes as automatic, as GetStyle reads it.
  auto colour = [&](bool indexed) -> sal_Int32 {
    if (!indexed) return ColorToOffice(value.Number());
    embedded::Color c;
    if (!embedded::FromHostColorIndex(static_cast<std::int32_t>(value.Number()), c) || c.kind == embedded::Color::Kind::Auto)
      return -1;  // automatic
    return static_cast<sal_Int32>(embedded::ResolveRgb(c, embedded::ColorRole::Fill));
  };
  const char* name = nullptr;
  uno::Any v;
  switch (property) {
    case host::StyleProperty::FontBold: name = "CharWeight"; v <<= on ? css::awt::FontWeight::BOLD : css::awt::FontWeight::NORMAL; break;
    case host::StyleProperty::FontItalic: name = "CharPosture"; v <<= on ? css::awt::FontSlant_ITALIC : css::awt::FontSlant_NONE; break;
    case host::StyleProperty::FontColor: name = "CharColor"; v <<= colour(false); break;
    case host::StyleProperty::FontColorIndex: name = "CharColor"; v <<= colour(true); break;
    case host::StyleProperty::InteriorColor: name = "CellBackColor"; v <<= colour(false); break;
    case host::StyleProperty::InteriorColorIndex: name = "CellBackColor"; v <<= colour(true); break;
    // A solid pattern is what a fill colour draws in the office; other patterns, pattern
    // colours and the rule's borders have no counterpart in its cell styles here.
    default: NotAvailable("This format of a conditional rule");
  }
  // Reached only for the six handled properties; every other property threw above.
  Office("Conditional format", [&] {
    Reference<css::style::XStyleFamiliesSupplier> families(book->Document(), UNO_QUERY_THROW);
    Reference<container::XNameAccess> cellStyles(families->getStyleFamilies()->getByName("CellStyles"), UNO_QUERY_THROW);
    Reference<css::beans::XPropertySet> style(cellStyles->getByName(ToOUString(rules_[index - 1].style)), UNO_QUERY_THROW);
    style->setPropertyValue(OUString::createFromAscii(name), v);
  });
}

// ---- Comments ---------------------------------------------------------------------------

namespace {
Reference<sheet::XSheetAnnotations> Annotations(const Reference<sheet::XSpreadsheet>& s) {
  return Reference<sheet::XSheetAnnotationsSupplier>(s, UNO_QUERY_THROW)->getAnnotations();
}
// Turns the note's 0-based position into the host's 1-based row and column.
host::CommentInfo Info(const Reference<sheet::XSheetAnnotation>& a) {
  host::CommentInfo info;
  table::CellAddress pos = a->getPosition();
  info.row = pos.Row + 1;
  info.col = pos.Column + 1;
  info.author = FromOUString(a->getAuthor());
  info.text = FromOUString(Reference<css::text::XSimpleText>(a, UNO_QUERY_THROW)->getString());
  return info;
}
}  // namespace

// The office gives every cell a note object, so a note with empty text counts as none.
std::optional<host::CommentInfo> CalcWorksheet::GetComment(std::int32_t row, std::int32_t col) const {
  return Office("Reading a comment", [&]() -> std::optional<host::CommentInfo> {
    Reference<sheet::XSheetAnnotationAnchor> anchor(RangeOf(host::Area::Cell(row, col))->getCellByPosition(0, 0), UNO_QUERY_THROW);
    Reference<sheet::XSheetAnnotation> a = anchor->getAnnotation();
    if (Reference<css::text::XSimpleText>(a, UNO_QUERY_THROW)->getString().isEmpty()) return std::nullopt;
    return Info(a);
  });
}

// Any note already at the cell is removed first, so each cell keeps one note.
void CalcWorksheet::SetComment(std::int32_t row, std::int32_t col, const std::string& text) {
  Office("Adding a comment", [&] {
    Position();
    table::CellAddress at(Position(), col - 1, row - 1);
    Reference<sheet::XSheetAnnotations> notes = Annotations(sheet_);
    // Walks backwards so removing an entry does not shift the indices still to be visited.
    for (sal_Int32 i = notes->getCount() - 1; i >= 0; --i) {
      Reference<sheet::XSheetAnnotation> a(notes->getByIndex(i), UNO_QUERY_THROW);
      if (a->getPosition().Row == at.Row && a->getPosition().Column == at.Column) notes->removeByIndex(i);
    }
    notes->insertNew(at, ToOUString(text));
  });
}

// Notes are kept when their 1-based cell lies outside the area.
void CalcWorksheet::DeleteComments(const host::Area& area) {
  Office("Deleting comments", [&] {
    Position();
    Reference<sheet::XSheetAnnotations> notes = Annotations(sheet_);
    for (sal_Int32 i = notes->getCount() - 1; i >= 0; --i) {
      Reference<sheet::XSheetAnnotation> a(notes->getByIndex(i), UNO_QUERY_THROW);
      if (area.Contains(a->getPosition().Row + 1, a->getPosition().Column + 1)) notes->removeByIndex(i);
    }
  });
}

// Lists every note on the sheet in the office's order, including notes not made through this
// handle.
std::vector<host::CommentInfo> CalcWorksheet::Comments() const {
  return Office("Reading comments", [&] {
    Position();
    std::vector<host::CommentInfo> out;
    Reference<sheet::XSheetAnnotations> notes = Annotations(sheet_);
    for (sal_Int32 i = 0; i < notes->getCount(); ++i)
      out.push_back(Info(Reference<sheet::XSheetAnnotation>(notes->getByIndex(i), UNO_QUERY_THROW)));
    return out;
  });
}

// Without an address the link points inside the document as "#" followed by the sub-address;
// without display text the target is shown.
void CalcWorksheet::AddHyperlink(const host::Area& area, const host::HyperlinkInfo& link) {
  // A cell hyperlink in the office is a HYPERLINK formula: it shows the text and follows the
  // address, which is what the add-in's links are for.
  std::string target = link.address.empty() ? std::string("#") + link.subAddress : link.address;
  std::string shown = link.textToDisplay.empty() ? target : link.textToDisplay;
  // Wraps a text in quotes and doubles inner quotes: He said "hi" becomes "He said ""hi""".
  auto quote = [](const std::string& s) {
    std::string q = "\"";
    for (char c : s) {
      if (c == '"') q += '"';
      q += c;
    }
    q += '"';
    return q;
  };
  // Goes through SetFormula, so every cell of the area gets the link.
  SetFormula(area, std::string("=HYPERLINK(") + quote(target) + "," + quote(shown) + ")");
}
// Links are formulas here, so clearing contents removes them and leaves formats.
void CalcWorksheet::DeleteHyperlinks(const host::Area& area) { ClearContents(area); }
std::vector<host::HyperlinkInfo> CalcWorksheet::Hyperlinks() const { return {}; }
std::int32_t CalcWorksheet::NameCount() const { return 0; }

// Merging across joins each row on its own: B2:D4 gives B2:D2, B3:D3 and B4:D4.
void CalcWorksheet::Merge(const host::Area& area, bool across) {
  Office("Merge", [&] {
    if (across) {
      for (std::int32_t r = area.row1; r <= area.row2; ++r)
        Reference<css::util::XMergeable>(RangeOf({r, area.col1, r, area.col2}), UNO_QUERY_THROW)->merge(true);
    } else {
      Reference<css::util::XMergeable>(RangeOf(area), UNO_QUERY_THROW)->merge(true);
    }
  });
}

void CalcWorksheet::UnMerge(const host::Area& area) {
  Office("UnMerge", [&] { Reference<css::util::XMergeable>(RangeOf(area), UNO_QUERY_THROW)->merge(false); });
}

// The cursor grows to the merged block holding the cell; a single cell means the cell is not
// merged.
std::optional<host::Area> CalcWorksheet::MergeArea(std::int32_t row, std::int32_t col) const {
  return Office("MergeArea", [&]() -> std::optional<host::Area> {
    Reference<sheet::XSheetCellCursor> cursor =
        sheet_->createCursorByRange(Reference<sheet::XSheetCellRange>(RangeOf(host::Area::Cell(row, col)), UNO_QUERY_THROW));
    cursor->collapseToMergedArea();
    host::Area a = FromAddress(Reference<sheet::XCellRangeAddressable>(cursor, UNO_QUERY_THROW)->getRangeAddress());
    if (a.CellCount() == 1) return std::nullopt;
    return a;
  });
}

// A single-cell area searches the whole used area. An empty result is refused with "No cells were
// found.", not returned.
std::vector<host::Area> CalcWorksheet::SpecialCells(const host::Area& area, host::SpecialCellType type,
                                                    std::int32_t valueTypes) const {
  host::Area a = area;
  if (area.CellCount() == 1) a = UsedArea();
  std::vector<host::Area> out = Office("SpecialCells", [&] {
    Reference<sheet::XCellRangesQuery> q(RangeOf(a), UNO_QUERY_THROW);
    Reference<sheet::XSheetCellRanges> found;
    using namespace sheet::CellFlags;
    switch (type) {
      case host::SpecialCellType::Blanks: found = q->queryEmptyCells(); break;
      case host::SpecialCellType::Constants: {
        sal_Int32 flags = 0;
        // Numbers include date constants; only the kinds asked for in valueTypes are matched.
        if (valueTypes & host::kSpecialNumbers) flags |= VALUE | DATETIME;
        if (valueTypes & host::kSpecialTextValues) flags |= STRING;
        found = q->queryContentCells(flags);
        break;
      }
      case host::SpecialCellType::Formulas: found = q->queryContentCells(FORMULA); break;
      case host::SpecialCellType::Visible: found = q->queryVisibleCells(); break;
      case host::SpecialCellType::Comments: found = q->queryContentCells(ANNOTATION); break;
      // The last cell is the used area's bottom-right corner, found without any query.
      case host::SpecialCellType::LastCell: {
        host::Area u = UsedArea();
        return std::vector<host::Area>{host::Area::Cell(u.row2, u.col2)};
      }
      default: NotAvailable("This kind of SpecialCells");
    }
    std::vector<host::Area> areas;
    for (const auto& r : Addresses(found)) areas.push_back(FromAddress(r));
    return areas;
  });
  if (out.empty()) throw host::HostError("No cells were found.");
  return out;
}

// Values or formula texts are read in one block, then cells are visited in a linear order that
// wraps.
std::optional<CellRef> CalcWorksheet::Find(const host::Area& area, const std::string& what, const host::FindOptions& options) const {
  // One block read, then the host's order: after the start cell, by rows or columns, wrapping.
  host::Area a;
  if (!ClipToUsed(area, a)) return std::nullopt;
  Block values = options.lookIn == host::FindLookIn::Formulas ? GetFormulas(a) : GetValues(a);
  auto fold = [&](std::string s) {
    if (!options.matchCase)
      for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  const std::string needle = fold(what);
  const std::int64_t rows = a.RowCount(), cols = a.ColCount(), n = rows * cols;
  const bool byRows = options.order == host::SearchOrder::ByRows;
  // By rows the index is r * cols + c, otherwise c * rows + r: in a 3x4 area searched by rows,
  // relative cell (1, 2) has index 6.
  auto indexOf = [&](std::int32_t row, std::int32_t col) -> std::int64_t {
    std::int64_t r = row - a.row1, c = col - a.col1;
    return byRows ? r * cols + c : c * rows + r;
  };
  std::int64_t start = options.hasAfter ? indexOf(options.afterRow, options.afterCol) : indexOf(area.row1, area.col1);
  // A start outside the area becomes the last cell, so the first forward step wraps to the area's
  // first cell.
  if (start < 0 || start >= n) start = n - 1;
  const bool forward = options.direction == host::SearchDirection::Next;
  for (std::int64_t step = 1; step <= n; ++step) {
    // The double modulo keeps backward steps in range: from index 0, one step back gives n - 1.
    std::int64_t i = ((forward ? start + step : start - step) % n + n) % n;
    std::int32_t r = static_cast<std::int32_t>(byRows ? i / cols : i % rows) + 1;
    std::int32_t c = static_cast<std::int32_t>(byRows ? i % cols : i / rows) + 1;
    const Variant& v = values(r, c);
    // Texts are used as read; other non-empty values are compared by their shown text, one office
    // read each.
    std::string text = v.IsString() ? v.Text() : v.IsEmpty() ? std::string() : GetText(a.row1 + r - 1, a.col1 + c - 1);
    // Empty cells are skipped unless the search text is itself empty.
    if (text.empty() && !needle.empty()) continue;
    text = fold(text);
    bool hit = options.lookAt == host::LookAt::Whole ? text == needle : text.find(needle) != std::string::npos;
    if (hit) return CellRef{a.row1 + r - 1, a.col1 + c - 1};
  }
  return std::nullopt;
}

// Works on formula texts, so references inside formulas can be replaced too. An empty search text
// changes nothing.
bool CalcWorksheet::Replace(const host::Area& area, const std::string& what, const std::string& replacement,
                            host::LookAt lookAt, bool matchCase) {
  if (what.empty()) return false;
  host::Area a;
  if (!ClipToUsed(area, a)) return false;
  Block formulas = GetFormulas(a);
  bool changed = false;
  auto fold = [&](std::string s) {
    if (!matchCase)
      for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  const std::string needle = fold(what);
  for (Variant& v : formulas.Cells()) {
    std::string text = v.Text();
    // Empty cells become empty values so the write-back leaves them empty instead of storing text.
    if (text.empty()) {
      v = Variant();
      continue;
    }
    std::string folded = fold(text);
    if (lookAt == host::LookAt::Whole) {
      if (folded == needle) {
        text = replacement;
        changed = true;
      }
    } else {
      std::string out;
      std::size_t pos = 0, hit;
      // Matches are found in the folded text but copied from the original at the same offsets,
      // which holds because tolower keeps the length. "Total TOTAL" with "total" and "sum",
      // ignoring case, gives "sum sum".
      while ((hit = folded.find(needle, pos)) != std::string::npos) {
        out.append(text, pos, hit - pos);
        out += replacement;
        pos = hit + needle.size();
        changed = true;
      }
      out.append(text, pos, std::string::npos);
      text = out;
    }
    v = Variant(text);
  }
  // The whole clipped block is written back only when some cell changed; unchanged cells get their
  // own formula text again.
  if (changed) SetValues(a, formulas);
  return changed;
}


// Moves like the host's End key along one line. From a filled cell with a filled neighbour it runs
// to the last filled cell. Otherwise it jumps to the next filled cell or to the edge. With column
// A filled in rows 1-5 and 10, going down from 1 gives 5, from 5 gives 10, and from 10 gives the
// last row.
CellRef CalcWorksheet::End(std::int32_t row, std::int32_t col, host::Direction direction) const {
  const bool vertical = direction == host::Direction::Up || direction == host::Direction::Down;
  const bool forward = direction == host::Direction::Down || direction == host::Direction::ToRight;
  host::Area used = UsedArea();
  std::int32_t limit = vertical ? kMaxRows : kMaxCols;
  std::int32_t pos = vertical ? row : col;
  // Read the line up to the used edge once; beyond it everything is empty.
  std::int32_t usedEnd = vertical ? used.row2 : used.col2;
  // The line is read from the first cell to the used edge; its length is at least one cell even on
  // an empty sheet.
  host::Area line = vertical ? host::Area{1, col, std::max(usedEnd, 1), col} : host::Area{row, 1, row, std::max(usedEnd, 1)};
  Block b = GetValues(line);
  auto filled = [&](std::int32_t p) {
    if (p > usedEnd) return false;
    return !(vertical ? b(p, 1) : b(1, p)).IsEmpty();
  };
  std::int32_t step = forward ? 1 : -1, next = pos + step;
  auto inside = [&](std::int32_t p) { return p >= 1 && p <= limit; };
  // Already at the sheet's edge in that direction: the start cell is returned.
  if (!inside(next)) return vertical ? CellRef{pos, col} : CellRef{row, pos};
  std::int32_t p = pos;
  if (filled(pos) && filled(next)) {
    while (inside(p + step) && filled(p + step)) p += step;
  } else {
    p = next;
    while (inside(p + step) && !filled(p)) {
      // Going forward past the used edge nothing can be filled, so the walk jumps straight to the
      // last row or column.
      if (forward && p > usedEnd) {
        p = limit;
        break;
      }
      p += step;
    }
  }
  return vertical ? CellRef{p, col} : CellRef{row, p};
}

// The cursor grows to the block around the cell that is bounded by empty rows and columns.
host::Area CalcWorksheet::CurrentRegion(std::int32_t row, std::int32_t col) const {
  return Office("CurrentRegion", [&] {
    Reference<sheet::XSheetCellCursor> cursor =
        sheet_->createCursorByRange(Reference<sheet::XSheetCellRange>(RangeOf(host::Area::Cell(row, col)), UNO_QUERY_THROW));
    cursor->collapseToCurrentRegion();
    return FromAddress(Reference<sheet::XCellRangeAddressable>(cursor, UNO_QUERY_THROW)->getRangeAddress());
  });
}

// Always throws through NotAvailable.
host::PivotTableInfo CalcWorksheet::AddPivotTable(const host::Worksheet&, const host::PivotTableSpec&, std::int32_t, std::int32_t) {
  NotAvailable("Pivot tables");
}
std::vector<host::PivotTableInfo> CalcWorksheet::PivotTables() const { return {}; }

// ---- Selection --------------------------------------------------------------------------

namespace {
// The query does not throw, so a document without a spreadsheet view gives a null reference, which
// callers test.
Reference<sheet::XSpreadsheetView> ViewOf(const std::shared_ptr<CalcWorkbook>& book) {
  Reference<css::frame::XModel> model(book->Document(), UNO_QUERY_THROW);
  return Reference<sheet::XSpreadsheetView>(model->getCurrentController(), uno::UNO_QUERY);
}
}  // namespace

// When there is no view or another sheet is active, A1 is reported. Sheets are compared by index
// because the office gives a new sheet object on each access.
std::vector<host::Area> CalcWorksheet::SelectionAreas() const {
  return Office("Selection", [&]() -> std::vector<host::Area> {
    auto view = ViewOf(Book());
    // Sheets compare by position: the office hands out a new object for each access.
    if (!view.is() ||
        Reference<sheet::XCellRangeAddressable>(view->getActiveSheet(), UNO_QUERY_THROW)->getRangeAddress().Sheet != Position())
      return {host::Area::Cell(1, 1)};
    // The selection is either one range or a list of ranges; anything else falls back to A1.
    uno::Any sel = Reference<css::view::XSelectionSupplier>(view, UNO_QUERY_THROW)->getSelection();
    Reference<sheet::XCellRangeAddressable> one(sel, uno::UNO_QUERY);
    if (one.is()) return {FromAddress(one->getRangeAddress())};
    Reference<sheet::XSheetCellRanges> many(sel, uno::UNO_QUERY);
    if (many.is()) {
      std::vector<host::Area> out;
      for (const auto& r : Addresses(many)) out.push_back(FromAddress(r));
      if (!out.empty()) return out;
    }
    return {host::Area::Cell(1, 1)};
  });
}

// SelectionAreas always returns at least one area, so front() is its top-left cell.
CellRef CalcWorksheet::ActiveCell() const {
  std::vector<host::Area> sel = SelectionAreas();
  return CellRef{sel.front().row1, sel.front().col1};
}

// The sheet is activated first so the selection lands on it. Only the first area is selected, and
// both position arguments are not used.
void CalcWorksheet::SelectAreas(const std::vector<host::Area>& areas, std::int32_t, std::int32_t) {
  if (areas.empty()) return;
  Activate();
  Office("Select", [&] {
    auto view = ViewOf(Book());
    if (!view.is()) return;
    // The office selects one block through the view; further areas are not kept.
    Reference<css::view::XSelectionSupplier>(view, UNO_QUERY_THROW)->select(uno::Any(RangeOf(areas.front())));
  });
}

}  // namespace tf::calc

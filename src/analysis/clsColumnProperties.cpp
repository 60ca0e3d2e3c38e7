/*
 * Reads one column below the header and summarises it. Run reads all of the column's values and
 * formulas in two block reads. It sorts each cell into one kind, using the same order of tests as
 * KindOf, and counts formulas. It gathers distinct non-blank values in a set ordered by
 * CompareValues and tracks the smallest and largest number or date. Only for the first FirstRows
 * rows does it make extra per-cell host calls for the shown text and number format. Every result
 * is reset at the start of Run, so one object can be run again.
 */
#include "analysis/clsColumnProperties.h"

#include <set>

#include "addin/TraceLog.h"
#include "addin/Ui.h"
#include "addin/host/StyleProperty.h"
#include "addin/host/Worksheet.h"
#include "addin/modPerUser.h"
#include "base/Compare.h"
#include "base/Text.h"
#include "resources/Messages.h"
#include "table/clsWorksheetSchema.h"

namespace tf {

namespace {

// Orders the distinct-value set, so values that CompareValues calls equal are counted once in
// distinct.
struct VariantLess {
  bool operator()(const Variant& a, const Variant& b) const { return CompareValues(a, b) < 0; }
};

// An empty variant is blank, and so is a string that is empty after TrimView, for example "   ".
bool IsBlank(const Variant& v) { return v.IsEmpty() || (v.IsString() && TrimView(v.Text()).empty()); }

}  // namespace

clsColumnProperties::clsColumnProperties() { Log("+clsColumnProperties"); }

clsColumnProperties::~clsColumnProperties() { Log("-clsColumnProperties"); }

// The order of the tests decides the kind. Blank comes first, so "  " is Blank rather than Text.
// Anything that matches no test is Number.
std::string clsColumnProperties::KindOf(const Variant& value) {
  if (IsBlank(value)) return Msg(7460, "Blank");
  if (value.IsDate()) return Msg(7461, "Date");
  if (value.IsBoolean()) return Msg(7462, "Boolean");
  if (value.IsError()) return Msg(7463, "Error");
  if (value.IsString()) return Msg(7464, "Text");
  return Msg(7465, "Number");
}

bool clsColumnProperties::Run() {
  cancelled_ = false;
  rowsRead_ = 0;
  numbers = texts = dates = booleans = blanks = errors = formulas = distinct = 0;
  minimum = maximum = Variant();
  cells.clear();
  // The results are reset before this check, so a refused call leaves zero counts, Empty minimum
  // and maximum, and no cells.
  if (Source == nullptr || !Source->IsSheetOpen() || Column < 1 || Column > Source->nDataCols() || FirstRows < 1) {
    return false;
  }
  Log("Begin: clsColumnProperties.Run");
  const host::WorksheetPtr sheet = Source->Worksheet();
  const std::int32_t last = Source->LastRow();
  // With a header only (last is 1) nothing is read, and Run still returns true with every count at
  // zero.
  if (last >= 2) {
    Ui& ui = CurrentUi();
    const host::Area area{2, Column, last, Column};
    const Block values = sheet->GetValues(area);
    const Block texts2 = sheet->GetFormulas(area);
    std::set<Variant, VariantLess> seen;
    const int every = modPerUser::StatusFrequency(last);
    const std::string status = Msg(7466, "Reading ") + Source->ColumnName(Column);
    // Block rows start at 1 and the area starts at sheet row 2, so block row i is sheet row i + 1.
    for (std::int32_t i = 1; i <= values.Rows(); ++i) {
      if (i % every == 0) {
        if (ui.StatusCancelRequested()) {
          cancelled_ = true;
          break;
        }
        ui.StatusShow(status, std::string(), static_cast<int>(100.0 * i / values.Rows()));
      }
      const Variant& v = values(i, 1);
      ++rowsRead_;
      const Variant& f = texts2(i, 1);
      // The formula text must start with '=' and hold at least one more character, so a lone "="
      // is not counted.
      const bool formula = f.IsString() && f.Text().size() > 1 && f.Text()[0] == '=';
      if (formula) ++formulas;
      if (IsBlank(v)) {
        ++blanks;
      } else if (v.IsDate()) {
        ++dates;
      } else if (v.IsBoolean()) {
        ++booleans;
      } else if (v.IsError()) {
        ++errors;
      } else if (v.IsString()) {
        ++texts;
      } else {
        ++numbers;
      }
      if (!IsBlank(v)) seen.insert(v);
      // Only numbers and dates, never booleans, feed the range. The first one seeds both minimum
      // and maximum because they start Empty.
      if ((v.IsNumber() || v.IsDate()) && !v.IsBoolean()) {
        if (minimum.IsEmpty() || CompareValues(v, minimum) < 0) minimum = v;
        if (maximum.IsEmpty() || CompareValues(v, maximum) > 0) maximum = v;
      }
      // For example, FirstRows 20 lists sheet rows 2 to 21. Each of these rows costs two extra
      // host calls.
      if (i <= FirstRows) {
        CellRow c;
        c.row = i + 1;
        c.value = v;
        c.kind = KindOf(v);
        c.shown = sheet->GetText(i + 1, Column);
        const std::optional<Variant> format =
            sheet->GetStyle(host::Area::Cell(i + 1, Column), host::StyleProperty::NumberFormat);
        // A missing or non-string number format leaves format empty.
        c.format = format && format->IsString() ? format->Text() : std::string();
        if (formula) c.formula = f.Text();
        cells.push_back(std::move(c));
      }
    }
    // After a cancel, distinct covers only the rows read.
    distinct = static_cast<std::int32_t>(seen.size());
    ui.StatusClose();
  }
  Log("End: clsColumnProperties.Run");
  return true;
}

}  // namespace tf

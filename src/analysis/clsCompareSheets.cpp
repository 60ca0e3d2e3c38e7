/*
 * Totals two sheets into one ordered map keyed by the group-column values, sheet 1 first and then
 * sheet 2. Each key holds per-value sums and row counts for both sides. Run then lays the map out
 * as a block with a header row and writes it to OutputSheet from A1 in one SetValues call. It
 * copies number formats only from sheet 1's columns. The counters and Error() are reset at each
 * Run. A HostError thrown on the way becomes a false return with its message kept.
 */
#include "analysis/clsCompareSheets.h"

#include <cmath>
#include <map>

#include "addin/TraceLog.h"
#include "addin/Ui.h"
#include "addin/host/HostError.h"
#include "addin/host/StyleProperty.h"
#include "addin/modPerUser.h"
#include "base/Compare.h"
#include "resources/Messages.h"
#include "table/CellInput.h"
#include "table/clsWorksheetSchema.h"

namespace tf {

namespace {

// Compares keys element by element with CompareValues. A key that matches another over its whole
// length sorts first only when it is shorter.
struct KeyLess {
  bool operator()(const std::vector<Variant>& a, const std::vector<Variant>& b) const {
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
      const int c = CompareValues(a[i], b[i]);
      if (c != 0) return c < 0;
    }
    return a.size() < b.size();
  }
};

// sum1 and sum2 are sized on a key's first appearance from either side. A key seen only on sheet 2
// therefore still has zero sheet 1 sums.
struct Totals {
  std::vector<double> sum1, sum2;
  std::int32_t rows1 = 0;
  std::int32_t rows2 = 0;
};

// A total that overflowed is no number a file may hold: the cell shows #NUM! instead.
Variant Finite(double x) { return std::isfinite(x) ? Variant(x) : Variant::Error(ErrorCode::Num); }

}  // namespace

clsCompareSheets::clsCompareSheets() { Log("+clsCompareSheets"); }

clsCompareSheets::~clsCompareSheets() { Log("-clsCompareSheets"); }

std::string clsCompareSheets::StatusBoth() { return Msg(7402, "In both"); }

std::string clsCompareSheets::StatusOnlyIn(const std::string& sheetName) { return Msg(7403, "Only in ") + sheetName; }

bool clsCompareSheets::Run() {
  resultRows_ = onlyIn1_ = onlyIn2_ = differing_ = 0;
  cancelled_ = false;
  error_.clear();
  if (Source1 == nullptr || Source2 == nullptr || !Source1->IsSheetOpen() || !Source2->IsSheetOpen() || !OutputSheet ||
      !OutputSheet->Exists() || Groups1.empty() || Groups1.size() != Groups2.size() ||
      Values1.size() != Values2.size()) {
    error_ = "nothing to compare";
    return false;
  }
  Log("Begin: clsCompareSheets.Run");
  Ui& ui = CurrentUi();
  const std::size_t nValues = Values1.size();
  std::map<std::vector<Variant>, Totals, KeyLess> keys;
  const std::string status = Msg(7404, "Comparing");
  // done counts rows of both sheets, so the percentage runs from 0 to 100 once across the two
  // passes.
  const long long allRows = static_cast<long long>(Source1->DataRowCount()) + Source2->DataRowCount();
  const int every = modPerUser::StatusFrequency(allRows);
  long long done = 0;
  try {
    // Testing cancelled_ here skips sheet 2 after a cancel during sheet 1. The table is still
    // written from the keys totalled so far.
    for (int side = 1; side <= 2 && !cancelled_; ++side) {
      clsWorksheetSchema& source = side == 1 ? *Source1 : *Source2;
      const std::vector<std::int32_t>& groups = side == 1 ? Groups1 : Groups2;
      const std::vector<std::int32_t>& values = side == 1 ? Values1 : Values2;
      const std::int32_t last = source.LastRow();
      if (last < 2) continue;
      // The block starts at row 1 and column 1, so data(r, c) is addressed directly by sheet row
      // and source column number.
      const Block data = source.ValuesEx(1, 1, last, source.ColumnCount());
      for (std::int32_t r = 2; r <= last; ++r) {
        if (++done % every == 0) {
          if (ui.StatusCancelRequested()) {
            cancelled_ = true;
            Log("clsCompareSheets.Run: cancelled by the user; the keys totalled so far are kept");
            break;
          }
          ui.StatusShow(status, source.SheetName(), static_cast<int>(100.0 * static_cast<double>(done) / allRows));
        }
        std::vector<Variant> key;
        key.reserve(groups.size());
        for (std::int32_t c : groups) key.push_back(data(r, c));
        // operator[] inserts an empty Totals for a key not yet seen. The check below gives it zero
        // sums.
        Totals& t = keys[key];
        if (t.sum1.empty()) {
          t.sum1.assign(nValues, 0.0);
          t.sum2.assign(nValues, 0.0);
        }
        std::vector<double>& sums = side == 1 ? t.sum1 : t.sum2;
        for (std::size_t v = 0; v < nValues; ++v) {
          const Variant& cell = data(r, values[v]);
          // Cells for which IsNumber is false add nothing.
          if (cell.IsNumber()) sums[v] += cell.Number();
        }
        ++(side == 1 ? t.rows1 : t.rows2);
      }
    }

    const auto nGroups = static_cast<std::int32_t>(Groups1.size());
    // For example, 2 group columns and 1 value pair give width 8: keys in 1 and 2, totals and
    // difference in 3 to 5, row counts in 6 and 7, status in 8.
    const auto width = nGroups + static_cast<std::int32_t>(3 * nValues) + 3;
    const auto rows = static_cast<std::int32_t>(keys.size());
    Block out(rows + 1, width);
    const std::string name1 = Source1->SheetName();
    const std::string name2 = Source2->SheetName();
    // The group headers take sheet 1's column names only.
    for (std::int32_t k = 1; k <= nGroups; ++k) out(1, k) = Variant(Source1->ColumnName(Groups1[static_cast<std::size_t>(k - 1)], true));
    for (std::size_t v = 0; v < nValues; ++v) {
      const auto c = nGroups + static_cast<std::int32_t>(3 * v) + 1;
      out(1, c) = Variant(Source1->ColumnName(Values1[v], true) + " (" + name1 + ")");
      out(1, c + 1) = Variant(Source2->ColumnName(Values2[v], true) + " (" + name2 + ")");
      out(1, c + 2) = Variant(Source1->ColumnName(Values1[v], true) + Msg(7405, " Difference"));
    }
    out(1, width - 2) = Variant(Msg(7406, "Rows (") + name1 + ")");
    out(1, width - 1) = Variant(Msg(7406, "Rows (") + name2 + ")");
    out(1, width) = Variant(Msg(7407, "Status"));
    std::int32_t r = 1;
    // The map iterates in KeyLess order, so the output rows come out sorted by key.
    for (const auto& [key, t] : keys) {
      ++r;
      for (std::int32_t k = 1; k <= nGroups; ++k) out(r, k) = key[static_cast<std::size_t>(k - 1)];
      bool differs = false;
      for (std::size_t v = 0; v < nValues; ++v) {
        const auto c = nGroups + static_cast<std::int32_t>(3 * v) + 1;
        const double difference = t.sum1[v] - t.sum2[v];
        out(r, c) = Finite(t.sum1[v]);
        out(r, c + 1) = Finite(t.sum2[v]);
        out(r, c + 2) = Finite(difference);
        // The comparison is exact, so any nonzero difference in any value pair marks the key as
        // differing.
        if (difference != 0.0) differs = true;
      }
      out(r, width - 2) = Variant(static_cast<double>(t.rows1));
      out(r, width - 1) = Variant(static_cast<double>(t.rows2));
      // Every key has at least one row on some side. A key with no sheet 2 rows is only in sheet
      // 1, one with no sheet 1 rows is only in sheet 2, and the rest are in both. Only keys in
      // both can count as differing.
      if (t.rows2 == 0) {
        out(r, width) = Variant(StatusOnlyIn(name1));
        ++onlyIn1_;
      } else if (t.rows1 == 0) {
        out(r, width) = Variant(StatusOnlyIn(name2));
        ++onlyIn2_;
      } else {
        out(r, width) = Variant(StatusBoth());
        if (differs) ++differing_;
      }
    }
    QuoteTexts(out);
    // With no keys, only the header row is written and no formats are set.
    OutputSheet->SetValues(host::Area{1, 1, rows + 1, width}, out);
    if (rows > 0) {
      // The keys and totals keep the look of the columns they came from.
      for (std::int32_t k = 1; k <= nGroups; ++k) {
        const std::string format = Source1->sNumberFormat(Groups1[static_cast<std::size_t>(k - 1)]);
        if (!format.empty()) OutputSheet->SetStyle(host::Area{2, k, rows + 1, k}, host::StyleProperty::NumberFormat, Variant(format));
      }
      for (std::size_t v = 0; v < nValues; ++v) {
        const auto c = nGroups + static_cast<std::int32_t>(3 * v) + 1;
        const std::string format = Source1->sNumberFormat(Values1[v]);
        // One format from sheet 1's value column covers both totals and the difference.
        if (!format.empty()) OutputSheet->SetStyle(host::Area{2, c, rows + 1, c + 2}, host::StyleProperty::NumberFormat, Variant(format));
      }
    }
    resultRows_ = rows;
  } catch (const host::HostError& e) {
    error_ = e.what();
    Log({"*** Error: clsCompareSheets.Run: ", e.what()});
    return false;
  }
  Log("End: clsCompareSheets.Run");
  return true;
}

}  // namespace tf

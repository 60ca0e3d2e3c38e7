/*
 * Turns the grouped totals of an in-place source into a summary block on the output sheet.
 * WriteInPlaceSummary sorts the groups with the sheet's key rules and merges groups the sheet's
 * comparison cannot tell apart. It then writes header, group rows, an optional bold Totals row and
 * a Count column in one block. Last, FormatInPlaceSummary copies each total column's number format
 * from the source schema.
 */
#include "analysis/InPlaceSummary.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/Block.h"
#include "base/Compare.h"
#include "resources/Messages.h"
#include "table/AreaCheck.h"
#include "table/CellInput.h"
#include "table/clsWorksheetSchema.h"

namespace tf {

namespace {

// An infinite or NaN total is written as a #NUM error instead of the number.
Variant Finite(const Variant& v) {
  if (v.IsNumber() && !std::isfinite(v.Number())) return Variant::Error(ErrorCode::Num);
  return v;
}

}  // namespace

std::int32_t WriteInPlaceSummary(std::vector<InPlaceGroup> groups, const clsSortColumns& keys, const clsColumns& totals,
                                 const clsWorksheetSchema& schema, bool addTotals, host::Worksheet& output) {
  const int K = keys.nKeys();
  const std::int32_t T = totals.Count();
  const bool normalize = keys.NormalizeText();
  // Needs at least K keys per group; a descending key negates only the value comparison, never the
  // blanks-last rule.
  const auto compare = [&](const InPlaceGroup& a, const InPlaceGroup& b) {
    for (int k = 1; k <= K; ++k) {
      const Variant& x = a.keys[static_cast<std::size_t>(k - 1)];
      const Variant& y = b.keys[static_cast<std::size_t>(k - 1)];
      // Blanks sort last in either order, as the sheet's sort puts them.
      if (x.IsEmpty() != y.IsEmpty()) return x.IsEmpty() ? 1 : -1;
      int c = CompareValues(x, y, normalize);
      if (keys.KeyOrders(k) == clsSortColumns::kDescending) c = -c;
      if (c != 0) return c;
    }
    return 0;
  };
  // groups is a copy taken by value, so sorting and moving from it leave the caller's vector
  // alone; stable_sort keeps equal groups in the order the source gave.
  std::stable_sort(groups.begin(), groups.end(), [&](const InPlaceGroup& a, const InPlaceGroup& b) { return compare(a, b) < 0; });
  // Keys the server told apart but the sheet's comparison does not: one group, as on a sheet.
  std::vector<InPlaceGroup> merged;
  for (InPlaceGroup& g : groups) {
    // Sorting puts such groups next to each other, so comparing with the last merged group is
    // enough; a total that is no number adds nothing.
    if (!merged.empty() && compare(merged.back(), g) == 0) {
      InPlaceGroup& m = merged.back();
      for (std::int32_t j = 0; j < T; ++j) {
        Variant& sum = m.totals[static_cast<std::size_t>(j)];
        const Variant& add = g.totals[static_cast<std::size_t>(j)];
        if (add.IsNumber()) sum = Variant((sum.IsNumber() ? sum.Number() : 0.0) + add.Number());
      }
      m.rows += g.rows;
    } else {
      merged.push_back(std::move(g));
    }
  }

  const auto nGroups = static_cast<std::int32_t>(merged.size());
  // Keys, then totals, then Count: 2 keys, 3 totals and 4 groups with totals give a block of 6
  // rows by 6 columns.
  const std::int32_t width = K + T + 1;
  const std::int32_t used = nGroups + 1 + (addTotals ? 1 : 0);
  Block table(used, width);
  for (int k = 1; k <= K; ++k) table(1, k) = Variant(schema.sOrigColNames(keys.ColumnNo(k)));
  for (std::int32_t j = 1; j <= T; ++j) table(1, K + j) = Variant(schema.sOrigColNames(totals.ColumnNo(j)));
  table(1, K + T + 1) = Variant(Msg(1926, "Count"));
  std::vector<double> grand(static_cast<std::size_t>(T), 0.0);
  std::int64_t counted = 0;
  for (std::int32_t g = 0; g < nGroups; ++g) {
    const InPlaceGroup& group = merged[static_cast<std::size_t>(g)];
    for (int k = 1; k <= K; ++k) table(g + 2, k) = group.keys[static_cast<std::size_t>(k - 1)];
    for (std::int32_t j = 1; j <= T; ++j) {
      const Variant& t = group.totals[static_cast<std::size_t>(j - 1)];
      // A group with no number in a total column is written as 0 and adds 0 to the grand total.
      const double x = t.IsNumber() ? t.Number() : 0.0;
      grand[static_cast<std::size_t>(j - 1)] += x;
      table(g + 2, K + j) = Finite(Variant(x));
    }
    table(g + 2, K + T + 1) = Variant(static_cast<double>(group.rows));
    counted += group.rows;
  }
  if (addTotals) {
    table(used, 1) = Variant(Msg(1803, "Totals"));
    for (std::int32_t j = 1; j <= T; ++j) table(used, K + j) = Finite(Variant(grand[static_cast<std::size_t>(j - 1)]));
    table(used, K + T + 1) = Variant(static_cast<double>(counted));
  }
  QuoteTexts(table);
  const host::Area area = CheckedArea(host::Area{1, 1, used, width});
  output.SetValues(area, table);
  if (addTotals) output.SetStyle(host::Area{used, 1, used, width}, host::StyleProperty::FontBold, Variant(true));
  // Runs after the values are written, over rows 2 to used, so the Totals row gets the number
  // formats too.
  FormatInPlaceSummary(keys, totals, schema, used, output);
  // The count after merging, which can be below the number of groups the source returned.
  return nGroups;
}

void FormatInPlaceSummary(const clsSortColumns& keys, const clsColumns& totals, const clsWorksheetSchema& schema,
                          std::int32_t lastRow, host::Worksheet& output) {
  // With only the header row there are no value cells to format.
  if (lastRow < 2) return;
  const int K = keys.nKeys();
  for (std::int32_t j = 1; j <= totals.Count(); ++j) {
    const std::string code = schema.sNumberFormat(totals.ColumnNo(j));
    if (!code.empty()) {
      output.SetStyle(host::Area{2, K + j, lastRow, K + j}, host::StyleProperty::NumberFormat, Variant(code));
    }
  }
}

}  // namespace tf

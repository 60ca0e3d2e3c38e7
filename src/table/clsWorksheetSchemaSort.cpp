// Sorting the table in place and sorted copies in an output sheet.

#include <algorithm>

#include "addin/TraceLog.h"
#include "addin/host/HostError.h"
#include "resources/Messages.h"
#include "table/AreaCheck.h"
#include "table/CellInput.h"
#include "table/TableSettings.h"
#include "table/clsColumns.h"
#include "table/clsSortColumns.h"
#include "table/clsWorksheetSchema.h"

namespace tf {

using host::Area;
using host::HostError;

namespace {

// One host sort, or two stable passes for four to six keys: first by keys 4..n, then by keys
// 1..3, so rows equal on the leading keys keep the order of the trailing ones.
void SortPasses(host::Worksheet& sheet, const Area& area, const clsSortColumns& keys) {
  const int n = keys.nKeys();
  auto pass = [&](int from, int to) {
    host::SortSpec spec;
    spec.header = host::SortHeader::Yes;
    spec.matchCase = false;
    spec.orientation = host::SortOrientation::Rows;
    for (int i = from; i <= to; ++i) {
      spec.keys.push_back(host::SortKey{
          keys.ColumnNo(i),
          keys.KeyOrders(i) == clsSortColumns::kDescending ? host::SortOrder::Descending : host::SortOrder::Ascending});
    }
    sheet.Sort(CheckedArea(area), spec);
  };
  if (n <= 0) return;
  // A refused sort (merged cells, say) is passed on: the caller must not report rows as sorted.
  try {
    if (n <= 3) {
      pass(1, n);
    } else {
      pass(4, n);
      pass(1, 3);
    }
  } catch (const HostError& e) {
    Log({"*** Error: clsWorksheetSchema.Sort: ", e.what()});
    throw;
  }
}

}  // namespace

void clsWorksheetSchema::HostSort(const Area& area, clsSortColumns& keys) { SortPasses(Sheet(), area, keys); }

void clsWorksheetSchema::SortByColumn(std::string_view name1, std::string_view name2, std::string_view name3,
                                      bool addRowNumbers) {
  clsSortColumns keys;
  for (std::string_view name : {name1, name2, name3}) {
    if (!name.empty()) keys.Add(ColumnNumber(name), clsSortColumns::kAscending, Variant(), std::string(name));
  }
  Sort(keys, addRowNumbers);
}

void clsWorksheetSchema::Sort(clsSortColumns& keys, bool addRowNumbers) {
  std::int32_t added = 0;
  if (addRowNumbers) {
    // The new column lands before any tag column: keys on columns from there on move right.
    added = CreateOriginalRowColumn();
    for (int i = 1; i <= keys.nKeys(); ++i) {
      if (keys.ColumnNo(i) >= added) keys.SetColumnNo(i, keys.ColumnNo(i) + 1);
    }
  }
  if (keys.nKeys() == 0) return;
  try {
    HostSort(TableArea(), keys);
  } catch (const HostError&) {
    // The refused sort leaves the sheet as it was, without the row numbers added for it.
    if (added > 0) {
      Sheet().Delete(Area::Columns(added, added), host::Shift::ToLeft);
      Reinit();
      for (int i = 1; i <= keys.nKeys(); ++i) {
        if (keys.ColumnNo(i) > added) keys.SetColumnNo(i, keys.ColumnNo(i) - 1);
      }
    }
    throw;
  }
}

bool clsWorksheetSchema::CopyColumnsToSheet(host::Worksheet& destination, clsSortColumns& keys, clsColumns& columns,
                                            bool asValues) {
  try {
    host::Worksheet& source = Sheet();
    const std::int32_t rows = std::max(lastRow_, 1);
    std::int32_t destCol = 1;
    auto copyOne = [&](std::int32_t col) {
      const Area from = CheckedArea(Area{1, col, rows, col});
      const Area to = CheckedArea(Area{1, destCol, rows, destCol});
      if (asValues) {
        Block values = source.GetValues(from);
        for (Variant& v : values.Cells()) {
          if (v.IsEmpty()) {
            v = Variant("'");  // an empty text, so the copy holds no blank cells
          } else if (v.IsDate()) {
            v = Variant(v.Number());
          } else {
            QuoteTexts(v);
          }
        }
        destination.SetValues(to, values);
        if (iColTypes(col) == kColDate && rows >= 2) {
          destination.SetStyle(Area{2, destCol, rows, destCol}, host::StyleProperty::NumberFormat,
                               Variant(OutputDateFormat()));
        }
      } else {
        const std::optional<bool> formulas = source.HasFormula(from);
        const bool anyFormula = !formulas.has_value() || *formulas;
        source.CopyTo(from, destination, 1, destCol, anyFormula ? host::PasteType::Values : host::PasteType::All);
      }
      destination.SetColumnWidth(destCol, destCol, source.ColumnWidth(col));
      return destCol++;
    };
    for (int i = 1; i <= keys.nKeys(); ++i) keys.SetNewColumnNo(i, copyOne(keys.ColumnNo(i)));
    for (std::int32_t i = 1; i <= columns.Count(); ++i) columns.SetNewColumnNo(i, copyOne(columns.ColumnNo(i)));
    keys.UpdateColumnNos();
    columns.UpdateColumnNos();

    Block original(rows, 1);
    original(1, 1) = Variant(Msg(2289, "OriginalRow"));
    for (std::int32_t r = 2; r <= rows; ++r) original(r, 1) = Variant(r);
    destination.SetValues(CheckedArea(Area{1, destCol, rows, destCol}), original);
    SortPasses(destination, Area{1, 1, rows, destCol}, keys);
    return true;
  } catch (const HostError& e) {
    Log({"*** Error: clsWorksheetSchema.SortToSheet: ", e.what()});
    return false;
  }
}

bool clsWorksheetSchema::SortToSheet(host::Worksheet& destination, clsSortColumns& keys, clsColumns& columns) {
  return CopyColumnsToSheet(destination, keys, columns, false);
}

bool clsWorksheetSchema::SortToSheetEX(host::Worksheet& destination, clsSortColumns& keys, clsColumns& columns) {
  return CopyColumnsToSheet(destination, keys, columns, true);
}

}  // namespace tf

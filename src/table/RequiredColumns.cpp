/*
 * Builds a list of column names with their schema types. Every overload goes through
 * AddRequiredColumn, which skips columns the schema cannot name and names that are already listed.
 */
#include "table/RequiredColumns.h"

#include "addin/Control.h"
#include "base/Text.h"
#include "table/clsColumns.h"
#include "table/clsSortColumns.h"
#include "table/clsWorksheetSchema.h"

namespace tf {

void AddRequiredColumn(std::vector<RequiredColumn>& out, std::int32_t column, const clsWorksheetSchema& schema) {
  const std::string name = schema.ColumnName(column);
  // A column number the schema gives no name for adds nothing.
  if (name.empty()) return;
  for (const RequiredColumn& r : out) {
    // Names compare without regard to case, so "Amount" and "amount" are listed once, with the
    // type of whichever came first.
    if (EqualsNoCase(r.name, name)) return;
  }
  out.push_back({name, schema.iColTypes(column)});
}

void AddRequiredColumns(std::vector<RequiredColumn>& out, const clsSortColumns& keys, const clsWorksheetSchema& schema) {
  for (int i = 1; i <= keys.nKeys(); ++i) AddRequiredColumn(out, keys.ColumnNo(i), schema);
}

void AddRequiredColumns(std::vector<RequiredColumn>& out, const clsColumns& columns, const clsWorksheetSchema& schema) {
  for (std::int32_t i = 1; i <= columns.Count(); ++i) AddRequiredColumn(out, columns.ColumnNo(i), schema);
}

void AddSelectedRequiredColumns(std::vector<RequiredColumn>& out, const Control& list, const clsWorksheetSchema& schema) {
  // List items are scanned from index 0, and the item data of each selected item is taken as the
  // column number unchanged.
  for (int i = 0; i < list.ListCount(); ++i) {
    if (list.Selected(i)) AddRequiredColumn(out, static_cast<std::int32_t>(list.ItemData(i)), schema);
  }
}

}  // namespace tf

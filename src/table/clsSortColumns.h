#pragma once
// The key list of sorting, grouping, duplicate and gap detection and the summaries: up to six
// keys, each with its column, its column after a copy to another sheet, its order (1
// ascending, 2 descending, the host's codes) and a current key value. Rows of a data block are
// compared key by key with the commands' value comparison: numbers, dates, booleans and empty
// cells (as 0) before all text, texts without regard to case. Key orders only steer the host
// sort; the comparison decides key equality and group boundaries in commands that walk sorted
// rows.
//
// Keys are numbered 1..6. Arrays of key values (KeyValues) are indexed the same way; element 0
// is unused.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/Block.h"
#include "base/Variant.h"

namespace tf {

class clsWorksheetSchema;

using KeyValues = std::array<Variant, 7>;

class clsSortColumns {
 public:
  static constexpr int kMaxKeys = 6;
  static constexpr int kAscending = 1;
  static constexpr int kDescending = 2;

  clsSortColumns();
  clsSortColumns(const clsSortColumns& other);
  clsSortColumns& operator=(const clsSortColumns& other) = default;
  ~clsSortColumns();

  int nKeys() const { return nKeys_; }

  // Fields of key i (1..6); out of range reads as empty and is ignored when set.
  std::string Keys(int i) const;
  void SetKeys(int i, std::string name);
  Variant KeyValue(int i) const;
  void SetKeyValue(int i, Variant value);
  std::int32_t ColumnNo(int i) const;
  void SetColumnNo(int i, std::int32_t col);
  std::int32_t NewColumnNo(int i) const;
  void SetNewColumnNo(int i, std::int32_t col);
  int KeyOrders(int i) const;
  void SetKeyOrders(int i, int order);

  // The first key on that column, or 0.
  int IsKey(std::int32_t col) const;
  // Compares a[i] with b[i] for i = 1..n (n = -1: the key count); the first non-zero result.
  int CompareKeys(const KeyValues& a, const KeyValues& b, int n = -1) const;
  // values(i) and KeyValue(i) = block(row, i), for a block whose columns are the keys. The
  // keys' names stay as they are.
  void LoadKeys(KeyValues& values, std::int32_t row, const Block& block);
  // values(i) and KeyValue(i) = data(row, ColumnNo(i)) for i = 1..n.
  void LoadKey(KeyValues& values, std::int32_t row, int n = -1);
  void CopyKeys(const KeyValues& source, KeyValues& destination, int n = -1) const;
  // "Ascending" or "Descending" (localised).
  std::string Order(int i) const;
  // The key columns' names, with order " /Ascending" after each, joined by separator + " ".
  std::string FieldList(std::string_view separator, const clsWorksheetSchema& schema, bool withOrder = false) const;
  // Keys(i) + "=" + values(i) for each key, joined by separator + " ".
  std::string FieldValueList(std::string_view separator, const KeyValues& values) const;
  // Appends a key (a column of 0 or less is not added; nor a seventh key).
  void Add(std::int32_t col, int order, const Variant& keyValue = Variant(), const std::string& name = std::string());
  // Appends without the column check and without a name.
  void AddEx(std::int32_t col, int order, const Variant& keyValue = Variant());
  // No keys; the text-normalising flag off.
  void Clear();
  // The keys' columns, 1..key count (element 0 unused).
  std::vector<std::int32_t> vArray() const;
  // Every key column of schema a exists by name in schema b.
  bool KeysCompatible(const clsWorksheetSchema& a, const clsWorksheetSchema& b) const;

  // ---- Rows of the data block ---------------------------------------------------------------
  // The block the row operations read; rows -1 means all of its rows.
  void SetData(Block block, std::int32_t rows = -1);
  const Block& Data() const { return data_; }
  Block& Data() { return data_; }
  std::int32_t DataRows() const { return dataRows_; }
  // Number of key groups among data rows 1..n of a sorted block: 1 + the adjacent pairs whose
  // keys differ (0 for no rows). KeyValue then holds row n's keys.
  std::int32_t CountKeys(std::int32_t n);
  // Compares the keys of two data rows; KeyValue then holds row2's keys.
  int CompareRowKeys(std::int32_t row1, std::int32_t row2);
  // Sets every KeyValue from a data row (nothing for a row outside the block).
  void Load(std::int32_t row);

  // ---- Between key lists --------------------------------------------------------------------
  // Compares this list's key values with another's, key by key.
  int Compare(const clsSortColumns& other) const;
  // Copies every key value into the other list.
  void Copy(clsSortColumns& other) const;
  // Each ColumnNo becomes its NewColumnNo.
  void UpdateColumnNos();

  // Texts lose one leading apostrophe, are trimmed and upper-cased before they are compared.
  bool NormalizeText() const { return normalize_; }
  void SetNormalizeText(bool on) { normalize_ = on; }

 private:
  struct Key {
    std::int32_t columnNo = 0;
    std::int32_t newColumnNo = 0;
    int order = kAscending;
    std::string name;
    Variant value;
  };
  Key* KeyAt(int i);
  const Key* KeyAt(int i) const;
  int Count(int n) const { return n < 0 || n > nKeys_ ? nKeys_ : n; }
  const Variant& DataCell(std::int32_t row, std::int32_t col) const;

  int nKeys_ = 0;
  std::array<Key, kMaxKeys> keys_{};
  Block data_;
  std::int32_t dataRows_ = 0;
  bool normalize_ = false;
};

}  // namespace tf

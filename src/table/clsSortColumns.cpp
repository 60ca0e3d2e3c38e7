/*
 * Stores up to six keys in a fixed array, with nKeys_ of them in use. The key-number accessors
 * check against the array bound of six, not the key count, so a slot beyond nKeys_ can still be
 * read and set. Row operations read the block given to SetData through DataCell, which turns any
 * row or column outside it into one shared empty value. Most of them also leave the last row's
 * values in each key's value field, which Compare and Copy then use between two lists.
 */
#include "table/clsSortColumns.h"

#include "addin/TraceLog.h"
#include "base/Compare.h"
#include "base/Convert.h"
#include "resources/Messages.h"
#include "table/clsWorksheetSchema.h"

namespace tf {

namespace {
// Allocated once and never freed, so the reference stays valid even during static destruction.
// DataCell and LoadKeys return it for cells outside the block.
const Variant& EmptyValue() {
  static const Variant* empty = new Variant;
  return *empty;
}
}  // namespace

clsSortColumns::clsSortColumns() { Log("+clsSortColumns"); }

clsSortColumns::clsSortColumns(const clsSortColumns& other)
    : nKeys_(other.nKeys_), keys_(other.keys_), data_(other.data_), dataRows_(other.dataRows_),
      normalize_(other.normalize_) {
  Log("+clsSortColumns");
}

clsSortColumns::~clsSortColumns() { Log("-clsSortColumns"); }

clsSortColumns::Key* clsSortColumns::KeyAt(int i) { return i >= 1 && i <= kMaxKeys ? &keys_[i - 1] : nullptr; }
const clsSortColumns::Key* clsSortColumns::KeyAt(int i) const {
  return i >= 1 && i <= kMaxKeys ? &keys_[i - 1] : nullptr;
}

std::string clsSortColumns::Keys(int i) const { return KeyAt(i) ? KeyAt(i)->name : std::string(); }
void clsSortColumns::SetKeys(int i, std::string name) {
  if (Key* k = KeyAt(i)) k->name = std::move(name);
}
Variant clsSortColumns::KeyValue(int i) const { return KeyAt(i) ? KeyAt(i)->value : Variant(); }
void clsSortColumns::SetKeyValue(int i, Variant value) {
  if (Key* k = KeyAt(i)) k->value = std::move(value);
}
std::int32_t clsSortColumns::ColumnNo(int i) const { return KeyAt(i) ? KeyAt(i)->columnNo : 0; }
void clsSortColumns::SetColumnNo(int i, std::int32_t col) {
  if (Key* k = KeyAt(i)) k->columnNo = col;
}
std::int32_t clsSortColumns::NewColumnNo(int i) const { return KeyAt(i) ? KeyAt(i)->newColumnNo : 0; }
void clsSortColumns::SetNewColumnNo(int i, std::int32_t col) {
  if (Key* k = KeyAt(i)) k->newColumnNo = col;
}
int clsSortColumns::KeyOrders(int i) const { return KeyAt(i) ? KeyAt(i)->order : 0; }
void clsSortColumns::SetKeyOrders(int i, int order) {
  if (Key* k = KeyAt(i)) k->order = order;
}

int clsSortColumns::IsKey(std::int32_t col) const {
  for (int i = 1; i <= nKeys_; ++i) {
    if (keys_[i - 1].columnNo == col) return i;
  }
  return 0;
}

int clsSortColumns::CompareKeys(const KeyValues& a, const KeyValues& b, int n) const {
  // The count is capped at six because KeyValues has only slots 1..6. With n = 0 nothing is
  // compared and the result is 0.
  const int count = std::min(Count(n), kMaxKeys);
  for (int i = 1; i <= count; ++i) {
    const int r = CompareValues(a[i], b[i], normalize_);
    if (r != 0) return r;
  }
  return 0;
}

void clsSortColumns::LoadKeys(KeyValues& values, std::int32_t row, const Block& block) {
  for (int i = 1; i <= nKeys_; ++i) {
    // A block narrower than the key count, or a row outside it, yields empty values instead of an
    // out-of-range read.
    const Variant& v = row >= 1 && row <= block.Rows() && i <= block.Cols() ? block(row, i) : EmptyValue();
    values[i] = v;
    // The key keeps its name: FieldValueList pairs the name with the value.
    keys_[i - 1].value = v;
  }
}

const Variant& clsSortColumns::DataCell(std::int32_t row, std::int32_t col) const {
  if (row < 1 || row > data_.Rows() || col < 1 || col > data_.Cols()) return EmptyValue();
  return data_(row, col);
}

void clsSortColumns::LoadKey(KeyValues& values, std::int32_t row, int n) {
  const int count = Count(n);
  for (int i = 1; i <= count; ++i) {
    // Unlike LoadKeys, this reads each key's own column of the data block, so ColumnNo must be set
    // first.
    values[i] = DataCell(row, keys_[i - 1].columnNo);
    keys_[i - 1].value = values[i];
  }
}

void clsSortColumns::CopyKeys(const KeyValues& source, KeyValues& destination, int n) const {
  const int count = Count(n);
  for (int i = 1; i <= count; ++i) destination[i] = source[i];
}

std::string clsSortColumns::Order(int i) const {
  // Any order other than 1 reads as Descending, including 2, 0 and unknown codes.
  return KeyOrders(i) == kAscending ? Msg(2696, "Ascending") : Msg(2697, "Descending");
}

std::string clsSortColumns::FieldList(std::string_view separator, const clsWorksheetSchema& schema,
                                      bool withOrder) const {
  std::string out;
  for (int i = 1; i <= nKeys_; ++i) {
    if (i > 1) {
      out += separator;
      out += ' ';
    }
    out += schema.ColumnName(keys_[i - 1].columnNo);
    // For example, keys Name (order 1) and Age (order 2) with separator ";" give "Name /Ascending;
    // Age /Descending" in the localised words.
    if (withOrder) out += " /" + Order(i);
  }
  return out;
}

std::string clsSortColumns::FieldValueList(std::string_view separator, const KeyValues& values) const {
  std::string out;
  for (int i = 1; i <= nKeys_; ++i) {
    if (i > 1) {
      out += separator;
      out += ' ';
    }
    out += keys_[i - 1].name + "=" + DisplayText(values[i]);
  }
  return out;
}

void clsSortColumns::Add(std::int32_t col, int order, const Variant& keyValue, const std::string& name) {
  // When the list already has six keys, further keys are ignored without notice. newColumnNo
  // starts at 0.
  if (col <= 0 || nKeys_ >= kMaxKeys) return;
  keys_[nKeys_] = Key{col, 0, order, name, keyValue};
  ++nKeys_;
}

void clsSortColumns::AddEx(std::int32_t col, int order, const Variant& keyValue) {
  // This accepts a column of 0 or less, which DataCell then reads as empty.
  if (nKeys_ >= kMaxKeys) return;
  keys_[nKeys_] = Key{col, 0, order, std::string(), keyValue};
  ++nKeys_;
}

void clsSortColumns::Clear() {
  // The keys' fields are not cleared here; Add and AddEx overwrite each slot whole when it is
  // reused.
  nKeys_ = 0;
  normalize_ = false;
}

std::vector<std::int32_t> clsSortColumns::vArray() const {
  // The vector has key count + 1 elements so that position i holds key i's column. For example,
  // keys on columns 3 and 5 give {0, 3, 5}.
  std::vector<std::int32_t> out(static_cast<std::size_t>(nKeys_) + 1, 0);
  for (int i = 1; i <= nKeys_; ++i) out[static_cast<std::size_t>(i)] = keys_[i - 1].columnNo;
  return out;
}

bool clsSortColumns::KeysCompatible(const clsWorksheetSchema& a, const clsWorksheetSchema& b) const {
  for (int i = 1; i <= nKeys_; ++i) {
    // Each key's cleaned column name from a is looked up in b, where ColumnNumber matches cleaned
    // or original names without regard to case. The first key with no match fails the whole check.
    if (b.ColumnNumber(a.ColumnName(keys_[i - 1].columnNo)) == 0) return false;
  }
  return true;
}

void clsSortColumns::SetData(Block block, std::int32_t rows) {
  data_ = std::move(block);
  // A negative row count, or one larger than the block, falls back to the block's row count. For
  // example, 10 on a 4-row block gives 4.
  dataRows_ = rows < 0 || rows > data_.Rows() ? data_.Rows() : rows;
}

std::int32_t clsSortColumns::CountKeys(std::int32_t n) {
  // n is clamped to the block so no row beyond it is compared. An n of 0 or less returns 0 without
  // touching the key values.
  n = std::min(n, data_.Rows());
  if (n <= 0) return 0;
  std::int32_t groups = 1;
  // Each adjacent pair with any differing key starts a new group. For example, key values A, A, B,
  // B, A give 1 + 2 = 3, because only neighbouring rows are compared.
  for (std::int32_t r = 1; r < n; ++r) {
    for (int i = 1; i <= nKeys_; ++i) {
      const std::int32_t col = keys_[i - 1].columnNo;
      if (CompareValues(DataCell(r, col), DataCell(r + 1, col), normalize_) != 0) {
        ++groups;
        break;
      }
    }
  }
  // This leaves row n's keys in the value fields for the caller.
  Load(n);
  return groups;
}

int clsSortColumns::CompareRowKeys(std::int32_t row1, std::int32_t row2) {
  int result = 0;
  // The loop stops at the first key that differs, so that key's result decides.
  for (int i = 1; i <= nKeys_ && result == 0; ++i) {
    const std::int32_t col = keys_[i - 1].columnNo;
    result = CompareValues(DataCell(row1, col), DataCell(row2, col), normalize_);
  }
  // This runs after the comparison whatever its result, so the value fields always end on row2.
  for (int i = 1; i <= nKeys_; ++i) keys_[i - 1].value = DataCell(row2, keys_[i - 1].columnNo);
  return result;
}

void clsSortColumns::Load(std::int32_t row) {
  // A row outside the block leaves the key values as they were.
  if (row < 1 || row > data_.Rows()) return;
  for (int i = 1; i <= nKeys_; ++i) keys_[i - 1].value = DataCell(row, keys_[i - 1].columnNo);
}

int clsSortColumns::Compare(const clsSortColumns& other) const {
  for (int i = 1; i <= nKeys_; ++i) {
    // Keys are paired by position, so the result means key-by-key order only when both lists hold
    // the same columns in the same order. This list's normalise flag decides text handling.
    const int r = CompareValues(keys_[i - 1].value, other.KeyValue(i), normalize_);
    if (r != 0) return r;
  }
  return 0;
}

void clsSortColumns::Copy(clsSortColumns& other) const {
  // Values are written by key number, so the other list's key count does not change. Only its
  // slots 1..nKeys_ of this list are filled.
  for (int i = 1; i <= nKeys_; ++i) other.SetKeyValue(i, keys_[i - 1].value);
}

void clsSortColumns::UpdateColumnNos() {
  for (int i = 1; i <= nKeys_; ++i) keys_[i - 1].columnNo = keys_[i - 1].newColumnNo;
}

}  // namespace tf

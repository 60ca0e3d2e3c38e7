#pragma once
// The further columns a command carries over to its output (beside its keys): for each entry
// its column in the source sheet, its column after a copy to another sheet, and whether the
// column is totalled in summaries. Entries are numbered from 1; a column is listed once.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tf {

class Control;
class clsWorksheetSchema;

class clsColumns {
 public:
  clsColumns();
  clsColumns(const clsColumns& other);
  clsColumns& operator=(const clsColumns& other) = default;
  ~clsColumns();

  std::int32_t Count() const { return static_cast<std::int32_t>(entries_.size()); }
  // Fields of entry i; out of range reads as 0 / false and is ignored when set.
  std::int32_t ColumnNo(std::int32_t i) const;
  void SetColumnNo(std::int32_t i, std::int32_t col);
  std::int32_t NewColumnNo(std::int32_t i) const;
  void SetNewColumnNo(std::int32_t i, std::int32_t col);
  bool Totals(std::int32_t i) const;
  void SetTotals(std::int32_t i, bool on);
  // Entries whose Totals flag is set.
  std::int32_t nTotals() const;

  // Every selected item of a list box, looked up by name in the schema (unknown names skipped).
  void AddColumnsFromListBox(const Control& listBox, const clsWorksheetSchema& schema);
  // Every column the schema marks selected.
  void AddSelectedColumns(const clsWorksheetSchema& schema);
  void AddByName(std::string_view name, const clsWorksheetSchema& schema);
  // Appends the column unless it is listed already (or is not a column number).
  void Add(std::int32_t col);
  void Clear() { entries_.clear(); }
  // The entries' column names joined by separator + " ".
  std::string FieldList(std::string_view separator, const clsWorksheetSchema& schema) const;
  // The entry of that column, or 0.
  std::int32_t IsColumn(std::int32_t col) const;
  void UpdateColumnNos();

 private:
  struct Entry {
    std::int32_t columnNo = 0;
    std::int32_t newColumnNo = 0;
    bool totals = false;
  };
  Entry* EntryAt(std::int32_t i);
  const Entry* EntryAt(std::int32_t i) const;

  std::vector<Entry> entries_;
};

}  // namespace tf

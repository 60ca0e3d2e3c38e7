/*
 * Holds the carried-over columns as a vector of entries numbered from 1. EntryAt turns a number
 * into an entry or null, so every getter reads 0 or false out of range and every setter does
 * nothing there. The list-box, selection and by-name helpers all feed Add, which keeps each column
 * number once. UpdateColumnNos copies each NewColumnNo over its ColumnNo, so NewColumnNo must be
 * set for every entry first; otherwise that entry's column becomes 0, the value Add starts it
 * with.
 */
#include "table/clsColumns.h"

#include "addin/Control.h"
#include "addin/TraceLog.h"
#include "table/clsWorksheetSchema.h"

namespace tf {

clsColumns::clsColumns() { Log("+clsColumns"); }
clsColumns::clsColumns(const clsColumns& other) : entries_(other.entries_) { Log("+clsColumns"); }
clsColumns::~clsColumns() { Log("-clsColumns"); }

clsColumns::Entry* clsColumns::EntryAt(std::int32_t i) {
  return i >= 1 && i <= Count() ? &entries_[static_cast<std::size_t>(i - 1)] : nullptr;
}
const clsColumns::Entry* clsColumns::EntryAt(std::int32_t i) const {
  return i >= 1 && i <= Count() ? &entries_[static_cast<std::size_t>(i - 1)] : nullptr;
}

std::int32_t clsColumns::ColumnNo(std::int32_t i) const { return EntryAt(i) ? EntryAt(i)->columnNo : 0; }
void clsColumns::SetColumnNo(std::int32_t i, std::int32_t col) {
  if (Entry* e = EntryAt(i)) e->columnNo = col;
}
std::int32_t clsColumns::NewColumnNo(std::int32_t i) const { return EntryAt(i) ? EntryAt(i)->newColumnNo : 0; }
void clsColumns::SetNewColumnNo(std::int32_t i, std::int32_t col) {
  if (Entry* e = EntryAt(i)) e->newColumnNo = col;
}
bool clsColumns::Totals(std::int32_t i) const { return EntryAt(i) && EntryAt(i)->totals; }
void clsColumns::SetTotals(std::int32_t i, bool on) {
  if (Entry* e = EntryAt(i)) e->totals = on;
}

std::int32_t clsColumns::nTotals() const {
  std::int32_t n = 0;
  for (const Entry& e : entries_) n += e.totals ? 1 : 0;
  return n;
}

void clsColumns::AddColumnsFromListBox(const Control& listBox, const clsWorksheetSchema& schema) {
  for (const std::string& item : listBox.SelectedItems()) AddByName(item, schema);
}

void clsColumns::AddSelectedColumns(const clsWorksheetSchema& schema) {
  for (std::int32_t c = 1; c <= schema.ColumnCount(); ++c) {
    if (schema.bColSelected(c)) Add(c);
  }
}

// ColumnNumber gives 0 for an unknown name and Add rejects 0, so an unknown name adds nothing.
void clsColumns::AddByName(std::string_view name, const clsWorksheetSchema& schema) { Add(schema.ColumnNumber(name)); }

void clsColumns::Add(std::int32_t col) {
  // The duplicate check is a linear scan, so adding n columns costs O(n²). A column of 0 or less
  // is dropped.
  if (col <= 0 || IsColumn(col) != 0) return;
  entries_.push_back(Entry{col, 0, false});
}

std::string clsColumns::FieldList(std::string_view separator, const clsWorksheetSchema& schema) const {
  std::string out;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (i > 0) {
      // For example, separator "," on columns A and B gives "A, B".
      out += separator;
      out += ' ';
    }
    out += schema.ColumnName(entries_[i].columnNo);
  }
  return out;
}

std::int32_t clsColumns::IsColumn(std::int32_t col) const {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].columnNo == col) return static_cast<std::int32_t>(i) + 1;
  }
  return 0;
}

void clsColumns::UpdateColumnNos() {
  for (Entry& e : entries_) e.columnNo = e.newColumnNo;
}

}  // namespace tf

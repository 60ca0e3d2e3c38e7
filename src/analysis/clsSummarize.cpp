/*
 * Groups the rows of a sheet by key columns and sums total columns per group. The result is
 * written under the used area of an output sheet. ReadRows loads keys and totals as typed columns
 * plus a walk order, sorted by the keys if asked, without touching the sheet. Summarize splits
 * that walk into runs of equal key classes, then builds a typed table: header, one row per group
 * with keys, totals, count and optional statistics, and an optional totals row. It writes the
 * table and formats it. OutputCell, Output, LoadSummedKey and Merge all read the table and group
 * count that Summarize leaves, so it must run first.
 */
#include "analysis/clsSummarize.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "addin/TraceLog.h"
#include "addin/Ui.h"
#include "addin/host/HostError.h"
#include "addin/host/TypedColumnWriter.h"
#include "addin/host/TypedColumnReader.h"
#include "addin/modPerUser.h"
#include "base/Convert.h"
#include "resources/Messages.h"
#include "table/AreaCheck.h"
#include "table/RowOrder.h"
#include "table/ValueClasses.h"
#include "table/clsWorksheetSchema.h"

namespace tf {

namespace {

// What each distinct text of a total column adds to a total (VB addition: numeric text as its
// number, other text nothing).
std::vector<std::optional<double>> TextAddends(const TypedColumn& column) {
  std::vector<std::optional<double>> out;
  out.reserve(column.texts.size());
  // Each distinct text is parsed once; the result is indexed by the column's text id.
  for (const std::string& t : column.texts) out.push_back(ParseNumber(t));
  return out;
}

// A result cell of the typed output columns.
void PutText(TypedColumn& column, std::size_t i, std::string text) {
  column.kind[i] = TypedColumn::kText;
  // The text goes to the column's pool, and the cell stores its index.
  column.text[i] = static_cast<std::uint32_t>(column.texts.size());
  column.texts.push_back(std::move(text));
}

void PutNumber(TypedColumn& column, std::size_t i, double v) {
  if (!std::isfinite(v)) {
    // A sum that left the range of numbers is the spreadsheet's #NUM!, as a formula would show it.
    column.kind[i] = TypedColumn::kError;
    column.number[i] = static_cast<double>(static_cast<int>(ErrorCode::Num));
    return;
  }
  column.kind[i] = TypedColumn::kNumber;
  column.number[i] = v;
}

void PutValue(TypedColumn& column, std::size_t i, const Variant& v) {
  // Dates, booleans and errors keep their kind, so the sheet receives them typed rather than as
  // plain numbers.
  switch (v.Type()) {
    case VarType::Empty: column.kind[i] = TypedColumn::kEmpty; return;
    case VarType::Double:
    case VarType::Currency: PutNumber(column, i, v.Number()); return;
    case VarType::Date:
      column.kind[i] = TypedColumn::kDate;
      column.number[i] = v.Number();
      return;
    case VarType::Boolean:
      column.kind[i] = TypedColumn::kBoolean;
      column.number[i] = v.Bool() ? 1.0 : 0.0;
      return;
    case VarType::Error:
      column.kind[i] = TypedColumn::kError;
      column.number[i] = static_cast<double>(static_cast<int>(v.Error()));
      return;
    case VarType::String: PutText(column, i, v.Text()); return;
  }
}

}  // namespace

clsSummarize::clsSummarize() { Log("+clsSummarize"); }

clsSummarize::~clsSummarize() { Log("-clsSummarize"); }

void clsSummarize::ReadRows(bool sortFirst, std::vector<TypedColumn>& columns, std::vector<std::int32_t>& order,
                            std::vector<std::string>& headers) {
  clsWorksheetSchema& schema = *Schema;
  const int K = Keys.nKeys();
  headers.clear();
  formats_.clear();
  columns.clear();
  order.clear();
  // Headers are the K key names, then the T total names; formats_ is parallel to the totals only.
  for (int i = 1; i <= K; ++i) headers.push_back(schema.sOrigColNames(Keys.ColumnNo(i)));
  for (std::int32_t j = 1; j <= T(); ++j) {
    headers.push_back(schema.sOrigColNames(Columns.ColumnNo(j)));
    formats_.push_back(schema.sNumberFormat(Columns.ColumnNo(j)));
  }
  const std::int32_t last = schema.LastRow();
  // With no data rows, the headers exist but columns and order stay empty.
  if (last < 2) return;
  // The key and total columns, keys first, one typed column read at a time.
  host::Worksheet& source = *schema.Worksheet();
  auto take = [&](std::int32_t col) {
    CheckedArea(host::Area{2, col, last, col});
    columns.push_back(host::ReadTypedColumn(source, col, 2, last));
  };
  for (int i = 1; i <= K; ++i) take(Keys.ColumnNo(i));
  for (std::int32_t j = 1; j <= T(); ++j) take(Columns.ColumnNo(j));
  if (!sortFirst) {
    // Unsorted, the walk is the data rows as they stand, 0 for sheet row 2.
    order.resize(static_cast<std::size_t>(last - 1));
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::int32_t>(i);
    return;
  }
  // The rows in the order the host's sort by the keys gives them; the sheet stays as it is.
  CurrentUi().StatusShow(Msg(1875, "Sorting ") + schema.SheetName());
  RowOrder sorted;
  for (int i = 1; i <= K; ++i) {
    // Keys are added in key order, so key 1 sorts first, each with its own direction.
    sorted.AddKey(columns[static_cast<std::size_t>(i - 1)], Keys.KeyOrders(i) == clsSortColumns::kDescending);
  }
  order = sorted.Sorted();
}

void clsSummarize::Summarize(bool sortFirst, bool addTotals, bool addStats, bool& result) {
  // Reset first, so an early return leaves result false and nothing from a former run.
  result = false;
  cancelled_ = false;
  output_.clear();
  area_ = host::Area{};
  groupRows_ = 0;
  dataRows_ = 0;
  Log("Begin: clsSummarize.Summarize");
  if (Schema == nullptr || !Schema->IsSheetOpen() || !OutputSheet || !OutputSheet->Exists() || Keys.nKeys() < 1 ||
      T() < 1) {
    Log("End: clsSummarize.Summarize (nothing to summarise)");
    return;
  }
  const int K = Keys.nKeys();
  const std::int32_t nT = T();
  const std::vector<std::string> statNames = addStats ? clsStats::GetSelectedNames(Selection) : std::vector<std::string>{};
  statsPerColumn_ = static_cast<int>(statNames.size());
  // Keys, totals, one count column, then the selected statistics for each total column. For K = 2,
  // nT = 3 and 4 statistics, that is 2 + 3 + 1 + 12 = 18 columns.
  const std::int32_t width = K + nT + 1 + nT * statsPerColumn_;

  // The key columns, then the total columns, and the order in which the rows are walked.
  std::vector<TypedColumn> columns;
  std::vector<std::int32_t> order;
  std::vector<std::string> headers;
  try {
    ReadRows(sortFirst, columns, order, headers);
  } catch (const host::HostError& e) {
    Log({"*** Error: clsSummarize.Summarize: ", e.what()});
    return;
  }
  const auto rowCount = static_cast<std::int32_t>(order.size());
  dataRows_ = rowCount;

  // The groups: runs of rows whose keys compare equal, as the commands compare values; the
  // keys' cells are compared as their equality classes.
  const bool normalize = Keys.NormalizeText();
  std::vector<std::vector<std::uint32_t>> classes;
  for (int k = 0; k < K && rowCount > 0; ++k) classes.push_back(ValueClasses::Of(columns[static_cast<std::size_t>(k)], normalize));
  std::vector<std::int32_t> groupStart;  // first walk position of each group, then one past the last
  // A walked row opens a group when it is the first or any key class differs from the previous
  // walked row. Classes A,A,B,A give groupStart 0,2,3 and then the sentinel 4, so unsorted equal
  // keys apart make separate groups.
  for (std::int32_t i = 0; i < rowCount; ++i) {
    bool same = i > 0;
    const auto row = static_cast<std::size_t>(order[static_cast<std::size_t>(i)]);
    const auto previous = same ? static_cast<std::size_t>(order[static_cast<std::size_t>(i - 1)]) : 0;
    for (int k = 0; k < K && same; ++k) same = classes[static_cast<std::size_t>(k)][row] == classes[static_cast<std::size_t>(k)][previous];
    if (!same) groupStart.push_back(i);
  }
  groupStart.push_back(rowCount);

  Ui& ui = CurrentUi();
  const std::string status = Msg(2707, "Summarizing");
  ui.StatusShow(status, std::string(), 0);
  const int every = modPerUser::StatusFrequency(rowCount);
  std::vector<clsStats> stats(addStats ? static_cast<std::size_t>(nT) : 0);
  // Median and mode sort the group's numbers: only when one of them is shown.
  const bool wantMedianMode = addStats && (Selection[kStatMedianValue] || Selection[kStatModeValue]);

  const auto nGroups = static_cast<std::int32_t>(groupStart.size()) - 1;
  // The result as typed columns (row 0 the header); converted to values only where asked for.
  const auto tableRows = static_cast<std::size_t>(nGroups + 1 + (addTotals ? 1 : 0));
  std::vector<TypedColumn> table(static_cast<std::size_t>(width));
  for (TypedColumn& column : table) column.Reset(tableRows);
  // A key column's texts are those of its source column: a group's key keeps its text id.
  for (int k = 0; k < K && rowCount > 0; ++k) table[static_cast<std::size_t>(k)].texts = columns[static_cast<std::size_t>(k)].texts;
  std::size_t c = 0;
  for (const std::string& h : headers) PutText(table[c++], 0, h);
  PutText(table[static_cast<std::size_t>(K + nT)], 0, Msg(1926, "Count"));
  c = static_cast<std::size_t>(K + nT + 1);
  for (std::int32_t j = 1; j <= nT; ++j) {
    for (const std::string& name : statNames) PutText(table[c++], 0, name + "_" + headers[static_cast<std::size_t>(K + j - 1)]);
  }

  std::vector<std::vector<std::optional<double>>> addends;
  for (std::int32_t j = 0; j < nT && rowCount > 0; ++j) addends.push_back(TextAddends(columns[static_cast<std::size_t>(K + j)]));
  std::vector<double> grand(static_cast<std::size_t>(nT), 0.0);
  std::vector<double> numbers;
  std::int32_t counted = 0;
  std::int32_t done = 0;
  std::int32_t nextReport = every;
  for (std::int32_t g = 1; g <= nGroups; ++g) {
    // Progress is counted in rows but checked only between groups; a cancel keeps the groups
    // already done.
    if (done >= nextReport) {
      nextReport = done + every;
      if (ui.StatusCancelRequested()) {
        cancelled_ = true;
        Log("clsSummarize.Summarize: cancelled by the user; the groups done so far are kept");
        break;
      }
      ui.StatusShow(status, std::to_string(done) + " / " + std::to_string(rowCount),
                    static_cast<int>(100.0 * done / std::max<std::int32_t>(rowCount, 1)));
    }
    const std::int32_t first = groupStart[static_cast<std::size_t>(g - 1)];
    const std::int32_t end = groupStart[static_cast<std::size_t>(g)];
    const std::int32_t n = end - first;
    const auto out = static_cast<std::size_t>(groupRows_ + 1);
    // A group's keys come from its first walked row.
    const auto firstRow = static_cast<std::size_t>(order[static_cast<std::size_t>(first)]);
    for (std::size_t k = 0; k < static_cast<std::size_t>(K); ++k) {
      const TypedColumn& key = columns[k];
      TypedColumn& to = table[k];
      to.kind[out] = key.kind[firstRow];
      to.number[out] = key.number[firstRow];
      to.text[out] = key.text[firstRow];
    }
    for (std::int32_t j = 1; j <= nT; ++j) {
      const TypedColumn& column = columns[static_cast<std::size_t>(K + j - 1)];
      const std::vector<std::optional<double>>& textAddend = addends[static_cast<std::size_t>(j - 1)];
      // The total the VB way: blanks and errors left out, booleans as -1/0, numeric text as its number.
      double total = 0.0;
      // For the cells 5, TRUE, "3", "x" and a blank, the total is 5 - 1 + 3 = 7.
      for (std::int32_t i = first; i < end; ++i) {
        const auto r = static_cast<std::size_t>(order[static_cast<std::size_t>(i)]);
        switch (column.kind[r]) {
          case TypedColumn::kNumber:
          case TypedColumn::kDate: total += column.number[r]; break;
          case TypedColumn::kBoolean: total += column.number[r] != 0.0 ? -1.0 : 0.0; break;
          case TypedColumn::kText:
            if (const std::optional<double>& x = textAddend[column.text[r]]) total += *x;
            break;
          default: break;
        }
      }
      grand[static_cast<std::size_t>(j - 1)] += total;
      PutNumber(table[static_cast<std::size_t>(K + j - 1)], out, total);
    }
    PutNumber(table[static_cast<std::size_t>(K + nT)], out, n);
    if (addStats) {
      c = static_cast<std::size_t>(K + nT + 1);
      for (std::int32_t j = 1; j <= nT; ++j) {
        const TypedColumn& column = columns[static_cast<std::size_t>(K + j - 1)];
        clsStats& s = stats[static_cast<std::size_t>(j - 1)];
        s.Clear();
        numbers.clear();
        bool hasError = false;
        for (std::int32_t i = first; i < end; ++i) {
          const auto r = static_cast<std::size_t>(order[static_cast<std::size_t>(i)]);
          const TypedColumn::Kind kind = column.kind[r];
          // Plain numbers take the fast path; every other kind goes in as its value.
          if (kind == TypedColumn::kNumber) {
            s.AddNumber(column.number[r]);
          } else {
            s.Add(column.ValueAt(r));
          }
          // Median and mode see numbers and dates only.
          if (kind == TypedColumn::kNumber || kind == TypedColumn::kDate) numbers.push_back(column.number[r]);
          hasError = hasError || kind == TypedColumn::kError;
        }
        s.Complete();
        if (wantMedianMode) s.MedianModeOf(numbers, hasError, Selection[kStatModeValue]);
        // One cell for each selected statistic, in statistic order.
        for (int stat = 1; stat <= kStatCount; ++stat) {
          if (Selection[static_cast<std::size_t>(stat)]) PutValue(table[c++], out, s.Value(stat));
        }
      }
    }
    ++groupRows_;
    counted += n;
    done += n;
  }

  ui.StatusShow(Msg(1978, "Generating Output Sheet"));
  std::int32_t used = groupRows_ + 1;
  if (addTotals) {
    // The totals row goes right after the last group done, with its label in the first key column.
    const auto out = static_cast<std::size_t>(used++);
    PutText(table[0], out, Msg(1803, "Totals"));
    for (std::int32_t j = 1; j <= nT; ++j) PutNumber(table[static_cast<std::size_t>(K + j - 1)], out, grand[static_cast<std::size_t>(j - 1)]);
    PutNumber(table[static_cast<std::size_t>(K + nT)], out, counted);
  }
  // Only a cancel leaves fewer rows than planned; the columns are cut to the rows used, while text
  // pools are kept.
  if (static_cast<std::size_t>(used) != tableRows) {
    // Cancelled: fewer groups (the totals row follows the last group done).
    for (TypedColumn& column : table) {
      column.kind.resize(static_cast<std::size_t>(used));
      column.number.resize(static_cast<std::size_t>(used));
      column.text.resize(static_cast<std::size_t>(used));
    }
  }
  output_ = std::move(table);

  try {
    host::Worksheet& sheet = *OutputSheet;
    const host::Area usedArea = sheet.UsedArea();
    // A sheet whose used area is just an empty A1 starts at row 1. Otherwise the table starts two
    // rows below the used area, leaving one blank row.
    const bool blank = usedArea.row2 == 1 && usedArea.col2 == 1 && sheet.GetValues(host::Area{1, 1, 1, 1})(1, 1).IsEmpty();
    const std::int32_t top = blank ? 1 : usedArea.row2 + 2;
    area_ = CheckedArea(host::Area{top, 1, top + used - 1, width});
    // The values as they are: a text that typed input would take for something else (a
    // number, a formula) stays that text.
    host::SetTypedColumns(sheet, area_, output_);
    if (addTotals) {
      // The last row written is the totals row.
      sheet.SetStyle(host::Area{area_.row2, 1, area_.row2, width}, host::StyleProperty::FontBold, Variant(true));
    }
    ApplyNumberFormats();
  } catch (const host::HostError& e) {
    Log({"*** Error: clsSummarize.Summarize: ", e.what()});
    return;
  }
  result = true;
  Log("End: clsSummarize.Summarize");
}

void clsSummarize::ApplyNumberFormats() const {
  // Needs a written area with at least one row below the header.
  if (!OutputSheet || area_.row1 < 1 || area_.row2 <= area_.row1) return;
  const int K = Keys.nKeys();
  const std::int32_t nT = T();
  // Data rows only, so the header keeps its text; the column fields are set per call below.
  const host::Area data{area_.row1 + 1, 0, area_.row2, 0};
  auto format = [&](std::int32_t col, const std::string& code) {
    if (code.empty()) return;
    OutputSheet->SetStyle(host::Area{data.row1, col, data.row2, col}, host::StyleProperty::NumberFormat, Variant(code));
  };
  for (std::int32_t j = 1; j <= nT && j <= static_cast<std::int32_t>(formats_.size()); ++j) {
    const std::string& code = formats_[static_cast<std::size_t>(j - 1)];
    // Sheet columns are 1-based, so total column j sits at K + j.
    format(K + j, code);
    // Statistics start after the count column. For K = 1, nT = 2 and 2 statistics, column 1's are
    // at 5 and 6 and column 2's at 7 and 8.
    for (int s = 0; s < statsPerColumn_; ++s) format(K + nT + 2 + (j - 1) * statsPerColumn_ + s, code);
  }
}

Variant clsSummarize::OutputCell(std::int32_t row, std::int32_t col) const {
  // Both arguments are 1-based, and row 1 is the header.
  return output_[static_cast<std::size_t>(col - 1)].ValueAt(static_cast<std::size_t>(row - 1));
}

Block clsSummarize::Output() const {
  const auto rows = static_cast<std::int32_t>(output_.empty() ? 0 : output_.front().Size());
  const auto cols = static_cast<std::int32_t>(output_.size());
  Block block(rows, cols);
  for (std::int32_t c = 1; c <= cols; ++c) {
    for (std::int32_t r = 1; r <= rows; ++r) block(r, c) = OutputCell(r, c);
  }
  return block;
}

KeyValues clsSummarize::LoadSummedKey(std::int32_t row) const {
  KeyValues key{};
  // row is a group number 1 .. groupRows_, so the totals row is never a key. Entries past K stay
  // empty.
  if (row < 1 || row > groupRows_) return key;
  for (int k = 1; k <= Keys.nKeys() && k <= static_cast<int>(output_.size()); ++k) key[static_cast<std::size_t>(k)] = OutputCell(row + 1, k);
  return key;
}

void clsSummarize::RedimMergedCells(std::int32_t rows, std::int32_t cols) { merged_.Resize(rows, cols); }

const Block& clsSummarize::Merge(const clsSummarize& other) {
  const int K = Keys.nKeys();
  merged_ = Block();
  // Both sides need the same number of keys and a summary to merge.
  if (K < 1 || other.Keys.nKeys() != K || output_.empty() || other.output_.empty()) return merged_;
  // Each side brings its totals and its count column; statistics columns are left out.
  const std::int32_t t1 = T() + 1;  // totals and count
  const std::int32_t t2 = other.T() + 1;
  const std::int32_t width = K + t1 + t2;
  RedimMergedCells(1, width);
  for (int k = 1; k <= K; ++k) merged_(1, k) = OutputCell(1, k);
  for (std::int32_t j = 1; j <= t1; ++j) merged_(1, K + j) = OutputCell(1, K + j);
  for (std::int32_t j = 1; j <= t2; ++j) merged_(1, K + t1 + j) = other.OutputCell(1, K + j);

  // Each side's group rows in key order (a summary of unsorted rows may hold a key twice: the
  // rows with equal keys follow each other, and each is matched in turn).
  auto order = [K](const clsSummarize& s) {
    // The sort is stable, so a key occurring twice keeps its summary order.
    std::vector<std::int32_t> rows(static_cast<std::size_t>(s.groupRows_));
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<std::int32_t>(i + 1);
    std::stable_sort(rows.begin(), rows.end(), [&](std::int32_t a, std::int32_t b) {
      return s.Keys.CompareKeys(s.LoadSummedKey(a), s.LoadSummedKey(b), K) < 0;
    });
    return rows;
  };
  const std::vector<std::int32_t> left = order(*this);
  const std::vector<std::int32_t> right = order(other);
  std::size_t i = 0;
  std::size_t j = 0;
  std::int32_t out = 1;
  // A two-way merge on the sorted keys. Equal keys share one row; otherwise the smaller key takes
  // a row alone and the other side's cells are not written. Left A,C and right B,C give A, B and C
  // (both).
  while (i < left.size() || j < right.size()) {
    int c = 0;
    if (i >= left.size()) {
      c = 1;
    } else if (j >= right.size()) {
      c = -1;
    } else {
      c = Keys.CompareKeys(LoadSummedKey(left[i]), other.LoadSummedKey(right[j]), K);
    }
    ++out;
    // Grows to at least double the row needed, and at least 16, so rows are not resized one at a
    // time.
    if (out > merged_.Rows()) RedimMergedCells(std::max<std::int32_t>(out * 2, 16), width);
    const bool mine = c <= 0;
    const bool theirs = c >= 0;
    const std::int32_t a = mine ? left[i] + 1 : 0;
    const std::int32_t b = theirs ? right[j] + 1 : 0;
    for (int k = 1; k <= K; ++k) merged_(out, k) = mine ? OutputCell(a, k) : other.OutputCell(b, k);
    if (mine) {
      for (std::int32_t x = 1; x <= t1; ++x) merged_(out, K + x) = OutputCell(a, K + x);
      ++i;
    }
    if (theirs) {
      for (std::int32_t x = 1; x <= t2; ++x) merged_(out, K + t1 + x) = other.OutputCell(b, K + x);
      ++j;
    }
  }
  // Cut to the header plus the merged rows.
  RedimMergedCells(out, width);
  return merged_;
}

}  // namespace tf

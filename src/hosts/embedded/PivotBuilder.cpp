/*
 * Builds a pivot table's value block from a source block whose first row holds the field names. A
 * first pass collects the distinct items of each row field and of the optional column field, and
 * Finish numbers them in ItemKey order. A second pass groups source rows by their combination of
 * row items and adds the data field into one Aggregate per column item. Layout then writes the
 * caption and headings in rows 1 and 2 and one body row per combination. Row and column grand
 * totals are merged from the per-cell aggregates rather than recomputed from the source.
 */
#include "hosts/embedded/PivotBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "addin/host/HostError.h"
#include "base/Convert.h"
#include "base/Text.h"

namespace tf::embedded {

using host::ConsolidationFunction;
using host::HostError;

namespace {

// Label shown for the one item that groups empty cells and empty texts.
constexpr const char* kBlank = "(blank)";
constexpr const char* kGrandTotal = "Grand Total";

// The host's built-in custom lists, which order pivot items of month and weekday names.
constexpr std::array<std::array<std::string_view, 12>, 2> kMonths{{
    {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"},
    {"january", "february", "march", "april", "may", "june", "july", "august", "september", "october", "november",
     "december"},
}};
// Weekday names, short and long, are matched after the month lists.
constexpr std::array<std::array<std::string_view, 7>, 2> kDays{{
    {"sun", "mon", "tue", "wed", "thu", "fri", "sat"},
    {"sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday"},
}};

// The position of a text in a custom list: list number and place; nothing when in none.
std::optional<std::pair<int, int>> CustomListPlace(const std::string& folded) {
  // Month lists get numbers 0 and 1, day lists 2 and 3. "mar" gives (0, 2) and "march" gives (1,
  // 2), so every short month name sorts before every long one.
  for (std::size_t l = 0; l < kMonths.size(); ++l) {
    for (std::size_t i = 0; i < kMonths[l].size(); ++i) {
      if (folded == kMonths[l][i]) return std::make_pair(static_cast<int>(l), static_cast<int>(i));
    }
  }
  for (std::size_t l = 0; l < kDays.size(); ++l) {
    for (std::size_t i = 0; i < kDays[l].size(); ++i) {
      if (folded == kDays[l][i]) return std::make_pair(static_cast<int>(l + 2), static_cast<int>(i));
    }
  }
  return std::nullopt;
}

// The sort and grouping key of one item.
struct ItemKey {
  // The kind orders items across types: numbers and dates first, then custom-list names, other
  // texts, booleans, errors, and blanks last.
  int kind = 0;  // 0 number or date, 1 custom-list text, 2 text, 3 boolean, 4 error, 5 blank
  double number = 0.0;
  int list = 0;
  std::string text;  // folded

  // This is a strict ordering for std::map and std::sort. Keys that compare neither way are one
  // item, so texts differing only in case share an item, as do all blanks.
  bool operator<(const ItemKey& o) const {
    if (kind != o.kind) return kind < o.kind;
    switch (kind) {
      case 0:
      case 3:
      case 4: return number < o.number;
      case 1: return list != o.list ? list < o.list : number < o.number;
      // The texts are already lower-cased, yet are compared case-insensitively so the map and the
      // sort agree with CompareNoCase.
      case 2: return CompareNoCase(text, o.text) < 0;
      default: return false;
    }
  }
};

// Numbers, dates and any other type fall to the default branch and order by Number().
ItemKey KeyOf(const Variant& v) {
  ItemKey k;
  switch (v.Type()) {
    case VarType::Empty: k.kind = 5; break;
    case VarType::String:
      if (v.Text().empty()) {
        k.kind = 5;
        break;
      }
      k.text = ToLower(v.Text());
      if (const auto place = CustomListPlace(k.text)) {
        k.kind = 1;
        k.list = place->first;
        k.number = place->second;
      } else {
        k.kind = 2;
      }
      break;
    case VarType::Boolean:
      k.kind = 3;
      k.number = v.Bool() ? 1.0 : 0.0;
      break;
    case VarType::Error:
      k.kind = 4;
      k.number = static_cast<double>(v.Error());
      break;
    // Dates key by their serial, so a date and the number with the same value are one item.
    default: k.number = v.Number(); break;
  }
  return k;
}

// The items of one field in sorted order, each with the value shown for it.
struct Field {
  // Before Finish every item maps to 0; Finish stores each item's final position.
  std::map<ItemKey, std::int32_t> index;  // key -> item number, 0-based in sorted order
  std::vector<std::pair<ItemKey, Variant>> items;
  std::vector<Variant> shown;

  // The first value seen for a key becomes its label. "Apple" then "apple" show as "Apple"; a
  // blank shows as "(blank)".
  void Collect(const Variant& v) {
    ItemKey key = KeyOf(v);
    if (index.find(key) != index.end()) return;
    index.emplace(key, 0);
    Variant label = key.kind == 5 ? Variant(kBlank) : v;
    items.emplace_back(std::move(key), std::move(label));
  }
  // Numbers the items in key order.
  void Finish() {
    // The key order decides the row and column order of the table.
    std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    shown.clear();
    std::int32_t n = 0;
    for (auto& [key, value] : items) {
      index[key] = n++;
      shown.push_back(std::move(value));
    }
    // After Finish only index and shown are used; items is emptied.
    items.clear();
  }
  // The value must have been Collected before Finish; an unseen key makes index.at throw
  // std::out_of_range.
  std::int32_t Of(const Variant& v) const { return index.at(KeyOf(v)); }
};

// The running aggregate of one cell of the table.
struct Aggregate {
  // Errors, texts, booleans and numbers are all counted; empty cells and empty texts are not.
  std::int64_t count = 0;  // non-empty values
  std::int64_t numbers = 0;
  double sum = 0.0;
  double product = 1.0;
  double min = 0.0, max = 0.0;
  double mean = 0.0, m2 = 0.0;  // Welford's running mean and squared deviations
  std::optional<ErrorCode> error;

  // Only numbers feed the sum, product, extremes and Welford's mean and m2.
  void Add(const Variant& v) {
    if (v.IsEmpty() || (v.IsString() && v.Text().empty())) return;
    ++count;
    if (v.IsError()) {
      // Only the first error met is kept and reported.
      if (!error) error = v.Error();
      return;
    }
    if (!v.IsNumber()) return;  // texts and booleans are counted, not added
    const double x = v.Number();
    ++numbers;
    sum += x;
    product *= x;
    // The first number sets both min and max, whatever their starting zeros.
    if (numbers == 1 || x < min) min = x;
    if (numbers == 1 || x > max) max = x;
    const double delta = x - mean;
    mean += delta / static_cast<double>(numbers);
    // Values 2 then 4: after 2 the mean is 2 and m2 is 0. Then 4 gives delta = 2, mean = 3 and m2
    // = 2 * (4 - 3) = 2, so the sample variance is 2 / 1 = 2.
    m2 += delta * (x - mean);
  }
  // Combines two aggregates as if their values had been added to one. Merging {2} with {4}: n = 2
  // and delta = 2, so m2 = 0 + 0 + 4 * 1 * 1 / 2 = 2 and mean = 2 + 2 * 1 / 2 = 3, the same as
  // adding both.
  void Merge(const Aggregate& o) {
    // An empty other aggregate changes nothing. An aggregate with no numbers only adds its counts
    // and keeps its mean and m2 unused.
    if (o.count == 0) return;
    if (!error) error = o.error;
    if (o.numbers > 0) {
      if (numbers == 0 || o.min < min) min = o.min;
      if (numbers == 0 || o.max > max) max = o.max;
      const double n1 = static_cast<double>(numbers), n2 = static_cast<double>(o.numbers);
      const double delta = o.mean - mean;
      const double n = n1 + n2;
      m2 += o.m2 + delta * delta * n1 * n2 / n;
      mean += delta * n2 / n;
    }
    count += o.count;
    numbers += o.numbers;
    sum += o.sum;
    product *= o.product;
  }
  // An aggregate with no values gives an empty cell. Count and CountNums ignore errors, while
  // every other function returns the first error.
  Variant Result(ConsolidationFunction f) const {
    if (count == 0) return Variant();
    if (f == ConsolidationFunction::Count) return Variant(static_cast<double>(count));
    if (f == ConsolidationFunction::CountNums) return Variant(static_cast<double>(numbers));
    if (error) return Variant::Error(*error);
    const double n = static_cast<double>(numbers);
    double r = 0.0;
    switch (f) {
      case ConsolidationFunction::Sum: r = sum; break;
      case ConsolidationFunction::Average:
        if (numbers == 0) return Variant::Error(ErrorCode::Div0);
        r = sum / n;
        break;
      // Max, Min and Product over texts or booleans only give 0 rather than an error.
      case ConsolidationFunction::Max: r = numbers ? max : 0.0; break;
      case ConsolidationFunction::Min: r = numbers ? min : 0.0; break;
      case ConsolidationFunction::Product: r = numbers ? product : 0.0; break;
      case ConsolidationFunction::StdDev:
      case ConsolidationFunction::Var:
        if (numbers < 2) return Variant::Error(ErrorCode::Div0);
        // A tiny negative m2 from rounding is clamped to 0 before dividing by n - 1.
        r = std::max(m2, 0.0) / (n - 1);
        if (f == ConsolidationFunction::StdDev) r = std::sqrt(r);
        break;
      case ConsolidationFunction::StdDevP:
      case ConsolidationFunction::VarP:
        if (numbers == 0) return Variant::Error(ErrorCode::Div0);
        r = std::max(m2, 0.0) / n;
        if (f == ConsolidationFunction::StdDevP) r = std::sqrt(r);
        break;
      default: return Variant::Error(ErrorCode::Value);
    }
    // A result out of range shows as the host shows it, never as an infinite number.
    if (!std::isfinite(r)) return Variant::Error(ErrorCode::Num);
    return Variant(r);
  }
};

// CountNums shares the caption "Count" with Count.
const char* FunctionName(ConsolidationFunction f) {
  switch (f) {
    case ConsolidationFunction::Sum: return "Sum";
    case ConsolidationFunction::Count: return "Count";
    case ConsolidationFunction::Average: return "Average";
    case ConsolidationFunction::CountNums: return "Count";
    case ConsolidationFunction::Max: return "Max";
    case ConsolidationFunction::Min: return "Min";
    case ConsolidationFunction::Product: return "Product";
    case ConsolidationFunction::StdDev: return "StdDev";
    case ConsolidationFunction::StdDevP: return "StdDevp";
    case ConsolidationFunction::Var: return "Var";
    case ConsolidationFunction::VarP: return "Varp";
  }
  return "Sum";
}

// Rejects values outside the enum, such as an integer cast to ConsolidationFunction, before any
// work.
bool KnownFunction(ConsolidationFunction f) {
  switch (f) {
    case ConsolidationFunction::Sum:
    case ConsolidationFunction::Count:
    case ConsolidationFunction::Average:
    case ConsolidationFunction::CountNums:
    case ConsolidationFunction::Max:
    case ConsolidationFunction::Min:
    case ConsolidationFunction::Product:
    case ConsolidationFunction::StdDev:
    case ConsolidationFunction::StdDevP:
    case ConsolidationFunction::Var:
    case ConsolidationFunction::VarP: return true;
  }
  return false;
}

}  // namespace

// For example, Sum with field "Sales" gives "Sum of Sales".
std::string PivotBuilder::DefaultCaption(ConsolidationFunction function, const std::string& field) {
  return std::string(FunctionName(function)) + " of " + field;
}

PivotLayout PivotBuilder::Build(const Block& source, const host::PivotTableSpec& spec) {
  // Row 1 must exist because it names the fields; data rows start at 2.
  if (source.Rows() < 1) throw HostError("The pivot table's source has no header row");
  if (!KnownFunction(spec.function)) throw HostError("Unknown consolidation function " + std::to_string(static_cast<int>(spec.function)));
  const std::int32_t width = source.Cols();
  // Field numbers are 1-based columns of the source; zero means no column field, but it is never
  // valid for a row or data field.
  auto checkField = [&](std::int32_t f, const char* what) {
    if (f < 1 || f > width) {
      throw HostError(std::string("The pivot table's ") + what + " " + std::to_string(f) + " is not a column of its source (1 to " +
                      std::to_string(width) + ")");
    }
  };
  for (std::int32_t f : spec.rowFields) checkField(f, "row field");
  if (spec.columnField != 0) checkField(spec.columnField, "column field");
  checkField(spec.dataField, "data field");
  auto name = [&](std::int32_t f) { return DisplayText(source(1, f)); };

  // R may be 0: every source row then shares the empty combination, which forms a single body row.
  const auto R = static_cast<std::int32_t>(spec.rowFields.size());
  const bool hasColumns = spec.columnField != 0;

  // Items of every field.
  std::vector<Field> rowFields(static_cast<std::size_t>(R));
  Field columnField;
  // First pass: items are only collected here, since numbers exist only after Finish.
  for (std::int32_t r = 2; r <= source.Rows(); ++r) {
    for (std::int32_t i = 0; i < R; ++i) rowFields[static_cast<std::size_t>(i)].Collect(source(r, spec.rowFields[static_cast<std::size_t>(i)]));
    if (hasColumns) columnField.Collect(source(r, spec.columnField));
  }
  for (Field& f : rowFields) f.Finish();
  if (hasColumns) columnField.Finish();
  // Without a column field there is one data column, index 0.
  const std::int32_t nColumns = hasColumns ? static_cast<std::int32_t>(columnField.shown.size()) : 1;

  // The combinations of row items that occur, in item order, and the aggregates.
  std::map<std::vector<std::int32_t>, std::vector<Aggregate>> cells;
  std::vector<std::int32_t> item(static_cast<std::size_t>(R));
  for (std::int32_t r = 2; r <= source.Rows(); ++r) {
    for (std::int32_t i = 0; i < R; ++i) {
      item[static_cast<std::size_t>(i)] = rowFields[static_cast<std::size_t>(i)].Of(source(r, spec.rowFields[static_cast<std::size_t>(i)]));
    }
    auto& line = cells[item];
    // A new combination gets one aggregate per column item, even where no source row falls.
    if (line.empty()) line.resize(static_cast<std::size_t>(nColumns));
    const std::int32_t c = hasColumns ? columnField.Of(source(r, spec.columnField)) : 0;
    line[static_cast<std::size_t>(c)].Add(source(r, spec.dataField));
  }

  PivotLayout out;
  out.labelColumns = std::max<std::int32_t>(R, 1);
  // A row grand-total column exists only when a column field splits the data.
  const bool rowGrand = hasColumns && spec.rowGrand;
  const bool columnGrand = spec.columnGrand;
  const std::int32_t dataCols = nColumns + (rowGrand ? 1 : 0);
  const std::int32_t bodyRows = static_cast<std::int32_t>(cells.size());
  const std::int64_t totalCols = static_cast<std::int64_t>(out.labelColumns) + dataCols;
  // Two heading rows, one row per combination and an optional grand-total row. For 4 combinations
  // with a grand total this is 7 rows; with 1 row field, 3 column items and a row grand total it
  // is 1 + 4 = 5 columns.
  const std::int64_t totalRows = 2 + static_cast<std::int64_t>(bodyRows) + (columnGrand ? 1 : 0);
  // Sizes are checked in 64 bits before the block is allocated.
  if (totalCols > kMaxCols || totalRows > kMaxRows) {
    throw HostError("The pivot table does not fit on a sheet: " + std::to_string(totalRows) + " rows and " +
                    std::to_string(totalCols) + " columns");
  }
  const std::string caption = spec.dataCaption.empty() ? DefaultCaption(spec.function, name(spec.dataField)) : spec.dataCaption;
  Block& v = out.values;
  v = Block(static_cast<std::int32_t>(totalRows), static_cast<std::int32_t>(totalCols));
  v(1, 1) = Variant(caption);
  for (std::int32_t i = 0; i < R; ++i) v(2, i + 1) = Variant(name(spec.rowFields[static_cast<std::size_t>(i)]));
  const std::int32_t c0 = out.labelColumns + 1;
  if (hasColumns) {
    // Row 1 carries the column field's name over the data columns, and row 2 carries its items.
    v(1, c0) = Variant(name(spec.columnField));
    for (std::int32_t c = 0; c < nColumns; ++c) v(2, c0 + c) = columnField.shown[static_cast<std::size_t>(c)];
    if (rowGrand) v(2, c0 + nColumns) = Variant(kGrandTotal);
  } else {
    // Without a column field, the single data column is headed by the caption.
    v(2, c0) = Variant(caption);
  }

  // Totals merge the cell aggregates, so an Average or StdDev total is taken over all underlying
  // values, not over the cell results.
  std::vector<Aggregate> columnTotals(static_cast<std::size_t>(nColumns));
  Aggregate overall;
  std::int32_t r = 3;
  for (const auto& [items, line] : cells) {
    for (std::int32_t i = 0; i < R; ++i) {
      v(r, i + 1) = rowFields[static_cast<std::size_t>(i)].shown[static_cast<std::size_t>(items[static_cast<std::size_t>(i)])];
    }
    Aggregate rowTotal;
    for (std::int32_t c = 0; c < nColumns; ++c) {
      const Aggregate& a = line[static_cast<std::size_t>(c)];
      v(r, c0 + c) = a.Result(spec.function);
      rowTotal.Merge(a);
      columnTotals[static_cast<std::size_t>(c)].Merge(a);
    }
    // A row's grand total merges that row's cells across every column item.
    if (rowGrand) v(r, c0 + nColumns) = rowTotal.Result(spec.function);
    // The corner total is merged from the row totals and so covers every source value.
    overall.Merge(rowTotal);
    ++r;
  }
  if (columnGrand) {
    // The grand-total label sits in column 1 even when there are several row fields.
    v(r, 1) = Variant(kGrandTotal);
    for (std::int32_t c = 0; c < nColumns; ++c) v(r, c0 + c) = columnTotals[static_cast<std::size_t>(c)].Result(spec.function);
    if (rowGrand) v(r, c0 + nColumns) = overall.Result(spec.function);
    // grandTotalRow is written only when the column grand total exists.
    out.grandTotalRow = r;
  }
  // 0 means there is no row grand-total column.
  out.grandTotalCol = rowGrand ? c0 + nColumns : 0;
  out.dataRow1 = 3;
  out.dataCol1 = c0;
  // The data area reaches the block's last row and column, including any grand-total row and
  // column.
  out.dataRow2 = static_cast<std::int32_t>(totalRows);
  out.dataCol2 = static_cast<std::int32_t>(totalCols);
  return out;
}

}  // namespace tf::embedded

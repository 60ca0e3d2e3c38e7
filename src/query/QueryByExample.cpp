/*
 * Prepare checks each used clsQBE record against the schema and turns its text fields into a
 * Column: folded lists, parsed numbers or whole-day serials, and a trailing-zero count. Run reads
 * the whole table once and asks RowSelected about each data row. RowSelected sends each column's
 * cell through Passes to TextTests, NumberTests or DateTests, and Description renders the same
 * columns as text. Prepare must succeed before Run, RowSelected or Description are used, because
 * all three read columns_ and options_. Each test method stops at the first test that decides its
 * column, through TestRun.
 */
#include "query/QueryByExample.h"

#include <cmath>
#include <optional>

#include "base/Compare.h"
#include "base/Convert.h"
#include "base/DateSerial.h"
#include "base/Text.h"
#include "base/TextCase.h"
#include "resources/Messages.h"
#include "table/clsWorksheetSchema.h"

namespace tf {

namespace {

// Values past the 150th in a list field are dropped. Progress is reported once every 4096 rows.
constexpr std::size_t kMaxListValues = 150;
constexpr std::int32_t kProgressRows = 4096;

// A list field split at "," into at most 150 values, each trimmed; empty values dropped.
std::vector<std::string> ListValues(const std::string& field) {
  std::vector<std::string> out;
  for (const std::string& part : Split(field, ",")) {
    // The limit counts only kept values, so blank parts such as the middle of "a,,b" use no slot
    // and give {"a","b"}.
    if (out.size() == kMaxListValues) break;
    std::string v = Trim(part);
    if (!v.empty()) out.push_back(std::move(v));
  }
  return out;
}

std::string NumberText(double x) { return GeneralNumberText(x); }

// The number a cell of a number column stands for: empty counts as 0, numeric text as its
// number; other text and error values have none.
std::optional<double> CellNumber(const Variant& v) {
  // An empty cell counts as 0, so it passes "= 0" and can pass the >= and <= tests.
  if (v.IsEmpty()) return 0.0;
  if (v.IsError()) return std::nullopt;
  return ToDouble(v);
}

// The day of a date cell (its serial without the time of day); none for an empty cell or a
// value that is no date.
std::optional<double> CellDay(const Variant& v) {
  if (v.IsEmpty() || v.IsError() || v.IsBoolean()) return std::nullopt;
  // Text cells are parsed as dates and other values are taken as serials. The floor drops the time
  // of day, so 45000.75 becomes day 45000.
  std::optional<double> serial = v.IsString() ? ToDateSerial(v) : ToDouble(v);
  if (!serial || !std::isfinite(*serial)) return std::nullopt;
  return std::floor(*serial);
}

std::string CellText(const Variant& v) { return DisplayText(v); }

// A plain substring search. The values were folded in Prepare, so the caller must pass text folded
// the same way.
bool ContainsAny(const std::string& folded, const std::vector<std::string>& values) {
  for (const std::string& v : values) {
    if (folded.find(v) != std::string::npos) return true;
  }
  return false;
}

std::string DateText(double serial) { return GeneralDateText(serial); }

// The checked tests of one column, combined by its band flag: under AND the first test that
// fails decides, under OR the first that holds; with no test decided, AND holds when a test
// was checked and OR fails.
class TestRun {
 public:
  // all is the column's band flag: true means AND and false means OR. Under AND with tests A
  // (holds) and B (fails), A leaves the run undecided and B decides it as false. Under OR, the
  // first test that holds decides true.
  explicit TestRun(bool all) : all_(all) {}
  // True when this test decided the column.
  template <class F>
  bool Decided(bool on, F&& holds) {
    if (!on) return false;
    ++checked_;
    const bool held = holds();
    // A test decides only when its outcome differs from the band value: a failure under AND, or a
    // success under OR.
    if (held != all_) {
      decided_ = true;
      result_ = held;
    }
    return decided_;
  }
  // With nothing decided, AND holds only if at least one test was checked, and OR always fails.
  bool Result() const { return decided_ ? result_ : all_ && checked_ > 0; }

 private:
  bool all_;
  bool decided_ = false;
  bool result_ = false;
  int checked_ = 0;
};

// Any label not matched here gets the trailing-zeros message, which is what Prepare's "Trailing"
// relies on.
std::string FieldMessage(const char* field) {
  if (std::string_view(field) == "Containing") return Msg(3200, "You didn't enter anything for the Items Containing field.");
  if (std::string_view(field) == "EQ") return Msg(3201, "You didn't enter anything for the Items Equal To field.");
  if (std::string_view(field) == "GE") return Msg(3202, "You didn't enter anything for the Items >= To field.");
  if (std::string_view(field) == "LE") return Msg(3203, "You didn't enter anything for the Items <= To field.");
  return Msg(3204, "You didn't enter anything for the number of trailing zeros field.");
}

}  // namespace

// A text with no letters, such as "123" or "", is unchanged by the conversion. It therefore counts
// as both upper and lower case.
bool IsUpperCaseText(const std::string& text) { return text == ToUpper(text); }
bool IsLowerCaseText(const std::string& text) { return text == ToLower(text); }

// Only ASCII letters count, and both cases must appear: "aB" is mixed, while "AB" and "ab1" are
// not.
bool IsMixedCaseText(const std::string& text) {
  bool lower = false, upper = false;
  for (char c : text) {
    lower = lower || (c >= 'a' && c <= 'z');
    upper = upper || (c >= 'A' && c <= 'Z');
  }
  return lower && upper;
}

// Only the characters listed here count. A text such as "a-b_c" has none of them and is not
// punctuated.
bool HasPunctuation(const std::string& text) {
  return text.find_first_of("!@#$%^&*',.?:;\"`~") != std::string::npos;
}

// Works on the digits of the general number text with the point removed. For 1200 and count 2 the
// digits are "1200", the tail is "00" and the result is true. For 12.5 and count 1 the tail is
// "5", so false. A text shorter than count is taken whole: 0 with count 3 gives "0", which is
// true.
bool EndsInZeros(double number, int count) {
  if (count < 1 || !std::isfinite(number)) return false;
  std::string digits;
  for (char c : NumberText(number)) {
    if (c != '.') digits.push_back(c);
  }
  const std::size_t n = static_cast<std::size_t>(count);
  const std::string tail = digits.size() > n ? digits.substr(digits.size() - n) : digits;
  const std::optional<double> value = ParseNumber(tail);
  return value && *value == 0.0;
}

std::string QueryByExample::Prepare(const clsWorksheetSchema& schema, const std::vector<clsQBE>& used,
                                    Options options) {
  // columns_ is cleared first. An early error return leaves only the columns checked before it, so
  // a failed Prepare must not be followed by Run.
  options_ = options;
  columns_.clear();
  for (const clsQBE& r : used) {
    Column c;
    c.record = r;
    c.col = r.Column;
    c.type = schema.iColTypes(r.Column);
    c.name = schema.ColumnName(r.Column);
    // The column must lie in 1..nDataCols. The type and name above are read before this check.
    if (c.col < 1 || c.col > schema.nDataCols()) {
      return Msg(3205, "The query names a column the worksheet does not have: ") + std::to_string(r.Column);
    }
    // A record with no test checked is rejected, since TestRun would otherwise fail it under OR
    // and would also fail it under AND with nothing checked.
    if (!r.AnyTest()) return Msg(3206, "You didn't select any options") + Msg(3207, " for column ") + c.name;
    const auto notA = [&](const std::string& value, bool date) {
      return Msg(3208, "Not a ") + (date ? Msg(3209, "date") : Msg(3210, "number")) + Msg(3211, " for column ") +
             c.name + ": \"" + value + "\"";
    };
    // Date columns parse the text as a date and floor it to a whole day, so bounds compare with
    // the days from CellDay. Other columns parse a plain number, and a non-finite result counts as
    // not parsable.
    const auto parse = [&](const std::string& text, double& out) -> std::string {
      const std::optional<double> v = c.type == kColDate ? ToDateSerial(Variant(text)) : ParseNumber(text);
      if (!v || !std::isfinite(*v)) return notA(text, c.type == kColDate);
      out = c.type == kColDate ? std::floor(*v) : *v;
      return {};
    };
    // An empty list after blanks are dropped counts as an unfilled field, so ",," is rejected.
    if (r.bItemsContaining) {
      for (const std::string& v : ListValues(r.ItemsContaining)) c.containing.push_back(FoldCase(v));
      if (c.containing.empty()) return FieldMessage("Containing");
    }
    if (r.bItemsEQ) {
      const std::vector<std::string> values = ListValues(r.ItemsEQ);
      if (values.empty()) return FieldMessage("EQ");
      for (const std::string& v : values) {
        // Text columns keep folded values for comparison with folded cell text. Any other type
        // parses each value, and the first bad one ends Prepare with its message.
        if (c.type == kColText) {
          c.equalTexts.push_back(FoldCase(v));
        } else {
          double x = 0;
          if (std::string e = parse(v, x); !e.empty()) return e;
          c.equalValues.push_back(x);
        }
      }
    }
    // Side 0 is the >= bound and side 1 the <= bound. Text columns keep the trimmed text for
    // CompareValues, and other columns parse it into geValue or leValue.
    for (int side = 0; side < 2; ++side) {
      const bool on = side == 0 ? r.bItemsGE : r.bItemsLE;
      if (!on) continue;
      const std::string v = Trim(side == 0 ? r.ItemsGE : r.ItemsLE);
      if (v.empty()) return FieldMessage(side == 0 ? "GE" : "LE");
      if (c.type == kColText) {
        (side == 0 ? c.geText : c.leText) = v;
      } else if (std::string e = parse(v, side == 0 ? c.geValue : c.leValue); !e.empty()) {
        return e;
      }
    }
    if (r.bItems0Trailing) {
      const std::string v = Trim(r.Items0Trailing);
      if (v.empty()) return FieldMessage("Trailing");
      const std::optional<double> n = ParseNumber(v);
      // "2" is accepted, while "0", "2.5" and "16" are rejected.
      if (!n || *n < 1 || *n > 15 || *n != std::floor(*n)) {
        return Msg(3212, "The number of trailing zeros must be a whole number from 1 to 15: ") + "\"" + v + "\"";
      }
      c.trailing = static_cast<int>(*n);
    }
    // These ranges are checked only on date columns, the only type whose tests read them.
    if (c.type == kColDate) {
      const struct {
        bool on;
        std::int32_t value, low, high;
        const char* label;
      } parts[] = {{r.bYearEquals, r.YearEquals, 1900, 9999, "Year"},
                   {r.bMonthEquals, r.MonthEquals, 1, 12, "Month"},
                   {r.bDayEquals, r.DayEquals, 1, 31, "Day"},
                   {r.bDOWEquals, r.DOWEquals, 1, 7, "DOW"}};
      for (const auto& p : parts) {
        if (p.on && (p.value < p.low || p.value > p.high)) {
          return std::string(p.label) + Msg(3215, " must be a whole number from ") + std::to_string(p.low) +
                 Msg(3216, " to ") + std::to_string(p.high) + Msg(3211, " for column ") + c.name;
        }
      }
      // Equal dates are allowed, giving a one-day range.
      if (r.bDatesBetween && r.DatesBetween1 > r.DatesBetween2) {
        return Msg(3213, "The first date of Between is after the second for column ") + c.name;
      }
      if (r.bItemsOlderThanDays && r.ItemsOlderThanDays < 0) {
        return Msg(3214, "The number of days must be 0 or more for column ") + c.name;
      }
    }
    columns_.push_back(std::move(c));
  }
  return {};
}

bool QueryByExample::TextTests(const Column& c, const Variant& cell) const {
  const clsQBE& r = c.record;
  const std::string text = CellText(cell);
  TestRun t(r.band);
  std::string folded;
  // Folds the cell text on first use and keeps it for later tests. An empty text is never folded
  // and stays empty.
  const auto fold = [&]() -> const std::string& {
    if (folded.empty() && !text.empty()) folded = FoldCase(text);
    return folded;
  };
  if (t.Decided(r.bItemsContaining, [&] { return ContainsAny(fold(), c.containing); })) return t.Result();
  if (t.Decided(r.bItemsEQ, [&] {
        for (const std::string& v : c.equalTexts)
          if (fold() == v) return true;
        return false;
      }))
    return t.Result();
  // The bounds compare unfolded cell text with the unfolded bound through CompareValues, unlike
  // Contains and Equal To.
  if (t.Decided(r.bItemsGE, [&] { return CompareValues(Variant(text), Variant(c.geText)) >= 0; })) return t.Result();
  if (t.Decided(r.bItemsLE, [&] { return CompareValues(Variant(text), Variant(c.leText)) <= 0; })) return t.Result();
  if (t.Decided(r.bBlankItems, [&] { return text.empty(); })) return t.Result();
  if (t.Decided(r.bMixedCase, [&] { return IsMixedCaseText(text); })) return t.Result();
  if (t.Decided(r.bUpperCase, [&] { return IsUpperCaseText(text); })) return t.Result();
  if (t.Decided(r.bLowerCase, [&] { return IsLowerCaseText(text); })) return t.Result();
  if (t.Decided(r.bPunctuation, [&] { return HasPunctuation(text); })) return t.Result();
  return t.Result();
}

bool QueryByExample::NumberTests(const Column& c, const Variant& cell) const {
  const clsQBE& r = c.record;
  // x is absent for error cells and for text with no number. Every test below except Contains then
  // fails.
  const std::optional<double> x = CellNumber(cell);
  TestRun t(r.band);
  if (t.Decided(r.bItemsContaining, [&] {
        // Numeric non-text cells are searched in their general number text, and anything else in
        // its display text.
        return ContainsAny(FoldCase(x && !cell.IsString() ? NumberText(*x) : CellText(cell)), c.containing);
      }))
    return t.Result();
  if (t.Decided(r.bItemsEQ, [&] {
        if (!x) return false;
        for (double v : c.equalValues)
          if (*x == v) return true;
        return false;
      }))
    return t.Result();
  if (t.Decided(r.bItemsGE, [&] { return x && *x >= c.geValue; })) return t.Result();
  if (t.Decided(r.bItemsLE, [&] { return x && *x <= c.leValue; })) return t.Result();
  if (t.Decided(r.bItems0, [&] { return x && *x == 0.0; })) return t.Result();
  if (t.Decided(r.bItems0Trailing, [&] { return x && EndsInZeros(*x, c.trailing); })) return t.Result();
  if (t.Decided(r.bPositiveItems, [&] { return x && *x > 0.0; })) return t.Result();
  if (t.Decided(r.bNegativeItems, [&] { return x && *x < 0.0; })) return t.Result();
  return t.Result();
}

bool QueryByExample::DateTests(const Column& c, const Variant& cell) const {
  const clsQBE& r = c.record;
  // d is absent for empty, error, boolean and non-date cells, so every day-based test below fails
  // for them.
  const std::optional<double> d = CellDay(cell);
  TestRun t(r.band);
  if (t.Decided(r.bItemsContaining, [&] {
        return ContainsAny(FoldCase(d && !cell.IsString() ? DateText(*d) : CellText(cell)), c.containing);
      }))
    return t.Result();
  if (t.Decided(r.bItemsEQ, [&] {
        if (!d) return false;
        for (double v : c.equalValues)
          if (*d == v) return true;
        return false;
      }))
    return t.Result();
  if (t.Decided(r.bItemsGE, [&] { return d && *d >= c.geValue; })) return t.Result();
  if (t.Decided(r.bItemsLE, [&] { return d && *d <= c.leValue; })) return t.Result();
  if (t.Decided(r.bItemsOlderThan, [&] { return d && *d < std::floor(r.ItemsOlderThan); })) return t.Result();
  if (t.Decided(r.bItemsYoungerThan, [&] { return d && *d > std::floor(r.ItemsYoungerThan); })) return t.Result();
  // Blank reads the raw cell, so an empty cell or a whitespace-only text counts. A text that is
  // not a date does not.
  if (t.Decided(r.bBlankDates, [&] { return cell.IsEmpty() || (cell.IsString() && Trim(cell.Text()).empty()); })) return t.Result();
  if (t.Decided(r.bYearEquals, [&] { return d && Year(*d) == r.YearEquals; })) return t.Result();
  if (t.Decided(r.bMonthEquals, [&] { return d && Month(*d) == r.MonthEquals; })) return t.Result();
  if (t.Decided(r.bDayEquals, [&] { return d && Day(*d) == r.DayEquals; })) return t.Result();
  if (t.Decided(r.bDOWEquals, [&] { return d && Weekday(*d) == r.DOWEquals; })) return t.Result();
  if (t.Decided(r.bDatesBetween, [&] {
        return d && *d >= std::floor(r.DatesBetween1) && *d <= std::floor(r.DatesBetween2);
      }))
    return t.Result();
  if (t.Decided(r.bItemsOlderThanDays, [&] {
        // The reference is the stored date when positive, else today. The gap must exceed the
        // count strictly: reference 45010, day 45000 and 10 days give 10 > 10, so the test fails.
        const double reference = r.ItemsOlderThanDaysDate > 0 ? std::floor(r.ItemsOlderThanDaysDate) : TodaySerial();
        return d && reference - *d > r.ItemsOlderThanDays;
      }))
    return t.Result();
  return t.Result();
}

bool QueryByExample::Passes(const Column& c, const Variant& cell) const {
  bool pass = false;
  switch (c.type) {
    case kColNumber: pass = NumberTests(c, cell); break;
    case kColDate: pass = DateTests(c, cell); break;
    // Negation inverts each column's result before RowSelected combines the columns.
    default: pass = TextTests(c, cell); break;  // text and undetermined columns
  }
  return options_.negate ? !pass : pass;
}

bool QueryByExample::RowSelected(const Block& table, std::int32_t row) const {
  if (columns_.empty()) return false;
  for (const Column& c : columns_) {
    // A column beyond the table's width is tested with an empty Variant.
    const bool pass = Passes(c, c.col <= table.Cols() ? table(row, c.col) : Variant());
    if (options_.fieldAnd && !pass) return false;  // the first failing column ends the row
    if (!options_.fieldAnd && pass) return true;
  }
  // The loop ended without an early return: under AND every column passed, and under OR none did.
  return options_.fieldAnd;
}

std::vector<bool> QueryByExample::Run(const clsWorksheetSchema& schema,
                                      const std::function<bool(std::int32_t, std::int32_t)>& progress) {
  cancelled_ = false;
  rowsDone_ = 0;
  selected_ = 0;
  const std::int32_t last = schema.LastRow();
  // max(last, 1) keeps at least two flags, so rows 0 and 1 can always be indexed. Data rows start
  // at 2.
  std::vector<bool> flags(static_cast<std::size_t>(std::max(last, 1)) + 1, false);
  if (last < 2) return flags;
  const Block table = schema.ValuesEx(1, 1, last, schema.nDataCols());
  const std::int32_t total = last - 1;
  for (std::int32_t r = 2; r <= last; ++r) {
    // The first call comes at row 4097, with 4095 rows done. A false return stops the run before
    // that row, so rowsDone_ counts only evaluated rows.
    if (progress && (r - 1) % kProgressRows == 0 && !progress(r - 2, total)) {
      cancelled_ = true;
      break;
    }
    if (RowSelected(table, r)) {
      flags[static_cast<std::size_t>(r)] = true;
      ++selected_;
    }
    rowsDone_ = r - 1;
  }
  return flags;
}

// Only checked tests give fragments, joined by "AND" or "OR" with no spacing of their own, since
// each fragment carries its spaces. A column "Qty" with = 5 and +ve Items under AND gives "Qty =
// 5AND +ve Items ". Types other than number and date show the text-only tests.
std::string QueryByExample::ColumnLine(const Column& c) const {
  const clsQBE& r = c.record;
  std::vector<std::string> parts;
  const auto add = [&](bool on, std::string fragment, const std::string& value = std::string()) {
    if (on) parts.push_back(fragment + value);
  };
  add(r.bItemsContaining, Msg(3220, " Contains "), r.ItemsContaining);
  add(r.bItemsEQ, Msg(3221, " = "), r.ItemsEQ);
  add(r.bItemsGE, Msg(3222, " >= "), r.ItemsGE);
  add(r.bItemsLE, Msg(3223, " <= "), r.ItemsLE);
  if (c.type == kColNumber) {
    add(r.bItems0, Msg(3224, " = 0 "));
    add(r.bItems0Trailing, Msg(3225, " trailing zeros "), r.Items0Trailing);
    add(r.bPositiveItems, Msg(3226, " +ve Items "));
    add(r.bNegativeItems, Msg(3227, " -ve Items "));
  } else if (c.type == kColDate) {
    add(r.bItemsOlderThan, Msg(3228, " Older Than "), DateText(r.ItemsOlderThan));
    add(r.bItemsYoungerThan, Msg(3229, " Younger Than "), DateText(r.ItemsYoungerThan));
    add(r.bBlankDates, Msg(3230, " Is Blank "));
    add(r.bYearEquals, Msg(3231, " Year =  "), std::to_string(r.YearEquals));
    add(r.bMonthEquals, Msg(3232, " Month =  "), std::to_string(r.MonthEquals));
    add(r.bDayEquals, Msg(3233, " Day =  "), std::to_string(r.DayEquals));
    add(r.bDOWEquals, Msg(3234, " DOW =  "), std::to_string(r.DOWEquals));
    add(r.bDatesBetween, Msg(3235, " Between "),
        DateText(r.DatesBetween1) + Msg(3236, " and ") + DateText(r.DatesBetween2));
    add(r.bItemsOlderThanDays, Msg(3228, " Older Than "),
        std::to_string(r.ItemsOlderThanDays) + Msg(3237, " days from ") +
            DateText(r.ItemsOlderThanDaysDate > 0 ? r.ItemsOlderThanDaysDate : TodaySerial()));
  } else {
    add(r.bBlankItems, Msg(3230, " Is Blank "));
    add(r.bMixedCase, Msg(3238, " Is Mixed Case "));
    add(r.bUpperCase, Msg(3239, " Is Upper Case "));
    add(r.bLowerCase, Msg(3240, " Is Lower Case "));
    add(r.bPunctuation, Msg(3241, " Contains Punctuation "));
  }
  std::string line;
  for (const std::string& p : parts) {
    if (!line.empty()) line += r.band ? "AND" : "OR";
    line += p;
  }
  line = c.name + line;
  return options_.negate ? "NOT (" + line + ")" : line;
}

std::string QueryByExample::Description() const {
  std::string out;
  for (const Column& c : columns_) {
    // Lines are separated by a line break and the column combination, e.g. "A = 1\nAND B >= 2".
    if (!out.empty()) out += options_.fieldAnd ? "\nAND " : "\nOR ";
    out += ColumnLine(c);
  }
  return out;
}

}  // namespace tf

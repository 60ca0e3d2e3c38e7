#include "hosts/embedded/io/csv/CsvTyping.h"

#include <algorithm>
#include <charconv>

#include "base/Address.h"
#include "base/DateSerial.h"
#include "base/Text.h"
#include "hosts/embedded/TypedInput.h"

namespace tf::embedded::io {

namespace {

constexpr std::uint8_t kDate = 1;
constexpr std::uint8_t kReadAs1 = 2;
constexpr std::uint8_t kFits0 = 4;
constexpr std::uint8_t kFits1 = 8;
constexpr int kMonthFirst = 0;
constexpr int kDayFirst = 1;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digits that a number would change: a leading zero before more digits ("007", "-0012"),
// or a whole number of more than 15 significant digits.
bool NumberWouldLoseDigits(std::string_view t) {
  t = TrimView(t);
  if (!t.empty() && (t.front() == '-' || t.front() == '+')) t.remove_prefix(1);
  if (t.size() >= 2 && t[0] == '0' && IsDigit(t[1])) return true;
  std::size_t digits = 0;
  bool leading = true;
  for (char c : t) {
    if (!IsDigit(c)) return false;
    if (leading && c == '0') continue;
    leading = false;
    ++digits;
  }
  return digits > 15;
}

// yyyy-mm-dd, optionally with a time: shown back in the same form rather than as m/d/yyyy.
std::string_view IsoFormatOf(std::string_view t) {
  t = TrimView(t);
  if (t.size() < 10 || !IsDigit(t[0]) || !IsDigit(t[3]) || t[4] != '-' || t[7] != '-') return {};
  if (t.size() == 10) return "yyyy-mm-dd";
  const std::size_t colons = static_cast<std::size_t>(std::count(t.begin(), t.end(), ':'));
  return colons >= 2 ? "yyyy-mm-dd hh:mm:ss" : "yyyy-mm-dd hh:mm";
}

// The digits and separators of a field that looks like a number with a separator in it: digits,
// "." and "," (and the thousands separators of `extra`), with a sign, currency sign, percent
// and parentheses around. Empty when the field is anything else.
std::string NumberCore(std::string_view t, std::string_view extra) {
  std::string core;
  bool separator = false, digit = false;
  for (char c : t) {
    if (IsDigit(c)) {
      digit = true;
      core += c;
    } else if (c == '.' || c == ',' || extra.find(c) != std::string_view::npos) {
      separator = true;
      core += c;
    } else if (c != '-' && c != '+' && c != '$' && c != '%' && c != '(' && c != ')') {
      return std::string();
    }
  }
  return digit && separator ? core : std::string();
}

// Whether digits and separators read as a number with `decimal` before the fraction and
// `thousands` between groups of three digits (the first group one to three digits, without a
// leading zero; a whole part without groups may not have one either).
bool Fits(std::string_view core, char decimal, char thousands) {
  const std::size_t point = core.find(decimal);
  if (point != std::string_view::npos && core.find(decimal, point + 1) != std::string_view::npos) return false;
  const std::string_view whole = core.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view() : core.substr(point + 1);
  for (char c : fraction) {
    if (!IsDigit(c)) return false;
  }
  if (whole.empty()) return !fraction.empty();
  if (whole.find(thousands) == std::string_view::npos) {
    for (char c : whole) {
      if (!IsDigit(c)) return false;
    }
    return !(whole.size() > 1 && whole[0] == '0');
  }
  std::size_t group = 0;
  bool first = true;
  for (std::size_t i = 0; i <= whole.size(); ++i) {
    if (i == whole.size() || whole[i] == thousands) {
      if (first ? (group == 0 || group > 3) : group != 3) return false;
      first = false;
      group = 0;
    } else if (IsDigit(whole[i])) {
      if (first && group == 0 && whole[i] == '0') return false;
      ++group;
    } else {
      return false;
    }
  }
  return true;
}

// A date of three numbers, the year last: d/m/y or m/d/y with "/", "-" or "." between
// ("31/12/2023", "05-06-23", "31.12.2023"), optionally followed by a time.
struct DateShape {
  int first = 0, second = 0, year = 0;
  std::size_t firstLength = 0, secondLength = 0, yearLength = 0;
  char mark = '/';
  std::size_t end = 0;  // where the time (if any) begins
};

bool ReadDigits(std::string_view t, std::size_t& i, std::size_t maxDigits, int& value, std::size_t& length) {
  const std::size_t start = i;
  value = 0;
  while (i < t.size() && IsDigit(t[i]) && i - start < maxDigits) value = value * 10 + (t[i++] - '0');
  length = i - start;
  return length > 0 && !(i < t.size() && IsDigit(t[i]));
}

bool DateShapeOf(std::string_view t, DateShape& d) {
  std::size_t i = 0;
  if (!ReadDigits(t, i, 2, d.first, d.firstLength) || i >= t.size()) return false;
  d.mark = t[i++];
  if (d.mark != '/' && d.mark != '-' && d.mark != '.') return false;
  if (!ReadDigits(t, i, 2, d.second, d.secondLength) || i >= t.size() || t[i++] != d.mark) return false;
  if (!ReadDigits(t, i, 4, d.year, d.yearLength)) return false;
  if (d.yearLength != 4 && (d.yearLength != 2 || d.mark == '.')) return false;  // "1.12.20" is a version
  if (i < t.size() && t[i] != ' ' && t[i] != 'T') return false;
  d.end = i;
  return true;
}

int FullYear(const DateShape& d) { return d.yearLength == 2 ? (d.year < 30 ? 2000 + d.year : 1900 + d.year) : d.year; }

bool ValidDate(int y, int m, int d) {
  if (y < 100 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (d > kDays[m - 1]) return false;
  if (m == 2 && d == 29) return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0 || y == 1900;
  return true;
}

std::string Quoted(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out += '"';
  out.append(s);
  out += '"';
  return out;
}

std::string Values(std::int64_t n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

}  // namespace

CsvTyping::CsvTyping(Book& book, char separator, const CsvOptions& options, std::string_view text)
    : book_(book), text_(text), dates_(options.dates) {
  if (options.decimal != 0) {
    const char thousands = options.thousands != 0 ? options.thousands : (options.decimal == ',' ? '.' : ',');
    readings_.push_back({options.decimal, thousands});
  } else if (options.thousands == '.' || options.thousands == ',') {
    readings_.push_back({options.thousands == '.' ? ',' : '.', options.thousands});
  } else if (options.thousands != 0) {
    readings_ = {{'.', options.thousands}, {',', options.thousands}};
  } else if (separator == ',') {
    readings_.push_back({'.', ','});
  } else {
    readings_ = {{'.', ','}, {',', '.'}};
  }
  customNumbers_ = readings_.size() == 2 && separator == ';' ? 1 : 0;
}

CsvTyping::Column& CsvTyping::ColumnAt(std::int32_t col) {
  if (static_cast<std::size_t>(col) >= columns_.size()) columns_.resize(static_cast<std::size_t>(col) + 1);
  return columns_[static_cast<std::size_t>(col)];
}

StyleId CsvTyping::StyleFor(std::string_view code) {
  if (code.empty()) return 0;
  auto it = styles_.find(code);
  if (it != styles_.end()) return it->second;
  CellStyle s;
  s.numberFormat = book_.styles.InternFormat(code);
  const StyleId id = book_.styles.Intern(s);
  styles_.emplace(std::string(code), id);
  return id;
}

Cell CsvTyping::Text(std::string_view field) { return Cell::String(book_.strings.Intern(field)); }

// A field that types alone, as if it had been typed into a cell: two exceptions keep data
// intact (digits a number would lose stay text; "=..." stays text, so no file plants formulas).
Cell CsvTyping::Plain(std::string_view field) {
  const TypedValue v = ParseTypedInput(field);
  switch (v.kind) {
    case TypedValue::Kind::Number:
      if (NumberWouldLoseDigits(field)) return Text(field);
      return Cell::Number(v.number, StyleFor(v.impliedFormat));
    case TypedValue::Kind::Date: {
      const std::string_view iso = IsoFormatOf(field);
      return Cell::Number(v.number, StyleFor(iso.empty() ? v.impliedFormat : iso));
    }
    case TypedValue::Kind::Boolean: return Cell::Boolean(v.boolean);
    case TypedValue::Kind::Error: return Cell::Error(v.error);
    default: return Text(field);  // text, formula-like, apostrophe
  }
}

// The number a field is with the given separators, written the way the typed-input rules read
// numbers ("." before the fraction, "," between thousands); text when it is none.
Cell CsvTyping::Number(std::string_view field, const Reading& reading) {
  // Most such fields are a sign and digits with separators: read straight away, as the
  // typed-input rules would read them (a grouped number shows its groups).
  const std::string_view t = TrimView(field);
  std::string_view core = t;
  if (!core.empty() && (core.front() == '-' || core.front() == '+')) core.remove_prefix(1);
  if (!core.empty() && core.size() < 64 && Fits(core, reading.decimal, reading.thousands)) {
    char digits[72];
    std::size_t n = 0, significant = 0;
    bool grouped = false, fraction = false;
    if (t.front() == '-') digits[n++] = '-';
    for (char c : core) {
      if (c == reading.thousands) {
        grouped = true;
      } else if (c == reading.decimal) {
        fraction = true;
        digits[n++] = '.';
      } else {
        if (!fraction && (significant > 0 || c != '0')) ++significant;
        digits[n++] = c;
      }
    }
    double value = 0.0;
    const auto r = std::from_chars(digits, digits + n, value);
    if (r.ec == std::errc() && r.ptr == digits + n) {
      if (!fraction && significant > 15) return Text(field);
      if (!grouped) return Cell::Number(value);
      StyleId& style = fraction ? groupedDecimals_ : groupedWhole_;
      if (style == 0) style = StyleFor(fraction ? "#,##0.00" : "#,##0");
      return Cell::Number(value, style);
    }
  }
  std::string normal;
  normal.reserve(field.size());
  for (char c : field) {
    if (c == reading.decimal) {
      normal += '.';
    } else if (c == reading.thousands) {
      normal += ',';
    } else if (c == '.' || c == ',') {
      return Text(field);
    } else {
      normal += c;
    }
  }
  const TypedValue v = ParseTypedInput(normal);
  if (v.kind != TypedValue::Kind::Number) return Text(field);
  std::string digits = normal;
  digits.erase(std::remove(digits.begin(), digits.end(), ','), digits.end());
  if (NumberWouldLoseDigits(digits)) return Text(field);
  return Cell::Number(v.number, StyleFor(v.impliedFormat));
}

// The date a field is, read month-first or day-first; text when it is none. Day-first dates
// are shown day-first, with the field's own marks and widths ("31.12.2023" as dd.mm.yyyy).
Cell CsvTyping::Date(std::string_view field, int dayFirst) {
  const std::string_view t = TrimView(field);
  DateShape d;
  if (!DateShapeOf(t, d)) return Plain(field);
  const int month = dayFirst ? d.second : d.first;
  const int day = dayFirst ? d.first : d.second;
  const int year = FullYear(d);
  const std::string_view time = t.substr(d.end);
  double serial = 0.0;
  if (time.empty()) {
    if (!ValidDate(year, month, day)) return Text(field);
    serial = DateSerial(year, month, day);
  } else {
    // The time is read by the typed-input rules, from the date written month-first.
    std::string monthFirst = std::to_string(month);
    monthFirst += '/';
    monthFirst += std::to_string(day);
    monthFirst += '/';
    monthFirst += std::to_string(year);
    monthFirst.append(time);
    const TypedValue v = ParseTypedInput(monthFirst);
    if (v.kind != TypedValue::Kind::Date) return Text(field);
    serial = v.number;
  }
  // Month-first dates with "/" or "-" are shown as the typed-input rules show them; others
  // day-first (or as dotted), with the field's own marks and widths ("31.12.2023" as dd.mm.yyyy).
  const bool plain = !dayFirst && d.mark != '.';
  const std::size_t key = (plain ? 0 : 1 + (dayFirst ? 1 : 0) * 24 + (d.mark == '/' ? 0 : d.mark == '-' ? 8 : 16) +
                                           (d.firstLength == 2 ? 4 : 0) + (d.secondLength == 2 ? 2 : 0) + (d.yearLength == 4 ? 1 : 0)) *
                              2 + (time.empty() ? 0 : 1);
  StyleId& style = dateStyles_[key];
  if (style == 0) {
    std::string code;
    if (plain) {
      code = "m/d/yyyy";
    } else {
      code = d.firstLength == 2 ? (dayFirst ? "dd" : "mm") : (dayFirst ? "d" : "m");
      code += d.mark;
      code += d.secondLength == 2 ? (dayFirst ? "mm" : "dd") : (dayFirst ? "m" : "d");
      code += d.mark;
      code += d.yearLength == 4 ? "yyyy" : "yy";
    }
    if (!time.empty()) code += " h:mm";
    style = StyleFor(code);
  }
  return Cell::Number(serial, style);
}

int CsvTyping::Lean(const Evidence& column, const Evidence& file, int custom) {
  if (column.only[0] != column.only[1]) return column.only[1] > column.only[0] ? 1 : 0;
  if (file.only[0] != file.only[1]) return file.only[1] > file.only[0] ? 1 : 0;
  return custom;
}

int CsvTyping::Note(Column& column, bool date, const bool (&fits)[2], std::string_view field, std::int32_t row, std::size_t offset) {
  Evidence& own = date ? column.dates : column.numbers;
  Evidence& file = date ? fileDates_ : fileNumbers_;
  if (fits[0] && fits[1]) {
    if (own.either++ == 0) own.example = std::string(TrimView(field));
  } else {
    ++own.only[fits[1]];
    ++file.only[fits[1]];
  }
  const int lean = Lean(own, file, date ? kMonthFirst : customNumbers_);
  if (offset != std::string_view::npos && field.size() <= 255) {
    column.remembered.push_back({offset, row, static_cast<std::uint8_t>(field.size()),
                                 static_cast<std::uint8_t>((date ? kDate : 0) | (lean ? kReadAs1 : 0) | (fits[0] ? kFits0 : 0) |
                                                           (fits[1] ? kFits1 : 0))});
  }
  return lean;
}

Cell CsvTyping::Type(std::string_view field, std::int32_t row, std::int32_t col, std::size_t offset) {
  const std::string_view t = TrimView(field);
  if (t.empty()) return Plain(field);

  // Dates of three numbers.
  DateShape d;
  if (IsDigit(t[0]) && DateShapeOf(t, d)) {
    if (dates_ != DateOrder::Auto) return Date(field, dates_ == DateOrder::DayFirst ? kDayFirst : kMonthFirst);
    if (d.mark == '.') return Date(field, kDayFirst);  // dotted dates are day-first wherever they are written
    const int year = FullYear(d);
    const bool fits[2] = {ValidDate(year, d.first, d.second), ValidDate(year, d.second, d.first)};
    if (!fits[0] && !fits[1]) return Plain(field);
    if (d.first == d.second) return Date(field, kMonthFirst);  // the same either way
    return Date(field, Note(ColumnAt(col), true, fits, field, row, offset));
  }

  // Numbers with separators.
  if (readings_.size() == 1 && readings_[0].decimal == '.' && readings_[0].thousands == ',') return Plain(field);
  const char thousands = readings_[0].thousands;
  const std::string_view thousandsMarks =
      thousands == ' ' || thousands == '\'' ? std::string_view(&readings_[0].thousands, 1) : std::string_view();
  const std::string core = NumberCore(t, thousandsMarks);
  if (core.empty()) return Plain(field);
  if (readings_.size() == 1) return Number(field, readings_[0]);
  const bool fits[2] = {Fits(core, readings_[0].decimal, readings_[0].thousands), Fits(core, readings_[1].decimal, readings_[1].thousands)};
  if (!fits[0] && !fits[1]) return Plain(field);
  return Number(field, readings_[static_cast<std::size_t>(Note(ColumnAt(col), false, fits, field, row, offset))]);
}

std::string CsvTyping::ColumnName(const Sheet& sheet, std::int32_t col) const {
  std::string name = ColumnLetters(col);
  const Cell& header = sheet.At(1, col);
  if (header.kind == CellKind::String) name += " (" + Quoted(sheet.TextOf(header)) + ")";
  return name;
}

void CsvTyping::Finish(Sheet& sheet, std::vector<std::string>& warnings) {
  std::vector<std::string> numbersInDoubt, datesInDoubt;
  std::string numberExample, dateExample;
  bool numbersInDoubtComma = false;
  for (std::size_t col = 1; col < columns_.size(); ++col) {
    Column& c = columns_[col];
    c.numbers.decision = Lean(c.numbers, fileNumbers_, customNumbers_);
    c.dates.decision = Lean(c.dates, fileDates_, kMonthFirst);
    std::int64_t misfits[2] = {};  // numbers, dates that do not fit their column's decision
    std::string misfitExamples[2];
    std::vector<Cell>& cells = sheet.MutableColumn(static_cast<std::int32_t>(col));
    for (const Remembered& r : c.remembered) {
      const bool date = (r.flags & kDate) != 0;
      const int decision = date ? c.dates.decision : c.numbers.decision;
      const std::string_view field = text_.substr(static_cast<std::size_t>(r.offset), r.length);
      if (!(r.flags & (decision ? kFits1 : kFits0)) && misfits[date]++ == 0) misfitExamples[date] = std::string(TrimView(field));
      if (((r.flags & kReadAs1) ? 1 : 0) == decision) continue;
      cells[static_cast<std::size_t>(r.row - 1)] = date ? Date(field, decision) : Number(field, readings_[static_cast<std::size_t>(decision)]);
    }
    c.remembered = {};
    // Decided on custom alone: neither the column nor the file held a field of one reading only.
    const auto onCustom = [](const Evidence& own, const Evidence& file) {
      return own.either > 0 && own.only[0] == own.only[1] && file.only[0] == file.only[1];
    };
    const std::string name = ColumnName(sheet, static_cast<std::int32_t>(col));
    if (onCustom(c.numbers, fileNumbers_)) {
      numbersInDoubt.push_back(name);
      numbersInDoubtComma = readings_[static_cast<std::size_t>(c.numbers.decision)].decimal == ',';
      if (numberExample.empty()) numberExample = c.numbers.example;
    }
    if (onCustom(c.dates, fileDates_)) {
      datesInDoubt.push_back(name);
      if (dateExample.empty()) dateExample = c.dates.example;
    }
    const auto mixed = [&](const char* mixes, const std::string& readAs, std::int64_t n, const std::string& otherFit, const std::string& example) {
      warnings.push_back("column " + name + " mixes " + mixes + ": it was read " + readAs + ", and " + Values(n, "value", "values") +
                         (n == 1 ? " that only fits " : " that only fit ") + otherFit + ", such as " + Quoted(example) +
                         (n == 1 ? ", stays text" : ", stay text"));
    };
    if (misfits[0] > 0) {
      const bool comma = readings_[static_cast<std::size_t>(c.numbers.decision)].decimal == ',';
      mixed("decimal points and decimal commas", comma ? "with decimal commas" : "with decimal points", misfits[0],
            comma ? "a decimal point" : "a decimal comma", misfitExamples[0]);
    }
    if (misfits[1] > 0) {
      const bool dayFirst = c.dates.decision == kDayFirst;
      mixed("month-first and day-first dates", dayFirst ? "day-first" : "month-first", misfits[1],
            dayFirst ? "month-first" : "day-first", misfitExamples[1]);
    }
  }
  auto list = [](const std::vector<std::string>& names) {
    std::string out = names.size() == 1 ? "column " : "columns ";
    for (std::size_t i = 0; i < names.size(); ++i) out += (i ? ", " : "") + names[i];
    return out;
  };
  if (!numbersInDoubt.empty()) {
    warnings.push_back("numbers such as " + Quoted(numberExample) + " in " + list(numbersInDoubt) +
                       " can be read with a decimal point or a decimal comma; they were read with a " +
                       (numbersInDoubtComma ? "decimal comma, as files separated by semicolons mostly mean them" : "decimal point") +
                       " (--decimal chooses)");
  }
  if (!datesInDoubt.empty()) {
    warnings.push_back("dates such as " + Quoted(dateExample) + " in " + list(datesInDoubt) +
                       " can be month/day/year or day/month/year; they were read month-first (--dates dmy reads them day-first)");
  }
}

}  // namespace tf::embedded::io

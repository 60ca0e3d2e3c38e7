/*
 * Builds the expected values of a gap test and checks a column against them. ParseMask cuts a mask
 * into components and numbers the varying ones from the right. ReadRange turns each varying
 * component's typed start and end into a whole-number range held in a Wheel, and MaskSequence
 * turns those wheels like an odometer to list every expected text. NumericSequence lists evenly
 * spaced numbers or dates instead. Both key their items the way ValueKey keys cell values, so
 * Compare can match a column by plain string equality and report missing runs, duplicated runs and
 * values outside the sequence.
 */
#include "audit/modGaps.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "base/Convert.h"
#include "base/DateSerial.h"
#include "base/Format.h"
#include "base/Rounding.h"
#include "base/Text.h"
#include "resources/Messages.h"

namespace tf::modGaps {

namespace {

// ASCII-only upper-casing: bytes outside a..z, non-ASCII bytes included, pass through unchanged.
std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

char UpperChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// An empty string is not all digits, so it never reads as a number.
bool AllDigits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string TypeCaption(ComponentType type) {
  switch (type) {
    case ComponentType::Fixed: return Msg(1510, "Type: Fixed ");
    case ComponentType::Character: return Msg(1511, "Type: Varying Character ");
    case ComponentType::Numeric: return Msg(1512, "Type: Varying Numeric ");
    case ComponentType::Date: return Msg(1513, "Type: Varying Date ");
    case ComponentType::Year: return Msg(1514, "Type: Year ");
    case ComponentType::Month: return Msg(1515, "Type: Month ");
    case ComponentType::Day: return Msg(1516, "Type: Day ");
  }
  return std::string();
}

bool IsVarying(ComponentType type) { return type != ComponentType::Fixed; }

// Each pass takes one run starting at i: either a mask character with its repeats, compared
// case-insensitively so "yYyY" is one four-character year, or fixed characters up to the next mask
// character. The first error stops the parse and clears every component, so a caller gets a full
// list or none. Example: "INV-##YY" gives Fixed "INV-" at 0, a 2-digit Numeric at 4 and a 2-digit
// Year at 6.
MaskParse ParseMask(const std::string& mask) {
  MaskParse out;
  bool year = false;
  bool month = false;
  bool day = false;
  std::size_t i = 0;
  while (i < mask.size()) {
    const char c = UpperChar(mask[i]);
    std::size_t j = i + 1;
    // Y, M and D count in either case, so a mask can never hold them as fixed text: "DAY-#" opens
    // with a one-character day run and fails the DD size check.
    const bool special = c == '!' || c == '#' || c == '@' || c == 'Y' || c == 'M' || c == 'D';
    if (special) {
      while (j < mask.size() && UpperChar(mask[j]) == c) ++j;
    } else {
      // Fixed characters run until the next mask character.
      while (j < mask.size()) {
        const char n = UpperChar(mask[j]);
        if (n == '!' || n == '#' || n == '@' || n == 'Y' || n == 'M' || n == 'D') break;
        ++j;
      }
    }
    const int length = static_cast<int>(j - i);
    GapComponent comp;
    comp.position = static_cast<int>(i);
    comp.length = length;
    comp.text = mask.substr(i, j - i);
    // When a run has the wrong size and is also a second year, month or day, the wrong-size
    // message is the one kept.
    switch (c) {
      case '!':
        if (length > 8) out.error = Msg(1517, "[!] component too long. Must be <= 8 !'s");
        comp.type = ComponentType::Character;
        // A letter component starts at its lowest value, "A" repeated to its length.
        comp.start = std::string(static_cast<std::size_t>(length), 'A');
        break;
      case '#':
        if (length > 12) out.error = Msg(1518, "[#] component too long. Must be <= 12 #'s");
        comp.type = ComponentType::Numeric;
        break;
      case '@':
        if (length > 12) out.error = Msg(1519, "[@] component too long. Must be <= 12 @'s");
        comp.type = ComponentType::Date;
        break;
      case 'Y':
        if (length != 2 && length != 4) out.error = Msg(1520, "[Y] component wrong size. Must be YY or YYYY");
        else if (year) out.error = Msg(1521, "Only 1 [YY] component allowed");
        year = true;
        comp.type = ComponentType::Year;
        break;
      case 'M':
        if (length != 2) out.error = Msg(1522, "[MM] component wrong size. Must be MM");
        else if (month) out.error = Msg(1523, "Only 1 [MM] component allowed");
        month = true;
        comp.type = ComponentType::Month;
        break;
      case 'D':
        if (length != 2) out.error = Msg(1524, "[D] component wrong size. Must be DD");
        else if (day) out.error = Msg(1525, "Only 1 [DD] component allowed");
        day = true;
        comp.type = ComponentType::Day;
        break;
      default: comp.type = ComponentType::Fixed; break;
    }
    if (!out.error.empty()) break;
    // The limit test comes before the push, so the 17th component fails, not the 16th.
    if (static_cast<int>(out.components.size()) == kMaxComponents) {
      out.error = Msg(1526, "Too many components. Must be <= 16");
      break;
    }
    comp.defined = true;
    out.components.push_back(comp);
    i = j;
  }
  if (!out.error.empty()) {
    out.components.clear();
    return out;
  }
  int order = 0;
  // Walking from the right numbers varying components 1, 2, ... while fixed ones keep 0: in
  // "!!-##" the number gets order 1 and the letters order 2, so the number turns fastest.
  for (auto it = out.components.rbegin(); it != out.components.rend(); ++it) {
    if (IsVarying(it->type)) it->order = ++order;
  }
  return out;
}

// The negated test also rejects NaN.
Sequence NumericSequence(double start, double end, double increment, bool dates) {
  Sequence seq;
  if (!(increment > 0) || !std::isfinite(increment)) {
    seq.error = Msg(1527, "Invalid increment specified.");
    return seq;
  }
  if (!std::isfinite(start) || !std::isfinite(end) || end < start) {
    seq.error = Msg(1528, "The end value must not be less than the start value.");
    return seq;
  }
  // The 1e-9 lets a quotient that should be whole but lands just below it still floor to that
  // whole number. Start 1, end 10, increment 3 gives 3 steps and 4 items: 1, 4, 7, 10.
  const double steps = std::floor((end - start) / increment + 1e-9);
  if (steps + 1 > static_cast<double>(kMaxExpected)) {
    seq.error = Msg(1529, "The sequence holds more than 1,000,000 items: check the start, end and increment.");
    return seq;
  }
  const auto n = static_cast<std::int64_t>(steps) + 1;
  seq.items.reserve(static_cast<std::size_t>(n));
  for (std::int64_t k = 0; k < n; ++k) {
    // Each value is start + k * increment rather than a running sum, so rounding does not build up
    // along a long sequence.
    const double v = start + static_cast<double>(k) * increment;
    // The key is the one ValueKey gives a numeric cell; dates are listed as MM/DD/YYYY but matched
    // by their serial's key.
    const std::string key = ValueKey(Variant(v), true);
    seq.items.push_back({key, dates ? Format(v, "MM/DD/YYYY") : key});
  }
  return seq;
}

namespace {

// One varying component's counter: its inclusive range as whole numbers (digits, base-26 letters,
// year, month, day or date serial), its current value and how far it moves per turn; step stays 1
// except on the order-1 wheel.
struct Wheel {
  const GapComponent* comp = nullptr;
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::int64_t value = 0;
  std::int64_t step = 1;
};

// Repeated multiplication; the largest uses, 10^12 for twelve digits and 26^8 for eight letters,
// fit in 64 bits.
std::int64_t Power(std::int64_t base, int exponent) {
  std::int64_t p = 1;
  for (int i = 0; i < exponent; ++i) p *= base;
  return p;
}

// Reads letters as a base-26 number with A = 0, so "AB" is 1 and "BA" is 26; a wrong length or any
// non-letter gives none.
std::optional<std::int64_t> Letters(const std::string& text, int length) {
  if (static_cast<int>(text.size()) != length) return std::nullopt;
  std::int64_t v = 0;
  for (char c : Upper(text)) {
    if (c < 'A' || c > 'Z') return std::nullopt;
    v = v * 26 + (c - 'A');
  }
  return v;
}

// The inverse of Letters, filling from the right: 26 with length 2 gives "BA".
std::string LetterText(std::int64_t v, int length) {
  std::string s(static_cast<std::size_t>(length), 'A');
  for (int i = length - 1; i >= 0; --i) {
    s[static_cast<std::size_t>(i)] = static_cast<char>('A' + v % 26);
    v /= 26;
  }
  return s;
}

// The value range of one varying component, or the reason it has none.
std::string ReadRange(Wheel& w, int number) {
  // number is the component's 1-based place among the varying ones and appears only in messages.
  // Each case fills w.start and w.end; a missing end defaults to the component's top value, except
  // for dates, which need one.
  const GapComponent& c = *w.comp;
  const std::string start = Trim(c.start);
  const std::string end = Trim(c.end);
  const std::string item = std::to_string(number);
  if (start.empty()) return Msg(1530, "You have not set a start value for item ") + item;
  const auto whole = [&](const std::string& text, std::int64_t low, std::int64_t high,
                         std::int64_t& into) -> bool {
    // Only digit strings of at most 12 characters pass, so stoll cannot overflow, and the result
    // must lie in [low, high].
    if (!AllDigits(text) || text.size() > 12) return false;
    into = std::stoll(text);
    return into >= low && into <= high;
  };
  const std::string bad = Msg(1531, "The start or end value of item ") + item + Msg(1532, " does not fit its component: ");
  switch (c.type) {
    case ComponentType::Numeric: {
      // A 4-digit component runs 0..9999 unless an end is given.
      const std::int64_t top = Power(10, c.length) - 1;
      if (!whole(start, 0, top, w.start)) return bad + start;
      w.end = top;
      if (!end.empty() && !whole(end, 0, top, w.end)) return bad + end;
      break;
    }
    case ComponentType::Character: {
      const auto s = Letters(start, c.length);
      if (!s) return bad + start;
      w.start = *s;
      // The default end is all Z's.
      w.end = Power(26, c.length) - 1;
      if (!end.empty()) {
        const auto e = Letters(end, c.length);
        if (!e) return bad + end;
        w.end = *e;
      }
      break;
    }
    case ComponentType::Year: {
      const std::int64_t top = c.length == 2 ? 99 : 9999;
      if (!whole(start, 0, top, w.start)) return bad + start;
      w.end = top;
      if (!end.empty() && !whole(end, 0, top, w.end)) return bad + end;
      break;
    }
    case ComponentType::Month:
    case ComponentType::Day: {
      // Months run 1..12 and days 1..31; the real length of a month is applied later, in
      // MaskSequence.
      const std::int64_t top = c.type == ComponentType::Month ? 12 : 31;
      if (!whole(start, 1, top, w.start)) return bad + start;
      w.end = top;
      if (!end.empty() && !whole(end, 1, top, w.end)) return bad + end;
      break;
    }
    case ComponentType::Date: {
      const std::optional<double> s = ToDateSerial(Variant(start));
      const std::optional<double> e = end.empty() ? std::nullopt : ToDateSerial(Variant(end));
      if (!s) return bad + start;
      if (!e) return Msg(1533, "You have not set an end date for item ") + item;
      // Serials are floored so the date wheel counts whole days.
      w.start = static_cast<std::int64_t>(std::floor(*s));
      w.end = static_cast<std::int64_t>(std::floor(*e));
      break;
    }
    case ComponentType::Fixed: break;
  }
  // Checked for every type, including an end that took its default.
  if (w.end < w.start) return Msg(1534, "The end value is before the start value of item ") + item;
  return std::string();
}

}  // namespace

Sequence MaskSequence(const std::vector<GapComponent>& components, double increment) {
  Sequence seq;
  // Only whole increments fit the integer wheels. NaN fails the first test and gets the
  // invalid-increment message; a fractional or oversized positive one gets the whole-number
  // message.
  if (!(increment > 0) || increment != std::floor(increment) || increment > 1e12) {
    seq.error = increment > 0 ? Msg(1535, "The increment of a masked sequence must be a whole number.")
                              : Msg(1527, "Invalid increment specified.");
    return seq;
  }
  std::vector<Wheel> wheels;
  std::vector<int> wheelOf(components.size(), -1);
  int number = 0;
  // Wheels are made in mask order, and wheelOf maps each component to its wheel (-1 for fixed
  // text) so the display can be rebuilt left to right.
  for (std::size_t i = 0; i < components.size(); ++i) {
    if (!IsVarying(components[i].type)) continue;
    Wheel w;
    w.comp = &components[i];
    if (const std::string problem = ReadRange(w, ++number); !problem.empty()) {
      seq.error = problem;
      return seq;
    }
    w.value = w.start;
    wheelOf[i] = static_cast<int>(wheels.size());
    wheels.push_back(w);
  }
  if (wheels.empty()) {
    seq.error = Msg(1536, "The mask has no varying component.");
    return seq;
  }
  // Odometer order: order 1 first.
  std::vector<int> byOrder(wheels.size());
  for (std::size_t i = 0; i < wheels.size(); ++i) byOrder[i] = static_cast<int>(i);
  // Sorting by order puts the order-1 wheel, the rightmost varying component, first; only it moves
  // by the increment.
  std::stable_sort(byOrder.begin(), byOrder.end(), [&](int a, int b) {
    return wheels[static_cast<std::size_t>(a)].comp->order < wheels[static_cast<std::size_t>(b)].comp->order;
  });
  wheels[static_cast<std::size_t>(byOrder.front())].step = static_cast<std::int64_t>(increment);
  int yearWheel = -1;
  int monthWheel = -1;
  // The year and month wheels, -1 when absent; they serve only to bound a day wheel.
  for (std::size_t i = 0; i < wheels.size(); ++i) {
    if (wheels[i].comp->type == ComponentType::Year) yearWheel = static_cast<int>(i);
    if (wheels[i].comp->type == ComponentType::Month) monthWheel = static_cast<int>(i);
  }
  // A day runs to the end of its month when the mask has one (a year without a year component
  // is taken as a leap year, so 29 February is expected).
  const auto endOf = [&](const Wheel& w) -> std::int64_t {
    if (w.comp->type != ComponentType::Day || monthWheel < 0) return w.end;
    std::int64_t y = 2000;
    if (yearWheel >= 0) {
      const Wheel& yw = wheels[static_cast<std::size_t>(yearWheel)];
      y = yw.comp->length == 2 ? 2000 + yw.value : yw.value;
    }
    const auto m = static_cast<int>(wheels[static_cast<std::size_t>(monthWheel)].value);
    // The last day of month m, found as the day before the first of month m + 1. A YY year is read
    // as 2000 + YY, and with no year wheel the year 2000 gives February 29 days.
    const int days = Day(DateSerial(static_cast<int>(y), m + 1, 1) - 1);
    return std::min<std::int64_t>(w.end, days);
  };
  const auto text = [&]() {
    std::string display;
    for (std::size_t i = 0; i < components.size(); ++i) {
      const GapComponent& c = components[i];
      if (wheelOf[i] < 0) {
        display += c.text;
        continue;
      }
      const std::int64_t v = wheels[static_cast<std::size_t>(wheelOf[i])].value;
      switch (c.type) {
        case ComponentType::Numeric:
          // The format is cut to the component's length, so a 4-digit component uses "0###".
          display += Format(static_cast<double>(v), std::string("0############").substr(0, static_cast<std::size_t>(c.length)));
          break;
        case ComponentType::Character: display += LetterText(v, c.length); break;
        case ComponentType::Year: {
          const std::string y = Format(static_cast<double>(v), "0###");
          // A YY component keeps only the last two characters of the formatted year.
          display += c.length == 2 ? y.substr(y.size() - 2) : y;
          break;
        }
        case ComponentType::Month:
        case ComponentType::Day: display += Format(static_cast<double>(v), "00"); break;
        case ComponentType::Date: display += Format(static_cast<double>(v), "MM/DD/YYYY"); break;
        case ComponentType::Fixed: break;
      }
    }
    return display;
  };
  // Each pass lists the current wheel values when valid, then advances the odometer. Example:
  // letters A..B at order 2 and numbers 1..2 at order 1 give (A,1), (A,2), (B,1), (B,2); then
  // every wheel has wrapped and the loop ends.
  while (true) {
    // A day beyond its month's end (a start of 31 in a short month) is skipped, not expected.
    bool valid = true;
    // Only a day wheel can be past its limit here, since any other wheel moves only while it stays
    // within its own end.
    for (const Wheel& w : wheels) valid = valid && w.value <= endOf(w);
    if (valid) {
      // Checked before each push; reaching the limit discards the partial list, so a cut-off
      // sequence is never compared.
      if (static_cast<std::int64_t>(seq.items.size()) >= kMaxExpected) {
        seq.items.clear();
        seq.error = Msg(1529, "The sequence holds more than 1,000,000 items: check the start, end and increment.");
        return seq;
      }
      const std::string display = text();
      // The key is the upper-cased text, matching how ValueKey keys a text cell.
      seq.items.push_back({Upper(display), display});
    }
    std::size_t k = 0;
    for (; k < byOrder.size(); ++k) {
      Wheel& w = wheels[static_cast<std::size_t>(byOrder[k])];
      // A wheel whose next step would pass its end, or its month's end, goes back to its start and
      // the next wheel turns. A restored day start above the new month's last day is then skipped
      // by the validity check.
      if (w.value + w.step <= endOf(w)) {
        w.value += w.step;
        break;
      }
      w.value = w.start;  // at its end: back to the start, the next wheel turns
    }
    // Every wheel wrapped, so every combination has been visited.
    if (k == byOrder.size()) break;
  }
  // A range of days that no month has (31 February) leaves nothing to expect.
  if (seq.items.empty()) seq.error = Msg(1579, "The start and end values give no item of the sequence.");
  return seq;
}

std::vector<std::pair<std::string, std::string>> ComponentRanges(const std::vector<GapComponent>& components,
                                                                 const std::vector<std::string>& texts) {
  // Only texts of exactly the mask's total length, with matching fixed text at each fixed
  // component's position, count. Parts are compared as strings, which for equal-length digit or
  // letter parts follows their numeric or alphabetical order ("0099" < "0100").
  std::vector<std::pair<std::string, std::string>> ranges(components.size());
  std::size_t length = 0;
  for (const GapComponent& c : components) length += static_cast<std::size_t>(c.length);
  for (const std::string& raw : texts) {
    const std::string t = Upper(Trim(raw));
    if (t.size() != length) continue;
    bool fits = true;
    for (const GapComponent& c : components) {
      if (c.type == ComponentType::Fixed && t.compare(static_cast<std::size_t>(c.position), c.text.size(), Upper(c.text)) != 0) {
        fits = false;
      }
    }
    if (!fits) continue;
    for (std::size_t i = 0; i < components.size(); ++i) {
      const GapComponent& c = components[i];
      // Date components are skipped and keep empty bounds.
      if (!IsVarying(c.type) || c.type == ComponentType::Date) continue;
      const std::string part = t.substr(static_cast<std::size_t>(c.position), static_cast<std::size_t>(c.length));
      auto& [least, most] = ranges[i];
      if (least.empty() || part < least) least = part;
      if (most.empty() || part > most) most = part;
    }
  }
  return ranges;
}

std::string ValueKey(const Variant& value, bool numeric) {
  if (numeric) {
    // A string is parsed as a number and any other value converted; an empty cell or an unreadable
    // value gives an empty key, which Compare ignores.
    const std::optional<double> v = value.IsString() ? ParseNumber(value.Text()) : ToDouble(value);
    if (!v || value.IsEmpty()) return std::string();
    const double r = RoundHalfEven(*v, 6);
    // r == 0 also holds for -0.0, so a negative zero and zero share one key.
    return GeneralNumberText(r == 0 ? 0.0 : r);
  }
  return Upper(Trim(DisplayText(value)));
}

// Count first, then the singular or plural noun: 1 missing gives "1 item missing", 3 duplicated
// gives "3 items duplicated".
std::string GapLine::CountText() const {
  const bool one = count == 1;
  std::string noun;
  switch (kind) {
    case Kind::Missing: noun = one ? Msg(1537, " item missing") : Msg(1538, " items missing"); break;
    case Kind::Duplicated: noun = one ? Msg(1539, " item duplicated") : Msg(1540, " items duplicated"); break;
    case Kind::OutOfRange: noun = one ? Msg(1541, " item out of range") : Msg(1542, " items out of range"); break;
  }
  return std::to_string(count) + noun;
}

std::string GapLine::ItemText() const {
  if (first == last) return Msg(1543, "Item: ") + first;
  return Msg(1544, "Items: ") + first + " - " + last;
}

GapResult Compare(const Sequence& expected, const std::vector<std::string>& valueKeys,
                  const std::vector<std::string>& valueTexts, bool ignoreDuplicates, bool removeOutOfRange) {
  GapResult result;
  std::unordered_map<std::string, std::int64_t> counts;
  for (const std::string& k : valueKeys) {
    // Empty keys (blank or unreadable cells) are neither counted nor reported.
    if (!k.empty()) ++counts[k];
  }
  std::unordered_map<std::string, std::size_t> position;
  // emplace keeps the first index of a repeated expected key; the map only tells values in the
  // sequence from those outside it.
  for (std::size_t i = 0; i < expected.items.size(); ++i) position.emplace(expected.items[i].key, i);

  const std::size_t n = expected.items.size();
  std::size_t i = 0;
  // Walks the sequence in order, folding neighbouring items of one kind (all missing, or all found
  // more than once) into a line; an item found exactly once ends a run. Example: expected 1..6 and
  // values 1, 2, 2, 3, 3, 6 give a duplicated line "2 - 3" of count 2 and a missing line "4 - 5"
  // of count 2, with border keys 3 and 6.
  while (i < n) {
    const auto found = [&](std::size_t at) {
      const auto it = counts.find(expected.items[at].key);
      return it == counts.end() ? std::int64_t{0} : it->second;
    };
    const std::int64_t c = found(i);
    if (c == 1) {
      ++i;
      continue;
    }
    const bool missing = c == 0;
    std::size_t j = i;
    while (j + 1 < n && (missing ? found(j + 1) == 0 : found(j + 1) > 1)) ++j;
    GapLine line;
    line.kind = missing ? GapLine::Kind::Missing : GapLine::Kind::Duplicated;
    // The count is the number of expected items in the run, not the number of extra copies.
    line.count = static_cast<std::int64_t>(j - i + 1);
    line.first = expected.items[i].display;
    line.last = expected.items[j].display;
    if (missing) {
      result.missingCount += line.count;
      for (std::size_t k = i; k <= j; ++k) result.missing.push_back(expected.items[k].display);
      // The keys just before and just after the gap, each only when the gap does not touch that
      // end of the sequence.
      if (i > 0) result.borderKeys.push_back(expected.items[i - 1].key);
      if (j + 1 < n) result.borderKeys.push_back(expected.items[j + 1].key);
      result.lines.push_back(line);
    } else {
      result.duplicateCount += line.count;
      for (std::size_t k = i; k <= j; ++k) result.duplicatedKeys.push_back(expected.items[k].key);
      if (!ignoreDuplicates) result.lines.push_back(line);
    }
    i = j + 1;
  }
  // Values outside the sequence, each distinct value once, in their own order.
  std::map<std::string, std::pair<std::int64_t, std::string>> outside;
  for (std::size_t v = 0; v < valueKeys.size(); ++v) {
    const std::string& k = valueKeys[v];
    if (k.empty() || position.count(k)) continue;
    auto& entry = outside[k];
    ++entry.first;
    // The text of the first occurrence is shown, or the key when no text is given for it.
    if (entry.second.empty()) entry.second = v < valueTexts.size() ? valueTexts[v] : k;
  }
  for (const auto& [key, entry] : outside) {
    // Out-of-range keys are collected even when their lines are dropped.
    result.outOfRangeKeys.push_back(key);
    if (removeOutOfRange) continue;
    GapLine line;
    line.kind = GapLine::Kind::OutOfRange;
    line.count = entry.first;
    line.first = line.last = entry.second;
    result.lines.push_back(line);
  }
  return result;
}

}  // namespace tf::modGaps

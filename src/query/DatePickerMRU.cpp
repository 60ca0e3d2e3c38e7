/*
 * Stores the date pickers' dates in per-user settings of section "QBE". Dates are written as
 * yyyy-mm-dd texts and read back as date serials. Recent and Remember keep a list of at most
 * kMaxDates dates, newest first. LastDate and SaveLastDate keep one date per picker under a key
 * named by the caller's field. Text that fails FromIsoText is skipped, so a hand-edited or damaged
 * setting loses only those entries.
 */
#include "query/DatePickerMRU.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "addin/modPerUser.h"
#include "base/CivilDate.h"
#include "base/Text.h"

namespace tf {

namespace {

constexpr std::string_view kSection = "QBE";
constexpr std::string_view kListKey = "MRUDates";

// Succeeds only when the whole text is one integer: "03" reads 3, while "3a" and "" give nothing.
std::optional<long long> Whole(std::string_view text) {
  long long v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return v;
}

}  // namespace

std::string DatePickerMRU::IsoText(double serial) {
  // The time of day is floored away before the day is converted, so 45382.75 and 45382.0 give the
  // same text.
  const CivilDay d = CivilFromDays(static_cast<std::int64_t>(std::floor(serial)) + kDaysTo18991230);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04lld-%02d-%02d", static_cast<long long>(d.year), d.month, d.day);
  return buffer;
}

std::optional<double> DatePickerMRU::FromIsoText(std::string_view text) {
  // The shape must be exactly four digits, '-', two digits, '-', two digits.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const std::optional<long long> y = Whole(text.substr(0, 4)), m = Whole(text.substr(5, 2)), d = Whole(text.substr(8, 2));
  // The host's date range: years 100 to 9999.
  if (!y || !m || !d || *y < 100 || *m < 1 || *m > 12 || *d < 1 || *d > DaysInMonth(*y, static_cast<int>(*m))) {
    return std::nullopt;
  }
  return static_cast<double>(DaysFromCivil(*y, static_cast<int>(*m), *d) - kDaysTo18991230);
}

std::vector<double> DatePickerMRU::Recent() {
  std::vector<double> dates;
  const std::string stored = modPerUser::GetUserSetting(kSection, kListKey, "");
  for (const std::string& item : Split(stored, ";")) {
    const std::optional<double> d = FromIsoText(Trim(item));
    if (d && std::find(dates.begin(), dates.end(), *d) == dates.end()) dates.push_back(*d);
    // Duplicates and unreadable entries do not count toward the kMaxDates limit.
    if (static_cast<int>(dates.size()) == kMaxDates) break;
  }
  return dates;
}

void DatePickerMRU::Remember(const std::vector<double>& used) {
  std::vector<double> dates;
  // The last used first: the list runs newest to oldest.
  for (auto it = used.rbegin(); it != used.rend(); ++it) {
    const double d = std::floor(*it);
    // Only whole days above serial 0 are kept; NaN, infinities and serials of 0 or less are
    // dropped.
    if (std::isfinite(d) && d > 0 && std::find(dates.begin(), dates.end(), d) == dates.end()) dates.push_back(d);
  }
  for (double d : Recent()) {
    if (std::find(dates.begin(), dates.end(), d) == dates.end()) dates.push_back(d);
  }
  // The oldest dates beyond kMaxDates drop off the end.
  if (static_cast<int>(dates.size()) > kMaxDates) dates.resize(kMaxDates);
  std::string text;
  for (double d : dates) {
    if (!text.empty()) text += ";";
    text += IsoText(d);
  }
  modPerUser::SaveUserSetting(kSection, kListKey, text);
}

std::optional<double> DatePickerMRU::LastDate(std::string_view field) {
  return FromIsoText(Trim(modPerUser::GetUserSetting(kSection, field, "")));
}

void DatePickerMRU::SaveLastDate(std::string_view field, double serial) {
  // A serial that is not finite, or is 0 or less, is not saved, so the picker's earlier date
  // stays.
  if (!std::isfinite(serial) || serial <= 0) return;
  modPerUser::SaveUserSetting(kSection, field, IsoText(serial));
}

}  // namespace tf

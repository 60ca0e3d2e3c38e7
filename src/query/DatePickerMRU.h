#pragma once
// The date pickers' memory: the dates used most recently in any picker (preference "MRUDates",
// newest first, at most ten) and each picker's last date (a preference named after the picker's
// field, "ItemsOlderThan", "DatesBetween1" ...), all in section "QBE". Dates are kept as ISO
// texts ("2024-03-31"), so the preferences file reads the same on every machine; an entry that
// does not read as a date is skipped.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tf {

class DatePickerMRU {
 public:
  static constexpr int kMaxDates = 10;

  // The remembered dates (date serials), newest first.
  static std::vector<double> Recent();
  // Puts these dates (in order of use) at the front of the list, without repeats, and keeps
  // the newest kMaxDates.
  static void Remember(const std::vector<double>& used);
  // The date last used in the picker of this field, or nothing.
  static std::optional<double> LastDate(std::string_view field);
  static void SaveLastDate(std::string_view field, double serial);

  // "2024-03-31" for a date serial; the reverse, or nothing for a text that is not one.
  static std::string IsoText(double serial);
  static std::optional<double> FromIsoText(std::string_view text);
};

}  // namespace tf

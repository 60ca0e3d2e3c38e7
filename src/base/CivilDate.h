#pragma once
// The proleptic Gregorian calendar as a count of days: the one day-count behind the date
// serials of cells, formulas and scripts (H. Hinnant's era-based algorithms, exact for any
// year a 64-bit count holds). Each caller adds its own epoch.

#include <cstdint>

namespace tf {

struct CivilDay {
  std::int64_t year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
};

// Days since 1970-01-01 of a date whose month is 1..12; the day may run past the month's end
// (or below 1) and counts on from its first day.
std::int64_t DaysFromCivil(std::int64_t year, int month, std::int64_t day);
CivilDay CivilFromDays(std::int64_t days);

bool IsLeapYear(std::int64_t year);
int DaysInMonth(std::int64_t year, int month);

// Days from 1970-01-01 back to 1899-12-30, the day the host's and the script language's date
// numbers count from.
constexpr std::int64_t kDaysTo18991230 = -25569;

}  // namespace tf

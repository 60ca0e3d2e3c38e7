#pragma once
// One column's query-by-example criteria, and the process-wide table of them that the Query By
// Example dialog reads. A macro replays a query by filling the public fields of the script's
// query object (Tallyframe.QBE) and calling SetColumn, which stores them in the record of
// their Column; the dialog loads the same table from its criteria panel.
//
// Dates are serial numbers of the 1900 date system (0 when not given).

#include <cstdint>
#include <string>
#include <vector>

namespace tf {

class clsQBE {
 public:
  // The most columns a query can cover (records are indexed by column number - 1).
  static constexpr std::int32_t kMaxColumns = 256;

  std::int32_t Column = 0;  // 1-based sheet column the record belongs to
  bool bUsed = false;
  bool band = false;
  bool bItemsContaining = false;
  std::string ItemsContaining;
  bool bItemsEQ = false;
  std::string ItemsEQ;
  bool bItemsGE = false;
  std::string ItemsGE;
  bool bItemsLE = false;
  std::string ItemsLE;
  bool bItems0 = false;
  bool bItems0Trailing = false;
  std::string Items0Trailing;
  bool bPositiveItems = false;
  bool bNegativeItems = false;
  bool bBlankItems = false;
  bool bMixedCase = false;
  bool bLowerCase = false;
  bool bUpperCase = false;
  bool bPunctuation = false;
  bool bItemsOlderThan = false;
  double ItemsOlderThan = 0;
  bool bItemsYoungerThan = false;
  double ItemsYoungerThan = 0;
  bool bYearEquals = false;
  std::int32_t YearEquals = 0;
  bool bMonthEquals = false;
  std::int32_t MonthEquals = 0;
  bool bDayEquals = false;
  std::int32_t DayEquals = 0;
  bool bDOWEquals = false;
  std::int32_t DOWEquals = 0;
  bool bDatesBetween = false;
  double DatesBetween1 = 0;
  double DatesBetween2 = 0;
  bool bItemsOlderThanDays = false;
  std::int32_t ItemsOlderThanDays = 0;
  double ItemsOlderThanDaysDate = 0;
  bool bBlankDates = false;

  // True when at least one test of the record is checked.
  bool AnyTest() const;

  // Copies this record into the table at Column; false (nothing stored) when Column is not
  // 1..kMaxColumns.
  bool SetColumn() const;

  // The table, kMaxColumns records. Reset makes every record blank, with the given date in
  // its date fields (a new query starts so; the dialog proposes today).
  static std::vector<clsQBE>& Records();
  static void Reset(double defaultDate = 0);
  // A blank record of that column with that date in its date fields.
  static clsQBE Blank(std::int32_t column, double defaultDate);
  bool operator==(const clsQBE&) const = default;
};

}  // namespace tf

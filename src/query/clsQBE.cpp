/*
 * Implements the criteria record's checks and the process-wide table of records: Records builds
 * kMaxColumns records once, numbered 1..kMaxColumns, SetColumn overwrites one of them by column
 * number, and Reset replaces all of them with records made by Blank.
 */
#include "query/clsQBE.h"

namespace tf {

bool clsQBE::AnyTest() const {
  // bUsed and band are not tests, so they are not counted here.
  return bItemsContaining || bItemsEQ || bItemsGE || bItemsLE || bItems0 || bItems0Trailing || bPositiveItems ||
         bNegativeItems || bBlankItems || bMixedCase || bLowerCase || bUpperCase || bPunctuation || bItemsOlderThan ||
         bItemsYoungerThan || bYearEquals || bMonthEquals || bDayEquals || bDOWEquals || bDatesBetween ||
         bItemsOlderThanDays || bBlankDates;
}

bool clsQBE::SetColumn() const {
  if (Column < 1 || Column > kMaxColumns) return false;
  // Records is static, so this const member still writes the shared table; the record is copied,
  // so later changes to this object do not reach the table.
  Records()[static_cast<std::size_t>(Column - 1)] = *this;
  return true;
}

std::vector<clsQBE>& clsQBE::Records() {
  // Built on the first call only; record i gets Column i + 1, so the index and the column number
  // always stay one apart.
  static std::vector<clsQBE> records = [] {
    std::vector<clsQBE> r(kMaxColumns);
    for (std::int32_t i = 0; i < kMaxColumns; ++i) r[static_cast<std::size_t>(i)].Column = i + 1;
    return r;
  }();
  return records;
}

clsQBE clsQBE::Blank(std::int32_t column, double defaultDate) {
  clsQBE r;
  r.Column = column;
  // Only the five date fields take the default; every flag stays false, so AnyTest is false for a
  // blank record.
  r.ItemsOlderThan = r.ItemsYoungerThan = r.DatesBetween1 = r.DatesBetween2 = r.ItemsOlderThanDaysDate = defaultDate;
  return r;
}

void clsQBE::Reset(double defaultDate) {
  std::vector<clsQBE>& r = Records();
  for (std::int32_t i = 0; i < kMaxColumns; ++i) r[static_cast<std::size_t>(i)] = Blank(i + 1, defaultDate);
}

}  // namespace tf

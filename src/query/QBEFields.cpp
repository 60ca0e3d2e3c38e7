/*
 * Lists the fields of a criteria record (clsQBE) as name, kind and member pointer, in record
 * order. The table is built once, on the first call, and the same list is returned on every call
 * after that. Each entry's kind must match the type its member pointer holds in the variant: Flag
 * holds bool, Text a string, Whole an int32 and Date a double serial. Code that picks the member
 * by kind, as BindQBEObject does, fails on a mismatch. Column is not listed and is handled
 * separately.
 */
#include "query/QBEFields.h"

namespace tf {

const std::vector<QBEField>& QBEFieldList() {
  using K = QBEFieldKind;
  using Q = clsQBE;
  // A function-local static, so the list is built safely on first use and any code reading it sees
  // the same order.
  static const std::vector<QBEField> fields = {
      {"bUsed", K::Flag, &Q::bUsed},
      {"band", K::Flag, &Q::band},
      {"bItemsContaining", K::Flag, &Q::bItemsContaining},
      {"ItemsContaining", K::Text, &Q::ItemsContaining},
      {"bItemsEQ", K::Flag, &Q::bItemsEQ},
      {"ItemsEQ", K::Text, &Q::ItemsEQ},
      {"bItemsGE", K::Flag, &Q::bItemsGE},
      {"ItemsGE", K::Text, &Q::ItemsGE},
      {"bItemsLE", K::Flag, &Q::bItemsLE},
      {"ItemsLE", K::Text, &Q::ItemsLE},
      {"bItems0", K::Flag, &Q::bItems0},
      {"bItems0Trailing", K::Flag, &Q::bItems0Trailing},
      {"Items0Trailing", K::Text, &Q::Items0Trailing},
      {"bPositiveItems", K::Flag, &Q::bPositiveItems},
      {"bNegativeItems", K::Flag, &Q::bNegativeItems},
      {"bBlankItems", K::Flag, &Q::bBlankItems},
      {"bMixedCase", K::Flag, &Q::bMixedCase},
      {"bLowerCase", K::Flag, &Q::bLowerCase},
      {"bUpperCase", K::Flag, &Q::bUpperCase},
      {"bPunctuation", K::Flag, &Q::bPunctuation},
      {"bItemsOlderThan", K::Flag, &Q::bItemsOlderThan},
      {"ItemsOlderThan", K::Date, &Q::ItemsOlderThan},
      {"bItemsYoungerThan", K::Flag, &Q::bItemsYoungerThan},
      {"ItemsYoungerThan", K::Date, &Q::ItemsYoungerThan},
      {"bYearEquals", K::Flag, &Q::bYearEquals},
      {"YearEquals", K::Whole, &Q::YearEquals},
      {"bMonthEquals", K::Flag, &Q::bMonthEquals},
      {"MonthEquals", K::Whole, &Q::MonthEquals},
      {"bDayEquals", K::Flag, &Q::bDayEquals},
      {"DayEquals", K::Whole, &Q::DayEquals},
      {"bDOWEquals", K::Flag, &Q::bDOWEquals},
      {"DOWEquals", K::Whole, &Q::DOWEquals},
      {"bDatesBetween", K::Flag, &Q::bDatesBetween},
      {"DatesBetween1", K::Date, &Q::DatesBetween1},
      {"DatesBetween2", K::Date, &Q::DatesBetween2},
      {"bItemsOlderThanDays", K::Flag, &Q::bItemsOlderThanDays},
      {"ItemsOlderThanDays", K::Whole, &Q::ItemsOlderThanDays},
      {"ItemsOlderThanDaysDate", K::Date, &Q::ItemsOlderThanDaysDate},
      {"bBlankDates", K::Flag, &Q::bBlankDates},
  };
  // Callers keep this reference; the list lives until the program ends and is never changed.
  return fields;
}

}  // namespace tf

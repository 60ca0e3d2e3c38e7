#pragma once
// The conventions a script's locale sets (SetLocale, GetLocale): how numbers, dates and
// amounts are written and read by CStr, CDbl, CDate, IsNumeric, IsDate, FormatNumber,
// FormatCurrency, FormatDateTime, MonthName and WeekdayName. Plain data, one entry per locale
// the engine knows; a script starts in en-US. Booleans stay "True" and "False" in every locale.

#include <cstdint>
#include <string>
#include <string_view>

namespace tf::vbs {

struct Locale {
  enum class DateOrder : std::uint8_t { MonthDayYear, DayMonthYear, YearMonthDay };

  std::int32_t lcid;
  const char* tag;  // "en-us"
  char16_t decimal;
  char16_t group;  // thousands separator
  // Short dates: the order of the parts, their separator, and whether day and month are
  // written with two digits (dd.MM.yyyy) or as they are (M/d/yyyy).
  DateOrder order;
  char16_t dateSeparator;
  bool padDayMonth;
  // Long dates, in the pattern letters of the host's date formats: dddd weekday, d day,
  // MMMM month name, yyyy year, 'text' as written.
  const char16_t* longDate;
  // Times: twelve hours with AM/PM (h:mm:ss AM), or twenty-four (HH:mm:ss, H:mm:ss).
  bool hour12;
  bool padHour;
  // Amounts: the currency symbol before (with a blank when `currencySpace`) or after the
  // number, and a negative amount in parentheses or with a minus sign.
  const char16_t* currency;
  bool currencyFirst;
  bool currencySpace;
  bool negativeParens;
  const char16_t* months[12];
  const char16_t* monthsShort[12];
  const char16_t* days[7];  // Sunday first
  const char16_t* daysShort[7];

  static const Locale& Default();  // en-US (1033)
  // The locale of a number (1031) or a tag ("de-de", "de"); null when the engine knows none.
  static const Locale* Find(std::int32_t lcid);
  static const Locale* Find(std::u16string_view tag);

  // The locale of the engine running on this thread (en-US outside a run), and the way a run
  // or SetLocale makes one the active one.
  static const Locale& Active();
  static void SetActive(const Locale& locale);
  class Scope {
   public:
    explicit Scope(const Locale& locale);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    const Locale* saved_;
  };
};

}  // namespace tf::vbs

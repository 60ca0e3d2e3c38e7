// The runtime library: each function's results and its error cases, as TypeName and text.

#include <gtest/gtest.h>

#include "ScriptHarness.h"

namespace tf::vbs::test {
namespace {

// A number's length is that of its text, so "12.5" gives 4. InStr takes an optional start first
// and a compare mode fourth, where 1 means text compare; an empty search text is found at the
// start. InStrRev with a start of 4 looks only up to position 4 and finds the b at 2. StrComp
// without a mode compares codes, so "a" sorts after "A" and gives 1.
TEST(Library, Text) {
  // Replace's start argument also drops the text before it, so "abcabc" from position 3 becomes
  // "cabc" and then "caXc". A count of 1 replaces only the first match. Split with a limit of 2
  // puts the rest, "b,c", into the last element, and Split of empty text gives UBound -1. String
  // repeats only the first character of its text. Hex writes an Integer in four digits and a Long
  // in eight. AscW returns a signed Integer, so 65535 wraps to -1.
  CheckExpressions({
      {"Len(\"abc\")", "Long 3"},
      {"Len(12.5)", "Long 4"},
      {"Len(Empty)", "Long 0"},
      {"Len(Null)", "Null Null"},
      {"Len(ChrW(&HD83D) & ChrW(&HDE00))", "Long 2"},  // UTF-16 units, as the language counts
      {"Left(\"abcdef\", 2)", "String ab"},
      {"Left(\"ab\", 5)", "String ab"},
      {"Right(\"abcdef\", 2)", "String ef"},
      {"Mid(\"abcdef\", 2, 3)", "String bcd"},
      {"Mid(\"abcdef\", 4)", "String def"},
      {"Mid(\"abc\", 10)", "String "},
      {"InStr(\"abcabc\", \"c\")", "Long 3"},
      {"InStr(4, \"abcabc\", \"c\")", "Long 6"},
      {"InStr(\"abc\", \"x\")", "Long 0"},
      {"InStr(\"abc\", \"\")", "Long 1"},
      {"InStr(1, \"ABC\", \"b\", 1)", "Long 2"},
      {"InStr(1, \"ABC\", \"b\", vbBinaryCompare)", "Long 0"},
      {"InStr(Null, \"a\")", "Null Null"},
      {"InStrRev(\"abcabc\", \"b\")", "Long 5"},
      {"InStrRev(\"abcabc\", \"b\", 4)", "Long 2"},
      {"InStrRev(\"abc\", \"z\")", "Long 0"},
      {"Replace(\"a-b-c\", \"-\", \"+\")", "String a+b+c"},
      {"Replace(\"a-b-c\", \"-\", \"\", 1, 1)", "String ab-c"},
      {"Replace(\"abcabc\", \"b\", \"X\", 3)", "String caXc"},
      {"Replace(\"aAa\", \"a\", \"x\", 1, -1, vbTextCompare)", "String xxx"},
      {"Replace(\"abc\", \"\", \"x\")", "String abc"},
      {"Join(Split(\"a,b,,c\", \",\"), \"|\")", "String a|b||c"},
      {"UBound(Split(\"\"))", "Long -1"},
      {"UBound(Split(\"a b c\"))", "Long 2"},
      {"Split(\"a,b,c\", \",\", 2)(1)", "String b,c"},
      {"Split(\"aXbxc\", \"x\", -1, 1)(2)", "String c"},
      {"Join(Array(1, 2, 3))", "String 1 2 3"},
      {"Join(Array(\"a\", \"b\"), \"\")", "String ab"},
      {"Join(Filter(Array(\"apple\", \"pear\", \"plum\"), \"p\", True), \",\")", "String apple,pear,plum"},
      {"Join(Filter(Array(\"apple\", \"pear\", \"plum\"), \"pl\", False), \",\")", "String pear"},
      {"UCase(\"abcé\")", "String ABCÉ"},
      {"LCase(\"ÀBC\")", "String àbc"},
      {"UCase(Null)", "Null Null"},
      {"\"[\" & Trim(\"  a b  \") & \"]\"", "String [a b]"},
      {"\"[\" & LTrim(\"  a \") & \"]\"", "String [a ]"},
      {"\"[\" & RTrim(\"  a \") & \"]\"", "String [  a]"},
      {"\"[\" & Space(3) & \"]\"", "String [   ]"},
      {"String(3, \"xy\")", "String xxx"},
      {"String(2, 65)", "String AA"},
      {"StrComp(\"a\", \"b\")", "Integer -1"},
      {"StrComp(\"b\", \"a\")", "Integer 1"},
      {"StrComp(\"a\", \"A\")", "Integer 1"},
      {"StrComp(\"a\", \"A\", vbTextCompare)", "Integer 0"},
      {"StrComp(Null, \"a\")", "Null Null"},
      {"StrReverse(\"abc\")", "String cba"},
      {"Asc(\"A\")", "Integer 65"},
      {"Asc(\"€\")", "Integer 128"},  // the Windows-1252 code page
      {"AscW(\"€\")", "Integer 8364"},
      {"Chr(65) & Chr(128)", "String A€"},
      {"ChrW(8364)", "String €"},
      {"AscW(ChrW(65535))", "Integer -1"},
      {"Hex(255)", "String FF"},
      {"Hex(-1)", "String FFFF"},
      {"Hex(CLng(-1))", "String FFFFFFFF"},
      {"Hex(65536)", "String 10000"},
      {"Oct(8)", "String 10"},
      {"Hex(Null)", "Null Null"},
      {"Escape(\"a b&c\")", "String a%20b%26c"},
      {"Unescape(\"a%20b%u20AC\")", "String a b€"},
      {"Asc(\"\")", "error 5 Invalid procedure call or argument"},
      {"Chr(256)", "error 5 Invalid procedure call or argument"},
      {"Space(-1)", "error 5 Invalid procedure call or argument"},
      {"String(2, \"\")", "error 5 Invalid procedure call or argument"},
  });
}

// Int rounds down and Fix rounds toward zero, so -2.5 gives -3 and -2; Int keeps Currency and
// Integer and turns text into Double. Round sends an exact half to the even neighbour: 2.5 to 2,
// 3.5 to 4, -2.5 to -2. It does the same on decimal digits, so 2.675, 0.125 and 1.005 become 2.68,
// 0.12 and 1.00. Round keeps Integer and Single and refuses a negative digit count.
TEST(Library, Math) {
  // Exp, Tan and Atn results are rounded before comparing, so only the stated digits count. Rnd is
  // checked only for its subtype and for a range from 0 up to but excluding 1.
  CheckExpressions({
      {"Abs(-3)", "Integer 3"},
      {"Abs(-2.5)", "Double 2.5"},
      {"Abs(-32768)", "Long 32768"},
      {"Abs(Null)", "Null Null"},
      {"Sgn(-4)", "Integer -1"},
      {"Sgn(0)", "Integer 0"},
      {"Sgn(0.1)", "Integer 1"},
      {"Int(2.7)", "Double 2"},
      {"Int(-2.5)", "Double -3"},
      {"Fix(-2.5)", "Double -2"},
      {"Int(\"3.9\")", "Double 3"},
      {"Int(CCur(-1.5))", "Currency -2"},
      {"Fix(7)", "Integer 7"},
      {"Round(2.5)", "Double 2"},
      {"Round(3.5)", "Double 4"},
      {"Round(-2.5)", "Double -2"},
      {"Round(2.675, 2)", "Double 2.68"},
      {"Round(0.125, 2)", "Double 0.12"},
      {"Round(1.005, 2)", "Double 1"},
      {"Round(123.456, 1)", "Double 123.5"},
      {"Round(5)", "Integer 5"},
      {"Round(CSng(2.5))", "Single 2"},
      {"Round(1.5, -1)", "error 5 Invalid procedure call or argument"},
      {"Sqr(16)", "Double 4"},
      {"Sqr(-1)", "error 5 Invalid procedure call or argument"},
      {"Exp(0)", "Double 1"},
      {"Round(Exp(1), 10)", "Double 2.7182818285"},
      {"Log(1)", "Double 0"},
      {"Log(0)", "error 5 Invalid procedure call or argument"},
      {"Exp(1000)", "error 6 Overflow"},
      {"Round(Sin(0), 5)", "Double 0"},
      {"Cos(0)", "Double 1"},
      {"Round(Tan(Atn(1)), 10)", "Double 1"},
      {"Round(Atn(1) * 4, 6)", "Double 3.141593"},
      {"TypeName(Rnd)", "String Single"},
      {"Rnd >= 0 And Rnd < 1", "Boolean True"},
  });
}

// CStr writes at most 15 significant digits, so 1/3 gives fifteen 3s and 0.1 + 0.2 shows 0.3. 1E15
// and 0.00001 switch to exponent form while 123456789012345 and 0.0001 do not, and a Single shows
// 7 digits. CInt rounds halves to even. Number text may carry group separators, a hex prefix, a
// currency sign, or parentheses or a trailing minus for a negative value.
TEST(Library, Conversions) {
  // CBool takes true and false in any case, the #TRUE# and #FALSE# forms even with blanks around
  // them, or number text, where "2" is True. CDbl refuses "#TRUE#". CCur rounds to four places, so
  // 1.23456 becomes 1.2346, and text too large for it overflows rather than mismatching. CDate
  // reads a first part above 12 as the day, so "13/1/2024" is January 13. A two-digit year of 30
  // reads as 1930 and 29 as 2029.
  CheckExpressions({
      {"CStr(1.5)", "String 1.5"},
      {"CStr(1/3)", "String 0.333333333333333"},
      {"CStr(0.1 + 0.2)", "String 0.3"},
      {"CStr(1E15)", "String 1E+15"},
      {"CStr(123456789012345)", "String 123456789012345"},
      {"CStr(0.0001)", "String 0.0001"},
      {"CStr(0.00001)", "String 1E-05"},
      {"CStr(-0.5)", "String -0.5"},
      {"CStr(CSng(1) / 3)", "String 0.3333333"},
      {"CStr(True)", "String True"},
      {"CStr(#1/2/2024#)", "String 1/2/2024"},
      {"CStr(#1/2/2024 13:05:09#)", "String 1/2/2024 1:05:09 PM"},
      {"CStr(#12:00:00 AM#)", "String 12:00:00 AM"},
      {"CStr(CCur(12.3456))", "String 12.3456"},
      {"CStr(CCur(-1.5))", "String -1.5"},
      {"CInt(2.5)", "Integer 2"},
      {"CInt(3.5)", "Integer 4"},
      {"CInt(\"  12 \")", "Integer 12"},
      {"CInt(True)", "Integer -1"},
      {"CLng(\"1,234\")", "Long 1234"},
      {"CLng(\"&HFF\")", "Long 255"},
      {"CDbl(\"1.5E3\")", "Double 1500"},
      {"CDbl(\"(12)\")", "Double -12"},
      {"CDbl(\"$5.25\")", "Double 5.25"},
      {"CDbl(\"12-\")", "Double -12"},
      {"CDbl(Empty)", "Double 0"},
      {"CDbl(#1/1/2000#)", "Double 36526"},
      {"CSng(\"0.5\")", "Single 0.5"},
      {"CBool(\"true\")", "Boolean True"},
      {"CBool(\"False\")", "Boolean False"},
      {"CBool(0)", "Boolean False"},
      {"CBool(\"2\")", "Boolean True"},
      {"CBool(\"yes\")", "error 13 Type mismatch"},
      {"CByte(255)", "Byte 255"},
      {"CByte(256)", "error 6 Overflow"},
      {"CByte(True)", "Byte 255"},  // all bits set
      {"CByte(False)", "Byte 0"},
      {"CBool(\"#TRUE#\")", "Boolean True"},
      {"CBool(\" #false# \")", "Boolean False"},
      {"Not \"#FALSE#\"", "Boolean True"},
      {"CDbl(\"#TRUE#\")", "error 13 Type mismatch"},
      {"CBool(\"\")", "error 13 Type mismatch"},
      {"CStr(Array(1))", "error 13 Type mismatch"},
      {"CInt(Nothing)", "error 91 Object variable not set"},
      {"CCur(\"1.23456\")", "Currency 1.2346"},
      {"CCur(\"1e400\")", "error 6 Overflow"},  // a number, only too large
      {"CDbl(\"-1e400\")", "error 6 Overflow"},
      {"CDate(\"2024-02-29\")", "Date 2/29/2024"},
      {"CDate(\"Feb 29, 2024\")", "Date 2/29/2024"},
      {"CDate(\"29 February 2024 10:30 PM\")", "Date 2/29/2024 10:30:00 PM"},
      {"CDate(\"13/1/2024\")", "Date 1/13/2024"},
      {"CDate(\"1/2/30\")", "Date 1/2/1930"},
      {"CDate(\"1/2/29\")", "Date 1/2/2029"},
      {"CDate(45000)", "Date 3/15/2023"},
      {"CDate(\"2/30/2024\")", "error 13 Type mismatch"},
      {"CDate(\"nonsense\")", "error 13 Type mismatch"},
      {"CInt(\"abc\")", "error 13 Type mismatch"},
      {"CLng(Null)", "error 94 Invalid use of Null"},
      {"IsNumeric(\"12.5\")", "Boolean True"},
      {"IsNumeric(\" -3 \")", "Boolean True"},
      {"IsNumeric(\"1e5\")", "Boolean True"},
      {"IsNumeric(\"abc\")", "Boolean False"},
      {"IsNumeric(\"\")", "Boolean False"},
      {"IsNumeric(Empty)", "Boolean True"},
      {"IsNumeric(Null)", "Boolean False"},
      {"IsNumeric(Now)", "Boolean False"},
      {"IsDate(\"1/2/2024\")", "Boolean True"},
      {"IsDate(\"2/30/2024\")", "Boolean False"},
      {"IsDate(#1/1/2000#)", "Boolean True"},
      {"IsDate(5)", "Boolean False"},
      {"IsEmpty(Empty)", "Boolean True"},
      {"IsEmpty(\"\")", "Boolean False"},
      {"IsNull(Null)", "Boolean True"},
      {"IsArray(Array())", "Boolean True"},
      {"IsObject(Err)", "Boolean True"},
      {"IsObject(Nothing)", "Boolean True"},
      {"IsObject(1)", "Boolean False"},
      {"TypeName(1)", "String Integer"},
      {"TypeName(100000)", "String Long"},
      {"TypeName(1.5)", "String Double"},
      {"TypeName(\"\")", "String String"},
      {"TypeName(Nothing)", "String Nothing"},
      {"TypeName(Array())", "String Variant()"},
      {"TypeName(CCur(1))", "String Currency"},
      {"VarType(\"a\")", "Integer 8"},
      {"VarType(Array(1))", "Integer 8204"},
      {"VarType(Null)", "Integer 1"},
      {"VarType(Err)", "Integer 3"},  // an object reports its default member's type
      {"VarType(Nothing)", "Integer 9"},
  });
}

// Weekday counts from Sunday unless given another first day: Friday 3/15/2024 is 6, or 5 counting
// from Monday. DateSerial carries parts that are out of range: February 30, 2024 is March 1, month
// 13 is January of the next year, and day 0 is the last day of the month before. TimeSerial(-1, 0,
// 0) falls before day zero, so the date part appears. DateAdd by months or years clamps to the
// month's last day.
TEST(Library, Dates) {
  // DateDiff counts boundaries crossed, not whole spans: January 31 to February 1 is one month,
  // and 1:59 to 2:01 is one hour. "w" counts whole weeks, so 19 days give 2, while "ww" counts
  // Sundays crossed, so Saturday to Sunday gives 1. DatePart "y" on March 1, 2024 is 31 + 29 + 1 =
  // 61. With vbFirstFourDays and Monday first, Friday January 1, 2021 is still week 53.
  CheckExpressions({
      {"Year(#3/15/2024#)", "Integer 2024"},
      {"Month(#3/15/2024#)", "Integer 3"},
      {"Day(#3/15/2024#)", "Integer 15"},
      {"Hour(#3:45:10 PM#)", "Integer 15"},
      {"Minute(#3:45:10 PM#)", "Integer 45"},
      {"Second(#3:45:10 PM#)", "Integer 10"},
      {"Year(\"7/4/1976\")", "Integer 1976"},
      {"Year(Null)", "Null Null"},
      {"Weekday(#3/15/2024#)", "Integer 6"},  // a Friday
      {"Weekday(#3/15/2024#, vbMonday)", "Integer 5"},
      {"DateSerial(2024, 2, 30)", "Date 3/1/2024"},
      {"DateSerial(2024, 13, 1)", "Date 1/1/2025"},
      {"DateSerial(2024, 1, 0)", "Date 12/31/2023"},
      {"DateSerial(99, 1, 1)", "Date 1/1/1999"},
      {"DateSerial(0, 2, 1)", "Date 2/1/2000"},  // two-digit years: 1930-2029
      {"DateSerial(29, 12, 31)", "Date 12/31/2029"},
      {"DateSerial(30, 1, 1)", "Date 1/1/1930"},
      {"TimeSerial(14, 30, 15)", "Date 2:30:15 PM"},
      {"TimeSerial(0, 90, 0)", "Date 1:30:00 AM"},
      {"TimeSerial(-1, 0, 0)", "Date 12/29/1899 11:00:00 PM"},
      {"DateValue(\"3/15/2024 10:00\")", "Date 3/15/2024"},
      {"TimeValue(\"3/15/2024 10:00\")", "Date 10:00:00 AM"},
      {"DateAdd(\"d\", 1, #2/28/2024#)", "Date 2/29/2024"},
      {"DateAdd(\"m\", 1, #1/31/2024#)", "Date 2/29/2024"},
      {"DateAdd(\"yyyy\", 1, #2/29/2024#)", "Date 2/28/2025"},
      {"DateAdd(\"q\", -1, #5/31/2024#)", "Date 2/29/2024"},
      {"DateAdd(\"ww\", 2, #1/1/2024#)", "Date 1/15/2024"},
      {"DateAdd(\"h\", 25, #1/1/2024#)", "Date 1/2/2024 1:00:00 AM"},
      {"DateAdd(\"n\", -1, #1/1/2024#)", "Date 12/31/2023 11:59:00 PM"},
      {"DateAdd(\"s\", 30, #1/1/2024 10:00:00#)", "Date 1/1/2024 10:00:30 AM"},
      {"DateAdd(\"x\", 1, #1/1/2024#)", "error 5 Invalid procedure call or argument"},
      {"DateDiff(\"d\", #1/1/2024#, #3/1/2024#)", "Long 60"},
      {"DateDiff(\"m\", #1/31/2024#, #2/1/2024#)", "Long 1"},
      {"DateDiff(\"yyyy\", #12/31/2023#, #1/1/2024#)", "Long 1"},
      {"DateDiff(\"q\", #1/1/2024#, #12/31/2024#)", "Long 3"},
      {"DateDiff(\"h\", #1/1/2024 1:59#, #1/1/2024 2:01#)", "Long 1"},
      {"DateDiff(\"n\", #1/1/2024 1:00#, #1/1/2024 1:30#)", "Long 30"},
      {"DateDiff(\"s\", #1/1/2024#, #1/1/2024 0:01#)", "Long 60"},
      {"DateDiff(\"d\", #3/1/2024#, #1/1/2024#)", "Long -60"},
      {"DateDiff(\"w\", #1/1/2024#, #1/20/2024#)", "Long 2"},
      {"DateDiff(\"ww\", #1/6/2024#, #1/7/2024#)", "Long 1"},  // Saturday to Sunday
      {"DatePart(\"yyyy\", #3/15/2024#)", "Integer 2024"},
      {"DatePart(\"q\", #8/15/2024#)", "Integer 3"},
      {"DatePart(\"y\", #3/1/2024#)", "Integer 61"},
      {"DatePart(\"w\", #3/15/2024#)", "Integer 6"},
      {"DatePart(\"ww\", #1/1/2024#)", "Integer 1"},
      {"DatePart(\"ww\", #12/31/2024#)", "Integer 53"},
      {"DatePart(\"ww\", #1/1/2021#, vbMonday, vbFirstFourDays)", "Integer 53"},
      {"DatePart(\"ww\", #1/4/2021#, vbMonday, vbFirstFourDays)", "Integer 1"},
      {"DatePart(\"h\", #3:45:10 PM#)", "Integer 15"},
      {"MonthName(2)", "String February"},
      {"MonthName(2, True)", "String Feb"},
      {"MonthName(13)", "error 5 Invalid procedure call or argument"},
      {"WeekdayName(1)", "String Sunday"},
      {"WeekdayName(1, True, vbMonday)", "String Mon"},
      {"FormatDateTime(#3/5/2024 14:07:09#)", "String 3/5/2024 2:07:09 PM"},
      {"FormatDateTime(#3/5/2024#, vbLongDate)", "String Tuesday, March 5, 2024"},
      {"FormatDateTime(#3/5/2024#, vbShortDate)", "String 3/5/2024"},
      {"FormatDateTime(#14:07:09#, vbLongTime)", "String 2:07:09 PM"},
      {"FormatDateTime(#14:07:09#, vbShortTime)", "String 14:07"},
      {"TypeName(Now)", "String Date"},
      {"Date = Int(Now)", "Boolean True"},
      {"Time < 1", "Boolean True"},
      {"Timer >= 0 And Timer < 86400", "Boolean True"},
      {"Abs(DateDiff(\"s\", Now, Date + Time)) < 5", "Boolean True"},
  });
}

// SetLocale returns the locale it replaces and accepts a number or a tag in any case, "fr"
// included. 0 returns to the default, 1033 here. A locale sets separators for reading as well as
// writing, so under de-DE "1.234,5" reads as 1234.5, which doubled is 2469. en-GB reads "3/1/2024"
// day first, so Month gives 1 and Day gives 3. An unknown locale raises error 5.
TEST(Library, SetLocaleChangesHowNumbersAndDatesAreWrittenAndRead) {
  CheckScripts({
      {"SetLocale returns the previous locale", "Out.Print SetLocale(1031), GetLocale, SetLocale(0), GetLocale, SetLocale(\"fr-FR\"), GetLocale",
       "1033 1031 1031 1033 1033 1036"},
      {"de-DE numbers",
       "SetLocale \"de-de\"\nOut.Print CStr(1.5), CDbl(\"1.234,5\") * 2, IsNumeric(\"1,5\"), FormatNumber(1234.5), "
       "FormatCurrency(-1234.5), FormatPercent(0.125), CStr(True)",
       "1,5 2469 True 1.234,50 -1.234,50 \u20ac 12,50% True"},
      {"de-DE dates",
       "SetLocale 1031\n" "d = DateSerial(2024, 1, 2) + TimeSerial(15, 4, 5)\n" "Out.Print CStr(d)\nOut.Print FormatDateTime(d, vbLongDate), MonthName(3), WeekdayName(1, True)\n"
       "Out.Print CDate(\"31.12.2024\") = DateSerial(2024, 12, 31), CDate(\"3. M\u00e4rz 2024\") = DateSerial(2024, 3, 3), IsDate(\"1/2\")",
       "02.01.2024 15:04:05\nDienstag, 2. Januar 2024 M\u00e4rz So\nTrue True True"},
      {"en-GB reads and writes the day first",
       "SetLocale \"en-gb\"\n" "d = DateSerial(2024, 1, 2) + TimeSerial(15, 4, 5)\n" "Out.Print CStr(d), FormatDateTime(d, vbLongDate), FormatCurrency(-1)\n"
       "Out.Print Month(CDate(\"3/1/2024\")), Day(CDate(\"3/1/2024\"))",
       "02/01/2024 15:04:05 02 January 2024 -\u00a31.00\n1 3"},
      {"fr-FR groups with a no-break space and reads a blank too",
       "SetLocale \"fr\"\nOut.Print FormatNumber(1234.5), CDbl(\"1 234,5\") * 2, MonthName(8)",
       "1\u00a0234,50 2469 ao\u00fbt"},
      {"en-US is the default",
       "d = DateSerial(2024, 1, 2) + TimeSerial(15, 4, 5)\n" "Out.Print CStr(d), CStr(1.5), FormatCurrency(-1234.5), FormatDateTime(d, vbLongDate)",
       "1/2/2024 3:04:05 PM 1.5 ($1,234.50) Tuesday, January 2, 2024"},
      {"a locale the engine does not know is refused and changes nothing",
       "On Error Resume Next\nSetLocale \"xx-yy\"\nOut.Print Err.Number, GetLocale\nErr.Clear\nSetLocale 12345\nOut.Print Err.Number, GetLocale",
       "5 1033\n5 1033"},
  });
  // The locale belongs to the engine: it lasts from one run to the next, and another engine
  // keeps its own.
  Harness h;
  // The harness keeps its engine between runs, so the next run writes 2.5 as 2,5.
  ASSERT_TRUE(h.Run("SetLocale 1031").ok);
  EXPECT_EQ(h.Run("Out.Print 2.5").out, "2,5");
  EXPECT_EQ(EvalText("CStr(2.5)"), "String 2.5");
}

// FormatNumber rounds halves away from zero, unlike Round, so 0.5 and 2.5 give 1 and 3, and a
// value that rounds to zero drops its sign. The optional arguments in order are digits, leading
// zero, parentheses for negatives and grouping; an empty slot keeps the default. FormatCurrency
// shows negatives in parentheses unless told otherwise.
TEST(Library, NumberFormats) {
  CheckExpressions({
      {"FormatNumber(1234.567)", "String 1,234.57"},
      {"FormatNumber(1234.567, 1)", "String 1,234.6"},
      {"FormatNumber(0.5, 0)", "String 1"},
      {"FormatNumber(2.5, 0)", "String 3"},
      {"FormatNumber(-1234.5, 2)", "String -1,234.50"},
      {"FormatNumber(-1234.5, 2, , vbTrue)", "String (1,234.50)"},
      {"FormatNumber(0.25, 2, vbFalse)", "String .25"},
      {"FormatNumber(1234567, 0, , , vbFalse)", "String 1234567"},
      {"FormatNumber(\"12\")", "String 12.00"},
      {"FormatNumber(-0.001, 2)", "String 0.00"},
      {"FormatCurrency(1234.5)", "String $1,234.50"},
      {"FormatCurrency(-3)", "String ($3.00)"},
      {"FormatCurrency(-3, 2, , vbFalse)", "String -$3.00"},
      {"FormatPercent(0.1234)", "String 12.34%"},
      {"FormatPercent(0.5, 0)", "String 50%"},
      {"FormatPercent(-0.05, 1)", "String -5.0%"},
      {"FormatNumber(\"abc\")", "error 13 Type mismatch"},
  });
}

// RGB puts red in the low byte: 255 + 0 * 256 + 1 * 65536 = 65791. Eval returns an argument that
// is not text as it is, but Nothing raises error 91. Join refuses Null elements yet writes Empty
// as nothing, giving "1--2". vbNullChar has length 1 and code 0, so & joins them into "10". The
// constants carry fixed subtypes, Integer or Long.
TEST(Library, ArraysAndEngine) {
  CheckExpressions({
      {"UBound(Array(1, 2, 3))", "Long 2"},
      {"LBound(Array(1, 2, 3))", "Long 0"},
      {"UBound(Array())", "Long -1"},
      {"Array(1, \"a\")(1)", "String a"},
      {"UBound(5)", "error 13 Type mismatch"},
      {"UBound(Array(1), 2)", "error 9 Subscript out of range"},
      {"Eval(\"2 * 21\")", "Integer 42"},
      {"Eval(42)", "Integer 42"},  // a value that is no text is itself
      {"Eval(Null)", "Null Null"},
      {"Eval(Empty)", "Empty "},
      {"Eval(Nothing)", "error 91 Object variable not set"},
      {"Join(Array(1, Null))", "error 13 Type mismatch"},
      {"Join(Array(1, Empty, 2), \"-\")", "String 1--2"},
      {"ScriptEngine", "String VBScript"},
      {"ScriptEngineMajorVersion", "Long 5"},
      {"RGB(255, 0, 1)", "Long 65791"},
      {"Len(vbCrLf)", "Long 2"},
      {"AscW(vbTab)", "Integer 9"},
      {"vbObjectError", "Long -2147221504"},
      {"vbYesNo + vbQuestion", "Integer 36"},
      {"TypeName(vbOK) & TypeName(vbTrue) & TypeName(vbString) & TypeName(vbSystemModal)", "String IntegerIntegerIntegerInteger"},
      {"TypeName(vbRed) & TypeName(vbObjectError) & TypeName(vbMsgBoxRight)", "String LongLongLong"},
      {"Len(vbNullString)", "Long 0"},
      {"Len(vbNullChar) & AscW(vbNullChar)", "String 10"},
  });
}

TEST(Library, MultiDimensionalBounds) {
  // Dim takes upper bounds per dimension, and UBound and LBound count dimensions from 1; every
  // lower bound is 0.
  Outcome o = RunScript("Dim m(2, 4, 1)\nOut.Print UBound(m, 1), UBound(m, 2), UBound(m, 3), LBound(m, 3)");
  EXPECT_TRUE(o.ok) << o.error.Report("\n");
  EXPECT_EQ(o.out, "2 4 1 0");
}

// The fake interface answers from queues. The first MsgBox takes 7, which the script checks as
// vbNo. The second InputBox gets nullopt, which the script sees as empty text. The harness records
// a message box as title|buttons|prompt and an input box as input|prompt, four entries in all.
TEST(Library, MsgBoxAndInputBoxGoThroughTheUserInterface) {
  Harness h;
  h.ui.buttonAnswers = {7};
  h.ui.inputAnswers = {std::string("typed"), std::nullopt};
  Outcome o = h.Run(
      "r = MsgBox(\"Continue?\", vbYesNo + vbQuestion, \"Confirm\")\nOut.Print r = vbNo\n"
      "MsgBox \"plain\"\nOut.Print InputBox(\"Name?\")\nOut.Print \"[\" & InputBox(\"Again?\", \"T\", \"d\") & \"]\"");
  EXPECT_TRUE(o.ok) << o.error.Report("\n");
  EXPECT_EQ(o.out, "True\ntyped\n[]");
  ASSERT_EQ(h.ui.messages.size(), 4u);
  EXPECT_EQ(h.ui.messages[0], "Confirm|36|Continue?");
  EXPECT_EQ(h.ui.messages[1], "|0|plain");
  EXPECT_EQ(h.ui.messages[2], "input|Name?");
}

TEST(Library, MsgBoxWithoutAUserInterfaceIsRefused) {
  // An engine without a user interface refuses MsgBox with error 70, naming the function.
  Engine engine;
  EXPECT_FALSE(engine.Execute("MsgBox \"hi\""));
  EXPECT_EQ(engine.LastError().number, 70);
  EXPECT_EQ(engine.LastError().description, "Permission denied: 'MsgBox'");
}

}  // namespace
}  // namespace tf::vbs::test

namespace tf::vbs::test {
namespace {

TEST(Library, Dictionary) {
  // Assigning through an unknown key adds it. Reading one, as d("missing") does, also adds it with
  // Empty, so the count goes from 3 to 4. Keys, Items and For Each keep insertion order, and Key
  // renames an entry in place. Numeric keys match by value across subtypes, so 1.0 and CLng(1)
  // find 1, but the text "1" does not. Text CompareMode makes "Key" and "key" one key, so adding
  // the second fails with 457.
  Outcome o = RunScript(
      "Set d = CreateObject(\"Scripting.Dictionary\")\n"
      "d.Add \"a\", 1\nd.Add \"b\", 2\nd(\"c\") = 3\nd.Item(\"a\") = 10\n"
      "Out.Print d.Count, d(\"a\"), d.Exists(\"b\"), d.Exists(\"z\"), TypeName(d)\n"
      "Out.Print Join(d.Keys, \",\"), Join(d.Items, \",\")\n"
      "d.Remove \"b\"\nd.Key(\"c\") = \"cc\"\nFor Each k In d\n s = s & k & \"=\" & d(k) & \";\"\nNext\nOut.Print s\n"
      "d.Add 1, \"one\"\nOut.Print d(1.0), d.Exists(CLng(1)), d.Exists(\"1\")\n"
      "x = d(\"missing\")\nOut.Print d.Count, IsEmpty(x)\n"
      "d.RemoveAll\nd.CompareMode = vbTextCompare\nd.Add \"Key\", 1\nOut.Print d.Exists(\"KEY\")\n"
      "On Error Resume Next\nd.Add \"key\", 2\nOut.Print Err.Number, Err.Description\nErr.Clear\n"
      "d.Remove \"nope\"\nOut.Print Err.Number, Err.Description");
  EXPECT_TRUE(o.ok) << o.error.Report("\n");
  EXPECT_EQ(o.out,
            "3 10 True False Dictionary\n"
            "a,b,c 10,2,3\n"
            "a=10;cc=3;\n"
            "one True False\n"
            "4 True\n"
            "True\n"
            "457 This key is already associated with an element of this collection\n"
            "32811 Element not found");
}

TEST(Library, TerminateHandlersRunWhenTheEngineCloses) {
  // lines lives outside the engine's block, so the Terminate handlers can still append to it while
  // the engine is destroyed at the closing brace.
  std::vector<std::string> lines;
  {
    auto log = MakeRef<BoundObject>("Log");
    log->Method("Add", [&lines](Args& a) {
      lines.push_back(a[0].Utf8());
      return Value();
    });
    Engine engine;
    engine.AddNamedObject("Log", log);
    ASSERT_TRUE(engine.Execute(
        "Class C\n Public Name\n Private Sub Class_Terminate()\n  Log.Add Name\n End Sub\nEnd Class\n"
        "Set one = New C\none.Name = \"first\"\nSet two = New C\ntwo.Name = \"second\""))
        << engine.LastError().Report("\n");
    // No handler runs while the engine is alive, even after Execute returns.
    EXPECT_TRUE(lines.empty());
  }
  // The newest variables go first; the named object outlives them all.
  EXPECT_EQ(lines, (std::vector<std::string>{"second", "first"}));
}

}  // namespace
}  // namespace tf::vbs::test

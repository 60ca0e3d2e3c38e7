// Operators, precedence, literals and the variant rules, as TypeName and text of each result.

#include <gtest/gtest.h>

#include "ScriptHarness.h"

namespace tf::vbs::test {
namespace {

// Subtypes widen only when a result leaves their range: 32767 + 1 becomes Long, 2147483647 + 1
// becomes Double, and Byte 200 + 100 becomes Integer 300, as does a Byte difference below zero.
// -32768 is Long because the literal 32768 is already Long before the sign applies. True counts as
// -1, so True + True is -2.
TEST(Expression, ArithmeticKeepsOrPromotesTheSubtype) {
  CheckExpressions({
      {"1 + 2", "Integer 3"},
      {"32767 + 1", "Long 32768"},
      {"2147483647 + 1", "Double 2147483648"},
      {"200 * 200", "Long 40000"},
      {"-32768", "Long -32768"},
      {"1.5 + 1", "Double 2.5"},
      {"\"1\" + 1", "Double 2"},
      {"\"1\" + \"1\"", "String 11"},
      {"Empty + Empty", "Integer 0"},
      {"Empty + \"a\"", "String a"},
      {"Null + 1", "Null Null"},
      {"True + True", "Integer -2"},
      {"CByte(2) + CByte(3)", "Byte 5"},
      {"CByte(200) + CByte(100)", "Integer 300"},
      {"CByte(1) - CByte(2)", "Integer -1"},
      {"CSng(1.5) + 1", "Single 2.5"},
      {"CSng(1.5) + CLng(1)", "Single 2.5"},
      {"CCur(1.5) * 2", "Currency 3"},
      {"CCur(\"0.0001\") * CCur(\"0.5\")", "Currency 0"},
      {"CCur(1) + 0.5", "Double 1.5"},
      {"10 / 4", "Double 2.5"},
      {"CSng(1) / CSng(4)", "Single 0.25"},
      {"10 \\ 4", "Integer 2"},
      {"-7 \\ 2", "Integer -3"},
      {"7 Mod 3", "Integer 1"},
      {"-7 Mod 3", "Integer -1"},
      {"7.5 Mod 2", "Long 0"},
      {"2.5 \\ 1", "Long 2"},
      {"2 ^ 10", "Double 1024"},
      {"2 ^ -1", "Double 0.5"},
      {"#1/2/2024# + 1", "Date 1/3/2024"},
      {"#1/3/2024# - #1/1/2024#", "Double 2"},
      {"#1/3/2024# - 1.5", "Date 1/1/2024 12:00:00 PM"},
  });
}

TEST(Expression, PrecedenceAndAssociativity) {
  CheckExpressions({
      {"2 + 3 * 4", "Integer 14"},
      {"(2 + 3) * 4", "Integer 20"},
      {"10 - 2 - 3", "Integer 5"},
      {"-2 ^ 2", "Double 4"},  // a sign binds tighter than ^ in this language
      {"-3 ^ 2", "Double 9"},
      {"2 * -3 ^ 2", "Double 18"},
      {"-(3 ^ 2)", "Double -9"},
      {"2 ^ -2 ^ 2", "Double 0.0625"},
      {"2 ^ --1", "Double 2"},
      {"2 ^ 3 ^ 2", "Double 64"},
      {"5 \\ 2 * 3", "Integer 0"},
      {"10 Mod 4 \\ 3", "Integer 0"},
      {"1 + 2 & 3", "String 33"},
      {"\"x\" & 1 + 2", "String x3"},
      {"Not 1 = 2", "Boolean True"},
      {"1 = 1 And 2 = 2", "Boolean True"},
      {"True Or False And False", "Boolean True"},
      {"True Xor True Or True", "Boolean False"},
      {"False Imp True Eqv False", "Boolean True"},
  });
}

// A hex literal of up to four digits reads as a signed 16-bit value, so &HFFFF is -1. A trailing &
// forces Long and keeps &HFFFF& at 65535. Decimal literals are Integer up to 32767, then Long,
// then Double past the Long range. A doubled quote inside a string stands for one quote.
TEST(Expression, Literals) {
  CheckExpressions({
      {"&HFF", "Integer 255"},
      {"&HFFFF", "Integer -1"},
      {"&H8000&", "Long 32768"},
      {"&H10000", "Long 65536"},
      {"&HFFFFFFFF", "Integer -1"},  // a literal is an Integer when it fits one
      {"&h10&", "Integer 16"},
      {"&HFFFF&", "Long 65535"},
      {"&H7FFFFFFF", "Long 2147483647"},
      {"&O17", "Integer 15"},
      {"1E3", "Double 1000"},
      {".5", "Double 0.5"},
      {"2.5E-3", "Double 0.0025"},
      {"32767", "Integer 32767"},
      {"32768", "Long 32768"},
      {"3000000000", "Double 3000000000"},
      {"\"He said \"\"hi\"\"\"", "String He said \"hi\""},
      {"#2024-01-31#", "Date 1/31/2024"},
      {"#January 31, 2024 3:04:05 PM#", "Date 1/31/2024 3:04:05 PM"},
      {"#15:30#", "Date 3:30:00 PM"},
      {"True", "Boolean True"},
      {"Empty", "Empty "},
      {"Null", "Null Null"},
      {"Nothing Is Nothing", "Boolean True"},
      {"[Empty]", "Empty "},
  });
}

// Text against a number compares as a number when the text holds one ("9" < 10); otherwise the
// text counts as greater than any number. A Boolean against text compares as its text "True" or
// "False" with case, so "-1" never matches True, and a number matches True only as -1. Null on
// either side makes the result Null.
TEST(Expression, ComparisonRules) {
  CheckExpressions({
      {"1 < 2", "Boolean True"},
      {"\"a\" < \"b\"", "Boolean True"},
      {"\"a\" < \"B\"", "Boolean False"},  // binary comparison
      {"\"abc\" = \"ABC\"", "Boolean False"},
      {"\"10\" = 10", "Boolean True"},     // a numeric literal converts the text
      {"\"9\" < 10", "Boolean True"},
      {"3 = \"test\"", "Boolean False"},  // a text that is no number is never equal to one
      {"3 <> \"test\"", "Boolean True"},
      {"3 < \"test\"", "Boolean True"},  // and stands after it
      {"\"test\" > 3", "Boolean True"},
      {"\"true\" <> True", "Boolean True"},  // True written in the script is the text "True"
      {"\"True\" = True", "Boolean True"},
      {"False = \"False\"", "Boolean True"},
      {"\"-1\" = True", "Boolean False"},
      {"Null = Null", "Null Null"},
      {"Null <> 1", "Null Null"},
      {"Empty = 0", "Boolean True"},
      {"Empty = \"\"", "Boolean True"},
      {"-1 = True", "Boolean True"},
      {"1 = True", "Boolean False"},
      {"#1/1/2024# < #1/2/2024#", "Boolean True"},
      {"1.0 = 1", "Boolean True"},
      {"CCur(0.1) = CCur(0.1)", "Boolean True"},
  });
}

// And, Or and Xor act on bits: 101 and 011 give 001, 111 and 110. Not on a Byte flips eight bits,
// turning 1 into 254. Null yields a Boolean only where the other operand decides alone: False for
// And, True for Or, and for Imp a False left or a True right. A fractional operand is rounded to
// Long first, so 2.5 becomes 2.
TEST(Expression, LogicalOperatorsAreBitwiseAndFollowNullTables) {
  CheckExpressions({
      {"True And False", "Boolean False"},
      {"5 And 3", "Integer 1"},
      {"5 Or 3", "Integer 7"},
      {"5 Xor 3", "Integer 6"},
      {"Not 0", "Integer -1"},
      {"Not True", "Boolean False"},
      {"Not Empty", "Integer -1"},
      {"Not CByte(1)", "Byte 254"},
      {"&H10000 And &HFFFF&", "Long 0"},
      {"Null And False", "Boolean False"},
      {"Null And True", "Null Null"},
      {"Null Or True", "Boolean True"},
      {"Null Or False", "Null Null"},
      {"Not Null", "Null Null"},
      {"Null Xor True", "Null Null"},
      {"False Imp Null", "Boolean True"},
      {"Null Imp True", "Boolean True"},
      {"True Eqv False", "Boolean False"},
      {"True Imp False", "Boolean False"},
      {"2.5 And 3", "Long 2"},
  });
}

TEST(Expression, ErrorsOfOperators) {
  CheckExpressions({
      {"1 / 0", "error 11 Division by zero"},
      {"0 / 0", "error 6 Overflow"},
      {"1 \\ 0", "error 11 Division by zero"},
      {"1 Mod 0", "error 11 Division by zero"},
      {"\"a\" * 2", "error 13 Type mismatch"},
      {"\"a\" - \"b\"", "error 13 Type mismatch"},
      {"1E308 * 10", "error 6 Overflow"},
      {"1E10 \\ 1", "error 6 Overflow"},
      {"1E10 And 1", "error 6 Overflow"},
      {"(-8) ^ 0.5", "error 5 Invalid procedure call or argument"},
      {"1 Is 2", "error 424 Object required"},
      {"Array(1) + 1", "error 13 Type mismatch"},
  });
}

}  // namespace
}  // namespace tf::vbs::test

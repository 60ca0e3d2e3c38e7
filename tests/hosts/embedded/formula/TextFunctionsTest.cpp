// Text functions: positions and lengths in characters (not bytes), case rules, wildcards in
// SEARCH, number formats in TEXT.

#include "TestGrid.h"

namespace tf::formula::test {
namespace {

TEST(TextFunctions, PiecesAndPositions) {
  TestGrid g;
  // A1 holds 14 characters but more UTF-8 bytes, since ü, ß and ö each take two; every position
  // and length below counts characters.
  g.Put("A1", "Grüße aus Köln");
  // A number: text functions read it as "1234.5", which is six characters.
  g.Put("A2", 1234.5);
  // A3 is never set, so it reads as empty and LEN gives 0. MID past the end gives empty text, but
  // a start below 1 is an error. FIND with a start returns the first match at or after it, and an
  // empty needle is found at the start itself.
  ExpectCases(g, {
                     {"=LEN(A1)", 14},                    // characters, not UTF-8 bytes
                     {"=LEFT(A1,5)", "Grüße"},
                     {"=LEFT(A1)", "G"},
                     {"=RIGHT(A1,4)", "Köln"},
                     {"=MID(A1,3,3)", "üße"},
                     {"=MID(A1,20,3)", ""},
                     {"=MID(A1,0,3)", Err(ErrorCode::Value)},
                     {"=LEFT(A1,-1)", Err(ErrorCode::Value)},
                     {"=LEFT(A2,3)", "123"},              // numbers read as their text
                     {"=LEN(A2)", 6},
                     {"=LEN(A3)", 0},
                     {"=FIND(\"ö\",A1)", 12},
                     {"=FIND(\"k\",A1)", Err(ErrorCode::Value)},  // FIND minds letter case
                     {"=SEARCH(\"k\",A1)", 11},
                     {"=SEARCH(\"a?s\",A1)", 7},
                     {"=SEARCH(\"k*n\",A1)", 11},
                     {"=SEARCH(\"~?\",\"what?\")", 5},
                     {"=FIND(\"s\",\"this is\",4)", 4},
                     {"=FIND(\"s\",\"this is\",5)", 7},
                     {"=FIND(\"\",\"abc\",2)", 2},
                     {"=FIND(\"a\",\"abc\",9)", Err(ErrorCode::Value)},
                     {"=REPLACE(A1,1,5,\"Hallo\")", "Hallo aus Köln"},
                     {"=REPLACE(\"abc\",2,0,\"X\")", "aXbc"},
                     {"=SUBSTITUTE(\"a-b-c\",\"-\",\"+\")", "a+b+c"},
                     {"=SUBSTITUTE(\"a-b-c\",\"-\",\"+\",2)", "a-b+c"},
                     {"=SUBSTITUTE(\"aAa\",\"a\",\"x\")", "xAx"},  // letter case matters
                     {"=SUBSTITUTE(\"abc\",\"\",\"x\")", "abc"},
                     {"=SUBSTITUTE(\"abc\",\"b\",\"x\",0)", Err(ErrorCode::Value)},
                 });
}

TEST(TextFunctions, CaseBlanksAndJoining) {
  TestGrid g;
  // A1 holds #N/A to show that CONCATENATE passes an argument's error through.
  g.Put("A1", Err(ErrorCode::NA));
  // The length cases fix the limit at 32,767 characters, inclusive and counted as characters.
  // REPT("é",32767) passes although its UTF-8 form is twice as long, and joining 20000 and 12767
  // characters gives exactly 32,767. Joining 20000 and 20000, or doubling 20000 letters, fails.
  ExpectCases(g, {
                     {"=UPPER(\"straße é\")", "STRAßE É"},  // ß has no one-letter capital
                     {"=LOWER(\"ÄBC\")", "äbc"},
                     {"=PROPER(\"o'neil-SMITH 2nd\")", "O'Neil-Smith 2Nd"},
                     {"=PROPER(\"élan vital\")", "Élan Vital"},
                     {"=TRIM(\"  two   words  \")", "two words"},
                     {"=CLEAN(\"a\tb\nc\")", "abc"},
                     {"=EXACT(\"a\",\"a\")", true},
                     {"=CONCATENATE(\"a\",1,TRUE)", "a1TRUE"},
                     {"=CONCATENATE(\"a\",A1)", Err(ErrorCode::NA)},
                     {"=REPT(\"ab\",3)", "ababab"},
                     {"=REPT(\"ab\",-1)", Err(ErrorCode::Value)},
                     {"=REPT(\"ab\",20000)", Err(ErrorCode::Value)},
                     {"=LEN(REPT(\"é\",32767))", 32767},
                     {"=REPT(\"a\",20000)&REPT(\"b\",20000)", Err(ErrorCode::Value)},  // past a cell's 32,767
                     {"=LEN(SUBSTITUTE(REPT(\"a\",20000),\"a\",\"bb\"))", Err(ErrorCode::Value)},
                     {"=LEN(CONCATENATE(REPT(\"a\",20000),REPT(\"é\",12767)))", 32767},
                     {"=CHAR(65)&CODE(\"a\")", "A97"},
                 });
}

// TEXT formats a number with a format code. Text that reads as a number is formatted too; other
// text comes back unchanged unless the code has a text section with @.
TEST(TextFunctions, TextAndValue) {
  TestGrid g;
  // VALUE accepts group separators, surrounding spaces and a percent sign. A boolean is not text,
  // so it fails, and an empty cell gives 0.
  ExpectCases(g, {
                     {"=TEXT(1234.567,\"#,##0.00\")", "1,234.57"},
                     {"=TEXT(0.25,\"0%\")", "25%"},
                     {"=TEXT(45306,\"yyyy-mm-dd\")", "2024-01-15"},
                     {"=TEXT(45306.75,\"hh:mm\")", "18:00"},      // minutes written "mm"
                     {"=TEXT(45306.75,\"mm/dd/yy h:mm\")", "01/15/24 18:00"},
                     {"=TEXT(\"12\",\"0.0\")", "12.0"},
                     {"=TEXT(\"abc\",\"0.0\")", "abc"},
                     {"=TEXT(1/3,\"General\")", "0.333333333333333"},
                     {"=TEXT(0.75,\"h AM/PM\")", "6 PM"},       // "M" of AM/PM is no minute
                     {"=TEXT(0.75,\"h:mm a/p\")", "6:00 p"},
                     {"=TEXT(\"abc\",\"0;0;0;\"\"t:\"\"@\")", "t:abc"},  // the text section
                     {"=TEXT(1.25,\"# ?/?\")", "1 1/4"},
                     {"=TEXT(45306,\"y\")", "24"},              // "y" alone is the year here
                     {"=TEXT(0,\"yyyy-mm-dd\")", "1900-01-00"},
                     {"=TEXT(1,\"dddd\")&WEEKDAY(1)", "Sunday1"},
                     {"=TEXT(60,\"mmm d\")&\"/\"&DAY(60)", "Feb 29/29"},
                     {"=VALUE(\"1,234.5\")", 1234.5},
                     {"=VALUE(\"  42 \")", 42},
                     {"=VALUE(\"10%\")", 0.1},
                     {"=VALUE(\"abc\")", Err(ErrorCode::Value)},
                     {"=VALUE(TRUE)", Err(ErrorCode::Value)},
                     {"=VALUE(A9)", 0},
                 });
}

TEST(TextFunctions, JoiningNumbersAsTextAndCodes) {
  // The function reference's examples where it gives them.
  TestGrid g;
  // A2 is left empty so TEXTJOIN's ignore-empty flag shows: TRUE skips it for "a,c", and FALSE
  // keeps it for "a,,c".
  g.Put("A1", "a");
  g.Put("A3", "c");
  // B1's #N/A makes a join over A1:B1 return that error.
  g.Put("B1", Err(ErrorCode::NA));
  // A negative decimals count rounds left of the point, so 1234.567 at -1 gives 1,230. A TRUE
  // third argument to FIXED drops the group commas, and DOLLAR shows negatives in parentheses.
  // NUMBERVALUE rejects a decimal separator that equals the group separator.
  ExpectCases(g, {
                     {"=TEXTJOIN(\", \",TRUE,\"a\",\"\",\"b\")", "a, b"},
                     {"=TEXTJOIN(\",\",TRUE,A1:A3)", "a,c"},
                     {"=TEXTJOIN(\",\",FALSE,A1:A3)", "a,,c"},
                     {"=TEXTJOIN({\"-\",\"+\"},TRUE,1,2,3,4)", "1-2+3-4"},   // delimiters in turn
                     {"=TEXTJOIN(\",\",TRUE,A1:B1)", Err(ErrorCode::NA)},
                     {"=TEXTJOIN(\"\",TRUE,IF(A1:A3<>\"\",A1:A3&\"!\",\"\"))", "a!c!"},
                     {"=CONCAT(A1:A3,\"z\")", "acz"},
                     {"=FIXED(1234.567,1)", "1,234.6"},
                     {"=FIXED(1234.567,-1)", "1,230"},
                     {"=FIXED(-1234.567,-1,TRUE)", "-1230"},
                     {"=FIXED(44.332)", "44.33"},
                     {"=FIXED(2.5,0)", "3"},                                  // half away from zero
                     {"=DOLLAR(1234.567,2)", "$1,234.57"},
                     {"=DOLLAR(1234.567,-2)", "$1,200"},
                     {"=DOLLAR(-1234.567,-2)", "($1,200)"},
                     {"=DOLLAR(-0.123,4)", "($0.1230)"},
                     {"=DOLLAR(99.888)", "$99.89"},
                     {"=NUMBERVALUE(\"2.500,27\",\",\",\".\")", 2500.27},
                     {"=NUMBERVALUE(\"3.5%\")", 0.035},
                     {"=NUMBERVALUE(\" 1 234 \")", 1234},
                     {"=NUMBERVALUE(\"\")", 0},
                     {"=NUMBERVALUE(\"1,5\",\",\",\",\")", Err(ErrorCode::Value)},
                     {"=NUMBERVALUE(\"1.2.3\")", Err(ErrorCode::Value)},
                     {"=UNICODE(\"B\")", 66},
                     {"=UNICODE(\"€\")", 8364},
                     {"=UNICHAR(66)", "B"},
                     {"=UNICHAR(8364)", "€"},
                     {"=UNICHAR(0)", Err(ErrorCode::Value)},
                     {"=UNICODE(\"\")", Err(ErrorCode::Value)},
                     // CHAR and CODE use the Windows code page: 128-159 are not control codes.
                     {"=CHAR(128)", "€"},
                     {"=CHAR(150)", "–"},
                     {"=CHAR(233)", "é"},
                     {"=CODE(\"€\")", 128},
                     {"=CODE(\"–\")", 150},
                     {"=CODE(\"é\")", 233},
                     {"=CODE(\"Ā\")", 63},                                   // not in the code page
                     {"=CODE(CHAR(129))", 129},
                 });
}

}  // namespace
}  // namespace tf::formula::test

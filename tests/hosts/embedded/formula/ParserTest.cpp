// Reading formula text: what is accepted, what is refused with which message, how the text
// reads again when the formula sits in another cell, and operator precedence.

#include "TestGrid.h"

namespace tf::formula::test {
namespace {

std::string TextAt(const std::string& text, const std::string& from, const std::string& to) {
  const auto [r, c] = TestGrid::Pos(from);
  ParseError error;
  const FormulaPtr f = Formula::Parse(text, r, c, error);
  EXPECT_TRUE(f) << text << ": " << error.message;
  if (!f) return {};
  const auto [r2, c2] = TestGrid::Pos(to);
  return f->Text(r2, c2);
}

TEST(Parser, WritesFormulasBackForTheCellTheySitIn) {
  struct Row {
    const char* text;
    const char* from;
    const char* to;
    const char* expected;
  };
  const Row rows[] = {
      {"=A1+$B$2+C$3+$D4", "E5", "F7", "=B3+$B$2+D$3+$D6"},
      {"=SUM(A1:B2)", "C3", "C4", "=SUM(A2:B3)"},
      {"=sum(a1:b2)", "C3", "C3", "=sum(a1:b2)"},  // the typed text is kept in its own cell
      {"=sum(a1:b2)", "C3", "C4", "=SUM(A2:B3)"},
      {"=B2:A1", "C3", "C4", "=A2:B3"},            // corners put in order
      {"=SUM(A:A,$C:$D,2:3,$5:$5)", "E1", "F2", "=SUM(B:B,$C:$D,3:4,$5:$5)"},
      {"='My Sheet'!A1+Sheet2!$B$1", "C1", "C2", "='My Sheet'!A2+Sheet2!$B$1"},
      {"='It''s'!A1", "B1", "B2", "='It''s'!A2"},
      {"=Sheet2!A1:B2", "C1", "D1", "=Sheet2!B1:C2"},
      {"=\"say \"\"hi\"\"\"&1.50", "A1", "A2", "=\"say \"\"hi\"\"\"&1.50"},
      {"=-A1%+{1,2;3,\"x\"}", "B1", "B2", "=-A2%+{1,2;3,\"x\"}"},
      {"=IF(A1,,1)", "B1", "B2", "=IF(A2,,1)"},
      {"=A1 B1", "C1", "C2", "=A2 B2"},
      {"=myFunc(1)+_xlfn.STDEV.S(A1)", "B1", "B2", "=myFunc(1)+_XLFN.STDEV.S(A2)"},
      {"=A1", "B2", "B1", "=#REF!"},               // moved off the sheet
      {"=LOG10(100)", "A1", "A2", "=LOG10(100)"},   // a function, though LOG10 is also a cell
      {"=SUM((A1:A3,C5),B1)", "D1", "D2", "=SUM((A2:A4,C6),B2)"},       // a union
      {"=SUM(Jan:Mar!B2)", "A1", "A2", "=SUM(Jan:Mar!B3)"},             // across sheets
      {"=SUM('Jan 1:Mar 3'!B2:C3)", "A1", "B1", "=SUM('Jan 1:Mar 3'!C2:D3)"},
  };
  for (const Row& row : rows) EXPECT_EQ(TextAt(row.text, row.from, row.to), row.expected) << row.text;
}

TEST(Parser, NormalisedTextKeepsWhatTheUserTyped) {
  const std::pair<const char*, const char*> rows[] = {
      {"=sum(a1:b$2) + if (c3,true,#n/a)", "=SUM(A1:B$2) + IF (C3,TRUE,#N/A)"},
      {"  =\"abc\"&'my sheet'!a1&Sheet1!x:y&myName", "=\"abc\"&'my sheet'!A1&Sheet1!X:Y&myName"},
      {"sum(1)+myFunc(a1)", "=SUM(1)+myFunc(A1)"},
      {"=vlookup(a1,Data!$a:$c,2,false)", "=VLOOKUP(A1,Data!$A:$C,2,FALSE)"},
  };
  for (const auto& [typed, stored] : rows) EXPECT_EQ(Formula::Normalized(typed), stored) << typed;
}

TEST(Parser, WrittenTextReadsBackTheSame) {
  // Forms where writing a formula back could join tokens that were apart when read.
  const char* texts[] = {
      "=SUM(a : c,1 : 2)",             // whole columns and rows, spaced
      "=SUM(A1:C3 B2:D4)",
      "=X:TE : B",
      "=11 : $2:211",
      "='My Sheet'!a : 'Other'!b : r r",
      "=B2:$D2+#REF!:B2",
      "=SUM(#REF! A1)",
      "={1,#REF!;\"a\",-2}",
      "=SUM((A1,B2:C3),(D4))",
      "=Sheet1:Sheet2!A1+'a b:c d'!$B$2",
  };
  const std::pair<std::int32_t, std::int32_t> anchors[] = {{5, 3}, {1, 1}, {kMaxRows, kMaxCols}};
  for (const char* text : texts) {
    ParseError error;
    const FormulaPtr f = Formula::Parse(text, 5, 3, error);
    ASSERT_TRUE(f) << text << ": " << error.message;
    for (const auto& [r, c] : anchors) {
      const std::string written = Formula::FromTree(f->Tree())->Text(r, c);
      const FormulaPtr again = Formula::Parse(written, r, c, error);
      ASSERT_TRUE(again) << written << ": " << error.message;
      EXPECT_EQ(Formula::FromTree(again->Tree())->Text(r, c), written) << text;
    }
  }
}

TEST(Parser, RefusesBadTextWithAReason) {
  struct Row {
    const char* text;
    const char* message;
    std::size_t position;
  };
  const Row rows[] = {
      {"", "the formula is empty", 1},
      {"=", "the formula is empty", 2},
      {"=1+", "the formula ends too early", 4},
      {"=(1+2", "a \"(\" has no closing \")\"", 6},
      {"=SUM(1,2", "the \"(\" of SUM has no closing \")\"", 9},
      {"=1 2", "unexpected \"2\"", 4},
      {"=\"abc", "a text in quotes has no closing quote", 2},
      {"=#FOO!", "unknown error value", 2},
      {"=SUM()", "SUM takes at least 1 argument, not 0", 2},
      {"=ROUND(1)", "ROUND takes 2 arguments, not 1", 2},
      {"=NOT(1,2)", "NOT takes 1 argument, not 2", 2},
      {"='Sheet1'", "a sheet name in quotes must be followed by \"!\" and a reference", 2},
      {"=Sheet1!", "a reference must follow \"Sheet1!\"", 9},
      {"=$", "\"$\" must be followed by a column or row", 2},
      {"=1+[2", "unexpected character \"[\"", 4},
      {"=[1]Sheet1!A1", "unexpected character \"[\"", 2},        // another workbook's cells
      {"=Table1[[#Sums]]", "unexpected character \"[\"", 8},      // no such item
      {"={1,2;3}", "the rows of the array constant differ in length", 9},
      {"=1==2", "unexpected \"=\"", 4},
  };
  for (const Row& row : rows) {
    ParseError error;
    EXPECT_FALSE(Formula::Parse(row.text, 1, 1, error)) << row.text;
    EXPECT_EQ(error.message, row.message) << row.text;
    EXPECT_EQ(error.position, row.position) << row.text;
  }
}

TEST(Parser, LimitsLengthAndNesting) {
  // The spreadsheet's limits: 8,192 characters and 64 levels of nested functions. A chain of
  // operators is no nesting, however long.
  auto nested = [](int levels) {
    std::string text = "=";
    for (int i = 0; i < levels; ++i) text += "ABS(";
    text += "-1";
    return text + std::string(static_cast<std::size_t>(levels), ')');
  };
  std::string chain = "=1";
  for (int i = 0; i < 4000; ++i) chain += "+1";
  std::string concat = "=\"a\"";
  for (int i = 0; i < 200; ++i) concat += "&\"b\"";
  TestGrid g;
  ExpectCases(g, {
                     {chain.c_str(), 4001},
                     {concat.c_str(), "a" + std::string(200, 'b')},
                     {nested(64).c_str(), 1},
                     {("=" + std::string(250, '(') + "7" + std::string(250, ')')).c_str(), 7},
                 });
  // A long chain prints back as it was written (no deep recursion there either).
  ParseError error;
  const FormulaPtr f = Formula::Parse(chain, 1, 1, error);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Text(2, 2), chain);
  struct Row {
    std::string text;
    const char* message;
  };
  const Row rows[] = {
      {nested(65), "the formula nests more than 64 levels of functions"},
      {"=" + std::string(300, '(') + "1" + std::string(300, ')'), "the formula nests too deeply"},
      {"=" + std::string(9000, '1'), "the formula is longer than 8192 characters"},
      {"=" + std::string(5000, '-') + "1", "the formula nests too deeply"},
  };
  for (const Row& row : rows) {
    EXPECT_FALSE(Formula::Parse(row.text, 1, 1, error)) << row.text.substr(0, 40);
    EXPECT_EQ(error.message, row.message) << row.text.substr(0, 40);
  }
  // Characters, not bytes, count toward the length.
  EXPECT_TRUE(Formula::Parse("=\"" + std::string(4000, 'a') + "\"&\"" + [] {
    std::string s;
    for (int i = 0; i < 2000; ++i) s += "é";
    return s;
  }() + "\"", 1, 1, error)) << error.message;
}

TEST(Parser, Precedence) {
  TestGrid g;
  ExpectCases(g, {
                     {"=-2^2", 4},           // negation binds tighter than ^
                     {"=2^3^2", 64},         // ^ groups left to right
                     {"=1+2*3", 7},
                     {"=(1+2)*3", 9},
                     {"=\"a\"&1+2", "a3"},   // & is looser than +
                     {"=2*50%", 1},
                     {"=-5%", -0.05},
                     {"=2^50%", std::sqrt(2.0)},
                     {"=5>3=TRUE", true},
                     {"=1+2=3", true},
                     {"2+2", 4},             // the "=" is optional
                     {" =2+2", 4},
                     {"=SUM (1,2)", 3},      // a blank before a function's "(" is forgiven
                     {"=sum(1,2)", 3},
                     {"=_xlfn.STDEV.S(1,3)", std::sqrt(2.0)},
                 });
}

TEST(Parser, UnknownFunctionGivesNameErrorOnlyWhereUsed) {
  TestGrid g;
  ExpectCases(g, {
                     {"=NOSUCH(1)", Err(ErrorCode::Name)},
                     {"=IFERROR(NOSUCH(1),7)", 7},
                     {"=undefinedName+1", Err(ErrorCode::Name)},
                 });
}

}  // namespace
}  // namespace tf::formula::test

// Shared formulas are stored once and expanded to every cell that shares them: the relative
// references must move and nothing else.
#include <gtest/gtest.h>

#include "hosts/embedded/io/xlsx/FormulaText.h"

namespace tf::embedded::io {
namespace {

TEST(FormulaTextTest, ShiftMovesOnlyRelativeReferences) {
  struct Case {
    const char* in;
    int dr, dc;
    const char* out;
  };
  const Case cases[] = {
      {"A1+B2", 1, 0, "A2+B3"},
      {"$A$1+A$1+$A1", 2, 3, "$A$1+D$1+$A3"},
      {"SUM(A1:B3)*2", 5, 1, "SUM(B6:C8)*2"},
      {"SUM(A:A)+SUM(3:4)", 1, 1, "SUM(B:B)+SUM(4:5)"},
      {"\"A1\"&A1", 1, 0, "\"A1\"&A2"},               // text stays
      {"'Q1 A1'!B2+Sheet2!C3", 1, 0, "'Q1 A1'!B3+Sheet2!C4"},
      {"LOG10(A1)+ATAN2(1,2)", 1, 0, "LOG10(A2)+ATAN2(1,2)"},  // function names are not references
      {"Rate2+TaxRate*A1", 1, 0, "Rate2+TaxRate*A2"},  // names with more than three letters stay
      {"A1-1.5E+3", 0, 1, "B1-1.5E+3"},
      {"A1", -1, 0, "#REF!"},                          // moved off the sheet
      {"SUM(A1:A3)", -1, 0, "SUM(#REF!)"},             // a range breaks as a whole
      {"XFD1+A1", 0, 1, "#REF!+B1"},
      {"Table1[Amount]+A1", 1, 0, "Table1[Amount]+A2"},
      {"IF(A1=\"x\"\"y\",B1,#N/A)", 1, 0, "IF(A2=\"x\"\"y\",B2,#N/A)"},
  };
  for (const Case& c : cases) EXPECT_EQ(ShiftFormula(c.in, c.dr, c.dc), c.out) << c.in;
}

TEST(FormulaTextTest, FuturePrefixesComeOffOnReadAndBackOnWrite) {
  EXPECT_EQ(StripFuturePrefixes("_xlfn.STDEV.S(A1:A9)+_xlfn._xlws.SORT(B1:B3)"), "STDEV.S(A1:A9)+SORT(B1:B3)");
  EXPECT_EQ(StripFuturePrefixes("\"_xlfn.X\"&A1"), "\"_xlfn.X\"&A1");
  EXPECT_EQ(AddFuturePrefixes("STDEV.S(A1:A9)+sum(A1)+SORT(B1:B3)+IFNA(A1,0)"),
            "_xlfn.STDEV.S(A1:A9)+sum(A1)+_xlfn._xlws.SORT(B1:B3)+_xlfn.IFNA(A1,0)");
  EXPECT_EQ(StripFuturePrefixes(AddFuturePrefixes("TEXTJOIN(\",\",TRUE,A1:A3)")), "TEXTJOIN(\",\",TRUE,A1:A3)");
}

// What a file holds comes back exactly: a prefix comes off only where the writer puts it back.
TEST(FormulaTextTest, AFormulaOfAFileIsWrittenBackAsTheFileHeldIt) {
  for (const char* file : {"_xlfn.FIELDVALUE(A1,\"Price\")", "_xlfn.ARRAYTOTEXT(A1:A3)+_xlfn.IMAGE(\"https://x/y.png\")",
                           "_xlfn.LET(_xlpm.x,A1,_xlpm.x*2)", "_xlfn.LAMBDA(_xlpm.a,_xlpm.a+1)(3)",
                           "_xlfn._xlws.FILTER(A1:A9,B1:B9>0)", "_xlfn.STDEV.S(A1:A9)", "_xlws.SORT(A1:A3)", "SUM(A1)"}) {
    EXPECT_EQ(AddFuturePrefixes(StripFuturePrefixes(file)), file);
  }
  EXPECT_EQ(StripFuturePrefixes("_xlfn.FIELDVALUE(A1,\"Price\")"), "_xlfn.FIELDVALUE(A1,\"Price\")");
}

// A formula as typed in the program and as a file holds it: the names LET binds and LAMBDA's
// parameters carry "_xlpm." only in the file, the row forms of structured references are
// spelled out there, and newer functions carry "_xlfn.".
TEST(FormulaTextTest, TypedFormulasAndFileFormulasMapBothWays) {
  const struct {
    const char* program;
    const char* file;
  } cases[] = {
      {"LET(x,A1,x*2)", "_xlfn.LET(_xlpm.x,A1,_xlpm.x*2)"},
      {"LET(Rate, 0.1, Net, A1*(1-Rate), Net+rate)", "_xlfn.LET(_xlpm.Rate, 0.1, _xlpm.Net, A1*(1-_xlpm.Rate), _xlpm.Net+_xlpm.rate)"},
      // A name is bound only after the argument that names it, and only inside its LET.
      {"LET(a,b,b,2,a+b)+b", "_xlfn.LET(_xlpm.a,b,_xlpm.b,2,_xlpm.a+_xlpm.b)+b"},
      {"LET(a,{1,2},b,3,SUM(a)*b)", "_xlfn.LET(_xlpm.a,{1,2},_xlpm.b,3,SUM(_xlpm.a)*_xlpm.b)"},
      {"LET(x,LET(y,2,y*y),x+1)", "_xlfn.LET(_xlpm.x,_xlfn.LET(_xlpm.y,2,_xlpm.y*_xlpm.y),_xlpm.x+1)"},
      // Texts, cells, sheet-qualified names and table names are no bound names.
      {"LET(x,\"x\",Sheet1!x&x&Data!A1&x[x])", "_xlfn.LET(_xlpm.x,\"x\",Sheet1!x&_xlpm.x&Data!A1&x[x])"},
      {"LAMBDA(a,b,a*b)(2,3)", "_xlfn.LAMBDA(_xlpm.a,_xlpm.b,_xlpm.a*_xlpm.b)(2,3)"},
      {"SUM(Sales[Amount])", "SUM(Sales[Amount])"},
      {"[@Amount]*[@[Unit price]]", "[[#This Row],[Amount]]*[[#This Row],[Unit price]]"},
      {"SUM(Sales[@[Amount]:[Qty]])+ROWS(Sales[@])", "SUM(Sales[[#This Row],[Amount]:[Qty]])+ROWS(Sales[#This Row])"},
      {"\"[@x]\"&A1", "\"[@x]\"&A1"},
      {"XLOOKUP(1,A1:A3,B1:B3)+CONCAT(A1,B1)", "_xlfn.XLOOKUP(1,A1:A3,B1:B3)+_xlfn.CONCAT(A1,B1)"},
      // Functions of the later editions of the file format itself carry no prefix.
      {"NETWORKDAYS.INTL(A1,B1)+WORKDAY.INTL(A1,2)+ISO.CEILING(A1)", "NETWORKDAYS.INTL(A1,B1)+WORKDAY.INTL(A1,2)+ISO.CEILING(A1)"},
  };
  for (const auto& c : cases) EXPECT_EQ(AddFuturePrefixes(c.program), c.file) << c.program;
  for (int k = 0; k < 8; ++k) EXPECT_EQ(StripFuturePrefixes(cases[k].file), cases[k].program) << cases[k].file;
}

// Each structured reference reaches the callback with its parts; texts, references to other
// workbooks and their tables stay as they are.
// A spill reference is "C1#" in the program and _xlfn.ANCHORARRAY(C1) in files; error values,
// texts and quoted sheet names that look alike stay as they are.
TEST(FormulaTextTest, SpillReferencesAreAnchorArraysInFiles) {
  const struct {
    const char* program;
    const char* file;
  } cases[] = {
      {"SUM(C1#)", "SUM(_xlfn.ANCHORARRAY(C1))"},
      {"ROWS($C$1#)*2", "ROWS(_xlfn.ANCHORARRAY($C$1))*2"},
      {"SUM(Data!B2#,'My ''1'' sheet'!A10#)", "SUM(_xlfn.ANCHORARRAY(Data!B2),_xlfn.ANCHORARRAY('My ''1'' sheet'!A10))"},
      {"IF(A1=\"B2#\",#N/A,Sheet1!#REF!)", "IF(A1=\"B2#\",#N/A,Sheet1!#REF!)"},
      {"A1:#REF!+'Q1#'!A1", "A1:#REF!+'Q1#'!A1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AddFuturePrefixes(c.program), c.file) << c.program;
    EXPECT_EQ(StripFuturePrefixes(c.file), c.program) << c.file;
  }
}

TEST(FormulaTextTest, StructuredReferencesAreFoundWithTheirParts) {
  auto show = [](const StructuredRef& r) -> std::optional<std::string> {
    std::string items;
    for (auto [on, name] : {std::pair{r.all, "all"}, {r.headers, "headers"}, {r.data, "data"}, {r.totals, "totals"}, {r.thisRow, "row"}}) {
      if (on) items += std::string(items.empty() ? "" : "+") + name;
    }
    return "<" + r.table + "|" + items + "|" + r.firstColumn + ":" + r.lastColumn + ">";
  };
  const std::pair<const char*, const char*> cases[] = {
      {"SUM(T1[Amount])", "SUM(<T1||Amount:Amount>)"},
      {"T1[[#This Row],[Unit price]]*2", "<T1|row|Unit price:Unit price>*2"},
      {"T1[@Amount]+T1[@[Unit price]]", "<T1|row|Amount:Amount>+<T1|row|Unit price:Unit price>"},
      {"COUNTA(T1[[#Headers],[#Data],[A]:[C]])", "COUNTA(<T1|headers+data|A:C>)"},
      {"ROWS(T1[#All])+ROWS(T1[])", "ROWS(<T1|all|:>)+ROWS(<T1||:>)"},
      {"T1[[#Totals], [Amount]]", "<T1|totals|Amount:Amount>"},
      {"T1['[Note']]", "<T1||[Note]:[Note]>"},
      {"\"T1[Amount]\"&[1]Sheet1!A1&Book.xlsx!T2[X]", "\"T1[Amount]\"&[1]Sheet1!A1&Book.xlsx!T2[X]"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(ReplaceStructuredRefs(in, show), out) << in;
  EXPECT_EQ(ReplaceStructuredRefs("T1[A]+T2[B]", [](const StructuredRef& r) -> std::optional<std::string> {
              if (r.table == "T2") return std::string("$B$2:$B$9");
              return std::nullopt;
            }),
            "T1[A]+$B$2:$B$9");
}

}  // namespace
}  // namespace tf::embedded::io

// The shared table of texts through the script engine: UCase and LCase, text-mode StrComp,
// InStr and Dictionary keys, which must agree with cells, formulas and sorts.

#include <gtest/gtest.h>

#include "ScriptHarness.h"
#include "base/Text.h"
#include "base/TextCoreCases.h"

namespace tf::vbs::test {
namespace {

std::string Quoted(const char* text) { return "\"" + ReplaceAll(text, "\"", "\"\"") + "\""; }

TEST(TextCoreScript, CaseFunctionsFollowTheSharedTable) {
  Harness h;
  for (const tf::test::CaseMapping& c : tf::test::kCaseMappings) {
    EXPECT_EQ(h.Eval("UCase(" + Quoted(c.text) + ")"), std::string("String ") + c.upper) << c.text;
    EXPECT_EQ(h.Eval("LCase(" + Quoted(c.text) + ")"), std::string("String ") + c.lower) << c.text;
    // Case mapping keeps the length, as the language measures it.
    EXPECT_EQ(h.Eval("Len(UCase(" + Quoted(c.text) + ")) = Len(" + Quoted(c.text) + ")"), "Boolean True") << c.text;
  }
  // The example of the fault: the letter Ǎ lowers, and compares equal to its lower case.
  EXPECT_EQ(h.Eval("AscW(LCase(ChrW(&H1CD)))"), "Integer 462");
  EXPECT_EQ(h.Eval("StrComp(ChrW(&H1CD), ChrW(&H1CE), vbTextCompare)"), "Integer 0");
  EXPECT_EQ(h.Eval("StrComp(ChrW(&H1CD), ChrW(&H1CE), vbBinaryCompare)"), "Integer -1");
}

TEST(TextCoreScript, TextCompareFollowsTheSharedTable) {
  Harness h;
  for (const tf::test::Equality& e : tf::test::kEqualities) {
    const std::string call = "StrComp(" + Quoted(e.a) + ", " + Quoted(e.b) + ", vbTextCompare)";
    if (e.equal) EXPECT_EQ(h.Eval(call), "Integer 0") << call;
    else EXPECT_NE(h.Eval(call), "Integer 0") << call;
  }
  const auto& asc = tf::test::kAscending;
  for (std::size_t i = 0; i + 1 < std::size(asc); ++i) {
    const std::string a = Quoted(asc[i]), b = Quoted(asc[i + 1]);
    EXPECT_EQ(h.Eval("StrComp(" + a + ", " + b + ", 1)"), "Integer -1") << asc[i] << " < " << asc[i + 1];
    EXPECT_EQ(h.Eval("StrComp(" + b + ", " + a + ", 1)"), "Integer 1") << asc[i + 1] << " > " << asc[i];
  }
}

TEST(TextCoreScript, SearchesAndKeysFoldTheSameWay) {
  CheckExpressions({
      {"InStr(1, \"xx\u01CDy\", \"\u01CE\", vbTextCompare)", "Long 3"},
      {"InStr(1, \"xx\u01CDy\", \"\u01CE\", vbBinaryCompare)", "Long 0"},
      {"InStrRev(\"ΣaΣ\", \"ς\", -1, vbTextCompare)", "Long 3"},
      {"InStr(1, \"a\U00010400b\", \"\U00010428\", 1)", "Long 2"},  // a letter beyond the BMP
      {"Replace(\"Straße STRASSE\", \"ß\", \"ss\", 1, -1, vbTextCompare)", "String Strasse STRASSE"},
  });
  const Outcome o = RunScript(
      "Set d = CreateObject(\"Scripting.Dictionary\")\n"
      "d.CompareMode = vbTextCompare\n"
      "d.Add \"\u01CD\", 1\n"
      "Out.Print d.Exists(\"\u01CE\") & \" \" & d.Exists(\"A\")\n");
  ASSERT_TRUE(o.ok) << o.error.description;
  EXPECT_EQ(o.out, "True False");
}

}  // namespace
}  // namespace tf::vbs::test

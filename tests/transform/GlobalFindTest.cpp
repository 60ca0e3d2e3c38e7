// Global Find/Replace: what is found in values and in formulas, with and without case and
// whole-cell matching, in the active or in every open workbook; replacements re-parsed as
// formulas, refusals listed and left unchanged; the result sheet and its counts.

#include "addin/host/HostError.h"
#include "commands/CommandFixture.h"
#include "transform/clsGlobalFind.h"
#include "transform/frmFindInWorkbooks.h"

namespace tf::test {
namespace {

TEST(GlobalFindText, ReplacesEveryMatchOrTheWholeCell) {
  struct Case {
    const char* text;
    bool matchCase, wholeCell;
    const char* expected;
    bool matched;
  };
  const Case cases[] = {
      {"Acme acme ACME", false, false, "Bolt Bolt Bolt", true},
      {"Acme acme ACME", true, false, "Acme Bolt ACME", true},
      {"acme", false, true, "Bolt", true},
      {"acme corp", false, true, "acme corp", false},
      {"Ünïcode acmé", false, false, "Ünïcode acmé", false},
      {"éacmeé", false, false, "éBolté", true},
  };
  for (const Case& c : cases) {
    clsGlobalFind find;
    find.What = "acme";
    find.Replacement = "Bolt";
    find.MatchCase = c.matchCase;
    find.WholeCell = c.wholeCell;
    bool matched = false;
    EXPECT_EQ(find.ReplaceIn(c.text, matched), c.expected) << c.text;
    EXPECT_EQ(matched, c.matched) << c.text;
  }
}

TEST(GlobalFindText, WildcardsMatchAsInASpreadsheet) {
  struct Case {
    const char* what;
    const char* text;
    bool matchCase, wholeCell;
    const char* expected;
  };
  const Case cases[] = {
      {"a*c", "xabcabcy", false, false, "x#y"},         // longest from the leftmost start
      {"a?c", "abc aXc ac", false, false, "# # ac"},    // ? is exactly one character
      {"a?c", "aéc", false, false, "#"},                // one character, not one byte
      {"*", "anything", false, false, "#"},
      {"*Ltd", "Acme Ltd", false, true, "#"},           // whole cell
      {"*Ltd", "Acme Ltd.", false, true, "Acme Ltd."},
      {"A*", "acme", true, true, "acme"},               // match case
      {"A*", "acme", false, true, "#"},
      {"~*", "5*3", false, false, "5#3"},               // escaped: a literal star
      {"~?", "why? no", false, false, "why# no"},
      {"~~", "a~b", false, false, "a#b"},
      {"a~b", "a~b", false, false, "#"},                // a tilde before anything else is itself
      {"?", "", false, false, ""},
      {"x*", "no match", false, false, "no match"},
      {"*b", "aaab aab", false, false, "#"},
  };
  for (const Case& c : cases) {
    clsGlobalFind find;
    find.What = c.what;
    find.Replacement = "#";
    find.MatchCase = c.matchCase;
    find.WholeCell = c.wholeCell;
    bool matched = false;
    EXPECT_EQ(find.ReplaceIn(c.text, matched), c.expected) << c.what << " in " << c.text;
  }
}

class GlobalFindTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    Fill(sheet, {{"Vendor", "Amount"}, {"Acme Ltd", 100.0}, {"acme", 200.0}, {"Bolt", 300.0}});
    sheet->Range("B5").SetFormula("=SUM(B2:B4)");
    sheet->Range("C2").SetFormula("=IF(B2>150,\"acme big\",\"small\")");
    second = app->AddWorkbook();
    second->ActiveSheet()->Range("A1").SetValue(Variant("ACME in the other book"));
    book->Activate();
    sheet->Activate();
  }
  std::shared_ptr<frmFindInWorkbooks> Open() {
    return std::dynamic_pointer_cast<frmFindInWorkbooks>(DispatchCommand("FindInWorkbooks", "").form);
  }
  std::vector<std::string> Column(const host::WorksheetPtr& ws, std::int32_t col) const {
    std::vector<std::string> out;
    for (std::int32_t r = 2; r <= ws->UsedArea().row2; ++r) out.push_back(ws->GetText(r, col));
    return out;
  }
  host::WorkbookPtr second;
};

TEST_F(GlobalFindTest, FindListsCellsAndChangesNothing) {
  auto f = Open();
  ASSERT_TRUE(f);
  f->Get("txtFind").SetText("acme");
  f->Run("cmdDone");
  ASSERT_FALSE(f->IsLoaded()) << (Messages().empty() ? "" : Messages().back());
  const host::WorksheetPtr list = book->FindWorksheet("Find Results");
  ASSERT_TRUE(list);
  // Values: the formula's result counts, its text does not; the other workbook is not searched.
  EXPECT_EQ(Column(list, 2), (std::vector<std::string>{"Sales", "Sales"}));
  EXPECT_EQ(Column(list, 3), (std::vector<std::string>{"A2", "A3"}));
  EXPECT_EQ(Column(list, 6), (std::vector<std::string>{"Found", "Found"}));
  EXPECT_EQ(Messages().back(), "2 cells found.");
  EXPECT_EQ(sheet->GetText(2, 1), "Acme Ltd");
  EXPECT_EQ(list->Cell(1, 1).CommentText().value_or(""), "Tallyframe Global Find/Replace\nFind: acme\n# Found: 2");
  // Every open workbook, whole cell, case matched; the list of the first search is not searched.
  f = Open();
  f->Get("txtFind").SetText("acme");
  f->Get("chkWholeCell").SetValue(Variant(1));
  f->Get("chkMatchCase").SetValue(Variant(1));
  f->Get("optScope", 1).SetValue(Variant(true));
  f->Run("cmdDone");
  ASSERT_FALSE(f->IsLoaded());
  EXPECT_EQ(Column(book->FindWorksheet("Find Results(1)"), 3), (std::vector<std::string>{"A3"}));
  // Nothing found: said so, and no sheet is added.
  const std::int32_t sheets = book->WorksheetCount();
  f = Open();
  f->Get("txtFind").SetText("zebra");
  f->Run("cmdDone");
  EXPECT_TRUE(f->IsLoaded());
  EXPECT_EQ(Messages().back(), "The text was not found: zebra");
  EXPECT_EQ(book->WorksheetCount(), sheets);
}

TEST_F(GlobalFindTest, ReplaceInFormulasReparsesAndRefusesWhatWouldBreak) {
  auto f = Open();
  ASSERT_TRUE(f);
  f->Get("txtFind").SetText("B");
  f->Get("txtReplace").SetText("A");
  f->Get("chkReplace").SetValue(Variant(1));
  f->Get("chkMatchCase").SetValue(Variant(1));
  f->Get("optLookIn", 1).SetValue(Variant(true));
  f->Run("cmdDone");
  ASSERT_FALSE(f->IsLoaded()) << (Messages().empty() ? "" : Messages().back());
  // =SUM(B2:B4) became =SUM(A2:A4) and calculates; "Bolt" became "Aolt".
  EXPECT_EQ(sheet->Range("B5").Formula(), "=SUM(A2:A4)");
  EXPECT_EQ(sheet->Range("B5").Value(), Variant(0.0));
  EXPECT_EQ(sheet->GetText(4, 1), "Aolt");
  EXPECT_EQ(sheet->Range("C2").Formula(), "=IF(A2>150,\"acme big\",\"small\")");
  EXPECT_EQ(Messages().back(), "3 cells found; 3 replaced.");

  // A replacement that breaks the formula is refused for that cell, which keeps its formula.
  f = Open();
  f->Get("txtFind").SetText("(");
  f->Get("txtReplace").SetText("((");
  f->Get("chkReplace").SetValue(Variant(1));
  f->Get("optLookIn", 1).SetValue(Variant(true));
  f->Run("cmdDone");
  ASSERT_FALSE(f->IsLoaded());
  EXPECT_EQ(sheet->Range("B5").Formula(), "=SUM(A2:A4)");
  const host::WorksheetPtr list = book->FindWorksheet("Find Results(1)");
  ASSERT_TRUE(list);
  const std::vector<std::string> status = Column(list, 6);
  ASSERT_EQ(status.size(), 2u);
  EXPECT_EQ(status[0].rfind("Not replaced: ", 0), 0u) << status[0];
  EXPECT_EQ(Messages().back(), "2 cells found; 0 replaced; 2 not replaced (see the list).");
}

TEST_F(GlobalFindTest, ValuesOfFormulasAndProtectedSheetsAreNotReplaced) {
  sheet->Range("A7").SetValue(Variant(150.0));
  second->ActiveSheet()->Protect();
  auto f = Open();
  ASSERT_TRUE(f);
  f->Get("txtFind").SetText("acme");
  f->Get("txtReplace").SetText("Zeta");
  f->Get("chkReplace").SetValue(Variant(1));
  f->Get("optScope", 1).SetValue(Variant(true));
  sheet->Range("B2").SetValue(Variant(500.0));  // C2 now shows "acme big"
  f->Run("cmdDone");
  ASSERT_FALSE(f->IsLoaded()) << (Messages().empty() ? "" : Messages().back());
  EXPECT_EQ(sheet->GetText(2, 1), "Zeta Ltd");
  EXPECT_EQ(sheet->GetText(3, 1), "Zeta");
  EXPECT_EQ(sheet->Range("C2").Formula(), "=IF(B2>150,\"acme big\",\"small\")");
  EXPECT_EQ(second->ActiveSheet()->GetText(1, 1), "ACME in the other book");
  const std::vector<std::string> status = Column(book->FindWorksheet("Find Results"), 6);
  EXPECT_EQ(status, (std::vector<std::string>{"Replaced", "Not replaced: the cell's value comes from a formula", "Replaced",
                                              "Not replaced: the sheet is protected"}));
  // A number replaced by a number stays a number.
  f = Open();
  f->Get("txtFind").SetText("150");
  f->Get("txtReplace").SetText("175");
  f->Get("chkReplace").SetValue(Variant(1));
  f->Get("chkWholeCell").SetValue(Variant(1));
  f->Run("cmdDone");
  ASSERT_FALSE(f->IsLoaded());
  EXPECT_EQ(sheet->Range("A7").Value(), Variant(175.0));
}

}  // namespace
}  // namespace tf::test

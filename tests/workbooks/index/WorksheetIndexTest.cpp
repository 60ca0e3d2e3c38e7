// The worksheet index: every measure on a sheet built to show it, the kind texts, the link
// formulas, the five-column form, the summary block as values, the property blocks, the
// comments list and the reuse of "Index".

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "addin/ProgramState.h"
#include "addin/ScriptedUi.h"
#include "addin/TestSupport.h"
#include "addin/host/Application.h"
#include "addin/host/Font.h"
#include "addin/host/HostError.h"
#include "addin/host/Range.h"
#include "addin/modPerUser.h"
#include "base/Convert.h"
#include "base/Format.h"
#include "hosts/embedded/EmbeddedApplication.h"
#include "hosts/embedded/formula/EmbeddedFormulaService.h"
#include "hosts/embedded/io/FileLayer.h"
#include "TestPaths.h"
#include "workbooks/index/clsAuditSheet.h"
#include "workbooks/index/clsWorksheetInfo.h"
#include "workbooks/index/modWorksheetIndex.h"

namespace tf::test {
namespace {

// Global state points at the fixture's application while a test runs, and TearDown clears it again
// so no later code finds a stale pointer.
class IndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    embedded::EngineServices services;
    services.formulas = formula::MakeFormulaService;
    app = embedded::CreateEmbeddedApplication(services);
    gState().application = app.get();
    book = app->AddWorkbook();
    data = book->ActiveSheet();
    data->SetName("Data");
  }
  void TearDown() override { gState().application = nullptr; }

  // The three-argument Formula writes a formula into any sheet. At and the one-argument Formula
  // read from the sheet named "Index", so they need WorksheetIndex to have run first.
  void Formula(const host::WorksheetPtr& s, const char* address, const std::string& f) { s->Range(address).SetFormula(f); }
  Variant At(const char* address) const { return book->FindWorksheet("Index")->Range(address).Value(); }
  std::string Formula(const char* address) const { return book->FindWorksheet("Index")->Range(address).Formula(); }

  ScratchPreferences prefs;
  ScriptedUi ui;
  ScriptedUi::Scope uiScope{ui};
  std::shared_ptr<embedded::EmbeddedApplication> app;
  host::WorkbookPtr book;
  host::WorksheetPtr data;
};

// Counts 10 to 14 are, going by these cases, formula cells, cells with "IF(", nested IFs, "+" and
// "-", all matched in the text case-blind. "IF (" with a space does not match. The first case
// holds two IFs yet counts 1 under 11, so a cell counts once.
TEST_F(IndexTest, FormulaCountsFollowTheTextOfEachCell) {
  struct Case {
    const char* formula;
    int ifs, nested, plus, minus;
  } cases[] = {
      {"=IF(A1>0,IF(B1>0,1,2),3)", 1, 1, 0, 0},
      {"=if(A1,1,0)", 1, 0, 0, 0},
      {"=IF (A1,1,0)", 0, 0, 0, 0},
      {"=SUM(A1:A3)-B1", 0, 0, 0, 1},
      {"=SUM(A1:A3)", 0, 0, 0, 0},
      {"=SUM(A1:A3)+B1-C1", 0, 0, 1, 1},
      {"'a text with if( in it", 1, 0, 0, 0},  // a constant's formula text is its value
  };
  for (const Case& c : cases) {
    host::WorksheetPtr s = book->AddWorksheet();
    s->Range("A1").SetValue(Variant(1.0));
    s->Range("B1").SetValue(Variant(2.0));
    s->Range("C1").SetValue(Variant(3.0));
    if (c.formula[0] == '=') {
      Formula(s, "D2", c.formula);
    } else {
      s->Range("D2").SetValue(Variant(c.formula));
    }
    clsAuditSheet audit;
    ASSERT_TRUE(audit.MeasureSheet(*s, true));
    EXPECT_EQ(audit.Count(11), c.ifs) << c.formula;
    EXPECT_EQ(audit.Count(12), c.nested) << c.formula;
    EXPECT_EQ(audit.Count(13), c.plus) << c.formula;
    EXPECT_EQ(audit.Count(14), c.minus) << c.formula;
    EXPECT_EQ(audit.Count(10), c.formula[0] == '=' ? 1 : 0) << c.formula;
  }
}

// Counts start at column 3 since the index's first two columns hold the name and kind. The 16
// cells of A2:D5 less the five filled ones (B2, C3, D4, D5, A5) give 11 blanks; D4 and D5 give two
// formulas and one "+".
TEST_F(IndexTest, EveryMeasureOfASheet) {
  // A2:D5 used: 16 cells, one row hidden, blanks, an error, a name and a hyperlink.
  data->Range("B2").SetValue(Variant(1.0));
  data->Range("C3").SetValue(Variant("x"));
  Formula(data, "D4", "=1/0");
  Formula(data, "D5", "=SUM(B2:B3)+1");
  data->Range("A5").SetValue(Variant(true));
  data->SetRowsHidden(3, 3, true);
  data->AddHyperlink(host::Area{2, 2, 2, 2}, {host::Area{2, 2, 2, 2}, "https://example.org", "", "link", ""});
  book->AddName("Data!Local", "=Data!$B$2");
  data->SetComment(3, 3, "check this");
  clsAuditSheet audit;
  ASSERT_TRUE(audit.ExtraStats());
  ASSERT_TRUE(audit.MeasureSheet(*data, true));
  const double expected[] = {0, 0, 0, 4, 4, 16, 11, 4, 5, 1, 2, 0, 0, 1, 0, 1, 1};
  for (int c = 3; c <= 16; ++c) EXPECT_EQ(audit.Count(c), expected[c]) << "column " << c;
  EXPECT_EQ(audit.KindText(), "Sheet");
  EXPECT_EQ(audit.LinkFormula(), "=HYPERLINK(\"[" + book->Name() + "]'Data'!A1\",\"Data\")");
  ASSERT_EQ(audit.CommentEntries().size(), 1u);
  // Each comment entry is a link to its cell labelled "Sheet (cell)", then a newline and the
  // comment text.
  EXPECT_EQ(audit.CommentEntries()[0],
            "=HYPERLINK(\"[" + book->Name() + "]'Data'!C3\",\"Data (C3)\")\ncheck this");
}

// The sheet's name holds both an apostrophe and double quotes, and the sheet is very hidden and
// protected, to test the kind text and the link's quoting.
TEST_F(IndexTest, KindTextsAndLinksOfOddSheets) {
  host::WorksheetPtr sorted = book->AddWorksheet();
  sorted->SetName("It's \"sorted\"");
  sorted->Range("A1").SetValue(Variant("Key"));
  sorted->SetComment(1, 1, "Tallyframe Sort\nFrom Book1!Data");
  sorted->SetVisible(host::SheetVisibility::VeryHidden);
  sorted->Protect();
  clsAuditSheet audit;
  audit.MeasureSheet(*sorted, false);
  // The first line of the A1 comment becomes the kind, with the visibility and protection notes
  // added after it.
  EXPECT_EQ(audit.KindText(), "Tallyframe Sort (Very Hidden) (Protected)");
  // Apostrophes doubled inside the sheet's quotes, double quotes doubled inside the texts.
  EXPECT_EQ(audit.LinkFormula(),
            "=HYPERLINK(\"[" + book->FullName() + "]'It''s \"\"sorted\"\"'!A1\",\"It's \"\"sorted\"\"\")");
  clsWorksheetInfo info;
  // In this case the title is the first line without its leading word, and From is the second line
  // after "From ".
  info.Parse("Tallyframe Digital Analysis\nFrom Book1.xlsx!Sales\nProfiled Column Amount");
  EXPECT_EQ(info.Title(), "Digital Analysis");
  EXPECT_EQ(info.From(), "Book1.xlsx!Sales");
  host::WorksheetPtr hidden = book->AddWorksheet();
  hidden->SetVisible(host::SheetVisibility::Hidden);
  audit.MeasureSheet(*hidden, true);
  EXPECT_EQ(audit.KindText(), "Sheet (Hidden)");
}

// One data sheet gives header row 1 and row 2 for Data. The summary starts one row further on, at
// 4, with Total in B4 down to Min in B7. After another blank row the comments heading follows at
// A9.
TEST_F(IndexTest, OneSheetWithExtraMeasures) {
  data->Range("A1:B3").SetValues(Block(3, 2));
  data->Range("A1").SetValue(Variant("Name"));
  data->Range("B2").SetValue(Variant(5.0));
  data->Range("B3").SetValue(Variant(7.0));
  book->SetBuiltinDocumentProperty("Title", Variant("Audit file"));
  ASSERT_TRUE(WorksheetIndex(std::string()));
  host::WorksheetPtr index = book->FindWorksheet("Index");
  ASSERT_TRUE(index);
  EXPECT_EQ(At("A1"), Variant("Sheet"));
  EXPECT_EQ(At("P1"), Variant("nLinks"));
  EXPECT_EQ(Formula("A2"), "=HYPERLINK(\"[" + book->Name() + "]'Data'!A1\",\"Data\")");
  EXPECT_EQ(At("A2"), Variant("Data"));
  EXPECT_EQ(At("B2"), Variant("Sheet"));
  EXPECT_TRUE(At("A3").IsEmpty());  // the index itself is never listed
  // The summary block: labels, and values rather than formulas.
  EXPECT_EQ(At("B4"), Variant("Total"));
  EXPECT_EQ(At("B7"), Variant("Min"));
  EXPECT_EQ(At("C4"), Variant(3.0));
  // The summary holds plain values, so the cell's formula text is just "3", Data's row count.
  EXPECT_EQ(Formula("C4"), "3");
  EXPECT_EQ(At("E5"), Variant(6.0));
  EXPECT_EQ(index->Range("C2").NumberFormat(), Variant("#,##0"));
  // Properties in columns 17 and 18.
  EXPECT_EQ(At("Q1"), Variant("WorkbookProperties"));
  EXPECT_EQ(At("Q2"), Variant("Name=" + book->Name()));
  // The book was never saved, so its size reads 0 bytes.
  EXPECT_EQ(At("Q4"), Variant("Size=0bytes"));
  bool title = false;
  for (int r = 5; r < 30; ++r) title = title || index->Cell(r, 17).Value() == Variant("Title=Audit file");
  EXPECT_TRUE(title);
  EXPECT_TRUE(At("R1").IsEmpty());  // no custom properties
  // No comments: the bold heading alone.
  EXPECT_EQ(At("A9"), Variant("Comments"));
  EXPECT_EQ(index->Range("A9").Font().Bold(), Variant(true));
  EXPECT_TRUE(At("A10").IsEmpty());
}

// With IndexExtra set to "0" the measures stop at nCells in column E, and the properties move to
// columns F and G. The second run reuses Index, so the book still has two sheets and lists Data
// once.
TEST_F(IndexTest, FiveColumnsWithoutExtrasAndTheSecondRunReusesIndex) {
  modPerUser::SaveUserSetting("Settings", "IndexExtra", "0");
  data->Range("A1").SetValue(Variant("x"));
  book->SetCustomDocumentProperty("Client", Variant("ACME"));
  ASSERT_TRUE(WorksheetIndex(std::string()));
  data->Activate();
  ASSERT_TRUE(WorksheetIndex(std::string()));
  EXPECT_EQ(book->WorksheetCount(), 2);
  host::WorksheetPtr index = book->FindWorksheet("Index");
  EXPECT_EQ(At("E1"), Variant("nCells"));
  EXPECT_EQ(At("F1"), Variant("WorkbookProperties"));
  EXPECT_EQ(At("G1"), Variant("CustomProperties"));
  EXPECT_EQ(At("G2"), Variant("Client=ACME"));
  EXPECT_TRUE(At("B4").IsEmpty());  // no summary rows
  EXPECT_EQ(index->UsedArea().row2 >= 2, true);
  EXPECT_EQ(At("A2"), Variant("Data"));
  EXPECT_TRUE(At("A3").IsEmpty());
}

TEST_F(IndexTest, CommentsAreListedWithLinksToTheirCells) {
  data->Range("A1").SetValue(Variant("a"));
  data->SetComment(7, 3, "first");
  host::WorksheetPtr other = book->AddWorksheet(nullptr, data);
  other->SetName("Other");
  // Comment text beginning "=" must land as text, not be evaluated as a formula.
  other->SetComment(2, 2, "=not a formula");
  ASSERT_TRUE(WorksheetIndex(std::string()));
  // Rows: header, Data, Other; summary 5..8; comments from row 10.
  EXPECT_EQ(At("A10"), Variant("Comments"));
  EXPECT_EQ(Formula("A11"), "=HYPERLINK(\"[" + book->Name() + "]'Data'!C7\",\"Data (C7)\")");
  EXPECT_EQ(At("A11"), Variant("Data (C7)"));
  EXPECT_EQ(At("B11"), Variant("first"));
  EXPECT_EQ(At("B12"), Variant("=not a formula"));
  EXPECT_EQ(book->FindWorksheet("Index")->Range("B12").Formula(), "=not a formula");
}

// A file written elsewhere: its chart sheet is listed where the file has it, and its built-in and
// custom properties stand in columns 17 and 18.
TEST(IndexOfAFile, ListsChartSheetsAndTheFilesProperties) {
  ScratchPreferences prefs;
  ScriptedUi ui;
  ScriptedUi::Scope uiScope{ui};
  embedded::io::FileLayer files;
  embedded::EngineServices services;
  services.formulas = formula::MakeFormulaService;
  services.fileIo = &files;
  auto app = embedded::CreateEmbeddedApplication(services);
  gState().application = app.get();
  const std::string path = std::string(SourceDir()) + "/tests/workbooks/index/files/ChartAndProperties.xlsx";
  host::WorkbookPtr book = app->OpenWorkbook(path);
  ASSERT_TRUE(book);
  std::vector<std::string> kinds;
  for (const auto& e : book->Sheets()) kinds.push_back(e.typeName + ":" + e.name);
  EXPECT_EQ(kinds, (std::vector<std::string>{"Worksheet:Data", "Chart:Sales chart", "Worksheet:Notes"}));
  // The chart sheet's name is taken.
  EXPECT_THROW(book->WorksheetAt(2)->SetName("sales CHART"), host::HostError);

  book->WorksheetAt(1)->Activate();
  ASSERT_TRUE(WorksheetIndex(std::string()));
  host::WorksheetPtr index = book->FindWorksheet("Index");
  ASSERT_TRUE(index);
  auto at = [&](std::int32_t r, std::int32_t c) { return index->Cell(r, c).Value(); };
  EXPECT_EQ(at(2, 1), Variant("Data"));
  EXPECT_EQ(at(3, 1), Variant("Sales chart"));
  // The chart sheet's kind is "Chart" and its count cells stay empty.
  EXPECT_EQ(at(3, 2), Variant("Chart"));
  EXPECT_TRUE(at(3, 3).IsEmpty());
  EXPECT_EQ(at(4, 1), Variant("Notes"));
  // The chart's empty counts stay out of the summary: Total and Min over the two worksheets.
  EXPECT_EQ(at(6, 3), Variant(4.0));
  EXPECT_EQ(at(9, 3), Variant(1.0));

  std::vector<std::string> builtin, custom;
  for (std::int32_t r = 1; r <= 40; ++r) {
    if (!at(r, 17).IsEmpty()) builtin.push_back(at(r, 17).Text());
    if (!at(r, 18).IsEmpty()) custom.push_back(at(r, 18).Text());
  }
  ASSERT_GE(builtin.size(), 8u);
  EXPECT_EQ(builtin[0], "WorkbookProperties");
  EXPECT_EQ(builtin[1], "Name=ChartAndProperties.xlsx");
  // The size is the file's byte count in #,##0 format, followed by "bytes".
  EXPECT_EQ(builtin[3], "Size=" + Format(static_cast<double>(std::filesystem::file_size(path)), "#,##0") + "bytes");
  for (const char* p : {"Title=Payables 2024", "Author=Ann", "Last Author=Bob", "Company=Acme & Co",
                        "Application Name=Microsoft Excel"}) {
    EXPECT_NE(std::find(builtin.begin(), builtin.end(), p), builtin.end()) << p;
  }
  // The custom column holds a header, then one "Name=Value" line for each property.
  EXPECT_EQ(custom, (std::vector<std::string>{"CustomProperties", "Client=Globex", "Year=2024"}));
  gState().application = nullptr;
}

}  // namespace
}  // namespace tf::test

// Split Sheet By Group / By Date: a sheet per group or period with the header, formats and
// widths, valid and unique names, the summary sheet, the limit on sheets, and the source kept.

#include <filesystem>

#include "base/DateSerial.h"
#include "commands/CommandFixture.h"
#include "transform/clsSplitSheet.h"
#include "transform/frmSplitSheet.h"

namespace tf::test {
namespace {

TEST(SplitSheetNames, LabelsBecomeValidSheetNames) {
  EXPECT_EQ(clsSplitSheet::ValidSheetName("a/b:c[d]*?\\e"), "a_b_c_d____e");
  EXPECT_EQ(clsSplitSheet::ValidSheetName("'quoted'"), "quoted");
  EXPECT_EQ(clsSplitSheet::ValidSheetName("   "), "(Blank)");
  // August 7 falls in months 7 to 9, hence "2024 Q3". Adding 0.75 (a time of 18:00) to the serial
  // does not move the year label, so only the date part counts.
  const double d = DateSerial(2024, 8, 7);
  EXPECT_EQ(clsSplitSheet::PeriodLabel(d, clsSplitSheet::Period::Day), "2024-08-07");
  EXPECT_EQ(clsSplitSheet::PeriodLabel(d, clsSplitSheet::Period::Month), "2024-08");
  EXPECT_EQ(clsSplitSheet::PeriodLabel(d, clsSplitSheet::Period::Quarter), "2024 Q3");
  EXPECT_EQ(clsSplitSheet::PeriodLabel(d + 0.75, clsSplitSheet::Period::Year), "2024");
}

// "East" and "east" land in one group, "We/st" appears twice, and one Region is blank. Dates run
// from 2023 Q4 to 2024 Q2, plus the text "n/a". The #,##0.00 format on Amount and the 21.5 width
// of column A let tests check what new sheets copy.
class SplitSheetTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    Fill(sheet, {{"Region", "When", "Amount"},
                 {"East", Variant::Date(DateSerial(2024, 1, 31)), 150.0},
                 {"We/st", Variant::Date(DateSerial(2024, 4, 1)), 100.0},
                 {"east", Variant::Date(DateSerial(2024, 2, 29)), -20.0},
                 {Variant(), "n/a", 300.0},
                 {"We/st", Variant::Date(DateSerial(2023, 12, 31)), 100.0}});
    sheet->SetStyle(host::Area{2, 3, 6, 3}, host::StyleProperty::NumberFormat, Variant("#,##0.00"));
    sheet->SetColumnWidth(1, 1, 21.5);
  }
  std::shared_ptr<frmSplitSheet> Open(const char* command) {
    return std::dynamic_pointer_cast<frmSplitSheet>(DispatchCommand(command, "").form);
  }
  // Names come in tab order, so tests can check where new sheets are placed.
  std::vector<std::string> SheetNames() const {
    std::vector<std::string> names;
    for (std::int32_t i = 1; i <= book->WorksheetCount(); ++i) names.push_back(book->WorksheetAt(i)->Name());
    return names;
  }
  // Text is read as displayed, so a copied number format shows, e.g. 150 as "150.00"; rows run
  // from 1 to the last used row.
  static std::vector<std::string> Shown(const host::WorksheetPtr& ws, std::int32_t col) {
    std::vector<std::string> out;
    for (std::int32_t r = 1; r <= ws->UsedArea().row2; ++r) out.push_back(ws->GetText(r, col));
    return out;
  }
};

// The East sheet is added directly after Sales. The new sheets are also inserted right after the
// source, which pushes it to the end of the tab order.
TEST_F(SplitSheetTest, ByGroupMakesASheetPerValueWithHeaderFormatsAndWidths) {
  book->AddWorksheet(nullptr, sheet)->SetName("East");  // taken: the group's sheet is "East(1)"
  sheet->Activate();
  auto f = Open("SplitSheetByGroup");
  ASSERT_TRUE(f);
  f->Get("cmbPSortCol").SetText("Region");
  f->Run("cmdDone");
  ASSERT_FALSE(f->IsLoaded()) << (Messages().empty() ? "" : Messages().back());
  // Groups appear in first-seen order, followed by the summary sheet named "Split " plus the
  // source name.
  EXPECT_EQ(SheetNames(), (std::vector<std::string>{"Sales", "East(1)", "We_st", "(Blank)", "Split Sales", "East"}));
  const host::WorksheetPtr east = book->FindWorksheet("East(1)");
  EXPECT_EQ(Shown(east, 1), (std::vector<std::string>{"Region", "East", "east"}));  // case-blind groups
  EXPECT_EQ(Shown(east, 3), (std::vector<std::string>{"Amount", "150.00", "-20.00"}));
  EXPECT_DOUBLE_EQ(east->ColumnWidth(1), 21.5);
  // Slash turns into an underscore in the sheet name while the source cell keeps "We/st", as the
  // last check shows.
  EXPECT_EQ(Shown(book->FindWorksheet("We_st"), 3), (std::vector<std::string>{"Amount", "100.00", "100.00"}));
  EXPECT_EQ(Shown(book->FindWorksheet("(Blank)"), 3), (std::vector<std::string>{"Amount", "300.00"}));
  const host::WorksheetPtr summary = book->FindWorksheet("Split Sales");
  // The summary lists each group's sheet in column 2 and its data row count in column 3: 2, 2 and
  // 1 here.
  EXPECT_EQ(Shown(summary, 2), (std::vector<std::string>{"Sheet", "East(1)", "We_st", "(Blank)"}));
  EXPECT_EQ(Shown(summary, 3), (std::vector<std::string>{"Rows", "2", "2", "1"}));
  EXPECT_EQ(summary->Cell(1, 1).CommentText().value_or(""),
            "Tallyframe Split Sheet By Group\nFrom " + book->Name() + "!Sales\nSplit By Region\n# Sheets: 3");
  // The source is as it was.
  EXPECT_EQ(sheet->UsedArea(), (host::Area{1, 1, 6, 3}));
  EXPECT_EQ(sheet->GetText(3, 1), "We/st");
}

// Period sheets are ordered by date, not by data order: the 2023 Q4 row is last in the data but
// its sheet comes first. Cells that hold no date go to "(No Date)" at the end.
TEST_F(SplitSheetTest, ByDateMakesASheetPerPeriodInOrder) {
  auto f = Open("SplitSheetByDate");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Get("cmbPSortCol").ListCount(), 1);  // date columns only
  f->Get("cmbPSortCol").SetText("When");
  // Option index 2 picks quarters, as the resulting labels show.
  f->Get("optPeriod", 2).SetValue(Variant(true));
  f->Run("cmdDone");
  ASSERT_FALSE(f->IsLoaded()) << (Messages().empty() ? "" : Messages().back());
  EXPECT_EQ(SheetNames(), (std::vector<std::string>{"Sales", "2023 Q4", "2024 Q1", "2024 Q2", "(No Date)", "Split Sales"}));
  // 2024 Q1 gathers the January 31 and February 29 rows, with the amount format carried over.
  EXPECT_EQ(Shown(book->FindWorksheet("2024 Q1"), 3), (std::vector<std::string>{"Amount", "150.00", "-20.00"}));
  EXPECT_EQ(Shown(book->FindWorksheet("Split Sales"), 1),
            (std::vector<std::string>{"Period", "2023 Q4", "2024 Q1", "2024 Q2", "(No Date)"}));
}

// The Ids sheet holds kMaxSheets + 1 distinct values. The message names 251 and 250, so the check
// runs before any sheet is made and leaves the form open.
TEST_F(SplitSheetTest, RefusalsMakeNoSheet) {
  // Too many groups: nothing is made.
  std::vector<std::vector<Variant>> many = {{"Id"}};
  for (int i = 1; i <= clsSplitSheet::kMaxSheets + 1; ++i) many.push_back({Variant(static_cast<double>(i))});
  const host::WorksheetPtr ids = book->AddWorksheet(nullptr, sheet);
  ids->SetName("Ids");
  Fill(ids, many);
  ids->Activate();
  auto f = Open("SplitSheetByGroup");
  ASSERT_TRUE(f);
  f->Get("cmbPSortCol").SetText("Id");
  f->Run("cmdDone");
  EXPECT_TRUE(f->IsLoaded());
  EXPECT_EQ(Messages().back(),
            "The split would make 251 sheets; at most 250 are made. Choose a column with fewer groups or a longer period.");
  f->Unload();
  // No date column: the dialog does not open.
  EXPECT_FALSE(Open("SplitSheetByDate"));
  EXPECT_EQ(Messages().back(), "This worksheet does not contain any date columns.");
  // Two sheets, Sales and Ids, show that neither refusal added a sheet.
  EXPECT_EQ(book->WorksheetCount(), 2);
}


// Into workbooks: one .xlsx per group beside the source, valid and unique names, an existing
// file replaced only when the user says so, and the source workbook left with its summary only.
class SplitIntoWorkbooksTest : public SplitSheetTest {
 protected:
  // Saving the source into a scratch folder gives the split a folder to write its workbooks
  // beside.
  void SetUp() override {
    SplitSheetTest::SetUp();
    dir = prefs.Folder() / "split";
    std::filesystem::create_directories(dir);
    book->SaveAs((dir / "source.xlsx").string());
  }
  // Returns true only when the form closed, which is how a finished split shows here.
  bool Split() {
    auto f = Open("SplitSheetByGroup");
    if (!f) return false;
    f->Get("cmbPSortCol").SetText("Region");
    f->Get("chkWorkbooks").SetValue(Variant(1));
    f->Run("cmdDone");
    const bool done = !f->IsLoaded();
    if (!done) f->Unload();  // refused: closed, as the user would, before the next try
    return done;
  }
  std::filesystem::path dir;
};

// Each file is named after the source's base name, " - " and the cleaned group label. The source
// gains only the summary sheet, and no output workbook is left open.
TEST_F(SplitIntoWorkbooksTest, WritesAWorkbookPerGroupBesideTheSource) {
  ASSERT_TRUE(Split()) << (Messages().empty() ? "" : Messages().back());
  EXPECT_EQ(SheetNames(), (std::vector<std::string>{"Sales", "Split Sales"}));
  EXPECT_EQ(app->WorkbookCount(), 1);
  EXPECT_EQ(Shown(book->FindWorksheet("Split Sales"), 2),
            (std::vector<std::string>{"Workbook", "source - East.xlsx", "source - We_st.xlsx", "source - (Blank).xlsx"}));
  // The sheet inside each file takes the group's name.
  host::WorkbookPtr east = app->OpenWorkbook((dir / "source - East.xlsx").string());
  const host::WorksheetPtr ws = east->WorksheetAt(1);
  EXPECT_EQ(ws->Name(), "East");
  EXPECT_EQ(Shown(ws, 3), (std::vector<std::string>{"Amount", "150.00", "-20.00"}));
  EXPECT_NEAR(ws->ColumnWidth(1), 21.5, 0.1);  // a file keeps widths to the pixel
  east->Close(false);
}

// A file already holds East's name. Answering No writes East to "source - East (2).xlsx" and
// leaves the old file's "keep me" in place.
TEST_F(SplitIntoWorkbooksTest, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo) {
  const std::filesystem::path kept = dir / "source - East.xlsx";
  {
    host::WorkbookPtr other = app->AddWorkbook();
    other->ActiveSheet()->Range("A1").SetValue(Variant("keep me"));
    other->SaveAs(kept.string());
    other->Close(false);
    book->Activate();
  }
  ui.QueueAnswer(MsgBoxResult::No);
  ASSERT_TRUE(Split()) << (Messages().empty() ? "" : Messages().back());
  EXPECT_TRUE(std::filesystem::exists(dir / "source - East (2).xlsx"));
  host::WorkbookPtr check = app->OpenWorkbook(kept.string());
  EXPECT_EQ(check->WorksheetAt(1)->GetText(1, 1), "keep me");
  check->Close(false);
  // Cancel at the first question: the split stops and says so; nothing is written.
  std::filesystem::remove(dir / "source - We_st.xlsx");
  ui.QueueAnswer(MsgBoxResult::Cancel);
  EXPECT_FALSE(Split());
  EXPECT_EQ(Messages().back(), "Cancelled: nothing was made.");
  EXPECT_FALSE(std::filesystem::exists(dir / "source - We_st.xlsx"));
  // Yes: replaced.
  ui.QueueAnswer(MsgBoxResult::Yes);  // East
  ui.QueueAnswer(MsgBoxResult::Yes);  // (Blank)
  ASSERT_TRUE(Split()) << (Messages().empty() ? "" : Messages().back());
  check = app->OpenWorkbook(kept.string());
  EXPECT_EQ(check->WorksheetAt(1)->GetText(1, 1), "Region");
  check->Close(false);
}

TEST(SplitSheetFileNames, LabelsBecomeValidFileNames) {
  EXPECT_EQ(clsSplitSheet::ValidFileName("a/b\\c:d*e?f\"g<h>i|j"), "a_b_c_d_e_f_g_h_i_j");
  EXPECT_EQ(clsSplitSheet::ValidFileName(" dots... "), "dots");
  EXPECT_EQ(clsSplitSheet::ValidFileName(".."), "(Blank)");
  EXPECT_EQ(clsSplitSheet::ValidFileName(std::string(200, 'x')).size(), 120u);
}

// The book was never saved and so has no folder to write into. The split is refused with the form
// open and neither a summary sheet nor a workbook is added.
TEST_F(SplitSheetTest, IntoWorkbooksNeedsASavedWorkbook) {
  auto f = Open("SplitSheetByGroup");
  ASSERT_TRUE(f);
  f->Get("cmbPSortCol").SetText("Region");
  f->Get("chkWorkbooks").SetValue(Variant(1));
  f->Run("cmdDone");
  EXPECT_TRUE(f->IsLoaded());
  EXPECT_EQ(Messages().back(), "The sheet could not be split: the workbook has never been saved, so there is no folder to write "
                               "the workbooks in; save it first");
  EXPECT_EQ(book->WorksheetCount(), 1);
  EXPECT_EQ(app->WorkbookCount(), 1);
}

}  // namespace
}  // namespace tf::test

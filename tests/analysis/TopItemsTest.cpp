/*
 * Drives the Top/Bottom items form, frmTop10, through its controls on a six-row Sales sheet in
 * which one West amount is text. Open loads and initialises a form and unloads it if
 * initialisation fails. Run fills the sort column, the top or bottom option, the group column and
 * the item count, presses cmdDone, and then reactivates Sales, because the form reads the active
 * sheet. A closed form means the command ran. Result then reads the rows below the header of the
 * named result sheet, and the tests check them along with the cell comment on A1 and the messages
 * the fake UI recorded.
 */
#include <gtest/gtest.h>

#include "AnalysisFixture.h"
#include "analysis/ResultDrillDown.h"
#include "analysis/frmTop10.h"
#include "table/CellComment.h"

namespace tf::test {
namespace {

class TopItemsTest : public AnalysisTest {
 protected:
  void SetUp() override {
    AnalysisTest::SetUp();
    Fill({{"Region", "Amount", "Id"},
          {"East", 5, 1},
          {"West", 9, 2},
          {"East", 9, 3},
          {"East", 7, 4},
          {"West", "n/a", 5},  // no number: never ranked
          {"West", 1, 6}});
  }
  void TearDown() override {
    // Closes any form a test left open, such as one that refused its input, before the base
    // fixture tears down.
    Form::UnloadAll();
    AnalysisTest::TearDown();
  }
  std::shared_ptr<frmTop10> Open() {
    auto form = std::make_shared<frmTop10>();
    form->Load();
    if (!form->Initialize()) {
      form->Unload();
      return nullptr;
    }
    return form;
  }
  // Runs the command; the (Region, Amount, Id) rows of the result sheet.
  std::vector<std::vector<Variant>> Result(const char* sheetName) {
    std::vector<std::vector<Variant>> rows;
    host::WorksheetPtr out = book->FindWorksheet(sheetName);
    // A missing sheet yields no rows, so a test's size check fails instead of dereferencing null.
    if (!out) return rows;
    const Block v = out->GetValues(out->UsedArea());
    for (std::int32_t r = 2; r <= v.Rows(); ++r) {
      std::vector<Variant> row;
      for (std::int32_t c = 1; c <= v.Cols(); ++c) row.push_back(v(r, c));
      rows.push_back(row);
    }
    return rows;
  }
  bool Run(const std::string& items, bool top, const char* group) {
    auto form = Open();
    if (!form) return false;
    form->Get("cmbTSortCol").SetText("Amount");
    // Option index 0 picks the top items and index 1 the bottom items.
    form->Get("optPrimarySort", top ? 0 : 1).SetValue(Variant(true));
    form->Get("cmbPSortCol").SetText(group);
    form->Get("txtTop10").SetText(items);
    form->Run("cmdDone");
    sheet->Activate();
    // cmdDone unloads the form only when it accepted the input, so a refusal makes Run return
    // false.
    return !form->IsLoaded();
  }
};

TEST_F(TopItemsTest, TheCutIsByCountAlone) {
  // Values 5, 9, 9, 7, 1: the top two are 9 and 9; the top one a single 9 (the first in order).
  ASSERT_TRUE(Run("2", true, "None"));
  // With no grouping, the result sheet is named Top N From Sales and its first column is Amount.
  auto rows = Result("Top 2 From Sales");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][0], Variant(9));
  EXPECT_EQ(rows[1][0], Variant(9));
  // Key column first, then the other columns, then each row's source row.
  EXPECT_EQ(book->FindWorksheet("Top 2 From Sales")->Range("A1:D1").Values()(1, 4), Variant("OriginalRow"));
  ASSERT_TRUE(Run("1", true, "None"));
  rows = Result("Top 1 From Sales");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], Variant(9));
  // Sheet row 3 holds West 9. Sheet row 4 holds the second 9, which is cut.
  EXPECT_EQ(rows[0][3], Variant(3));  // source row 3, the first 9
  const std::string comment = ReadCellComment(book->FindWorksheet("Top 1 From Sales")->Range("A1"));
  EXPECT_EQ(comment, "Tallyframe Top/Bottom Items Profile\nTallyframe Top 1 items\nFrom " + book->Name() +
                         "!Sales\n# Rows: 1");
}

TEST_F(TopItemsTest, EachGroupGivesAtMostNRows) {
  // Grouping by Region puts Region first and Amount second in each result row.
  ASSERT_TRUE(Run("2", true, "Region"));
  const auto rows = Result("Top 2 From Sales");
  ASSERT_EQ(rows.size(), 4u);
  // East 9, 7; West 9, 1 (West has two numbers only: fewer than N gives all of them).
  const std::vector<std::pair<const char*, double>> want = {{"East", 9}, {"East", 7}, {"West", 9}, {"West", 1}};
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(rows[i][0], Variant(want[i].first)) << i;
    EXPECT_EQ(rows[i][1], Variant(want[i].second)) << i;
  }
  EXPECT_NE(ReadCellComment(book->FindWorksheet("Top 2 From Sales")->Range("A1")).find("\nGroupBy Region\n# Rows: 4"),
            std::string::npos);

  ASSERT_TRUE(Run("1", false, "Region"));
  const auto bottom = Result("Bottom 1 From Sales");
  ASSERT_EQ(bottom.size(), 2u);
  EXPECT_EQ(bottom[0][1], Variant(5));
  EXPECT_EQ(bottom[1][1], Variant(1));

  // A result row leads back to its source row.
  const host::WorksheetPtr out = book->FindWorksheet("Bottom 1 From Sales");
  // Result row 3 is the second data row, West 1, which came from sheet row 7, so the drill-down
  // selects that whole row.
  EXPECT_TRUE(ResultDrillDown::DrillDown(out, 3));
  EXPECT_EQ(sheet->SelectionAreas(), std::vector<host::Area>{host::Area::Rows(7, 7)});
}

TEST_F(TopItemsTest, NumberOfItemsFrom1To1000) {
  const char* refused[] = {"0", "1001", "-3", "2.5", "ten", ""};
  // Zero, a value above 1000, a negative, a fraction, a word and an empty box all get the same
  // message.
  for (const char* n : refused) {
    ui.ClearRecord();
    EXPECT_FALSE(Run(n, true, "None")) << n;
    EXPECT_EQ(ui.MessageTexts(),
              std::vector<std::string>{"The # of items must be greater than 0 and less than or equal to 1,000"})
        << n;
  }
  // No refused run added a result sheet.
  EXPECT_EQ(book->WorksheetCount(), 1);
  EXPECT_TRUE(Run("1000", true, "None"));
  // 1000 is more than the five numeric amounts, so all five are returned.
  EXPECT_EQ(Result("Top 1000 From Sales").size(), 5u);
}

TEST_F(TopItemsTest, OpeningNeedsANumericColumn) {
  host::WorksheetPtr words = book->AddWorksheet();
  words->Range("A1:B2").SetValues([] {
    Block b(2, 2);
    b(1, 1) = "Name";
    b(1, 2) = "City";
    b(2, 1) = "Ann";
    b(2, 2) = "Oslo";
    return b;
  }());
  // The added sheet is active and holds only text columns, so initialisation fails.
  EXPECT_EQ(Open(), nullptr);
  EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{"This worksheet does not contain any numeric columns."});
  sheet->Activate();
  auto form = Open();
  ASSERT_TRUE(form);
  // Pressing cmdDone before any column is chosen is refused.
  form->Run("cmdDone");
  EXPECT_EQ(ui.MessageTexts().back(), "You did not select an item.");
  form->Get("cmbPSortCol").SetText("Amount");
  form->Get("cmbTSortCol").SetText("Amount");
  form->Run("cmdDone");
  // Choosing Amount for both the group column and the sort column is refused and keeps the form
  // open.
  EXPECT_TRUE(form->IsLoaded());
  EXPECT_EQ(ui.MessageTexts().back(), "You must choose a different column for each group level.");
}

}  // namespace
}  // namespace tf::test

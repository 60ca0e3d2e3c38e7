// Combine Columns: the joined texts (empty values, one column, dates), the new column with its
// comment before the tag column, the remembered separator, the dialog's list and its refusals,
// and a cancel that keeps the rows done.

#include "addin/modPerUser.h"
#include "commands/CommandFixture.h"
#include "table/clsWorksheetSchema.h"
#include "transform/frmCombineColumns.h"

namespace tf::test {
namespace {

class CombineColumnsTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    Fill(sheet, {{"Region", "Vendor", "Amount", "When"},
                 {"East", "Acme", 150.0, Variant::Date(45292.0)},
                 {"West", Variant(), 12.0, Variant::Date(45293.0)},
                 {"North", "Core", Variant(), Variant()}});
  }
  std::shared_ptr<frmCombineColumns> Open() {
    const DispatchOutcome out = DispatchCommand("CombineColumns", "");
    return std::dynamic_pointer_cast<frmCombineColumns>(out.form);
  }
  // Chooses the columns (by their list texts) and adds them in one press.
  static void Choose(Form& f, const std::vector<std::string>& names) {
    Control& list = f.Get("lstColumns");
    for (const std::string& n : names) list.SetSelected(list.FindItem(n), true);
    f.Run("cmdAdd");
  }
};

TEST_F(CombineColumnsTest, JoinsEveryRowWithTheSeparatorAroundEmptyValues) {
  auto f = Open();
  ASSERT_TRUE(f);
  Choose(*f, {"Region", "Vendor", "Amount"});
  f->Get("txtSeparator").SetText(" | ");
  f->Run("cmdDone");
  EXPECT_FALSE(f->IsLoaded());
  EXPECT_EQ(f->CreatedColumn(), 5);
  EXPECT_EQ(Column(5, 1, 4), (std::vector<std::string>{"CombinedColumns", "East | Acme | 150", "West |  | 12", "North | Core | "}));
  EXPECT_EQ(sheet->Range("E1").CommentText(),
            std::optional<std::string>("Tallyframe Combine Columns\nSeparator:  | \nColumns: Region, Vendor, Amount"));
  EXPECT_EQ(modPerUser::GetUserSetting("Settings", "CombineColumnSeparator", ""), " | ");
  // The next dialog starts with the remembered separator, blanks and all.
  auto again = Open();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->Get("txtSeparator").Text(), " | ");
}

TEST_F(CombineColumnsTest, OneColumnGivesItsValuesAsTextAndDatesAsSerials) {
  auto f = Open();
  ASSERT_TRUE(f);
  Choose(*f, {"Amount"});
  f->Run("cmdDone");
  EXPECT_EQ(sheet->Range("E2").Value(), Variant("150"));  // text, not the number
  EXPECT_TRUE(sheet->Range("E4").Value().IsEmpty());

  auto g = Open();
  Choose(*g, {"When", "Region"});
  g->Get("txtSeparator").SetText("");
  g->Run("cmdDone");
  // Added in sheet order: Region, then When.
  EXPECT_EQ(sheet->Range("F2").Value(), Variant("East45292"));
  // The second run adds a column of the same name; the name finds the first.
  clsWorksheetSchema schema;
  ASSERT_TRUE(schema.Init());
  EXPECT_EQ(schema.ColumnNumber("CombinedColumns"), 5);
}

TEST_F(CombineColumnsTest, TheNewColumnGoesBeforeTheTagColumn) {
  Fill(sheet, {{Variant(), Variant(), Variant(), Variant(), "Tags"}, {Variant(), Variant(), Variant(), Variant(), "+"}});
  auto f = Open();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Get("lstColumns").ListCount(), 4);  // the tag column is not offered
  Choose(*f, {"Region", "Vendor"});
  f->Run("cmdDone");
  EXPECT_EQ(sheet->Range("E1").Value(), Variant("CombinedColumns"));
  EXPECT_EQ(sheet->Range("F1").Value(), Variant("Tags"));
  EXPECT_EQ(sheet->Range("F2").Value(), Variant("+"));
}

TEST_F(CombineColumnsTest, ListOrderCanBeChangedAndEntriesRemoved) {
  auto f = Open();
  ASSERT_TRUE(f);
  Choose(*f, {"Region", "Vendor", "Amount"});
  Control& cols = f->Get("lstCols");
  EXPECT_EQ(cols.ListIndex(), 2);  // the last one added
  f->Run("cmdMoveUp");
  f->Run("cmdMoveUp");
  f->Run("cmdMoveUp");  // already first: stays
  EXPECT_EQ(cols.List(0), "Amount");
  cols.SetListIndex(1);
  f->Run("lstCols_DblClick");  // removes Region
  f->Get("txtSeparator").SetText("-");
  f->Run("cmdDone");
  EXPECT_EQ(sheet->Range("E2").Value(), Variant("150-Acme"));
}

TEST_F(CombineColumnsTest, RefusalsKeepTheDialogOpenAndTheSheetUnchanged) {
  auto f = Open();
  ASSERT_TRUE(f);
  f->Run("cmdDone");
  EXPECT_TRUE(f->IsLoaded());
  EXPECT_EQ(Messages().back(), "You did not select an item.");
  Choose(*f, {"Region"});
  sheet->Range("B1").SetValue(Variant("Supplier"));  // the list's column moved away
  Choose(*f, {"Vendor"});
  f->Run("cmdDone");
  EXPECT_EQ(Messages().back(), "The column is no longer in the worksheet: Vendor");
  EXPECT_EQ(sheet->UsedArea().col2, 4);
  book->AddWorksheet();
  sheet->Delete();
  f->Run("cmdDone");
  EXPECT_EQ(Messages().back(), "A required worksheet has been closed");
}

TEST_F(CombineColumnsTest, ACancelKeepsTheRowsDone) {
  auto f = Open();
  ASSERT_TRUE(f);
  Choose(*f, {"Region"});
  ui.CancelAfterPolls(3);
  f->Run("cmdDone");
  EXPECT_EQ(Column(5, 1, 4), (std::vector<std::string>{"CombinedColumns", "East", "West", ""}));
}

}  // namespace
}  // namespace tf::test

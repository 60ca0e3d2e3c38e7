// Arrange Columns: a new order, hidden, shown and deleted columns through the dialog; the
// buttons keep the text boxes in step; refusals name what is wrong and change nothing;
// formulas of the workbook follow their cells and the rest of the sheet stays as it was.

#include "commands/CommandFixture.h"
#include "transform/ColumnArrangement.h"
#include "transform/frmArrangeColumns.h"

namespace tf::test {
namespace {

// Fixture for the Arrange Columns dialog. The formulas it writes on Totals reach the table through
// the sheet name Sales, so every move or delete can be checked against references from another
// sheet.
class ArrangeColumnsTest : public CommandTest {
 protected:
  // Four columns with a header and three rows. Column 2 (Vendor Name) is widened to 30 and column
  // 4 (Note) is hidden, so tests can see width and hidden state follow their column. Totals!A1
  // sums Amount (100 + 250 + 75 = 425) and Totals!A2 points at Bolt in B3.
  void SetUp() override {
    CommandTest::SetUp();
    Fill(sheet, {{"Id", "Vendor Name", "Amount", "Note"},
                 {1.0, "Acme", 100.0, "a"},
                 {2.0, "Bolt", 250.0, "b"},
                 {3.0, "Core", 75.0, "c"}});
    sheet->SetColumnWidth(2, 2, 30.0);
    sheet->SetColumnsHidden(4, 4, true);
    other = book->AddWorksheet(nullptr, sheet);
    other->SetName("Totals");
    other->Range("A1").SetFormula("=SUM(Sales!C2:C4)");
    other->Range("A2").SetFormula("=Sales!B3");
    // The table sheet is activated again so the command works on it rather than on Totals.
    sheet->Activate();
  }
  // A null result means the command did not open a frmArrangeColumns; each test asserts against
  // that before touching controls.
  std::shared_ptr<frmArrangeColumns> Open() {
    return std::dynamic_pointer_cast<frmArrangeColumns>(DispatchCommand("ArrangeColumns", "").form);
  }
  // Reads one row's displayed texts over the used area's columns, so after a delete the vector is
  // shorter (three entries in the delete test).
  std::vector<std::string> Row(std::int32_t r) const {
    std::vector<std::string> out;
    for (std::int32_t c = 1; c <= sheet->UsedArea().col2; ++c) out.push_back(sheet->GetText(r, c));
    return out;
  }
  host::WorksheetPtr other;
};

TEST_F(ArrangeColumnsTest, NewOrderHideAndShowKeepFormulasAndWidths) {
  auto f = Open();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Get("lstColumns").ListCount(), 4);
  EXPECT_EQ(f->Get("lstState").List(3), "Hidden");
  f->Get("txtOrder").SetText("amount, VendorName");  // any case, and without blanks
  f->Get("txtHide").SetText("Id");
  f->Get("txtShow").SetText("Note");
  // Amount and Vendor Name take the first two places and the unlisted Id and Note follow in their
  // old order: Amount, Vendor Name, Id, Note.
  f->Run("cmdDone");
  ASSERT_FALSE(f->IsLoaded()) << (Messages().empty() ? "" : Messages().back());
  EXPECT_EQ(Row(1), (std::vector<std::string>{"Amount", "Vendor Name", "Id", "Note"}));
  EXPECT_EQ(Row(3), (std::vector<std::string>{"250", "Bolt", "2", "b"}));
  // Vendor Name stays at position 2, so its width of 30 is still on column 2.
  EXPECT_DOUBLE_EQ(sheet->ColumnWidth(2), 30.0);
  EXPECT_TRUE(sheet->ColumnHidden(3));
  EXPECT_FALSE(sheet->ColumnHidden(4));
  // Amount moved from C to A and the SUM follows it; A2 still reads B3 because Vendor Name stayed
  // in column B.
  EXPECT_EQ(other->Range("A1").Formula(), "=SUM(Sales!A2:A4)");
  EXPECT_EQ(other->Range("A1").Value(), Variant(425.0));
  EXPECT_EQ(other->Range("A2").Formula(), "=Sales!B3");
  EXPECT_EQ(other->Range("A2").Value(), Variant("Bolt"));
}

TEST_F(ArrangeColumnsTest, ButtonsWriteTheArrangementAndDeleteAsksFirst) {
  auto f = Open();
  ASSERT_TRUE(f);
  Control& list = f->Get("lstColumns");
  list.SetSelected(3, true);  // Note
  // Note moves from index 3 to 0 and stays selected, so the following cmdDown acts on it.
  f->Run("cmdTop");
  EXPECT_EQ(list.List(0), "Note");
  EXPECT_TRUE(list.Selected(0));
  EXPECT_EQ(f->Get("lstState").List(0), "Hidden");  // the state travels with its column
  EXPECT_EQ(f->Get("txtOrder").Text(), "Note, Id, Vendor Name, Amount");
  f->Run("cmdDown");
  EXPECT_EQ(f->Get("txtOrder").Text(), "Id, Note, Vendor Name, Amount");
  // Note now sits at index 1; it is deselected so that only Id is acted on by cmdDelete.
  list.SetSelected(1, false);
  list.SetSelected(0, true);  // Id
  // Delete takes Id out of the order text and writes it into txtDelete instead of removing
  // anything yet.
  f->Run("cmdDelete");
  EXPECT_EQ(f->Get("txtDelete").Text(), "Id");
  EXPECT_EQ(f->Get("txtOrder").Text(), "Note, Vendor Name, Amount");
  // Declined: nothing changes and the dialog stays open.
  ui.QueueAnswer(MsgBoxResult::No);
  f->Run("cmdDone");
  EXPECT_TRUE(f->IsLoaded());
  EXPECT_EQ(Row(1), (std::vector<std::string>{"Id", "Vendor Name", "Amount", "Note"}));
  // With Id deleted, Vendor Name and Amount land back in B and C, which is why both formulas below
  // come out unchanged.
  ui.QueueAnswer(MsgBoxResult::Yes);
  f->Run("cmdDone");
  ASSERT_FALSE(f->IsLoaded()) << (Messages().empty() ? "" : Messages().back());
  EXPECT_EQ(Row(1), (std::vector<std::string>{"Note", "Vendor Name", "Amount"}));
  EXPECT_TRUE(sheet->ColumnHidden(1));
  EXPECT_EQ(other->Range("A1").Formula(), "=SUM(Sales!C2:C4)");
  EXPECT_EQ(other->Range("A2").Formula(), "=Sales!B3");
}

TEST_F(ArrangeColumnsTest, RefusalsNameTheProblemAndChangeNothing) {
  struct Case {
    const char* order;
    const char* hide;
    const char* show;
    const char* remove;
    const char* message;
  };
  // The last case lists the current order and nothing else, which counts as no change at all.
  const Case cases[] = {
      {"Amount, Price", "", "", "", "There is no column \"Price\" in the table. The columns are: Id, Vendor Name, Amount, Note"},
      {"Amount, amount", "", "", "", "The column is listed twice: Amount"},
      {"", "Id", "Id", "", "A column cannot be both hidden and shown: Id"},
      {"", "Id", "", "Id", "A column cannot be both hidden and deleted: Id"},
      {"Note", "", "", "Note", "A deleted column cannot be given a place: Note"},
      {"", "", "", "Id, Vendor Name, Amount, Note", "At least one column of the table must remain."},
      {"Id, Vendor Name", "", "", "", "Nothing to change: choose a new order, or columns to hide, show or delete."},
  };
  // Each case opens a fresh dialog and unloads it, so no text from one case leaks into the next.
  for (const Case& c : cases) {
    auto f = Open();
    ASSERT_TRUE(f);
    f->Get("txtOrder").SetText(c.order);
    f->Get("txtHide").SetText(c.hide);
    f->Get("txtShow").SetText(c.show);
    f->Get("txtDelete").SetText(c.remove);
    f->Run("cmdDone");
    EXPECT_TRUE(f->IsLoaded()) << c.message;
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().back(), c.message);
    f->Unload();
  }
  // The second move would cut a merged cell: the host refuses it and the first move is undone.
  sheet->Range("A6:B6").Merge();
  auto f = Open();
  f->Get("txtOrder").SetText("Note, Vendor Name");
  f->Run("cmdDone");
  EXPECT_TRUE(f->IsLoaded());
  EXPECT_NE(Messages().back().find("The columns could not be arranged: "), std::string::npos) << Messages().back();
  // The sheet and the formula are as they were before the first move, which shows the partial
  // arrangement was undone.
  EXPECT_EQ(Row(1), (std::vector<std::string>{"Id", "Vendor Name", "Amount", "Note"}));
  EXPECT_EQ(other->Range("A1").Formula(), "=SUM(Sales!C2:C4)");
}

// The plan holds 1-based positions from the old order. For "D, B" with C removed, the order is
// D(4), B(2), then the unlisted A(1); C(3) appears only in remove. An empty return means no
// refusal.
TEST(ColumnArrangementPlan, UnlistedColumnsFollowInTheirOrder) {
  ColumnArrangement plan;
  EXPECT_EQ(PlanArrangement({"A", "B", "C", "D"}, "D, B", "", "", "C", plan), "");
  EXPECT_EQ(plan.order, (std::vector<std::int32_t>{4, 2, 1}));
  EXPECT_EQ(plan.remove, (std::vector<std::int32_t>{3}));
  EXPECT_TRUE(plan.Changes());
}

}  // namespace
}  // namespace tf::test

#include <gtest/gtest.h>

#include "QueryFixture.h"
#include "addin/modPerUser.h"
#include "base/Convert.h"
#include "query/frmQBF.h"
#include "table/CellComment.h"
#include "table/clsWorksheetSchema.h"

namespace tf::test {
namespace {

class QBFTest : public QueryTest {
 protected:
  void SetUp() override {
    QueryTest::SetUp();
    Fill({{"Vendor", "Amount"}, {"acme", 1200}, {"Bolt", 40}, {"ajax", 300}, {"Crane", 5000}});
    before = sheet->GetValues(sheet->UsedArea());
  }
  void ExpectSourceUnchanged() {
    EXPECT_EQ(sheet->UsedArea().col2, 2);
    const Block now = sheet->GetValues(host::Area{1, 1, 5, 2});
    for (std::int32_t r = 1; r <= 5; ++r)
      for (std::int32_t c = 1; c <= 2; ++c) EXPECT_EQ(DisplayText(now(r, c)), DisplayText(before(r, c)));
  }
  Block before;
};

TEST_F(QBFTest, RowsWhereTheFormulaIsTrueWithRelativeReferences) {
  auto form = Open<frmQBF>();
  ASSERT_TRUE(form);
  form->Get("txtCriteria").SetText("=AND(B2>=200, tfLike(A2, \"a*\"))");
  form->Run("cmdDone");
  EXPECT_FALSE(form->IsLoaded());
  EXPECT_EQ(FirstColumn("Query From Sales"), (std::vector<std::string>{"acme", "ajax"}));
  EXPECT_EQ(ReadCellComment(book->FindWorksheet("Query From Sales")->Range("A1")),
            "Tallyframe Query Formula\nFrom Sales\nFormula =AND(B2>=200, tfLike(A2, \"a*\"))\n# Rows: 2");
  ExpectSourceUnchanged();
  EXPECT_EQ(modPerUser::GetUserSetting("Settings", "QBFCriteria", ""), "=AND(B2>=200, tfLike(A2, \"a*\"))");
  // The next opening proposes the last formula.
  sheet->Activate();
  form = Open<frmQBF>(true);
  EXPECT_EQ(form->Get("txtCriteria").Text(), "=AND(B2>=200, tfLike(A2, \"a*\"))");
  form->Get("txtCriteria").SetText("B2<100");  // without "=" too
  form->Run("cmdDone");
  EXPECT_EQ(DisplayText(sheet->Range("C3").Value()), "+");
  EXPECT_EQ(DisplayText(sheet->Range("C2").Value()), "");
}

TEST_F(QBFTest, AFailedQueryLeavesNoTemporaryColumn) {
  struct Case {
    const char* formula;
    const char* message;
  } cases[] = {
      {"", "You did not enter a formula"},
      {"=B2>>1", "There is something wrong with your formula."},
      {"=NOSUCHFUNCTION(B2)", "There is something wrong with your formula."},
      {"=B2>1000000", "No rows matched your criteria"},
  };
  for (const Case& c : cases) {
    auto form = Open<frmQBF>();
    ASSERT_TRUE(form);
    form->Get("txtCriteria").SetText(c.formula);
    ui.ClearRecord();
    form->Run("cmdDone");
    ASSERT_FALSE(ui.MessageTexts().empty()) << c.formula;
    EXPECT_EQ(ui.MessageTexts().back(), c.message);
    ExpectSourceUnchanged();
    EXPECT_EQ(book->WorksheetCount(), 1);
    form->Unload();
  }
}

}  // namespace
}  // namespace tf::test

namespace tf::test {
namespace {

TEST_F(QBFTest, LargeSheetsAreCalculatedInBlocksAndACancelStopsTheCalculation) {
  // 10,000 rows: two blocks, the formula's relative references moved across their seam.
  constexpr std::int32_t kRows = 10000;
  Block data(kRows + 1, 2);
  data(1, 1) = Variant("Vendor");
  data(1, 2) = Variant("Amount");
  for (std::int32_t r = 2; r <= kRows + 1; ++r) {
    data(r, 1) = Variant("v" + std::to_string(r));
    data(r, 2) = Variant(static_cast<double>((r * 37) % 101));
  }
  sheet->Range("A1").Resize(kRows + 1, 2).SetValues(data);
  clsWorksheetSchema schema;
  ASSERT_TRUE(schema.Init());
  std::string problem;
  const std::vector<bool> flags = frmQBF::EvaluateRows(schema, "=B2>B3", problem);
  ASSERT_TRUE(problem.empty()) << problem;
  for (std::int32_t r = 2; r <= kRows + 1; ++r) {
    const double next = r <= kRows ? data(r + 1, 2).Number() : 0;  // the empty cell below the table is 0
    const bool expected = data(r, 2).Number() > next;
    ASSERT_EQ(flags[static_cast<std::size_t>(r)], expected) << r;
  }
  EXPECT_EQ(sheet->UsedArea().col2, 2);

  auto form = Open<frmQBF>();
  ASSERT_TRUE(form);
  form->Get("txtCriteria").SetText("=B2>50");
  ui.CancelAfterPolls(2);  // the first block is calculated, then the cancel
  form->Run("cmdDone");
  EXPECT_EQ(ui.StatusPolls(), 2);
  EXPECT_EQ(ui.MessageTexts().back(),
            "Cancelled: the query was stopped before it finished; nothing was written and the sheet is as it was.");
  EXPECT_TRUE(form->IsLoaded());
  EXPECT_EQ(book->WorksheetCount(), 1);
  EXPECT_EQ(sheet->UsedArea().col2, 2);  // no QBFtemp left
  EXPECT_EQ(sheet->Range("B4000").Value(), data(4000, 2));
}

}  // namespace
}  // namespace tf::test

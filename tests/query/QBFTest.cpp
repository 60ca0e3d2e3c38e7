#include <gtest/gtest.h>

#include "QueryFixture.h"
#include "addin/modPerUser.h"
#include "base/Convert.h"
#include "query/frmQBF.h"
#include "table/CellComment.h"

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

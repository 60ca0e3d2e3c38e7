/*
 * Exercises the criteria builder: its static helpers that turn a typed value into a formula
 * literal and read a formula back from save-file text, then a full pass in which a column, an
 * operator and a value are added to a formula that cmdDone writes into the Query By Formula
 * criteria box. A second builder, opened without an opener, checks that a file lacking the save
 * header leaves the formula untouched and that clearing goes ahead only on a Yes answer.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "QueryFixture.h"
#include "addin/TestSupport.h"
#include "query/frmBuildCriteria.h"
#include "query/frmQBF.h"

namespace tf::test {
namespace {

TEST(BuildCriteriaValues, TextsQuotedDatesAsDateNumbersAsIs) {
  EXPECT_EQ(frmBuildCriteria::ValueLiteral("1200.5"), "1200.5");
  EXPECT_EQ(frmBuildCriteria::ValueLiteral("Acme \"Ltd\""), "\"Acme \"\"Ltd\"\"\"");
  EXPECT_EQ(frmBuildCriteria::ValueLiteral("1/31/2024"), "DATE(2024,1,31)");
  EXPECT_EQ(frmBuildCriteria::ValueLiteral("2024-02-29"), "DATE(2024,2,29)");
  EXPECT_EQ(frmBuildCriteria::ValueLiteral("2/30/2024"), "\"2/30/2024\"");  // no such date: a text
  // FileText adds the save-file header to a formula and FormulaOfFile takes it off again; a bare
  // formula with a line break carries no header and gives nothing back.
  EXPECT_EQ(frmBuildCriteria::FormulaOfFile(frmBuildCriteria::FileText("=B2>5")), "=B2>5");
  EXPECT_FALSE(frmBuildCriteria::FormulaOfFile("=B2>5\r\n"));
}

class BuildCriteriaTest : public QueryTest {
 protected:
  void SetUp() override {
    QueryTest::SetUp();
    Fill({{"Vendor", "Amount"}, {"acme", 1200}, {"Bolt", 40}});
  }
};

TEST_F(BuildCriteriaTest, BuildsTheFormulaAndHandsItToQueryByFormula) {
  auto qbf = Open<frmQBF>();
  ASSERT_TRUE(qbf);
  qbf->Get("txtCriteria").SetText("");
  auto builder = std::make_shared<frmBuildCriteria>();
  // The opener is the QBF form, which is what lets cmdDone write the finished formula into its
  // txtCriteria box.
  builder->SetOpener(qbf);
  builder->Load();
  ASSERT_TRUE(builder->Initialize());
  builder->Get("lstColumns").SetText("Amount");
  builder->Run("cmdAddColumn");
  builder->Get("lstOperators").SetText(">=");
  builder->Run("cmdAddOperator");
  builder->Get("txtValue").SetText("100");
  builder->Run("cmdAddValue");
  // Amount is the second filled column, so it is referred to as B2, the first data row.
  EXPECT_EQ(builder->Get("txtFormula").Text(), "=B2>=100");
  builder->Run("cmdDone");
  EXPECT_EQ(qbf->Get("txtCriteria").Text(), "=B2>=100");

  // A file without the header is refused; "Are you sure?" guards clearing.
  TempFolder folder;
  const std::string path = folder / "not-a-formula.txt";
  // The file holds a plain formula with no header, so loading it must be refused.
  std::ofstream(path) << "=B2>1\n";
  builder = std::make_shared<frmBuildCriteria>();
  builder->Load();
  ASSERT_TRUE(builder->Initialize());
  builder->Get("txtFormula").SetText("=A2=\"x\"");
  ui.QueueFile(path);
  builder->Run("cmdLoad");
  ASSERT_FALSE(ui.MessageTexts().empty());
  EXPECT_EQ(ui.MessageTexts().back(), "The selected file is not a formula save file");
  EXPECT_EQ(builder->Get("txtFormula").Text(), "=A2=\"x\"");
  ui.QueueAnswer(MsgBoxResult::No);
  builder->Run("cmdClear");
  EXPECT_EQ(builder->Get("txtFormula").Text(), "=A2=\"x\"");
  ui.QueueAnswer(MsgBoxResult::Yes);
  builder->Run("cmdClear");
  EXPECT_EQ(builder->Get("txtFormula").Text(), "");
}

}  // namespace
}  // namespace tf::test

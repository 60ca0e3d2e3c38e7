// The built-in macros shipped in the program folder run on an ordinary sheet.

#include <gtest/gtest.h>

#include "MacroFixture.h"

namespace tf::test {
namespace {

// Points the program folder at the built data so that the shipped macros are found, and fills
// Sales with twenty ordinary rows and one outlier.
class BuiltIn : public MacroTest {
 protected:
  void SetUp() override {
    MacroTest::SetUp();
    gState().sProgramFolder = std::string(TF_BINARY_DIR) + "/data";
    std::vector<std::vector<Variant>> rows = {{"Vendor", "Amount", "Units"}};
    for (int i = 0; i < 20; ++i) rows.push_back({"V" + std::to_string(i), 100.0 + i, static_cast<double>(i % 3)});
    // The outlier lands on sheet row 22, below the header and the twenty rows.
    rows.push_back({"Odd", 10000.0, 1.0});
    Fill(sheet, rows);
  }
};

TEST_F(BuiltIn, ProfileNumericColumnsWritesTheStatisticsOfEveryNumberColumn) {
  ASSERT_TRUE(IsBuiltIn("Profile Numeric Columns"));
  EXPECT_EQ(RunMacroFile("Profile Numeric Columns", MacroPath("Profile Numeric Columns")), ScriptOutcome::Completed);
  EXPECT_TRUE(Messages().empty());
  host::WorksheetPtr out = book->FindWorksheet("Stats Sales");
  ASSERT_TRUE(out);
  // Only the numeric columns reach the output sheet: Amount and Units head columns 2 and 3, and
  // Vendor is left out.
  EXPECT_EQ(out->GetText(1, 2), "Amount");
  EXPECT_EQ(out->GetText(1, 3), "Units");
}

TEST_F(BuiltIn, TagOutliersTagsAndHighlightsTheOddRow) {
  EXPECT_EQ(RunMacroFile("Tag Outliers", MacroPath("Tag Outliers")), ScriptOutcome::Completed);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(sheet->GetText(1, 4), "Tags");
  EXPECT_EQ(sheet->GetText(22, 4), "+");
  EXPECT_EQ(sheet->GetText(2, 4), "");
  // The macro must leave Sales as the active sheet.
  EXPECT_EQ(app->ActiveSheet()->Name(), "Sales");
}

}  // namespace
}  // namespace tf::test

/*
 * Exercises the match dialog, which picks rows of the Sales sheet whose chosen column value is, or
 * with optMatch(1) set is not, among the values of up to three ranges, copying them to a new sheet
 * or, in tag mode, marking them in a new column. It also covers the refusals, and the approximate
 * column match that writes one score column per ticked measure. The fixture adds a Lists sheet
 * holding the range values and then reactivates Sales, so Sales is the active sheet when each
 * dialog opens.
 */
#include <gtest/gtest.h>

#include "QueryFixture.h"
#include "addin/FormDriver.h"
#include "query/frmApproxColumnMatch.h"
#include "query/frmMatch.h"
#include "table/CellComment.h"

namespace tf::test {
namespace {

class MatchTest : public QueryTest {
 protected:
  void SetUp() override {
    QueryTest::SetUp();
    Fill({{"Vendor", "Amount", "Other"},
          {"acme", 10, "ACME LIMITED"},
          {"Bolt", 20, "bolt"},
          {"Crane", 30, ""},
          {"Smith, J.", 40, "SMITH J"}});
    lists = book->AddWorksheet();
    lists->SetName("Lists");
    lists->Range("A1").SetValue(Variant("ACME"));
    lists->Range("A2").SetValue(Variant("crane"));
    lists->Range("C5").SetValue(Variant(20));
    sheet->Activate();
  }
  // Each setting is "control=value" applied through SetControlByText; clearing the record just
  // before cmdDone means the messages read afterwards come from this run alone.
  void Run(Form& form, const std::vector<std::string>& settings) {
    for (const std::string& s : settings) SetControlByText(form, s);
    ui.ClearRecord();
    form.Run("cmdDone");
  }
  host::WorksheetPtr lists;
};

TEST_F(MatchTest, RowsWhoseValueIsOrIsNotInTheRanges) {
  struct Case {
    std::vector<std::string> settings;
    std::vector<std::string> rows;
  };
  // The Amount case matches only Bolt's 20 against Lists!C5, since the texts in A1:A2 equal no
  // number; the optMatch(1) case inverts the first case, keeping the rows whose vendor is in
  // neither list.
  const Case cases[] = {
      {{"lstColumns=Vendor", "txtItemRange(1)=Lists!A1:A2"}, {"acme", "Crane"}},  // letter case ignored
      {{"lstColumns=Amount", "txtItemRange(1)=Lists!A1:A2", "txtItemRange(2)=Lists!C5"}, {"Bolt"}},
      {{"lstColumns=Vendor", "txtItemRange(1)=Lists!A1:A2", "optMatch(1)=True"}, {"Bolt", "Smith, J."}},
  };
  for (const Case& c : cases) {
    // Every case writes to the same output sheet, so the previous one is deleted and Sales
    // reactivated before the next dialog opens.
    if (host::WorksheetPtr old = book->FindWorksheet("Matches From Sales")) old->Delete();
    sheet->Activate();
    auto form = Open<frmMatch>();
    ASSERT_TRUE(form);
    Run(*form, c.settings);
    EXPECT_FALSE(form->IsLoaded()) << c.settings[0];
    EXPECT_EQ(FirstColumn("Matches From Sales"), c.rows) << c.settings[0];
  }
  // This comment belongs to the last case, which kept two rows; ranges 2 and 3 were never set and
  // show blank.
  EXPECT_EQ(ReadCellComment(book->FindWorksheet("Matches From Sales")->Range("A1")),
            "Tallyframe Match\nFrom Sales\nMatch Range 1: Lists!A1:A2\nMatch Range 2: \nMatch Range 3: \n# Rows: 2");
  sheet->Activate();
  auto tagging = Open<frmMatch>(true);
  // In tag mode only acme matches ACME, so D1 gets the Tags header, row 2 a plus and Bolt's row
  // nothing.
  Run(*tagging, {"lstColumns=Vendor", "txtItemRange(1)=Lists!A1"});
  EXPECT_EQ(DisplayText(sheet->Range("D1").Value()), "Tags");
  EXPECT_EQ(DisplayText(sheet->Range("D2").Value()), "+");
  EXPECT_EQ(DisplayText(sheet->Range("D3").Value()), "");
}

TEST_F(MatchTest, MatchRefusals) {
  struct Case {
    std::vector<std::string> settings;
    const char* message;
    // Whether the dialog is still loaded after the message: false only for the case whose range
    // matches no item.
    bool staysOpen;
  } cases[] = {
      {{}, "You have not selected a column to match.", true},
      {{"lstColumns=Vendor"}, "You didn't specify any ranges", true},
      {{"lstColumns=Vendor", "txtItemRange(2)=Lists!A1"}, "Ranges are out of order", true},
      {{"lstColumns=Vendor", "txtItemRange(1)=Nowhere!Q"}, "Invalid Range: Nowhere!Q", true},
      {{"lstColumns=Vendor", "txtItemRange(1)=Lists!C5"}, "No items were matched", false},
  };
  for (const Case& c : cases) {
    auto form = Open<frmMatch>();
    ASSERT_TRUE(form);
    Run(*form, c.settings);
    ASSERT_FALSE(ui.MessageTexts().empty()) << c.message;
    EXPECT_EQ(ui.MessageTexts().back(), c.message);
    EXPECT_EQ(form->IsLoaded(), c.staysOpen) << c.message;
    // No refusal, the empty result included, may add a sheet: the workbook keeps Sales and Lists
    // only.
    EXPECT_EQ(book->WorksheetCount(), 2);
    form->Unload();
  }
}

TEST_F(MatchTest, ApproximateColumnMatchAddsOneColumnPerMeasure) {
  auto form = Open<frmApproxColumnMatch>();
  ASSERT_TRUE(form);
  Run(*form, {"lstColumns=Vendor,Other", "chkDistance=1", "chkL2r=1", "chkR2l=1"});
  EXPECT_FALSE(form->IsLoaded());
  // The area runs from row 1, column 4 to row 5, column 6, the three columns written after Vendor,
  // Amount and Other, so row 1 holds their headers.
  const Block b = sheet->GetValues(host::Area{1, 4, 5, 6});
  EXPECT_EQ(b(1, 1).Text(), "DistanceMatch");
  EXPECT_EQ(b(1, 2).Text(), "LeftToRightMatch");
  EXPECT_EQ(b(1, 3).Text(), "RightToLeftMatch");
  // ACME / ACMELIMITED: 7 edits, prefix 4 of 4, suffix 0.
  EXPECT_EQ(b(2, 1).Number(), 7);
  EXPECT_EQ(b(2, 2).Number(), 1.0);
  EXPECT_EQ(b(2, 3).Number(), 0.0);
  EXPECT_EQ(b(3, 1).Number(), 0);    // Bolt / bolt
  EXPECT_EQ(b(4, 1).Number(), 5);    // Crane / empty: the other's length
  EXPECT_EQ(b(4, 2).Number(), 0.0);  // an empty side gives 0
  EXPECT_EQ(b(5, 1).Number(), 0);    // Smith, J. / SMITH J
  EXPECT_EQ(ReadCellComment(sheet->Range("D1")), "Tallyframe Levenshtein distance factor\nVendor matched with Other");

  // Two refusals follow, one column instead of two and no measure ticked; each leaves the dialog
  // open.
  for (const auto& [settings, message] :
       std::vector<std::pair<std::vector<std::string>, const char*>>{
           {{"lstColumns=Vendor", "chkDistance=1"}, "You must select 2 columns to match."},
           {{"lstColumns=Vendor,Other"}, "You must select at least one match option"}}) {
    auto again = Open<frmApproxColumnMatch>();
    Run(*again, settings);
    ASSERT_FALSE(ui.MessageTexts().empty());
    EXPECT_EQ(ui.MessageTexts().back(), message);
    EXPECT_TRUE(again->IsLoaded());
    again->Unload();
  }
}

}  // namespace
}  // namespace tf::test

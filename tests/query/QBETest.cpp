/*
 * Exercises query by example on a five-row Sales sheet: the text helpers for letter case,
 * punctuation and trailing zeros, each criteria test by column type, how the And, Or and Not
 * switches combine tests within and across columns, tag mode, refusals, a cancelled long run, the
 * criteria panel that follows the shown column, the script lines the form emits, and the
 * remembered dates of the date pickers. Open builds a frmQBE directly, with bTag set before Load,
 * and gives back null when Initialize fails. Copied rows land on a sheet named Query From Sales,
 * whose first column CopiedVendors reads from row 2.
 */
#include <gtest/gtest.h>

#include "QueryFixture.h"
#include "base/DateSerial.h"
#include "addin/modPerUser.h"
#include "query/DatePickerMRU.h"
#include "query/QueryByExample.h"
#include "query/clsQBE.h"
#include "query/frmQBE.h"
#include "addin/ScriptBuffer.h"
#include "table/CellComment.h"

namespace tf::test {
namespace {

TEST(QBETextTests, CaseAndPunctuationByCharacterCode) {
  struct Case {
    const char* text;
    bool lower, upper, mixed, punctuation;
  } cases[] = {
      {"abc", true, false, false, false}, {"Abc", false, false, true, false}, {"ABC", false, true, false, false},
      {"123", true, true, false, false},  {"a.b", true, false, false, true},  {"x~", true, false, false, true},
      {"Été", false, false, false, false},  // accented letters are neither a-z nor A-Z
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsLowerCaseText(c.text), c.lower) << c.text;
    EXPECT_EQ(IsUpperCaseText(c.text), c.upper) << c.text;
    EXPECT_EQ(IsMixedCaseText(c.text), c.mixed) << c.text;
    EXPECT_EQ(HasPunctuation(c.text), c.punctuation) << c.text;
  }
}

TEST(QBETextTests, TrailingZerosOfTheDigitsWithoutThePoint) {
  // Zeros are counted on the digits with the point removed: 1200 gives 1200, ending in two zeros,
  // while 1200.5 gives 12005.
  EXPECT_TRUE(EndsInZeros(1200, 2));
  EXPECT_FALSE(EndsInZeros(1200.5, 2));  // "12005" ends "05"
  EXPECT_FALSE(EndsInZeros(1200, 3));
  // The sign is not a digit, so -500 still ends in two zeros.
  EXPECT_TRUE(EndsInZeros(-500, 2));
  EXPECT_TRUE(EndsInZeros(10.0, 1));
  // 0.5 reads as 05, which ends in 5.
  EXPECT_FALSE(EndsInZeros(0.5, 1));
}

class QBETest : public AnalysisTest {
 protected:
  void SetUp() override {
    AnalysisTest::SetUp();
    const double jan5 = DateSerial(2024, 1, 5);   // a Friday
    const double mar1 = DateSerial(2024, 3, 1);
    const double dec31 = DateSerial(2023, 12, 31);  // a Sunday
    // The row order fixes the vendor lists expected below: Acme Ltd, acme, BOLT CO with no Paid
    // date, Crane, Inc. and delta.
    Fill({{"Vendor", "Amount", "Paid"},
          {"Acme Ltd", 1200, Variant::Date(jan5)},
          {"acme", 1200.5, Variant::Date(mar1)},
          {"BOLT CO", -40, Variant()},
          {"Crane, Inc.", 0, Variant::Date(dec31)},
          {"delta", 250, Variant::Date(jan5)}});
  }
  void TearDown() override {
    // Every form is unloaded before the fixture is torn down, so no dialog a test left loaded
    // reaches the next test.
    Form::UnloadAll();
    AnalysisTest::TearDown();
  }
  std::shared_ptr<frmQBE> Open(bool tagMode = false) {
    auto form = std::make_shared<frmQBE>();
    // Tag mode is set before Load, so the form starts in it, as the Tag By Example caption checked
    // later shows.
    form->bTag = tagMode;
    form->Load();
    if (!form->Initialize()) return nullptr;
    return form;
  }
  // The column's criteria panel, as a user fills it.
  static void Show(frmQBE& form, const char* column) { form.Get("cmbColumn").SetText(column); }
  static void Set(frmQBE& form, const char* control, const Variant& value) { form.Get(control).SetValue(value); }
  // The first-column values of the copied rows.
  std::vector<std::string> CopiedVendors() {
    host::WorksheetPtr out = book->FindWorksheet("Query From Sales");
    if (!out) return {};
    std::vector<std::string> v;
    const Block b = out->GetValues(out->UsedArea());
    for (std::int32_t r = 2; r <= b.Rows(); ++r) v.push_back(b(r, 1).Text());
    return v;
  }
};

TEST_F(QBETest, EachTestByColumnType) {
  struct Case {
    const char* column;
    std::vector<std::pair<const char*, Variant>> settings;
    std::vector<std::string> expected;
  };
  // Text tests ignore letter case: "ACME, delt" lists two items, found inside Acme Ltd, acme and
  // delta; equal to ACME keeps only acme; at least c keeps Crane and delta. Number containment
  // reads the digits, so 00.5 is found in 1200.5. Day 6 is Friday, the weekday of both January 5
  // rows. Older than 1/5/2024 keeps only December 31, so the boundary date is left out; older than
  // 30 days before 3/1/2024 keeps the three dates before January 31. The blank Paid date of BOLT
  // CO passes only the blank test.
  const Case cases[] = {
      {"Vendor", {{"chkItemsContaining", 1}, {"txtItemsContaining", "ACME, delt"}}, {"Acme Ltd", "acme", "delta"}},
      {"Vendor", {{"chkItemsEQ", 1}, {"txtItemsEQ", "ACME"}}, {"acme"}},
      {"Vendor", {{"chkItemsGE", 1}, {"txtItemsGE", "c"}}, {"Crane, Inc.", "delta"}},
      {"Vendor", {{"chkLowerCase", 1}}, {"acme", "delta"}},
      {"Vendor", {{"chkUpperCase", 1}}, {"BOLT CO"}},
      {"Vendor", {{"chkMixedCase", 1}}, {"Acme Ltd", "Crane, Inc."}},
      {"Vendor", {{"chkPunctuation", 1}}, {"Crane, Inc."}},
      {"Amount", {{"chkItems0Trailing", 1}, {"txtItems0Trailing", "2"}}, {"Acme Ltd", "Crane, Inc."}},  // 0 too
      {"Amount", {{"chkItemsEQ", 1}, {"txtItemsEQ", "250, 0"}}, {"Crane, Inc.", "delta"}},
      {"Amount", {{"chkItemsLE", 1}, {"txtItemsLE", "0"}}, {"BOLT CO", "Crane, Inc."}},
      {"Amount", {{"chkItems0", 1}}, {"Crane, Inc."}},
      {"Amount", {{"chkNegativeItems", 1}}, {"BOLT CO"}},
      {"Amount", {{"chkItemsContaining", 1}, {"txtItemsContaining", "00.5"}}, {"acme"}},
      {"Paid", {{"chkBlankDates", 1}}, {"BOLT CO"}},
      {"Paid", {{"chkYearEquals", 1}, {"txtYearEquals", "2023"}}, {"Crane, Inc."}},
      {"Paid", {{"chkDOWEquals", 1}, {"txtDOWEquals", "6"}}, {"Acme Ltd", "acme", "delta"}},  // Fridays
      {"Paid", {{"chkItemsOlderThan", 1}, {"dtItemsOlderThan", "1/5/2024"}}, {"Crane, Inc."}},
      {"Paid",
       {{"chkDatesBetween", 1}, {"dtDatesBetween1", "1/1/2024"}, {"dtDatesBetween2", "3/1/2024"}},
       {"Acme Ltd", "acme", "delta"}},
      {"Paid",
       {{"chkItemsOlderThanDays", 1}, {"txtItemsOlderThanDays", "30"}, {"dtItemsOlderThanDaysDate", "3/1/2024"}},
       {"Acme Ltd", "Crane, Inc.", "delta"}},
  };
  // Each case deletes the previous output sheet and reactivates Sales, so the new dialog queries
  // Sales again.
  for (const Case& c : cases) {
    if (host::WorksheetPtr old = book->FindWorksheet("Query From Sales")) old->Delete();
    sheet->Activate();
    auto form = Open();
    ASSERT_TRUE(form);
    Show(*form, c.column);
    for (const auto& [control, value] : c.settings) Set(*form, control, value);
    form->Run("cmdDone");
    // The last message, if any, is printed so that an unexpected refusal explains the failure.
    EXPECT_FALSE(form->IsLoaded()) << c.column << " " << c.settings[0].first << " " << (ui.MessageTexts().empty() ? "" : ui.MessageTexts().back());
    EXPECT_EQ(CopiedVendors(), c.expected) << c.column << " " << c.settings[0].first;
  }
}

TEST_F(QBETest, AndOrNotAndTheColumnsCombined) {
  struct Case {
    // Each flag is a checkbox: numberAnd joins the two Amount tests, fieldAnd joins Amount with
    // Vendor, and negate is chkNot.
    bool numberAnd, fieldAnd, negate;
    std::vector<std::string> expected;
  };
  // Amount: >= 200 with +ve; Vendor: lower case.
  const Case cases[] = {
      {false, true, false, {"acme", "delta"}},                            // (>=200 or >0) and lower
      {true, true, false, {"acme", "delta"}},                             // (>=200 and >0) and lower
      {true, false, false, {"Acme Ltd", "acme", "delta"}},                // either column
      {false, true, true, {"BOLT CO", "Crane, Inc."}},                    // neither test holds, not lower
      {true, false, true, {"Acme Ltd", "BOLT CO", "Crane, Inc."}},        // not (both) or not lower
  };
  for (const Case& c : cases) {
    if (host::WorksheetPtr old = book->FindWorksheet("Query From Sales")) old->Delete();
    sheet->Activate();
    auto form = Open();
    ASSERT_TRUE(form);
    Show(*form, "Amount");
    Set(*form, "chkItemsGE", 1);
    Set(*form, "txtItemsGE", "200");
    Set(*form, "chkPositiveItems", 1);
    Show(*form, "Vendor");
    Set(*form, "chkLowerCase", 1);
    Set(*form, "chkNumberAnd", c.numberAnd ? 1 : 0);
    Set(*form, "chkFieldAnd", c.fieldAnd ? 1 : 0);
    Set(*form, "chkNot", c.negate ? 1 : 0);
    form->Run("cmdDone");
    EXPECT_EQ(CopiedVendors(), c.expected) << c.numberAnd << c.fieldAnd << c.negate;
  }
}

TEST_F(QBETest, TagModeTagsInPlaceAndDescribesTheCopy) {
  auto form = Open(true);
  ASSERT_TRUE(form);
  EXPECT_EQ(form->Caption(), "Tag By Example");
  Show(*form, "Amount");
  Set(*form, "chkPositiveItems", 1);
  form->Run("cmdDone");
  EXPECT_FALSE(form->IsLoaded());
  EXPECT_FALSE(book->FindWorksheet("Query From Sales"));
  // Column D, rows 1 to 6, is the new Tags column after Paid; rows 2, 3 and 6 hold positive
  // amounts, while row 4 is BOLT CO at -40.
  const Block tags = sheet->GetValues(host::Area{1, 4, 6, 4});
  EXPECT_EQ(tags(1, 1).Text(), "Tags");
  EXPECT_EQ(tags(2, 1).Text(), "+");
  EXPECT_EQ(tags(3, 1).Text(), "+");
  // An untagged cell may be empty or hold an empty text; either passes.
  EXPECT_TRUE(tags(4, 1).IsEmpty() || tags(4, 1).Text().empty());
  EXPECT_EQ(tags(6, 1).Text(), "+");

  // A second, copying query follows, so its output sheet's comment can be checked for the criteria
  // and row count.
  sheet->Activate();
  form = Open();
  Show(*form, "Vendor");
  Set(*form, "chkItemsEQ", 1);
  Set(*form, "txtItemsEQ", "delta");
  form->Run("cmdDone");
  host::WorksheetPtr out = book->FindWorksheet("Query From Sales");
  ASSERT_TRUE(out);
  EXPECT_EQ(ReadCellComment(out->Range("A1")),
            "Tallyframe Query By Example\nFrom Sales\nCriteria Vendor = delta\n# Rows: 1");
}

TEST_F(QBETest, RefusalsKeepTheDialogOpenAndTheSheetAsItWas) {
  struct Case {
    std::vector<std::pair<const char*, Variant>> settings;
    const char* message;
  };
  const Case cases[] = {
      {{}, "You have not selected any columns"},
      {{{"lstColumns", "Vendor"}, {"chkCopyRows", 0}}, "You must select an option for selected rows"},
      {{{"lstColumns", "Vendor"}}, "You didn't select any options"},
      {{{"cmbColumn", "Vendor"}, {"chkItemsContaining", 1}}, "You didn't enter anything for the Items Containing field."},
      {{{"cmbColumn", "Vendor"}, {"chkItemsEQ", 1}}, "You didn't enter anything for the Items Equal To field."},
      {{{"cmbColumn", "Vendor"}, {"chkItemsGE", 1}}, "You didn't enter anything for the Items >= To field."},
      {{{"cmbColumn", "Vendor"}, {"chkItemsLE", 1}}, "You didn't enter anything for the Items <= To field."},
      {{{"cmbColumn", "Amount"}, {"chkItems0Trailing", 1}},
       "You didn't enter anything for the number of trailing zeros field."},
      {{{"cmbColumn", "Amount"}, {"chkItemsGE", 1}, {"txtItemsGE", "ten"}}, "Not a number for column Amount: \"ten\""},
      {{{"cmbColumn", "Paid"}, {"chkMonthEquals", 1}, {"txtMonthEquals", "13"}},
       "Month must be a whole number from 1 to 12 for column Paid"},
      {{{"cmbColumn", "Vendor"}, {"chkItemsEQ", 1}, {"txtItemsEQ", "nobody"}}, "No rows matched your criteria"},
  };
  // Kept so the row count of Sales can be compared after every refusal.
  const Block before = sheet->GetValues(sheet->UsedArea());
  for (const Case& c : cases) {
    auto form = Open();
    ASSERT_TRUE(form);
    // For the empty case the first list entry is deselected, which gives the no-columns refusal.
    if (c.settings.empty()) form->Get("lstColumns").SetSelected(0, false);
    for (const auto& [control, value] : c.settings) {
      // A lstColumns setting selects the first entry, Vendor; its Variant value is not used.
      if (std::string_view(control) == "lstColumns") {
        form->Get("lstColumns").SetSelected(0, true);
      } else {
        Set(*form, control, value);
      }
    }
    ui.ClearRecord();
    form->Run("cmdDone");
    ASSERT_FALSE(ui.MessageTexts().empty()) << c.message;
    EXPECT_EQ(ui.MessageTexts().back(), c.message);
    // Only "No rows matched" ends the run.
    EXPECT_EQ(form->IsLoaded(), std::string_view(c.message) != "No rows matched your criteria") << c.message;
    form->Unload();
    EXPECT_EQ(book->WorksheetCount(), 1);
    // No output sheet is added and Sales keeps three columns, so no Tags column was written
    // either.
    EXPECT_EQ(sheet->UsedArea().col2, 3) << c.message;
  }
  EXPECT_EQ(sheet->GetValues(sheet->UsedArea()).Rows(), before.Rows());
}

TEST_F(QBETest, ACancelKeepsTheRowsSelectedBeforeIt) {
  // 9000 data rows with Amount set to the row number, so every row is positive and the count
  // copied equals the rows examined.
  Block rows(9001, 3);
  rows(1, 1) = Variant("Vendor");
  rows(1, 2) = Variant("Amount");
  rows(1, 3) = Variant("Paid");
  for (std::int32_t r = 2; r <= 9001; ++r) {
    rows(r, 1) = Variant("v");
    rows(r, 2) = Variant(r);
  }
  sheet->Range("A1").Resize(9001, 3).SetValues(rows);
  auto form = Open();
  ASSERT_TRUE(form);
  Show(*form, "Amount");
  Set(*form, "chkPositiveItems", 1);
  ui.CancelAfterPolls(1);  // the first progress poll, after 4095 rows
  form->Run("cmdDone");
  EXPECT_FALSE(form->IsLoaded());
  // The 4095 rows examined before the poll are sheet rows 2 to 4096, all positive and all copied,
  // which is why the comment names row 4096.
  EXPECT_EQ(CopiedVendors().size(), 4095u);
  EXPECT_NE(ReadCellComment(book->FindWorksheet("Query From Sales")->Range("A1")).find("# Rows: 4095\nCancelled after row 4096"),
            std::string::npos);
  EXPECT_EQ(ui.MessageTexts().back(), "Cancelled: only the rows examined before the cancel were selected.");
}

TEST_F(QBETest, CriteriaPanelFollowsTheShownColumn) {
  auto form = Open();
  ASSERT_TRUE(form);
  Show(*form, "Amount");
  Set(*form, "chkPositiveItems", 1);
  EXPECT_FALSE(form->Get("chkMixedCase").Enabled());  // a text test on a number column
  Show(*form, "Vendor");
  // Switching to Vendor clears and disables the number test on screen, while the record kept for
  // Amount is untouched: showing Amount again brings the tick back.
  EXPECT_EQ(form->Get("chkPositiveItems").Value().Number(), 0.0);
  EXPECT_FALSE(form->Get("chkPositiveItems").Enabled());
  EXPECT_TRUE(form->Get("chkMixedCase").Enabled());
  Show(*form, "Amount");
  EXPECT_EQ(form->Get("chkPositiveItems").Value().Number(), 1.0);
  // Entry 0, Vendor, is shown but has no ticked test, so it is not selected; entry 1, Amount, is
  // selected because its record has bPositiveItems set.
  EXPECT_FALSE(form->Get("lstColumns").Selected(0));  // shown, but no test of it ticked
  EXPECT_TRUE(form->Get("lstColumns").Selected(1));
  EXPECT_TRUE(clsQBE::Records()[1].bPositiveItems);
}

TEST_F(QBETest, SettingsLinesNameTheOptionsTheColumnsAndEachColumnsCriteria) {
  auto form = Open();
  ASSERT_TRUE(form);
  Show(*form, "Paid");
  Set(*form, "chkDatesBetween", 1);
  Set(*form, "dtDatesBetween1", "1/1/2024");
  Set(*form, "dtDatesBetween2", "3/1/2024");
  Show(*form, "Vendor");
  Set(*form, "chkItemsEQ", 1);
  Set(*form, "txtItemsEQ", "say \"hi\"");
  Set(*form, "chkTextAnd", 1);
  // Start begins a fresh buffer; EmitControlLines writes the form's state as script lines and
  // CompletedLines returns them in order.
  ScriptBuffer buffer;
  buffer.Start();
  form->EmitControlLines(buffer);
  const std::vector<std::string> lines = buffer.CompletedLines();
  // The first 13 lines are fixed: the form-wide switches, the column list with its selections
  // (Vendor and Paid, the two columns with criteria), then Reset and column 1, Vendor.
  const std::vector<std::string> head(lines.begin(), lines.begin() + 13);
  EXPECT_EQ(head, (std::vector<std::string>{"Frm.chkCopyRows = 1", "Frm.chkHighlightRows = 0", "Frm.chkTextAnd = 1",
                                             "Frm.chkDateAnd = 0", "Frm.chkNumberAnd = 0", "Frm.chkFieldAnd = 1",
                                             "Frm.chkNot = 0", "Frm.lstColumns.ListIndex = 0",
                                             "Frm.lstColumns.Selected(0) = True", "Frm.lstColumns.Selected(1) = False",
                                             "Frm.lstColumns.Selected(2) = True", "Tallyframe.QBE.Reset",
                                             "Tallyframe.QBE.Column = 1"}));
  const auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
  EXPECT_TRUE(has("Tallyframe.QBE.band = True"));
  // Inner quotes of the text are doubled, and dates are written between # signs in month/day/year
  // form.
  EXPECT_TRUE(has("Tallyframe.QBE.ItemsEQ = \"say \"\"hi\"\"\""));
  EXPECT_TRUE(has("Tallyframe.QBE.Column = 3"));
  EXPECT_TRUE(has("Tallyframe.QBE.DatesBetween1 = #1/1/2024#"));
  // The last line puts back the shown column, Vendor; SetColumn appears twice, once for each of
  // the two columns with criteria.
  EXPECT_EQ(lines.back(), "Frm.cmbColumn = \"Vendor\"");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Tallyframe.QBE.SetColumn"), 2);
}

}  // namespace
}  // namespace tf::test

namespace tf::test {
namespace {

TEST(DatePickerMRUText, IsoDatesBothWays) {
  EXPECT_EQ(DatePickerMRU::IsoText(DateSerial(2024, 2, 29)), "2024-02-29");
  EXPECT_EQ(DatePickerMRU::FromIsoText("2024-02-29"), DateSerial(2024, 2, 29));
  // Each text is refused: February 29 in a year that is not a leap year, month 13, an unpadded
  // month and day, empty text, letters, and year 0099.
  for (const char* bad : {"2023-02-29", "2024-13-01", "2024-1-5", "", "abcd-ef-gh", "0099-01-01"}) {
    EXPECT_FALSE(DatePickerMRU::FromIsoText(bad)) << bad;
  }
}

TEST_F(QBETest, DatePickersRememberTheDatesUsedInQueries) {
  // A stored list with a damaged entry: it is skipped.
  modPerUser::SaveUserSetting("QBE", "MRUDates", "2023-06-30;garbage;2024-01-05");
  auto form = Open();
  ASSERT_TRUE(form);
  // The damaged middle entry is dropped, leaving two dates listed in stored order.
  EXPECT_EQ(form->Get("dtDatesBetween1").ListCount(), 2);
  EXPECT_EQ(form->Get("dtDatesBetween1").List(0), "2023-06-30");
  Show(*form, "Paid");
  Set(*form, "chkDatesBetween", 1);
  Set(*form, "dtDatesBetween1", "12/1/2023");
  Set(*form, "dtDatesBetween2", "1/31/2024");
  form->Run("cmdDone");
  ASSERT_FALSE(form->IsLoaded()) << ::testing::PrintToString(ui.MessageTexts());
  EXPECT_EQ(CopiedVendors(), (std::vector<std::string>{"Acme Ltd", "Crane, Inc.", "delta"}));
  // The dates of the ticked test go to the front, newest use first; a date used again moves up.
  EXPECT_EQ(modPerUser::GetUserSetting("QBE", "MRUDates", ""), "2024-01-31;2023-12-01;2023-06-30;2024-01-05");
  EXPECT_EQ(modPerUser::GetUserSetting("QBE", "DatesBetween1", ""), "2023-12-01");
  EXPECT_EQ(modPerUser::GetUserSetting("QBE", "ItemsOlderThan", ""), "");  // not ticked: not remembered
  // The next query starts from the remembered dates and lists them.
  sheet->Activate();
  form = Open();
  ASSERT_TRUE(form);
  Show(*form, "Paid");
  // The reopened form starts from the dates remembered by the last query.
  EXPECT_EQ(form->Get("dtDatesBetween1").Value(), Variant::Date(DateSerial(2023, 12, 1)));
  EXPECT_EQ(form->Get("dtDatesBetween2").Value(), Variant::Date(DateSerial(2024, 1, 31)));
  EXPECT_EQ(form->Get("dtItemsOlderThan").List(0), "2024-01-31");
  // Eleven dates keep the newest ten.
  std::vector<double> many;
  for (int d = 1; d <= 11; ++d) many.push_back(DateSerial(2020, 1, d));
  // The dates go in from January 1 to 11; the list keeps the last one given at its front and drops
  // January 1 once ten are held.
  DatePickerMRU::Remember(many);
  const std::vector<double> kept = DatePickerMRU::Recent();
  ASSERT_EQ(kept.size(), 10u);
  EXPECT_EQ(kept.front(), DateSerial(2020, 1, 11));
  EXPECT_EQ(kept.back(), DateSerial(2020, 1, 2));
}

}  // namespace
}  // namespace tf::test

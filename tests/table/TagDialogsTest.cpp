// The Tag Rows by Column Value and Format Tagged Rows dialogs.

#include <gtest/gtest.h>

#include "TableFixture.h"
#include "addin/FormDriver.h"
#include "base/DateSerial.h"
#include "table/frmFormatTaggedRows.h"
#include "table/frmTagRowsByColumnValue.h"

namespace tf {
namespace {

class TagDialogTest : public test::TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    Fill({{"Vendor", "Amount", "Due", "Tags"},
          {"Acme", 150.0, Variant::Date(DateSerial(2024, 1, 5)), Variant()},
          {"acme", 100.0, Variant::Date(DateSerial(2024, 2, 1)), "+"},
          {Variant(), "abc", Variant(), Variant()},
          {"Core", 100.0, Variant::Date(DateSerial(2024, 3, 1)), "x"},
          {"Bolt", 99.5, Variant::Date(DateSerial(2024, 1, 5)), Variant()}});
  }
  void TearDown() override {
    Form::UnloadAll();
    TableTest::TearDown();
  }
  // Runs the dialog on the column with the operator and value; its messages.
  std::vector<std::string> Tag(const char* column, const char* op, const char* value) {
    auto f = std::make_shared<frmTagRowsByColumnValue>();
    f->Load();
    EXPECT_TRUE(f->Initialize());
    ui.ClearRecord();
    if (*column) SetControlByText(*f, std::string("cmbColumns=") + column);
    SetControlByText(*f, std::string("cmbOperator=") + op);
    SetControlByText(*f, std::string("cmbValues=") + value);
    f->Run("cmdDone");
    const bool refused = f->IsLoaded();
    f->Unload();
    std::vector<std::string> out = ui.MessageTexts();
    if (refused) out.insert(out.begin(), "(refused)");
    return out;
  }
  std::vector<std::string> Tags() const { return Texts(4, 2, 6); }
  // The tag column as set up: one tagged row, and "x", which is not a tag.
  void ResetTags() {
    sheet->ClearContents(host::Area{2, 4, 6, 4});
    Fill({{"+"}}, 3, 4);
    Fill({{"x"}}, 5, 4);
  }
  // Each case runs on freshly set tags: the dialog must succeed silently and leave these tags.
  struct TagCase {
    const char* column;
    const char* op;
    const char* value;
    std::vector<std::string> tags;
  };
  void CheckTags(const std::vector<TagCase>& cases) {
    for (const TagCase& c : cases) {
      ResetTags();
      EXPECT_TRUE(Tag(c.column, c.op, c.value).empty()) << c.column << c.op << c.value;
      EXPECT_EQ(Tags(), c.tags) << c.column << c.op << c.value;
    }
  }
};

TEST_F(TagDialogTest, TypedValuesCompareByTheColumnsType) {
  CheckTags({
      // Existing tags stay; "x" is not a tag and is left as it is.
      {"Amount", ">", "100", {"+", "+", "", "x", ""}},
      {"Amount", "=", "100", {"", "+", "", "+", ""}},
      // Text that is not a number fails every test but "<>".
      {"Amount", "<>", "100", {"+", "+", "+", "x", "+"}},
      {"Vendor", "=", "ACME", {"+", "+", "", "x", ""}},
      {"Vendor", "<", "b", {"+", "+", "+", "x", ""}},
      {"Due", "=", "1/5/2024", {"+", "+", "", "x", "+"}},
      {"Due", ">=", "2/1/2024", {"", "+", "", "+", ""}},
  });
}

TEST_F(TagDialogTest, SpecialEntriesTestTheKindOfValueAndThePreviousRow) {
  CheckTags({
      {"Amount", "=", "Any Numeric Value", {"+", "+", "", "+", "+"}},
      {"Amount", "<>", "Any Numeric Value", {"", "+", "+", "x", ""}},
      {"Amount", "=", "Any Text Value", {"", "+", "+", "x", ""}},
      {"Vendor", "=", "Blank", {"", "+", "+", "x", ""}},
      {"Vendor", "<>", "Blank", {"+", "+", "", "+", "+"}},
      // Row 2 has no previous data row; "abc" cannot be read as a number.
      {"Amount", "<", "Value in previous row", {"", "+", "", "x", "+"}},
      {"Amount", "=", "Value in previous row", {"", "+", "", "x", ""}},
      {"Vendor", "=", "Value in previous row", {"", "+", "", "x", ""}},
  });
}

// The chosen column is the item's column, not the first whose name reads alike; and in a
// number column two blanks in a row are equal, while a blank is never equal to a number.
TEST_F(TagDialogTest, TheColumnIsChosenByPositionAndBlanksAreNoNumber) {
  host::WorksheetPtr ws = book->AddWorksheet();
  Fill(ws, {{"Amount", "amount"}, {1.0, 10.0}, {Variant(), 20.0}, {Variant(), 20.0}, {0.0, 10.0}});
  ws->Activate();
  struct Case {
    const char* column;
    const char* value;
    std::vector<std::string> tags;
  };
  const Case cases[] = {
      {"amount", "20", {"", "+", "+", ""}},
      {"Amount", "0", {"", "", "", "+"}},
      {"Amount", "Value in previous row", {"", "", "+", ""}},
  };
  for (const Case& c : cases) {
    auto f = std::make_shared<frmTagRowsByColumnValue>();
    f->Load();
    ASSERT_TRUE(f->Initialize());
    SetControlByText(*f, std::string("cmbColumns=") + c.column);
    SetControlByText(*f, std::string("cmbValues=") + c.value);
    f->Run("cmdDone");
    EXPECT_FALSE(f->IsLoaded()) << c.column << c.value;
    EXPECT_EQ(Texts(ws, 3, 2, 5), c.tags) << c.column << " = " << c.value;
    ws->Delete(host::Area::Columns(3, 3), host::Shift::ToLeft);
  }
}

TEST_F(TagDialogTest, ChecksNameWhatIsMissingAndTagNothing) {
  EXPECT_EQ(Tag("", "=", "1"), (std::vector<std::string>{"(refused)", "No column selected"}));
  EXPECT_EQ(Tag("Amount", "=", "many"), (std::vector<std::string>{"(refused)", "Invalid number specified"}));
  EXPECT_EQ(Tag("Due", "=", "2/30/2024"), (std::vector<std::string>{"(refused)", "Invalid date specified"}));
  EXPECT_EQ(Tags(), (std::vector<std::string>{"", "+", "", "x", ""}));
}

TEST_F(TagDialogTest, TheTagColumnIsAppendedWhenMissingAndTheValuesListed) {
  sheet->Delete(host::Area::Columns(4, 4), host::Shift::ToLeft);
  auto f = std::make_shared<frmTagRowsByColumnValue>();
  f->Load();
  ASSERT_TRUE(f->Initialize());
  SetControlByText(*f, "cmbColumns=Vendor");
  const Control& values = f->Get("cmbValues");
  std::vector<std::string> items;
  for (int i = 0; i < values.ListCount(); ++i) items.push_back(values.List(i));
  EXPECT_EQ(items, (std::vector<std::string>{"Value in previous row", "Any Numeric Value", "Any Text Value", "Blank",
                                             "Acme", "Bolt", "Core"}));
  SetControlByText(*f, "cmbValues=Core");
  f->Run("cmdDone");
  EXPECT_FALSE(f->IsLoaded());
  EXPECT_EQ(Texts(4, 1, 6), (std::vector<std::string>{"Tags", "", "", "", "+", ""}));
  EXPECT_EQ(f->TaggedCount(), 1);
}

TEST_F(TagDialogTest, CancelKeepsTheRowsTaggedSoFar) {
  ui.CancelAfterPolls(2);
  SetPreference("StatusFrequency", "1");
  auto f = std::make_shared<frmTagRowsByColumnValue>();
  f->Load();
  ASSERT_TRUE(f->Initialize());
  SetControlByText(*f, "cmbColumns=Amount");
  SetControlByText(*f, "cmbValues=Any Numeric Value");
  f->Run("cmdDone");
  // Rows are polled one by one: the first row was done when the second poll asked to stop.
  EXPECT_EQ(Tags(), (std::vector<std::string>{"+", "+", "", "x", ""}));
  EXPECT_FALSE(ui.StatusOpen());
}

TEST_F(TagDialogTest, FormatTaggedRowsStoresItsSixPreferencesAndApplies) {
  auto f = std::make_shared<frmFormatTaggedRows>();
  f->Load();
  ASSERT_TRUE(f->Initialize());
  // The table's own look while nothing is stored.
  EXPECT_EQ(f->Get("txtFontSize").Text(), DisplayText(*R("A2").Style(host::StyleProperty::FontSize)));
  for (const char* a : {"cmbFontName=Courier New", "txtFontSize=12", "chkBold=1", "chkItalic=0",
                        "txtForeground=255"}) {
    SetControlByText(*f, a);
  }
  ui.QueueColor(0xCCFFCC);
  f->Run("cmdBackground");
  EXPECT_EQ(f->Get("txtBackground").Text(), std::to_string(0xCCFFCC));
  f->Run("cmdDone");
  EXPECT_FALSE(f->IsLoaded());
  EXPECT_EQ(modPerUser::GetUserSetting("Settings", "FormatTaggedRowsFontName", ""), "Courier New");
  EXPECT_EQ(modPerUser::GetUserSetting("Settings", "FormatTaggedRowsFontSize", ""), "12");
  EXPECT_EQ(modPerUser::GetUserSetting("Settings", "FormatTaggedRowsFontBold", ""), "1");
  EXPECT_EQ(modPerUser::GetUserSetting("Settings", "FormatTaggedRowsBackground", ""), std::to_string(0xCCFFCC));
  EXPECT_EQ(R("A3").Style(host::StyleProperty::FontName), Variant("Courier New"));  // the tagged row
  EXPECT_EQ(R("A3").Style(host::StyleProperty::FontBold), Variant(true));
  EXPECT_NE(R("A2").Style(host::StyleProperty::FontName), Variant("Courier New"));
}

TEST_F(TagDialogTest, FormatTaggedRowsRefusesBadValuesAndSheetsWithoutTags) {
  auto f = std::make_shared<frmFormatTaggedRows>();
  f->Load();
  ASSERT_TRUE(f->Initialize());
  SetControlByText(*f, "txtFontSize=huge");
  f->Run("cmdDone");
  EXPECT_TRUE(f->IsLoaded());
  EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{"Invalid font size specified (1 to 409)"});
  EXPECT_EQ(modPerUser::GetUserSetting("Settings", "FormatTaggedRowsFontSize", "(none)"), "(none)");
  f->Unload();

  R("D3").SetValue(Variant());
  ui.ClearRecord();
  auto g = std::make_shared<frmFormatTaggedRows>();
  g->Load();
  EXPECT_FALSE(g->Initialize());
  EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{"No tags found"});
  g->Unload();
}

}  // namespace
}  // namespace tf

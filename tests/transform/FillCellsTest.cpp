// Fill Cells: both output modes, each tab's fill and number format, every validation message,
// the repeatable generator, random items from one or several ranges, formulas, and a cancel
// that keeps the rows done.

#include "base/DateSerial.h"
#include "base/RandomGenerator.h"
#include "commands/CommandFixture.h"
#include "transform/frmFillCells.h"

namespace tf::test {
namespace {

class FillCellsTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    // The shared generator is reseeded before every test, so random fills start from the same
    // point each time; the repeatability check further down reseeds again to replay that start.
    RandomGenerator::Shared().Seed(RandomGenerator::kDefaultSeed);
  }
  // The command works on the current selection, so the range is selected before dispatching; the
  // returned form may be null, which each test's ASSERT_TRUE catches.
  std::shared_ptr<Form> Open(const char* selection) {
    sheet->Range(selection).Select();
    return DispatchCommand("FillCells", "").form;
  }
  // Sets "control=value" pairs in order.
  static void Set(Form& f, const std::vector<std::pair<std::string, Variant>>& values) {
    for (const auto& [name, v] : values) {
      // A name such as "optFixed(1)" addresses one control of a group: the text before the
      // parenthesis is the group name, and std::stoi reads the index, stopping at the closing
      // parenthesis, so "optFixed(1)" gives index 1.
      const std::size_t paren = name.find('(');
      Control& c = paren == std::string::npos ? f.Get(name) : f.Get(name.substr(0, paren), std::stoi(name.substr(paren + 1)));
      c.SetValue(v);
    }
  }
};

TEST_F(FillCellsTest, EmptyCellsModeLeavesFilledCellsAsTheyAre) {
  // Every cell of A1:B2 already holds a value, so the default empty-cells mode finds nothing to
  // fill, and the checks below show the date and the number format are kept.
  Fill(sheet, {{"a", 1.0}, {"b", Variant::Date(45292.0)}});
  sheet->Range("B1").SetNumberFormat("#,##0.00");
  auto f = Open("A1:B2");
  ASSERT_TRUE(f);
  Set(*f, {{"optFixed(1)", true}, {"txtFixedNumber", "7"}});
  f->Run("cmdFill");
  EXPECT_FALSE(f->IsLoaded());
  // Values() is indexed from 1 by row and then column, so (2, 2) is B2.
  EXPECT_EQ(sheet->Range("A1:B2").Values()(2, 2), Variant::Date(45292.0));
  EXPECT_EQ(sheet->Range("B1").NumberFormat(), std::optional<std::string>("#,##0.00"));
  EXPECT_EQ(Column(1, 1, 2), (std::vector<std::string>{"a", "b"}));

  // Only the gaps are filled, the selection is not cut to the used range, and formulas stay.
  sheet->Range("A3").SetFormula("=1+1");
  // The selection reaches two rows past the filled cells: A1 and A2 hold text and A3 a formula
  // showing 2, so only A4 and A5 receive "x".
  auto g = Open("A1:A5");
  Set(*g, {{"txtFixedText", "x"}});
  g->Run("cmdFill");
  EXPECT_EQ(Column(1, 1, 5), (std::vector<std::string>{"a", "b", "2", "x", "x"}));
  EXPECT_EQ(sheet->Range("A3").Formula(), "=1+1");
}

TEST_F(FillCellsTest, ReplaceModeFillsEveryCellFormulasIncluded) {
  Fill(sheet, {{"a"}, {"b"}});
  sheet->Range("A3").SetFormula("=1+1");
  auto f = Open("A1:A3");
  // Option 1 of optOutputCells switches to the mode that overwrites every selected cell, including
  // the formula in A3.
  Set(*f, {{"optOutputCells(1)", true}, {"txtFixedText", "007"}});
  f->Run("cmdFill");
  EXPECT_EQ(sheet->Range("A3").Value(), Variant("007"));  // a text that reads as a number stays text
  EXPECT_EQ(sheet->Range("A3").Formula(), "007");
}

TEST_F(FillCellsTest, IncrementalNumbersAndDates) {
  auto f = Open("A1:B2");
  // An increment of 0.5 with zero decimals is refused first, and the dialog stays loaded until
  // txtIncDecs is raised to 1.
  Set(*f, {{"tabFill", "Incremental"}, {"txtIncStart", "1"}, {"txtIncrement", "0.5"}, {"txtIncDecs", "0"}});
  f->Run("cmdFill");
  EXPECT_TRUE(f->IsLoaded());
  EXPECT_EQ(Messages().back(), "Your increment is less than one and requires that you specify more than zero decimal places");
  Set(*f, {{"txtIncDecs", "1"}});
  f->Run("cmdFill");
  EXPECT_FALSE(f->IsLoaded());
  // Row by row, left to right.
  EXPECT_EQ(Column(1, 1, 2), (std::vector<std::string>{"1.0", "2.0"}));
  // The series runs A1, B1, A2, B2 in steps of 0.5 from 1, so column A gets 1.0 and 2.0 and column
  // B gets 1.5 and 2.5, all formatted with one decimal.
  EXPECT_EQ(Column(2, 1, 2), (std::vector<std::string>{"1.5", "2.5"}));
  EXPECT_EQ(sheet->Range("B2").NumberFormat(), std::optional<std::string>("0.0"));

  // The global date format decides how the filled dates read back as text, so the expected strings
  // use yyyy-mm-dd.
  gState().sDateFormat = "yyyy-mm-dd";
  auto g = Open("C1:C3");
  // Dates are allowed only in the overwrite mode, so optOutputCells(1) is set as well; starting on
  // the leap day's eve, one day per cell gives 28 and 29 February and then 1 March.
  Set(*g, {{"tabFill", "Incremental"}, {"optIncremental(1)", true}, {"dtpIncStart", "2024-02-28"}, {"txtIncDays", "1"},
           {"optOutputCells(1)", true}});
  g->Run("cmdFill");
  EXPECT_EQ(Column(3, 1, 3), (std::vector<std::string>{"2024-02-28", "2024-02-29", "2024-03-01"}));
}

TEST_F(FillCellsTest, EveryValidationMessage) {
  struct Case {
    std::vector<std::pair<std::string, Variant>> set;
    const char* message;
  };
  // Each case lists the control values to set and the one message its refusal must show.
  const std::vector<Case> cases = {
      {{{"txtFixedText", ""}}, "You didn't specify a value"},
      {{{"optFixed(1)", true}, {"txtFixedNumber", ""}}, "You didn't specify a value"},
      {{{"optFixed(1)", true}, {"txtFixedNumber", "123456789012345"}}, "Value is too large to avoid rounding."},
      {{{"optFixed(1)", true}, {"txtFixedNumber", "12x"}}, "The value is not a number: 12x"},
      {{{"optFixed(2)", true}}, "You can only use the Replace option for date cells."},
      {{{"tabFill", "Incremental"}}, "You didn't specify a start value"},
      {{{"tabFill", "Incremental"}, {"txtIncStart", "1"}}, "You didn't specify an increment"},
      {{{"tabFill", "Incremental"}, {"txtIncStart", "1"}, {"txtIncrement", "1"}}, "You didn't specify any decimals"},
      {{{"tabFill", "Incremental"}, {"txtIncStart", "1"}, {"txtIncrement", "0"}, {"txtIncDecs", "0"}},
       "Your increment may not be 0"},
      {{{"tabFill", "Incremental"}, {"txtIncStart", "1"}, {"txtIncrement", "1"}, {"txtIncDecs", "5"}},
       "The number of decimals should be between 0 and 4"},
      {{{"tabFill", "Incremental"}, {"optIncremental(1)", true}, {"txtIncDays", "7"}},
       "You can only use the Replace option for date cells."},
      // No value beyond what a cell can hold reaches the sheet.
      {{{"tabFill", "Incremental"}, {"txtIncStart", "1e308"}, {"txtIncrement", "1e308"}, {"txtIncDecs", "0"}},
       "The series would grow beyond the largest number a cell can hold."},
      {{{"tabFill", "Incremental"}, {"optIncremental(1)", true}, {"dtpIncStart", "9999-12-31"}, {"txtIncDays", "1"},
        {"optOutputCells(1)", true}},
       "The series would go beyond the dates a cell can hold (1/1/1900 to 12/31/9999)."},
      {{{"tabFill", "Random"}, {"txtRandomStart", "-1e308"}, {"txtRandomEnd", "1e308"}, {"txtRandomDecs", "0"}},
       "The range from the start to the end value is too large."},
      {{{"tabFill", "Random"}}, "You didn't specify a start value"},
      {{{"tabFill", "Random"}, {"txtRandomStart", "1"}}, "You didn't specify an end value"},
      {{{"tabFill", "Random"}, {"txtRandomStart", "5"}, {"txtRandomEnd", "5"}}, "The start must be less than the end value"},
      {{{"tabFill", "Random"}, {"txtRandomStart", "1"}, {"txtRandomEnd", "5"}}, "You didn't specify any decimals"},
      {{{"tabFill", "Random"}, {"txtRandomStart", "1"}, {"txtRandomEnd", "5"}, {"txtRandomDecs", "-1"}},
       "The number of decimals should be between 0 and 4"},
      {{{"tabFill", "Random"}, {"optRandom(1)", true}, {"dtpRandomStart", "2024-01-01"}, {"dtpRandomEnd", "2024-12-31"}},
       "You can only use the Replace option for date cells."},
      {{{"tabFill", "RandomItems"}}, "You didn't specify any ranges"},
      {{{"tabFill", "RandomItems"}, {"txtRandomItemRange", "A9:A2"}}, "Ranges are out of order"},
      {{{"tabFill", "RandomItems"}, {"txtRandomItemRange", "A1:B2:C3"}}, "\"A1:B2:C3\" is not a range of cells"},
      {{{"tabFill", "RandomItems"}, {"txtRandomItemRange", "Nowhere!A1:A3"}}, "There is no worksheet named Nowhere"},
      {{{"tabFill", "RandomItems"}, {"txtRandomItemRange", "H1:H9"}}, "The range holds no items: H1:H9"},
  };
  // A1 holds "keep" and A2 is empty; after every refused case both must be unchanged, showing that
  // nothing reached the sheet.
  Fill(sheet, {{"keep"}});
  for (const Case& c : cases) {
    // Each case gets a fresh dialog over A1:A2, and Unload closes the one the refusal left open
    // before the next case starts.
    auto f = Open("A1:A2");
    ASSERT_TRUE(f);
    Set(*f, c.set);
    f->Run("cmdFill");
    EXPECT_TRUE(f->IsLoaded()) << c.message;
    // This is an ASSERT rather than an EXPECT because calling back() on an empty vector is
    // undefined.
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().back(), c.message);
    f->Unload();
    EXPECT_EQ(sheet->Range("A1").Value(), Variant("keep"));
    EXPECT_TRUE(sheet->Range("A2").Value().IsEmpty());
  }
}

TEST_F(FillCellsTest, RandomNumbersAndDatesAreRepeatableAndInRange) {
  const auto fill = [&] {
    // 200 cells give the range and two-decimal checks enough values; the overwrite mode fills all
    // of them.
    auto f = Open("A1:A200");
    Set(*f, {{"tabFill", "Random"}, {"txtRandomStart", "-5"}, {"txtRandomEnd", "5"}, {"txtRandomDecs", "2"},
             {"optOutputCells(1)", true}});
    f->Run("cmdFill");
    return sheet->Range("A1:A200").Values();
  };
  const Block first = fill();
  // After reseeding, a second identical fill must produce exactly the same 200 values.
  RandomGenerator::Shared().Seed(RandomGenerator::kDefaultSeed);
  EXPECT_EQ(fill().Cells(), first.Cells());
  for (const Variant& v : first.Cells()) {
    ASSERT_TRUE(v.IsDouble());
    EXPECT_GE(v.Number(), -5.0);
    EXPECT_LE(v.Number(), 5.0);
    // A value with at most two decimals becomes a whole number when multiplied by 100, for example
    // -3.25 × 100 = -325.
    EXPECT_DOUBLE_EQ(v.Number() * 100, std::round(v.Number() * 100));
  }
  EXPECT_EQ(sheet->Range("A1").NumberFormat(), std::optional<std::string>("0.00"));

  auto g = Open("B1:B300");
  Set(*g, {{"tabFill", "Random"}, {"optRandom(1)", true}, {"dtpRandomStart", "2024-01-01"}, {"dtpRandomEnd", "2024-01-03"},
           {"optOutputCells(1)", true}});
  g->Run("cmdFill");
  // With the fixed seed, 300 random dates between 1 and 3 January must cover each of the three
  // days and no other day.
  std::set<double> days;
  const Block dates = sheet->Range("B1:B300").Values();
  for (const Variant& v : dates.Cells()) {
    ASSERT_TRUE(v.IsDate());
    days.insert(v.Number());
  }
  EXPECT_EQ(days, (std::set<double>{DateSerial(2024, 1, 1), DateSerial(2024, 1, 2), DateSerial(2024, 1, 3)}));
}

TEST_F(FillCellsTest, RandomItemsFromOneOrSeveralRanges) {
  host::WorksheetPtr lists = book->AddWorksheet();
  // The sheet name contains a space, so the range texts below quote it as 'My Lists'.
  lists->SetName("My Lists");
  // Column A holds Ann, Bob and an empty cell, and column B holds Smith, an empty cell and Jones;
  // the four expected names show that each fill takes one non-empty item from each range and joins
  // them with the separator.
  Fill(lists, {{"Ann", "Smith"}, {"Bob", Variant()}, {Variant(), "Jones"}});
  lists->Range("C1").SetValue(Variant::Date(45292.0));
  // The data sheet is activated again so that Open selects A1:A50 on it and not on the list sheet.
  sheet->Activate();
  auto f = Open("A1:A50");
  Set(*f, {{"tabFill", "RandomItems"}, {"txtRandomItemRange", "'My Lists'!A1:A3, 'My Lists'!B1:B3"},
           {"txtRandomItemSeparator", " "}});
  f->Run("cmdFill");
  EXPECT_FALSE(f->IsLoaded());
  std::set<std::string> names;
  const Block filled = sheet->Range("A1:A50").Values();
  for (const Variant& v : filled.Cells()) names.insert(v.Text());
  EXPECT_EQ(names, (std::set<std::string>{"Ann Smith", "Ann Jones", "Bob Smith", "Bob Jones"}));

  // One range: the items keep their kind, and a date takes the date format.
  ui.QueueRange(std::string("'My Lists'!C1"));
  auto g = Open("B1:B2");
  Set(*g, {{"tabFill", "RandomItems"}});
  g->Run("cmdRandomRange");
  EXPECT_EQ(g->Get("txtRandomItemRange").Text(), "'My Lists'!C1");
  g->Run("cmdFill");
  EXPECT_EQ(sheet->Range("B2").Value(), Variant::Date(45292.0));
  // With a single range the item keeps its type, so the date stays a date and gets a date number
  // format.
  EXPECT_EQ(sheet->Range("B2").NumberFormat(), std::optional<std::string>("m/d/yyyy"));
}

TEST_F(FillCellsTest, ACancelKeepsTheRowsDone) {
  auto f = Open("A1:B4");
  Set(*f, {{"txtFixedText", "x"}});
  // The cancel comes during the fill: rows 1 and 2 keep their "x" in column B while rows 3 and 4
  // stay empty, and the dialog stays open.
  ui.CancelAfterPolls(3);
  f->Run("cmdFill");
  EXPECT_TRUE(f->IsLoaded());
  EXPECT_EQ(Column(2, 1, 4), (std::vector<std::string>{"x", "x", "", ""}));
}

}  // namespace
}  // namespace tf::test

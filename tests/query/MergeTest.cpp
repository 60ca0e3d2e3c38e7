/*
 * Exercises merging the Sales sheet with a Ledger sheet on a key column: exact merges under each
 * set of output options, the refusals that keep the dialog open, fuzzy pairing of normalised keys
 * within a distance range and a match limit, and the clsMerge engine set against plain reference
 * walks. OpenWithKey picks Ledger as the second sheet and Key as the group column, and selects Key
 * and Amt from Sales and Note from Ledger, so each output row reads Key|Amt|Note. The engine tests
 * build MergeTable values directly, with row 1 as the header and the key and output columns given
 * by number.
 */
#include <gtest/gtest.h>

#include "QueryFixture.h"
#include "addin/FormDriver.h"
#include "analysis/AnalysisForms.h"
#include "base/RandomGenerator.h"
#include "query/TextMeasures.h"
#include "query/clsMerge.h"
#include "query/frmMerge.h"
#include "table/CellComment.h"

namespace tf::test {
namespace {

class MergeTest : public QueryTest {
 protected:
  void SetUp() override {
    QueryTest::SetUp();
    // Sales holds B and b as distinct keys and C with no Ledger partner; Ledger holds B twice and
    // D with no Sales partner, so every output option has rows to show.
    Fill({{"Key", "Amt"}, {"A", 1}, {"B", 2}, {"C", 3}, {"b", 4}});
    ledger = book->AddWorksheet();
    ledger->SetName("Ledger");
    Block b(5, 2);
    const char* rows[][2] = {{"Key", "Note"}, {"B", "x"}, {"D", "y"}, {"A", "z"}, {"B", "w"}};
    for (int r = 0; r < 5; ++r)
      for (int c = 0; c < 2; ++c) b(r + 1, c + 1) = Variant(rows[r][c]);
    // Resizing to 5 by 2 makes the target cover exactly the header and the four ledger rows of the
    // block.
    ledger->Range("A1").Resize(5, 2).SetValues(b);
    sheet->Activate();
  }
  std::shared_ptr<frmMerge> OpenWithKey() {
    auto form = Open<frmMerge>();
    if (!form) return nullptr;
    form->Get("cmbSheet2").SetText("Ledger");
    form->Get("cmbPSortCol").SetText("Key");
    // Entries 0 and 1 of the first list are Key and Amt; entry 1 of the second is Note, which
    // leaves Ledger's own Key out of the output.
    form->Get("lstPColumns").SetSelected(0, true);
    form->Get("lstPColumns").SetSelected(1, true);
    form->Get("lstSColumns").SetSelected(1, true);
    return form;
  }
  // Each output row as "Key|Amt|Note".
  std::vector<std::string> Rows(const char* name) {
    host::WorksheetPtr out = book->FindWorksheet(name);
    if (!out) return {};
    const Block b = out->GetValues(out->UsedArea());
    std::vector<std::string> rows;
    // Row 1 is the header and is skipped; cells are joined with | in column order, a blank cell
    // giving empty text.
    for (std::int32_t r = 2; r <= b.Rows(); ++r) {
      std::string line;
      for (std::int32_t c = 1; c <= b.Cols(); ++c) line += (c > 1 ? "|" : "") + DisplayText(b(r, c));
      rows.push_back(line);
    }
    return rows;
  }
  host::WorksheetPtr ledger;
};

TEST_F(MergeTest, ExactMergeWritesWhatEachOptionDescribes) {
  struct Case {
    std::vector<int> options;
    std::vector<std::string> rows;
  };
  // As the expected rows show, option 0 alone gives each Sales row that has a partner once, with b
  // pairing with B; option 1 gives C, the Sales row without one; option 3 gives D's Ledger row
  // with the Sales cells blank; combined options list their rows in the order of the last case.
  const Case cases[] = {
      {{0}, {"A|1|z", "B|2|x", "b|4|x"}},
      {{1}, {"C|3|"}},
      {{2}, {"A|1|z", "B|2|x", "B|2|w"}},
      {{3}, {"||y"}},
      {{0, 2}, {"A|1|z", "B|2|x", "B|2|w", "b|4|x", "b|4|w"}},
      {{0, 1, 2, 3}, {"A|1|z", "B|2|x", "B|2|w", "b|4|x", "b|4|w", "C|3|", "||y"}},
  };
  for (const Case& c : cases) {
    if (host::WorksheetPtr old = book->FindWorksheet("Merged Sales")) old->Delete();
    sheet->Activate();
    auto form = OpenWithKey();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->Get("cmbPSortCol2").Text(), "Key");  // proposed from Sheet1's key
    // chkOptions is a control array reached by index, so each listed option ticks its own box.
    for (int o : c.options) form->Get("chkOptions", o).SetValue(Variant(1));
    form->Run("cmdDone");
    EXPECT_FALSE(form->IsLoaded());
    EXPECT_EQ(Rows("Merged Sales"), c.rows) << c.options.size();
  }
  // The comment read here was left by the final case, all four options, and counts its seven rows.
  EXPECT_EQ(ReadCellComment(book->FindWorksheet("Merged Sales")->Range("A1")),
            "Tallyframe Merge Sheets\nGroupBy Key / Key\n# Rows: 7");
}

TEST_F(MergeTest, RefusalsKeepTheDialogOpen) {
  struct Case {
    std::vector<std::pair<const char*, const char*>> settings;
    const char* message;
  };
  // Each case starts from OpenWithKey's choices and overrides some of them; an empty value clears
  // a list's selection, and lstSColumns=Key leaves only Ledger's group column, which the dialog
  // does not count as an output column.
  const Case cases[] = {
      {{}, "You must select at least one of the output option checkboxes"},
      {{{"chkOptions(0)", "1"}, {"lstPColumns", ""}}, "You must select at least one column from the first sheet"},
      {{{"chkOptions(0)", "1"}, {"lstSColumns", ""}}, "You must select at least one column from the second sheet"},
      {{{"chkOptions(0)", "1"}, {"lstSColumns", "Key"}},
       "You must select at least one non-group column from the second sheet"},
      {{{"chkOptions(0)", "1"}, {"cmbPSortCol2", "None"}},
       "Sheet Ledger does not contain all of the group columns you specified for Sales\nPlease select the group "
       "fields to use from the secondary worksheet"},
      {{{"chkOptions(0)", "1"}, {"chkFuzzy", "1"}, {"cmbSensyLower", "5"}, {"cmbSensyUpper", "3"}},
       "Minimum difference for a fuzzy match must be between 0 and the maximum specified difference"},
      {{{"chkOptions(0)", "1"}, {"chkFuzzy", "1"}, {"txtMaxMatches", "-1"}},
       "Maximum number of matches must be set to a value greater than or equal to 0."},
  };
  for (const Case& c : cases) {
    auto form = OpenWithKey();
    ASSERT_TRUE(form);
    for (const auto& [control, value] : c.settings) {
      SetControlByText(*form, std::string(control) + "=" + value);
    }
    ui.ClearRecord();
    form->Run("cmdDone");
    ASSERT_FALSE(ui.MessageTexts().empty()) << c.message;
    EXPECT_EQ(ui.MessageTexts().back(), c.message);
    EXPECT_TRUE(form->IsLoaded());
    // No refusal may add an output sheet: only Sales and Ledger remain.
    EXPECT_EQ(book->WorksheetCount(), 2);
    form->Unload();
  }
  // The second sheet must differ from the first.
  auto form = OpenWithKey();
  // The sheet picker is answered with Sales itself, the first sheet, which must be refused.
  ui.QueueSheet(SheetChoice::Existing(book->Name(), "Sales"));
  ui.ClearRecord();
  form->Run("cmdSheet2");
  ASSERT_FALSE(ui.MessageTexts().empty());
  EXPECT_EQ(ui.MessageTexts().back(), "You must select a different worksheet.");
}

TEST_F(MergeTest, FuzzyMatchPairsNormalisedKeysWithinTheRange) {
  // Fill replaces Sales with new keys, one of them empty, and the Ledger block below is rewritten
  // with six rows.
  Fill({{"Key", "Amt"}, {"Smith, J.", 1}, {"ACME LTD", 2}, {"", 3}, {"Jones", 4}});
  Block b(6, 2);
  const char* rows[][2] = {{"Key", "Note"}, {"SMITH J", "a"}, {"ACME LIMITED", "b"}, {"SMYTH J", "c"},
                           {"SMITHE J", "d"}, {"JONES", "e"}};
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 2; ++c) b(r + 1, c + 1) = Variant(rows[r][c]);
  ledger->Range("A1").Resize(6, 2).SetValues(b);
  auto form = OpenWithKey();
  ASSERT_TRUE(form);
  form->Get("chkOptions", 0).SetValue(Variant(1));
  form->Get("chkFuzzy").SetValue(Variant(1));
  form->Get("cmbSensyLower").SetText("0");
  form->Get("cmbSensyUpper").SetText("4");
  // A limit of two is what leaves out SMITHE J, the third Ledger key within range of Smith, J.
  form->Get("txtMaxMatches").SetText("2");
  form->Run("cmdDone");
  EXPECT_FALSE(form->IsLoaded());
  // Smith: SMITHJ 0, SMYTHJ 1, (SMITHEJ 1 left out: two matches already); ACME: 4; the empty
  // key: none within 4 (all keys longer); Jones: 0.
  EXPECT_EQ(Rows("FuzzyMatched Sales"),
            (std::vector<std::string>{"Smith, J.|1|a|0", "Smith, J.|1|c|1", "ACME LTD|2|b|4", "Jones|4|e|0"}));
  EXPECT_EQ(ReadCellComment(book->FindWorksheet("FuzzyMatched Sales")->Range("A1")),
            "Tallyframe Fuzzy Match\nMatch Columns: Key / Key\nMinimum Difference: 0\nMaximum Difference: 4\n"
            "Maximum Matches: 2\n# Rows: 4");
  // The fuzzy output carries a fourth column, Difference, holding each pair's distance.
  EXPECT_EQ(DisplayText(book->FindWorksheet("FuzzyMatched Sales")->Range("D1").Value()), "Difference");
}

// The fast pairing (bit-parallel distance, length filter, two threads) gives exactly what the
// plain table gives, row by row in sheet order.
TEST(FuzzyMatchEngine, SameAsThePlainTableOnRandomKeys) {
  // A fixed seed makes the random keys, and so any failure, repeat from run to run.
  RandomGenerator random(2024);
  const auto table = [&](std::int32_t rows) {
    MergeTable t;
    t.values = Block(rows + 1, 1);
    t.values(1, 1) = Variant("Key");
    for (std::int32_t r = 2; r <= rows + 1; ++r) {
      // Keys run from 0 to 12 characters drawn from letters of both cases, a space, a hyphen and a
      // digit, so normalisation, empty keys and the length filter all come up often.
      std::string s(static_cast<std::size_t>(random.NextInteger(0, 12)), 'a');
      for (char& c : s) c = "abcAB -1"[random.NextInteger(0, 7)];
      t.values(r, 1) = Variant(s);
    }
    t.keys = {1};
    t.columns = {1};
    return t;
  };
  for (std::int32_t n : {60, 1100}) {  // 1100 x 1100 takes the two-thread path
    clsMerge merge;
    merge.Sheet1 = table(n);
    merge.Sheet2 = table(n);
    Block result;
    // The engine is asked for distances 1 to 3 and at most 2 matches per row, the same bounds the
    // reference loop uses below.
    ASSERT_TRUE(merge.FuzzyMatch(1, 3, 2, false, result));
    std::vector<clsMerge::Pair> expected;
    // The reference walks Sheet1 rows in order and, for each, Sheet2 rows in order, keeping the
    // first two keys in range; that fixes the order the engine's pairs must follow.
    for (std::int32_t i = 2; i <= n + 1; ++i) {
      const std::string a = NormalizeMatchText(merge.Sheet1.values(i, 1).Text());
      int found = 0;
      for (std::int32_t j = 2; j <= n + 1 && found < 2; ++j) {
        const int d = LevenshteinReference(a, NormalizeMatchText(merge.Sheet2.values(j, 1).Text()));
        if (d >= 1 && d <= 3) {
          expected.push_back({i, j, d});
          ++found;
        }
      }
    }
    ASSERT_EQ(merge.Pairs().size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
      EXPECT_EQ(merge.Pairs()[k].row1, expected[k].row1);
      EXPECT_EQ(merge.Pairs()[k].row2, expected[k].row2);
      EXPECT_EQ(merge.Pairs()[k].distance, expected[k].distance);
    }
    // The result block holds the header row plus one row per pair.
    EXPECT_EQ(result.Rows(), static_cast<std::int32_t>(expected.size()) + 1);
  }
}

TEST(FuzzyMatchEngine, ACancelKeepsThePairsOfTheRowsDone) {
  clsMerge merge;
  MergeTable t;
  t.values = Block(201, 1);
  t.values(1, 1) = Variant("Key");
  // Keys KEY2 to KEY201 are distinct and identical on both sides, so with distance 0 to 0 and one
  // match each row pairs only with its own copy.
  for (std::int32_t r = 2; r <= 201; ++r) t.values(r, 1) = Variant("KEY" + std::to_string(r));
  t.keys = {1};
  t.columns = {1};
  merge.Sheet1 = t;
  merge.Sheet2 = t;
  int calls = 0;
  Block result;
  // The callback gets the progress text and returns false to cancel; true on the first call only
  // lets one batch finish before the cancel.
  ASSERT_TRUE(merge.FuzzyMatch(0, 0, 1, true, result, [&](const std::string&, const std::string& line, int) {
    if (calls == 0) {
      EXPECT_EQ(line, "Processing Row 1 of 200, 0 rows matched");
    }
    return ++calls < 2;  // the second batch is cancelled
  }));
  EXPECT_TRUE(merge.Cancelled());
  // One batch here is 64 data rows, which are block rows 2 to 65, so the last kept pair's row1 is
  // 65.
  EXPECT_EQ(merge.SheetRowsDone(), 64);
  EXPECT_EQ(result.Rows(), 65);  // the header and one exact pair for each row done
  EXPECT_EQ(merge.Pairs().back().row1, 65);
}

}  // namespace
}  // namespace tf::test

namespace tf::test {
namespace {

// Checks that MergeEX gives the same pairs in the same order, and the same output block, as Merge
// for every non-empty set of the four options, on random unsorted tables keyed on two columns.
TEST(MergeEX, TheGroupWalkGivesTheRowsOfThePlainWalk) {
  // Unsorted rows, repeated keys on both sides, case variants, blanks and numbers among texts.
  RandomGenerator random(5);
  // The pool mixes letter case, an empty Variant, numbers and texts so key comparison meets each
  // kind; the second key draws from the first four only.
  const Variant pool[] = {Variant("a"), Variant("A"), Variant("b"), Variant("c"), Variant(), Variant(0.0),
                          Variant(2.0), Variant("d")};
  const auto table = [&](std::int32_t rows) {
    Block b(rows + 1, 3);
    b(1, 1) = Variant("K1");
    b(1, 2) = Variant("K2");
    b(1, 3) = Variant("V");
    for (std::int32_t r = 2; r <= rows + 1; ++r) {
      b(r, 1) = pool[random.NextInteger(0, 7)];
      b(r, 2) = pool[random.NextInteger(0, 3)];
      b(r, 3) = Variant(static_cast<double>(r));
    }
    return b;
  };
  // Four rounds of fresh tables, each run with options 1 to 15, the bit patterns of all non-empty
  // option sets.
  for (int round = 0; round < 4; ++round) {
    const Block one = table(60), two = table(45);
    for (int options = 1; options < 16; ++options) {
      clsMerge plain, grouped;
      for (clsMerge* m : {&plain, &grouped}) {
        // Bit i of options sets option i: options 5 sets options 0 and 2 and clears 1 and 3.
        for (int i = 0; i < 4; ++i) m->SetOption(i, (options >> i) & 1);
        // Both engines get the same tables: keys in columns 1 and 2, all three columns from One
        // and only V from Two.
        m->Sheet1 = {"One", one, {1, 2}, {1, 2, 3}};
        m->Sheet2 = {"Two", two, {1, 2}, {3}};
      }
      const Block a = plain.Merge(), b = grouped.MergeEX();
      ASSERT_EQ(plain.Pairs().size(), grouped.Pairs().size()) << options;
      for (std::size_t i = 0; i < plain.Pairs().size(); ++i) {
        ASSERT_EQ(plain.Pairs()[i].row1, grouped.Pairs()[i].row1) << options << " " << i;
        ASSERT_EQ(plain.Pairs()[i].row2, grouped.Pairs()[i].row2) << options << " " << i;
      }
      ASSERT_EQ(a.Rows(), b.Rows());
      for (std::int32_t r = 1; r <= a.Rows(); ++r)
        for (std::int32_t c = 1; c <= a.Cols(); ++c) ASSERT_EQ(a(r, c), b(r, c));
    }
  }
}

TEST_F(MergeTest, SheetTwoKeysAreChosenWithTheGroupColumnChooser) {
  // The forms are registered first so the chooser that cmdSheet2Keys opens can be found by name
  // below.
  RegisterAnalysisForms();
  auto form = OpenWithKey();
  ASSERT_TRUE(form);
  EXPECT_EQ(form->Get("cmbPSortCol2").Text(), "Key");  // proposed from Sheet1's key
  form->Run("cmdSheet2Keys");
  auto chooser = Form::FindLoaded("frmSelectGroupColumns");
  ASSERT_TRUE(chooser);
  EXPECT_EQ(chooser->Get("cmbPSortCol").Text(), "Key");  // starts from the Sheet2 lists
  EXPECT_EQ(chooser->Get("cmbPSortCol").ListCount(), 3);  // None, Key, Note: Sheet2's columns
  chooser->Get("cmbPSortCol").SetText("None");
  chooser->Get("cmbSSortCol").SetText("Note");
  chooser->Run("cmdDone");  // a gap is refused and changes nothing
  EXPECT_TRUE(chooser->IsLoaded());
  EXPECT_EQ(form->Get("cmbPSortCol2").Text(), "Key");
  // A first key with no second one is accepted, replaces Sheet2's group column and closes the
  // chooser.
  chooser->Get("cmbPSortCol").SetText("Note");
  chooser->Get("cmbSSortCol").SetText("None");
  chooser->Run("cmdDone");
  EXPECT_FALSE(chooser->IsLoaded());
  EXPECT_EQ(form->Get("cmbPSortCol2").Text(), "Note");
  EXPECT_EQ(form->Get("cmbPSortCol").Text(), "Key");  // Sheet1's lists are not touched
}

}  // namespace
}  // namespace tf::test

// Split Column: characters, date parts and words with their comments, the options that fit each
// column type, the name and number checks, the 255-column stop, and a cancel that keeps the
// rows done.

#include "base/DateSerial.h"
#include "commands/CommandFixture.h"
#include "transform/ColumnSplitter.h"
#include "transform/frmSplitColumn.h"

namespace tf::test {
namespace {

// Each case gives text, delimiter, alternate delimiter and maximum word count. Once the maximum is
// reached, the last word takes the rest ("one two three four" with max 2 gives "one", "two three
// four"). Runs of spaces collapse and edge spaces are dropped, yet ",," keeps an empty word
// between them. The alternate splits as well. Empty text gives no words at all.
TEST(SplitWords, DelimitersAlternatesAndTheRest) {
  struct Case {
    const char* text;
    const char* delimiter;
    const char* alternate;
    int max;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"one two three four", " ", "", 2, {"one", "two three four"}},
      {"  one   two  ", " ", "", 5, {"one", "two"}},
      {"a,b,,c", ",", "", 5, {"a", "b", "", "c"}},
      {"a-b,c", ",", "-", 3, {"a", "b", "c"}},
      {"12X34x56", "x", "", 3, {"12", "34", "56"}},  // a letter delimiter without regard to case
      {"élan;vital", ";", "", 2, {"élan", "vital"}},
      {"", ",", "", 2, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitWords(c.text, c.delimiter, c.alternate, c.max), c.words) << c.text;
}

// The three columns are text (Name), number (Code) and date (When). The last data row has two
// empty cells and the text "n/a" under When, so every split must cope with a blank cell and with a
// non-date in a date column.
class SplitColumnTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    Fill(sheet, {{"Name", "Code", "When"},
                 {"one two three four", 12345.0, Variant::Date(DateSerial(2024, 3, 9))},
                 {"ab", 7.0, Variant::Date(DateSerial(2023, 12, 31))},
                 {Variant(), Variant(), "n/a"}});
  }
  // A null result means the command made no frmSplitColumn, which the tests catch with ASSERT_TRUE
  // before using the form.
  std::shared_ptr<frmSplitColumn> Open() {
    return std::dynamic_pointer_cast<frmSplitColumn>(DispatchCommand("SplitColumn", "").form);
  }
  // Items are found by their text and only ever added to the selection, so a call never clears an
  // earlier choice.
  static void Choose(Form& f, const std::vector<std::string>& columns) {
    Control& list = f.Get("lstColumns");
    for (const std::string& c : columns) list.SetSelected(list.FindItem(c), true);
  }
  // Split comments sit on the header cell in row 1; an uncommented cell reads as empty text.
  std::string CommentOf(std::int32_t col) const {
    return sheet->Cell(1, col).CommentText().value_or("");
  }
};

// Year fits neither a text nor a number column and is skipped. That leaves two options for two
// columns, so 2 × 2 = 4 new columns, 4 to 7, after the last used column 3. They are grouped by
// source column: Name Left, Name Mid, then Code Left, Code Mid, as F2 and the comment on column 7
// show.
TEST_F(SplitColumnTest, CharactersOfTextAndNumberColumns) {
  auto f = Open();
  ASSERT_TRUE(f);
  Choose(*f, {"Name", "Code"});
  f->Get("chkLeft").SetValue(Variant(1));
  f->Get("txtLeftN").SetText("3");
  f->Get("chkMid").SetValue(Variant(1));
  f->Get("txtMidStart").SetText("2");
  f->Get("txtMidN").SetText("3");
  f->Get("txtMid").SetText("Mitte");
  f->Get("chkYear").SetValue(Variant(1));  // fits neither column
  f->Run("cmdDone");
  EXPECT_FALSE(f->IsLoaded());
  EXPECT_EQ(f->CreatedColumns(), (std::vector<std::int32_t>{4, 5, 6, 7}));
  EXPECT_EQ(Column(4, 1, 4), (std::vector<std::string>{"Left", "one", "ab", ""}));  // fewer than 3: the whole text
  // Mid from position 2 for 3 characters gives "ne " from "one two three four" but only "b" from
  // "ab", since one character is left. The header is whatever was typed into txtMid.
  EXPECT_EQ(Column(5, 1, 3), (std::vector<std::string>{"Mitte", "ne ", "b"}));
  EXPECT_EQ(sheet->Range("F2").Value(), Variant("123"));  // a number's characters, kept as text
  EXPECT_EQ(CommentOf(4), "Tallyframe Split Column\nLeft 3 characters of Name");
  EXPECT_EQ(CommentOf(7), "Tallyframe Split Column\nMiddle 3 characters of Code starting at position 2");
}

// Year, Month, Day and day of week fit a date column and Left does not, so four columns are made.
// Row 4's "n/a" gives an empty Year rather than a refusal.
TEST_F(SplitColumnTest, DatePartsOfADateColumn) {
  auto f = Open();
  Choose(*f, {"When"});
  for (const char* c : {"chkYear", "chkMonth", "chkDay", "chkDow", "chkLeft"}) f->Get(c).SetValue(Variant(1));
  f->Run("cmdDone");
  EXPECT_EQ(f->CreatedColumns(), (std::vector<std::int32_t>{4, 5, 6, 7}));
  EXPECT_EQ(Column(4, 1, 4), (std::vector<std::string>{"Year", "2024", "2023", ""}));
  // Month and day come out as plain numbers with no leading zero: 2024-03-09 gives 3 and 9.
  EXPECT_EQ(Column(5, 2, 3), (std::vector<std::string>{"3", "12"}));
  EXPECT_EQ(Column(6, 2, 3), (std::vector<std::string>{"9", "31"}));
  EXPECT_EQ(Column(7, 1, 3), (std::vector<std::string>{"DayOfWeek", "7", "1"}));  // Saturday, Sunday
  EXPECT_EQ(CommentOf(7), "Tallyframe Split Column\nDay of tthe week of When");
}

// When no checked option fits any selected column, the form stays open with a message and not one
// column is added; the used area still ends at column 3.
TEST_F(SplitColumnTest, OnlyDateOptionsOnANumberColumnAddNothing) {
  auto f = Open();
  Choose(*f, {"Code"});
  f->Get("chkMonth").SetValue(Variant(1));
  f->Run("cmdDone");
  EXPECT_TRUE(f->IsLoaded());
  EXPECT_EQ(sheet->UsedArea().col2, 3);
  EXPECT_EQ(Messages().back(), "None of the checked options fits the type of the selected columns.");
}

// Tags sits in column D, beyond the data. The three word columns are inserted at column 4, pushing
// Tags from D to G. The row-2 name splits on both space and "-" into three words. Row 3's "ab"
// fills only Word1 and leaves Word2 empty.
TEST_F(SplitColumnTest, WordsWithAnAlternateDelimiterGoBeforeTheTagColumn) {
  Fill(sheet, {{Variant(), Variant(), Variant(), "Tags"}, {"Ann-Lee Smith", Variant(), Variant(), "+"}});
  auto f = Open();
  Choose(*f, {"Name"});
  f->Get("chkWords").SetValue(Variant(1));
  f->Get("txtWordMax").SetText("3");
  f->Get("cmbWordDelimAlt").SetText("-");
  f->Run("cmdDone");
  EXPECT_EQ(Column(4, 1, 3), (std::vector<std::string>{"Word1", "Ann", "ab"}));
  EXPECT_EQ(Column(5, 1, 3), (std::vector<std::string>{"Word2", "Lee", ""}));
  EXPECT_EQ(Column(6, 1, 2), (std::vector<std::string>{"Word3", "Smith"}));
  EXPECT_EQ(sheet->Range("G1").Value(), Variant("Tags"));
  EXPECT_EQ(CommentOf(5), "Tallyframe Split Column\nWord 2 from Name");

  // The second run has no alternate delimiter, so only spaces split and the hyphenated part stays
  // whole. Its two new columns land at G and H, again just before Tags, which moves on to I. Their
  // headers are the typed prefix plus a number.
  auto g = Open();
  Choose(*g, {"Name"});
  g->Get("chkWords").SetValue(Variant(1));
  g->Get("txtWord").SetText("W");
  g->Run("cmdDone");
  EXPECT_EQ(sheet->Range("G1").Value(), Variant("W1"));
  EXPECT_EQ(sheet->Range("G2").Value(), Variant("Ann-Lee"));
  EXPECT_EQ(sheet->Range("H2").Value(), Variant("Smith"));
  EXPECT_EQ(sheet->Range("I1").Value(), Variant("Tags"));
}

// Each case ticks check boxes whatever their text says, optionally selects Name, then presses
// Done. The form must stay loaded, show the case's message last and add no column. Unload closes
// it so the next Open starts fresh. Counts and start positions must lie in 1..250 and word
// maximums in 2..20. A non-number such as "x" fails like an out-of-range value.
TEST_F(SplitColumnTest, EveryCheckAndItsMessage) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> set;  // control, text ("1" ticks a box)
    bool choose;
    const char* message;
  };
  const std::vector<Case> cases = {
      {{{"chkLeft", "1"}}, false, "You have not selected any columns."},
      {{}, true, "You have not checked any split options."},
      {{{"chkLeft", "1"}, {"txtLeft", "1stPart"}}, true, "Column names should start with a letter and contain no spaces"},
      {{{"chkDay", "1"}, {"txtDay", "Day Part"}}, true, "Column names should start with a letter and contain no spaces"},
      {{{"chkRight", "1"}, {"txtRightN", "0"}}, true, "The number of characters should be between 1 and 250"},
      {{{"chkLeft", "1"}, {"txtLeftN", "251"}}, true, "The number of characters should be between 1 and 250"},
      {{{"chkMid", "1"}, {"txtMidStart", "0"}}, true, "The start position should be between 1 and 250"},
      {{{"chkMid", "1"}, {"txtMidN", "x"}}, true, "The number of characters should be between 1 and 250"},
      {{{"chkWords", "1"}, {"txtWordMax", "1"}}, true, "The maximum number of words should be between 2 and 20"},
      {{{"chkWords", "1"}, {"txtWordMax", "21"}}, true, "The maximum number of words should be between 2 and 20"},
      {{{"chkWords", "1"}, {"cmbWordDelim", "ab"}}, true,
       "\"ab\" is not a delimiter: give one character or one of Space, Tab, ,, ;, -, /, |, ."},
  };
  for (const Case& c : cases) {
    auto f = Open();
    ASSERT_TRUE(f);
    if (c.choose) Choose(*f, {"Name"});
    for (const auto& [name, text] : c.set) {
      Control& ctl = f->Get(name);
      if (ctl.Kind() == ControlKind::CheckBox) {
        ctl.SetValue(Variant(1));
      } else {
        ctl.SetText(text);
      }
    }
    f->Run("cmdDone");
    EXPECT_TRUE(f->IsLoaded()) << c.message;
    EXPECT_EQ(Messages().back(), c.message);
    f->Unload();
    EXPECT_EQ(sheet->UsedArea().col2, 3);
  }
}

// The 250 headers fill columns 1 to 250; only the first is renamed Name so it can be chosen.
TEST_F(SplitColumnTest, TheSheetStopsAt255Columns) {
  Block headers(1, 250);
  for (std::int32_t c = 1; c <= 250; ++c) headers(1, c) = Variant("H" + std::to_string(c));
  headers(1, 1) = Variant("Name");
  sheet->Range(host::Area{1, 1, 1, 250}).SetValues(headers);
  auto f = Open();
  Choose(*f, {"Name"});
  f->Get("chkLeft").SetValue(Variant(1));
  f->Get("chkWords").SetValue(Variant(1));
  f->Get("txtWordMax").SetText("5");  // 250 + 1 + 5 > 255
  f->Run("cmdDone");
  EXPECT_EQ(Messages().back(), "Worksheet cannot exceed 255 columns.");
  // Left fits in column 251 and is written before Words would pass the limit. So the message comes
  // after that column is made, and it stays instead of being undone.
  EXPECT_EQ(f->CreatedColumns(), (std::vector<std::int32_t>{251}));  // what fitted stays
  EXPECT_EQ(sheet->UsedArea().col2, 251);
}

// The split polls for a cancel as it goes; here the cancel answers the second poll.
TEST_F(SplitColumnTest, ACancelKeepsTheRowsDone) {
  auto f = Open();
  Choose(*f, {"Name"});
  f->Get("chkRight").SetValue(Variant(1));
  f->Get("txtRightN").SetText("2");
  ui.CancelAfterPolls(2);  // the first data row is done
  f->Run("cmdDone");
  // Right 2 of "one two three four" is "ur". Row 3 would give "b" from "ab" but stays empty
  // because the loop stopped. The header and the row already written are kept.
  EXPECT_EQ(Column(4, 1, 3), (std::vector<std::string>{"Right", "ur", ""}));
}

}  // namespace
}  // namespace tf::test

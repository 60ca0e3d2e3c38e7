// The clean-up and conversion commands through the dispatcher: the routines' edge cases, what
// they leave alone, formats afterwards, the selection cut to the used range, a cancel that keeps
// the rows done, host refusals, and text to dates through the host's text to columns.

#include "commands/CommandFixture.h"
#include "addin/host/LiteralValueWriter.h"
#include "addin/host/TextCellRewriter.h"
#include "base/DateSerial.h"
#include "transform/CellCommandFrame.h"
#include "transform/CellCommands.h"
#include "transform/CellTextRoutines.h"

namespace tf::test {
namespace {

using host::Area;

// Only the ok flag is returned; tests read refusals separately through Messages().
bool Dispatched(const std::string& command) { return DispatchCommand(command, "").ok; }

// The modes are checked only by their results. Blanks: 0 trims the left, 1 and 2 trim both ends, 3
// drops every blank, 4 turns each run into one blank, so a text of blanks alone becomes a single
// blank. Case: 0 lower, 1 upper, 2 capitalises each word after a blank and trims. Characters: 1
// keeps ASCII letters, 2 digits, 3 both.
TEST(CellTextRoutines, EachRoutineOnItsEdgeCases) {
  struct Case {
    int routine;  // 0 blanks, 1 case, 2 characters, 3 printable
    int mode;
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {0, 0, "  a b  ", "a b  "},
      {0, 1, "  a b  ", "a b"},
      {0, 2, "  a b  ", "a b"},
      {0, 3, " a  b c ", "abc"},
      {0, 4, "a     b  c", "a b c"},
      {0, 4, "     ", " "},
      {1, 0, "ÉCOLE Über", "école über"},
      {1, 1, "école straße", "ÉCOLE STRAßE"},  // one character to one, as the host maps it
      {1, 2, "hELLO  wORLD", "Hello  World"},
      {1, 2, "  élan vital ", "Élan Vital"},
      {1, 2, "o'neil mcdonald", "O'neil Mcdonald"},
      {2, 1, "Café 42-b", "Cafb"},
      {2, 2, "Café 42-b", "42"},
      {2, 3, "Café 42-b", "Caf42b"},
      {3, 0, "a\tb\nc é~\x7f", "abc ~"},
  };
  // The routine number picks the function; any number other than 0 to 2 goes to the printable
  // routine, which has no mode.
  for (const Case& c : cases) {
    std::string got;
    switch (c.routine) {
      case 0: got = BlanksRoutine(c.in, c.mode); break;
      case 1: got = CaseRoutine(c.in, c.mode); break;
      case 2: got = CharactersRoutine(c.in, c.mode); break;
      default: got = PrintableRoutine(c.in); break;
    }
    EXPECT_EQ(got, c.out) << c.routine << "/" << c.mode << " '" << c.in << "'";
  }
}

// The in-place and Into forms must give exactly what the copying form gives. Their boolean must be
// true just when the text differs from the input, which lets callers skip writing unchanged cells.
TEST(CellTextRoutines, InPlaceRoutinesAgreeWithTheCopyingOnesAndSayWhetherTheTextChanged) {
  // Inputs cover empty and blank-only texts, mixed case, control characters, the accented Latin
  // range, letters whose capital lies outside it, broken byte sequences and texts long enough to
  // pass the vector width.
  const char* const inputs[] = {"", " ", "   ", "abc", "  a  b  ", "hELLO  wORLD ", " x\ty ", "o'neil-mc 42",
                                "ÉCOLE über", "  élan vital ", "already Proper", "UPPER", "lower", "a\x7f\x01b",
                                // every letter of U+00C0 to U+00FF, the signs among them, letters
                                // whose capital is elsewhere, a broken sequence
                                "ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖ×ØÙÚÛÜÝÞß àáâãäåæçèéêëìíîïðñòóôõö÷øùúûüýþ",
                                "ÿvonne µm ĳssel", "çA ÇA ßA ×a ÷A", "zürich CRÉDIT dÉbit", "a\xC3", "\xC3\x28x",
                                // longer than a vector of bytes, ASCII and not
                                "  the QUICK brown-fox 12 JUMPS  over the lazy DOG\t ",
                                "north SOUTH east WEST central ALPHA beta GAMMA zürich"};
  for (const char* in : inputs) {
    for (int mode = 0; mode <= 4; ++mode) {
      std::string text = in;
      const bool changed = BlanksInPlace(text, mode);
      EXPECT_EQ(text, BlanksRoutine(in, mode)) << "blanks " << mode << " '" << in << "'";
      EXPECT_EQ(changed, text != in) << "blanks " << mode << " '" << in << "'";
    }
    for (int mode = 0; mode <= 2; ++mode) {
      std::string text = in;
      const bool changed = CaseInPlace(text, mode);
      EXPECT_EQ(text, CaseRoutine(in, mode)) << "case " << mode << " '" << in << "'";
      EXPECT_EQ(changed, text != in) << "case " << mode << " '" << in << "'";
      // The target starts with a stale text, so the result must replace it rather than append to
      // it. Here "stale" is shorter than some results, and "a longer stale text" below is longer
      // than most, so both growing and shrinking are exercised.
      std::string into = "stale";
      EXPECT_EQ(CaseInto(in, into, mode), changed) << "case into " << mode << " '" << in << "'";
      EXPECT_EQ(into, text) << "case into " << mode << " '" << in << "'";
    }
    // Characters mode 0 is not part of the in-place comparison; only modes 1 to 3 are checked.
    for (int mode = 1; mode <= 3; ++mode) {
      std::string text = in;
      const bool changed = CharactersInPlace(text, mode);
      EXPECT_EQ(text, CharactersRoutine(in, mode)) << "characters " << mode << " '" << in << "'";
      EXPECT_EQ(changed, text != in) << "characters " << mode << " '" << in << "'";
      std::string into = "a longer stale text";
      EXPECT_EQ(CharactersInto(in, into, mode), changed) << "characters into " << mode << " '" << in << "'";
      EXPECT_EQ(into, text) << "characters into " << mode << " '" << in << "'";
    }
    std::string text = in;
    const bool changed = PrintableInPlace(text);
    EXPECT_EQ(text, PrintableRoutine(in));
    EXPECT_EQ(changed, text != in) << "printable '" << in << "'";
  }
}

// An answer is trimmed and read in any case; "DM", which is not one of the three-letter orders,
// gives 0. A format is read for the order of its day, month and year parts, past a weekday name, a
// locale prefix and quoted text; "General", with no such parts, gives MDY.
TEST(CellCommandNames, DateOrdersOfAnswersAndFormats) {
  EXPECT_EQ(DateOrderOfAnswer(" dmy "), static_cast<int>(host::ColumnDataType::DMY));
  EXPECT_EQ(DateOrderOfAnswer("YDM"), static_cast<int>(host::ColumnDataType::YDM));
  EXPECT_EQ(DateOrderOfAnswer("DM"), 0);
  EXPECT_EQ(DateOrderOfFormat("dd/mm/yyyy"), "DMY");
  EXPECT_EQ(DateOrderOfFormat("yyyy-mm-dd hh:mm"), "YMD");
  EXPECT_EQ(DateOrderOfFormat("dddd, d mmmm yyyy"), "DMY");
  EXPECT_EQ(DateOrderOfFormat("[$-409]mmm d \"de\" yyyy"), "MDY");
  EXPECT_EQ(DateOrderOfFormat("General"), "MDY");
}

// The Name column holds blank-padded texts, including one that reads as a number ("00123 ") and
// one that reads as a formula (" =1+1"). Amount is formatted "#,##0.00" with B4 empty, and When
// holds dates.
class CellCommandTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    Fill(sheet, {{"Name", "Amount", "When"},
                 {"  alpha  beta ", 12.5, Variant::Date(45292.0)},
                 {"00123 ", 3.0, Variant::Date(45293.0)},
                 {" =1+1", Variant(), Variant::Date(45294.0)}});
    sheet->Range("B2:B3").SetNumberFormat("#,##0.00");
  }
};

TEST_F(CellCommandTest, CleanUpChangesTextsOnlyAndLeavesNumbersDatesAndFormulas) {
  sheet->Range("D2").SetFormula("=\"  x  \"");
  sheet->Range("A1:D4").Select();
  ASSERT_TRUE(Dispatched("Alltrim"));
  EXPECT_EQ(sheet->Range("A2").Value(), Variant("alpha  beta"));
  // Texts that read as numbers or formulas stay the texts they were.
  EXPECT_EQ(sheet->Range("A3").Value(), Variant("00123"));
  EXPECT_EQ(sheet->Range("A4").Value(), Variant("=1+1"));
  EXPECT_EQ(sheet->Range("B2").Value(), Variant(12.5));
  // The number keeps its value, but its format comes back as General after the clean-up.
  EXPECT_EQ(sheet->Range("B2").NumberFormat(), std::optional<std::string>("General"));
  // Dates keep their value and their date format.
  EXPECT_EQ(sheet->Range("C2").Value(), Variant::Date(45292.0));
  EXPECT_EQ(sheet->Range("C2").NumberFormat(), std::optional<std::string>("m/d/yyyy"));
  // The formula's result has blanks, yet the formula itself is left as written.
  EXPECT_EQ(sheet->Range("D2").Formula(), "=\"  x  \"");
  EXPECT_EQ(sheet->Range("A1").NumberFormat(), std::optional<std::string>("General"));
}

TEST_F(CellCommandTest, EveryCleanUpCommandThroughTheDispatcher) {
  struct Case {
    const char* command;
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"Ltrim", "  a b  ", "a b  "},
      {"Trim", "  a b  ", "a b"},
      {"Alltrim", "  a b  ", "a b"},
      {"RemoveSpaces", " a  b ", "ab"},
      {"ReplaceMultipleSpaces", "a     b", "a b"},
      {"LowerCase", "ÀB", "àb"},
      {"UpperCase", "àb", "ÀB"},
      {"ProperCase", "hELLO  wORLD", "Hello  World"},
      {"RemoveNonPrintingChars", "a\tb\nÉ", "ab"},
      {"RemoveNonAlphabetic", "é1a-B", "aB"},
      {"RemoveNonNumeric", "é1a-2", "12"},
      {"RemoveNonAlphaNumeric", "é1a-B", "1aB"},
  };
  for (const Case& c : cases) {
    // The leading apostrophe makes the input a text literal, so each command sees exactly c.in in
    // one cell.
    sheet->Range("E2").SetValue(Variant("'" + std::string(c.in)));
    sheet->Range("E2").Select();
    EXPECT_TRUE(Dispatched(c.command)) << c.command;
    EXPECT_EQ(sheet->Range("E2").Value(), Variant(c.out)) << c.command;
  }
  EXPECT_TRUE(Messages().empty());
}

TEST_F(CellCommandTest, CleanedTextsStayTextsWhateverTheyLookLike) {
  // 30000 characters checks that a long text survives the round trip whole.
  const std::string longText(30000, 'y');
  struct Case {
    std::string in;
    Variant out;
  };
  const std::vector<Case> cases = {
      {" 1/2/2024 ", Variant("1/2/2024")}, {" TRUE", Variant("TRUE")},   {" #N/A ", Variant("#N/A")},
      {" =B2", Variant("=B2")},            {"  'abc", Variant("'abc")},  {" 10% ", Variant("10%")},
      {" 00123", Variant("00123")},        {"   ", Variant()},           {" " + longText + " ", Variant(longText)},
      {"  Zürich ", Variant("Zürich")},    {"as it was", Variant("as it was")}};
  const auto n = static_cast<std::int32_t>(cases.size());
  // Column E holds the texts in General cells, column F in text-formatted cells.
  sheet->Range(Area{2, 6, n + 1, 6}).SetNumberFormat("@");
  Block in(n, 2);
  for (std::int32_t i = 1; i <= n; ++i) {
    // Column E gets the apostrophe form so the text survives in a General cell; column F takes the
    // plain text because its cells are already text-formatted.
    in(i, 1) = Variant("'" + cases[static_cast<std::size_t>(i - 1)].in);
    in(i, 2) = Variant(cases[static_cast<std::size_t>(i - 1)].in);
  }
  sheet->Range(Area{2, 5, n + 1, 6}).SetValues(in);
  sheet->Range(Area{2, 5, n + 1, 6}).Select();
  ASSERT_TRUE(Dispatched("Alltrim"));
  for (std::int32_t i = 1; i <= n; ++i) {
    const Case& c = cases[static_cast<std::size_t>(i - 1)];
    for (const std::int32_t col : {5, 6}) {
      const host::Range cell = sheet->Range(Area{i + 1, col, i + 1, col});
      // A blank-only text becomes an empty cell; everything else must stay the same text, never a
      // number, date, error, logical or formula.
      EXPECT_EQ(cell.Value(), c.out) << "row " << i + 1 << " column " << col;
      EXPECT_EQ(cell.HasFormula(), std::optional<bool>(false)) << "row " << i + 1 << " column " << col;
    }
  }
  EXPECT_TRUE(Messages().empty());
}

TEST_F(CellCommandTest, TheSelectionIsCutToTheUsedRange) {
  // The whole-column selection is cut to A1:A4. The unchanged used area afterwards shows no cell
  // below row 4 was written.
  sheet->Range("A:A").Select();
  ASSERT_TRUE(Dispatched("UpperCase"));
  EXPECT_EQ(Selection(), "A1:A4");
  EXPECT_EQ(sheet->Range("A2").Value(), Variant("  ALPHA  BETA "));
  EXPECT_EQ(sheet->UsedArea(), (Area{1, 1, 4, 3}));
  // A selection with no used cell at all changes nothing and says so.
  sheet->Range("H10:H12").Select();
  EXPECT_FALSE(Dispatched("UpperCase"));
  EXPECT_EQ(Messages().back(), "The selection holds no cells with data.");
}

TEST_F(CellCommandTest, ACancelKeepsTheRowsDone) {
  Fill(sheet, {{"x"}, {"a"}, {"b"}, {"c"}, {"d"}});
  sheet->Range("A1:A5").Select();
  // The cancel comes on the third poll, so only "x" and "a" become upper case.
  ui.CancelAfterPolls(3);  // rows 1 and 2 are done, the third poll cancels
  EXPECT_FALSE(Dispatched("UpperCase"));
  EXPECT_EQ(Column(1, 1, 5), (std::vector<std::string>{"X", "A", "b", "c", "d"}));
  EXPECT_FALSE(ui.StatusOpen());
}

// The clean-ups rewrite texts where the engine keeps them; a host without that reads and writes
// blocks. Both ways must leave the same cells: values, formulas and number formats, over every
// kind of cell, texts repeated down a column, texts emptied in General and text cells, long and
// non-ASCII texts, over enough rows that the work goes in several steps.
TEST_F(CellCommandTest, TextsRewrittenInPlaceAgreeWithTheBlockPath) {
  // A second sheet gets identical data, but its run is forced onto the block path so both results
  // can be compared cell by cell.
  const host::WorksheetPtr blocks = book->AddWorksheet();
  const std::string longText = "  " + std::string(100000, 'q') + " É z\t ";
  const std::vector<Variant> samples = {
      Variant("  North   alpha-12 Fee "), Variant("ÉCOLE über"),  Variant("  élan  vital "), Variant("日本語 テキスト"),
      Variant("ÿvonne µm ĳssel"),         Variant("   "),          Variant(" 00123"),         Variant(" =B2"),
      Variant("Zürich\t"),                Variant(longText),       Variant("plain"),          Variant(12.5),
      Variant::Date(45292.0),             Variant(true),           Variant::Error(ErrorCode::NA), Variant(),
      Variant("a\x7f\x01b ~"),            Variant(" 10% "),        Variant("hELLO  wORLD")};
  constexpr std::int32_t kRows = 120, kCols = 6;
  Block data(kRows, kCols);
  for (std::int32_t r = 1; r <= kRows; ++r) {
    for (std::int32_t c = 1; c <= kCols; ++c) {
      // Column 1 repeats one text in runs of seven; the others walk the samples.
      const std::size_t k = c == 1 ? static_cast<std::size_t>(r / 7) : static_cast<std::size_t>(r * 7 + c * 3);
      data(r, c) = samples[k % samples.size()];
    }
  }
  for (const char* command : {"Ltrim", "Trim", "Alltrim", "RemoveSpaces", "ReplaceMultipleSpaces", "LowerCase",
                              "UpperCase", "ProperCase", "RemoveNonPrintingChars", "RemoveNonAlphabetic",
                              "RemoveNonNumeric", "RemoveNonAlphaNumeric"}) {
    for (const host::WorksheetPtr& ws : {sheet, blocks}) {
      // The previous command's results are cleared, so each command starts from the same data on
      // both sheets.
      ws->Clear(ws->UsedArea());
      ws->Range(Area{1, 5, kRows, 5}).SetNumberFormat("@");
      ws->Range(Area{1, 2, kRows, 2}).SetNumberFormat("0.00");
      host::SetLiteralValues(*ws, Area{1, 1, kRows, kCols}, data);
      ws->SetFormula(Area::Cell(3, 3), "=\"  Formula Text \"");
      ws->Activate();
      ws->Range(Area{1, 1, kRows, kCols}).Select();
      std::optional<CellFrameSpec> spec = CellCommandSpec(command);
      ASSERT_TRUE(spec) << command;
      ASSERT_TRUE(spec->rewriteText) << command;
      // Clearing rewriteText on this copy of the spec is what sends the second sheet down the
      // block path.
      if (ws == blocks) spec->rewriteText = nullptr;
      ASSERT_TRUE(RunCellFrame(*spec)) << command;
    }
    const Area all{1, 1, kRows, kCols};
    const Block inPlace = sheet->GetValues(all), viaBlocks = blocks->GetValues(all);
    // Formulas are compared for the whole area at once; values and number formats are then checked
    // per cell so a failure names its row and column.
    EXPECT_EQ(sheet->GetFormulas(all).Cells(), blocks->GetFormulas(all).Cells()) << command;
    for (std::int32_t r = 1; r <= kRows; ++r) {
      for (std::int32_t c = 1; c <= kCols; ++c) {
        ASSERT_EQ(inPlace(r, c), viaBlocks(r, c)) << command << " row " << r << " column " << c;
        const Area cell = Area::Cell(r, c);
        ASSERT_EQ(sheet->Range(cell).NumberFormat(), blocks->Range(cell).NumberFormat())
            << command << " row " << r << " column " << c;
      }
    }
    // The command did change something, and the formula kept its text result.
    EXPECT_NE(inPlace.Cells(), data.Cells()) << command;
    // The formula at C3 is not rewritten, so its result keeps its blanks under every command.
    EXPECT_EQ(inPlace(3, 3), Variant("  Formula Text ")) << command;
  }
  EXPECT_NE(host::TextRewriterOf(*sheet), nullptr);  // the engine took the in-place way
  EXPECT_TRUE(Messages().empty());
}

TEST_F(CellCommandTest, ALargeSelectionGoesInStepsAndACancelKeepsTheStepsDone) {
  // 3,000 rows go in steps of 100 (the status every 100 rows); the cancel is asked before the
  // first step and after each.
  constexpr std::int32_t kRows = 3000;
  Block data(kRows, 2);
  for (std::int32_t r = 1; r <= kRows; ++r) {
    data(r, 1) = Variant("row " + std::to_string(r));
    data(r, 2) = Variant(static_cast<double>(r));
  }
  sheet->Range(Area{1, 2, kRows, 2}).SetNumberFormat("0.00");
  host::SetLiteralValues(*sheet, Area{1, 1, kRows, 2}, data);
  sheet->Range(Area{1, 1, kRows, 2}).Select();
  ui.CancelAfterPolls(3);
  EXPECT_FALSE(Dispatched("UpperCase"));
  const Block got = sheet->GetValues(Area{1, 1, kRows, 1});
  for (std::int32_t r = 1; r <= kRows; ++r) {
    ASSERT_EQ(got(r, 1), r <= 200 ? Variant("ROW " + std::to_string(r)) : data(r, 1)) << r;
  }
  // The rows done took the format; the others kept theirs.
  EXPECT_EQ(sheet->Range(Area::Cell(200, 2)).NumberFormat(), std::optional<std::string>("General"));
  EXPECT_EQ(sheet->Range(Area::Cell(201, 2)).NumberFormat(), std::optional<std::string>("0.00"));
  ASSERT_FALSE(ui.StatusHistory().empty());
  EXPECT_EQ(ui.StatusHistory().back().message2, "200 / 3000");
  EXPECT_FALSE(ui.StatusOpen());
}

TEST_F(CellCommandTest, AProtectedSheetIsReportedWithTheRangeAndNothingChanges) {
  sheet->Range("A2").Select();
  sheet->Protect();
  EXPECT_FALSE(Dispatched("UpperCase"));
  ASSERT_FALSE(Messages().empty());
  // rfind at position 0 checks the message starts with the range text; anything after the line
  // break is not compared.
  EXPECT_EQ(Messages().back().rfind("An error occurred while trying to access data in range $A$2\n", 0), 0u)
      << Messages().back();
  EXPECT_EQ(sheet->Range("A2").Value(), Variant("  alpha  beta "));
}

TEST_F(CellCommandTest, ConversionsToDatesNumbersAndText) {
  Fill(sheet, {{"In"}, {"1/2/2024"}, {45000.0}, {"n/a"}, {Variant()}, {true}, {-5.0}});
  // Converted dates get this format, but "1/2/2024" is still read as 2 January 2024, month first.
  gState().sDateFormat = "dd/mm/yyyy";
  sheet->Range("A2:A7").Select();
  ASSERT_TRUE(Dispatched("ValuesToDate"));
  EXPECT_EQ(sheet->Range("A2").Value(), Variant::Date(DateSerial(2024, 1, 2)));
  EXPECT_EQ(sheet->Range("A3").Value(), Variant::Date(45000.0));
  EXPECT_EQ(sheet->Range("A3").NumberFormat(), std::optional<std::string>("dd/mm/yyyy"));
  EXPECT_EQ(sheet->Range("A4").Value(), Variant("n/a"));
  // The empty cell, the logical and the negative number are left as they were, and -5 keeps
  // General.
  EXPECT_TRUE(sheet->Range("A5").Value().IsEmpty());  // an empty cell is no date 0
  EXPECT_EQ(sheet->Range("A6").Value(), Variant(true));
  EXPECT_EQ(sheet->Range("A7").Value(), Variant(-5.0));
  EXPECT_EQ(sheet->Range("A7").NumberFormat(), std::optional<std::string>("General"));

  // The date cell turns back into its serial number with the General format.
  ASSERT_TRUE(Dispatched("ValuesToNumbers"));
  EXPECT_EQ(sheet->Range("A2").Value(), Variant(DateSerial(2024, 1, 2)));
  EXPECT_EQ(sheet->Range("A2").NumberFormat(), std::optional<std::string>("General"));
  EXPECT_TRUE(sheet->Range("A5").Value().IsEmpty());

  Fill(sheet, {{"In"}, {"00123"}, {"($1,000)"}});
  sheet->Range("A2:A3").Select();
  ASSERT_TRUE(Dispatched("ValuesToNumbers"));
  EXPECT_EQ(sheet->Range("A2").Value(), Variant(123.0));
  EXPECT_EQ(sheet->Range("A3").Value(), Variant(-1000.0));

  sheet->Range("A2:A7").Select();
  // Converted values become text in "@" cells, and the logical reads "True".
  ASSERT_TRUE(Dispatched("ValuesToText"));
  EXPECT_EQ(sheet->Range("A2").Value(), Variant("123"));
  EXPECT_EQ(sheet->Range("A3").Value(), Variant("-1000"));
  EXPECT_EQ(sheet->Range("A6").Value(), Variant("True"));
  EXPECT_EQ(sheet->Range("A2").NumberFormat(), std::optional<std::string>("@"));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(CellCommandTest, FormulasToValuesReplacesOnlyFormulas) {
  sheet->Range("D2").SetFormula("=B2*2");
  sheet->Range("D3").SetFormula("=\"007\"");
  sheet->Range("B2:D3").Select();
  ASSERT_TRUE(Dispatched("FormulasToValues"));
  // Only the formula cells are replaced: D2 becomes the constant 25 and D3 keeps the text "007"
  // rather than the number 7.
  EXPECT_EQ(sheet->Range("D2").Formula(), "25");
  EXPECT_EQ(sheet->Range("D3").Value(), Variant("007"));
  EXPECT_EQ(sheet->Range("C2").Value(), Variant::Date(45292.0));
  EXPECT_EQ(sheet->Range("B2").NumberFormat(), std::optional<std::string>("#,##0.00"));
}

TEST_F(CellCommandTest, TextValuesToDateReadsTheColumnInTheOrderChosen) {
  Fill(sheet, {{"When"}, {"31/12/2024"}, {"1.2.2024"}, {"12/31/2024"}, {Variant::Date(45292.0)}});
  gState().sDateFormat = "dd/mm/yyyy";
  sheet->Range("A:A").Select();
  // The single prompt is answered "dmy". "31/12/2024" becomes 31 December and "1.2.2024" becomes 1
  // February. "12/31/2024", having no month 31, stays text, while the existing date and the header
  // are left alone.
  ui.QueueInput(std::string("dmy"));
  ASSERT_TRUE(Dispatched("TextValuesToDate"));
  EXPECT_EQ(ui.Prompts().size(), 1u);
  EXPECT_EQ(sheet->Range("A2").Value(), Variant::Date(DateSerial(2024, 12, 31)));
  EXPECT_EQ(sheet->Range("A3").Value(), Variant::Date(DateSerial(2024, 2, 1)));
  EXPECT_EQ(sheet->Range("A3").NumberFormat(), std::optional<std::string>("dd/mm/yyyy"));
  EXPECT_EQ(sheet->Range("A4").Value(), Variant("12/31/2024"));
  EXPECT_EQ(sheet->Range("A5").Value(), Variant::Date(45292.0));
  EXPECT_EQ(sheet->Range("A1").Value(), Variant("When"));
}

TEST_F(CellCommandTest, TextValuesToDateRefusals) {
  sheet->Range("A2:B3").Select();
  // A two-column selection is refused before any question is asked.
  EXPECT_FALSE(Dispatched("TextValuesToDate"));
  EXPECT_EQ(Messages().back(), "This feature requires a single column selection.");
  EXPECT_TRUE(ui.Prompts().empty());

  sheet->Range("A2:A3").Select();
  ui.QueueInput(std::string("DD-MM"));
  EXPECT_FALSE(Dispatched("TextValuesToDate"));
  EXPECT_EQ(Messages().back(), "\"DD-MM\" is not a date order. Choose one of: MDY, DMY, YMD, MYD, DYM, YDM");

  // A cancelled question changes nothing; A3 still holds the fixture's "00123 ".
  ui.QueueInput(std::nullopt);  // the question cancelled
  EXPECT_FALSE(Dispatched("TextValuesToDate"));
  EXPECT_EQ(sheet->Range("A3").Value(), Variant("00123 "));
}

}  // namespace
}  // namespace tf::test

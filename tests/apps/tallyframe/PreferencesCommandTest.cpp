// Preferences from the command line (the Preferences dialog through "run", "prefs"), the
// settings file's problems, the command and workbook histories, AutoOpen, and French.

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "apps/tallyframe/AppFixture.h"
#include "TestPaths.h"

namespace tf {
namespace {

using test::ProgramResult;

class PreferencesCommandTest : public test::AppTest {
 protected:
  std::string Get(const std::string& key) {
    const ProgramResult r = Run({"prefs", "get", key});
    EXPECT_EQ(r.status, 0) << key << ": " << r.err;
    return r.out.empty() ? r.out : r.out.substr(0, r.out.size() - 1);
  }
  std::string PrefsText() { return test::ProgramRunner::Read(runner.Preferences()); }
};

TEST_F(PreferencesCommandTest, EveryControlOfThePreferencesDialogIsReachable) {
  struct Case {
    const char* set;    // --set of the dialog
    const char* key;    // the preference it stores
    const char* value;  // as stored
  };
  const Case cases[] = {
      {"chkLogging=1", "Logging", "1"},
      {"chkCommentLogging=1", "CommentLogging", "1"},
      {"chkDoubleClickSorts=0", "DoubleClickSorts", "0"},
      {"chkDoubleClickTags=1", "DoubleClickTags", "1"},
      {"chkWarnOnRevert=0", "WarnOnRevert", "0"},
      {"chkAutoUpdate=1", "AutoUpdate", "1"},
      {"chkIndexExtra=0", "IndexExtra", "0"},
      {"chkToolbar=1", "Toolbar", "1"},
      {"chkExtendedMenus=0", "ExtendedMenus", "0"},
      {"chkDisableAccelerator=1", "DisableAccelerator", "1"},
      {"chkBindMenu=1", "BindMenu", "1"},
      {"chkTagEntireRow=1", "TagEntireRow", "1"},
      {"chkTagColumnFontBold=0", "TagColumnFontBold", "0"},
      {"chkTagColumnFontItalic=1", "TagColumnFontItalic", "1"},
      {"chkTagColumnFontUnderline=1", "TagColumnFontUnderline", "1"},
      {"txtTaggedInteriorColorIndex=6", "TaggedInteriorColorIndex", "6"},
      {"txtUnTaggedInteriorColorIndex=3", "UnTaggedInteriorColorIndex", "3"},
      {"txtTaggedFontColorIndex=5", "TaggedFontColorIndex", "5"},
      {"txtUnTaggedFontColorIndex=4", "UnTaggedFontColorIndex", "4"},
      {"txtTaggedFontWeight=700", "TaggedFontWeight", "700"},
      {"txtUnTaggedFontWeight=400", "UnTaggedFontWeight", "400"},
      {"txtHistoryMax=20", "WorkbookHistory.max", "20"},
      {"txtDateFormat=dd.mm.yyyy", "DateFormat", "dd.mm.yyyy"},
      {"txtTagColumnIndicator=*", "TagColumnIndicator", "*"},
      {"txtTagColumnFontFace=Courier New", "TagColumnFontFace", "Courier New"},
      {"txtTagColumnFontSize=12", "TagColumnFontSize", "12"},
      {"cmbToolbarAlignment=Bottom", "ToolbarAlignment", "1"},
      {"cmbAnchorMenu=&Data", "AnchorMenuIndex", "6"},
      {"cmbLanguage=Français", "Language", "FR"},
  };
  std::vector<std::string> args{"run", book, "Preferences"};
  for (const Case& c : cases) {
    args.push_back("--set");
    args.push_back(c.set);
  }
  const ProgramResult r = Run(args);
  ASSERT_EQ(r.status, 0) << r.err;
  for (const Case& c : cases) EXPECT_EQ(Get(c.key), c.value) << c.set;
  EXPECT_EQ(Get("AnchorMenu"), "Worksheet Menu Bar,&Data");

  // Its buttons: the log is there to view (the Logging switch took effect at once), and reset.
  ProgramResult view = Run({"run", book, "Preferences", "--press", "cmdViewLog", "--press", "cmdCancel"});
  EXPECT_EQ(view.status, 0) << view.err;
  EXPECT_TRUE(Has(view.err, "Open: " + runner.Path("data/TallyframeLog.txt"))) << view.err;
  ASSERT_EQ(Run({"run", book, "Preferences", "--press", "cmdResetLog", "--press", "cmdCancel"}).status, 0);

  // A value the dialog refuses: its message, the run refused, nothing stored.
  const ProgramResult bad = Run({"run", book, "Preferences", "--set", "txtTaggedFontWeight=2000", "--set", "chkLogging=0"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_TRUE(Has(bad.err, "Invalid number specified for the tagged font weight (0 to 1000): 2000")) << bad.err;
  EXPECT_EQ(Get("Logging"), "1");
}

TEST_F(PreferencesCommandTest, PrefsGetSetPathAndList) {
  EXPECT_EQ(Run({"prefs", "path"}).out, runner.Preferences() + "\n");
  EXPECT_EQ(Get("TagColumnName"), "Tags");  // the default until set
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* says;
  };
  const Case cases[] = {
      {{"set", "TagColumnName", "Marks"}, 0, ""},
      {{"set", "logging", "true"}, 0, ""},
      {{"set", "Language", "fr"}, 0, ""},
      {{"set", "WorkbookHistory.max", "12"}, 0, ""},
      {{"set", "AnchorMenuIndex", "0"}, 0, ""},
      // Refused values list what would be accepted.
      {{"set", "Language", "XX"}, 2, "Language: \"XX\" is not a language (languages: EN, FR)"},
      {{"set", "Logging", "maybe"}, 2, "\"maybe\" is not a flag: use 1 or 0 (True or False)"},
      {{"set", "ToolbarAlignment", "9"}, 2, "\"9\" is not a number from 0 to 4"},
      {{"set", "TagColumnName", ""}, 2, "TagColumnName: it may not be empty (the default is \"Tags\")"},
      {{"set", "NoSuchKey", "1"}, 2, "there is no preference \"NoSuchKey\" (keys: Logging, CommentLogging,"},
      {{"get", "NoSuchKey"}, 2, "there is no preference \"NoSuchKey\""},
      {{"set", "Logging"}, 2, "give the key and the value"},
      {{"frobnicate"}, 2, "unknown action \"frobnicate\" (list, get, set or path)"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"prefs"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProgramResult r = Run(args);
    EXPECT_EQ(r.status, c.status) << c.args[0] << " " << (c.args.size() > 1 ? c.args[1] : "") << "\n" << r.err;
    EXPECT_TRUE(Has(r.err, c.says)) << r.err;
  }
  EXPECT_EQ(Get("TagColumnName"), "Marks");
  EXPECT_EQ(Get("Logging"), "1");
  EXPECT_EQ(Get("Language"), "FR");
  EXPECT_EQ(Get("WorkbookHistory.max"), "12");
  EXPECT_EQ(Get("AnchorMenu"), "Worksheet Menu Bar,&File");  // kept with its index, as the dialog does
  const ProgramResult list = Run({"prefs", "list"});
  EXPECT_TRUE(Has(list.out, "\nTagColumnName=Marks\n")) << list.out;
  EXPECT_TRUE(Has(list.out, "\nTagColumnIndicator=+\n"));
  EXPECT_TRUE(Has(list.out, "\nWorkbookHistory.max=12\n"));
}

TEST_F(PreferencesCommandTest, SettingsFileProblemsAreToldOnceAndLoseNothing) {
  // A settings path that is a folder: an error for every subcommand that uses the settings.
  const std::string folder = runner.Path("settings-folder");
  std::filesystem::create_directories(folder);
  runner.SetEnv("TALLYFRAME_CONFIG", folder);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"prefs", "get", "Logging"}, {"run", book, "TagCells"}, {"menus"}}) {
    const ProgramResult r = Run(args);
    EXPECT_EQ(r.status, 3) << args[0] << "\n" << r.err;
    EXPECT_TRUE(Has(r.err, "the settings file " + folder + " is a folder")) << r.err;
  }
  runner.SetEnv("TALLYFRAME_CONFIG", runner.Path("preferences.ini"));

  // A damaged file: told once on standard error, however many keys are read.
  test::ProgramRunner::Write(runner.Preferences(),
                             "[Settings]\n"
                             "this line is garbage\n"
                             "[Stats\n"  // its "]" lost: the keys under it are still its keys
                             "bColumnwise=0\n"
                             "Outliers=3\n");
  ProgramResult r = Run({"run", book, "Stats", "--set", "lstColumns=Amount", "--print"});
  EXPECT_EQ(r.status, 0) << r.err;
  std::size_t told = 0;
  for (std::size_t p = r.err.find("is damaged"); p != std::string::npos; p = r.err.find("is damaged", p + 1)) ++told;
  EXPECT_EQ(told, 1u) << r.err;
  EXPECT_EQ(r.out.rfind("ColumnName  NetValue", 0), 0u) << r.out;  // bColumnwise=0, read under "[Stats"
  // The run saved preferences (its choices, the histories): the broken section is kept, sound.
  EXPECT_TRUE(Has(PrefsText(), "[Stats]\n")) << PrefsText();
  EXPECT_TRUE(Has(PrefsText(), "bColumnwise=0\n"));
  EXPECT_TRUE(Has(PrefsText(), "Outliers=3\n"));
  EXPECT_TRUE(std::filesystem::exists(runner.Preferences() + ".damaged"));
  EXPECT_TRUE(Has(r.err, "copied to " + runner.Preferences() + ".damaged")) << r.err;
}

TEST_F(PreferencesCommandTest, EmptyTagPreferencesAreNamedAndNothingIsTouched) {
  const std::string before = test::ProgramRunner::Read(book);
  for (const char* line : {"TagColumnName=\n", "TagColumnIndicator=\n"}) {
    test::ProgramRunner::Write(runner.Preferences(), std::string("[Settings]\n") + line);
    const ProgramResult r = Run({"run", book, "TagCells", "--select", "A2", "--in-place"});
    EXPECT_EQ(r.status, 1) << r.err;
    const std::string key = std::string(line).substr(0, std::string(line).find('='));
    EXPECT_TRUE(Has(r.err, "the preference \"" + key + "\" (section \"Settings\") is empty in " + runner.Preferences()))
        << r.err;
    EXPECT_EQ(test::ProgramRunner::Read(book), before);
  }
}

TEST_F(PreferencesCommandTest, OverlappingRunsKeepEveryRecentCommand) {
  // Eight at once, the most the list holds.
  const std::vector<std::string> commands = {"ToggleGridLines", "ToggleZeroValues", "TogglePageBreaks",
                                             "ToggleRowColHeaders", "ToggleFormulas", "NavigateTop",
                                             "NavigateBottom", "NavigateLeftmost"};
  std::vector<test::ProgramRunner::Process> running;
  for (const std::string& c : commands) running.push_back(runner.Start({"run", book, c}));
  for (const auto& p : running) EXPECT_EQ(runner.Wait(p).status, 0);
  const std::string text = PrefsText();
  for (const char* caption :
       {"Grid Lines", "Zero Values", "Page Breaks", "Row And Column Headers", "Formulas", "Go To Top", "Go To Bottom",
        "Go To Leftmost Column"}) {
    EXPECT_TRUE(Has(text, "=" + std::string(caption) + "\n")) << caption << " lost:\n" << text;
  }
  EXPECT_TRUE(Has(text, "[CommandHistory]\nn=8\n")) << text;
}

TEST_F(PreferencesCommandTest, OpeningAndSavingRecordWorkbooksAndAutoOpenOpensThemAtStart) {
  const std::string saved = runner.Path("tagged.xlsx");
  ASSERT_EQ(Run({"run", book, "TagCells", "--select", "A2", "-o", saved}).status, 0);
  std::string text = PrefsText();
  const std::size_t newest = text.find("Path1=" + saved + "\n");
  EXPECT_NE(newest, std::string::npos) << text;
  EXPECT_NE(text.find("Path2=" + book + "\n"), std::string::npos) << text;

  // Marked to open automatically, another workbook is open in the next run: its sheet can be
  // reached by a sheet reference.
  const std::string other = runner.Path("other.xlsx");
  WriteBook(other, "Data", {{Variant("Code")}, {Variant("X1")}});
  test::ProgramRunner::Write(runner.Preferences(),
                             "[WorkbookHistory]\nn=1\nPath1=" + other + "\nFavorite1=0\nAutoOpen1=1\n");
  ProgramResult r = Run({"run", book, "@other.xlsx!Data", "--print"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Code\nX1\n");
  // The book named on the command line stays the active one for the command.
  r = Run({"run", book, "Cancel", "--print"});
  EXPECT_TRUE(Has(r.out, "Region  Vendor  Amount")) << r.out;
  // The entry keeps its mark as the runs record both books.
  text = PrefsText();
  int marked = 0;
  for (int i = 1; i <= 3; ++i) {
    if (Has(text, "Path" + std::to_string(i) + "=" + other + "\n")) {
      EXPECT_TRUE(Has(text, "AutoOpen" + std::to_string(i) + "=1\n")) << text;
      ++marked;
    }
  }
  EXPECT_EQ(marked, 1) << text;
}

TEST_F(PreferencesCommandTest, FrenchMenusAndMessages) {
  ASSERT_EQ(Run({"prefs", "set", "Language", "FR"}).status, 0);
  ProgramResult r = Run({"menus", "--menu", "MainMenu"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.err.empty()) << r.err;  // tallyfr.dat is there
  EXPECT_TRUE(Has(r.out, "      &Statistiques descriptives...                 Stats\n")) << r.out;
  EXPECT_TRUE(Has(r.out, "      &Synthèse par groupe...                       Summarize\n")) << r.out;  // aligned by letters
  EXPECT_TRUE(Has(r.out, "    &Lignes et marques\n")) << r.out;

  ASSERT_EQ(Run({"run", book, "TagCells", "--select", "A2", "--in-place"}).status, 0);
  r = Run({"run", book, "DeleteTags"});
  EXPECT_EQ(r.status, 1);
  // The question under its translated title, in French: the user reads what will be deleted.
  EXPECT_TRUE(Has(r.err, "Confirmation: Toutes les lignes marquées vont être supprimées. Voulez-vous continuer ?"))
      << r.err;
  r = Run({"run", book, "Web"});
  EXPECT_TRUE(Has(r.err, "Open: https://")) << r.err;
  // The templates workbook: where it is and the formats it defines, in French.
  r = Run({"run", book, "DefineCommentGroup"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(r.err, "Tallyframe pour Excel: Le classeur de modèles est ouvert pour modification : ")) << r.err;
  EXPECT_TRUE(Has(r.err, "tallyfrTemplates.xlsx\nFeuilles : tallyTemplate\nFormats enregistrés (6): Montant, ")) << r.err;
  // The French templates name the saved formats.
  r = Run({"run", book, "FormatRows"});
  EXPECT_TRUE(Has(r.err, "Nommez le format enregistré à appliquer; les formats enregistrés sont : Montant, Titre"))
      << r.err;

  // A program folder without the language database: said once, English from then on.
  const std::string home = runner.Path("program");
  std::filesystem::create_directories(home);
  std::filesystem::copy_file(std::string(tf::test::BinaryDir()) + "/data/tally.dat", home + "/tally.dat");
  runner.SetEnv("TALLYFRAME_HOME", home);
  r = Run({"menus", "--menu", "MainMenu"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(r.err, "Error loading language database")) << r.err;
  EXPECT_TRUE(Has(r.out, "&Descriptive Statistics...")) << r.out;
}

}  // namespace
}  // namespace tf

// The program folder's own files as the build produces them: tally.dat and the language
// database.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <set>
#include <string>
#include <vector>

#include "addin/ProgramState.h"
#include "addin/TestSupport.h"
#include "addin/modPerUser.h"
#include "base/Text.h"
#include "resources/clsLanguage.h"
#include "resources/clsResources.h"
#include "resources/Messages.h"
#include "TestPaths.h"

namespace tf {
namespace {

// Folder holding tally.dat and tally-language.db as built, found under the test binary directory.
const std::string kProgramFolder = std::string(tf::test::BinaryDir()) + "/data";

// Every URL variable must resolve to an https address with no "%" left; rfind at position 0 is a
// starts-with test.
TEST(ShippedResourceFile, MainVariablesResolveCompletely) {
  test::ScratchPreferences prefs;
  clsResources res;
  ASSERT_TRUE(res.Load(kProgramFolder + "/tally.dat", true));
  const clsResourceVariables& main = res.Variables("main");
  for (const char* name : {"otwurl", "ebookurl", "label", "affid"}) EXPECT_TRUE(main.Has(name)) << name;
  EXPECT_EQ(main.GetItemValue("label"), "");  // no branding label
  for (const char* name : {"%otwurl%", "%ebookurl%", "%updateurl%"}) {
    const std::string url = main.SubstituteVariables(name);
    EXPECT_EQ(url.find('%'), std::string::npos) << url;
    EXPECT_EQ(url.rfind("https://", 0), 0u) << url;
  }
  // The setting is saved after the file was loaded, yet it shows in the URL: affid is read when
  // substituting, not when loading.
  ASSERT_TRUE(modPerUser::SaveUserSetting("Settings", "affid", "A42"));
  EXPECT_NE(main.SubstituteVariables("%otwurl%").find("aff=A42"), std::string::npos);
}

// Each ExcelFunctions item must look like NAME(...), and names compared in upper case must not
// repeat; insert().second is false for a name already in the set.
TEST(ShippedResourceFile, FormulaBuilderFunctions) {
  clsResources res;
  ASSERT_TRUE(res.Load(kProgramFolder + "/tally.dat", true));
  const clsTextBlock& functions = res.TextBlocks("ExcelFunctions");
  ASSERT_GT(functions.Count(), 20);
  std::set<std::string> names;
  for (const std::string& item : functions.Items()) {
    const std::size_t paren = item.find('(');
    ASSERT_NE(paren, std::string::npos) << item;
    EXPECT_EQ(item.back(), ')') << item;
    EXPECT_TRUE(names.insert(ToUpper(item.substr(0, paren))).second) << "listed twice: " << item;
  }
  for (const char* name : {"IF", "AND", "LEFT", "YEAR", "TFLIKE", "TFSOUNDEX"}) EXPECT_TRUE(names.count(name)) << name;
}

TEST(ShippedLanguageDatabase, EveryMessageHasAFrenchTextThatFitsItsPlace) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2((kProgramFolder + "/tally-language.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT ID, Message, FRMessage FROM Messages", -1, &st, nullptr), SQLITE_OK);
  int rows = 0;
  // Counts the blanks at each end: "  ab " gives (2, 1), and an all-blank text gives (its length,
  // 0).
  auto blanks = [](const std::string& s) {
    const std::size_t lead = s.find_first_not_of(' ');
    const std::size_t trail = s.size() - 1 - s.find_last_not_of(' ');
    return std::make_pair(lead == std::string::npos ? s.size() : lead, lead == std::string::npos ? 0 : trail);
  };
  while (sqlite3_step(st) == SQLITE_ROW) {
    ++rows;
    const int id = sqlite3_column_int(st, 0);
    const auto* en = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    const auto* fr = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
    // A NULL column or an empty text in either language fails the row before blanks is used.
    ASSERT_TRUE(en && fr && *en && *fr) << id;
    // Pieces are joined with names and numbers: the blanks at their ends must stay.
    EXPECT_EQ(blanks(en), blanks(fr)) << id << ": '" << en << "' / '" << fr << "'";
    EXPECT_EQ(en[0] == '-', fr[0] == '-') << id;  // the menu separator mark of quick statistics
  }
  sqlite3_finalize(st);
  // The row floor keeps a table that lost most of its rows from passing; the statement is
  // finalized before the database is closed.
  EXPECT_GT(rows, 240);
  sqlite3_close(db);
}

// StartLanguage follows the saved Language setting. FR switches the suffix, the title and the
// messages, and EN restores them. With a missing database it fails, records the error and leaves
// English in place.
TEST(ShippedLanguageDatabase, StartUpInFrench) {
  test::ScratchPreferences prefs;
  ProgramState& state = gState();
  const std::string savedFolder = state.sProgramFolder;
  state.sProgramFolder = kProgramFolder;
  ASSERT_TRUE(modPerUser::SaveUserSetting("Settings", "Language", "FR"));

  EXPECT_TRUE(StartLanguage());
  EXPECT_EQ(state.sLanguageSuffix, "fr");
  EXPECT_EQ(state.sMsgBoxTitle, "Tallyframe pour Excel");
  EXPECT_EQ(TheLanguage().Languages(), (std::vector<std::string>{"EN=English", "FR=Français"}));
  // Msg returns the translation for a known id, and id 1 gives back its default; 2710 keeps its
  // leading blanks even with an empty default.
  EXPECT_EQ(Msg(2565, "There are no worksheets open"), "Aucune feuille de calcul n'est ouverte");
  EXPECT_EQ(Msg(1764, "Please wait..."), "Veuillez patienter...");
  EXPECT_EQ(Msg(2710, ""), "       La feuille ne contient pas d'en-têtes de colonne valides en ligne 1");
  EXPECT_EQ(Msg(1, "Unnumbered default"), "Unnumbered default");

  ASSERT_TRUE(modPerUser::SaveUserSetting("Settings", "Language", "EN"));
  EXPECT_TRUE(StartLanguage());
  EXPECT_EQ(state.sLanguageSuffix, "");
  EXPECT_EQ(state.sMsgBoxTitle, "Tallyframe For Excel");
  EXPECT_EQ(Msg(2565, "There are no worksheets open"), "There are no worksheets open");

  state.sProgramFolder = "/nonexistent";
  ASSERT_TRUE(modPerUser::SaveUserSetting("Settings", "Language", "FR"));
  EXPECT_FALSE(StartLanguage());
  EXPECT_EQ(TheLanguage().LastError(), "Error loading language database");
  EXPECT_EQ(state.sLanguageSuffix, "");
  EXPECT_EQ(Msg(2565, "There are no worksheets open"), "There are no worksheets open");
  state.sProgramFolder = savedFolder;
}

}  // namespace
}  // namespace tf

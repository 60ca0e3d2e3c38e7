#include "resources/clsLanguage.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "addin/PreferencesStore.h"
#include "addin/TestSupport.h"
#include "addin/modPerUser.h"
#include "addin/LocalizableForm.h"
#include "resources/LocalizableMenu.h"

namespace tf {
namespace {

const char* const kFixture = R"sql(
PRAGMA journal_mode = OFF;
PRAGMA synchronous = OFF;
CREATE TABLE Languages (Language TEXT PRIMARY KEY, Description TEXT);
INSERT INTO Languages VALUES ('FR', 'Français'), ('DE', 'Deutsch');
CREATE TABLE Messages (ID INTEGER PRIMARY KEY, Message TEXT, FRMessage TEXT);
INSERT INTO Messages VALUES
  (1, 'Hello', 'Bonjour'),
  (2, 'Only English', ''),
  (3, 'Null French', NULL),
  (4, 'Wait...', 'Patientez…'),
  (5, 'Text in the database', 'Texte');
CREATE TABLE Menus (Menu TEXT, Name TEXT, Caption TEXT, FRCaption TEXT);
INSERT INTO Menus VALUES
  ('MainMenu', 'sort1', 'Sort...', 'Trier…'),
  ('MainMenu', 'plain', 'Plain', ''),
  ('CellMenu', 'sort1', 'Other menu', 'Autre menu');
CREATE TABLE Dialogs (FormName TEXT, ControlName TEXT, ControlIndex INTEGER, MessageID INTEGER, Caption TEXT, FRCaption TEXT);
INSERT INTO Dialogs VALUES
  ('frmTest', 'aaCaption', -1, 0, 'Test', 'Essai'),
  ('frmTest', 'cmdDone', -1, 0, 'Done', 'Terminé'),
  ('frmTest', 'lblPage', 1, 1, 'unused', 'inutilisé'),
  ('frmTest', 'optKind', 0, 0, 'Kind', 'Genre'),
  ('frmTest', 'cmdPlain', NULL, 0, 'Plain', ''),
  ('frmTest', 'cmdNotOnTheForm', -1, 0, 'Gone', 'Parti'),
  ('frm''Quote', 'aaCaption', -1, 0, 'Quote', 'Guillemet');
)sql";

std::string MakeDatabase(const test::TempFolder& dir) {
  const std::string path = dir / "tally-language.db";
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, kFixture, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
  return path;
}

class TestForm : public LocalizableForm {
 public:
  explicit TestForm(std::string name) : name_(std::move(name)) {
    captions_[{"cmdDone", kNoIndex}] = "Done";
    captions_[{"lblPage", 0}] = "Page 0";
    captions_[{"lblPage", 1}] = "Page 1";
    captions_[{"optKind", 0}] = "Kind";
    captions_[{"cmdPlain", kNoIndex}] = "Plain button";
  }
  std::string FormName() const override { return name_; }
  std::string Title() const override { return title_; }
  void SetTitle(std::string_view title) override { title_ = title; }
  bool HasControl(std::string_view name, int index) const override {
    return captions_.count({std::string(name), index}) != 0;
  }
  std::string ControlCaption(std::string_view name, int index) const override {
    auto it = captions_.find({std::string(name), index});
    return it == captions_.end() ? std::string() : it->second;
  }
  bool SetControlCaption(std::string_view name, int index, std::string_view caption) override {
    auto it = captions_.find({std::string(name), index});
    if (it == captions_.end()) return false;
    it->second = caption;
    return true;
  }

 private:
  std::string name_;
  std::string title_ = "Untitled";
  std::map<std::pair<std::string, int>, std::string> captions_;
};

class TestMenu : public LocalizableMenu {
 public:
  std::string MenuName() const override { return "mainmenu"; }
  bool SetItemCaption(std::string_view itemName, std::string_view caption) override {
    captions[std::string(itemName)] = caption;
    return true;
  }
  std::map<std::string, std::string> captions;
};

class Language : public ::testing::Test {
 protected:
  test::ScratchPreferences prefs_;
  test::TempFolder dir_;
  std::string db_ = MakeDatabase(dir_);
};

TEST_F(Language, FrenchTextsFallBackToEnglishAndToTheDefault) {
  clsLanguage lang;
  ASSERT_TRUE(lang.Init(db_, "FR"));
  EXPECT_EQ(lang.Languages(), (std::vector<std::string>{"EN=English", "FR=Français", "DE=Deutsch"}));
  EXPECT_EQ(lang.Msg(1, "Hello (built in)"), "Bonjour");
  EXPECT_EQ(lang.Msg(2, "default"), "Only English");  // empty translation
  EXPECT_EQ(lang.Msg(3, "default"), "Null French");   // null translation
  EXPECT_EQ(lang.Msg(4, "default"), "Patientez...");  // the ellipsis character
  EXPECT_EQ(lang.Msg(99, "Not in the database"), "Not in the database");
  EXPECT_EQ(lang.Msg(-1, "Never looked up"), "Never looked up");
  EXPECT_EQ(lang.MessageText(99), "");
}

TEST_F(Language, EnglishUsesTheBuiltInDefaultsWithoutLookingUp) {
  clsLanguage lang;
  ASSERT_TRUE(lang.Init(db_, "EN"));
  EXPECT_EQ(lang.Msg(5, "Built-in text"), "Built-in text");
  EXPECT_EQ(lang.MessageText(5), "");  // nothing loaded for English
  TestForm form("frmTest");
  lang.LocalizeForm(form);
  EXPECT_EQ(form.Title(), "Untitled");
  EXPECT_EQ(form.ControlCaption("cmdDone", LocalizableForm::kNoIndex), "Done");
}

TEST_F(Language, LanguageWithoutItsOwnColumnShowsTheEnglishTexts) {
  clsLanguage lang;
  ASSERT_TRUE(lang.Init(db_, "de"));
  EXPECT_EQ(lang.Language(), "DE");
  EXPECT_EQ(lang.Msg(1, "built in"), "Hello");
}

TEST_F(Language, MissingOrBrokenDatabaseLeavesEnglishDefaults) {
  test::WriteFile(dir_ / "not-a-database.db", "this is text, not a database file at all......................");
  for (const std::string& path : {dir_ / "missing.db", dir_ / "not-a-database.db", dir_.Path()}) {
    clsLanguage lang;
    EXPECT_FALSE(lang.Init(path, "FR")) << path;
    EXPECT_EQ(lang.LastError(), "Error loading language database");
    EXPECT_EQ(lang.Language(), "EN");
    EXPECT_EQ(lang.Msg(1, "Hello (built in)"), "Hello (built in)");
    EXPECT_EQ(lang.Languages(), std::vector<std::string>{"EN=English"});
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ / "missing.db"));  // opened read-only, never created
}

TEST_F(Language, ChoosingALanguageStoresItOnlyWhenItChanges) {
  ASSERT_TRUE(modPerUser::SaveMachineSetting("Settings", "Language", "FR"));
  clsLanguage lang;
  ASSERT_TRUE(lang.Init(db_, modPerUser::Language()));
  EXPECT_EQ(lang.Msg(1, "x"), "Bonjour");
  // The machine default is not copied into the user's store.
  EXPECT_FALSE(modPerUser::UserStore().Get("Settings", "Language").has_value());
  lang.SetLanguage("EN");
  EXPECT_EQ(modPerUser::UserStore().Get("Settings", "Language").value_or(""), "EN");
  EXPECT_EQ(lang.Msg(1, "x"), "x");
  lang.SetLanguage("../../etc/passwd");
  EXPECT_EQ(lang.Language(), "EN");
}

TEST_F(Language, LocalizeFormSetsTitleAndCaptions) {
  clsLanguage lang;
  ASSERT_TRUE(lang.Init(db_, "FR"));
  TestForm form("FRMTEST");
  lang.LocalizeForm(form);
  EXPECT_EQ(form.Title(), "Essai");
  EXPECT_EQ(form.ControlCaption("cmdDone", LocalizableForm::kNoIndex), "Terminé");
  EXPECT_EQ(form.ControlCaption("lblPage", 1), "Bonjour");  // by its message number
  EXPECT_EQ(form.ControlCaption("lblPage", 0), "Page 0");   // other elements untouched
  EXPECT_EQ(form.ControlCaption("optKind", 0), "Genre");
  EXPECT_EQ(form.ControlCaption("cmdPlain", LocalizableForm::kNoIndex), "Plain");  // English caption of the row

  TestForm quoted("frm'Quote");
  lang.LocalizeForm(quoted);
  EXPECT_EQ(quoted.Title(), "Guillemet");
}

TEST_F(Language, MenuCaptionsComeFromTheirMenuOnly) {
  clsLanguage lang;
  ASSERT_TRUE(lang.Init(db_, "FR"));
  TestMenu menu;
  lang.LoadMenuCaptions(menu);
  EXPECT_EQ(menu.captions, (std::map<std::string, std::string>{{"sort1", "Trier..."}, {"plain", "Plain"}}));
}

TEST(Ellipsis, ReplacedByThreeFullStops) {
  EXPECT_EQ(ReplaceEllipsis("a\xE2\x80\xA6" "b\xC2\x85"), "a...b...");
  EXPECT_EQ(ReplaceEllipsis("\xE2\x80\xA6"), "...");
  EXPECT_EQ(ReplaceEllipsis("é…"), "é...");
  EXPECT_EQ(ReplaceEllipsis("plain"), "plain");
}

}  // namespace
}  // namespace tf

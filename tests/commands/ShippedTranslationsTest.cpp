// The French the program folder ships: every dialog's title and controls in the Dialogs table,
// the French resource file built like the English one.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "addin/Form.h"
#include "addin/FormFactory.h"
#include "addin/ProgramState.h"
#include "addin/TestSupport.h"
#include "addin/modPerUser.h"
#include "commands/AllForms.h"
#include "resources/clsLanguage.h"
#include "resources/clsMenu.h"
#include "resources/clsMenuItem.h"
#include "resources/clsResources.h"
#include "resources/modLanguage.h"

namespace tf {
namespace {

// The data folder under the build's binary directory, as TF_BINARY_DIR gives it when compiling;
// the tests read the shipped language database and resource files there.
const std::string kProgramFolder = std::string(TF_BINARY_DIR) + "/data";

using RowKey = std::tuple<std::string, std::string, int>;  // dialog, control, index

TEST(ShippedTranslations, EveryDialogsTitleAndControlsHaveTheirFrenchRow) {
  // Each Dialogs row, keyed by form, control and control index, holds its English and French
  // captions; if a key repeats, the later row overwrites the earlier one.
  std::map<RowKey, std::pair<std::string, std::string>> rows;  // -> English, French
  sqlite3* db = nullptr;
  // Opened read-only, so the shipped database is never changed, and a missing file fails here
  // instead of being created empty.
  ASSERT_EQ(sqlite3_open_v2((kProgramFolder + "/tally-language.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT FormName, ControlName, ControlIndex, Caption, FRCaption FROM Dialogs", -1,
                               &st, nullptr),
            SQLITE_OK);
  // sqlite3_column_text gives null for a NULL cell, so a NULL caption becomes an empty string, and
  // the French check below then rejects it.
  auto text = [&](int col) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    return t ? std::string(t) : std::string();
  };
  while (sqlite3_step(st) == SQLITE_ROW) rows[{text(0), text(1), sqlite3_column_int(st, 2)}] = {text(3), text(4)};
  // The statement is finalized before the close, because sqlite3_close returns SQLITE_BUSY and
  // leaves the database open while a statement is unfinalized.
  sqlite3_finalize(st);
  sqlite3_close(db);

  // Forms must be registered before RegisteredFormKeys can list them and CreateNewForm can build
  // them.
  RegisterAllForms();
  std::size_t checked = 0;
  for (const std::string& key : RegisteredFormKeys()) {
    std::shared_ptr<Form> f = CreateNewForm(key);
    ASSERT_NE(f, nullptr) << key;
    // The dialog's own title is looked up under the control name "aaCaption" with index -1, the
    // key its Dialogs row uses.
    std::vector<std::pair<RowKey, std::string>> shown{{{f->Name(), "aaCaption", -1}, f->Caption()}};
    for (const auto& c : f->Controls()) {
      const std::string caption = f->ControlCaption(c->Name(), c->Index());
      // Controls with an empty caption have no row to check, so only non-empty captions are
      // compared.
      if (!caption.empty()) shown.push_back({{f->Name(), c->Name(), c->Index()}, caption});
    }
    for (const auto& [row, english] : shown) {
      ++checked;
      auto it = rows.find(row);
      // The first caption with no row stops the test, and the message names form, control, index
      // and English text.
      ASSERT_NE(it, rows.end()) << "no row for " << std::get<0>(row) << "." << std::get<1>(row) << "("
                                << std::get<2>(row) << "): '" << english << "'";
      // The row's English must also equal the dialog's current caption, so a caption changed in
      // code but not in the table fails here.
      EXPECT_EQ(it->second.first, english) << std::get<1>(row) << ": the row's English is not the dialog's";
      EXPECT_FALSE(it->second.second.empty()) << std::get<1>(row);
    }
  }
  // Guards against a pass that checked nothing: if registration or control listing came back
  // nearly empty, the loop above would still succeed.
  EXPECT_GT(checked, 80u);
}

TEST(ShippedTranslations, AFrenchDialogShowsItsFrenchCaptionsAndChoices) {
  test::ScratchPreferences prefs;
  ProgramState& state = gState();
  // The program folder is saved so it can be put back, since StartLanguage is pointed at the
  // shipped folder through this shared state.
  const std::string savedFolder = state.sProgramFolder;
  state.sProgramFolder = kProgramFolder;
  ASSERT_TRUE(modPerUser::SaveUserSetting("Settings", "Language", "FR"));
  // StartLanguage runs after the setting is saved, so French is the language it loads.
  ASSERT_TRUE(StartLanguage());
  RegisterAllForms();
  std::shared_ptr<Form> f = CreateNewForm("Preferences");
  // A new form holds English; LocalizeForm replaces its title, control captions, tooltips and list
  // entries with the loaded language's.
  TheLanguage().LocalizeForm(*f);
  EXPECT_EQ(f->Caption(), "Options");
  EXPECT_EQ(f->Get("chkLogging").Caption(), "Écrire le journal de suivi");
  EXPECT_EQ(f->Get("fraPage", 3).Caption(), "Dépannage");
  EXPECT_EQ(f->Get("txtHistoryMax").ToolTip(), "Classeurs conservés dans l'historique");
  EXPECT_EQ(f->Get("cmbToolbarAlignment").List(1), "Bas");
  std::shared_ptr<Form> sort = CreateNewForm("Sort");
  TheLanguage().LocalizeForm(*sort);
  EXPECT_EQ(sort->Caption(), "Trier vers une nouvelle feuille");
  EXPECT_EQ(sort->Get("optDescending", 4).Caption(), "Décroissant");
  // Msg takes a message number and its English text; with French loaded it gives the French.
  EXPECT_EQ(Msg(1100, "Any Numeric Value"), "Toute valeur numérique");
  EXPECT_EQ(Msg(1824, "Confirm"), "Confirmation");
  // English is saved and restarted so later tests in the same process see English captions.
  ASSERT_TRUE(modPerUser::SaveUserSetting("Settings", "Language", "EN"));
  ASSERT_TRUE(StartLanguage());
  state.sProgramFolder = savedFolder;
}

// What a resource file's menus do, item by item: name, level, command line, icon, kind.
std::vector<std::string> MenuShape(const clsResources& r) {
  std::vector<std::string> out;
  for (const auto& [name, menu] : r.MenuList()) {
    // Each menu's anchor menu and submenu are part of the shape, so a translated file that
    // attaches a menu elsewhere compares unequal.
    out.push_back(name + " " + menu->AnchorMenu + "," + menu->AnchorSubMenu);
    // Items are numbered from 1 to Count; an empty slot is skipped, so only items that are present
    // are compared.
    for (int i = 1; i <= menu->Count; ++i) {
      const clsMenuItem* item = menu->ItemAt(i);
      if (!item) continue;
      // Captions are left out because they are what the translation changes; name, level, command
      // line, icon, separator and check flag must all stay identical.
      out.push_back(name + "." + item->name + " " + std::to_string(item->Level) + " " + item->Param + " " +
                    std::to_string(item->iFaceID) + (item->bSepar ? " -" : "") + (item->bCheck ? " check" : ""));
    }
  }
  return out;
}

TEST(ShippedTranslations, TheFrenchResourceFileIsTheEnglishOneInFrench) {
  test::ScratchPreferences prefs;
  clsResources en, fr;
  ASSERT_TRUE(en.Load(kProgramFolder + "/tally.dat", false));
  ASSERT_TRUE(fr.Load(kProgramFolder + "/tallyfr.dat", false));
  // Comparing whole vectors checks order as well: the French file must list the same menus and
  // items in the same sequence.
  EXPECT_EQ(MenuShape(fr), MenuShape(en));
  // Variables must expand the same in both files, so the translation keeps the substituted values.
  EXPECT_EQ(fr.SubstituteVariables("%otwurl%"), en.SubstituteVariables("%otwurl%"));
  // MenuShape ignores captions, so one MainMenu caption is checked to show the text really is
  // French.
  EXPECT_EQ(fr.FindMenu("MainMenu")->ItemAt(3)->Caption, "&Statistiques descriptives...");
  // The ribbon: the same controls and callbacks, French labels.
  auto ids = [](const clsResources& r) {
    std::vector<std::string> out;
    const std::string& text = r.TextBlocks("Ribbon").Text();
    // Finds each ` id="` in the ribbon text; the leading space skips attributes whose names merely
    // end in id.
    for (std::size_t p = text.find(" id=\""); p != std::string::npos; p = text.find(" id=\"", p + 1)) {
      // p + 5 skips the five characters of ` id="`, and the id runs to the next quote: for `
      // id="tabX"` at p, the closing quote is at p + 9, so the length is 4.
      out.push_back(text.substr(p + 5, text.find('"', p + 5) - p - 5));
    }
    return out;
  };
  // The same ids in the same order mean the French ribbon keeps every control; only its labels may
  // differ.
  EXPECT_EQ(ids(fr), ids(en));
  // More than 90 ids guards against both lists being empty or cut short, which would also compare
  // equal.
  EXPECT_GT(ids(en).size(), 90u);
  // A French label present and the English one absent show the labels were translated, not copied.
  EXPECT_NE(fr.TextBlocks("Ribbon").Text().find("label=\"Statistiques\""), std::string::npos);
  EXPECT_EQ(fr.TextBlocks("Ribbon").Text().find("label=\"Statistics\""), std::string::npos);
}

}  // namespace
}  // namespace tf

// The office's dialogs in French: the language chosen in the Preferences from Calc's menu, the
// Stats dialog shows the title and captions of the language database's Dialogs table.

#include <functional>
#include <map>
#include <string>

#include <sqlite3.h>

#include <com/sun/star/accessibility/AccessibleRole.hpp>
#include <com/sun/star/accessibility/XAccessibleAction.hpp>

#include "CalcLookFixture.h"
#include "TestPaths.h"

namespace tf::calc {
namespace {

namespace a11y = css::accessibility;
namespace uno = css::uno;

// The French captions of the form's controls as the program's language database holds them.
std::map<std::string, std::string> FrenchCaptions(const std::string& form) {
  // Reads the rows of the Dialogs table with MessageID 0 for the form, keyed by control name. If
  // the database cannot be opened or the query fails, the map comes back empty, which the test's
  // first assertion then reports.
  std::map<std::string, std::string> out;
  sqlite3* db = nullptr;
  const std::string path = std::string(test::BinaryDir()) + "/data/tally-language.db";
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT ControlName, FRCaption FROM Dialogs WHERE FormName = ?1 AND MessageID = 0", -1, &q,
                           nullptr) == SQLITE_OK) {
      sqlite3_bind_text(q, 1, form.c_str(), -1, SQLITE_TRANSIENT);
      while (sqlite3_step(q) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
        const auto* caption = reinterpret_cast<const char*>(sqlite3_column_text(q, 1));
        // Rows whose name or caption is NULL are skipped. When two rows share a control name, the
        // later row's caption wins.
        if (name && caption) out[name] = caption;
      }
    }
    sqlite3_finalize(q);
  }
  // Closed whether or not the open succeeded, since a failed open can still leave a handle to
  // release.
  sqlite3_close(db);
  return out;
}

TEST_F(CalcLook, TheStatsDialogSpeaksFrenchOnceFrenchIsChosen) {
  const std::map<std::string, std::string> french = FrenchCaptions("frmStats");
  // These keys are checked up front so the title lookup and the caption checks fail with a message
  // instead of an exception from at().
  ASSERT_TRUE(french.count("aaCaption") && french.count("cmdDone") && french.count("chkOutliers"))
      << "the language database has no French captions of the Stats dialog";
  std::string said;
  // The language is set through a waited dispatch, so the Stats dialog opened next already builds
  // in French.
  ASSERT_TRUE(DispatchAndWait("Preferences", {"--set", "cmbLanguage=Français"}, said)) << said;

  DispatchFromMenu("Stats");
  AccessibleContext dialog = WaitForWindow(a11y::AccessibleRole::DIALOG, french.at("aaCaption"));
  // Back to English whatever happens, for the cases after this one.
  struct English {
    std::function<void()> restore;
    ~English() { restore(); }
  } english{[this] {
    std::string ignored;
    DispatchAndWait("Preferences", {"--set", "cmbLanguage=English"}, ignored);
  }};
  ASSERT_TRUE(dialog.is()) << "no dialog titled " << french.at("aaCaption");
  Screenshot("calc-stats-dialog-fr.png");
  struct Expected {
    const char* control;
    sal_Int16 role;
  };
  for (const Expected& e : {Expected{"cmdDone", a11y::AccessibleRole::PUSH_BUTTON},
                            Expected{"cmdCancel", a11y::AccessibleRole::PUSH_BUTTON},
                            Expected{"cmdCheckAll", a11y::AccessibleRole::PUSH_BUTTON},
                            Expected{"chkOutliers", a11y::AccessibleRole::CHECK_BOX},
                            Expected{"lblColumns", a11y::AccessibleRole::LABEL}}) {
    // Each control is looked up by its database name and searched in the dialog by role, with the
    // French caption as the name part.
    EXPECT_TRUE(Find(dialog, Role(e.role, french.at(e.control))).is())
        << e.control << " does not read \"" << french.at(e.control) << "\": " << Describe(dialog);
  }
  // A push button still reading Done means that caption kept its English text.
  EXPECT_FALSE(Find(dialog, Role(a11y::AccessibleRole::PUSH_BUTTON, "Done")).is()) << "an English caption is left";
  AccessibleContext cancel = Find(dialog, Role(a11y::AccessibleRole::PUSH_BUTTON, french.at("cmdCancel")));
  ASSERT_TRUE(cancel.is());
  uno::Reference<a11y::XAccessibleAction>(cancel, uno::UNO_QUERY_THROW)->doAccessibleAction(0);
  // The dialog counts as closed once no showing dialog bears the French title, checked for up to
  // 20 s.
  EXPECT_TRUE(WaitUntil([&] { return !WindowShowing(a11y::AccessibleRole::DIALOG, french.at("aaCaption")); }, 20));
}

}  // namespace
}  // namespace tf::calc

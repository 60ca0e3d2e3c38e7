// The analysis dialogs through the shipped language database: each title, its controls and its
// fixed choices have French texts.

#include <gtest/gtest.h>

#include "AnalysisFixture.h"
#include "analysis/frmAging.h"
#include "analysis/frmDuplicates.h"
#include "analysis/frmSelectGroupColumns.h"
#include "analysis/frmSummarize.h"
#include "analysis/frmTop10.h"
#include "resources/clsLanguage.h"
#include "TestPaths.h"

namespace tf::test {
namespace {

TEST(AnalysisDialogsFrench, TitlesControlsAndChoices) {
  ScratchPreferences prefs;
  clsLanguage lang;
  ASSERT_TRUE(lang.Init(std::string(tf::test::BinaryDir()) + "/data/tally-language.db", "FR"));
  struct Case {
    std::shared_ptr<Form> form;
    const char* title;
    const char* control;
    int index;
    const char* caption;
  };
  const Case cases[] = {
      {std::make_shared<frmSummarize>(), "Synthèse par groupe", "chkPivot", -1, "Tableau croisé dynamique"},
      {std::make_shared<frmSelectGroupColumns>(), "Choisir les colonnes de regroupement", "lblPrimary", -1,
       "Colonne de regroupement principale"},
      {std::make_shared<frmDuplicates>(), "Analyse des doublons", "Option1", 3, "Supprimer les doublons - garder le dernier"},
      {std::make_shared<frmTop10>(), "Premiers et derniers éléments", "optPrimarySort", 1, "Derniers"},
      {std::make_shared<frmAging>(), "Profil d'ancienneté", "chkChart", -1, "Graphique par groupe"},
  };
  for (const Case& c : cases) {
    lang.LocalizeForm(*c.form);
    EXPECT_EQ(c.form->Caption(), c.title);
    EXPECT_EQ(c.form->Get(c.control, c.index).Caption(), c.caption) << c.title;
  }
  // Fixed choices are messages: the pivot functions and date groupings among them.
  EXPECT_EQ(lang.MessageText(1615), "Écart type de la population");
  EXPECT_EQ(lang.MessageText(1621), "Trimestre");
}

}  // namespace
}  // namespace tf::test

// The audit dialogs through the shipped language database: titles, controls and the output's
// texts have French.

#include <gtest/gtest.h>

#include "TestPaths.h"
#include "addin/TestSupport.h"
#include "audit/frmBenford.h"
#include "audit/frmBenfordRoundNumbers.h"
#include "audit/frmGaps.h"
#include "resources/clsLanguage.h"

namespace tf::test {
namespace {

TEST(AuditDialogsFrench, TitlesControlsAndOutputTexts) {
  ScratchPreferences prefs;
  clsLanguage lang;
  ASSERT_TRUE(lang.Init(std::string(tf::test::BinaryDir()) + "/data/tally-language.db", "FR"));
  frmBenford benford;
  lang.LocalizeForm(benford);
  EXPECT_EQ(benford.Caption(), "Analyse des chiffres");
  EXPECT_EQ(benford.Get("chkTests", 2).Caption(), "Deux premiers chiffres");
  EXPECT_EQ(benford.Get("chkSubsetTests", 5).Caption(), "Même-même-différent");
  frmBenfordRoundNumbers round;
  lang.LocalizeForm(round);
  EXPECT_EQ(round.Caption(), "Montants ronds");
  EXPECT_EQ(lang.MessageText(1261), "Vous n'avez choisi aucun test à effectuer.");
  EXPECT_EQ(lang.MessageText(1233), "Non-conformité");
  frmGaps gaps;
  lang.LocalizeForm(gaps);
  EXPECT_EQ(gaps.Caption(), "Ruptures de séquence");
  EXPECT_EQ(gaps.Get("chkMissingOnly").Caption(), "Lister seulement les éléments manquants");
  EXPECT_EQ(lang.MessageText(1521), "Un seul composant [YY] permis");
}

}  // namespace
}  // namespace tf::test

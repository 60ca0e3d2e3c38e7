// The audit dialogs through the shipped language database: titles, controls and the output's
// texts have French.

#include <gtest/gtest.h>

#include "TestPaths.h"
#include "addin/TestSupport.h"
#include "audit/frmBenford.h"
#include "audit/frmBenfordRoundNumbers.h"
#include "audit/frmBenfordSameSame.h"
#include "audit/frmGaps.h"
#include "resources/Messages.h"
#include "resources/clsLanguage.h"

namespace tf::test {
namespace {

// Loads the French language from the built database, localizes one instance of each audit form,
// and compares captions, control captions and message texts.
TEST(AuditDialogsFrench, TitlesControlsAndOutputTexts) {
  ScratchPreferences prefs;
  // The program's own language: the dialogs' messages come from it too.
  clsLanguage& lang = TheLanguage();
  const std::string database = std::string(tf::test::BinaryDir()) + "/data/tally-language.db";
  // Init must succeed before LocalizeForm and MessageText are used.
  ASSERT_TRUE(lang.Init(database, "FR"));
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
  // The constructor flag selects the variant. False gives the same-same-same caption and label,
  // and true gives the same-same-different ones.
  frmBenfordSameSame same(false);
  frmBenfordSameSame different(true);
  lang.LocalizeForm(same);
  lang.LocalizeForm(different);
  EXPECT_EQ(same.Caption(), "Choisir les champs du test même, même, même");
  EXPECT_EQ(same.Get("lblSame", 2).Caption(), "Même");
  EXPECT_EQ(different.Caption(), "Choisir les champs du test même, même, différent");
  EXPECT_EQ(different.Get("lblSame", 2).Caption(), "Différent");
  frmGaps gaps;
  lang.LocalizeForm(gaps);
  EXPECT_EQ(gaps.Caption(), "Ruptures de séquence");
  EXPECT_EQ(gaps.Get("chkMissingOnly").Caption(), "Lister seulement les éléments manquants");
  EXPECT_EQ(lang.MessageText(1521), "Un seul composant [YY] permis");
  // TheLanguage returns a reference that outlives this test, so English is restored for whatever
  // runs after it in the same process.
  lang.Init(database, "EN");
}

}  // namespace
}  // namespace tf::test

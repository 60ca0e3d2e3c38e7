// The sampling and stratification dialogs through the shipped language database: titles,
// controls and messages have French texts.

#include <gtest/gtest.h>

#include "SamplingFixture.h"
#include "audit/frmMUSPlan.h"
#include "audit/frmRSPlan.h"
#include "audit/frmRandomSample.h"
#include "resources/clsLanguage.h"
#include "TestPaths.h"

namespace tf::test {
namespace {

// Three fresh forms are localized from the language database built under the binary directory. For
// each one the test checks the title and one caption, and two messages are read by number.
TEST(SamplingDialogsFrench, TitlesControlsAndMessages) {
  // Scratch preferences are set up before the language is loaded, so the test does not read or
  // change saved preferences.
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
      {std::make_shared<frmRandomSample>(), "Échantillon", "optMUSTy", 1, "Sélection par cellule"},
      {std::make_shared<frmMUSPlan>(), "Calcul de l'intervalle d'échantillonnage UM/PPT", "lblBP", -1,
       "Précision de base"},
      {std::make_shared<frmRSPlan>(), "Plan d'échantillonnage par attributs", "lblTDR", -1,
       "Taux d'écart tolérable (%)"},
  };
  for (const Case& c : cases) {
    lang.LocalizeForm(*c.form);
    EXPECT_EQ(c.form->Caption(), c.title);
    // The index picks one member of a control array, as for optMUSTy; the two labels are asked for
    // with -1.
    EXPECT_EQ(c.form->Get(c.control, c.index).Caption(), c.caption) << c.title;
  }
  // Message texts are looked up by number and must come back in French.
  EXPECT_EQ(lang.MessageText(3160), "La graine doit être positive.");
  EXPECT_EQ(lang.MessageText(3529), "Vous n'avez pas enregistré les résultats. Voulez-vous vraiment annuler ?");
}

}  // namespace
}  // namespace tf::test

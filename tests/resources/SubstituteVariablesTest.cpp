/*
 * Checks SubstituteVariables on the main variable table. Each %name% is replaced, without regard
 * to case, by a variable, by an app.* value taken from gState or by the affid preference, and
 * unknown names stay as written. Replacement repeats in passes, so values that name other
 * variables resolve, and a self-reference stops with bounded output.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "addin/ProgramState.h"
#include "addin/TestSupport.h"
#include "addin/modPerUser.h"
#include "resources/clsResources.h"

namespace tf {
namespace {

class Substitution : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = {gState().sProgramFolder, std::to_string(gState().nVersionMajor), std::to_string(gState().nBuild)};
    gState().sProgramFolder = "/opt/tallyframe";
    gState().nVersionMajor = 2;
    gState().nVersionMinor = 7;
    gState().nBuild = 1234;
    // x names y, which is defined after it, and site names url, so both need a later pass to
    // resolve.
    res_.LoadText(
        "[variables main]\n"
        "x=%y%\n"
        "y=1\n"
        "url=https://example.org\n"
        "site=%url%/help\n"
        "empty=\n"
        "self=a%self%\n"
        "twice=%twice%%twice%\n"
        "[/variables]\n"
        "[stringtable S]\n"
        "web|Visit %site%\n"
        "[/stringtable]\n",
        "test");
  }
  void TearDown() override {
    gState().sProgramFolder = saved_[0];
    gState().nVersionMajor = std::stoi(saved_[1]);
    gState().nBuild = std::stoi(saved_[2]);
  }
  std::string Sub(const std::string& text) const { return res_.Variables("main").SubstituteVariables(text); }

  test::ScratchPreferences prefs_;
  clsResources res_;
  std::vector<std::string> saved_;
};

TEST_F(Substitution, Cases) {
  struct Case {
    const char* in;
    const char* out;
  };
  // In "50% of 20%" the text " of 20" between the signs names nothing, so both signs stay; "%%"
  // holds an empty name and stays too.
  const std::vector<Case> cases = {
      {"%x%", "1"},                                    // resolved over two passes
      {"50% of 20%", "50% of 20%"},                    // percent signs that name nothing
      {"%APP.PATH%/tally.dat", "/opt/tallyframe/tally.dat"},
      {"%app.path%%App.Path%", "/opt/tallyframe/opt/tallyframe"},
      {"v%app.major%.%app.minor%.%APP.REVISION%", "v2.7.1234"},
      {"%URL%", "https://example.org"},               // names ignore case
      {"%site%?q=%x%", "https://example.org/help?q=1"},
      {"%unknown%", "%unknown%"},
      {"[%empty%]", "[]"},
      {"100% and %y%", "100% and %y%"},  // the search goes on after the second "%": " and " names nothing, "y" is never seen
      {"%y% and %y%", "1 and 1"},
      {"no percent", "no percent"},
      {"%", "%"},
      {"%%", "%%"},
  };
  for (const Case& c : cases) EXPECT_EQ(Sub(c.in), c.out) << c.in;
}

TEST_F(Substitution, SelfReferenceEndsInsteadOfLoopingForever) {
  // self=a%self% gains one "a" per pass, so the output starts "aaaaa" and stays under 200
  // characters once the passes stop.
  const std::string out = Sub("%self%");
  EXPECT_EQ(out.substr(0, 5), "aaaaa");
  EXPECT_LT(out.size(), 200u);
  // A value that names itself twice doubles the text each pass: the growth is cut off.
  EXPECT_LT(Sub("%twice%").size(), 3u << 20);
}

// affid is empty with no setting and takes the machine setting when one is saved; a user setting
// then overrides the machine one.
TEST_F(Substitution, AffidComesFromThePreferencesWithMachineDefault) {
  EXPECT_EQ(Sub("?aff=%affid%"), "?aff=");
  ASSERT_TRUE(modPerUser::SaveMachineSetting("Settings", "affid", "M1"));
  EXPECT_EQ(Sub("?aff=%AFFID%"), "?aff=M1");
  ASSERT_TRUE(modPerUser::SaveUserSetting("Settings", "affid", "U2"));
  EXPECT_EQ(Sub("?aff=%affid%"), "?aff=U2");
}

TEST_F(Substitution, StringTableSubstitutesThroughMain) {
  const clsStringTable& st = res_.StringTables("S");
  // "Visit %site%" resolves through site and then url, so m reaches main's variables.
  EXPECT_EQ(st.m(st.Item("web")), "Visit https://example.org/help");
  EXPECT_EQ(res_.SubstituteVariables("%y%"), "1");
}

TEST(SubstitutionWithoutMain, TextStaysAsItIs) {
  clsResources res;
  res.LoadText("[stringtable S]\nk|%y%\n[/stringtable]\n[variables main]\ny=1\n[/variables]\n", "test");
  // The table kept the "main" of its own creation: there was none yet.
  EXPECT_EQ(res.StringTables("S").m("%y%"), "%y%");
  clsResources none;
  EXPECT_EQ(none.SubstituteVariables("%y%"), "%y%");
}

}  // namespace
}  // namespace tf

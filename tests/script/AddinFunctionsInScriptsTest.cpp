// tfLike and tfSoundEx reach scripts as members of the script object, with or without the
// "Tallyframe." prefix, and give what the worksheet functions give.

#include <gtest/gtest.h>

#include "MacroFixture.h"

namespace tf::test {
namespace {

using Runner = MacroTest;

TEST_F(Runner, TfLikeAndTfSoundExInScripts) {
  EXPECT_EQ(RunText("MsgBox tfLike(\"a1\", \"a#\") & \"|\" & Tallyframe.tfLike(\"abc\", \"A*\")\r\n"
                    "MsgBox tfSoundEx(\"Robert\") & \"|\" & tfSoundEx(\"Lee\") & \"|\" & tfSoundEx(\"123\") & \"|\"\r\n"),
            ScriptOutcome::Completed);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"True|False", "R163|L000||"}));
  EXPECT_EQ(RunText("MsgBox tfLike(\"a\", \"[a\")\r\n"), ScriptOutcome::Failed);  // an unclosed list
}

}  // namespace
}  // namespace tf::test

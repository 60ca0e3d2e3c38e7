// The editor a macro is edited in: VISUAL before EDITOR, its words as the program and options,
// the file as one argument that no shell ever reads.

#include <gtest/gtest.h>

#include "addin/EditorLauncher.h"
#include "addin/TestSupport.h"

namespace tf {
namespace {

TEST(EditorLauncher, TheFileIsOneArgumentOfTheEditorNamedByVisualOrEditor) {
  test::TempFolder folder;
  const std::string source = folder / "source.txt";
  test::WriteFile(source, "edited");
  // A name a shell would split or run: the editor still gets it whole.
  const std::string target = folder / "Month End; rm -rf x $(true).tallyframe";
  test::WriteFile(target, "");
  {
    test::EnvVar visual("VISUAL", "");
    test::EnvVar editor("EDITOR", "cp " + source);
    std::string error;
    EXPECT_TRUE(LaunchEditor(target, error)) << error;
    EXPECT_EQ(test::ReadFile(target), "edited");
  }
  {
    test::EnvVar visual("VISUAL", "false");
    test::EnvVar editor("EDITOR", "cp " + source);
    std::string error;
    EXPECT_FALSE(LaunchEditor(target, error));
    EXPECT_EQ(error, "The editor \"false\" ended with a failure.");
  }
  {
    test::EnvVar visual("VISUAL", "  ");
    test::EnvVar editor("EDITOR", "");
    std::string error;
    EXPECT_FALSE(LaunchEditor(target, error));
    EXPECT_NE(error.find("set VISUAL or EDITOR"), std::string::npos);
  }
  {
    test::EnvVar visual("VISUAL", "no-such-editor-anywhere --wait");
    std::string error;
    EXPECT_FALSE(LaunchEditor(target, error));
    EXPECT_NE(error.find("Cannot start the editor \"no-such-editor-anywhere\" (from VISUAL)"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace tf

// The Shortcuts window: the main menu's commands with their menu path, keys and command line,
// and a command run from it.

#include "commands/CommandFixture.h"
#include "commands/frmShortcuts.h"

namespace tf::test {
namespace {

TEST(ShortcutsItems, MenuPathKeysAndCommands) {
  // Each line holds a level, caption, command line, a number and a last field, separated by tabs;
  // "popup" lines are menus, level 3 items sit under the latest level 2 popup, and level 2
  // commands sit under the level 1 root.
  const std::string listing =
      "1\t&Tally\tpopup\t0\ttop\n"
      "2\t&Analysis\tpopup\t0\ta\n"
      "3\t&Descriptive Statistics...\tStats\t0\ts\n"
      "3\t----\t\t0\t\n"
      "3\tNo Key\tTop10\t0\tt\n"
      "2\tAudit && &Sampling\tpopup\t0\tb\n"
      "3\t&Gaps...\tGaps\t0\tg\n"
      "2\t&Web Site\tWeb\t0\tw\n"
      "broken line\n";
  const std::vector<frmShortcuts::Item> items = frmShortcuts::ItemsOf(listing);
  // Four items: the separator, the popups, the root and the malformed last line give none.
  ASSERT_EQ(items.size(), 4u);
  // Keys come from the letter after a single & in each caption along the path, not from the last
  // field. &Tally, &Analysis, &Descriptive give Alt+T, A, D. "No Key" has no such letter, so its
  // keys are empty. "&&" is a literal &, so Audit && &Sampling gives S and shows as "Audit &
  // Sampling". Trailing "..." is dropped from captions.
  const std::vector<std::vector<std::string>> want = {{"Analysis", "Descriptive Statistics", "Alt+T, A, D", "Stats"},
                                                      {"Analysis", "No Key", "", "Top10"},
                                                      {"Audit & Sampling", "Gaps", "Alt+T, S, G", "Gaps"},
                                                      {"Tally", "Web Site", "Alt+T, W", "Web"}};
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(items[i].menu, want[i][0]) << i;
    EXPECT_EQ(items[i].caption, want[i][1]) << i;
    EXPECT_EQ(items[i].keys, want[i][2]) << i;
    EXPECT_EQ(items[i].commandLine, want[i][3]) << i;
  }
}

class ShortcutsTest : public CommandTest {};

TEST_F(ShortcutsTest, TheWindowListsAndRunsTheMenusCommands) {
  FillSales();
  const DispatchOutcome out = DispatchCommand("Shortcuts", "Shortcuts");
  auto window = std::dynamic_pointer_cast<frmShortcuts>(Form::FindLoaded("frmShortcuts"));
  ASSERT_TRUE(window) << (Messages().empty() ? "" : Messages().back());
  EXPECT_TRUE(out.ok);
  // Each entry is the menu path, two spaces, then the command line.
  EXPECT_EQ(window->Listing(), "Tally > Sort  Sort\nTally > Freeze Panes  check,MainMenu,3,Freeze");
  window->Run("cmdRun");
  // Running with nothing selected only reports a message, and the window stays usable.
  EXPECT_EQ(Messages().back(), "Choose a command to run.");
  window->Get("lstCommands").SetText("Tally > Sort");
  window->Run("cmdRun");
  EXPECT_TRUE(Form::FindLoaded("frmSort")) << ::testing::PrintToString(Messages());
  EXPECT_TRUE(window->IsLoaded());  // a tool window stays open
  Form::FindLoaded("frmSort")->Unload();
  // The same command toggles it shut.
  const DispatchOutcome again = DispatchCommand("Shortcuts", "Shortcuts");
  // again.step is printed as a number, to show where dispatch ended if the window stayed open.
  EXPECT_FALSE(window->IsLoaded()) << static_cast<int>(again.step) << ::testing::PrintToString(Messages());
}

}  // namespace
}  // namespace tf::test

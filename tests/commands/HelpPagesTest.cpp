// The help folder shipped in the program folder: the pages made from the command table, every
// command on one of them, every caption's topic found.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "addin/TestSupport.h"
#include "commands/AllForms.h"
#include "commands/CommandCatalog.h"
#include "commands/CommandGuide.h"
#include "commands/CommandLine.h"
#include "commands/HelpPages.h"
#include "commands/RibbonCommands.h"

namespace tf {
namespace {

// The help folder in the source tree, so that the update mode below writes the shipped files
// themselves.
const std::string kShipped = std::string(TF_SOURCE_DIR) + "/data/tallyHelp";

// The folder must match MakeHelpPages exactly: no extra file, none missing, and each text
// identical. The pages list dialog controls, so every form is registered first.
TEST(HelpPages, TheShippedFolderIsWhatTheCommandTableMakes) {
  RegisterAllForms();
  const std::map<std::string, std::string> pages = MakeHelpPages();
  // With TF_UPDATE_HELP=1 the made pages are written before the comparison, so the comparison then
  // passes on the regenerated folder.
  if (const char* update = std::getenv("TF_UPDATE_HELP"); update && std::string(update) == "1") {
    std::filesystem::create_directories(kShipped);
    for (const auto& [name, text] : pages) test::WriteFile(kShipped + "/" + name, text);
  }
  std::size_t shipped = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kShipped)) {
    ++shipped;
    EXPECT_TRUE(pages.count(entry.path().filename().string())) << "not made any more: " << entry.path();
  }
  // The count check, together with the per-file name check, rules out stale pages left in the
  // folder.
  EXPECT_EQ(shipped, pages.size());
  for (const auto& [name, text] : pages) {
    // After a change to the commands or dialogs: TF_UPDATE_HELP=1 ctest -R HelpPages
    EXPECT_EQ(test::ReadFile(kShipped + "/" + name), text) << name << " differs from what the program makes";
  }
}

// Every catalog command needs a guide entry; "Help <topic>" is looked up under "Help ". Every
// ribbon caption's topic must be listed in topics.txt and must appear as an id on the page that
// file maps it to.
TEST(HelpPages, EveryCommandHasItsSectionAndEveryCaptionItsTopic) {
  RegisterAllForms();
  for (const CommandEntry& e : CommandCatalog()) {
    EXPECT_NE(FindCommandGuide(e.name == "Help <topic>" ? "Help " : e.name), nullptr) << e.name << " has no guide";
  }
  const std::map<std::string, std::string> pages = MakeHelpPages();
  std::map<std::string, std::string> topics;
  std::istringstream lines(pages.at("topics.txt"));
  // Each topics.txt line is "<topic> <page>", split at its first space.
  for (std::string line; std::getline(lines, line);) topics[line.substr(0, line.find(' '))] = line.substr(line.find(' ') + 1);
  for (const RibbonCommand& r : RibbonCommands()) {
    if (!*r.helpCaption) continue;
    const std::string page = HelpTopicFor(r.helpCaption);
    // Dropping the 5 characters of ".html" turns "groupsummary.html" into "groupsummary".
    const std::string topic = page.substr(0, page.size() - 5);
    ASSERT_TRUE(topics.count(topic)) << r.helpCaption;
    EXPECT_NE(pages.at(topics[topic]).find("id=\"" + topic + "\""), std::string::npos) << r.helpCaption;
  }
  EXPECT_NE(pages.at("analysis.html").find("<code>lstColumns</code></td><td>ListBox"), std::string::npos);
  EXPECT_NE(pages.at("tags.html").find("answered by <code>--yes or --no</code>"), std::string::npos);
}

}  // namespace
}  // namespace tf

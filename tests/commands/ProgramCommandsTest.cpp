#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "CommandFixture.h"
#include "addin/FormFactory.h"
#include "commands/ProgramCommands.h"
#include "commands/ProgramStart.h"

namespace tf {
namespace {

using test::CommandTest;

TEST_F(CommandTest, AboutShowsTheVersionUnderItsTitle) {
  ASSERT_TRUE(DispatchCommand("About", "About Tallyframe").ok);
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0].title, "About Tallyframe");
  EXPECT_EQ(ui.Messages()[0].text.rfind("Tallyframe ", 0), 0u);
  EXPECT_NE(ui.Messages()[0].text.find("\nData folder: " + gState().sDataFolder), std::string::npos);
}

TEST_F(CommandTest, UpdatesAreRefusedWithoutRightsOrWithUnsavedWork) {
  FillSales();
  EXPECT_FALSE(DispatchCommand("Updates", "Tallyframe Online Updates").ok);
  const std::string expected =
      ::geteuid() != 0 ? "You need to have local administrative privileges in order to update this software."
                       : "One or more worksheets have not been saved. Please save your work and try again.";
  EXPECT_EQ(Messages().front(), expected);
}

TEST_F(CommandTest, ProgramDocumentsAndWorkbooksThatAreMissingAreNamed) {
  std::filesystem::create_directories(gState().sProgramFolder);
  std::filesystem::create_directories(gState().sDataFolder);
  EXPECT_FALSE(DispatchCommand("GettingStarted", "Getting Started").ok);
  EXPECT_EQ(Messages().back(), "Unable to open " + gState().sProgramFolder + "/GettingStarted.pdf");
  EXPECT_FALSE(DispatchCommand("OpenWorkBookIndex", "Open Workbook Index").ok);
  EXPECT_EQ(Messages().back(),
            "You have not indexed any workbooks or the workbook index has been moved or deleted.");
  EXPECT_FALSE(DispatchCommand("OpenSampleWorkBook", "Open Tallyframe Sample Workbook").ok);
  // The path, and on its own line why the host could not open it.
  EXPECT_EQ(Messages().back().rfind("Unable to open " + gState().sProgramFolder + "/sample.xlsx\n", 0), 0u)
      << Messages().back();

  // A guide that exists opens with the shell: the .doc when there is no .pdf.
  std::ofstream(gState().sProgramFolder + "/GettingStarted.doc") << "guide";
  EXPECT_TRUE(DispatchCommand("GettingStarted", "").ok);
  EXPECT_EQ(ui.Opened().back(), gState().sProgramFolder + "/GettingStarted.doc");

  // The sample workbook of the program folder opens in the host.
  FillSales();
  book->SaveAs(gState().sProgramFolder + "/sample.xlsx");
  ASSERT_TRUE(book->Close(false));
  EXPECT_TRUE(DispatchCommand("OpenSampleWorkBook", "").ok);
  ASSERT_NE(app->ActiveWorkbook(), nullptr);
  EXPECT_EQ(app->ActiveWorkbook()->Name(), "sample.xlsx");
  // Asked again, it says the book is open already and brings it forward.
  app->AddWorkbook();
  EXPECT_TRUE(DispatchCommand("OpenSampleWorkBook", "").ok);
  EXPECT_EQ(Messages().back(), "The workbook sample.xlsx is already open.");
  EXPECT_EQ(app->ActiveWorkbook()->Name(), "sample.xlsx");
  EXPECT_EQ(app->WorkbookCount(), 2);

  // The guide of this platform is a page, looked for after the .pdf and the .doc.
  std::filesystem::remove(gState().sProgramFolder + "/GettingStarted.doc");
  std::ofstream(gState().sProgramFolder + "/GettingStarted.html") << "guide";
  EXPECT_TRUE(DispatchCommand("GettingStarted", "").ok);
  EXPECT_EQ(ui.Opened().back(), gState().sProgramFolder + "/GettingStarted.html");
}

TEST_F(CommandTest, HelpOpensPagesOfTheHelpFolderOnly) {
  const std::string help = gState().sHelpFile;
  gState().sHelpFile = prefs.Folder() / "help";
  std::filesystem::create_directories(gState().sHelpFile);
  std::ofstream(gState().sHelpFile + "/index.html") << "contents";
  std::ofstream(gState().sHelpFile + "/groupsummary.html") << "page";
  EXPECT_TRUE(DispatchCommand("Help Contents", "Help").ok);
  EXPECT_TRUE(DispatchCommand("Help Group Summary", "").ok);
  EXPECT_TRUE(DispatchCommand("Help groupsummary.html", "").ok);
  EXPECT_EQ(ui.Opened(), (std::vector<std::string>{gState().sHelpFile + "/index.html",
                                                   gState().sHelpFile + "/groupsummary.html",
                                                   gState().sHelpFile + "/groupsummary.html"}));
  EXPECT_FALSE(DispatchCommand("Help ../groupsummary.html", "").ok);
  EXPECT_EQ(Messages().back(), "The help page " + gState().sHelpFile + "/groupsummaryhtml.html was not found.");
  EXPECT_EQ(ui.Opened().size(), 3u);

  // A topic without a page of its own is a section of its family's page, found by topics.txt.
  std::ofstream(gState().sHelpFile + "/analysis.html") << "<h2 id=\"descriptivestatistics\">";
  std::ofstream(gState().sHelpFile + "/topics.txt") << "descriptivestatistics analysis.html\nstats analysis.html\n";
  EXPECT_TRUE(DispatchCommand("Help Descriptive Statistics", "").ok);
  EXPECT_EQ(ui.Opened().back(), "file://" + gState().sHelpFile + "/analysis.html#descriptivestatistics");
  EXPECT_TRUE(DispatchCommand("Help Stats", "").ok);
  EXPECT_EQ(ui.Opened().back(), "file://" + gState().sHelpFile + "/analysis.html#stats");
  EXPECT_FALSE(DispatchCommand("Help Stat", "").ok);  // topics match whole
  gState().sHelpFile = help;
}

class NavigatorForm : public Form {
 public:
  NavigatorForm() : Form("frmNavigator", "Navigator") { SetCommandDialog(false); }
};

TEST_F(CommandTest, ToolWindowCommandsToggleTheirWindow) {
  RegisterForm("Navigator", MakeForm<NavigatorForm>);
  EXPECT_TRUE(DispatchCommand("Navigator", "Workbook Navigator").ok);
  std::shared_ptr<Form> nav = Form::FindLoaded("frmNavigator");
  ASSERT_NE(nav, nullptr);
  EXPECT_EQ(nav->Caption(), "Workbook Navigator");
  EXPECT_TRUE(gState().bNoDialogOpen);  // a tool window does not hold commands back
  EXPECT_TRUE(IsToolWindowOpen("Navigator"));
  Dispatch("Navigator", "Workbook Navigator");
  EXPECT_FALSE(nav->IsLoaded());
  EXPECT_FALSE(IsToolWindowOpen("Navigator"));
  UnregisterForm("Navigator");
}

TEST_F(CommandTest, ResetLoadsTheResourceFileAgainAndClosesDialogs) {
  FillSales();
  std::filesystem::create_directories(gState().sProgramFolder);
  std::ofstream(gState().sProgramFolder + "/tally.dat") << test::kTestResources;
  const std::string saved = gState().sLanguageSuffix;
  gState().sLanguageSuffix.clear();
  // A tool window is open; a command dialog would hold every command back, "Reset" included.
  ASSERT_NE(ShowForm("Navigator", std::make_shared<NavigatorForm>()), nullptr);
  const std::shared_ptr<clsResources> before = gState().resources;
  EXPECT_TRUE(DispatchCommand("Reset", "").ok);
  EXPECT_NE(gState().resources, before);
  EXPECT_EQ(gState().resources->SubstituteVariables("%homeurl%"), "https://tallyframe.example");
  EXPECT_TRUE(Form::LoadedForms().empty());
  EXPECT_TRUE(gState().bNoDialogOpen);
  // The menus were built again from the new object.
  EXPECT_NE(app->CommandBars().FindControl("TallyframeMenuTag"), nullptr);
  EXPECT_NE(gState().resources->FindMenu("MainMenu"), nullptr);

  // A language without a resource file of its own gets the English one, and is told so; with
  // no file at all "Reset" says so and reports failure.
  gState().sLanguageSuffix = "xx";
  EXPECT_TRUE(DispatchCommand("Reset", "").ok);
  EXPECT_EQ(Messages().back(), "The resource file " + gState().sProgramFolder + "/tallyxx.dat was not found; " +
                                   gState().sProgramFolder + "/tally.dat is used instead.");
  EXPECT_EQ(gState().resources->SubstituteVariables("%homeurl%"), "https://tallyframe.example");
  std::filesystem::remove(gState().sProgramFolder + "/tally.dat");
  EXPECT_FALSE(DispatchCommand("Reset", "").ok);
  EXPECT_EQ(Messages().back(), "The resource file " + gState().sProgramFolder +
                                   "/tallyxx.dat could not be read: the menus and the ribbon are empty.");
  gState().sLanguageSuffix = saved;
}

TEST_F(CommandTest, ResourceFileFollowsTheLanguageAndTheLabel) {
  const std::string program = gState().sProgramFolder;
  const std::string saved = gState().sLanguageSuffix;
  std::filesystem::create_directories(program);
  gState().sLanguageSuffix = "fr";
  EXPECT_EQ(ResourceFilePath(), program + "/tallyfr.dat");
  gState().sLanguageSuffix.clear();
  std::ofstream(program + "/WhiteLabel.txt") << "Acme\r\n";
  EXPECT_EQ(ResourceFilePath(), program + "/WhiteLabels/Acme/tally.dat");
  std::ofstream(program + "/WhiteLabel.txt") << "../../etc\n";
  EXPECT_EQ(ResourceFilePath(), program + "/tally.dat");  // a label never leads out of its folder
  gState().sLanguageSuffix = saved;
}

}  // namespace
}  // namespace tf

#pragma once
// The command layer's tests: an embedded application with one workbook holding the sheet
// "Sales", installed as the program's host; scratch preferences; a scripted Ui; every dialog
// registered; a resource object with the variables and a small main menu, its menus built on
// the engine's command bars and serving the dispatcher's MenuEvents.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "addin/Form.h"
#include "addin/MenuEvents.h"
#include "addin/ProgramState.h"
#include "addin/ScriptedUi.h"
#include "addin/TestSupport.h"
#include "commands/AllForms.h"
#include "commands/Dispatcher.h"
#include "commands/ResourceMenuEvents.h"
#include "addin/host/Application.h"
#include "addin/host/Workbook.h"
#include "addin/host/Worksheet.h"
#include "hosts/embedded/EmbeddedApplication.h"
#include "hosts/embedded/formula/EmbeddedFormulaService.h"
#include "hosts/embedded/io/FileLayer.h"
#include "resources/clsResources.h"
#include "table/TableSettings.h"

namespace tf::test {

inline const char* const kTestResources =
    "[variables main]\n"
    "homeurl=https://tallyframe.example\n"
    "otwurl=%homeurl%/?ref=addin\n"
    "ebookurl=%homeurl%/audit-tests/\n"
    "[/variables]\n"
    "[menu MainMenu]\n"
    "menu=Worksheet Menu Bar,&Window\n"
    "&Tally,popup,,top\n"
    "  Sort...,Sort,,sort1\n"
    "  Freeze Panes,Freeze,,freeze,check\n"
    "  Recent,popup,,RecentCommandsPopup\n"
    "[/menu]\n";

class CommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ForgetTagMark();
    saved_ = gState();
    gState().bNoDialogOpen = true;
    gState().sHelpTopic.clear();
    gState().sDataFolder = prefs.Folder() / "data";
    gState().sProgramFolder = prefs.Folder() / "program";
    embedded::EngineServices services;
    services.fileIo = &fileLayer;
    services.formulas = formula::MakeFormulaService;
    app = embedded::CreateEmbeddedApplication(services);
    gState().application = app.get();
    book = app->AddWorkbook();
    sheet = book->ActiveSheet();
    sheet->SetName("Sales");
    RegisterAllForms();
    resources = std::make_shared<clsResources>();
    resources->LoadText(kTestResources, "test");
    gState().resources = resources;
    SetMenuEvents(&ResourceMenuEvents::Instance());
    resources->LoadAllMenus();
  }
  void TearDown() override {
    Form::UnloadAll();
    SetMenuEvents(nullptr);
    ProgramState& s = gState();
    s.application = nullptr;
    s.resources = saved_.resources;
    s.bNoDialogOpen = true;
    s.sHelpTopic = saved_.sHelpTopic;
    s.sDataFolder = saved_.sDataFolder;
    s.sProgramFolder = saved_.sProgramFolder;
    s.bWarnOnRevert = saved_.bWarnOnRevert;
    s.bLogging = saved_.bLogging;
    s.bCommentLogging = saved_.bCommentLogging;
    s.bTagEntireRow = saved_.bTagEntireRow;
    s.sDateFormat = saved_.sDateFormat;
    ForgetTagMark();
  }

  // Rows of values from A1 down, on the sheet.
  static void Fill(const host::WorksheetPtr& ws, const std::vector<std::vector<Variant>>& rows) {
    for (std::size_t r = 0; r < rows.size(); ++r) {
      for (std::size_t c = 0; c < rows[r].size(); ++c) {
        const Variant& v = rows[r][c];
        if (!v.IsEmpty()) {
          ws->SetValue(host::Area::Cell(static_cast<std::int32_t>(r + 1), static_cast<std::int32_t>(c + 1)),
                       v.IsString() ? Variant("'" + v.Text()) : v);
        }
      }
    }
  }
  // A small table: Region, Vendor, Amount over five data rows.
  void FillSales() {
    Fill(sheet, {{"Region", "Vendor", "Amount"},
                 {"East", "Acme", 150.0},
                 {"West", "Bolt", 100.0},
                 {"East", "Core", -20.0},
                 {"North", "Acme", 300.0},
                 {"West", "Acme", 100.0}});
  }
  // A column's cells as shown, rows first..last.
  std::vector<std::string> Column(std::int32_t col, std::int32_t first, std::int32_t last) const {
    std::vector<std::string> out;
    for (std::int32_t r = first; r <= last; ++r) out.push_back(sheet->GetText(r, col));
    return out;
  }
  std::string Selection() const { return app->Selection().Address(false, false); }
  std::vector<std::string> Messages() const { return ui.MessageTexts(); }

  ScratchPreferences prefs;
  ScriptedUi ui;
  ScriptedUi::Scope uiScope{ui};
  embedded::io::FileLayer fileLayer;
  std::shared_ptr<embedded::EmbeddedApplication> app;
  host::WorkbookPtr book;
  host::WorksheetPtr sheet;
  std::shared_ptr<clsResources> resources;

 private:
  ProgramState saved_;
};

}  // namespace tf::test

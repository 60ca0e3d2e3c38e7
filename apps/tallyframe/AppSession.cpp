#include "AppSession.h"

#include <filesystem>
#include <iostream>

#include "addin/ProgramState.h"
#include "commands/ProgramStart.h"
#include "addin/host/HostError.h"
#include "hosts/embedded/EmbeddedApplication.h"
#include "hosts/embedded/EngineServices.h"
#include "hosts/embedded/formula/EmbeddedFormulaService.h"
#include "hosts/embedded/io/FileLayer.h"

namespace tf::app {

AppSession::AppSession(CommandLineUi::Answer answer) {
  embedded::io::InstallFileLayer();
  embedded::EngineServices::SetDefaultFormulaFactory(formula::MakeFormulaService);
  app_ = embedded::CreateEmbeddedApplication();
  ui_ = std::make_unique<CommandLineUi>(std::cin, std::cerr, CommandLineUi::DetectOptions(answer));
  previousUi_ = gState().ui;
  gState().ui = ui_.get();
  StartProgram(app_.get());
}

AppSession::~AppSession() {
  gState().ui = previousUi_;
  if (gState().application == app_.get()) gState().application = nullptr;
}

host::WorkbookPtr AppSession::Open(const std::string& path, bool warnings) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    std::cerr << "tallyframe: cannot open \"" << path << "\": no such file\n";
    return nullptr;
  }
  const std::string name = std::filesystem::path(path).filename().string();
  app_->SetFileProgress([this, name](double fraction) {
    if (!ui_->IsTerminal()) return !ui_->CancelRequested();
    ui_->StatusShow("Opening " + name, std::string(), static_cast<int>(fraction * 100));
    return !ui_->CancelRequested();
  });
  host::WorkbookPtr book;
  try {
    book = app_->OpenWorkbook(path);
  } catch (const host::HostError& e) {
    ui_->StatusClose();
    std::cerr << "tallyframe: cannot open \"" << path << "\": " << e.what() << '\n';
    return nullptr;
  }
  ui_->StatusClose();
  if (warnings) {
    for (const std::string& w : app_->LastFileWarnings()) std::cerr << "tallyframe: " << path << ": " << w << '\n';
  }
  return book;
}

bool AppSession::Save(const host::WorkbookPtr& book, const std::string& path) {
  const std::string target = path.empty() ? book->FullName() : path;
  const std::string name = std::filesystem::path(target).filename().string();
  app_->SetFileProgress([this, name](double fraction) {
    if (!ui_->IsTerminal()) return !ui_->CancelRequested();
    ui_->StatusShow("Saving " + name, std::string(), static_cast<int>(fraction * 100));
    return !ui_->CancelRequested();
  });
  try {
    if (path.empty()) {
      book->Save();
    } else {
      book->SaveAs(path);
    }
  } catch (const host::HostError& e) {
    ui_->StatusClose();
    std::cerr << "tallyframe: cannot save \"" << target << "\": " << e.what() << '\n';
    return false;
  }
  ui_->StatusClose();
  for (const std::string& w : app_->LastFileWarnings()) std::cerr << "tallyframe: " << target << ": " << w << '\n';
  return true;
}

}  // namespace tf::app

/*
 * Builds an embedded application with a command-line UI for one subcommand, then either starts the
 * program alone or connects the add-in, and the destructor undoes all of it, restoring the
 * previous global UI. Open and Save wrap the file work with a delayed progress bar and report
 * failures on standard error. FailureStatus turns a failed run into the cancelled or the file exit
 * status, depending on whether the user interrupted.
 */
#include "AppSession.h"

#include <chrono>
#include <filesystem>
#include <iostream>

#include "addin/PreferencesStore.h"
#include "addin/ProgramState.h"
#include "addin/host/HostError.h"
#include "addin/modPerUser.h"
#include "commands/AddIn.h"
#include "commands/ProgramStart.h"
#include "hosts/embedded/EmbeddedApplication.h"
#include "hosts/embedded/EngineServices.h"
#include "hosts/embedded/formula/EmbeddedFormulaService.h"
#include "hosts/embedded/io/FileLayer.h"

namespace tf::app {

namespace {

std::string FileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

}  // namespace

AppSession::AppSession(const char* subcommand, Options options) : subcommand_(subcommand) {
  // The file layer and the formula factory are installed before the application is created.
  embedded::io::InstallFileLayer(options.csv);
  embedded::EngineServices::SetDefaultFormulaFactory(formula::MakeFormulaService);
  app_ = embedded::CreateEmbeddedApplication();
  CommandLineUi::Options uiOptions = CommandLineUi::DetectOptions(options.answer);
  uiOptions.answers = std::move(options.answers);
  ui_ = std::make_unique<CommandLineUi>(std::cin, std::cerr, std::move(uiOptions));
  // Kept so the destructor can put the global UI back as it was.
  previousUi_ = gState().ui;
  gState().ui = ui_.get();
  if (!options.startProgram) return;
  // A damaged or unreadable preferences file, or a change that could not be saved, is told
  // once, here, besides the trace log (which is off unless the user turned it on).
  PreferencesStore::SetProblemListener([](const std::string& problem) {
    std::cerr << "tallyframe: " << problem << '\n';
  });
  const std::string settings = modPerUser::UserStore().Path();
  std::error_code ec;
  if (std::filesystem::is_directory(settings, ec)) {
    std::cerr << "tallyframe " << subcommand_ << ": the settings file " << settings
              << " is a folder; point TALLYFRAME_CONFIG at a file (or unset it)\n";
    // With started_ false, OpenAutoOpenWorkbooks does nothing.
    started_ = false;
    return;
  }
  if (!options.connect) {
    StartProgram(app_.get());
    return;
  }
  addIn_ = std::make_unique<AddIn>();
  // If the add-in refuses to connect, the session falls back to starting the program without it;
  // resetting addIn_ makes the destructor skip the add-in's shutdown calls.
  if (!addIn_->IDTExtensibility2_OnConnection(app_.get(), AddIn::ext_cm_CommandLine, "tallyframe " + subcommand_)) {
    addIn_.reset();
    StartProgram(app_.get());
    return;
  }
  addIn_->IDTExtensibility2_OnStartupComplete();
}

AppSession::~AppSession() {
  try {
    if (addIn_) addIn_->IDTExtensibility2_OnBeginShutdown();
  } catch (const std::exception&) {
  }
  // Closing raises the workbooks' before-close events: the history records where they are now.
  try {
    while (app_->WorkbookCount() > 0) {
      // Closes the workbook at the highest index each time; a close that returns false ends the
      // loop, so a refused close cannot make it spin forever.
      if (!app_->WorkbookAt(app_->WorkbookCount())->Close(false)) break;
    }
  } catch (const std::exception&) {
  }
  if (addIn_) {
    addIn_->IDTExtensibility2_OnDisconnection(AddIn::ext_dm_HostShutdown);
    addIn_.reset();
  }
  gState().ui = previousUi_;
  // Cleared only while it still points at this session's application.
  if (gState().application == app_.get()) gState().application = nullptr;
}

void AppSession::SetProgress(const std::string& caption) {
  const auto start = std::chrono::steady_clock::now();
  auto shown = std::make_shared<bool>(false);
  // `shown` is shared between calls, so once the bar has appeared it keeps updating; a fraction of
  // 0.42 shows as 42.
  app_->SetFileProgress([this, caption, start, shown](double fraction) {
    // Quick files leave no trace: the bar appears once the work has taken a moment.
    if (ui_->IsTerminal() && (*shown || std::chrono::steady_clock::now() - start > std::chrono::milliseconds(300))) {
      *shown = true;
      ui_->StatusShow(caption, std::string(), static_cast<int>(fraction * 100));
    }
    // The callback returns false once the UI has a cancel request.
    return !ui_->CancelRequested();
  });
}

host::WorkbookPtr AppSession::Open(const std::string& path, bool warnings) {
  std::error_code ec;
  // Checked first so a folder is told as "not a file" and an absent path as "no such file".
  if (!std::filesystem::is_regular_file(path, ec)) {
    std::cerr << "tallyframe " << subcommand_ << ": cannot open \"" << path << "\": "
              << (std::filesystem::exists(path, ec) ? "not a file" : "no such file") << '\n';
    return nullptr;
  }
  SetProgress("Opening " + FileName(path));
  host::WorkbookPtr book;
  try {
    book = app_->OpenWorkbook(path);
  } catch (const host::HostError& e) {
    ui_->StatusClose();
    if (ui_->Interrupted()) {
      std::cerr << "tallyframe " << subcommand_ << ": cancelled while opening \"" << path << "\"\n";
    } else {
      std::cerr << "tallyframe " << subcommand_ << ": cannot open \"" << path << "\": " << e.what() << '\n';
    }
    return nullptr;
  }
  ui_->StatusClose();
  if (warnings) {
    for (const std::string& w : app_->LastFileWarnings()) std::cerr << "tallyframe " << subcommand_ << ": warning: " << w << '\n';
  }
  return book;
}

void AppSession::OpenAutoOpenWorkbooks(const host::WorkbookPtr& active) {
  // Workbooks open automatically only when the program was started without the add-in.
  if (!started_ || addIn_) return;
  // The active sheet is taken before any workbook opens automatically, so the given workbook and
  // that sheet can be activated again afterwards.
  const host::WorksheetPtr sheet = active ? active->ActiveSheet() : nullptr;
  if (AutoOpenWorkbooks() == 0 || !active) return;
  active->Activate();
  if (sheet) sheet->Activate();
}

bool AppSession::Save(const host::WorkbookPtr& book, const std::string& path) {
  // An empty path means saving in place, under the workbook's own full name.
  const std::string target = path.empty() ? book->FullName() : path;
  SetProgress("Saving " + FileName(target));
  try {
    if (path.empty()) {
      book->Save();
    } else {
      book->SaveAs(path);
    }
  } catch (const host::HostError& e) {
    ui_->StatusClose();
    if (ui_->Interrupted()) {
      std::cerr << "tallyframe " << subcommand_ << ": cancelled while saving \"" << target
                << "\"; the file is as it was\n";
    } else {
      std::cerr << "tallyframe " << subcommand_ << ": cannot save \"" << target << "\": " << e.what() << '\n';
    }
    return false;
  }
  ui_->StatusClose();
  for (const std::string& w : app_->LastFileWarnings()) std::cerr << "tallyframe " << subcommand_ << ": warning: " << w << '\n';
  return true;
}

// An interrupted run gives kExitCancelled; any other failure gives kExitFile.
int AppSession::FailureStatus() const { return ui_->Interrupted() ? kExitCancelled : kExitFile; }

}  // namespace tf::app

#pragma once
// What every subcommand that works on workbooks sets up: the engine with its file layer and
// formula service, the program's start-up (preferences, language, resources, dialogs), the
// command-line Ui in force, and the opening and saving of the workbook named on the command
// line with a progress bar and Ctrl-C.

#include <iosfwd>
#include <memory>
#include <string>

#include "addin/CommandLineUi.h"
#include "addin/host/Workbook.h"

namespace tf::embedded {
class EmbeddedApplication;
}

namespace tf::app {

// Exit statuses of the subcommands.
inline constexpr int kExitOk = 0;
inline constexpr int kExitRefused = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitFile = 3;

class AppSession {
 public:
  explicit AppSession(CommandLineUi::Answer answer = CommandLineUi::Answer::Ask);
  ~AppSession();
  AppSession(const AppSession&) = delete;
  AppSession& operator=(const AppSession&) = delete;

  embedded::EmbeddedApplication& App() { return *app_; }
  CommandLineUi& Ui() { return *ui_; }

  // Opens the workbook; nullptr after printing why (the file error status applies). With
  // warnings, what the file held that will not be kept in a save is printed too.
  host::WorkbookPtr Open(const std::string& path, bool warnings = false);
  // Saves the workbook to its own file (in place) or to another path, atomically; false after
  // printing why.
  bool Save(const host::WorkbookPtr& book, const std::string& path);

 private:
  std::shared_ptr<embedded::EmbeddedApplication> app_;
  std::unique_ptr<CommandLineUi> ui_;
  class Ui* previousUi_ = nullptr;
};

}  // namespace tf::app

#pragma once
// What every subcommand that works on workbooks sets up, and the one way the program opens and
// saves a workbook file: the engine with its file layer and formula service, the command-line
// Ui in force (answers, progress bar, Ctrl-C), and, for the subcommands that run the add-in,
// its start-up (preferences, language, resources, dialogs, workbook history).
//
// Opening and saving draw a progress bar on standard error while they take long and that is a
// terminal; Ctrl-C cancels them. Each failure is printed as one line naming the file; the
// status to exit with is FailureStatus(). Closing the session closes its workbooks, so the
// workbook history records them under the names they were saved as.

#include <memory>
#include <string>

#include "ExitStatus.h"
#include "addin/CommandLineUi.h"
#include "addin/host/Workbook.h"
#include "hosts/embedded/io/CsvOptions.h"

namespace tf {
class AddIn;
}

namespace tf::embedded {
class EmbeddedApplication;
}

namespace tf::app {

class AppSession {
 public:
  struct Options {
    bool startProgram = true;  // the add-in's start-up; the file subcommands need none
    // The add-in created and connected as a spreadsheet program connects it (templates,
    // menus, workbooks opened automatically, tool windows), then shut down and disconnected
    // when the session ends. Off: the start-up alone (describing a command, preferences).
    bool connect = false;
    CommandLineUi::Answer answer = CommandLineUi::Answer::Ask;
    AnswerQueue answers;
    embedded::io::CsvOptions csv;  // how a .csv is read (--decimal, --thousands, --dates)
  };
  // The options of the file subcommands: the engine and the Ui, no add-in.
  static Options FilesOnly() {
    Options o;
    o.startProgram = false;
    return o;
  }

  AppSession(const char* subcommand, Options options);
  ~AppSession();
  AppSession(const AppSession&) = delete;
  AppSession& operator=(const AppSession&) = delete;

  // False when the program could not start (the preferences file is not a file); the reason
  // has been printed and the subcommand ends with kExitFile.
  bool Started() const { return started_; }
  embedded::EmbeddedApplication& App() { return *app_; }
  CommandLineUi& Ui() { return *ui_; }

  // Opens the workbook (an open one of the same file is brought forward); nullptr after
  // printing why. With warnings, what the reader noticed is printed too (what a save will not
  // keep, values that can be read two ways).
  host::WorkbookPtr Open(const std::string& path, bool warnings = false);
  // The connected add-in; nullptr when the session does not connect it.
  AddIn* ConnectedAddIn() { return addIn_.get(); }
  // Opens the workbooks the history marks to open at start-up, then brings `active` back
  // (with a connected add-in they were opened by its connection).
  void OpenAutoOpenWorkbooks(const host::WorkbookPtr& active);
  // Saves the workbook to its own file (path empty) or to another path, atomically; false
  // after printing why.
  bool Save(const host::WorkbookPtr& book, const std::string& path);
  // The exit status of the last failure: kExitCancelled after Ctrl-C, else kExitFile.
  int FailureStatus() const;

 private:
  void SetProgress(const std::string& caption);

  std::string subcommand_;
  std::shared_ptr<embedded::EmbeddedApplication> app_;
  std::unique_ptr<CommandLineUi> ui_;
  std::unique_ptr<AddIn> addIn_;
  class Ui* previousUi_ = nullptr;
  bool started_ = true;
};

}  // namespace tf::app

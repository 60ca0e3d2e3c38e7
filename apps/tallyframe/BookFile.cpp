/*
 * Loads and saves a workbook through the file layer, each inside a FileProgressBar whose callback
 * draws progress on standard error and turns Ctrl-C into a request to stop. Report then prints the
 * reader's warnings and any failure as single lines and sets the exit status only on failure.
 */
#include "BookFile.h"

#include <chrono>
#include <cstdio>
#include <iostream>

#include "addin/CommandLineUi.h"
#include "hosts/embedded/io/FileLayer.h"

namespace tf::app {

namespace {

// The progress of one load or save: drawn only when standard error is a terminal and the work
// has taken more than a moment, so quick files leave no trace.
class FileProgressBar {
 public:
  explicit FileProgressBar(std::string caption)
      : caption_(std::move(caption)),
        ui_(std::cin, std::cerr, CommandLineUi::DetectOptions(CommandLineUi::Answer::No)),
        terminal_(CommandLineUi::DetectOptions(CommandLineUi::Answer::No).terminal),
        start_(std::chrono::steady_clock::now()) {}
  ~FileProgressBar() {
    if (shown_) ui_.StatusClose();
  }
  embedded::FileProgress Callback() {
    return [this](double fraction) {
      // The 300 ms wait applies only to the first draw; once shown, every later call redraws. A
      // fraction of 0.42 is drawn as 42.
      if (terminal_ && (shown_ || std::chrono::steady_clock::now() - start_ > std::chrono::milliseconds(300))) {
        shown_ = true;
        ui_.StatusShow(caption_, std::string(), static_cast<int>(fraction * 100.0));
      }
      // The callback's result means go on: it becomes false once Ctrl-C has been requested.
      return !ui_.CancelRequested();
    };
  }

 private:
  std::string caption_;
  CommandLineUi ui_;
  bool terminal_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point start_;
};

// Only '/' separates: "out/q1.xlsx" gives "q1.xlsx", and a path with no slash is returned whole.
std::string FileName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void Report(const char* command, const embedded::FileResult& r, int& exitStatus) {
  for (const std::string& w : r.warnings) std::fprintf(stderr, "tallyframe %s: warning: %s\n", command, w.c_str());
  if (!r.ok) {
    std::fprintf(stderr, "tallyframe %s: %s\n", command, r.message.c_str());
    // On success `exitStatus` keeps whatever the caller set.
    exitStatus = r.cancelled ? 1 : 3;
  }
}

}  // namespace

bool OpenBook(const char* command, const std::string& path, embedded::Book& book, int& exitStatus,
              const embedded::io::CsvOptions& csv) {
  embedded::FileResult r;
  {
    FileProgressBar bar("Opening " + FileName(path));
    r = embedded::io::FileLayer({}, csv).Load(path, book, bar.Callback());
  }
  Report(command, r, exitStatus);
  return r.ok;
}

bool SaveBook(const char* command, const embedded::Book& book, const std::string& path, int& exitStatus) {
  embedded::FileResult r;
  {
    FileProgressBar bar("Saving " + FileName(path));
    r = embedded::io::FileLayer().Save(book, path, bar.Callback());
  }
  Report(command, r, exitStatus);
  return r.ok;
}

}  // namespace tf::app

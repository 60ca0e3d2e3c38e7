#pragma once
// The trace log: "TallyframeLog.txt" in the data folder, written while the preference
// "Logging" is on. Each line is
//   <date and time in the general date format> <seconds since the previous line, "#.0000">
//   <two blanks per open "Begin:"><message>
// A message containing "End:" is written one level less indented (never below 0); after a
// message containing "Begin:" the following lines are one level deeper. The file is opened,
// appended to and closed for every line, so a crash loses nothing already logged; write
// errors are ignored. With logging off nothing at all is done beyond one test.

#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>

namespace tf {

class TraceLog {
 public:
  static TraceLog& Instance();

  void Write(std::string_view message);
  // Forgets the depth and the time of the previous line (a fresh log).
  void Reset();
  int Depth() const;

 private:
  TraceLog() = default;
  void WriteLine(const std::string& file, std::string_view message);
  mutable std::mutex mutex_;
  int depth_ = 0;
  bool haveLast_ = false;
  double lastSeconds_ = 0.0;
};

// True when a Log call would write: logging on and a log file named.
bool LogActive();
void Log(std::string_view message);
// The parts are joined only when the log is on, so a caller pays nothing for the text when
// logging is off: Log({"Begin: clsMenu.Attach(", name, ")"}).
void Log(std::initializer_list<std::string_view> parts);

}  // namespace tf

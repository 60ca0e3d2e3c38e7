/*
 * Log and its parts overload first test LogActive, then hand the text to the single TraceLog,
 * whose Write reads the log file name from the program state and passes it to WriteLine.
 * WriteLine, holding the mutex, keeps the indentation depth and the time of the previous line from
 * one call to the next; Reset clears both for a fresh log.
 */
#include "addin/TraceLog.h"

#include <chrono>
#include <cstdio>

#include "addin/ProgramState.h"
#include "base/DateSerial.h"
#include "base/Format.h"

namespace tf {

namespace {

double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

TraceLog& TraceLog::Instance() {
  // Never destroyed: objects released at exit still log their "-" line.
  static TraceLog* log = new TraceLog;
  return *log;
}

void TraceLog::Write(std::string_view message) {
  const ProgramState& state = gState();
  if (!state.bLogging || state.sLogFile.empty()) return;
  try {
    WriteLine(state.sLogFile, message);
  } catch (...) {
    // A log line that cannot be made (out of memory) is dropped: logging never ends a command.
  }
}

void TraceLog::WriteLine(const std::string& file, std::string_view message) {
  std::lock_guard<std::mutex> lock(mutex_);
  // "End:" lowers the depth before the line is built, so the closing line sits at its opener's
  // level; "Begin:" raises it only after, so just the later lines are deeper: Begin at 0, inner
  // lines with two blanks, End back at 0.
  if (message.find("End:") != std::string_view::npos && depth_ > 0) --depth_;
  const double now = SteadySeconds();
  // The first line after start-up or Reset shows 0.0000.
  const double elapsed = haveLast_ ? now - lastSeconds_ : 0.0;
  haveLast_ = true;
  lastSeconds_ = now;
  std::string line = GeneralDateText(NowSerial());
  line += ' ';
  line += Format(elapsed, "#.0000");
  line += ' ';
  line.append(static_cast<std::size_t>(depth_) * 2, ' ');
  line += message;
  line += '\n';
  if (message.find("Begin:") != std::string_view::npos) ++depth_;
  // When the file cannot be opened the line is dropped, but the depth and the time have already
  // moved on.
  if (std::FILE* f = std::fopen(file.c_str(), "ae")) {
    std::fwrite(line.data(), 1, line.size(), f);
    std::fclose(f);
  }
}

void TraceLog::Reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  depth_ = 0;
  haveLast_ = false;
}

int TraceLog::Depth() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return depth_;
}

bool LogActive() {
  const ProgramState& state = gState();
  return state.bLogging && !state.sLogFile.empty();
}

void Log(std::string_view message) {
  if (!LogActive()) return;
  TraceLog::Instance().Write(message);
}

void Log(std::initializer_list<std::string_view> parts) {
  if (!LogActive()) return;
  std::string message;
  for (std::string_view p : parts) message += p;
  TraceLog::Instance().Write(message);
}

}  // namespace tf

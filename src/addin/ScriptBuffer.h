#pragma once
// The lines of a macro or settings file being generated. Lines are numbered from 1: WriteLine
// completes the current line (adding to what Write already put there) and moves to the next;
// Write adds to the current line. Starting resets it to one empty line with room for 1024
// lines; the room grows by 1024 lines at a time up to kMaxLines. Text beyond that is dropped,
// and Overflowed() says so: a caller never writes out a script cut short without telling the
// user.
//
// The program keeps one buffer, shared by macro recording and settings saving (MacroRecording).

#include <string>
#include <string_view>
#include <vector>

namespace tf {

class ScriptBuffer {
 public:
  static constexpr int kGrowth = 1024;
  static constexpr int kMaxLines = 10240;

  ScriptBuffer();

  // One empty line, room for kGrowth lines, no overflow.
  void Start();
  void WriteLine(std::string_view text = std::string_view());
  void Write(std::string_view text);

  int CurrentLine() const { return current_; }
  int Capacity() const { return static_cast<int>(lines_.size()); }
  // Lines 1 .. CurrentLine() - 1.
  int CompletedCount() const { return current_ - 1; }
  std::vector<std::string> CompletedLines() const;
  // Line n (1-based), complete or not; empty beyond the current line.
  const std::string& Line(int n) const;
  // Text was dropped for want of room since the last Start.
  bool Overflowed() const { return overflowed_; }
  // How many more lines can be completed.
  int Room() const { return kMaxLines - CompletedCount(); }

  // Appends completed lines (a step built in a buffer of its own); the caller checks Room.
  void AppendLines(const std::vector<std::string>& lines);
  // The completed lines, each followed by CR LF: the text of the file.
  std::string Text() const;

  // Writes the file: for a macro (not a settings file) the closing block first; then, when a
  // line has been completed, every completed line to `path` (replaced atomically). The buffer
  // is cut back to a single empty line afterwards in every case. False with the reason in
  // `error` when the file could not be written, or was not because text had been dropped.
  bool Save(const std::string& path, bool isSettingsFile, std::string& error);

 private:
  // Makes room for the current line; false when the buffer is full.
  bool Reserve();

  std::vector<std::string> lines_;
  int current_ = 1;
  bool overflowed_ = false;
};

}  // namespace tf

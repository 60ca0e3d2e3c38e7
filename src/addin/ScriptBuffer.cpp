/*
 * Keeps a generated script as a vector whose size is the room and whose first current_ - 1 entries
 * are the completed lines. Every write passes through Reserve, which grows the vector by kGrowth
 * or, at kMaxLines, marks the overflow and drops the text. Save adds the closing block for a
 * macro, writes the completed lines with ReplaceFileText, and then cuts the buffer back.
 */
#include "addin/ScriptBuffer.h"

#include "addin/ScriptEmission.h"
#include "addin/TextFile.h"

namespace tf {

ScriptBuffer::ScriptBuffer() { Start(); }

void ScriptBuffer::Start() {
  lines_.assign(kGrowth, std::string());
  current_ = 1;
  overflowed_ = false;
}

// current_ is 1-based, so the current line fits while current_ <= Capacity(). For example, after
// 1024 completed lines current_ is 1025, so the vector grows to 2048; at 10240 lines it stays full
// and the text is dropped.
bool ScriptBuffer::Reserve() {
  if (current_ <= Capacity()) return true;
  if (Capacity() >= kMaxLines) {
    overflowed_ = true;
    return false;
  }
  lines_.resize(lines_.size() + kGrowth);
  return true;
}

void ScriptBuffer::Write(std::string_view text) {
  if (!Reserve()) return;
  lines_[current_ - 1] += text;
}

void ScriptBuffer::WriteLine(std::string_view text) {
  if (!Reserve()) return;
  lines_[current_ - 1] += text;
  // The next slot is only created by the next write's Reserve, so CompletedCount() can reach
  // Capacity() but never pass it.
  ++current_;
}

std::vector<std::string> ScriptBuffer::CompletedLines() const {
  return std::vector<std::string>(lines_.begin(), lines_.begin() + CompletedCount());
}

const std::string& ScriptBuffer::Line(int n) const {
  static const std::string empty;
  if (n < 1 || n > Capacity()) return empty;
  return lines_[n - 1];
}

void ScriptBuffer::AppendLines(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) WriteLine(line);
}

std::string ScriptBuffer::Text() const {
  std::string text;
  for (int i = 0; i < CompletedCount(); ++i) {
    text += lines_[i];
    text += "\r\n";
  }
  return text;
}

bool ScriptBuffer::Save(const std::string& path, bool isSettingsFile, std::string& error) {
  // The closing block is written before the overflow check, so if it does not fit, that is
  // reported too.
  if (!isSettingsFile) EmitClosing(*this);
  bool ok = true;
  if (overflowed_) {
    error = "the script is longer than " + std::to_string(kMaxLines) + " lines";
    ok = false;
  } else if (CompletedCount() > 0) {
    ok = ReplaceFileText(path, Text(), error);
  }
  // The buffer is cut to one line, not the kGrowth lines Start gives; Reserve grows it again on
  // the next write.
  lines_.assign(1, std::string());
  current_ = 1;
  overflowed_ = false;
  return ok;
}

}  // namespace tf

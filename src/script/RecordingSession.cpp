#include "script/RecordingSession.h"

#include <filesystem>

#include "addin/MacroRecording.h"
#include "addin/TextFile.h"
#include "resources/modLanguage.h"
#include "script/MacroStore.h"

namespace tf {

namespace {

// The waiting file: three comment lines of state, then the recording's lines.
constexpr const char* kMarker = "' Tallyframe recording of ";
constexpr const char* kWorkbook = "' Active workbook: ";
constexpr const char* kSheet = "' Active sheet: ";

std::string NotStarted(const std::string& name) {
  return Msg(-1, "No macro is being recorded under the name ") + name;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

std::string OneLine(const std::string& s) {
  std::string out;
  for (char c : s) out += (c == '\r' || c == '\n') ? ' ' : c;
  return out;
}

bool WritePending(const std::string& name, const MacroRecording& r, std::string& message) {
  std::string text = std::string(kMarker) + OneLine(name) + "\r\n" + kWorkbook + OneLine(r.ActiveWorkbook()) + "\r\n" +
                     kSheet + OneLine(r.ActiveSheet()) + "\r\n";
  text += r.Buffer().Text();
  std::string error;
  if (!ReplaceFileText(PendingRecordingPath(name), text, error)) {
    message = Msg(-1, "Unable to save the recording of ") + name + ": " + error;
    return false;
  }
  return true;
}

}  // namespace

std::string PendingRecordingPath(const std::string& name) { return UserMacroPath(name) + ".recording"; }

bool IsRecordingPending(const std::string& name) {
  std::error_code ec;
  return IsValidMacroName(name) && std::filesystem::is_regular_file(PendingRecordingPath(name), ec);
}

bool StartRecordingSession(const std::string& name, std::string& message) {
  if (const std::optional<std::string> problem = NewMacroNameProblem(name)) {
    message = *problem;
    return false;
  }
  if (!CreateMacroFile(name, message)) return false;
  MacroRecording& r = MacroRecording::Instance();
  r.Start(name, UserMacroPath(name));
  const bool ok = WritePending(name, r, message);
  r.Suspend();
  if (!ok) {
    std::error_code ec;
    std::filesystem::remove(UserMacroPath(name), ec);
  }
  return ok;
}

bool ResumeRecordingSession(const std::string& name, std::string& message) {
  if (!IsRecordingPending(name)) {
    message = NotStarted(name);
    return false;
  }
  std::string error;
  const std::optional<std::string> text = ReadFileText(PendingRecordingPath(name), error);
  if (!text) {
    message = Msg(-1, "Unable to read the recording of ") + name + ": " + error;
    return false;
  }
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text->size()) {
    std::size_t end = text->find('\n', start);
    if (end == std::string::npos) end = text->size();
    std::string line = text->substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  if (lines.size() < 3 || !StartsWith(lines[0], kMarker) || !StartsWith(lines[1], kWorkbook) ||
      !StartsWith(lines[2], kSheet)) {
    message = Msg(-1, "The recording of ") + name + Msg(-1, " is damaged: ") + PendingRecordingPath(name);
    return false;
  }
  const std::string book = lines[1].substr(std::char_traits<char>::length(kWorkbook));
  const std::string sheet = lines[2].substr(std::char_traits<char>::length(kSheet));
  lines.erase(lines.begin(), lines.begin() + 3);
  MacroRecording::Instance().Resume(name, UserMacroPath(name), lines, book, sheet);
  return true;
}

bool SuspendRecordingSession(std::string& message) {
  MacroRecording& r = MacroRecording::Instance();
  if (!r.IsRecording()) return true;
  const bool ok = WritePending(r.Name(), r, message);
  r.Suspend();
  return ok;
}

bool StopRecordingSession(const std::string& name, std::string& message) {
  if (!ResumeRecordingSession(name, message)) return false;
  MacroRecording& r = MacroRecording::Instance();
  std::string error;
  if (!r.Stop(error)) {
    message = Msg(-1, "Unable to save the macro ") + UserMacroPath(name) + ": " + error;
    return false;  // the waiting lines stay for another try
  }
  std::error_code ec;
  std::filesystem::remove(PendingRecordingPath(name), ec);
  return true;
}

}  // namespace tf

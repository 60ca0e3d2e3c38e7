/*
 * Keeps one macro recording going across separate processes by storing the recorder's completed
 * lines, plus the active workbook and sheet, in a waiting file. Start creates the empty macro file
 * and the waiting file, then suspends the recorder. Resume loads the waiting file into the
 * MacroRecording instance and remembers how many lines it loaded. Suspend, which must follow a
 * Resume in the same process, re-reads the file under the lock and appends only the lines added
 * since. Stop loads everything back into the recorder, lets it write the macro, and then deletes
 * the waiting file.
 */
#include "script/RecordingSession.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>

#include "addin/FileLock.h"
#include "addin/MacroRecording.h"
#include "addin/ProgramState.h"
#include "addin/TextFile.h"
#include "base/Path.h"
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

// Line breaks become spaces so that a name, workbook or sheet containing one cannot push the
// header lines out of place.
std::string OneLine(const std::string& s) {
  std::string out;
  for (char c : s) out += (c == '\r' || c == '\n') ? ' ' : c;
  return out;
}

// The waiting file's parts.
struct Pending {
  std::string workbook;
  std::string sheet;
  std::vector<std::string> lines;
};

// The whole file is rewritten each time: the header is rebuilt from the name and `p`, and every
// line ends with CR LF.
bool WritePending(const std::string& name, const Pending& p, std::string& message) {
  std::string text = std::string(kMarker) + OneLine(name) + "\r\n" + kWorkbook + OneLine(p.workbook) + "\r\n" + kSheet +
                     OneLine(p.sheet) + "\r\n";
  for (const std::string& line : p.lines) text += line + "\r\n";
  std::string error;
  if (!ReplaceFileText(PendingRecordingPath(name), text, error)) {
    message = Msg(-1, "Unable to save the recording of ") + name + ": " + error;
    return false;
  }
  return true;
}

// Reads the waiting file of a started recording; nothing with the message when there is none
// or it is not one.
std::optional<Pending> ReadPending(const std::string& name, std::string& message) {
  if (!IsRecordingPending(name)) {
    message = NotStarted(name);
    return std::nullopt;
  }
  std::string error;
  const std::optional<std::string> text = ReadFileText(PendingRecordingPath(name), error);
  if (!text) {
    message = Msg(-1, "Unable to read the recording of ") + name + ": " + error;
    return std::nullopt;
  }
  std::vector<std::string> lines;
  std::size_t start = 0;
  // A trailing newline adds no empty last line, because the loop stops once start reaches the
  // size. For example, "a\r\nb\r\n" gives ["a", "b"].
  while (start < text->size()) {
    std::size_t end = text->find('\n', start);
    if (end == std::string::npos) end = text->size();
    std::string line = text->substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  // Only the three prefixes are checked; the name after the marker is not compared with `name`.
  if (lines.size() < 3 || !StartsWith(lines[0], kMarker) || !StartsWith(lines[1], kWorkbook) ||
      !StartsWith(lines[2], kSheet)) {
    message = Msg(-1, "The recording of ") + name + Msg(-1, " is damaged: ") + PendingRecordingPath(name);
    return std::nullopt;
  }
  Pending p;
  p.workbook = lines[1].substr(std::char_traits<char>::length(kWorkbook));
  p.sheet = lines[2].substr(std::char_traits<char>::length(kSheet));
  p.lines.assign(lines.begin() + 3, lines.end());
  return p;
}

// Runs of the program that record take turns over the waiting files: a run adds its step to
// what the file holds when the step is done, not to what it held when the run began, so two
// overlapping runs keep both steps, and a stop in between is not undone.
std::unique_ptr<FileLock> LockRecordings(std::string& message) {
  // All runs share this one lock file in the data folder. Callers keep the returned object in a
  // const unique_ptr until their function returns.
  auto lock = std::make_unique<FileLock>(PathJoin(gState().sDataFolder, ".tallyframe-recording.lock"));
  if (!lock->Held()) {
    message = Msg(-1, "Unable to lock the recordings: ") + lock->Error();
    return nullptr;
  }
  return lock;
}

// Lines of the recording this process loaded when it resumed it.
std::size_t& LoadedLines() {
  // This is per process and stays zero until ResumeRecordingSession sets it;
  // SuspendRecordingSession skips this many leading lines.
  static std::size_t loaded = 0;
  return loaded;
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
  // The folder is made before locking because the lock file lives in it.
  if (!MakeFolders(gState().sDataFolder)) {
    message = Msg(-1, "Unable to create folder: ") + gState().sDataFolder;
    return false;
  }
  const std::unique_ptr<FileLock> lock = LockRecordings(message);
  if (!lock) return false;
  if (!CreateMacroFile(name, message)) return false;
  MacroRecording& r = MacroRecording::Instance();
  r.Start(name, UserMacroPath(name));
  // The waiting file starts with whatever the buffer holds right after Start. On failure, the new
  // empty macro file is removed so the name is free again.
  const bool ok = WritePending(name, {r.ActiveWorkbook(), r.ActiveSheet(), r.Buffer().CompletedLines()}, message);
  r.Suspend();
  if (!ok) {
    std::error_code ec;
    std::filesystem::remove(UserMacroPath(name), ec);
  }
  return ok;
}

bool ResumeRecordingSession(const std::string& name, std::string& message) {
  std::optional<Pending> p = ReadPending(name, message);
  if (!p) return false;
  LoadedLines() = p->lines.size();
  MacroRecording::Instance().Resume(name, UserMacroPath(name), p->lines, p->workbook, p->sheet);
  return true;
}

bool SuspendRecordingSession(std::string& message) {
  MacroRecording& r = MacroRecording::Instance();
  if (!r.IsRecording()) return true;
  const std::string name = r.Name();
  std::vector<std::string> added = r.Buffer().CompletedLines();
  // For example, with 5 lines loaded and 7 in the buffer, the last 2 are appended. The min covers
  // a buffer shorter than the loaded count.
  added.erase(added.begin(), added.begin() + static_cast<std::ptrdiff_t>(std::min(LoadedLines(), added.size())));
  const std::string workbook = r.ActiveWorkbook();
  const std::string sheet = r.ActiveSheet();
  // The recorder's state is captured before Suspend, and recording is turned off before locking,
  // so it ends even when the write below fails.
  r.Suspend();
  // When there are no new lines, the file is left untouched, including its workbook and sheet.
  if (added.empty()) return true;
  const std::unique_ptr<FileLock> lock = LockRecordings(message);
  if (!lock) return false;
  // The file is re-read under the lock, so lines that another run appended in the meantime are
  // kept.
  std::optional<Pending> p = ReadPending(name, message);
  if (!p) {
    // A missing file means a stop happened meanwhile. A file that exists but is damaged or
    // unreadable keeps ReadPending's message.
    if (!IsRecordingPending(name)) {
      message = Msg(-1, "The recording of ") + name + Msg(-1, " was stopped while the command ran; its step was not added");
    }
    return false;
  }
  p->lines.insert(p->lines.end(), added.begin(), added.end());
  p->workbook = workbook;
  p->sheet = sheet;
  return WritePending(name, *p, message);
}

bool StopRecordingSession(const std::string& name, std::string& message) {
  if (!IsRecordingPending(name)) {
    message = NotStarted(name);
    return false;
  }
  // The lock is held from loading to deleting, so no run can append in between.
  // ResumeRecordingSession takes no lock itself.
  const std::unique_ptr<FileLock> lock = LockRecordings(message);
  if (!lock) return false;
  if (!ResumeRecordingSession(name, message)) return false;
  MacroRecording& r = MacroRecording::Instance();
  std::string error;
  if (!r.Stop(error)) {
    message = Msg(-1, "Unable to save the macro ") + UserMacroPath(name) + ": " + error;
    return false;  // the waiting lines stay for another try
  }
  std::error_code ec;
  // The waiting file is removed only after the macro was saved; a failure to remove it is ignored.
  std::filesystem::remove(PendingRecordingPath(name), ec);
  return true;
}

}  // namespace tf

#include "addin/MacroRecording.h"

#include "addin/Form.h"
#include "addin/ProgramState.h"
#include "addin/host/Application.h"

namespace tf {

namespace {
// Lines the closing block needs when the macro is saved.
constexpr int kClosingLines = 3;
}  // namespace

MacroRecording& MacroRecording::Instance() {
  static MacroRecording recording;
  return recording;
}

void ActiveSheetNames(std::string& workbook, std::string& sheet) {
  workbook.clear();
  sheet.clear();
  host::Application* app = gState().application;
  if (!app) return;
  try {
    host::WorksheetPtr active = app->ActiveSheet();
    if (!active) return;
    sheet = active->Name();
    if (host::WorkbookPtr book = active->Parent()) workbook = book->Name();
  } catch (const std::exception&) {
    sheet.clear();  // unknown: a step then makes no sheet active
  }
}

void MacroRecording::NoteActiveSheet() { ActiveSheetNames(activeWorkbook_, activeSheet_); }

void MacroRecording::Start(const std::string& name, const std::string& path) {
  recording_ = true;
  name_ = name;
  path_ = path;
  EmitHeader(buffer_, name);
  NoteActiveSheet();
}

void MacroRecording::Resume(const std::string& name, const std::string& path, const std::vector<std::string>& lines,
                            const std::string& activeWorkbook, const std::string& activeSheet) {
  recording_ = true;
  name_ = name;
  path_ = path;
  buffer_.Start();
  buffer_.AppendLines(lines);
  activeWorkbook_ = activeWorkbook;
  activeSheet_ = activeSheet;
}

std::vector<std::string> MacroStepLines(const Form& form, const std::vector<RequiredColumn>& columns,
                                        const std::string& action, const std::string& activateSheet) {
  ScriptBuffer step;
  if (!activateSheet.empty()) EmitActivateSheet(step, activateSheet);
  EmitRequiredColumns(step, columns);
  EmitLoadForm(step, form.CommandKey());
  EmitControlValues(step, form);
  EmitPerform(step, action);
  if (step.Overflowed()) return {};
  return step.CompletedLines();
}

MacroRecording::StepResult MacroRecording::AddStep(const Form& form, const std::vector<RequiredColumn>& columns,
                                                   const std::string& action) {
  if (!recording_) return StepResult::NotRecording;
  // The sheet is found by name in whatever workbook is active when the macro runs: the file a
  // recording was made on is often saved under another name between steps.
  // A step on a database table works on the sheet its source makes: it activates none.
  const bool onTable = !stepSource_.connect.empty();
  const bool moved =
      !onTable && !form.SourceSheet().empty() && !activeSheet_.empty() && form.SourceSheet() != activeSheet_;
  std::vector<std::string> lines = MacroStepLines(form, columns, action, moved ? form.SourceSheet() : std::string());
  if (onTable && !lines.empty()) {
    ScriptBuffer open, close;
    EmitUseSource(open, stepSource_.connect, stepSource_.table, stepSource_.query);
    EmitEndSource(close);
    std::vector<std::string> whole = open.CompletedLines();
    whole.insert(whole.end(), lines.begin(), lines.end());
    for (const std::string& l : close.CompletedLines()) whole.push_back(l);
    lines = std::move(whole);
  }
  if (lines.empty() || static_cast<int>(lines.size()) + kClosingLines > buffer_.Room()) return StepResult::TooLong;
  buffer_.AppendLines(lines);
  NoteActiveSheet();
  return StepResult::Recorded;
}

bool MacroRecording::Stop(std::string& error) {
  recording_ = false;
  return buffer_.Save(path_, false, error);
}

void MacroRecording::Suspend() {
  recording_ = false;
  buffer_.Start();
}

}  // namespace tf

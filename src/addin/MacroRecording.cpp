#include "addin/MacroRecording.h"

#include "addin/Form.h"

namespace tf {

namespace {
// Lines the closing block needs when the macro is saved.
constexpr int kClosingLines = 3;
}  // namespace

MacroRecording& MacroRecording::Instance() {
  static MacroRecording recording;
  return recording;
}

void MacroRecording::Start(const std::string& name, const std::string& path) {
  recording_ = true;
  name_ = name;
  path_ = path;
  EmitHeader(buffer_, name);
}

void MacroRecording::Resume(const std::string& name, const std::string& path, const std::vector<std::string>& lines) {
  recording_ = true;
  name_ = name;
  path_ = path;
  buffer_.Start();
  buffer_.AppendLines(lines);
}

std::vector<std::string> MacroStepLines(const Form& form, const std::vector<RequiredColumn>& columns,
                                        const std::string& action) {
  ScriptBuffer step;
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
  const std::vector<std::string> lines = MacroStepLines(form, columns, action);
  if (lines.empty() || static_cast<int>(lines.size()) + kClosingLines > buffer_.Room()) return StepResult::TooLong;
  buffer_.AppendLines(lines);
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

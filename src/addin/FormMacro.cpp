// Form: recording a dialog's step and saving its settings (the rest of Form is in Form.cpp).

#include <string>

#include "addin/Form.h"
#include "addin/FormFactory.h"
#include "addin/MacroRecording.h"
#include "addin/ScriptBuffer.h"
#include "addin/ScriptEmission.h"
#include "addin/TraceLog.h"
#include "addin/Ui.h"

namespace tf {

void Form::RememberSourceSheet() { ActiveSheetNames(sourceWorkbook_, sourceSheet_); }

void Form::EmitControlLines(ScriptBuffer& buffer) const { tf::EmitControlLines(buffer, *this); }

bool Form::EmitSettings(const std::string& path, std::string& error) const {
  MacroRecording& recording = MacroRecording::Instance();
  if (recording.IsRecording()) {
    // The one buffer holds the macro under construction.
    error = "This feature is not available when macro recording is turned on";
    return false;
  }
  ScriptBuffer& buffer = recording.Buffer();
  EmitHeader(buffer, std::string());
  EmitSettingsTitle(buffer, SettingsTitle());
  buffer.WriteLine();
  EmitGetForm(buffer, Name());
  EmitControlValues(buffer, *this);
  if (buffer.Overflowed()) {
    buffer.Start();
    error = "The settings of " + Name() + " are longer than " + std::to_string(ScriptBuffer::kMaxLines) +
            " lines and cannot be saved.";
    return false;
  }
  return buffer.Save(path, true, error);
}

void Form::RecordMacroStep() const { RecordMacroStep({}, "Done"); }

void Form::RecordMacroStep(const std::vector<RequiredColumn>& columns, const std::string& action) const {
  MacroRecording& recording = MacroRecording::Instance();
  if (recording.AddStep(*this, columns, action) != MacroRecording::StepResult::TooLong) return;
  Log({"*** Macro step of ", CommandKey(), " not recorded: the macro is full"});
  CurrentUi().MsgBox("The macro " + recording.Name() + " has reached its limit of " +
                     std::to_string(ScriptBuffer::kMaxLines) + " lines: the step of " + CommandKey() +
                     " was not recorded. Stop the recording to keep the steps recorded so far.");
}

void Form::AddSettingsButton() {
  AddControl(ControlKind::CommandButton, "cmdSettings").SetCaption("Settings...");
  AddAction("cmdSettings_Click", [this] { cmdSettings_Click(); });
}

void Form::cmdSettings_Click() {
  std::shared_ptr<Form> settings = CreateNewForm("Settings");
  if (!settings) {
    CurrentUi().MsgBox("Saved settings are not available in this program.");
    return;
  }
  settings->SetOpener(weak_from_this().lock());
  settings->Load();
  if (!settings->Initialize()) {
    settings->Unload();
    return;
  }
  settings->Show();
}

}  // namespace tf

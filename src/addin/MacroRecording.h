#pragma once
// Macro recording: the program's one script buffer and the recording state. The macro dialog
// starts a recording (the macro file exists, empty, and the buffer holds the header); every
// command dialog whose action finishes while it is on appends its step (Form::RecordMacroStep);
// the macro dialog's Stop writes the file. Saving a dialog's settings uses the same buffer, so
// it is refused while a recording is on.
//
// A step goes in whole or not at all: when it would not fit in the buffer's 10240 lines (with
// the closing block still to come) it is left out and the caller tells the user, so a macro is
// never cut in the middle of a step.

#include <string>
#include <utility>
#include <vector>

#include "addin/ScriptBuffer.h"
#include "addin/ScriptEmission.h"

namespace tf {

class Form;

class MacroRecording {
 public:
  // The process's recording and buffer.
  static MacroRecording& Instance();

  ScriptBuffer& Buffer() { return buffer_; }
  const ScriptBuffer& Buffer() const { return buffer_; }
  bool IsRecording() const { return recording_; }
  // The macro's name as the user typed it (no extension), and its file.
  const std::string& Name() const { return name_; }
  const std::string& Path() const { return path_; }

  // Turns recording on for the macro and writes the header into the buffer.
  void Start(const std::string& name, const std::string& path);
  // Carries on a recording whose lines so far (header and steps, no closing block) were kept
  // elsewhere between two runs of the program, with the sheet the last step left active.
  void Resume(const std::string& name, const std::string& path, const std::vector<std::string>& lines,
              const std::string& activeWorkbook, const std::string& activeSheet);
  // The workbook and sheet that were active when the last step finished (or recording began):
  // a step on another sheet first makes its own sheet active again, so the macro works on the
  // sheets the user worked on.
  const std::string& ActiveWorkbook() const { return activeWorkbook_; }
  const std::string& ActiveSheet() const { return activeSheet_; }

  // The database table the steps of this process work on in place: each step opens it first
  // and closes it after. `connect` must hold no password. Cleared by an empty connect.
  struct StepSource {
    std::string connect;
    std::string table;
    std::string query;
  };
  void SetStepSource(StepSource source) { stepSource_ = std::move(source); }
  const StepSource& StepSourceInUse() const { return stepSource_; }

  enum class StepResult { NotRecording, Recorded, TooLong };
  // Appends the step of a dialog whose action has just finished: the required-columns block
  // (when columns are given), the load-form block with the dialog's command key, its control
  // values and the perform block of the action ("Done").
  StepResult AddStep(const Form& form, const std::vector<RequiredColumn>& columns, const std::string& action);

  // Writes the macro file (closing block included) and turns recording off. False with the
  // reason in `error` when the file could not be written; recording is off all the same.
  bool Stop(std::string& error);
  // Turns recording off without writing anything (the lines were kept elsewhere).
  void Suspend();

 private:
  void NoteActiveSheet();

  ScriptBuffer buffer_;
  StepSource stepSource_;
  std::string activeWorkbook_;
  std::string activeSheet_;
  bool recording_ = false;
  std::string name_;
  std::string path_;
};

// The names of the active workbook and sheet; empty when the host has none (or no host).
void ActiveSheetNames(std::string& workbook, std::string& sheet);

// The lines of one step, as AddStep writes them; with a sheet name, the step first makes that
// sheet active.
std::vector<std::string> MacroStepLines(const Form& form, const std::vector<RequiredColumn>& columns,
                                        const std::string& action, const std::string& activateSheet = std::string());

}  // namespace tf

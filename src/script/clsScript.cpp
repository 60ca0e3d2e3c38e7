/*
 * Holds the process-wide script state and carries out the script object's members. Run reads a
 * macro and passes it to RunScriptText, whose RunScope updates depth_, runningMacro_ and runners_
 * here. Forms loaded by scripts are remembered through weak pointers for DialogsLeftOpen, while
 * the Status form is held in statusForm_ until FormUnload releases it. Workbook, sheet, range and
 * VBA calls reach the host through Application(), which throws when none is connected.
 * ScreenRefresh records the flag that FormLoad uses for default visibility and also passes it to
 * the host.
 */
#include "script/clsScript.h"

#include <algorithm>

#include "addin/Form.h"
#include "addin/FormFactory.h"
#include "addin/ProgramState.h"
#include "addin/TraceLog.h"
#include "addin/Ui.h"
#include "addin/host/Application.h"
#include "addin/host/HostError.h"
#include "base/Text.h"
#include "resources/clsLanguage.h"
#include "resources/Messages.h"
#include "script/MacroStore.h"
#include "script/ScriptRunner.h"
#include "script/vbs/VariantBridge.h"
#include "addin/ScriptEmission.h"
#include "table/clsWorksheetSchema.h"

namespace tf {

namespace {

// The type letter a recorded step gives a column of this type code (as the emission writes it).
std::string LetterOf(int typeCode) { return TypeLetter(typeCode); }

}  // namespace

clsScript::clsScript() { Log("+clsScript"); }

clsScript::~clsScript() { Log("-clsScript"); }

namespace {
// This is a function-local static, so every clsScript shares one maker.
std::function<vbs::Value()>& QBEMaker() {
  static std::function<vbs::Value()> maker;
  return maker;
}
}  // namespace

void clsScript::SetQBEMaker(std::function<vbs::Value()> maker) { QBEMaker() = std::move(maker); }

vbs::Value& clsScript::QBEObject() {
  // The maker runs only while QBE is empty. If the maker itself returns an empty value, it is
  // called again on the next read.
  if (QBE.IsEmpty() && QBEMaker()) QBE = QBEMaker()();
  return QBE;
}

clsScript& TheScript() {
  ProgramState& s = gState();
  if (!s.script) s.script = std::make_shared<clsScript>();
  return *s.script;
}

std::vector<std::shared_ptr<Form>> clsScript::DialogsLeftOpen() const {
  std::vector<std::shared_ptr<Form>> out;
  for (const auto& weak : loadedByScripts_) {
    std::shared_ptr<Form> f = weak.lock();
    // Expired, unloaded and non-command dialogs are skipped. The find keeps a dialog that was
    // loaded twice from being listed twice.
    if (f && f->IsLoaded() && f->IsCommandDialog() &&
        std::find(out.begin(), out.end(), f) == out.end()) {
      out.push_back(std::move(f));
    }
  }
  return out;
}

void clsScript::ResetOutcome() {
  requiredColumnsRefused_ = false;
  loadedByScripts_.clear();
}

bool clsScript::Run(const std::string& macroOrText, const std::vector<vbs::Value>& args) {
  // Because this check throws, a nested Run fails as an out-of-stack script error in the calling
  // script.
  if (depth_ >= kMaxDepth) {
    throw vbs::ScriptException(vbs::err::kOutOfStack, "Out of stack space: macros may run one another only " +
                                                          std::to_string(kMaxDepth) + " deep");
  }
  std::string text;
  std::string name = runningMacro_;
  // Text beginning with an apostrophe runs as it is, under the calling macro's name. Anything else
  // is a macro name whose file is read: Run("Monthly") reads MacroPath("Monthly") and runs it as
  // Monthly.
  if (!macroOrText.empty() && macroOrText[0] == '\'') {
    text = macroOrText;
  } else {
    text = ReadScriptFile(MacroPath(macroOrText), "");
    name = macroOrText;
  }
  // An empty or unreadable file gives false without running anything. True means only that there
  // was text to run, because the run's outcome is not passed back.
  if (text.empty()) return false;
  RunScriptText(name, text, &args);
  return true;
}

host::Application& clsScript::Application() const {
  host::Application* app = gState().application;
  if (!app) throw host::HostError("No spreadsheet host is connected", host::HostError::kObjectRequired);
  return *app;
}

host::WorkbookPtr clsScript::Workbook() const { return Application().ActiveWorkbook(); }

host::WorksheetPtr clsScript::Sheet() const { return Application().ActiveSheet(); }

host::Range clsScript::Range(const std::string& address) const {
  host::WorksheetPtr sheet = Sheet();
  if (!sheet) throw host::HostError("No worksheet is active", host::HostError::kObjectRequired);
  return sheet->Range(address);
}

std::string clsScript::Formula(const std::string& address) const { return Range(address).Formula(); }

void clsScript::SetFormula(const std::string& address, const std::string& formula) const {
  Range(address).SetFormula(formula);
}

std::shared_ptr<Form> clsScript::GetForm(const std::string& name) const { return Form::FindLoaded(name); }

std::shared_ptr<Form> clsScript::CreateNewForm(const std::string& key) const { return tf::CreateNewForm(key); }

std::shared_ptr<Form> clsScript::FormLoad(const std::string& key, std::optional<bool> hidden) {
  std::shared_ptr<Form> form = CreateNewForm(key);
  if (!form) return nullptr;
  // The key comparison ignores case. statusForm_ is set before Initialize, so StatusForm calls
  // made during Initialize already update that dialog.
  const bool status = EqualsNoCase(key, "Status");
  if (status) statusForm_ = form;
  TheLanguage().LocalizeForm(*form);
  form->Load();
  bool initialized = false;
  // If Initialize throws, the form is unloaded and the status reference dropped before the
  // exception is rethrown, so no half-initialised dialog stays loaded.
  try {
    initialized = form->Initialize();
  } catch (...) {
    form->Unload();
    if (status) statusForm_.reset();
    throw;
  }
  if (!initialized) {
    form->Unload();
    if (status) statusForm_.reset();
    return nullptr;
  }
  // Only initialised forms are tracked. The list holds weak pointers, so it does not keep them
  // alive.
  loadedByScripts_.push_back(form);
  // With hidden omitted, the form is hidden while screen refresh is off and shown while it is on.
  // An explicit value takes precedence.
  if (hidden.value_or(!screenRefresh_)) {
    form->Hide();
  } else {
    form->Show();
  }
  return form;
}

void clsScript::FormUnload(Form& form) {
  // Unloading the status form also closes the Ui's status display.
  if (statusForm_.get() == &form) {
    CurrentUi().StatusClose();
    statusForm_.reset();
  }
  form.Unload();
}

std::string clsScript::FieldType(const std::string& name) const {
  clsWorksheetSchema schema;
  // Any failure gives an empty text: the schema cannot be read, the column is unknown, or the type
  // code is not one of the three.
  if (!schema.Init(std::string(), std::string(), false, true)) return std::string();
  const std::int32_t col = schema.ColumnNumber(name);
  if (col == 0) return std::string();
  switch (schema.iColTypes(col)) {
    case kColNumber: return "Number";
    case kColDate: return "Date";
    case kColText: return "Text";
    default: return std::string();
  }
}

bool clsScript::CheckRequiredColumns(const std::vector<std::pair<std::string, std::string>>& pairs) {
  // Loops until every pair matches or the user gives up. The schema is rebuilt on each pass
  // because the previous pass may have activated another sheet.
  for (;;) {
    std::vector<const std::pair<std::string, std::string>*> failing;
    clsWorksheetSchema schema;
    const bool ok = schema.Init(std::string(), std::string(), false, true);
    for (const auto& pair : pairs) {
      // When the schema cannot be read, every pair fails.
      const std::int32_t col = ok ? schema.ColumnNumber(pair.first) : 0;
      // The letter the step was recorded with: a column of no settled type was recorded as
      // "T" and is still good for a "T" step.
      if (col == 0 || LetterOf(schema.iColTypes(col)) != ToUpper(LeftChars(pair.second, 1))) {
        failing.push_back(&pair);
      }
    }
    if (failing.empty()) return true;
    std::string text = Msg(-1, "This macro reqires the following fields:");
    for (const auto* pair : failing) {
      const std::string letter = ToUpper(LeftChars(pair->second, 1));
      // Any letter other than N or D is listed as Text.
      const char* kind = letter == "N" ? "Number" : letter == "D" ? "Date" : "Text";
      text += "\n" + pair->first + " (" + Msg(-1, kind) + ")";
    }
    text += "\n\n" + Msg(-1, "Would you like to select a different worksheet?");
    // Only Yes goes on to pick a sheet. No and Cancel set the refused flag that front ends read.
    if (CurrentUi().MsgBox(text, MsgBoxButtons::YesNoCancel, Msg(-1, "Confirm")) != MsgBoxResult::Yes) {
      requiredColumnsRefused_ = true;
      return false;
    }
    const SheetChoice choice = CurrentUi().PickSheet(Msg(-1, "Select WorkSheet"), std::string());
    // A cancelled pick, an unknown workbook or a missing or unknown sheet name all end as a
    // refusal.
    host::WorkbookPtr book = choice.cancelled ? nullptr : Application().FindWorkbook(choice.workbook);
    host::WorksheetPtr sheet = book && !choice.sheet.empty() ? book->FindWorksheet(choice.sheet) : nullptr;
    if (!sheet) {
      requiredColumnsRefused_ = true;
      return false;
    }
    // The workbook is activated before the sheet. The next pass then checks the newly active
    // sheet.
    book->Activate();
    sheet->Activate();
  }
}

void clsScript::ScreenRefresh(bool on) {
  screenRefresh_ = on;
  // The flag is stored even without a host, so FormLoad's default visibility still follows it.
  if (host::Application* app = gState().application) app->SetScreenUpdating(on);
}

void clsScript::StatusForm(const std::string& message1, const std::string& message2, int percent) {
  // For example, 150 becomes 100 and -5 becomes 0, while -1 passes unchanged.
  if (percent != -1) percent = std::clamp(percent, 0, 100);
  if (statusForm_) {
    // The status dialog's labels are set only if the dialog has them. The Ui's status display is
    // updated in either case.
    if (Control* c = statusForm_->Find("lblMessage1")) c->SetCaption(message1);
    if (Control* c = statusForm_->Find("lblMessage2")) c->SetCaption(message2);
  }
  CurrentUi().StatusShow(message1, message2, percent);
}

vbs::Value clsScript::VBARun(const std::string& procedure, const std::vector<vbs::Value>& args) {
  std::vector<Variant> values;
  for (const vbs::Value& a : args) {
    const std::optional<Variant> v = vbs::ToVariant(a);
    // A value with no Variant form is passed as an empty Variant rather than dropped, which keeps
    // the argument positions.
    values.push_back(v ? *v : Variant());
  }
  try {
    return vbs::FromVariant(Application().Run(procedure, values));
  } catch (const host::HostError& e) {
    throw vbs::ScriptException(vbs::err::kInvalidCall,
                               procedure + ": this host has no macro language of its own (" + e.what() + ")");
  }
}

}  // namespace tf

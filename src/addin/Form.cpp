/*
 * Keeps a dialog's controls and named actions, plus a process-wide list of loaded dialogs held by
 * shared_ptr; that list is what keeps a loaded dialog alive. Load and Unload add the dialog to
 * that list and remove it, and keep the program state's no-dialog-open flag in step with whether
 * any command dialog is loaded. Control lookups match names without regard to case and need the
 * exact index, kNoIndex for a control outside an array. The translation overrides route a text to
 * a box's tool tip and to any other control's caption.
 */
#include "addin/Form.h"

#include <algorithm>
#include <stdexcept>

#include "addin/ProgramState.h"
#include "base/Text.h"

namespace tf {

namespace {
// The loaded dialogs, as the host's forms collection: they live while loaded.
std::vector<std::shared_ptr<Form>>& Loaded() {
  // A function-local static, so the list exists on first use; it holds the owning references of
  // the loaded dialogs.
  static std::vector<std::shared_ptr<Form>> forms;
  return forms;
}

bool AnyCommandDialogLoaded() {
  return std::any_of(Loaded().begin(), Loaded().end(), [](const auto& f) { return f->IsCommandDialog(); });
}
}  // namespace

Form::Form(std::string name, std::string caption) : name_(std::move(name)), caption_(std::move(caption)) {}

Form::~Form() = default;

Control& Form::AddControl(ControlKind kind, std::string name, int index) {
  // The check goes through Find, so names that differ only in case clash, while the same name with
  // another index is allowed for control arrays.
  if (Find(name, index)) throw ControlError("dialog " + name_ + " already has a control " + name);
  controls_.push_back(std::make_unique<Control>(*this, kind, std::move(name), index));
  return *controls_.back();
}

Control* Form::Find(std::string_view name, int index) const {
  for (const auto& c : controls_) {
    if (c->Index() == index && EqualsNoCase(c->Name(), name)) return c.get();
  }
  return nullptr;
}

Control& Form::Get(std::string_view name, int index) const {
  if (Control* c = Find(name, index)) return *c;
  std::string what(name);
  if (index != Control::kNoIndex) what += "(" + std::to_string(index) + ")";
  throw ControlError("dialog " + name_ + " has no control " + what);
}

std::vector<Control*> Form::ControlArray(std::string_view name) const {
  std::vector<Control*> out;
  for (const auto& c : controls_) {
    if (c->IsArrayMember() && EqualsNoCase(c->Name(), name)) out.push_back(c.get());
  }
  // Members come back by index whatever order they were added in: added as 2, 0, 1 they return as
  // 0, 1, 2.
  std::sort(out.begin(), out.end(), [](const Control* a, const Control* b) { return a->Index() < b->Index(); });
  return out;
}

void Form::AddAction(std::string name, std::function<void()> action) {
  for (Action& a : actions_) {
    // A name already registered, in any case, gets its action replaced in place and keeps its
    // first spelling and position in ActionNames.
    if (EqualsNoCase(a.name, name)) {
      a.run = std::move(action);
      return;
    }
  }
  actions_.push_back({std::move(name), std::move(action)});
}

const Form::Action* Form::FindAction(std::string_view name) const {
  for (const Action& a : actions_) {
    if (EqualsNoCase(a.name, name)) return &a;
  }
  // A button's name stands for its click action.
  const std::string click = std::string(name) + "_Click";
  for (const Action& a : actions_) {
    if (EqualsNoCase(a.name, click)) return &a;
  }
  return nullptr;
}

bool Form::HasAction(std::string_view name) const { return FindAction(name) != nullptr; }

bool Form::Run(std::string_view name) {
  const Action* action = FindAction(name);
  if (!action) return false;
  // Keep the dialog alive while its action runs: the action may unload it.
  std::shared_ptr<Form> keep = weak_from_this().lock();
  // The copy stays callable even when the running action replaces itself or adds actions, which
  // could reallocate actions_ under the pointer.
  const std::function<void()> run = action->run;
  run();
  return true;
}

std::vector<std::string> Form::ActionNames() const {
  std::vector<std::string> names;
  for (const Action& a : actions_) names.push_back(a.name);
  return names;
}

void Form::Load() {
  if (loaded_) return;
  std::shared_ptr<Form> self = weak_from_this().lock();
  if (!self) throw std::logic_error("dialog " + name_ + " must be owned by a shared_ptr to be loaded");
  // loaded_ is set only after the ownership check, so a refused Load leaves the dialog unloaded.
  loaded_ = true;
  Loaded().push_back(std::move(self));
  RememberSourceSheet();
  if (commandDialog_) gState().bNoDialogOpen = false;
}

void Form::Unload() {
  if (!loaded_) return;
  loaded_ = false;
  visible_ = false;
  auto& forms = Loaded();
  // Keep this object alive until the end of the call even when the list held the last owner.
  std::shared_ptr<Form> keep = weak_from_this().lock();
  forms.erase(std::remove_if(forms.begin(), forms.end(), [this](const auto& f) { return f.get() == this; }), forms.end());
  // While another command dialog is still loaded the flag stays cleared; only the last one to
  // unload sets it.
  if (commandDialog_ && !AnyCommandDialogLoaded()) gState().bNoDialogOpen = true;
}

// Returns a copy, so a caller may unload dialogs while going through it.
std::vector<std::shared_ptr<Form>> Form::LoadedForms() { return Loaded(); }

std::shared_ptr<Form> Form::FindLoaded(std::string_view name) {
  for (const auto& f : Loaded()) {
    if (EqualsNoCase(f->Name(), name)) return f;
  }
  return nullptr;
}

void Form::UnloadAll() {
  // Iterates over a copy because each Unload erases from the list.
  const auto forms = Loaded();
  for (const auto& f : forms) f->Unload();
}

bool Form::HasControl(std::string_view name, int index) const { return Find(name, index) != nullptr; }

namespace {
// Boxes and lists show no caption of their own: the text that describes them (and that is
// translated) is their tool tip.
bool DescribedByToolTip(const Control& c) {
  switch (c.Kind()) {
    case ControlKind::TextBox:
    case ControlKind::ComboBox:
    case ControlKind::ListBox:
    case ControlKind::DTPicker:
    case ControlKind::Grid: return true;
    default: return false;
  }
}
}  // namespace

std::string Form::ControlCaption(std::string_view name, int index) const {
  const Control* c = Find(name, index);
  if (!c) return std::string();
  return DescribedByToolTip(*c) ? c->ToolTip() : c->Caption();
}

bool Form::SetControlCaption(std::string_view name, int index, std::string_view caption) {
  Control* c = Find(name, index);
  if (!c) return false;
  if (DescribedByToolTip(*c)) {
    c->SetToolTip(std::string(caption));
  } else {
    c->SetCaption(std::string(caption));
  }
  return true;
}

}  // namespace tf

#include "FormDialog.h"

#include <algorithm>
#include <iostream>
#include <set>
#include <vector>

#include "addin/Control.h"
#include "addin/Form.h"
#include "addin/Ui.h"
#include <cctype>
#include "hosts/calc/CalcDialog.h"

namespace tf::app {

using calc::DialogControl;
using calc::DialogControlKind;

namespace {

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

DialogControl FormDialog::Describe(const Control& c, bool mainButton) {
  DialogControl d;
  d.name = c.DisplayName();
  d.caption = c.Caption();
  d.enabled = c.Enabled();
  d.visible = c.Visible();
  d.toolTip = c.ToolTip();
  auto items = [&] {
    for (int i = 0; i < c.ListCount(); ++i) d.items.push_back(c.List(i));
  };
  switch (c.Kind()) {
    case ControlKind::CommandButton:
      d.kind = DialogControlKind::Button;
      d.defaultButton = mainButton;
      break;
    case ControlKind::CheckBox:
      d.kind = DialogControlKind::CheckBox;
      d.state = static_cast<int>(c.Value().Number());
      break;
    case ControlKind::OptionButton:
      d.kind = DialogControlKind::RadioButton;
      d.state = c.Checked() ? 1 : 0;
      break;
    case ControlKind::TextBox:
    case ControlKind::DTPicker:
      d.kind = DialogControlKind::Edit;
      d.text = c.Text();
      break;
    case ControlKind::ComboBox:
      items();
      if (c.Style() == kComboStyleDropDownList) {
        d.kind = DialogControlKind::DropDown;
        if (c.ListIndex() >= 0) d.selected.push_back(c.ListIndex());
      } else {
        d.kind = DialogControlKind::ComboBox;
        d.text = c.Text();
      }
      break;
    case ControlKind::ListBox:
      items();
      d.kind = DialogControlKind::ListBox;
      d.multiSelect = c.MultiSelect();
      if (d.multiSelect) {
        for (int i = 0; i < c.ListCount(); ++i)
          if (c.Selected(i)) d.selected.push_back(i);
      } else if (c.ListIndex() >= 0) {
        d.selected.push_back(c.ListIndex());
      }
      break;
    case ControlKind::Label: d.kind = DialogControlKind::Label; break;
    case ControlKind::Frame: d.kind = DialogControlKind::Line; break;
    case ControlKind::Grid: {
      // A grid is shown as its text, one row after the other.
      d.kind = DialogControlKind::Edit;
      d.readOnly = true;
      for (int r = 0; r < c.Rows(); ++r) {
        if (r) d.text.append(" | ");
        for (int col = 0; col < c.Cols(); ++col) {
          if (col) d.text.push_back(' ');
          d.text.append(c.TextMatrix(r, col));
        }
      }
      break;
    }
  }
  return d;
}

FormDialog::FormDialog(const css::uno::Reference<css::uno::XComponentContext>& context, Form& form)
    : context_(context), form_(form) {
  std::vector<DialogControl> described;
  const std::string main = form.MainAction();
  for (const auto& c : form.Controls()) {
    const bool isMain = c->Kind() == ControlKind::CommandButton && SameName(c->Name() + "_Click", main);
    described.push_back(Describe(*c, isMain));
    controls_[described.back().name] = c.get();
  }
  dialog_ = std::make_unique<calc::CalcDialog>(context_, form.Caption(), described);
  dialog_->onEvent = [this](const std::string& name) { OnEvent(name); };
}

FormDialog::~FormDialog() = default;

void FormDialog::OnEvent(const std::string& name) {
  // Called by the office in the middle of its modal loop: nothing may escape to it.
  try {
    auto it = controls_.find(name);
    if (it == controls_.end()) return;
    if (it->second->Kind() == ControlKind::CommandButton) {
      // The dialog's action and its cancel run with the window closed (the action's work
      // must not hold the office's loop); the small buttons (Check All, Statistics...) run
      // here, with the dialog up.
      if (SameName(name + "_Click", form_.MainAction()) || SameName(name, "cmdCancel")) {
        SetPressed(name);
        dialog_->EndExecute();
        return;
      }
      Press(name);
      if (!form_.IsLoaded()) {
        SetPressed(name);
        dialog_->EndExecute();
        return;
      }
    } else {
      Take(name);
    }
    Push();
  } catch (const std::exception& e) {
    CurrentUi().MsgBox(e.what());
  }
}

void FormDialog::Press(const std::string& name) {
  // Every value as the user left it: the events of the last keystrokes may still be on their
  // way when a button is pressed.
  for (const auto& [control, c] : controls_)
    if (c->Kind() != ControlKind::CommandButton) Take(control);
  std::vector<std::shared_ptr<Form>> before = Form::LoadedForms();
  controls_.at(name)->Click();
  // Dialogs the action opened (the settings dialog ...) are shown before this one goes on.
  for (const std::shared_ptr<Form>& opened : Form::LoadedForms()) {
    if (std::find(before.begin(), before.end(), opened) != before.end() || opened.get() == &form_) continue;
    if (!opened->IsLoaded()) continue;
    FormDialog nested(context_, *opened);
    nested.Run();
  }
}

void FormDialog::Take(const std::string& name) {
  Control& c = *controls_.at(name);
  const DialogControl now = dialog_->Read(name);
  switch (c.Kind()) {
    case ControlKind::CheckBox:
      if (now.state != static_cast<int>(c.Value().Number())) c.SetValue(Variant(now.state));
      break;
    case ControlKind::OptionButton:
      // The office clears the other buttons of a group itself; the form does the same when
      // one of its buttons is set.
      if (now.state == 1 && !c.Checked()) c.SetValue(Variant(true));
      break;
    case ControlKind::TextBox:
      if (now.text != c.Text()) c.SetText(now.text);
      break;
    case ControlKind::DTPicker:
      if (now.text != c.Text()) c.SetValue(Variant(now.text));
      break;
    case ControlKind::ComboBox:
      if (c.Style() == kComboStyleDropDownList) {
        const int chosen = now.selected.empty() ? -1 : now.selected.front();
        if (chosen != c.ListIndex()) c.SetListIndex(chosen);
      } else if (now.text != c.Text()) {
        c.SetText(now.text);
      }
      break;
    case ControlKind::ListBox:
      if (c.MultiSelect()) {
        const std::set<int> chosen(now.selected.begin(), now.selected.end());
        for (int i = 0; i < c.ListCount(); ++i)
          if (c.Selected(i) != (chosen.count(i) > 0)) c.SetSelected(i, chosen.count(i) > 0);
      } else {
        const int chosen = now.selected.empty() ? -1 : now.selected.front();
        if (chosen != c.ListIndex()) c.SetListIndex(chosen);
      }
      break;
    default: break;
  }
}

void FormDialog::Push() {
  const std::string main = form_.MainAction();
  for (const auto& c : form_.Controls()) {
    const bool isMain = c->Kind() == ControlKind::CommandButton && SameName(c->Name() + "_Click", main);
    dialog_->Update(Describe(*c, isMain));
  }
  dialog_->SetTitle(form_.Caption());
}

// The office may report the press on another thread than the one waiting in Execute.
void FormDialog::SetPressed(const std::string& name) {
  std::lock_guard<std::mutex> lock(pressedMutex_);
  pressed_ = name;
}

std::string FormDialog::Pressed() {
  std::lock_guard<std::mutex> lock(pressedMutex_);
  return pressed_;
}

bool FormDialog::Run() {
  form_.Show();
  bool acted = false;
  while (form_.IsLoaded()) {
    SetPressed(std::string());
    dialog_->Execute();
    const std::string pressed = Pressed();
    if (pressed.empty()) {
      // The close box: the dialog's own cancel when it has one, else it is simply unloaded.
      if (form_.HasAction("cmdCancel_Click")) form_.Run("cmdCancel_Click");
      if (form_.IsLoaded()) form_.Unload();
      return false;
    }
    acted = !SameName(pressed, "cmdCancel");
    if (!form_.IsLoaded()) break;  // a button of the dialog already closed it
    Press(pressed);
    if (form_.IsLoaded()) Push();
  }
  return acted;
}

}  // namespace tf::app

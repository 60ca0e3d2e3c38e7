/*
 * Drives a dialog from text: it resolves a control named as name or name(index), applies an
 * assignment CONTROL=VALUE the way a user would set that control, and lists the controls and their
 * values. SetControlByText converts the value according to the control's kind and calls the
 * Control setter that fires the user's event. List items are matched as written, then in the
 * caller's second spelling when one is given. Each refusal is a ControlError whose message names
 * the dialog and, for list items, the allowed values.
 */
#include "addin/FormDriver.h"

#include <algorithm>
#include <sstream>

#include "addin/Control.h"
#include "addin/Form.h"
#include "base/Convert.h"
#include "base/Text.h"

namespace tf {

namespace {

// "name" or "name(index)".
std::pair<std::string, int> ParseSpec(std::string_view spec) {
  const std::string text = Trim(spec);
  const std::size_t open = text.find('(');
  // Only a spec ending in ")" is read as indexed. The index must be a whole, non-negative number:
  // "Option1( 2 )" gives ("Option1", 2), while "Option1(x)" or "Option1(1.5)" throws.
  if (open != std::string::npos && !text.empty() && text.back() == ')') {
    // The length takes the text between the parentheses: for "Opt(12)", open is 3 and size is 7,
    // so the length is 2 and the text is "12".
    const std::string inside = Trim(text.substr(open + 1, text.size() - open - 2));
    const std::optional<double> n = ParseNumber(inside);
    if (n && *n >= 0 && *n == static_cast<double>(static_cast<int>(*n))) {
      return {Trim(text.substr(0, open)), static_cast<int>(*n)};
    }
    throw ControlError("\"" + text + "\" is not a control name (use name or name(index))");
  }
  return {text, Control::kNoIndex};
}

Variant BooleanText(const Control& c, std::string_view text) {
  const std::string t = ToLower(Trim(text));
  // Words are compared after trimming and lowering case. Any number passes through as a number for
  // SetValue, so "2" sets a check box to grayed.
  if (t == "true" || t == "yes" || t == "on") return Variant(true);
  if (t == "false" || t == "no" || t == "off") return Variant(false);
  if (const std::optional<double> n = ParseNumber(t)) return Variant(*n);
  throw ControlError("invalid value \"" + std::string(text) + "\" for " + std::string(c.KindName()) + " " +
                     c.DisplayName() + " in " + c.Parent().Name() + " (use True or False)");
}

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

std::string Joined(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& i : items) out += (out.empty() ? "" : ", ") + i;
  return out;
}

std::vector<std::string> Items(const Control& c) {
  std::vector<std::string> all;
  for (int k = 0; k < c.ListCount(); ++k) all.push_back(c.List(k));
  return all;
}

// The item the text names, as written or in its second spelling; -1 when none.
int FindListItem(const Control& c, const std::string& text, const ItemSpelling& spelling) {
  int i = c.FindItem(text);
  // The second spelling is tried only when the text as written finds nothing, and an empty result
  // from it counts as no second spelling.
  if (i < 0 && spelling) {
    const std::string other = spelling(text);
    if (!other.empty()) i = c.FindItem(other);
  }
  return i;
}

ControlError NotAnItem(const Control& c, const Form& form, const std::string& text) {
  return ControlError("\"" + text + "\" is not an item of " + c.DisplayName() + " in " + form.Name() +
                      " (items: " + Joined(Items(c)) + ")");
}

}  // namespace

Control& FindControlByText(Form& form, std::string_view spec) {
  const auto [name, index] = ParseSpec(spec);
  if (Control* c = form.Find(name, index)) return *c;
  // A control array named without its index: say which members exist.
  const std::vector<Control*> members = form.ControlArray(name);
  // A plain name that matches no array, or an index the array lacks, falls through to Get, which
  // throws naming the missing control.
  if (index == Control::kNoIndex && !members.empty()) {
    throw ControlError(name + " of " + form.Name() + " is a control array: name a member, " +
                       members.front()->DisplayName() + " to " + members.back()->DisplayName());
  }
  return form.Get(name, index);
}

void SetControlByText(Form& form, std::string_view assignment, const ItemSpelling& spelling) {
  const std::size_t eq = assignment.find('=');
  if (eq == std::string_view::npos) throw ControlError("\"" + std::string(assignment) + "\" is not CONTROL=VALUE");
  Control& c = FindControlByText(form, assignment.substr(0, eq));
  const std::string_view value = assignment.substr(eq + 1);
  // Disabled controls refuse any assignment, before their kind is looked at.
  if (!c.Enabled()) throw ControlError(c.DisplayName() + " of " + form.Name() + " is disabled");
  switch (c.Kind()) {
    case ControlKind::CommandButton:
      throw ControlError(c.DisplayName() + " of " + form.Name() + " is a button: press it with --press " + c.DisplayName());
    case ControlKind::CheckBox:
    case ControlKind::OptionButton:
      c.SetValue(BooleanText(c, value));
      return;
    case ControlKind::ListBox:
      if (c.MultiSelect()) {
        // Check the items before changing anything, so a bad item leaves the list as it was.
        std::vector<int> chosen;
        if (!Trim(value).empty()) {
          for (const std::string& item : Split(value, ",")) {
            const int i = FindListItem(c, Trim(item), spelling);
            if (i < 0) throw NotAnItem(c, form, Trim(item));
            chosen.push_back(i);
          }
        }
        // Only items whose state differs are changed, so Click fires once for each changed item.
        // An empty value clears every selection.
        for (int i = 0; i < c.ListCount(); ++i) {
          const bool on = std::find(chosen.begin(), chosen.end(), i) != chosen.end();
          if (c.Selected(i) != on) c.SetSelected(i, on);
        }
        return;
      }
      if (Trim(value).empty()) {
        c.SetText(std::string());
        return;
      }
      if (const int i = FindListItem(c, Trim(value), spelling); i >= 0) {
        c.SetListIndex(i);
        return;
      }
      throw NotAnItem(c, form, Trim(value));
    case ControlKind::ComboBox: {
      // A combo box that takes free text takes the text as typed; only a drop-down list is
      // tried in the second spelling, since nothing else can be meant there.
      const bool dropDown = c.Style() == kComboStyleDropDownList;
      // The value is not trimmed here, unlike for list boxes, so free text keeps its blanks.
      if (const int i = FindListItem(c, std::string(value), dropDown ? spelling : nullptr); i >= 0) {
        c.SetListIndex(i);
        return;
      }
      if (dropDown) throw NotAnItem(c, form, std::string(value));
      c.SetText(value);
      return;
    }
    case ControlKind::Label:
    case ControlKind::Frame:
      c.SetCaption(std::string(value));
      return;
    case ControlKind::Grid:
      throw ControlError(c.DisplayName() + " of " + form.Name() + " is a grid and cannot be set from text");
    default:
      // Text boxes and date pickers reach this branch and take the value through SetText.
      c.SetText(value);
      return;
  }
}

std::string DescribeForm(const Form& form) {
  std::ostringstream out;
  out << form.Name() << " \"" << form.Caption() << "\"\n";
  std::size_t width = 0;
  // Names are padded to the widest display name plus two blanks; the width counts the labels and
  // frames that are skipped below.
  for (const auto& c : form.Controls()) width = std::max(width, c->DisplayName().size());
  for (const auto& c : form.Controls()) {
    if (c->Kind() == ControlKind::Label || c->Kind() == ControlKind::Frame) continue;
    const std::string kind = c->KindName();
    std::string line = "  " + c->DisplayName() + std::string(width - c->DisplayName().size() + 2, ' ') + kind +
                       std::string(kind.size() < 15 ? 15 - kind.size() : 1, ' ');
    switch (c->Kind()) {
      case ControlKind::CommandButton:
        // A button shows [press] only when an action named "<name>_Click" exists.
        line += form.HasAction(c->Name() + "_Click") ? "[press]" : "";
        break;
      case ControlKind::CheckBox:
        // A check box's value is 0, 1 or 2, printed as a whole number.
        line += "= " + std::to_string(static_cast<int>(c->Value().Number()));
        break;
      case ControlKind::OptionButton:
        line += std::string("= ") + (c->Checked() ? "True" : "False");
        break;
      case ControlKind::ListBox:
        if (c->MultiSelect()) {
          line += "= " + Quote(Joined(c->SelectedItems()));
        } else {
          line += "= " + Quote(c->Text());
        }
        break;
      default:
        line += "= " + Quote(c->Text());
        break;
    }
    // A date picker's list holds the dates used recently.
    if ((c->Kind() == ControlKind::ListBox || c->Kind() == ControlKind::ComboBox || c->Kind() == ControlKind::DTPicker) &&
        c->ListCount() > 0) {
      std::vector<std::string> items;
      for (int i = 0; i < c->ListCount(); ++i) items.push_back(c->List(i));
      line += "  choices: " + Joined(items);
    }
    // Any kind but text, combo and list boxes prints its caption when it has one. Otherwise the
    // tool tip, if any, is printed.
    if (!c->Caption().empty() && c->Kind() != ControlKind::TextBox && c->Kind() != ControlKind::ComboBox &&
        c->Kind() != ControlKind::ListBox) {
      line += "  (" + c->Caption() + ")";
    } else if (!c->ToolTip().empty()) {
      line += "  (" + c->ToolTip() + ")";
    }
    if (!c->Enabled()) line += "  [disabled]";
    out << line << '\n';
  }
  out << "main action: " << form.MainAction() << '\n';
  return out.str();
}

}  // namespace tf

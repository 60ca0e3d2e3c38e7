#pragma once
// A command's dialog (the add-in's Form) shown as a real dialog of the office: one office
// control per control of the form, under the same name ("lstColumns", "Option1(2)"), with its
// caption, choices, value, enabled and visible state. What the user does in the office is
// applied to the form as the command line applies it, so the form's own handlers react
// (enabling, filling lists, validating); what they change is sent back. A button closes the
// office window while its action runs in this process, so the office stays responsive and its
// status window can be cancelled; a dialog still loaded afterwards (its action refused, with
// its message shown) is shown again as the user left it.

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <com/sun/star/uno/XComponentContext.hpp>

namespace tf {
class Control;
class Form;
}  // namespace tf

namespace tf::calc {
class CalcDialog;
struct DialogControl;
}  // namespace tf::calc

namespace tf::app {

class FormDialog {
 public:
  // Builds the office dialog for the form; throws host::HostError when the office refuses.
  FormDialog(const css::uno::Reference<css::uno::XComponentContext>& context, Form& form);
  ~FormDialog();
  FormDialog(const FormDialog&) = delete;
  FormDialog& operator=(const FormDialog&) = delete;

  // Shows the dialog until the form is unloaded: by its action, by its cancel button or by
  // the window's close box (which cancels). Dialogs the form's actions open are shown in turn.
  // False when the user closed or cancelled it.
  bool Run();

  // The office control that shows a control of the form, as it stands in the form now.
  static calc::DialogControl Describe(const Control& control, bool mainButton);

 private:
  void OnEvent(const std::string& name);
  // The user's value of one control applied to the form (its events fire when it changed).
  void Take(const std::string& name);
  void Push();
  // Clicks the form's button and shows the dialogs its action opens.
  void Press(const std::string& name);

  css::uno::Reference<css::uno::XComponentContext> context_;
  Form& form_;
  std::map<std::string, Control*> controls_;
  std::unique_ptr<calc::CalcDialog> dialog_;
  void SetPressed(const std::string& name);
  std::string Pressed();
  std::mutex pressedMutex_;
  std::string pressed_;
};

}  // namespace tf::app

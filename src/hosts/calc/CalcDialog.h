#pragma once
// A dialog of the office built at run time from plain descriptions of its controls (the
// toolkit's dialog model and control models, made in the office over UNO), laid out in
// columns in the order given, with the command buttons in a row at the bottom. Whoever owns it
// hears every user action on a control (a button pressed, a box ticked, an item chosen, text
// typed) by the control's name, reads the values back and pushes changed state; only what
// differs from what the office already shows is sent.
//
// Threading: the office reports user actions on the bridge's threads, one event handled at a
// time in the order they came (an event arriving meanwhile is queued, never dropped). While
// Execute waits in the office's modal loop the owner's thread is blocked there, so a handler
// may touch the owner's state; a modeless dialog's handlers run beside the owner's work and
// must only set flags.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <com/sun/star/awt/XControl.hpp>
#include <com/sun/star/awt/XDialog.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

namespace tf::calc {

enum class DialogControlKind { Button, CheckBox, RadioButton, Edit, ComboBox, ListBox, DropDown, Label, Line, ProgressBar };

struct DialogControl {
  std::string name;
  DialogControlKind kind = DialogControlKind::Label;
  std::string caption;              // buttons, boxes, labels, lines
  std::string text;                 // edit and combo boxes
  std::vector<std::string> items;   // list, drop-down and combo boxes
  std::vector<int> selected;        // list and drop-down boxes: chosen item indexes
  int state = 0;                    // check box 0/1/2, radio button 0/1, progress 0..100
  bool enabled = true;
  bool visible = true;
  bool multiSelect = false;
  bool readOnly = false;
  bool secret = false;              // edit box: what is typed shows as '*'
  bool defaultButton = false;
  std::string toolTip;
};

class DialogListener;

class CalcDialog {
 public:
  // Builds the dialog in the office, its window a child of the office's current frame (so it
  // is centred over Calc). Throws host::HostError naming what the office refused.
  CalcDialog(const css::uno::Reference<css::uno::XComponentContext>& context, const std::string& title,
             const std::vector<DialogControl>& controls);
  ~CalcDialog();
  CalcDialog(const CalcDialog&) = delete;
  CalcDialog& operator=(const CalcDialog&) = delete;

  // Called with the control's name on every user action; not while Update sends values.
  std::function<void(const std::string& name)> onEvent;

  // Sends what differs from the control's last known state.
  void Update(const DialogControl& control);
  // The control's state now, as the user left it (text, state, chosen items).
  DialogControl Read(const std::string& name);
  const std::vector<DialogControl>& Controls() const { return known_; }
  void SetTitle(const std::string& title);

  // Modal: returns when the user closes the window (0) or EndExecute is called (1).
  short Execute();
  void EndExecute();
  // Modeless: shown until Close.
  void Show();
  void Close();

 private:
  DialogControl* Known(const std::string& name);
  void Listen(const DialogControl& control);
  void Fire(const std::string& name);
  friend class DialogListener;

  css::uno::Reference<css::uno::XComponentContext> context_;
  css::uno::Reference<css::uno::XInterface> model_;
  css::uno::Reference<css::awt::XControl> dialog_;
  std::vector<DialogControl> known_;
  css::uno::Reference<css::uno::XInterface> listenerRef_;
  DialogListener* listener_ = nullptr;
  bool sending_ = false;
};

}  // namespace tf::calc

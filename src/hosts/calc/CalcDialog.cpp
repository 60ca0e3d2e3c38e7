/*
 * Builds an office dialog from a list of DialogControl descriptions and relays its events. The
 * constructor creates the dialog model and lays out the non-button controls in columns, with the
 * buttons in rows below. It then creates the window, parented to the current frame when there is
 * one, and registers a DialogListener on each interactive control. The listener serialises the
 * office's events into Fire, which hands control names to onEvent unless the dialog is sending its
 * own values. known_ mirrors what was last sent or read: Update sends only properties that differ
 * from it, and Read pulls the user-editable state back into it. Each office call runs inside
 * Office with a short label.
 */
#include "hosts/calc/CalcDialog.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <com/sun/star/awt/Toolkit.hpp>
#include <com/sun/star/awt/XActionListener.hpp>
#include <com/sun/star/awt/XButton.hpp>
#include <com/sun/star/awt/XCheckBox.hpp>
#include <com/sun/star/awt/XComboBox.hpp>
#include <com/sun/star/awt/XControlContainer.hpp>
#include <com/sun/star/awt/XControlModel.hpp>
#include <com/sun/star/awt/XItemListener.hpp>
#include <com/sun/star/awt/XListBox.hpp>
#include <com/sun/star/awt/XRadioButton.hpp>
#include <com/sun/star/awt/XTextComponent.hpp>
#include <com/sun/star/awt/XTextListener.hpp>
#include <com/sun/star/awt/XToolkit.hpp>
#include <com/sun/star/awt/XTopWindow.hpp>
#include <com/sun/star/awt/XWindow.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XNameContainer.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <cppuhelper/implbase3.hxx>

#include "hosts/calc/OfficeCall.h"
#include "hosts/calc/UnoValues.h"

namespace tf::calc {

namespace uno = css::uno;
using uno::Reference;

// The listener the office calls for every control; it forwards to the dialog while the dialog
// lives (the office may hold the listener a little longer).
class DialogListener
    : public cppu::WeakImplHelper3<css::awt::XActionListener, css::awt::XItemListener, css::awt::XTextListener> {
 public:
  // dialog_ is a raw pointer and stays valid only until Detach clears it.
  explicit DialogListener(CalcDialog* dialog) : dialog_(dialog) {}
  // Waits for an event being handled on another thread, then forwards nothing more.
  void Detach() {
    std::unique_lock<std::mutex> lock(mutex_);
    // Waits until no thread is draining the queue, but not when the caller is the draining thread
    // itself (a handler closing its own dialog), which would wait forever. The drain loop then
    // sees dialog_ null and stops.
    idle_.wait(lock, [&] { return !busy_ || busyThread_ == std::this_thread::get_id(); });
    dialog_ = nullptr;
    queue_.clear();
  }
  // Listen sets each button's action command to its control name, so ActionCommand is the name.
  void SAL_CALL actionPerformed(const css::awt::ActionEvent& e) override { Forward(e.ActionCommand); }
  void SAL_CALL itemStateChanged(const css::awt::ItemEvent& e) override { Forward(NameOf(e.Source)); }
  void SAL_CALL textChanged(const css::awt::TextEvent& e) override { Forward(NameOf(e.Source)); }
  void SAL_CALL disposing(const css::lang::EventObject&) override {}

 private:
  // Gives an empty name when the source isn't a control or its model has no Name, and Forward
  // drops empty names.
  static OUString NameOf(const Reference<uno::XInterface>& source) {
    Reference<css::awt::XControl> control(source, uno::UNO_QUERY);
    if (!control.is()) return OUString();
    Reference<css::beans::XPropertySet> model(control->getModel(), uno::UNO_QUERY);
    OUString name;
    if (model.is()) model->getPropertyValue("Name") >>= name;
    return name;
  }
  // One event at a time, in the order they came. An event that comes while another is handled
  // (the office calls from several threads) is queued for the thread that handles, not waited
  // for: that handler may be calling the office, whose thread waits for this call.
  void Forward(const OUString& name) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Events after Detach, or from controls without a name, are dropped.
      if (!dialog_ || name.isEmpty()) return;
      queue_.push_back(FromOUString(name));
      // The draining thread will pick this event up, including a nested event raised on that same
      // thread from inside Fire, which runs after the current Fire returns.
      if (busy_) return;
      busy_ = true;
      busyThread_ = std::this_thread::get_id();
    }
    // Drains the queue with the mutex released around Fire, so other threads can queue meanwhile.
    // Detach still waits for the whole drain to finish, because busy_ stays set.
    for (;;) {
      std::string next;
      CalcDialog* dialog = nullptr;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        // Ending the drain clears busy_ and wakes any Detach waiting on idle_.
        if (queue_.empty() || !dialog_) {
          queue_.clear();
          busy_ = false;
          idle_.notify_all();
          return;
        }
        next = std::move(queue_.front());
        queue_.pop_front();
        // Read under the lock. A Detach from another thread blocks until busy_ clears, so the
        // dialog outlives this Fire.
        dialog = dialog_;
      }
      dialog->Fire(next);
    }
  }

  std::mutex mutex_;
  std::condition_variable idle_;
  std::deque<std::string> queue_;
  bool busy_ = false;
  // Lets Detach tell whether it runs on the draining thread.
  std::thread::id busyThread_;
  CalcDialog* dialog_;
};

namespace {

// Sizes in the toolkit's dialog units.
constexpr sal_Int32 kMargin = 6, kGap = 3, kColumnWidth = 200, kMaxColumnHeight = 250, kButtonWidth = 56,
                    kButtonHeight = 14;

// ListBox and DropDown share the list box model, and the constructor's Dropdown property tells
// them apart. A value outside the enumerators falls back to fixed text.
const char* ModelService(DialogControlKind kind) {
  switch (kind) {
    case DialogControlKind::Button: return "com.sun.star.awt.UnoControlButtonModel";
    case DialogControlKind::CheckBox: return "com.sun.star.awt.UnoControlCheckBoxModel";
    case DialogControlKind::RadioButton: return "com.sun.star.awt.UnoControlRadioButtonModel";
    case DialogControlKind::Edit: return "com.sun.star.awt.UnoControlEditModel";
    case DialogControlKind::ComboBox: return "com.sun.star.awt.UnoControlComboBoxModel";
    case DialogControlKind::ListBox:
    case DialogControlKind::DropDown: return "com.sun.star.awt.UnoControlListBoxModel";
    case DialogControlKind::Label: return "com.sun.star.awt.UnoControlFixedTextModel";
    case DialogControlKind::Line: return "com.sun.star.awt.UnoControlFixedLineModel";
    case DialogControlKind::ProgressBar: return "com.sun.star.awt.UnoControlProgressBarModel";
  }
  return "com.sun.star.awt.UnoControlFixedTextModel";
}

sal_Int32 HeightOf(const DialogControl& c) {
  switch (c.kind) {
    case DialogControlKind::ListBox:
      // Nine units per item plus four, kept within 24..64. For example, 3 items give 31, 1 item
      // gives 13 and is raised to 24, and 10 items give 94 and are cut to 64.
      return std::clamp<sal_Int32>(static_cast<sal_Int32>(c.items.size()) * 9 + 4, 24, 64);
    case DialogControlKind::Edit:
    case DialogControlKind::ComboBox:
    case DialogControlKind::DropDown: return 12;
    case DialogControlKind::ProgressBar: return 10;
    case DialogControlKind::Line: return 8;
    default: return 10;
  }
}

uno::Sequence<OUString> Texts(const std::vector<std::string>& items) {
  uno::Sequence<OUString> out(static_cast<sal_Int32>(items.size()));
  for (std::size_t i = 0; i < items.size(); ++i) out.getArray()[i] = ToOUString(items[i]);
  return out;
}

// Narrowed to the 16-bit indexes of the list box model's SelectedItems.
uno::Sequence<sal_Int16> Indexes(const std::vector<int>& selected) {
  uno::Sequence<sal_Int16> out(static_cast<sal_Int32>(selected.size()));
  for (std::size_t i = 0; i < selected.size(); ++i) out.getArray()[i] = static_cast<sal_Int16>(selected[i]);
  return out;
}

void Set(const Reference<css::beans::XPropertySet>& p, const char* name, const uno::Any& value) {
  p->setPropertyValue(OUString::createFromAscii(name), value);
}

// The properties that carry the control's state; `all` also the fixed ones.
void SendState(const Reference<css::beans::XPropertySet>& p, const DialogControl& c, const DialogControl* before) {
  // With no `before` (construction), every state property is sent. Otherwise a property is sent
  // only if that member differs, so an Edit whose text alone changed sends just "Text".
  auto changed = [&](auto member) { return !before || c.*member != before->*member; };
  if (changed(&DialogControl::enabled)) Set(p, "Enabled", uno::Any(c.enabled));
  if (changed(&DialogControl::visible)) Set(p, "EnableVisible", uno::Any(c.visible));
  switch (c.kind) {
    case DialogControlKind::Button:
    case DialogControlKind::Label:
    case DialogControlKind::Line:
      if (changed(&DialogControl::caption)) Set(p, "Label", uno::Any(ToOUString(c.caption)));
      break;
    case DialogControlKind::CheckBox:
    case DialogControlKind::RadioButton:
      if (changed(&DialogControl::caption)) Set(p, "Label", uno::Any(ToOUString(c.caption)));
      if (changed(&DialogControl::state)) Set(p, "State", uno::Any(static_cast<sal_Int16>(c.state)));
      break;
    case DialogControlKind::Edit:
      if (changed(&DialogControl::readOnly)) Set(p, "ReadOnly", uno::Any(c.readOnly));
      if (changed(&DialogControl::text)) Set(p, "Text", uno::Any(ToOUString(c.text)));
      break;
    case DialogControlKind::ComboBox:
      if (changed(&DialogControl::items)) Set(p, "StringItemList", uno::Any(Texts(c.items)));
      if (changed(&DialogControl::text)) Set(p, "Text", uno::Any(ToOUString(c.text)));
      break;
    case DialogControlKind::ListBox:
    case DialogControlKind::DropDown:
      if (changed(&DialogControl::items)) Set(p, "StringItemList", uno::Any(Texts(c.items)));
      // Also resent when the item list changes, so a new list is always followed by the selection.
      if (changed(&DialogControl::items) || changed(&DialogControl::selected))
        Set(p, "SelectedItems", uno::Any(Indexes(c.selected)));
      break;
    case DialogControlKind::ProgressBar:
      // The constructor sets the range to 0..100.
      if (changed(&DialogControl::state)) Set(p, "ProgressValue", uno::Any(static_cast<sal_Int32>(c.state)));
      break;
  }
  // An empty tool tip is never sent, so setting it empty leaves the office's HelpText as it was.
  if (changed(&DialogControl::toolTip) && !c.toolTip.empty()) Set(p, "HelpText", uno::Any(ToOUString(c.toolTip)));
}

}  // namespace

CalcDialog::CalcDialog(const Reference<uno::XComponentContext>& context, const std::string& title,
                       const std::vector<DialogControl>& controls)
    : context_(context) {
  Office("Building a dialog", [&] {
    Reference<css::lang::XMultiComponentFactory> factory = context_->getServiceManager();
    // The dialog model is also the factory for the control models and the name container they are
    // inserted into.
    model_ = factory->createInstanceWithContext("com.sun.star.awt.UnoControlDialogModel", context_);
    Reference<css::lang::XMultiServiceFactory> models(model_, uno::UNO_QUERY_THROW);
    Reference<css::container::XNameContainer> container(model_, uno::UNO_QUERY_THROW);
    // Columns of the controls in order, the buttons in rows below them.
    sal_Int32 x = kMargin, y = kMargin, bottom = kMargin, right = kMargin + kColumnWidth;
    // Buttons are collected here and placed only after all columns, so they sit below the tallest
    // column.
    std::vector<const DialogControl*> buttons;
    // Tab order follows the list for column controls, then the buttons. Labels and lines get no
    // tab index.
    sal_Int16 tab = 0;
    for (const DialogControl& c : controls) {
      if (c.kind == DialogControlKind::Button) {
        buttons.push_back(&c);
        continue;
      }
      const sal_Int32 h = HeightOf(c);
      // Starts a new column when the control would pass kMaxColumnHeight, unless the column is
      // still empty. For example, y=240 and h=12 give 252 > 250, so x goes from 6 to 212, y goes
      // back to 6 and right becomes 412.
      if (y + h > kMaxColumnHeight && y > kMargin) {
        x += kColumnWidth + kMargin;
        y = kMargin;
        right = x + kColumnWidth;
      }
      Reference<css::beans::XPropertySet> p(models->createInstance(OUString::createFromAscii(ModelService(c.kind))),
                                            uno::UNO_QUERY_THROW);
      Set(p, "PositionX", uno::Any(x));
      Set(p, "PositionY", uno::Any(y));
      Set(p, "Width", uno::Any(kColumnWidth));
      Set(p, "Height", uno::Any(h));
      // The name keys the container, Listen's lookup and the events that reach onEvent.
      Set(p, "Name", uno::Any(ToOUString(c.name)));
      if (c.kind != DialogControlKind::Label && c.kind != DialogControlKind::Line)
        Set(p, "TabIndex", uno::Any(tab++));
      if (c.kind == DialogControlKind::ListBox) Set(p, "MultiSelection", uno::Any(c.multiSelect));
      if (c.kind == DialogControlKind::DropDown || c.kind == DialogControlKind::ComboBox)
        Set(p, "Dropdown", uno::Any(true));
      if (c.kind == DialogControlKind::Edit && c.secret) Set(p, "EchoChar", uno::Any(sal_Int16('*')));
      // TriState is switched on only when the checkbox starts in state 2.
      if (c.kind == DialogControlKind::CheckBox && c.state == 2) Set(p, "TriState", uno::Any(true));
      if (c.kind == DialogControlKind::ProgressBar) {
        Set(p, "ProgressValueMin", uno::Any(sal_Int32(0)));
        Set(p, "ProgressValueMax", uno::Any(sal_Int32(100)));
      }
      SendState(p, c, nullptr);
      container->insertByName(ToOUString(c.name), uno::Any(p));
      y += h + kGap;
      // bottom is the lowest next-y of all columns, where the button rows start.
      bottom = std::max(bottom, y);
    }
    // One column gives 6 + 200 + 6 = 212.
    const sal_Int32 width = right + kMargin;
    sal_Int32 bx = kMargin, by = bottom + kGap;
    for (const DialogControl* c : buttons) {
      // Wraps to a new row when a button would pass the right margin. At width 212, buttons sit at
      // x 6, 65 and 124, and the fourth (183 + 56 = 239 > 206) opens a new row.
      if (bx + kButtonWidth > width - kMargin && bx > kMargin) {
        bx = kMargin;
        by += kButtonHeight + kGap;
      }
      Reference<css::beans::XPropertySet> p(models->createInstance(OUString::createFromAscii(ModelService(c->kind))),
                                            uno::UNO_QUERY_THROW);
      Set(p, "PositionX", uno::Any(bx));
      Set(p, "PositionY", uno::Any(by));
      Set(p, "Width", uno::Any(kButtonWidth));
      Set(p, "Height", uno::Any(kButtonHeight));
      Set(p, "Name", uno::Any(ToOUString(c->name)));
      Set(p, "TabIndex", uno::Any(tab++));
      Set(p, "DefaultButton", uno::Any(c->defaultButton));
      SendState(p, *c, nullptr);
      container->insertByName(ToOUString(c->name), uno::Any(p));
      bx += kButtonWidth + kGap;
    }
    // Without buttons the height ends at the columns' bottom; otherwise it ends below the last
    // button row. The margin is added in both cases.
    const sal_Int32 height = (buttons.empty() ? bottom : by + kButtonHeight + kGap) + kMargin;
    Reference<css::beans::XPropertySet> dp(model_, uno::UNO_QUERY_THROW);
    Set(dp, "Title", uno::Any(ToOUString(title)));
    Set(dp, "Width", uno::Any(width));
    Set(dp, "Height", uno::Any(height));
    Set(dp, "Moveable", uno::Any(true));
    Set(dp, "Closeable", uno::Any(true));

    dialog_.set(factory->createInstanceWithContext("com.sun.star.awt.UnoControlDialog", context_), uno::UNO_QUERY_THROW);
    dialog_->setModel(Reference<css::awt::XControlModel>(model_, uno::UNO_QUERY_THROW));
    Reference<css::awt::XWindowPeer> parent;
    try {
      // Falls back to no parent when there is no current frame or the desktop throws a
      // RuntimeException.
      Reference<css::frame::XFrame> frame = css::frame::Desktop::create(context_)->getCurrentFrame();
      if (frame.is()) parent.set(frame->getContainerWindow(), uno::UNO_QUERY);
    } catch (const uno::RuntimeException&) {
    }
    dialog_->createPeer(Reference<css::awt::XToolkit>(css::awt::Toolkit::create(context_), uno::UNO_QUERY_THROW), parent);
  });
  // The baseline for Update's diffs and the list that Listen walks.
  known_ = controls;
  listener_ = new DialogListener(this);
  // The UNO reference keeps the ref-counted listener alive as long as the dialog, and the office
  // may keep its own reference after that.
  listenerRef_ = static_cast<cppu::OWeakObject*>(listener_);
  // Runs after createPeer, because Listen looks the controls up on the dialog control, not the
  // model.
  Office("Listening to a dialog", [&] {
    for (const DialogControl& c : known_) Listen(c);
  });
}

CalcDialog::~CalcDialog() {
  // Detached first, so no event reaches a dialog that is being destroyed.
  listener_->Detach();
  try {
    Reference<css::lang::XComponent>(dialog_, uno::UNO_QUERY_THROW)->dispose();
  } catch (const uno::Exception&) {
    // The office went away first: nothing is left to close.
  }
}

// Controls the dialog can't find by name are skipped.
void CalcDialog::Listen(const DialogControl& c) {
  Reference<css::awt::XControlContainer> controls(dialog_, uno::UNO_QUERY_THROW);
  Reference<css::awt::XControl> control = controls->getControl(ToOUString(c.name));
  if (!control.is()) return;
  switch (c.kind) {
    case DialogControlKind::Button: {
      Reference<css::awt::XButton> b(control, uno::UNO_QUERY_THROW);
      b->setActionCommand(ToOUString(c.name));
      b->addActionListener(listener_);
      break;
    }
    case DialogControlKind::CheckBox:
      Reference<css::awt::XCheckBox>(control, uno::UNO_QUERY_THROW)->addItemListener(listener_);
      break;
    case DialogControlKind::RadioButton:
      Reference<css::awt::XRadioButton>(control, uno::UNO_QUERY_THROW)->addItemListener(listener_);
      break;
    case DialogControlKind::ListBox:
    case DialogControlKind::DropDown:
      Reference<css::awt::XListBox>(control, uno::UNO_QUERY_THROW)->addItemListener(listener_);
      break;
    case DialogControlKind::ComboBox:
      Reference<css::awt::XComboBox>(control, uno::UNO_QUERY_THROW)->addItemListener(listener_);
      Reference<css::awt::XTextComponent>(control, uno::UNO_QUERY_THROW)->addTextListener(listener_);
      break;
    case DialogControlKind::Edit:
      // A read-only edit gets no listener, so it never fires. Labels, lines and progress bars get
      // none either.
      if (!c.readOnly) Reference<css::awt::XTextComponent>(control, uno::UNO_QUERY_THROW)->addTextListener(listener_);
      break;
    default: break;
  }
}

void CalcDialog::Fire(const std::string& name) {
  // Values the owner sends come back as text events; they are not the user's.
  if (sending_ || !onEvent) return;
  onEvent(name);
}

// Linear search, and the first control with that name wins.
DialogControl* CalcDialog::Known(const std::string& name) {
  for (DialogControl& c : known_)
    if (c.name == name) return &c;
  return nullptr;
}

void CalcDialog::Update(const DialogControl& control) {
  DialogControl* before = Known(control.name);
  // Names never built into the dialog are ignored.
  if (!before) return;
  Office("Updating a dialog", [&] {
    Reference<css::container::XNameContainer> container(model_, uno::UNO_QUERY_THROW);
    Reference<css::beans::XPropertySet> p(container->getByName(ToOUString(control.name)), uno::UNO_QUERY_THROW);
    sending_ = true;
    try {
      SendState(p, control, before);
    } catch (...) {
      // Cleared before the rethrow, so later user events aren't dropped for good.
      sending_ = false;
      throw;
    }
    sending_ = false;
  });
  *before = control;
}

// Pulls only user-editable state into known_, so a later Update diffs against what the user left.
// An unknown name gives a default DialogControl.
DialogControl CalcDialog::Read(const std::string& name) {
  DialogControl* known = Known(name);
  if (!known) return DialogControl{};
  Office("Reading a dialog", [&] {
    Reference<css::container::XNameContainer> container(model_, uno::UNO_QUERY_THROW);
    Reference<css::beans::XPropertySet> p(container->getByName(ToOUString(name)), uno::UNO_QUERY_THROW);
    switch (known->kind) {
      case DialogControlKind::CheckBox:
      case DialogControlKind::RadioButton: {
        sal_Int16 state = 0;
        // If the property isn't a 16-bit integer, the extraction leaves 0.
        p->getPropertyValue("State") >>= state;
        known->state = state;
        break;
      }
      case DialogControlKind::Edit:
      case DialogControlKind::ComboBox: {
        OUString text;
        p->getPropertyValue("Text") >>= text;
        known->text = FromOUString(text);
        break;
      }
      case DialogControlKind::ListBox:
      case DialogControlKind::DropDown: {
        uno::Sequence<sal_Int16> chosen;
        p->getPropertyValue("SelectedItems") >>= chosen;
        known->selected.assign(chosen.begin(), chosen.end());
        break;
      }
      default: break;
    }
  });
  return *known;
}

void CalcDialog::SetTitle(const std::string& title) {
  Office("Titling a dialog", [&] {
    Reference<css::beans::XPropertySet>(model_, uno::UNO_QUERY_THROW)->setPropertyValue("Title", uno::Any(ToOUString(title)));
  });
}

// Runs the dialog modally and returns its execute() result. EndExecute ends it early.
short CalcDialog::Execute() {
  return Office("Showing a dialog", [&] { return Reference<css::awt::XDialog>(dialog_, uno::UNO_QUERY_THROW)->execute(); });
}

void CalcDialog::EndExecute() {
  Office("Closing a dialog", [&] { Reference<css::awt::XDialog>(dialog_, uno::UNO_QUERY_THROW)->endExecute(); });
}

void CalcDialog::Show() {
  Office("Showing a window", [&] {
    Reference<css::awt::XWindow>(dialog_, uno::UNO_QUERY_THROW)->setVisible(true);
  });
}

// Only hides the window; disposing it is left to the destructor.
void CalcDialog::Close() {
  Office("Closing a window", [&] {
    Reference<css::awt::XWindow>(dialog_, uno::UNO_QUERY_THROW)->setVisible(false);
  });
}

}  // namespace tf::calc

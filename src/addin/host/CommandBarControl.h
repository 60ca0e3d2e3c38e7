#pragma once
// A control of a command bar: a button, a pop-up (a sub-menu holding controls of its own) or a
// combo box. Properties that belong to one kind only (Controls of a pop-up, the list of a
// combo box) throw HostError on the other kinds, as the host has no such property there.
// Handles stay valid objects after the control is deleted, but every call except Exists then
// throws HostError (number 424).

#include <cstdint>
#include <memory>
#include <string>

#include "addin/host/CommandBarTypes.h"

namespace tf::host {

class CommandBarControls;
class CommandBarEvents;

class CommandBarControl {
 public:
  virtual ~CommandBarControl() = default;

  virtual ControlType Type() const = 0;
  // The host's number of a built-in control; 1 for every control an add-in creates.
  virtual std::int32_t Id() const = 0;
  virtual bool BuiltIn() const = 0;
  // Position among the controls of its bar or pop-up, from 1.
  virtual std::int32_t Index() const = 0;
  virtual bool Exists() const = 0;
  // Removes the control (and, for a pop-up, everything in it) from its bar or pop-up.
  virtual void Delete() = 0;

  virtual std::string Caption() const = 0;
  virtual void SetCaption(const std::string& caption) = 0;
  // The add-in's own text for the control: the program keeps its command line here.
  virtual std::string Parameter() const = 0;
  virtual void SetParameter(const std::string& parameter) = 0;
  // A text that finds the control again (CommandBars::FindControls) and ties its events to
  // the controls sharing it.
  virtual std::string Tag() const = 0;
  virtual void SetTag(const std::string& tag) = 0;
  virtual std::string TooltipText() const = 0;
  virtual void SetTooltipText(const std::string& text) = 0;
  // A separator line is drawn before the control.
  virtual bool BeginGroup() const = 0;
  virtual void SetBeginGroup(bool on) = 0;
  virtual bool Enabled() const = 0;
  virtual void SetEnabled(bool on) = 0;
  virtual bool Visible() const = 0;
  virtual void SetVisible(bool on) = 0;

  // ---- Buttons --------------------------------------------------------------------------
  // The host icon number shown with the caption (0: none).
  virtual std::int32_t FaceId() const = 0;
  virtual void SetFaceId(std::int32_t faceId) = 0;
  virtual ButtonState State() const = 0;
  virtual void SetState(ButtonState state) = 0;

  // ---- Pop-ups --------------------------------------------------------------------------
  virtual CommandBarControls& Controls() = 0;

  // ---- Combo boxes ----------------------------------------------------------------------
  // Adds an entry to the list, at position index (from 1) or at the end when index is 0.
  virtual void AddItem(const std::string& text, std::int32_t index = 0) = 0;
  virtual void RemoveItem(std::int32_t index) = 0;
  virtual void Clear() = 0;
  virtual std::int32_t ListCount() const = 0;
  virtual std::string List(std::int32_t index) const = 0;  // from 1
  virtual std::int32_t ListIndex() const = 0;              // 0: no entry chosen
  virtual void SetListIndex(std::int32_t index) = 0;
  virtual std::string Text() const = 0;
  virtual void SetText(const std::string& text) = 0;

  // ---- Events ---------------------------------------------------------------------------
  // Performs the control as the user would: a button raises Click, a combo box Change, to
  // every listener subscribed through a control of the same tag (each listener once). A
  // disabled control does nothing.
  virtual void Execute() = 0;
  // Listens to the events of this control and of every control sharing its tag. The
  // subscription outlives the control's deletion, so a menu rebuilt under the same tag
  // keeps its listener. Subscribing the same listener twice through one control does nothing.
  virtual void Subscribe(CommandBarEvents* listener) = 0;
  virtual void Unsubscribe(CommandBarEvents* listener) = 0;
};

using CommandBarControlPtr = std::shared_ptr<CommandBarControl>;

}  // namespace tf::host

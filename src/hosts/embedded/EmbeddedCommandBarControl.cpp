/*
 * A single command-bar control, which may be a button, a pop-up or a combo box. Every property
 * throws once the control is deleted. Kind-specific members throw on the wrong kind: face and
 * state for buttons, the child controls for pop-ups, the list and text for combo boxes. A pop-up
 * owns a child controls collection, and deleting the control marks that collection deleted as
 * well. Execute sends a click or a change to the event router, which reaches all listeners
 * subscribed through controls with the same tag.
 */
#include "hosts/embedded/EmbeddedCommandBarControl.h"

#include "addin/host/HostError.h"
#include "hosts/embedded/CommandBarEventRouter.h"
#include "hosts/embedded/EmbeddedCommandBarControls.h"

namespace tf::embedded {

using host::ControlType;
using host::HostError;

namespace {

const char* KindName(ControlType type) {
  switch (type) {
    case ControlType::Button: return "button";
    case ControlType::Popup: return "pop-up";
    case ControlType::ComboBox: return "combo box";
    default: return "control";
  }
}

}  // namespace

EmbeddedCommandBarControl::EmbeddedCommandBarControl(ControlType type, std::int32_t id, bool builtIn,
                                                     std::weak_ptr<EmbeddedCommandBarControls> parent,
                                                     std::weak_ptr<CommandBarEventRouter> router)
    : type_(type), id_(id), builtIn_(builtIn), parent_(std::move(parent)), router_(std::move(router)) {
  // Only pop-ups get child controls. For the other kinds, controls_ stays null.
  if (type_ == ControlType::Popup) controls_ = std::make_shared<EmbeddedCommandBarControls>("the pop-up", router_);
}

EmbeddedCommandBarControl::~EmbeddedCommandBarControl() {
  if (controls_) controls_->MarkDeleted();
}

void EmbeddedCommandBarControl::CheckExists() const {
  if (!exists_) {
    throw HostError("Object required: the " + std::string(KindName(type_)) + " \"" + caption_ + "\" was deleted",
                    HostError::kObjectRequired);
  }
}

void EmbeddedCommandBarControl::CheckKind(ControlType kind, const char* property) const {
  CheckExists();
  if (type_ != kind) {
    throw HostError(std::string("Object doesn't support this property or method: ") + property + " of the " +
                    KindName(type_) + " \"" + caption_ + "\" (only a " + KindName(kind) + " has it)");
  }
}

ControlType EmbeddedCommandBarControl::Type() const {
  CheckExists();
  return type_;
}

std::int32_t EmbeddedCommandBarControl::Id() const {
  CheckExists();
  return id_;
}

bool EmbeddedCommandBarControl::BuiltIn() const {
  CheckExists();
  return builtIn_;
}

std::int32_t EmbeddedCommandBarControl::Index() const {
  CheckExists();
  auto parent = parent_.lock();
  // The index is 0 once the parent collection no longer exists.
  return parent ? parent->IndexOf(this) : 0;
}

void EmbeddedCommandBarControl::Delete() {
  CheckExists();
  // Keeps this object alive while its parent lets go of it.
  auto self = shared_from_this();
  MarkDeleted();
  if (auto parent = parent_.lock()) parent->Remove(this);
}

void EmbeddedCommandBarControl::MarkDeleted() {
  exists_ = false;
  if (controls_) controls_->MarkDeleted();
}

std::string EmbeddedCommandBarControl::Caption() const {
  CheckExists();
  return caption_;
}

void EmbeddedCommandBarControl::SetCaption(const std::string& caption) {
  CheckExists();
  caption_ = caption;
}

std::string EmbeddedCommandBarControl::Parameter() const {
  CheckExists();
  return parameter_;
}

void EmbeddedCommandBarControl::SetParameter(const std::string& parameter) {
  CheckExists();
  parameter_ = parameter;
}

std::string EmbeddedCommandBarControl::Tag() const {
  CheckExists();
  return tag_;
}

void EmbeddedCommandBarControl::SetTag(const std::string& tag) {
  CheckExists();
  tag_ = tag;
}

std::string EmbeddedCommandBarControl::TooltipText() const {
  CheckExists();
  return tooltip_;
}

void EmbeddedCommandBarControl::SetTooltipText(const std::string& text) {
  CheckExists();
  tooltip_ = text;
}

bool EmbeddedCommandBarControl::BeginGroup() const {
  CheckExists();
  return beginGroup_;
}

void EmbeddedCommandBarControl::SetBeginGroup(bool on) {
  CheckExists();
  beginGroup_ = on;
}

bool EmbeddedCommandBarControl::Enabled() const {
  CheckExists();
  return enabled_;
}

void EmbeddedCommandBarControl::SetEnabled(bool on) {
  CheckExists();
  enabled_ = on;
}

bool EmbeddedCommandBarControl::Visible() const {
  CheckExists();
  return visible_;
}

void EmbeddedCommandBarControl::SetVisible(bool on) {
  CheckExists();
  visible_ = on;
}

std::int32_t EmbeddedCommandBarControl::FaceId() const {
  CheckKind(ControlType::Button, "FaceId");
  return faceId_;
}

void EmbeddedCommandBarControl::SetFaceId(std::int32_t faceId) {
  CheckKind(ControlType::Button, "FaceId");
  faceId_ = faceId;
}

host::ButtonState EmbeddedCommandBarControl::State() const {
  CheckKind(ControlType::Button, "State");
  return state_;
}

void EmbeddedCommandBarControl::SetState(host::ButtonState state) {
  CheckKind(ControlType::Button, "State");
  state_ = state;
}

host::CommandBarControls& EmbeddedCommandBarControl::Controls() {
  CheckKind(ControlType::Popup, "Controls");
  return *controls_;
}

void EmbeddedCommandBarControl::AddItem(const std::string& text, std::int32_t index) {
  CheckKind(ControlType::ComboBox, "AddItem");
  const std::int32_t n = ListCount();
  // Index 0 appends, and 1 to n+1 insert before that 1-based position. With 2 items, index 1
  // inserts at the front and 3 appends, while 4 throws.
  if (index < 0 || index > n + 1) {
    throw HostError("Invalid procedure call or argument: AddItem index " + std::to_string(index) + " of a list of " +
                    std::to_string(n));
  }
  const std::size_t at = index == 0 ? list_.size() : static_cast<std::size_t>(index - 1);
  list_.insert(list_.begin() + static_cast<std::ptrdiff_t>(at), text);
}

void EmbeddedCommandBarControl::RemoveItem(std::int32_t index) {
  CheckKind(ControlType::ComboBox, "RemoveItem");
  if (index < 1 || index > ListCount()) {
    throw HostError("Invalid procedure call or argument: RemoveItem index " + std::to_string(index));
  }
  list_.erase(list_.begin() + index - 1);
  // Removing the selected item clears the selection. Removing an item before it moves the
  // selection down one, so with item 3 selected, removing item 1 leaves item 2 selected.
  if (listIndex_ == index) listIndex_ = 0;
  else if (listIndex_ > index) --listIndex_;
}

void EmbeddedCommandBarControl::Clear() {
  CheckKind(ControlType::ComboBox, "Clear");
  list_.clear();
  listIndex_ = 0;
  text_.clear();
}

std::int32_t EmbeddedCommandBarControl::ListCount() const {
  CheckKind(ControlType::ComboBox, "ListCount");
  return static_cast<std::int32_t>(list_.size());
}

std::string EmbeddedCommandBarControl::List(std::int32_t index) const {
  CheckKind(ControlType::ComboBox, "List");
  if (index < 1 || index > ListCount()) {
    throw HostError("Invalid procedure call or argument: List index " + std::to_string(index));
  }
  return list_[static_cast<std::size_t>(index - 1)];
}

std::int32_t EmbeddedCommandBarControl::ListIndex() const {
  CheckKind(ControlType::ComboBox, "ListIndex");
  return listIndex_;
}

void EmbeddedCommandBarControl::SetListIndex(std::int32_t index) {
  CheckKind(ControlType::ComboBox, "ListIndex");
  if (index < 0 || index > ListCount()) {
    throw HostError("Invalid procedure call or argument: ListIndex " + std::to_string(index));
  }
  listIndex_ = index;
  // List index 0 means no item is chosen, and the text becomes empty.
  text_ = index == 0 ? std::string() : list_[static_cast<std::size_t>(index - 1)];
}

std::string EmbeddedCommandBarControl::Text() const {
  CheckKind(ControlType::ComboBox, "Text");
  return text_;
}

void EmbeddedCommandBarControl::SetText(const std::string& text) {
  CheckKind(ControlType::ComboBox, "Text");
  text_ = text;
  listIndex_ = 0;
  // The first equal entry becomes the list index. Text not in the list leaves the index at 0 and
  // keeps the text.
  for (std::size_t i = 0; i < list_.size(); ++i) {
    if (list_[i] == text) {
      listIndex_ = static_cast<std::int32_t>(i + 1);
      break;
    }
  }
}

void EmbeddedCommandBarControl::ChooseText(const std::string& text) {
  SetText(text);
  Execute();
}

void EmbeddedCommandBarControl::Execute() {
  CheckExists();
  // A disabled control, or one whose router is gone, raises nothing.
  if (!enabled_) return;
  auto router = router_.lock();
  if (!router) return;
  auto self = shared_from_this();  // a handler may delete this control
  if (type_ == ControlType::Button) {
    bool cancel = false;
    // Nothing reads the cancel flag after the click. A pop-up raises no event at all.
    router->RaiseClick(*this, cancel);
  } else if (type_ == ControlType::ComboBox) {
    router->RaiseChange(*this);
  }
}

void EmbeddedCommandBarControl::Subscribe(host::CommandBarEvents* listener) {
  CheckExists();
  // The router is handed a shared pointer, so the subscription keeps this control alive after it
  // is deleted.
  if (auto router = router_.lock()) router->Subscribe(shared_from_this(), listener);
}

void EmbeddedCommandBarControl::Unsubscribe(host::CommandBarEvents* listener) {
  // No existence check here, so a deleted control can still drop its listener.
  if (auto router = router_.lock()) router->Unsubscribe(this, listener);
}

}  // namespace tf::embedded

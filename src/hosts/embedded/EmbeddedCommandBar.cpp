/*
 * A command bar keeps its name, position, visibility and a controls collection that it creates and
 * shares. Every property checks first that the bar has not been deleted. Delete marks the bar and
 * its controls as gone and asks the owning collection to drop it. MarkDeleted does the same
 * without the owner, for when the whole collection is going away.
 */
#include "hosts/embedded/EmbeddedCommandBar.h"

#include "addin/host/HostError.h"
#include "hosts/embedded/EmbeddedCommandBarControls.h"
#include "hosts/embedded/EmbeddedCommandBars.h"

namespace tf::embedded {

using host::HostError;

EmbeddedCommandBar::EmbeddedCommandBar(std::string name, host::BarPosition position, bool builtIn,
                                       std::weak_ptr<CommandBarEventRouter> router, EmbeddedCommandBars* owner)
    : name_(std::move(name)),
      position_(position),
      builtIn_(builtIn),
      // The host's own bars show; a new toolbar stays hidden until it is made visible.
      visible_(builtIn),
      controls_(std::make_shared<EmbeddedCommandBarControls>("the command bar \"" + name_ + "\"", std::move(router))),
      owner_(owner) {}

// Controls still held elsewhere become deleted together with their bar.
EmbeddedCommandBar::~EmbeddedCommandBar() { controls_->MarkDeleted(); }

void EmbeddedCommandBar::CheckExists() const {
  if (!exists_) throw HostError("Object required: the command bar \"" + name_ + "\" was deleted", HostError::kObjectRequired);
}

std::string EmbeddedCommandBar::Name() const {
  CheckExists();
  return name_;
}

bool EmbeddedCommandBar::BuiltIn() const {
  CheckExists();
  return builtIn_;
}

void EmbeddedCommandBar::Delete() {
  CheckExists();
  // Built-in bars cannot be deleted. Only add-in toolbars can.
  if (builtIn_) throw HostError("Method 'Delete' of object 'CommandBar' failed: \"" + name_ + "\" is one of the host's own bars");
  // Keeps this bar alive while the owner lets go of its pointer.
  auto self = shared_from_this();
  exists_ = false;
  controls_->MarkDeleted();
  if (owner_) owner_->Remove(this);
}

void EmbeddedCommandBar::MarkDeleted() {
  exists_ = false;
  owner_ = nullptr;
  controls_->MarkDeleted();
}

bool EmbeddedCommandBar::Visible() const {
  CheckExists();
  return visible_;
}

void EmbeddedCommandBar::SetVisible(bool on) {
  CheckExists();
  visible_ = on;
}

host::BarPosition EmbeddedCommandBar::Position() const {
  CheckExists();
  return position_;
}

void EmbeddedCommandBar::SetPosition(host::BarPosition position) {
  CheckExists();
  // The check uses the bar's current position: a built-in pop-up or menu bar cannot be moved
  // anywhere.
  if (builtIn_ && (position_ == host::BarPosition::Popup || position_ == host::BarPosition::MenuBar)) {
    throw HostError("Method 'Position' of object 'CommandBar' failed: \"" + name_ + "\" cannot be moved");
  }
  position_ = position;
}

host::CommandBarControls& EmbeddedCommandBar::Controls() {
  CheckExists();
  return *controls_;
}

}  // namespace tf::embedded

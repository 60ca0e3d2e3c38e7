/*
 * Keeps the ordered controls of one bar or pop-up and gives 1-based access, lookup by caption and
 * insertion. Add (for add-ins) and AddBuiltIn (for the engine's own bars) both go through Insert.
 * Insert refuses once MarkDeleted has run and gives each new control a weak handle back to this
 * list plus the shared event router. Controls learn their position from IndexOf and leave through
 * Remove, and MarkDeleted cascades to every control before emptying the list. Insert uses
 * weak_from_this, so the list must already be held by a shared_ptr when anything is added.
 */
#include "hosts/embedded/EmbeddedCommandBarControls.h"

#include <algorithm>

#include "addin/host/HostError.h"
#include "base/Text.h"
#include "hosts/embedded/EmbeddedCommandBarControl.h"

namespace tf::embedded {

using host::HostError;

// Drops each single '&', keeps one '&' for each "&&", then lowercases; "Save &As..." gives "save
// as..." and "R&&D" gives "r&d", while a lone trailing '&' is simply dropped.
std::string CaptionKey(const std::string& caption) {
  std::string out;
  out.reserve(caption.size());
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      // "&&" shows one "&"; a single one only marks the accelerator key.
      if (i + 1 < caption.size() && caption[i + 1] == '&') {
        out += '&';
        ++i;
      }
      continue;
    }
    out += caption[i];
  }
  return ToLower(out);
}

EmbeddedCommandBarControls::EmbeddedCommandBarControls(std::string owner, std::weak_ptr<CommandBarEventRouter> router)
    : owner_(std::move(owner)), router_(std::move(router)) {}

std::int32_t EmbeddedCommandBarControls::Count() const { return static_cast<std::int32_t>(items_.size()); }

host::CommandBarControlPtr EmbeddedCommandBarControls::Item(std::int32_t index) const {
  // The index is 1-based: 0, negatives and anything past Count throw the subscript error naming
  // the owner.
  if (index < 1 || index > Count()) {
    throw HostError("Subscript out of range: " + owner_ + " has no control " + std::to_string(index),
                    HostError::kSubscriptOutOfRange);
  }
  return items_[static_cast<std::size_t>(index - 1)];
}

// Returns the first control in screen order whose key matches, so captions differing only in case
// or accelerator compare equal; nullptr when none matches, including on an empty list.
host::CommandBarControlPtr EmbeddedCommandBarControls::Find(const std::string& caption) const {
  const std::string key = CaptionKey(caption);
  for (const auto& c : items_) {
    if (CaptionKey(c->Caption()) == key) return c;
  }
  return nullptr;
}

host::CommandBarControlPtr EmbeddedCommandBarControls::Add(host::ControlType type, std::int32_t before) {
  // Only these three kinds may be added by callers, and such controls always get id 1 and are not
  // built in.
  if (type != host::ControlType::Button && type != host::ControlType::Popup && type != host::ControlType::ComboBox) {
    throw HostError("Method 'Add' of object 'CommandBarControls' failed: controls of type " +
                    std::to_string(static_cast<int>(type)) + " cannot be added");
  }
  return Insert(type, 1, false, before);
}

std::shared_ptr<EmbeddedCommandBarControl> EmbeddedCommandBarControls::AddBuiltIn(host::ControlType type, std::int32_t id,
                                                                                  const std::string& caption,
                                                                                  bool beginGroup) {
  // A before of 0 makes the built-in control go at the end.
  auto c = Insert(type, id, true, 0);
  c->SetCaption(caption);
  c->SetBeginGroup(beginGroup);
  return c;
}

std::shared_ptr<EmbeddedCommandBarControl> EmbeddedCommandBarControls::Insert(host::ControlType type, std::int32_t id,
                                                                              bool builtIn, std::int32_t before) {
  if (!exists_) throw HostError("Object required: " + owner_ + " was deleted", HostError::kObjectRequired);
  auto c = std::make_shared<EmbeddedCommandBarControl>(type, id, builtIn, weak_from_this(), router_);
  // A before in 1..Count puts the new control ahead of that position, and anything else appends;
  // with 3 controls, before 2 inserts at vector slot 1 so it becomes Item(2), while before 4 or 0
  // makes it Item(4).
  const std::size_t at = before >= 1 && before <= Count() ? static_cast<std::size_t>(before - 1) : items_.size();
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), c);
  return c;
}

std::int32_t EmbeddedCommandBarControls::IndexOf(const EmbeddedCommandBarControl* control) const {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    // Matches by address, so only this exact object counts.
    if (items_[i].get() == control) return static_cast<std::int32_t>(i + 1);
  }
  return 0;
}

void EmbeddedCommandBarControls::Remove(const EmbeddedCommandBarControl* control) {
  std::erase_if(items_, [&](const std::shared_ptr<EmbeddedCommandBarControl>& c) { return c.get() == control; });
}

void EmbeddedCommandBarControls::MarkDeleted() {
  exists_ = false;
  // Children are marked first so handles held elsewhere report Exists false, then this list drops
  // its own references.
  for (auto& c : items_) c->MarkDeleted();
  items_.clear();
}

}  // namespace tf::embedded

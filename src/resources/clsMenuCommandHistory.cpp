#include "resources/clsMenuCommandHistory.h"

#include <algorithm>

#include "addin/PreferencesDocument.h"
#include "addin/modPerUser.h"
#include "base/Text.h"
#include "resources/Messages.h"

namespace tf {

namespace {

constexpr std::string_view kSection = "CommandHistory";

}  // namespace

std::string clsMenuCommandHistory::Captions(int i) const {
  return i >= 1 && i <= n() ? captions_[static_cast<std::size_t>(i - 1)] : std::string();
}

std::string clsMenuCommandHistory::Params(int i) const {
  return i >= 1 && i <= n() ? params_[static_cast<std::size_t>(i - 1)] : std::string();
}

void clsMenuCommandHistory::Add(std::string_view caption, std::string_view param) {
  std::string text = ReplaceAll(caption, kLastCommand, "");
  // The item may show the prefix translated.
  const std::string shown = Msg(1500, kLastCommand);
  if (shown != kLastCommand && !shown.empty()) text = ReplaceAll(text, shown, "");
  auto same = std::find(captions_.begin(), captions_.end(), text);
  if (same != captions_.end()) {
    const auto at = same - captions_.begin();
    captions_.erase(same);
    params_.erase(params_.begin() + at);
  }
  captions_.insert(captions_.begin(), std::move(text));
  params_.insert(params_.begin(), std::string(param));
  if (n() > kMaxEntries) {
    captions_.resize(kMaxEntries);
    params_.resize(kMaxEntries);
  }
  dirty_ = true;
}

void clsMenuCommandHistory::Clear() {
  captions_.clear();
  params_.clear();
  dirty_ = true;
}

void clsMenuCommandHistory::Load() {
  captions_.clear();
  params_.clear();
  const int count = std::clamp(modPerUser::ReadWholeNumber(modPerUser::GetUserSetting(kSection, "n", "0")), 0, kMaxEntries);
  for (int i = 1; i <= count; ++i) {
    const std::string k = std::to_string(i);
    captions_.push_back(modPerUser::GetUserSetting(kSection, "Caption" + k, ""));
    params_.push_back(modPerUser::GetUserSetting(kSection, "Param" + k, ""));
  }
  dirty_ = false;
}

bool clsMenuCommandHistory::Save() {
  const bool ok = modPerUser::UpdateUserSettings([&](PreferencesDocument& doc) {
    // The section is written whole, so entries of a longer list written earlier do not linger.
    doc.RemoveSection(kSection);
    doc.Set(kSection, "n", std::to_string(n()));
    for (int i = 1; i <= n(); ++i) {
      const std::string k = std::to_string(i);
      doc.Set(kSection, "Caption" + k, Captions(i));
      doc.Set(kSection, "Param" + k, Params(i));
    }
  });
  if (ok) dirty_ = false;
  return ok;
}

}  // namespace tf

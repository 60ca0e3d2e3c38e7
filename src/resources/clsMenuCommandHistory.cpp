/*
 * Keeps the recent-command list in memory and keeps it in step with the per-user preferences. Add
 * puts an entry at the top and also records it in added_; Load replaces everything with the stored
 * list; Save, inside one update of the store, merges added_ into the list it finds there and then
 * adopts the merged list. After Clear, cleared_ makes Save write this copy's list instead of
 * merging.
 */
#include "resources/clsMenuCommandHistory.h"

#include <algorithm>

#include "addin/PreferencesDocument.h"
#include "addin/modPerUser.h"
#include "base/Text.h"
#include "resources/modLanguage.h"

namespace tf {

namespace {

constexpr std::string_view kSection = "CommandHistory";

}  // namespace

std::string clsMenuCommandHistory::Captions(int i) const {
  return i >= 1 && i <= n() ? entries_[static_cast<std::size_t>(i - 1)].caption : std::string();
}

std::string clsMenuCommandHistory::Params(int i) const {
  return i >= 1 && i <= n() ? entries_[static_cast<std::size_t>(i - 1)].param : std::string();
}

void clsMenuCommandHistory::Put(std::vector<Entry>& list, std::string caption, std::string param) {
  // Duplicates are found by caption alone, so the newer parameter replaces the older one: putting
  // B into [A,B,C] gives [B,A,C].
  auto same = std::find_if(list.begin(), list.end(), [&](const Entry& e) { return e.caption == caption; });
  if (same != list.end()) list.erase(same);
  list.insert(list.begin(), Entry{std::move(caption), std::move(param)});
  // A ninth entry pushes the oldest off the end.
  if (static_cast<int>(list.size()) > kMaxEntries) list.resize(kMaxEntries);
}

void clsMenuCommandHistory::Add(std::string_view caption, std::string_view param) {
  // Removing the prefix makes a repeat from the "Last Command" item match the entry it came from.
  std::string text = ReplaceAll(caption, kLastCommand, "");
  // The item may show the prefix translated.
  const std::string shown = Msg(1500, kLastCommand);
  // A translation that is empty or the same as the English prefix is not removed again.
  if (shown != kLastCommand && !shown.empty()) text = ReplaceAll(text, shown, "");
  Put(entries_, text, std::string(param));
  added_.push_back(Entry{std::move(text), std::string(param)});
  dirty_ = true;
}

void clsMenuCommandHistory::Clear() {
  entries_.clear();
  added_.clear();
  cleared_ = true;
  dirty_ = true;
}

void clsMenuCommandHistory::Load() {
  entries_.clear();
  // A stored count below 0 or above 8 is held to that range; missing captions or parameters read
  // as empty.
  const int count = std::clamp(modPerUser::ReadWholeNumber(modPerUser::GetUserSetting(kSection, "n", "0")), 0, kMaxEntries);
  for (int i = 1; i <= count; ++i) {
    const std::string k = std::to_string(i);
    entries_.push_back(Entry{modPerUser::GetUserSetting(kSection, "Caption" + k, ""),
                             modPerUser::GetUserSetting(kSection, "Param" + k, "")});
  }
  added_.clear();
  cleared_ = false;
  dirty_ = false;
}

bool clsMenuCommandHistory::Save() {
  std::vector<Entry> merged;
  const bool ok = modPerUser::UpdateUserSettings([&](PreferencesDocument& doc) {
    // The merge starts from nothing on each call, so whatever the callback built before is
    // discarded.
    merged.clear();
    if (!cleared_) {
      // The list as it is on disk now, read the way Load reads it.
      const std::string* stored = doc.Find(kSection, "n");
      const int count = std::clamp(stored ? modPerUser::ReadWholeNumber(*stored) : 0, 0, kMaxEntries);
      for (int i = 1; i <= count; ++i) {
        const std::string k = std::to_string(i);
        const std::string* caption = doc.Find(kSection, "Caption" + k);
        const std::string* param = doc.Find(kSection, "Param" + k);
        merged.push_back(Entry{caption ? *caption : std::string(), param ? *param : std::string()});
      }
      // added_ is oldest first and each Put goes to the top, so this copy's newest command ends up
      // first.
      for (const Entry& e : added_) Put(merged, e.caption, e.param);
    } else {
      // After a Clear, the stored list is ignored and this copy's list replaces it.
      merged = entries_;
    }
    // The section is written whole, so entries of a longer list written earlier do not linger.
    doc.RemoveSection(kSection);
    doc.Set(kSection, "n", std::to_string(merged.size()));
    for (std::size_t i = 0; i < merged.size(); ++i) {
      const std::string k = std::to_string(i + 1);
      doc.Set(kSection, "Caption" + k, merged[i].caption);
      doc.Set(kSection, "Param" + k, merged[i].param);
    }
  });
  if (ok) {
    // Only a successful write changes the memory; on failure added_, cleared_ and the dirty flag
    // stay for the next Save.
    entries_ = std::move(merged);
    added_.clear();
    cleared_ = false;
    dirty_ = false;
  }
  return ok;
}

}  // namespace tf

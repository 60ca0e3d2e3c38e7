/*
 * Keeps the recent-workbook list in memory and mirrors it to the per-user preferences. ReadEntries
 * and WriteEntries translate between the item vector and the numbered keys of one section.
 * LoadItems and SaveItems use them for a plain read and write, while Record rereads, adds and
 * writes inside one update. Every change sets the dirty flag, and the destructor saves only while
 * that flag is set.
 */
#include "workbooks/clsWorkbookHistory.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <system_error>
#include <unordered_map>

#include "addin/PreferencesStore.h"
#include "addin/TraceLog.h"
#include "addin/modPerUser.h"
#include "base/Convert.h"
#include "base/DateSerial.h"
#include "base/Text.h"

namespace tf {

namespace {

constexpr std::string_view kSection = "WorkbookHistory";

// Clamps to the short range before the cast, because a damaged stored number can lie far outside
// it; 40000 becomes 32767.
short ToShort(double v) {
  if (v >= std::numeric_limits<short>::max()) return std::numeric_limits<short>::max();
  if (v <= std::numeric_limits<short>::min()) return std::numeric_limits<short>::min();
  return static_cast<short>(v);
}

// Dates are stored in the general date form; a plain serial number is read too.
double ReadDate(const std::string& text) {
  if (text.empty()) return 0.0;
  // Text that is not a date is read as a plain number instead.
  if (std::optional<double> serial = ToDateSerial(Variant(text))) return *serial;
  return modPerUser::ReadNumber(text);
}

// Only a file that is certainly gone counts as missing: a folder we may not look into (or a
// share that is away for a moment) keeps its entries.
bool CertainlyMissing(const std::string& path) {
  if (path.empty()) return true;
  std::error_code ec;
  const std::filesystem::file_status st = std::filesystem::status(path, ec);
  // Any other error, such as a denied permission, returns false so the entry is kept.
  if (ec) {
    return ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory;
  }
  return !std::filesystem::exists(st);
}

}  // namespace

clsWorkbookHistory::clsWorkbookHistory() {
  Log("+clsWorkbookHistory");
  Refresh();
  LoadItems();
}

clsWorkbookHistory::~clsWorkbookHistory() {
  // Only unsaved changes are written, and a failed save here is not reported.
  if (dirty_) SaveItems();
  Log("-clsWorkbookHistory");
}

void clsWorkbookHistory::Refresh() { max_ = modPerUser::WorkbookHistoryMax(); }

void clsWorkbookHistory::LoadItems() {
  // One read of the whole section, so the list is taken from one version of the file.
  ReadEntries(modPerUser::UserStore().GetSection(kSection));
  dirty_ = false;
}

void clsWorkbookHistory::ReadEntries(const std::vector<PreferencesDocument::Entry>& entries) {
  items_.clear();
  std::unordered_map<std::string, std::string> values;
  // Keys match without regard to case, so "path1" finds "Path1". When a key repeats, emplace keeps
  // the first value.
  for (const auto& e : entries) values.emplace(ToLower(e.key), e.value);
  auto get = [&](const std::string& key) -> std::string {
    auto it = values.find(ToLower(key));
    return it == values.end() ? std::string() : it->second;
  };
  // A count larger than the section could hold is a damaged value, not a reason to loop.
  const int stored = modPerUser::ReadWholeNumber(get("n"));
  // The count cannot exceed the number of keys: a stored n of 1000 in a section of 25 keys reads
  // 25 entries, and a negative n reads none. Keys missing for an entry give empty or zero fields.
  const int n = std::clamp(stored, 0, static_cast<int>(values.size()));
  items_.reserve(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) {
    const std::string k = std::to_string(i);
    clsWorkbookHistoryItem item;
    item.path = get("Path" + k);
    item.dt = ReadDate(get("Date" + k));
    item.Favorite = ToShort(modPerUser::ReadWholeNumber(get("Favorite" + k)));
    item.AutoOpen = ToShort(modPerUser::ReadWholeNumber(get("AutoOpen" + k)));
    item.Category = get("Category" + k);
    item.User = get("User" + k);
    item.Machine = get("Machine" + k);
    item.Domain = get("Domain" + k);
    items_.push_back(std::move(item));
  }
  Recount();
}

void clsWorkbookHistory::WriteEntries(PreferencesDocument& doc) const {
  // A negative max writes no entries. With max 256 and 300 items, only the first 256, the newest,
  // are stored.
  const std::size_t keep = std::min(items_.size(), static_cast<std::size_t>(std::max(max_, 0)));
  // The section is written afresh; its "max" is the user's choice, not part of the list.
  const std::string* maxValue = doc.Find(kSection, "max");
  const std::string savedMax = maxValue ? *maxValue : std::string();
  const bool hadMax = maxValue != nullptr;
  doc.RemoveSection(kSection);
  if (hadMax) doc.Set(kSection, "max", savedMax);
  doc.Set(kSection, "n", std::to_string(keep));
  for (std::size_t i = 0; i < keep; ++i) {
    const clsWorkbookHistoryItem& item = items_[i];
    const std::string k = std::to_string(i + 1);
    doc.Set(kSection, "Path" + k, item.path);
    doc.Set(kSection, "Date" + k, GeneralDateText(item.dt));
    doc.Set(kSection, "Favorite" + k, std::to_string(item.Favorite));
    doc.Set(kSection, "AutoOpen" + k, std::to_string(item.AutoOpen));
    doc.Set(kSection, "Category" + k, item.Category);
    doc.Set(kSection, "User" + k, item.User);
    doc.Set(kSection, "Machine" + k, item.Machine);
    doc.Set(kSection, "Domain" + k, item.Domain);
  }
}

bool clsWorkbookHistory::SaveItems() {
  // When the update fails, dirty_ stays set, so the destructor tries again.
  const bool ok = modPerUser::UpdateUserSettings([&](PreferencesDocument& doc) { WriteEntries(doc); });
  if (ok) dirty_ = false;
  return ok;
}

bool clsWorkbookHistory::Record(const std::string& path, double date, const std::string& user,
                                const std::string& machine, const std::string& domain) {
  if (path.empty()) return true;
  const bool ok = modPerUser::UpdateUserSettings([&](PreferencesDocument& doc) {
    // The list as another copy of the program may just have left it, with this workbook on top.
    const PreferencesDocument::Section* section = doc.FindSection(kSection);
    // This replaces items_ with the stored list, so edits to this object not yet saved are dropped
    // before the new entry is added. A missing section gives an empty list.
    ReadEntries(section ? section->entries : std::vector<PreferencesDocument::Entry>{});
    Add(path, date, user, machine, domain);
    WriteEntries(doc);
  });
  if (ok) dirty_ = false;
  return ok;
}

void clsWorkbookHistory::Add(const std::string& path, double date, const std::string& user, const std::string& machine,
                             const std::string& domain) {
  if (path.empty()) return;
  clsWorkbookHistoryItem item;
  item.path = path;
  item.dt = date;
  item.User = user;
  item.Machine = machine;
  item.Domain = domain;
  // Paths are compared exactly, so the same file spelled with a different case becomes a second
  // entry.
  auto old = std::find_if(items_.begin(), items_.end(), [&](const clsWorkbookHistoryItem& e) { return e.path == path; });
  if (old != items_.end()) {
    item.Favorite = old->Favorite;
    item.AutoOpen = old->AutoOpen;
    item.Category = old->Category;
    items_.erase(old);
  }
  // The newest entry goes to position 1 and older entries shift down by one.
  items_.insert(items_.begin(), std::move(item));
  Recount();
  dirty_ = true;
}

bool clsWorkbookHistory::RemoveItem(int i) {
  if (!At(i)) return false;
  // Entry i sits at vector index i-1.
  items_.erase(items_.begin() + (i - 1));
  Recount();
  dirty_ = true;
  return true;
}

void clsWorkbookHistory::RemoveItems() {
  items_.clear();
  Recount();
  dirty_ = true;
}

void clsWorkbookHistory::CleanUp() {
  Log({"-clsWorkbookHistory:BeginCleanUp(", std::to_string(items_.size()), " items)"});
  for (clsWorkbookHistoryItem& item : items_) {
    // Paths are blanked first and the blank entries removed in one pass afterwards.
    if (CertainlyMissing(item.path)) item.path.clear();
  }
  Log("-clsWorkbookHistory:BeginCleanUp1");
  const std::size_t before = items_.size();
  items_.erase(std::remove_if(items_.begin(), items_.end(), [](const clsWorkbookHistoryItem& e) { return e.path.empty(); }),
               items_.end());
  // dirty_ is set only when something was removed, so a cleanup that finds every file makes the
  // destructor write nothing.
  if (items_.size() != before) dirty_ = true;
  Recount();
  Log("-clsWorkbookHistory:EndCleanUp");
}

const clsWorkbookHistoryItem* clsWorkbookHistory::At(int i) const {
  if (i < 1 || i > Count()) return nullptr;
  return &items_[static_cast<std::size_t>(i - 1)];
}

void clsWorkbookHistory::Recount() {
  // The counts are recomputed from the whole list so they always match it. SetCategory skips this
  // because categories do not affect them.
  faveCount_ = static_cast<int>(std::count_if(items_.begin(), items_.end(), [](const auto& e) { return e.Favorite != 0; }));
  autoOpenCount_ = static_cast<int>(std::count_if(items_.begin(), items_.end(), [](const auto& e) { return e.AutoOpen != 0; }));
}

// Each getter goes through At, which returns nullptr outside 1..Count and so gives the empty
// value.
std::string clsWorkbookHistory::path(int i) const { return At(i) ? At(i)->path : std::string(); }
double clsWorkbookHistory::dt(int i) const { return At(i) ? At(i)->dt : 0.0; }
std::string clsWorkbookHistory::User(int i) const { return At(i) ? At(i)->User : std::string(); }
std::string clsWorkbookHistory::Machine(int i) const { return At(i) ? At(i)->Machine : std::string(); }
std::string clsWorkbookHistory::Domain(int i) const { return At(i) ? At(i)->Domain : std::string(); }
short clsWorkbookHistory::Favorite(int i) const { return At(i) ? At(i)->Favorite : 0; }
short clsWorkbookHistory::AutoOpen(int i) const { return At(i) ? At(i)->AutoOpen : 0; }
std::string clsWorkbookHistory::Category(int i) const { return At(i) ? At(i)->Category : std::string(); }

bool clsWorkbookHistory::SetFavorite(int i, short value) {
  if (!At(i)) return false;
  items_[static_cast<std::size_t>(i - 1)].Favorite = value;
  Recount();
  dirty_ = true;
  return true;
}

bool clsWorkbookHistory::SetAutoOpen(int i, short value) {
  if (!At(i)) return false;
  items_[static_cast<std::size_t>(i - 1)].AutoOpen = value;
  Recount();
  dirty_ = true;
  return true;
}

bool clsWorkbookHistory::SetCategory(int i, const std::string& text) {
  if (!At(i)) return false;
  items_[static_cast<std::size_t>(i - 1)].Category = text;
  dirty_ = true;
  return true;
}

const clsWorkbookHistoryItem* clsWorkbookHistory::GetItemByPath(std::string_view path) const {
  for (const clsWorkbookHistoryItem& e : items_) {
    // Returns the first entry with the exact path. Add keeps paths unique, but a loaded list may
    // repeat one.
    if (e.path == path) return &e;
  }
  return nullptr;
}

}  // namespace tf

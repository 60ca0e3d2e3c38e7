#pragma once
// The list of recently used workbooks, newest first, with favourites, automatic opening and
// categories. It lives in the preferences, section "WorkbookHistory": "max" (entries kept,
// default 256), "n" (entries stored) and for each entry i from 1 to n the keys "Path<i>",
// "Date<i>", "Favorite<i>", "AutoOpen<i>", "Category<i>", "User<i>", "Machine<i>",
// "Domain<i>". Creating the object reads the list; releasing it saves the list when it changed.
// Entries are numbered from 1.

#include <string>
#include <string_view>
#include <vector>

#include "addin/PreferencesDocument.h"
#include "workbooks/clsWorkbookHistoryItem.h"

namespace tf {

class clsWorkbookHistory {
 public:
  clsWorkbookHistory();
  ~clsWorkbookHistory();
  clsWorkbookHistory(const clsWorkbookHistory&) = delete;
  clsWorkbookHistory& operator=(const clsWorkbookHistory&) = delete;

  // Re-reads "max".
  void Refresh();
  // Clears the list and reads it from the preferences.
  void LoadItems();
  // Replaces the stored list by the first "max" entries in one atomic write; "max" itself is
  // kept. False when the preferences could not be written.
  bool SaveItems();

  // Add, then save, as one step on the stored list: the list is read again from the
  // preferences under their lock first, so workbooks another copy of the program recorded
  // meanwhile are kept. False when the preferences could not be written.
  bool Record(const std::string& path, double date, const std::string& user, const std::string& machine,
              const std::string& domain);

  // Records a workbook at the top. An empty path does nothing; an entry with the same path
  // gives its favourite mark, automatic-open mark and category to the new entry and goes.
  void Add(const std::string& path, double date, const std::string& user, const std::string& machine,
           const std::string& domain);
  bool RemoveItem(int i);
  void RemoveItems();
  // Drops the entries whose workbook file no longer exists.
  void CleanUp();

  int Count() const { return static_cast<int>(items_.size()); }
  int FaveCount() const { return faveCount_; }
  int AutoOpenCount() const { return autoOpenCount_; }
  int Max() const { return max_; }

  // Fields of entry i; an empty value outside 1..Count.
  std::string path(int i) const;
  double dt(int i) const;
  std::string User(int i) const;
  std::string Machine(int i) const;
  std::string Domain(int i) const;
  short Favorite(int i) const;
  short AutoOpen(int i) const;
  std::string Category(int i) const;
  bool SetFavorite(int i, short value);
  bool SetAutoOpen(int i, short value);
  bool SetCategory(int i, const std::string& text);

  // The entry with that path, or nullptr.
  const clsWorkbookHistoryItem* GetItemByPath(std::string_view path) const;
  const std::vector<clsWorkbookHistoryItem>& Items() const { return items_; }

 private:
  const clsWorkbookHistoryItem* At(int i) const;
  void Recount();
  void ReadEntries(const std::vector<PreferencesDocument::Entry>& entries);
  void WriteEntries(PreferencesDocument& doc) const;

  std::vector<clsWorkbookHistoryItem> items_;
  int max_ = 256;
  int faveCount_ = 0;
  int autoOpenCount_ = 0;
  bool dirty_ = false;
};

}  // namespace tf

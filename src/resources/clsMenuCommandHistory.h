#pragma once
// The recent-commands list: at most eight commands, most recent first, each a caption (the
// help caption it ran with) and its command line. It lives in the preferences, section
// "CommandHistory": "n" holds the number of entries, "Caption<i>" and "Param<i>" entry i.
//
// Several copies of the program may use the list at once: a save merges what this copy added
// since it read the list into what is on disk at that moment (under the store's lock), so no
// copy drops the commands another one recorded meanwhile.

#include <string>
#include <string_view>
#include <vector>

namespace tf {

class clsMenuCommandHistory {
 public:
  static constexpr int kMaxEntries = 8;
  // The prefix of the caption of the menu item that repeats the newest command; the history
  // strips it, so repeating a command from that item does not add a second entry.
  static constexpr std::string_view kLastCommand = "Last Command: ";

  int n() const { return static_cast<int>(entries_.size()); }
  // Entry i from 1 (most recent first); an empty text outside 1..n.
  std::string Captions(int i) const;
  std::string Params(int i) const;
  bool Dirty() const { return dirty_; }

  // Puts a command at the top: "Last Command: " is removed from the caption, an entry with the
  // same caption leaves its old place, and with eight entries the oldest drops off.
  void Add(std::string_view caption, std::string_view param);
  void Clear();

  // Reads the list from the preferences (a stored count outside 0..8 is held to that range).
  void Load();
  // Writes the list to the preferences in one step: the list on disk with this copy's additions
  // put on top in the order they were made (after a Clear, this copy's list as it is). The list
  // in memory becomes the one written. False when it could not be stored (it then stays dirty).
  bool Save();

 private:
  struct Entry {
    std::string caption;
    std::string param;
  };
  static void Put(std::vector<Entry>& list, std::string caption, std::string param);

  std::vector<Entry> entries_;
  std::vector<Entry> added_;  // since the last Load or Save, oldest first
  bool cleared_ = false;
  bool dirty_ = false;
};

}  // namespace tf

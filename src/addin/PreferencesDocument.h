#pragma once
// The contents of one preferences file: sections of keys with text values, in the order they
// were written. Section and key names compare without regard to case (as the settings store of
// the original platform did) and keep the spelling they were first written with.
//
// File form (UTF-8, one entry a line):
//   ; comment            # comment
//   [Section]
//   key=value
// Blanks around a key or value are not part of it; a backslash escape keeps what would
// otherwise be lost or misread: \\ \n \r \t \0, \s for a blank at either end, and in names
// \= \[ \] \; \# . So any text round-trips, line breaks and "=" included.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tf {

class PreferencesDocument {
 public:
  struct Entry {
    std::string key;
    std::string value;
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;
    // Position of each entry by its case-folded key: a history section holds thousands of keys.
    std::unordered_map<std::string, std::size_t> index;
  };

  // Reads file text. Lines that cannot be understood are skipped; each is described in
  // problems (with its line number) so the caller can report the file as damaged.
  static PreferencesDocument Parse(std::string_view text, std::vector<std::string>* problems = nullptr);
  std::string Serialize() const;

  const std::string* Find(std::string_view section, std::string_view key) const;
  const Section* FindSection(std::string_view section) const;
  void Set(std::string_view section, std::string_view key, std::string_view value);
  bool RemoveKey(std::string_view section, std::string_view key);
  bool RemoveSection(std::string_view section);
  const std::vector<Section>& Sections() const { return sections_; }

  bool operator==(const PreferencesDocument& other) const;

 private:
  Section* FindSectionMutable(std::string_view section);
  static void SetIn(Section& s, std::string_view key, std::string_view value);
  std::vector<Section> sections_;
};

}  // namespace tf

#pragma once
// A "[stringtable name]" section of the resource file: keys and their texts. The table keeps the
// variable table "main" that existed when it was created, for m().

#include <memory>
#include <string>
#include <string_view>

#include "resources/KeyedCollection.h"

namespace tf {

class clsResourceVariables;

class clsStringTable {
 public:
  clsStringTable(std::string name, std::shared_ptr<const clsResourceVariables> mainVariables);
  ~clsStringTable();
  clsStringTable(const clsStringTable&) = delete;
  clsStringTable& operator=(const clsStringTable&) = delete;

  const std::string& Name() const { return name_; }
  int Count() const { return static_cast<int>(items_.Count()); }
  const KeyedCollection<std::string>& Items() const { return items_; }

  void Add(std::string key, std::string text);
  // The entry for key, or an empty text.
  std::string Item(std::string_view key) const;
  // text with the variables of the table "main" substituted (unchanged when there was no table
  // "main" when this table was created).
  std::string m(std::string_view text) const;

 private:
  std::string name_;
  std::shared_ptr<const clsResourceVariables> main_;
  KeyedCollection<std::string> items_;
};

}  // namespace tf

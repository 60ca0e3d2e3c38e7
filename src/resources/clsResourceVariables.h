#pragma once
// A "[variables name]" section of the resource file: names and their values. The table "main"
// is the one all substitution in the program uses ("%otwurl%" in a menu line, a string table
// entry or a dispatched address).

#include <string>
#include <string_view>

#include "resources/KeyedCollection.h"

namespace tf {

class clsResourceVariables {
 public:
  explicit clsResourceVariables(std::string name);
  ~clsResourceVariables();
  clsResourceVariables(const clsResourceVariables&) = delete;
  clsResourceVariables& operator=(const clsResourceVariables&) = delete;

  const std::string& Name() const { return name_; }
  // Number of distinct names defined.
  int Count() const { return static_cast<int>(items_.Count()); }
  const KeyedCollection<std::string>& Items() const { return items_; }

  // A later definition of the same name replaces the earlier value.
  void Add(std::string name, std::string value);
  bool Has(std::string_view itemName) const { return items_.Contains(itemName); }
  // The value, or an empty text when the table has no such name.
  std::string GetItemValue(std::string_view itemName) const;

  // Replaces "%app.path%", "%app.major%", "%app.minor%", "%app.revision%" (any case) and every
  // "%name%" whose name this table defines ("%affid%" is the preference "affid"); passes are
  // repeated while a pass replaced something and the text still holds two "%", so values that
  // themselves hold variables are resolved. Names without a value stay as written.
  std::string SubstituteVariables(std::string_view srcString) const;

 private:
  std::string name_;
  KeyedCollection<std::string> items_;
};

}  // namespace tf

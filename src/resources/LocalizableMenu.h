#pragma once
// What translating a menu needs of it: its name and its items' captions by item name. The menu
// builder implements it.

#include <string>
#include <string_view>

namespace tf {

class LocalizableMenu {
 public:
  virtual ~LocalizableMenu() = default;
  virtual std::string MenuName() const = 0;
  // False when the menu has no item of that name.
  virtual bool SetItemCaption(std::string_view itemName, std::string_view caption) = 0;
};

}  // namespace tf

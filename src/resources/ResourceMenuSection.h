#pragma once
// A "[menu ...]" section of the resource file, kept as written for the menu loader: the text
// of its header after the keyword and the lines up to its end line, in file order (comment
// lines included; the menu loader skips them and substitutes variables itself).

#include <string>
#include <vector>

namespace tf {

struct ResourceMenuSection {
  std::string name;    // the header's remainder without its last character ("]")
  std::string header;  // the header's remainder as written, e.g. "MainMenu]"
  std::vector<std::string> lines;
};

}  // namespace tf

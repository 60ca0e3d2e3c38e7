/*
 * Keeps warnings as one item per distinct sentence, in the order first added, each with its
 * distinct sheet names in the order first seen. Lines turns each item into one line.
 */
#include "hosts/embedded/io/WarningList.h"

#include <algorithm>

namespace tf::embedded::io {

void WarningList::Add(std::string_view what, std::string_view where) {
  // Adding a sentence that is already there only adds its sheet, so a hundred adds of the same
  // sentence leave one item.
  auto it = std::find_if(items_.begin(), items_.end(), [&](const Item& i) { return i.what == what; });
  if (it == items_.end()) {
    items_.push_back(Item{std::string(what), {}});
    it = items_.end() - 1;
  }
  if (!where.empty() && std::find(it->sheets.begin(), it->sheets.end(), where) == it->sheets.end()) {
    it->sheets.emplace_back(where);
  }
}

void WarningList::Merge(const WarningList& other) {
  for (const Item& i : other.items_) {
    // A sentence with no sheets is still added, so it appears in the merged list.
    if (i.sheets.empty()) Add(i.what);
    for (const std::string& sheet : i.sheets) Add(i.what, sheet);
  }
}

std::vector<std::string> WarningList::Lines() const {
  std::vector<std::string> lines;
  for (const Item& i : items_) {
    std::string line = i.what;
    if (!i.sheets.empty()) {
      line += i.sheets.size() == 1 ? " (sheet " : " (sheets ";
      for (std::size_t k = 0; k < i.sheets.size(); ++k) {
        // At most five sheets are named. With seven sheets, the line names five and ends with "
        // and 2 more".
        if (k == 5) {
          line += " and " + std::to_string(i.sheets.size() - 5) + " more";
          break;
        }
        if (k > 0) line += ", ";
        line += "\"" + i.sheets[k] + "\"";
      }
      line += ")";
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace tf::embedded::io

#pragma once
// What a file held that the reader did not keep, gathered by kind so that a workbook with a
// hundred data validations gives one line, naming the sheets where they were:
//   data validation rules were not kept (sheets "Data", "Sales")

#include <string>
#include <string_view>
#include <vector>

namespace tf::embedded::io {

class WarningList {
 public:
  // `what` is the whole sentence without its place ("data validation rules were not kept");
  // `where` a sheet name, or empty for the workbook as a whole.
  void Add(std::string_view what, std::string_view where = {});
  // Adds another list's warnings as if each had been added here in its order (a sheet read
  // apart, then taken in with the others in sheet order).
  void Merge(const WarningList& other);
  std::vector<std::string> Lines() const;
  bool Empty() const { return items_.empty(); }

 private:
  struct Item {
    std::string what;
    std::vector<std::string> sheets;
  };
  std::vector<Item> items_;
};

}  // namespace tf::embedded::io

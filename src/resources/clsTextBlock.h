#pragma once
// A "[textblock name]" section of the resource file: the whole text (the ribbon markup is the
// block "Ribbon") and its content lines.

#include <string>
#include <string_view>
#include <vector>

namespace tf {

class clsTextBlock {
 public:
  explicit clsTextBlock(std::string name);
  ~clsTextBlock();
  clsTextBlock(const clsTextBlock&) = delete;
  clsTextBlock& operator=(const clsTextBlock&) = delete;

  // Every line goes into Text, followed by CR LF; lines that are neither blank nor comments
  // (first non-blank character ";") also go into Items.
  void AddLine(std::string_view line);

  const std::string& Name() const { return name_; }
  const std::string& Text() const { return text_; }
  int Count() const { return static_cast<int>(items_.size()); }
  const std::vector<std::string>& Items() const { return items_; }
  // Item i counted from 1; an empty text outside 1..Count.
  const std::string& Item(int i) const;

 private:
  std::string name_;
  std::string text_;
  std::vector<std::string> items_;
};

}  // namespace tf

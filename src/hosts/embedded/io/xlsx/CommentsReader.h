#pragma once
// Reads a sheet's comments part (authors and the text of each cell comment, its runs joined)
// into the sheet's comment map.

#include <string>
#include <vector>

#include "hosts/embedded/Sheet.h"
#include "hosts/embedded/io/xml/XmlPartReader.h"

namespace tf::embedded::io {

class CommentsReader : public XmlPartReader {
 public:
  explicit CommentsReader(Sheet& sheet) : sheet_(sheet) {}
  void Start(std::string_view name, const XmlAttrs& attrs) override;
  void End(std::string_view name) override;

 private:
  Sheet& sheet_;
  std::vector<std::string> authors_;
  bool inAuthor_ = false;
  bool inComment_ = false;
  bool inText_ = false;
  bool inPhonetic_ = false;
  bool valid_ = false;
  CellPos pos_;
  std::int64_t authorId_ = -1;
  std::string text_;
};

}  // namespace tf::embedded::io

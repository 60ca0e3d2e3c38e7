#pragma once
// What a sheet's description comment (the comment of cell A1 that result sheets carry) says
// about it: the command that made it and where from. "Tallyframe " anywhere in the comment
// (without regard to case) starts the command's title, which runs to the first line feed; the
// line that starts with "From " names the source.
//
//   Tallyframe Sort          -> Title() "Sort", KindText() "Tallyframe Sort"
//   From Book1.xlsx!Sales    -> From() "Book1.xlsx!Sales"

#include <string>

#include "addin/host/Worksheet.h"

namespace tf {

class clsWorksheetInfo {
 public:
  // Reads the comment of the sheet's cell A1; false when the sheet cannot be read.
  bool Attach(host::Worksheet& sheet);
  // The same from a comment text.
  void Parse(const std::string& comment);

  const std::string& Comment() const { return comment_; }
  bool IsResultSheet() const { return result_; }
  const std::string& Title() const { return title_; }
  const std::string& From() const { return from_; }
  // "Tallyframe " + the title for a result sheet, else "Sheet" (text 2641).
  std::string KindText() const;

 private:
  std::string comment_;
  bool result_ = false;
  std::string title_;
  std::string from_;
};

}  // namespace tf

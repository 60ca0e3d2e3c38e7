#include "hosts/embedded/io/xlsx/VmlNotesReader.h"

#include "hosts/embedded/io/xlsx/OoxmlText.h"

namespace tf::embedded::io {

void VmlNotesReader::Start(std::string_view name, const XmlAttrs& a) {
  if (name == "ClientData") {
    inNote_ = a.View("ObjectType") == "Note";
    visible_ = false;
    row_ = col_ = -1;
  } else if (inNote_ && name == "Visible") {
    visible_ = true;
  } else if (inNote_ && name == "Row") {
    inRow_ = true;
    parser_->CaptureText();
  } else if (inNote_ && name == "Column") {
    inColumn_ = true;
    parser_->CaptureText();
  }
}

void VmlNotesReader::End(std::string_view name) {
  if (name == "Row" && inRow_) {
    if (!ParseInt(parser_->TakeText(), row_)) row_ = -1;
    inRow_ = false;
  } else if (name == "Column" && inColumn_) {
    if (!ParseInt(parser_->TakeText(), col_)) col_ = -1;
    inColumn_ = false;
  } else if (name == "ClientData" && inNote_) {
    inNote_ = false;
    if (!visible_ || row_ < 0 || col_ < 0 || row_ >= kMaxRows || col_ >= kMaxCols) return;
    auto it = sheet_.comments.find(CellPos{static_cast<std::int32_t>(row_ + 1), static_cast<std::int32_t>(col_ + 1)});
    if (it != sheet_.comments.end()) it->second.visible = true;
  }
}

}  // namespace tf::embedded::io

#include "hosts/embedded/io/xlsx/CommentsReader.h"

#include "hosts/embedded/io/xlsx/OoxmlText.h"

namespace tf::embedded::io {

void CommentsReader::Start(std::string_view name, const XmlAttrs& a) {
  if (name == "author") {
    inAuthor_ = true;
    parser_->CaptureText();
  } else if (name == "comment") {
    inComment_ = true;
    text_.clear();
    valid_ = ParseCellRef(a.View("ref"), pos_.row, pos_.col);
    authorId_ = IntAttr(a.Get("authorId"), -1);
  } else if (name == "t" && inComment_ && !inPhonetic_) {
    inText_ = true;
    parser_->CaptureText();
  } else if (name == "rPh") {
    inPhonetic_ = true;
  }
}

void CommentsReader::End(std::string_view name) {
  if (name == "author" && inAuthor_) {
    authors_.emplace_back(parser_->TakeText());
    DecodeEscapes(authors_.back());
    inAuthor_ = false;
  } else if (name == "t" && inText_) {
    text_ += parser_->TakeText();
    inText_ = false;
  } else if (name == "rPh") {
    inPhonetic_ = false;
  } else if (name == "comment" && inComment_) {
    inComment_ = false;
    if (!valid_) return;
    DecodeEscapes(text_);
    Comment c;
    // Line breaks come as "\r\n" from some writers; the host's comment text uses "\n".
    for (std::size_t i = 0; i < text_.size(); ++i) {
      if (text_[i] == '\r') {
        if (i + 1 < text_.size() && text_[i + 1] == '\n') continue;
        c.text.push_back('\n');
      } else {
        c.text.push_back(text_[i]);
      }
    }
    if (authorId_ >= 0 && authorId_ < static_cast<std::int64_t>(authors_.size())) c.author = authors_[static_cast<std::size_t>(authorId_)];
    sheet_.comments[pos_] = std::move(c);
  }
}

}  // namespace tf::embedded::io

#pragma once
// Edits a written XML part in one forward pass: find a place, copy everything before it,
// then replace or insert text there. The written workbook is post-processed this way for the
// few things libxlsxwriter cannot write (error values, boolean results of formulas, very
// hidden sheets, password hashes ...); edits must be requested in the order of the text.

#include <string>
#include <string_view>

namespace tf::embedded::io {

class XmlPatcher {
 public:
  explicit XmlPatcher(std::string_view source) : src_(source) { out_.reserve(source.size() + 1024); }

  // Copies the text up to the next occurrence of `needle` and stops before it; false (and
  // nothing copied) when it does not occur again.
  bool SeekTo(std::string_view needle);
  // The text from the current place on.
  std::string_view Rest() const { return src_.substr(at_); }
  void Copy(std::size_t n);
  void Skip(std::size_t n) { at_ = std::min(src_.size(), at_ + n); }
  void Emit(std::string_view text) { out_.append(text); }
  // The edited text (the rest copied).
  std::string Finish();

 private:
  std::string_view src_;
  std::size_t at_ = 0;
  std::string out_;
};

}  // namespace tf::embedded::io

/*
 * Reads a sheet's A1 comment into a result-sheet flag, a title and a source. Attach gets the
 * comment from the host and Parse reads it, clearing the previous fields first so one object can
 * read sheet after sheet.
 */
#include "workbooks/index/clsWorksheetInfo.h"

#include "addin/host/HostError.h"
#include "resources/Messages.h"

namespace tf {

namespace {
// Only ASCII capitals are lowered and the length is kept, so a position found in the lowered text
// is the same position in the original.
std::string Lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}
constexpr std::string_view kMarker = "tallyframe ";
constexpr std::string_view kFrom = "From ";
}  // namespace

bool clsWorksheetInfo::Attach(host::Worksheet& sheet) {
  try {
    const std::optional<host::CommentInfo> c = sheet.GetComment(1, 1);
    Parse(c ? c->text : std::string());
    return true;
  } catch (const host::HostError&) {
    // A host failure still resets every field through an empty parse, so nothing from a previous
    // sheet remains.
    Parse(std::string());
    return false;
  }
}

void clsWorksheetInfo::Parse(const std::string& comment) {
  comment_ = comment;
  result_ = false;
  title_.clear();
  from_.clear();
  const std::size_t p = Lower(comment).find(kMarker);
  if (p != std::string::npos) {
    result_ = true;
    const std::size_t start = p + kMarker.size();
    const std::size_t end = comment.find('\n', start);
    title_ = comment.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Drops a carriage return left by CR LF line ends: "Tallyframe Sort\r\nFrom X" gives the title
    // "Sort".
    if (!title_.empty() && title_.back() == '\r') title_.pop_back();
  }
  std::size_t line = 0;
  while (line < comment.size()) {
    const std::size_t end = comment.find('\n', line);
    const std::string text = comment.substr(line, end == std::string::npos ? std::string::npos : end - line);
    // Unlike the marker, "From " must start a line and match case; the first such line wins.
    if (text.compare(0, kFrom.size(), kFrom) == 0) {
      from_ = text.substr(kFrom.size());
      if (!from_.empty() && from_.back() == '\r') from_.pop_back();
      break;
    }
    if (end == std::string::npos) break;
    line = end + 1;
  }
}

std::string clsWorksheetInfo::KindText() const {
  return result_ ? "Tallyframe " + title_ : Msg(2641, "Sheet");
}

}  // namespace tf

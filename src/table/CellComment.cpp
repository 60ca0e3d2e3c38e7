/*
 * Builds description texts and reads and writes cell comments. Host errors become a false or empty
 * result instead of reaching the command.
 */
#include "table/CellComment.h"

#include "addin/host/HostError.h"

namespace tf {

std::string DescriptionText(std::string_view title, const std::vector<std::string>& lines) {
  std::string text = "Tallyframe ";
  text += title;
  for (const std::string& line : lines) {
    text += '\n';
    text += line;
  }
  return text;
}

bool AddCellComment(const host::Range& cell, std::string_view text, bool append) {
  try {
    std::string full(text);
    if (append) {
      const std::optional<std::string> old = cell.CommentText();
      // Only a non-empty old comment is kept: old "A" and text "B" give "A\n\nB", and with no old
      // comment the text stands alone.
      if (old && !old->empty()) full = *old + "\n\n" + full;
    }
    cell.AddComment(full);
    return true;
  } catch (const host::HostError&) {
    return false;
  }
}

bool WriteDescriptionComment(host::Worksheet& sheet, std::string_view title, const std::vector<std::string>& lines,
                             std::int32_t row, std::int32_t col, bool append) {
  // This try also covers a host error raised by sheet.Cell itself, which happens before
  // AddCellComment's own guard is entered.
  try {
    return AddCellComment(sheet.Cell(row, col), DescriptionText(title, lines), append);
  } catch (const host::HostError&) {
    return false;
  }
}

std::string ReadCellComment(const host::Range& cell) {
  try {
    return cell.CommentText().value_or(std::string());
  } catch (const host::HostError&) {
    return std::string();
  }
}

}  // namespace tf

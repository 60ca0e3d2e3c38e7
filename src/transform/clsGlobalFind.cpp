/*
 * Searches the cell texts of open or indexed workbooks for a FindPattern and, when asked, replaces
 * the matches, keeping one Hit per matching cell. Run compiles pattern_ once, then either walks
 * the open books through SearchBook or hands over to RunIndexed. SearchBook skips listed and
 * prefixed sheets and checks for cancellation before each sheet. SearchSheet reads the used area
 * once, records each match and writes or refuses each replacement. RunIndexed prefers a book
 * already open in the session; otherwise it checks, opens, searches, saves when something was
 * replaced and closes each file.
 */
#include "transform/clsGlobalFind.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "addin/TraceLog.h"
#include "addin/Ui.h"
#include "addin/host/HostError.h"
#include "addin/host/Workbook.h"
#include "addin/host/Worksheet.h"
#include "base/Address.h"
#include "base/Convert.h"
#include "base/TextOrder.h"
#include "resources/Messages.h"
#include "transform/FindPattern.h"

namespace tf {

namespace fs = std::filesystem;

std::string clsGlobalFind::ReplaceIn(const std::string& text, bool& matched) const {
  // Builds a new pattern on each call; Run keeps pattern_ for a whole search instead.
  return ReplaceWith(FindPattern(What, MatchCase), text, matched);
}

std::string clsGlobalFind::ReplaceWith(const FindPattern& pattern, const std::string& text, bool& matched) const {
  matched = false;
  if (pattern.Empty()) return text;
  if (WholeCell) {
    matched = pattern.MatchesWhole(text);
    // A whole-cell match replaces the entire text.
    return matched ? Replacement : text;
  }
  const auto matches = pattern.Matches(text);
  if (matches.empty()) return text;
  matched = true;
  std::string out;
  std::size_t i = 0;
  for (const auto& [begin, end] : matches) {
    out.append(text, i, begin - i);
    // Example: pattern "a?c", replacement "X" and text "abcaxc" give the ranges [0,3) and [3,6)
    // and the result "XX".
    out += Replacement;
    i = end;
  }
  out.append(text, i, std::string::npos);
  return out;
}

std::int64_t clsGlobalFind::Count(Outcome outcome) const {
  return std::count_if(hits_.begin(), hits_.end(), [&](const Hit& h) { return h.outcome == outcome; });
}

bool clsGlobalFind::Run(host::Application& app) {
  hits_.clear();
  saved_.clear();
  cancelled_ = false;
  error_.clear();
  if (What.empty()) {
    error_ = Msg(7720, "Enter the text to find.");
    return false;
  }
  // Compiled once here, before either branch, because SearchSheet reads pattern_ for every cell.
  pattern_.emplace(What, MatchCase);
  if (InIndexedWorkbooks) return RunIndexed(app);
  std::vector<host::WorkbookPtr> books;
  if (AllWorkbooks) {
    for (std::int32_t i = 1; i <= app.WorkbookCount(); ++i) books.push_back(app.WorkbookAt(i));
  } else if (host::WorkbookPtr active = app.ActiveWorkbook()) {
    books.push_back(active);
  }
  if (books.empty()) {
    error_ = Msg(7721, "There is no open workbook to search.");
    return false;
  }
  Log("Begin: clsGlobalFind.Run");
  std::int32_t total = 0, done = 0;
  // Progress counts sheets: each book starts at the share of sheets in the books before it.
  for (const host::WorkbookPtr& b : books) total += b->WorksheetCount();
  for (const host::WorkbookPtr& book : books) {
    if (!SearchBook(*book, book->Name(), total > 0 ? 100 * done / total : 0)) {
      cancelled_ = true;
      Log("clsGlobalFind.Run: cancelled by the user; the hits so far are kept");
      // A cancelled search still returns true; the hits found so far stay for the results.
      break;
    }
    done += book->WorksheetCount();
  }
  Log("End: clsGlobalFind.Run");
  return true;
}

bool clsGlobalFind::SearchBook(host::Workbook& book, const std::string& label, int percent) {
  Ui& ui = CurrentUi();
  const std::string bookName = book.Name();
  for (std::int32_t i = 1; i <= book.WorksheetCount(); ++i) {
    // Cancellation is checked before each sheet, so a sheet once begun is always finished.
    if (ui.StatusCancelRequested()) return false;
    host::WorksheetPtr sheet = book.WorksheetAt(i);
    ui.StatusShow(Msg(7722, "Searching ") + bookName, sheet->Name(), percent);
    const std::string key = bookName + "!" + sheet->Name();
    // Skip entries are "book!sheet" keys, compared without case.
    if (std::any_of(Skip.begin(), Skip.end(), [&](const std::string& s) { return EqualsNoCase(s, key); })) continue;
    const std::string& prefix = SkipSheetsStartingWith;
    if (!prefix.empty() && sheet->Name().size() >= prefix.size() &&
        EqualsNoCase(std::string_view(sheet->Name()).substr(0, prefix.size()), prefix)) {
      continue;
    }
    SearchSheet(*sheet, label);
  }
  return true;
}

// A skipped book gets a hit with only its path and the reason, no sheet or cell.
void clsGlobalFind::SkipBook(const std::string& path, const std::string& why) {
  Hit hit;
  hit.book = path;
  hit.outcome = Outcome::Skipped;
  hit.why = why;
  hits_.push_back(std::move(hit));
}

// Empty when the file may be opened; otherwise the reason the book is skipped.
std::string clsGlobalFind::WhyNotOpened(const WorkbookIndexFile::Entry& entry) const {
  std::error_code ec;
  if (!fs::is_regular_file(entry.path, ec)) return Msg(9054, "the file is no longer there");
  // Finding only reads: the checks below guard the save a replace makes.
  if (!Replace) return {};
  if (!WorkbookIndexFile::Unchanged(entry)) {
    return Msg(9055, "it was changed after it was indexed; index its folder again");
  }
  struct stat st {};
  // Both the file's write bits and the process's own write access are checked.
  const bool noWriteBits = ::stat(entry.path.c_str(), &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
  if (noWriteBits || ::access(entry.path.c_str(), W_OK) != 0) return Msg(9056, "it is read-only");
  // LibreOffice's lock, which this program's in-place runs take too.
  const fs::path file(entry.path);
  // The lock file sits beside the workbook, named ".~lock." plus the file name plus "#".
  const fs::path lock = file.parent_path() / (".~lock." + file.filename().string() + "#");
  if (fs::exists(lock, ec)) return Msg(9057, "it is open for editing elsewhere (locked by ") + lock.filename().string() + ")";
  return {};
}

bool clsGlobalFind::RunIndexed(host::Application& app) {
  if (Indexed.empty()) {
    error_ = Msg(9058, "The workbook index lists no workbooks.");
    return false;
  }
  Log("Begin: clsGlobalFind.RunIndexed");
  Ui& ui = CurrentUi();
  const std::size_t total = Indexed.size();
  for (std::size_t i = 0; i < total && !cancelled_; ++i) {
    const WorkbookIndexFile::Entry& entry = Indexed[i];
    if (ui.StatusCancelRequested()) {
      cancelled_ = true;
      break;
    }
    const int percent = static_cast<int>(100 * i / total);
    ui.StatusShow(Msg(7722, "Searching ") + fs::path(entry.path).filename().string(), entry.path, percent);
    // A book open in the session holds what the user sees and may not have saved yet.
    host::WorkbookPtr open;
    for (std::int32_t b = 1; b <= app.WorkbookCount() && !open; ++b) {
      host::WorkbookPtr candidate = app.WorkbookAt(b);
      std::error_code ec;
      // Books never saved have no path and are passed over; equivalent compares the files
      // themselves, so another spelling of the same path still matches.
      if (!candidate->Path().empty() && fs::equivalent(candidate->FullName(), entry.path, ec)) open = candidate;
    }
    if (open) {
      // An open book is searched in place and neither saved nor closed, so its replacements stay
      // in the session for the user.
      cancelled_ = !SearchBook(*open, entry.path, percent);
      continue;
    }
    if (const std::string why = WhyNotOpened(entry); !why.empty()) {
      SkipBook(entry.path, why);
      continue;
    }
    host::WorkbookPtr book;
    try {
      book = app.OpenWorkbook(entry.path);
    } catch (const host::HostError& e) {
      SkipBook(entry.path, e.what());
      continue;
    }
    // Hits from this index on belong to this book.
    const std::size_t first = hits_.size();
    cancelled_ = !SearchBook(*book, entry.path, percent);
    const bool changed = std::any_of(hits_.begin() + static_cast<std::ptrdiff_t>(first), hits_.end(),
                                     [](const Hit& h) { return h.outcome == Outcome::Replaced; });
    std::string unsaved;
    // A cancellation during this book leaves it unsaved, since only part of its sheets were
    // searched.
    if (changed && cancelled_) {
      unsaved = Msg(9059, "cancelled before the workbook was saved");
    } else if (changed) {
      try {
        book->Save();
        saved_.push_back(entry.path);
      } catch (const host::HostError& e) {
        unsaved = Msg(9060, "the workbook could not be saved: ") + e.what();
      }
    }
    if (!unsaved.empty()) {
      for (std::size_t h = first; h < hits_.size(); ++h) {
        if (hits_[h].outcome != Outcome::Replaced) continue;
        // Without a save the file keeps its old text, so these replacements are reported as
        // refused, with the reason.
        hits_[h].outcome = Outcome::Refused;
        hits_[h].why = unsaved;
      }
    }
    try {
      // Closed without saving, so replacements that could not be saved are discarded, matching
      // their Refused outcome; a failed close is only logged.
      book->Close(false);
    } catch (const host::HostError& e) {
      Log({"clsGlobalFind.RunIndexed: ", entry.path, " could not be closed: ", e.what()});
    }
  }
  if (cancelled_) Log("clsGlobalFind.RunIndexed: cancelled by the user; the books saved so far are kept");
  Log("End: clsGlobalFind.RunIndexed");
  return true;
}

void clsGlobalFind::SearchSheet(host::Worksheet& sheet, const std::string& bookName) {
  const host::Area used = sheet.UsedArea();
  // The texts the cells are searched in, in one read: formulas (constants as text) or values.
  const Block formulas = sheet.GetFormulas(used);
  const Block values = sheet.GetValues(used);
  const bool locked = sheet.ProtectContents();
  for (std::int32_t r = 1; r <= formulas.Rows(); ++r) {
    for (std::int32_t c = 1; c <= formulas.Cols(); ++c) {
      const Variant& f = formulas(r, c);
      const std::string formula = f.IsEmpty() ? std::string() : ToText(f).value_or(std::string());
      // Only a text starting with "=" counts as a formula; constants come through as their text.
      const bool isFormula = !formula.empty() && formula[0] == '=';
      std::string text;
      if (InFormulas) {
        text = formula;
      } else {
        const Variant& v = values(r, c);
        if (v.IsEmpty()) continue;
        text = DisplayText(v);
      }
      if (text.empty()) continue;
      bool matched = false;
      const std::string after = ReplaceWith(*pattern_, text, matched);
      if (!matched) continue;
      // Block indices are 1-based from the used area's corner: with the area starting at B3, (1,
      // 1) is row 3, column 2.
      const std::int32_t row = used.row1 + r - 1, col = used.col1 + c - 1;
      // The after text starts as the found text and changes only when replacing.
      Hit hit{bookName, sheet.Name(), CellAddress(row, col), text, text, Outcome::Found, {}};
      if (Replace) {
        hit.after = after;
        // A protected sheet refuses every replacement without trying to write.
        if (locked) {
          hit.outcome = Outcome::Refused;
          hit.why = Msg(7723, "the sheet is protected");
        } else if (isFormula && !InFormulas) {
          // A formula's result is not typed in: changing it means changing the formula.
          hit.outcome = Outcome::Refused;
          hit.why = Msg(7724, "the cell's value comes from a formula");
        } else if (isFormula && (after.empty() || after[0] != '=')) {
          hit.outcome = Outcome::Refused;
          hit.why = Msg(7725, "the formula would become a constant");
        } else {
          try {
            const host::Area cell = host::Area::Cell(row, col);
            if (isFormula) {
              sheet.SetFormula(cell, after);
            } else if (const Variant& old = values(r, c); old.IsNumber() && !old.IsBoolean()) {
              // A number stays a number when the new text is one.
              const std::optional<double> n = ParseNumber(after);
              sheet.SetValue(cell, n ? Variant(*n) : Variant(after));
            } else {
              sheet.SetValue(cell, Variant(after));
            }
            hit.outcome = Outcome::Replaced;
          } catch (const host::HostError& e) {
            hit.outcome = Outcome::Refused;
            // A cell the host refuses is recorded, and the search goes on with the next cell.
            hit.why = e.what();
          }
        }
      }
      hits_.push_back(std::move(hit));
    }
  }
}

}  // namespace tf

#pragma once
// Global Find/Replace: finds a text in the cells of every worksheet of the open workbooks (or
// of the active one, or of the workbooks listed in the workbook index), in the cells' values
// or in their formulas, matching case or not, as part of a cell or as the whole cell, with the
// wildcards of FindPattern, and optionally replaces what matched. Each cell found is one hit
// with its book, sheet, address, the text before and after and what happened. A formula whose
// text changes is written back through the host, which parses it again: one the host refuses,
// or one that would stop being a formula, is left as it was and listed as refused. Protected
// sheets are searched but never changed. Long searches poll the status form's cancel between
// sheets; the hits up to a cancel are kept (and their replacements made).
//
// Indexed workbooks: one open in the session is searched (and changed) as it is open, in
// memory. Any other is opened through the host, searched and, when something was replaced,
// saved over its file (the host writes beside it and renames) and closed. Before a replace, a
// file that is read-only, locked for editing or no longer the size and age the index recorded
// is not opened; such a book, and one that cannot be opened, is one hit Skipped with why. A
// cancel in the middle of a book closes it unsaved (its replacements listed as not made);
// the books saved before stay saved.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "addin/host/Application.h"
#include "transform/FindPattern.h"
#include "workbooks/index/WorkbookIndexFile.h"

namespace tf {

class clsGlobalFind {
 public:
  enum class Outcome { Found, Replaced, Refused, Skipped };
  struct Hit {
    std::string book, sheet, address;
    std::string before, after;  // after: the text the cell has now (or would have, when refused)
    Outcome outcome = Outcome::Found;
    std::string why;            // for a refusal or a book skipped
  };

  std::string What;
  std::string Replacement;
  bool Replace = false;
  bool MatchCase = false;
  bool WholeCell = false;
  bool InFormulas = false;  // else in values (constants and formula results as text)
  bool AllWorkbooks = false;
  // The workbooks of the index instead of the open ones (their hits name the book by path).
  bool InIndexedWorkbooks = false;
  std::vector<WorkbookIndexFile::Entry> Indexed;
  // Sheets never searched (the result sheet of an earlier run, say): "book!sheet".
  std::vector<std::string> Skip;
  // Sheets whose names start with this (without regard to case) are never searched, in any
  // book: the result lists of earlier searches, saved in a book or not.
  std::string SkipSheetsStartingWith;

  // Searches (and replaces); false when nothing could be searched, with why in Error().
  bool Run(host::Application& app);
  const std::vector<Hit>& Hits() const { return hits_; }
  std::int64_t Count(Outcome outcome) const;
  bool Cancelled() const { return cancelled_; }
  const std::string& Error() const { return error_; }
  // The indexed workbooks saved with their replacements, by path.
  const std::vector<std::string>& SavedBooks() const { return saved_; }

  // The text with every match replaced (or the whole text, for a whole-cell match); the same
  // text when nothing matches. `matched` tells whether anything did.
  std::string ReplaceIn(const std::string& text, bool& matched) const;

 private:
  bool RunIndexed(host::Application& app);
  // False when a cancel stopped it before every sheet was searched.
  bool SearchBook(host::Workbook& book, const std::string& label, int percent);
  void SearchSheet(host::Worksheet& sheet, const std::string& bookName);
  // Why an indexed book is not opened; empty when it may be.
  std::string WhyNotOpened(const WorkbookIndexFile::Entry& entry) const;
  void SkipBook(const std::string& path, const std::string& why);
  std::string ReplaceWith(const FindPattern& pattern, const std::string& text, bool& matched) const;
  std::optional<FindPattern> pattern_;
  std::vector<Hit> hits_;
  std::vector<std::string> saved_;
  bool cancelled_ = false;
  std::string error_;
};

}  // namespace tf

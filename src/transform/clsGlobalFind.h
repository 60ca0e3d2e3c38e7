#pragma once
// Global Find/Replace: finds a text in the cells of every worksheet of the open workbooks (or
// of the active one), in the cells' values or in their formulas, matching case or not, as
// part of a cell or as the whole cell, and optionally replaces it. Each cell found is one hit
// with its book, sheet, address, the text before and after and what happened. A formula whose
// text changes is written back through the host, which parses it again: one the host refuses,
// or one that would stop being a formula, is left as it was and listed as refused. Protected
// sheets are searched but never changed. Long searches poll the status form's cancel between
// sheets; the hits up to a cancel are kept (and their replacements made).

#include <cstdint>
#include <string>
#include <vector>

#include "addin/host/Application.h"

namespace tf {

class clsGlobalFind {
 public:
  enum class Outcome { Found, Replaced, Refused };
  struct Hit {
    std::string book, sheet, address;
    std::string before, after;  // after: the text the cell has now (or would have, when refused)
    Outcome outcome = Outcome::Found;
    std::string why;            // for a refusal
  };

  std::string What;
  std::string Replacement;
  bool Replace = false;
  bool MatchCase = false;
  bool WholeCell = false;
  bool InFormulas = false;  // else in values (constants and formula results as text)
  bool AllWorkbooks = false;
  // Sheets never searched (the result sheet of an earlier run, say): "book!sheet".
  std::vector<std::string> Skip;

  // Searches (and replaces); false when nothing could be searched, with why in Error().
  bool Run(host::Application& app);
  const std::vector<Hit>& Hits() const { return hits_; }
  std::int64_t Count(Outcome outcome) const;
  bool Cancelled() const { return cancelled_; }
  const std::string& Error() const { return error_; }

  // The text with every match replaced (or the whole text, for a whole-cell match); the same
  // text when nothing matches. `matched` tells whether anything did.
  std::string ReplaceIn(const std::string& text, bool& matched) const;

 private:
  void SearchSheet(host::Worksheet& sheet, const std::string& bookName);
  std::vector<Hit> hits_;
  bool cancelled_ = false;
  std::string error_;
};

}  // namespace tf

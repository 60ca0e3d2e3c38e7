#include "transform/clsGlobalFind.h"

#include <algorithm>

#include "addin/TraceLog.h"
#include "addin/Ui.h"
#include "addin/host/HostError.h"
#include "addin/host/Workbook.h"
#include "addin/host/Worksheet.h"
#include "base/Address.h"
#include "base/Convert.h"
#include "base/TextOrder.h"
#include "resources/Messages.h"

namespace tf {

namespace {

bool SameText(std::string_view a, std::string_view b, bool matchCase) { return matchCase ? a == b : EqualsNoCase(a, b); }

// The length of the UTF-8 sequence a lead byte starts (1 for a stray byte).
std::size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

std::string clsGlobalFind::ReplaceIn(const std::string& text, bool& matched) const {
  matched = false;
  if (What.empty()) return text;
  if (WholeCell) {
    matched = SameText(text, What, MatchCase);
    return matched ? Replacement : text;
  }
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    // Matches start on character boundaries only, so a match never splits a character.
    if (i + What.size() <= text.size() && SameText(std::string_view(text).substr(i, What.size()), What, MatchCase)) {
      out += Replacement;
      i += What.size();
      matched = true;
      continue;
    }
    const std::size_t n = std::min(SequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
    out.append(text, i, n);
    i += n;
  }
  return matched ? out : text;
}

std::int64_t clsGlobalFind::Count(Outcome outcome) const {
  return std::count_if(hits_.begin(), hits_.end(), [&](const Hit& h) { return h.outcome == outcome; });
}

bool clsGlobalFind::Run(host::Application& app) {
  hits_.clear();
  cancelled_ = false;
  error_.clear();
  if (What.empty()) {
    error_ = Msg(7720, "Enter the text to find.");
    return false;
  }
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
  Ui& ui = CurrentUi();
  std::int32_t total = 0, done = 0;
  for (const host::WorkbookPtr& b : books) total += b->WorksheetCount();
  for (const host::WorkbookPtr& book : books) {
    const std::string bookName = book->Name();
    for (std::int32_t i = 1; i <= book->WorksheetCount(); ++i) {
      if (ui.StatusCancelRequested()) {
        cancelled_ = true;
        Log("clsGlobalFind.Run: cancelled by the user; the hits so far are kept");
        Log("End: clsGlobalFind.Run");
        return true;
      }
      host::WorksheetPtr sheet = book->WorksheetAt(i);
      ui.StatusShow(Msg(7722, "Searching ") + bookName, sheet->Name(), total > 0 ? 100 * done / total : 0);
      ++done;
      const std::string key = bookName + "!" + sheet->Name();
      if (std::any_of(Skip.begin(), Skip.end(), [&](const std::string& s) { return EqualsNoCase(s, key); })) continue;
      SearchSheet(*sheet, bookName);
    }
  }
  Log("End: clsGlobalFind.Run");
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
      const std::string after = ReplaceIn(text, matched);
      if (!matched) continue;
      const std::int32_t row = used.row1 + r - 1, col = used.col1 + c - 1;
      Hit hit{bookName, sheet.Name(), CellAddress(row, col), text, text, Outcome::Found, {}};
      if (Replace) {
        hit.after = after;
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
            hit.why = e.what();
          }
        }
      }
      hits_.push_back(std::move(hit));
    }
  }
}

}  // namespace tf

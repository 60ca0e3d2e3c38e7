/*
 * Groups the data rows of a schema's sheet by one column's value, or by the period of the date in
 * it, and writes each group under the header row onto a sheet or workbook of its own. Plan must
 * run first: it fills parts_ with each group's label and source rows in key order. Run then walks
 * parts_, checking the status cancel before each one, and either adds a sheet or hands the part to
 * MakeWorkbook; both copy through CopyPart. Each Run resets made_, cancelled_ and error_, which
 * report how far it got, and a HostError from the host ends Run with its message kept.
 */
#include "transform/clsSplitSheet.h"

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <map>

#include "addin/ProgramState.h"
#include "addin/TraceLog.h"
#include "addin/Ui.h"
#include "addin/host/Constants.h"
#include "addin/host/HostError.h"
#include "addin/host/Application.h"
#include "addin/host/Workbook.h"
#include "base/Compare.h"
#include "base/DateSerial.h"
#include "base/TextOrder.h"
#include "resources/Messages.h"
#include "table/UniqueSheet.h"
#include "table/clsWorksheetSchema.h"

namespace tf {

namespace {

// Map keys are ordered by CompareValues, so values that compare equal share one group, and the
// map's iteration order is the groups' order.
struct VariantLess {
  bool operator()(const Variant& a, const Variant& b) const { return CompareValues(a, b) < 0; }
};

// The grouping key for a period: the serial of the period's first day, with any time of day
// dropped first. For an August date as Quarter, (8-1)/3*3+1 = 7, so the key is July 1. Day keeps
// the day itself.
double PeriodStart(double serial, clsSplitSheet::Period period) {
  const DateParts p = SplitSerial(std::floor(serial));
  switch (period) {
    case clsSplitSheet::Period::Month: return DateSerial(p.year, p.month, 1);
    case clsSplitSheet::Period::Quarter: return DateSerial(p.year, (p.month - 1) / 3 * 3 + 1, 1);
    case clsSplitSheet::Period::Year: return DateSerial(p.year, 1, 1);
    default: return std::floor(serial);
  }
}

}  // namespace

clsSplitSheet::clsSplitSheet() { Log("+clsSplitSheet"); }

clsSplitSheet::~clsSplitSheet() { Log("-clsSplitSheet"); }

// The quarter number is (month-1)/3+1, so November gives 10/3+1 = 4 and "2024 Q4". Day and None
// fall to the default, "YYYY-MM-DD".
std::string clsSplitSheet::PeriodLabel(double serial, Period period) {
  const DateParts p = SplitSerial(std::floor(serial));
  char text[32];
  switch (period) {
    case Period::Month: std::snprintf(text, sizeof text, "%04d-%02d", p.year, p.month); break;
    case Period::Quarter: std::snprintf(text, sizeof text, "%04d Q%d", p.year, (p.month - 1) / 3 + 1); break;
    case Period::Year: std::snprintf(text, sizeof text, "%04d", p.year); break;
    default: std::snprintf(text, sizeof text, "%04d-%02d-%02d", p.year, p.month, p.day); break;
  }
  return text;
}

std::string clsSplitSheet::ValidSheetName(const std::string& label) {
  std::string name;
  for (char c : label) {
    // Each refused byte becomes exactly one "_", so the length is unchanged and no length limit is
    // applied here.
    const bool refused = c == ':' || c == '\\' || c == '/' || c == '?' || c == '*' || c == '[' || c == ']' ||
                         static_cast<unsigned char>(c) < 0x20;
    name += refused ? '_' : c;
  }
  while (!name.empty() && name.front() == '\'') name.erase(name.begin());
  while (!name.empty() && name.back() == '\'') name.pop_back();
  // An empty name, or one of blanks only, would be no usable sheet name, so it becomes "(Blank)".
  if (name.find_first_not_of(' ') == std::string::npos) name = Msg(7430, "(Blank)");
  return name;
}

std::string clsSplitSheet::ValidFileName(const std::string& label) {
  std::string name;
  for (char c : label) {
    const bool refused = c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' ||
                         c == '|' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    name += refused ? '_' : c;
  }
  // The cut is made at 120 bytes. While the byte at the cut is a UTF-8 continuation byte
  // (10xxxxxx), the cut moves back to that character's lead byte. For example, a 3-byte character
  // starting at byte 119 is dropped whole rather than split.
  if (name.size() > 120) {
    std::size_t cut = 120;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;  // whole characters
    name.resize(cut);
  }
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
  while (!name.empty() && name.front() == ' ') name.erase(name.begin());
  // Trimming can leave nothing (say, a label of dots), so the fallback is applied after it.
  if (name.empty()) name = Msg(7430, "(Blank)");
  return name;
}

bool clsSplitSheet::Plan() {
  parts_.clear();
  error_.clear();
  // Row 1 is the header. The column must be between 1 and nDataCols.
  if (Source == nullptr || !Source->IsSheetOpen() || Column < 1 || Column > Source->nDataCols()) {
    error_ = "nothing to split";
    return false;
  }
  const std::int32_t last = Source->LastRow();
  std::map<Variant, std::size_t, VariantLess> index;
  Part blank;
  blank.label = ByPeriod == Period::None ? Msg(7430, "(Blank)") : Msg(7431, "(No Date)");
  if (last >= 2) {
    // The column is read in one block from row 2, so block row r-1 holds sheet row r.
    const Block values = Source->ColumnValues(Column, 2, last);
    const host::WorksheetPtr& sheet = Source->Worksheet();
    for (std::int32_t r = 2; r <= last; ++r) {
      const Variant& v = values(r - 1, 1);
      // By value, only an empty cell has no key. By period, anything that is not a number has
      // none, and booleans count as no date as well.
      const bool noKey = ByPeriod == Period::None ? v.IsEmpty() : !v.IsNumber() || v.IsBoolean();
      if (noKey) {
        blank.sourceRows.push_back(r);
        continue;
      }
      // For a period split, every date in the same month, quarter or year maps to one key.
      const Variant key = ByPeriod == Period::None ? v : Variant(PeriodStart(v.Number(), ByPeriod));
      // The 0 is a placeholder; a new key gets the index of the Part pushed for it.
      auto [at, added] = index.try_emplace(key, 0);
      if (added) {
        Part part;
        // A group is named as its first cell shows it ("East", "03/05/2024", "12.50").
        part.label = ByPeriod == Period::None ? sheet->GetText(r, Column) : PeriodLabel(v.Number(), ByPeriod);
        parts_.push_back(std::move(part));
        at->second = parts_.size() - 1;
      }
      parts_[at->second].sourceRows.push_back(r);
    }
  }
  // Key order: the map's order, the rows without a key last.
  std::vector<Part> ordered;
  // The parts are rebuilt in map key order; they were pushed in order of first appearance. Rows
  // without a key come last.
  ordered.reserve(index.size() + 1);
  for (const auto& [key, i] : index) ordered.push_back(std::move(parts_[i]));
  if (!blank.sourceRows.empty()) ordered.push_back(std::move(blank));
  parts_ = std::move(ordered);
  for (Part& p : parts_) p.rows = static_cast<std::int32_t>(p.sourceRows.size());
  // A sheet with only a header, or no rows at all, leaves nothing to split.
  if (parts_.empty()) {
    error_ = Msg(7432, "The sheet has no rows to split.");
    return false;
  }
  if (static_cast<std::int32_t>(parts_.size()) > kMaxSheets) {
    error_ = Msg(7433, "The split would make ") + std::to_string(parts_.size()) +
             Msg(7434, " sheets; at most 250 are made. Choose a column with fewer groups or a longer period.");
    return false;
  }
  return true;
}

bool clsSplitSheet::Run() {
  made_ = 0;
  cancelled_ = false;
  error_.clear();
  // parts_ is empty unless Plan succeeded.
  if (Source == nullptr || !Source->IsSheetOpen() || parts_.empty()) {
    error_ = "nothing to split";
    return false;
  }
  Log("Begin: clsSplitSheet.Run");
  Ui& ui = CurrentUi();
  const host::WorksheetPtr source = Source->Worksheet();
  const std::string status = Msg(7435, "Splitting ") + Source->SheetName();
  std::string folder, stem;
  std::vector<std::string> taken;
  if (ToWorkbooks) {
    folder = source->Parent()->Path();
    if (folder.empty()) {
      error_ = Msg(7750, "the workbook has never been saved, so there is no folder to write the workbooks in; save it first");
      return false;
    }
    stem = source->Parent()->Name();
    // The extension is cut at the last dot, except a dot at position 0, so ".xlsx" alone stays as
    // it is.
    if (const std::size_t dot = stem.rfind('.'); dot != std::string::npos && dot > 0) stem.resize(dot);
  }
  try {
    source->Activate();
    for (std::size_t i = 0; i < parts_.size(); ++i) {
      // The cancel is checked before each part, so every part already made stays made.
      if (ui.StatusCancelRequested()) {
        cancelled_ = true;
        Log("clsSplitSheet.Run: cancelled by the user; the sheets made so far are kept");
        break;
      }
      Part& part = parts_[i];
      // The percent counts the parts done before this one: the third of four shows 50.
      ui.StatusShow(status, part.label, static_cast<int>(100.0 * static_cast<double>(i) / parts_.size()));
      if (ToWorkbooks) {
        // MakeWorkbook returns false only when the user cancelled at the existing-file question.
        if (!MakeWorkbook(part, folder, stem, taken)) break;
        continue;
      }
      host::WorksheetPtr to = AddUniqueSheet(*source->Parent(), ValidSheetName(part.label));
      if (!to) throw host::HostError("the sheet for " + part.label + " could not be added");
      // The host may have given the sheet a different name than asked, so the name it actually got
      // is kept.
      part.sheetName = to->Name();
      // The sheet is counted before copying, so a sheet whose copy throws is still counted as
      // made.
      ++made_;
      CopyPart(part, *to);
    }
  } catch (const host::HostError& e) {
    error_ = e.what();
    Log({"*** Error: clsSplitSheet.Run: ", e.what()});
    return false;
  }
  Log("End: clsSplitSheet.Run");
  return true;
}

void clsSplitSheet::CopyPart(const Part& part, host::Worksheet& to) const {
  const host::WorksheetPtr source = Source->Worksheet();
  const std::int32_t cols = Source->ColumnCount();
  auto copy = [&](std::int32_t from, std::int32_t through, std::int32_t at) {
    const host::Area area{from, 1, through, cols};
    // Formats are pasted first, then values, so formulas arrive as their results.
    source->CopyTo(area, to, at, 1, host::PasteType::Formats);
    source->CopyTo(area, to, at, 1, host::PasteType::Values);
  };
  // Row 1 is the header, copied to row 1.
  copy(1, 1, 1);
  // Consecutive source rows go over in one block.
  std::int32_t at = 2;
  // Runs of consecutive rows are copied as one block. With source rows 3,4,5,9, rows 3..5 go to
  // rows 2..4 and row 9 goes to row 5.
  for (std::size_t k = 0; k < part.sourceRows.size();) {
    std::size_t end = k;
    while (end + 1 < part.sourceRows.size() && part.sourceRows[end + 1] == part.sourceRows[end] + 1) ++end;
    copy(part.sourceRows[k], part.sourceRows[end], at);
    at += static_cast<std::int32_t>(end - k + 1);
    k = end + 1;
  }
  for (std::int32_t c = 1; c <= cols; ++c) to.SetColumnWidth(c, c, source->ColumnWidth(c));
}

// Writes one group into a workbook of its own. False when the user cancelled at the question
// about an existing file. The source workbook is active again afterwards.
bool clsSplitSheet::MakeWorkbook(Part& part, const std::string& folder, const std::string& stem,
                                 std::vector<std::string>& taken) {
  const host::WorksheetPtr source = Source->Worksheet();
  const host::WorkbookPtr home = source->Parent();
  const std::string base = ValidFileName(stem + " - " + part.label);
  const auto isTaken = [&](const std::string& name) {
    return std::any_of(taken.begin(), taken.end(), [&](const std::string& t) { return EqualsNoCase(t, name); });
  };
  std::string name = base + ".xlsx";
  // The name is made unique among the names used in this run, ignoring case: a second "Book -
  // East.xlsx" becomes "Book - East (2).xlsx".
  for (int n = 2; isTaken(name); ++n) name = base + " (" + std::to_string(n) + ").xlsx";
  std::error_code ec;
  // With the error_code overload, a failed check counts as the file not existing.
  if (std::filesystem::exists(std::filesystem::path(folder) / name, ec)) {
    const MsgBoxResult answer = CurrentUi().MsgBox(
        Msg(7751, "The file ") + name + Msg(7752, " exists already in ") + folder + Msg(7753, ". Replace it?") + "\n" +
            Msg(7757, "(No: write the workbook under a free name.)"),
        MsgBoxButtons::YesNoCancel, Msg(1824, "Confirm"));
    if (answer == MsgBoxResult::Cancel) {
      cancelled_ = true;
      Log("clsSplitSheet.Run: cancelled at the question about an existing file");
      return false;
    }
    // On No, the number is raised until the name is free both in this run and on disk. On Yes, the
    // name stays as it is.
    if (answer == MsgBoxResult::No) {
      for (int n = 2; isTaken(name) || std::filesystem::exists(std::filesystem::path(folder) / name, ec); ++n) {
        name = base + " (" + std::to_string(n) + ").xlsx";
      }
    }
  }
  // The name is reserved before writing, so later parts avoid it even if this part fails.
  taken.push_back(name);
  host::Application& app = *gState().application;
  host::WorkbookPtr book = app.AddWorkbook();
  try {
    host::WorksheetPtr to = book->ActiveSheet();
    to->SetName(UniqueSheetName(*book, ValidSheetName(part.label), 31));
    CopyPart(part, *to);
    book->SaveAs((std::filesystem::path(folder) / name).string());
  } catch (...) {
    book->Close(false);
    home->Activate();
    throw;
  }
  book->Close(false);
  home->Activate();
  source->Activate();
  part.fileName = name;
  // In workbook mode sheetName holds the file name, so whatever lists the parts by sheetName shows
  // the file.
  part.sheetName = name;
  ++made_;
  return true;
}

}  // namespace tf

// tallyframe info FILE [--decimal SEP] [--thousands SEP] [--dates ORDER]: what a workbook holds,
// sheet by sheet: visibility, used range and the column headers (the first row of the used range).

#include <cstdio>
#include <string>

#include "AppSession.h"
#include "Commands.h"
#include "CsvFlags.h"
#include "base/Address.h"
#include "base/Convert.h"
#include "hosts/embedded/EmbeddedWorkbook.h"

namespace tf::app {

namespace {

const char* const kUsage =
    "usage: tallyframe info FILE [--decimal SEP] [--thousands SEP] [--dates ORDER]\n"
    "  Lists the sheets of an .xlsx, .xlsm or .csv file with their visibility, used range\n"
    "  and column headers.\n";

// Maps each of the three visibility values to its printed word; a value outside the switch falls
// through to "visible".
const char* VisibilityText(embedded::SheetVisibility v) {
  switch (v) {
    case embedded::SheetVisibility::Visible: return "visible";
    case embedded::SheetVisibility::Hidden: return "hidden";
    case embedded::SheetVisibility::VeryHidden: return "very hidden";
  }
  return "visible";
}

// Groups the decimal digits of n in threes by putting a comma before each digit whose count of
// remaining digits is a multiple of three: for 1234567 (seven digits) commas go before index 1
// (six remaining) and index 4 (three remaining), giving "1,234,567".
std::string Thousands(std::int64_t n) {
  std::string digits = std::to_string(n), out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// "1 comment", "2,000 comments".
std::string Count(std::int64_t n, const char* one, const char* many) { return Thousands(n) + " " + (n == 1 ? one : many); }

// Any argument the CSV flag parser does not take counts as the file path, so exactly one such
// argument must be given.
int RunInfo(const Args& args) {
  if (AsksForHelp(args)) return PrintUsage(kInfoSubcommand);
  std::string path;
  AppSession::Options options = AppSession::FilesOnly();
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string problem;
    // A taken flag with a non-empty problem is a usage error; a taken flag with an empty problem
    // is accepted and the loop moves on.
    if (TakeCsvFlag(args, i, options.csv, problem)) {
      if (!problem.empty()) return UsageError(kInfoSubcommand, problem);
      continue;
    }
    if (!path.empty()) return UsageError(kInfoSubcommand, "one file only");
    path = args[i];
  }
  if (path.empty()) return UsageError(kInfoSubcommand, "give the file");
  AppSession session("info", std::move(options));
  const host::WorkbookPtr opened = session.Open(path, true);
  if (!opened) return session.FailureStatus();
  // The cast needs the opened workbook to be an embedded one, because the report reads the
  // in-memory book model directly.
  const embedded::Book& book = static_cast<embedded::EmbeddedWorkbook&>(*opened).Model();

  std::printf("File: %s\n", path.c_str());
  const embedded::DocumentProperties& p = book.properties;
  if (!p.title.empty()) std::printf("Title: %s\n", p.title.c_str());
  if (!p.author.empty()) std::printf("Author: %s\n", p.author.c_str());
  if (!p.company.empty()) std::printf("Company: %s\n", p.company.c_str());
  // Each note starts with ", " so the notes can be appended straight after the closing parenthesis
  // of the Sheets line.
  std::string notes;
  if (book.date1904) notes += ", 1904 date system";
  if (!book.vbaProject.empty()) notes += ", macros";
  if (!book.names.empty()) notes += ", " + std::to_string(book.names.size()) + " defined name" + (book.names.size() == 1 ? "" : "s");
  std::printf("Sheets: %d (active: %s)%s\n", book.SheetCount(), book.SheetAt(book.activeSheet).Name().c_str(), notes.c_str());
  for (std::int32_t i = 0; i < book.SheetCount(); ++i) {
    const embedded::Sheet& s = book.SheetAt(i);
    // Sheets are numbered from 1 in the output, while SheetAt takes indexes from 0.
    std::printf("\nSheet %d: %s (%s%s)\n", i + 1, s.Name().c_str(), VisibilityText(s.visibility),
                s.protection.contents ? ", protected" : "");
    // An empty sheet prints no used range, headers or extras.
    if (!s.HasUsedCells()) {
      std::printf("  Used range: none (the sheet is empty)\n");
      continue;
    }
    const host::Area used = s.UsedArea();
    std::printf("  Used range: %s (%s x %s)\n", RangeAddress(used.row1, used.col1, used.row2, used.col2).c_str(),
                Count(used.RowCount(), "row", "rows").c_str(), Count(used.ColCount(), "column", "columns").c_str());
    std::string headers;
    // The headers come from the first row of the used range, not always from row 1. Cells are
    // joined with " | ", and an empty display text shows as "(blank)".
    for (std::int32_t c = used.col1; c <= used.col2; ++c) {
      if (c > used.col1) headers += " | ";
      const std::string text = DisplayText(s.Value(used.row1, c));
      headers += text.empty() ? "(blank)" : text;
    }
    std::printf("  Columns: %s\n", headers.c_str());
    std::string extras;
    // Turns a container's size into the signed type that Count takes.
    auto size = [](const auto& container) { return static_cast<std::int64_t>(container.size()); };
    // Counts the cells of the formulas list plus the cells that shared formulas cover, so the
    // total can be positive even when the formulas list is empty.
    const std::int64_t formulaCells = size(s.formulas) + s.SharedFormulaCells();
    if (formulaCells > 0) extras += ", " + Count(formulaCells, "formula", "formulas");
    if (!s.comments.empty()) extras += ", " + Count(size(s.comments), "comment", "comments");
    if (!s.hyperlinks.empty()) extras += ", " + Count(size(s.hyperlinks), "hyperlink", "hyperlinks");
    if (!s.merged.empty()) extras += ", " + Count(size(s.merged), "merged area", "merged areas");
    if (s.autoFilter) extras += ", auto-filter";
    if (s.view.frozen) extras += ", frozen panes";
    // substr(2) drops the ", " before the first extra; the line is left out when there are no
    // extras.
    if (!extras.empty()) std::printf("  Also: %s\n", extras.substr(2).c_str());
  }
  return kExitOk;
}

}  // namespace

const Subcommand kInfoSubcommand = {"info", "list the sheets, used ranges and column headers of a workbook file", kUsage,
                                    RunInfo, true};

}  // namespace tf::app

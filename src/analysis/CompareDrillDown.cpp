/*
 * Handles double-clicks on a Compare Sheets result by finding and selecting the source rows behind
 * the clicked row. Describe reads the comment on A1 into the book and sheet of each side and their
 * key columns. SideOfColumn maps the clicked column to side 1 or 2 from the result's column
 * layout. SourceRows opens that side's sheet through its schema and collects every data row whose
 * key cells equal the result row's first cells. DrillDown falls back to the other side and selects
 * those rows; each call parses the comment again, so nothing is kept between clicks.
 */
#include "analysis/CompareDrillDown.h"

#include <exception>
#include <optional>

#include "addin/TraceLog.h"
#include "addin/host/Application.h"
#include "addin/host/HostError.h"
#include "addin/host/Range.h"
#include "addin/host/Workbook.h"
#include "base/Compare.h"
#include "base/Text.h"
#include "resources/Messages.h"
#include "table/TableHost.h"
#include "table/clsWorksheetSchema.h"

namespace tf {

namespace {

// Indexed by side 1 and 2; element 0 is never filled, so the side number indexes directly.
struct Description {
  std::string book[3], sheet[3];
  std::vector<std::string> keys[3];
};

// Comma-separated column names, trimmed, with empty items dropped: "A, ,B" gives A and B.
std::vector<std::string> Names(const std::string& list) {
  std::vector<std::string> names;
  for (const std::string& part : Split(list, ",")) {
    std::string name = Trim(part);
    if (!name.empty()) names.push_back(std::move(name));
  }
  return names;
}

// Without a '!' the whole text is the sheet and the book stays empty, which SourceRows reads as
// the result's own workbook.
void SplitReference(const std::string& text, std::string& book, std::string& sheet) {
  const std::size_t bang = text.find('!');
  book = bang == std::string::npos ? std::string() : text.substr(0, bang);
  sheet = bang == std::string::npos ? text : text.substr(bang + 1);
}

std::optional<Description> Describe(const host::Worksheet& result) {
  const std::optional<host::CommentInfo> comment = result.GetComment(1, 1);
  if (!comment) return std::nullopt;
  const std::vector<std::string> lines = Split(ReplaceAll(comment->text, "\r", ""), "\n");
  // Only a comment whose first line is the Compare Sheets title counts; any other comment on A1
  // makes the sheet no comparison.
  if (lines.empty() || !EqualsNoCase(Trim(lines.front()), "Tallyframe" + Msg(7415, " Compare Sheets"))) return std::nullopt;
  Description d;
  const std::string from = Msg(1789, "From ");
  const std::string with = Msg(7416, "With ");
  const std::string group2 = Msg(7417, "Group By 2 ");
  const std::string group1 = Msg(1795, "Group By ");
  // Lines are matched by prefix; "Group By 2 " is tested before "Group By " because, in the
  // default texts, the second is a prefix of the first and would take the sheet 2 keys.
  for (const std::string& line : lines) {
    auto starts = [&](const std::string& p) { return line.compare(0, p.size(), p) == 0; };
    if (starts(from)) SplitReference(line.substr(from.size()), d.book[1], d.sheet[1]);
    else if (starts(with)) SplitReference(line.substr(with.size()), d.book[2], d.sheet[2]);
    else if (starts(group2)) d.keys[2] = Names(line.substr(group2.size()));
    else if (starts(group1)) d.keys[1] = Names(line.substr(group1.size()));
  }
  // Each sheet 1 key must pair with a sheet 2 key, since the key count also fixes how many leading
  // result cells form the key.
  if (d.sheet[1].empty() || d.sheet[2].empty() || d.keys[1].empty() || d.keys[1].size() != d.keys[2].size()) {
    return std::nullopt;
  }
  return d;
}

}  // namespace

CompareDrillDown& CompareDrillDown::Instance() {
  static CompareDrillDown* instance = new CompareDrillDown;  // heard for the process's life
  return *instance;
}

int CompareDrillDown::SideOfColumn(const host::WorksheetPtr& result, std::int32_t col) {
  if (!result) return 0;
  const std::optional<Description> d = Describe(*result);
  if (!d) return 0;
  // With 2 keys and one value column the used width is 8: columns 3, 4 and 5 are sheet 1, sheet 2
  // and difference, 6 and 7 the row counts, 8 the status, so columns 4 and 7 give side 2 and the
  // rest side 1.
  const auto keys = static_cast<std::int32_t>(d->keys[1].size());
  const std::int32_t width = result->UsedArea().col2;
  // Keys, then (sheet 1, sheet 2, difference) per value, then the two row counts and the status.
  if (col == width - 1) return 2;
  // (col - keys) % 3 == 2 picks the middle of each triple, the sheet 2 value.
  if (col > keys && col < width - 2 && (col - keys) % 3 == 2) return 2;
  return 1;
}

bool CompareDrillDown::SourceRows(const host::WorksheetPtr& result, std::int32_t row, int side,
                                  host::WorksheetPtr& source, std::vector<std::int32_t>& rows, std::string& error) {
  // Outputs are reset first so that every failure return leaves no rows and no source.
  rows.clear();
  source = nullptr;
  try {
    const std::optional<Description> d = result ? Describe(*result) : std::nullopt;
    if (!d || (side != 1 && side != 2)) {
      error = Msg(1663, "The sheet is no result whose rows lead to source rows.");
      return false;
    }
    // Row 1 is the header; rows past the used area hold nothing.
    if (row < 2 || row > result->UsedArea().row2) {
      error = Msg(1662, "Only a data row of a result leads to source rows.");
      return false;
    }
    host::WorkbookPtr book = d->book[side].empty() ? result->Parent() : HostApp().FindWorkbook(d->book[side]);
    source = book ? book->FindWorksheet(d->sheet[side]) : nullptr;
    clsWorksheetSchema schema;
    if (!source || !schema.Init(source->Parent()->Name(), source->Name(), false, true)) {
      error = Msg(1661, "The source sheet is not open: ") + d->sheet[side];
      source = nullptr;
      return false;
    }
    // The equal key counts checked in Describe let the result's first K cells serve as the key for
    // either side.
    const auto K = static_cast<std::int32_t>(d->keys[side].size());
    const Block key = result->GetValues(host::Area{row, 1, row, K});
    std::vector<std::int32_t> columns;
    for (const std::string& name : d->keys[side]) {
      const std::int32_t c = schema.ColumnNumber(name);
      if (c < 1 || c > schema.nDataCols()) {
        error = Msg(1600, "The column ") + name + Msg(1601, " is not in the worksheet ") + source->Name() + ".";
        return false;
      }
      columns.push_back(c);
    }
    if (schema.LastRow() >= 2) {
      // The whole sheet is read as one block and compared in memory; rows come out ascending,
      // which the grouping into runs in DrillDown relies on.
      const Block data = schema.ValuesEx(1, 1, schema.LastRow(), schema.ColumnCount());
      for (std::int32_t r = 2; r <= schema.LastRow(); ++r) {
        bool same = true;
        for (std::int32_t k = 0; k < K && same; ++k) {
          same = CompareValues(data(r, columns[static_cast<std::size_t>(k)]), key(1, k + 1)) == 0;
        }
        if (same) rows.push_back(r);
      }
    }
    if (rows.empty()) error = Msg(1665, "No source row holds the row's values any more.");
    return !rows.empty();
  } catch (const host::HostError& e) {
    error = e.what();
    return false;
  }
}

bool CompareDrillDown::DrillDown(const host::WorksheetPtr& result, std::int32_t row, int side) {
  host::WorksheetPtr source;
  std::vector<std::int32_t> rows;
  std::string error;
  // When both sides fail, the second try overwrites the first error, so only the other side's
  // reason is logged.
  if (!SourceRows(result, row, side, source, rows, error)) {
    // A key found on the other side only: that side holds its rows.
    const int other = side == 1 ? 2 : 1;
    if (!SourceRows(result, row, other, source, rows, error)) {
      Log({"CompareDrillDown: ", error});
      return false;
    }
  }
  try {
    std::vector<host::Area> areas;
    // Consecutive rows merge into one area: rows 3, 4, 5 and 9 give the areas 3-5 and 9-9.
    for (std::size_t i = 0; i < rows.size();) {
      std::size_t j = i;
      while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1) ++j;
      areas.push_back(host::Area::Rows(rows[i], rows[j]));
      i = j + 1;
    }
    // The workbook is activated before its sheet and the selection made only then; the active cell
    // is column 1 of the first row.
    source->Parent()->Activate();
    source->Activate();
    source->SelectAreas(areas, rows.front(), 1);
    return true;
  } catch (const host::HostError& e) {
    Log({"*** Error: CompareDrillDown: ", e.what()});
    return false;
  }
}

void CompareDrillDown::SheetBeforeDoubleClick(const host::WorksheetPtr& sheet, const host::Range& target, bool& cancel) {
  try {
    // Leaves the event alone when it is already cancelled, or when the target is several cells or
    // the header row.
    if (cancel || !sheet || target.IsNothing() || target.Count() != 1 || target.Row() < 2) return;
    const int side = SideOfColumn(sheet, target.Column());
    if (side == 0) return;
    // Cancel is set only after a successful drill-down, so otherwise the host's own double-click
    // action still runs.
    if (DrillDown(sheet, target.Row(), side)) cancel = true;
  } catch (const std::exception& e) {
    // The host's own action goes on whatever failed here.
    Log({"*** Error: CompareDrillDown.SheetBeforeDoubleClick: ", e.what()});
  }
}

}  // namespace tf

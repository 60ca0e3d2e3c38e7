/*
 * Leads from a row of a result sheet back to the source rows it came from. Describe reads the
 * comment on A1 to learn the result's kind and its key column names, and SourceSheet finds the
 * source sheet named for the result. For a summary, SourceRows matches the row's first key cells
 * against every source row. For duplicates and top items it starts from the row's OriginalRow
 * value, and for duplicates it widens this to all rows sharing the keys. DrillDown selects those
 * rows as runs of whole rows, and the double-click handler calls it, cancelling the host's action
 * only when the drill-down worked.
 */
#include "analysis/ResultDrillDown.h"

#include <algorithm>
#include <optional>

#include "addin/TraceLog.h"
#include "addin/host/Application.h"
#include "addin/host/HostError.h"
#include "addin/host/Range.h"
#include "addin/host/Workbook.h"
#include "base/Compare.h"
#include "base/Text.h"
#include "resources/MenuAppEvents.h"
#include "resources/Messages.h"
#include "table/TableHost.h"
#include "table/clsWorksheetSchema.h"

namespace tf {

namespace {

// None means the sheet is not a result that leads to source rows.
enum class Kind { None, Duplicates, Summary, TopItems };

struct Description {
  Kind kind = Kind::None;
  std::vector<std::string> keys;  // the grouping columns it names
  bool sameSameDifferent = false;
};

// The line after a prefix ("Group By " -> "Region, Vendor"), when the description has one.
std::optional<std::string> LineAfter(const std::vector<std::string>& lines, const std::string& prefix) {
  // The first line starting with the prefix wins; the rest of that line can be empty.
  for (const std::string& line : lines) {
    if (line.size() >= prefix.size() && line.compare(0, prefix.size(), prefix) == 0) return line.substr(prefix.size());
  }
  return std::nullopt;
}

std::vector<std::string> Names(const std::string& list) {
  std::vector<std::string> names;
  // Empty parts are dropped: "Region, , Vendor" gives Region and Vendor.
  for (const std::string& part : Split(list, ",")) {
    std::string name = Trim(part);
    if (!name.empty()) names.push_back(std::move(name));
  }
  return names;
}

Description Describe(const host::Worksheet& sheet) {
  Description d;
  // Without a comment on A1 the sheet counts as no result.
  const std::optional<host::CommentInfo> comment = sheet.GetComment(1, 1);
  if (!comment) return d;
  // Carriage returns are removed so that CRLF and LF comments split alike.
  const std::vector<std::string> lines = Split(ReplaceAll(comment->text, "\r", ""), "\n");
  if (lines.empty()) return d;
  const std::string first = Trim(lines.front());
  // The first line must equal "Tallyframe" plus the localised title of a kind, ignoring case.
  if (EqualsNoCase(first, "Tallyframe" + Msg(1644, " Duplicates"))) {
    d.kind = Kind::Duplicates;
    if (auto list = LineAfter(lines, Msg(1985, "Duplicate Fields "))) d.keys = Names(*list);
    // The option only has to be present; any text after it is ignored.
    d.sameSameDifferent = LineAfter(lines, Msg(1986, "Option Same, Same, Different")).has_value();
  } else if (EqualsNoCase(first, "Tallyframe" + Msg(2469, " Summarized Profile"))) {
    d.kind = Kind::Summary;
    if (auto list = LineAfter(lines, Msg(1795, "Group By "))) d.keys = Names(*list);
    // A summary naming no group columns has nothing to match on.
    if (d.keys.empty()) d.kind = Kind::None;
  } else if (EqualsNoCase(first, "Tallyframe" + Msg(2481, " Top/Bottom Items Profile"))) {
    // Top items record no keys, so only their OriginalRow value leads back.
    d.kind = Kind::TopItems;
  }
  return d;
}

// The column headed "OriginalRow" in the nearest header row above the row (a result appended
// below another has its own header row): its column, 0 when none.
std::int32_t OriginalRowColumn(host::Worksheet& sheet, std::int32_t row) {
  const std::string header = Msg(2289, "OriginalRow");
  const host::Area used = sheet.UsedArea();
  // Scans upward from the row above and stops at the first match, so a result appended lower down
  // uses its own header.
  for (std::int32_t r = row - 1; r >= 1; --r) {
    const Block line = sheet.GetValues(host::Area{r, 1, r, used.col2});
    for (std::int32_t c = 1; c <= line.Cols(); ++c) {
      if (line(1, c).IsString() && EqualsNoCase(line(1, c).Text(), header)) return c;
    }
  }
  return 0;
}

std::optional<std::int32_t> SourceRowOf(host::Worksheet& sheet, std::int32_t row) {
  const std::int32_t col = OriginalRowColumn(sheet, row);
  if (col == 0) return std::nullopt;
  const Variant v = sheet.GetValues(host::Area::Cell(row, col))(1, 1);
  // Header row, out-of-range and non-numeric values give nothing; a fractional value is truncated,
  // so 7.9 gives row 7.
  if (!v.IsNumber() || v.Number() < 2 || v.Number() > kMaxRows) return std::nullopt;
  return static_cast<std::int32_t>(v.Number());
}

// The source rows whose key columns hold these values.
std::vector<std::int32_t> RowsWithKeys(const clsWorksheetSchema& source, const std::vector<std::int32_t>& columns,
                                       const std::vector<Variant>& values) {
  std::vector<Block> keyColumns;
  // The blocks start at sheet row 2, so block row r is sheet row r + 1.
  for (std::int32_t c : columns) keyColumns.push_back(source.ColumnValues(c, 2, source.LastRow()));
  std::vector<std::int32_t> rows;
  for (std::int32_t r = 1; r <= source.LastRow() - 1; ++r) {
    bool same = true;
    // A row matches only when every key compares equal under CompareValues.
    for (std::size_t k = 0; k < columns.size() && same; ++k) same = CompareValues(keyColumns[k](r, 1), values[k]) == 0;
    if (same) rows.push_back(r + 1);
  }
  return rows;
}

host::WorksheetPtr SourceSheet(const host::WorksheetPtr& result, std::string& error) {
  std::string bookName;
  std::string sheetName;
  if (!MenuAppEvents::ResultSource(*result, bookName, sheetName)) {
    error = Msg(1660, "The sheet does not name its source.");
    return nullptr;
  }
  // An empty workbook name means the result's own workbook.
  host::WorkbookPtr book = bookName.empty() ? result->Parent() : HostApp().FindWorkbook(bookName);
  // A workbook saved under another name since keeps its result beside the source: the
  // description still names the old workbook.
  if (!book && result->Parent() && result->Parent()->FindWorksheet(sheetName)) book = result->Parent();
  host::WorksheetPtr sheet = book ? book->FindWorksheet(sheetName) : nullptr;
  if (!sheet) error = Msg(1661, "The source sheet is not open: ") + (bookName.empty() ? "" : bookName + "!") + sheetName;
  return sheet;
}

}  // namespace

ResultDrillDown& ResultDrillDown::Instance() {
  static ResultDrillDown* instance = new ResultDrillDown;  // heard for the process's life
  return *instance;
}

bool ResultDrillDown::SourceRows(const host::WorksheetPtr& result, std::int32_t row, host::WorksheetPtr& source,
                                 std::vector<std::int32_t>& rows, std::string& error) {
  // Outputs are cleared first so a failure never leaves rows or a sheet from an earlier call.
  rows.clear();
  source = nullptr;
  try {
    if (!result || row < 2) {
      error = Msg(1662, "Only a data row of a result leads to source rows.");
      return false;
    }
    const Description d = Describe(*result);
    if (d.kind == Kind::None) {
      error = Msg(1663, "The sheet is no result whose rows lead to source rows.");
      return false;
    }
    source = SourceSheet(result, error);
    if (!source) return false;
    clsWorksheetSchema schema;
    // A schema that cannot be read is reported as a source sheet that is not open.
    if (!schema.Init(source->Parent()->Name(), source->Name(), false, true)) {
      error = Msg(1661, "The source sheet is not open: ") + source->Name();
      return false;
    }
    if (d.kind == Kind::Summary) {
      const host::Area used = result->UsedArea();
      const auto K = static_cast<std::int32_t>(d.keys.size());
      // A summary row holds its key values in its first K cells, in the description's order.
      const Block line = result->GetValues(host::Area{row, 1, row, K});
      // The totals row closes the table and stands for no group.
      if (row == used.row2 && line(1, 1).IsString() && line(1, 1).Text() == Msg(1803, "Totals")) {
        error = Msg(1662, "Only a data row of a result leads to source rows.");
        return false;
      }
      std::vector<std::int32_t> columns;
      std::vector<Variant> values;
      for (std::int32_t k = 1; k <= K; ++k) {
        const std::int32_t c = schema.ColumnNumber(d.keys[static_cast<std::size_t>(k - 1)]);
        // Any group column no longer in the source fails the whole drill-down, naming the column.
        if (c == 0) {
          error = Msg(1600, "The column ") + d.keys[static_cast<std::size_t>(k - 1)] +
                  Msg(1601, " is not in the worksheet ") + source->Name() + ".";
          return false;
        }
        columns.push_back(c);
        values.push_back(line(1, k));
      }
      rows = RowsWithKeys(schema, columns, values);
    } else {
      const std::optional<std::int32_t> origin = SourceRowOf(*result, row);
      // An origin beyond the source's last row means the source has shrunk since.
      if (!origin || *origin > schema.LastRow()) {
        error = Msg(1664, "The row names no source row.");
        return false;
      }
      rows.push_back(*origin);
      std::vector<std::int32_t> columns;
      for (const std::string& name : d.keys) columns.push_back(schema.ColumnNumber(name));
      // Same, Same, Different sets agree in their first two columns only.
      if (d.sameSameDifferent && columns.size() == 3) columns.pop_back();
      // With any key name missing, or none at all, only the origin row is used.
      const bool known = !columns.empty() && std::find(columns.begin(), columns.end(), 0) == columns.end();
      if (d.kind == Kind::Duplicates && known) {
        std::vector<Variant> values;
        for (std::int32_t c : columns) values.push_back(schema.Values(*origin, c, *origin, c)(1, 1));
        for (Variant& v : values) {
          // Date keys are compared as their serial numbers.
          if (v.IsDate()) v = Variant(v.Number());
        }
        // The match replaces the single origin row; if nothing matches now, the error below is
        // given.
        rows = RowsWithKeys(schema, columns, values);
      }
    }
    if (rows.empty()) error = Msg(1665, "No source row holds the row's values any more.");
    return !rows.empty();
  } catch (const host::HostError& e) {
    error = e.what();
    return false;
  }
}

bool ResultDrillDown::DrillDown(const host::WorksheetPtr& result, std::int32_t row) {
  host::WorksheetPtr source;
  std::vector<std::int32_t> rows;
  std::string error;
  if (!SourceRows(result, row, source, rows, error)) {
    Log({"ResultDrillDown: ", error});
    return false;
  }
  try {
    std::vector<host::Area> areas;
    // Consecutive rows are joined: rows 3, 4, 5 and 9 give the areas 3 to 5 and 9 to 9.
    for (std::size_t i = 0; i < rows.size();) {
      std::size_t j = i;
      while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1) ++j;
      areas.push_back(host::Area::Rows(rows[i], rows[j]));
      i = j + 1;
    }
    // The workbook is activated before its sheet so that the sheet can be shown.
    source->Parent()->Activate();
    source->Activate();
    // The active cell goes to column 1 of the first source row.
    source->SelectAreas(areas, rows.front(), 1);
    return true;
  } catch (const host::HostError& e) {
    Log({"*** Error: ResultDrillDown: ", e.what()});
    return false;
  }
}

void ResultDrillDown::SheetBeforeDoubleClick(const host::WorksheetPtr& sheet, const host::Range& target, bool& cancel) {
  try {
    // Only a single cell in a data row counts, and not when another handler already cancelled.
    if (cancel || !sheet || target.IsNothing() || target.Count() != 1 || target.Row() < 2) return;
    const Description d = Describe(*sheet);
    if (d.kind == Kind::None) return;
    // In a summary any cell of the row drills down; in other results only the OriginalRow cell
    // does.
    if (d.kind != Kind::Summary && OriginalRowColumn(*sheet, target.Row()) != target.Column()) return;
    // The host's own double-click action is cancelled only when the drill-down succeeded.
    if (DrillDown(sheet, target.Row())) cancel = true;
  } catch (const std::exception& e) {
    // The host's own action goes on whatever failed here.
    Log({"*** Error: ResultDrillDown.SheetBeforeDoubleClick: ", e.what()});
  }
}

}  // namespace tf

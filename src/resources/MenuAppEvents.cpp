#include "resources/MenuAppEvents.h"

#include <cmath>
#include <stdexcept>

#include "addin/ProgramState.h"
#include "addin/TraceLog.h"
#include "addin/host/Range.h"
#include "addin/host/Workbook.h"
#include "base/Address.h"
#include "base/Convert.h"
#include "base/Text.h"
#include "resources/clsResources.h"
#include "resources/Messages.h"

namespace tf {

namespace {

// The first column of row 1 whose header is the text, 0 when none.
std::int32_t HeaderColumn(host::Worksheet& sheet, const std::string& header) {
  const host::Area used = sheet.UsedArea();
  const Block row = sheet.GetValues({1, 1, 1, used.col2});
  for (std::int32_t c = 1; c <= row.Cols(); ++c) {
    if (row(1, c).IsString() && EqualsNoCase(row(1, c).Text(), header)) return c;
  }
  return 0;
}

void AddLinks(clsResources& res, host::Worksheet& sheet, std::int32_t row) {
  res.RemoveSheetLinksFromMenus();
  const host::WorksheetPtr& previous = res.PreviousSheet();
  if (previous && previous->Exists()) {
    res.AddSheetLinkToMenus(previous->Parent()->Name(), previous->Name(), 0, clsResources::SheetLink::PreviousSheet);
  }
  std::string book;
  std::string source;
  if (!MenuAppEvents::ResultSource(sheet, book, source)) return;
  if (book.empty()) book = sheet.Parent()->Name();
  res.AddSheetLinkToMenus(book, source, 0, clsResources::SheetLink::OriginalSheet);
  if (row < 2) return;
  const std::int32_t col = HeaderColumn(sheet, Msg(2289, "OriginalRow"));
  if (col == 0) return;
  const std::optional<double> origin = ToDouble(sheet.GetValues(host::Area::Cell(row, col))(1, 1));
  if (origin && *origin >= 1 && *origin <= kMaxRows && std::floor(*origin) == *origin) {
    res.AddSheetLinkToMenus(book, source, static_cast<std::int32_t>(*origin), clsResources::SheetLink::OriginalRow);
  }
}

}  // namespace

MenuAppEvents& MenuAppEvents::Instance() {
  static MenuAppEvents* events = new MenuAppEvents;  // lives as long as the process
  return *events;
}

bool MenuAppEvents::ResultSource(const host::Worksheet& sheet, std::string& book, std::string& source) {
  const std::optional<host::CommentInfo> comment = sheet.GetComment(1, 1);
  if (!comment) return false;
  const std::vector<std::string> lines = Split(ReplaceAll(comment->text, "\r", ""), "\n");
  if (lines.empty() || ToLower(Trim(lines.front())).rfind("tallyframe", 0) != 0) return false;
  const std::string from = Msg(1789, "From ");
  for (const std::string& line : lines) {
    if (line.size() <= from.size() || line.compare(0, from.size(), from) != 0) continue;
    const std::string named = Trim(line.substr(from.size()));
    const std::size_t bang = named.rfind('!');
    book = bang == std::string::npos ? std::string() : named.substr(0, bang);
    source = bang == std::string::npos ? named : named.substr(bang + 1);
    return !source.empty();
  }
  return false;
}

void MenuAppEvents::SheetBeforeRightClick(const host::WorksheetPtr& sheet, const host::Range& target, bool&) {
  clsResources* res = gState().resources.get();
  if (!res || !sheet || target.IsNothing()) return;
  Log("Begin: xlAppEvents_SheetBeforeRightClick");
  try {
    res->RemoveQuickStatsFromMenus();
    if (target.AreaCount() == 1 && target.Count() == 1) {
      AddLinks(*res, *sheet, target.Row());
    } else if (target.AreaCount() == 1 && target.ColumnCount() == 1 && target.RowCount() >= 2) {
      res->QuickStats(target);
    }
  } catch (const std::exception& e) {
    Log({"xlAppEvents_SheetBeforeRightClick ", e.what()});
  }
  Log("End: xlAppEvents_SheetBeforeRightClick");
}

void MenuAppEvents::SheetActivate(const host::WorksheetPtr& sheet) {
  clsResources* res = gState().resources.get();
  if (!res || !sheet) return;
  try {
    res->SetCurrentSheet(sheet);
    res->UpdateCheckboxMenus();
  } catch (const std::exception& e) {
    Log({"xlAppEvents_SheetActivate ", e.what()});
  }
}

void MenuAppEvents::WorkbookOpen(const host::WorkbookPtr&) {
  if (clsResources* res = gState().resources.get()) res->UpdateSheetMenus();
}

void MenuAppEvents::NewWorkbook(const host::WorkbookPtr&) {
  if (clsResources* res = gState().resources.get()) res->UpdateSheetMenus();
}

void MenuAppEvents::WorkbookNewSheet(const host::WorkbookPtr&, const host::WorksheetPtr&) {
  if (clsResources* res = gState().resources.get()) res->UpdateSheetMenus();
}

void MenuAppEvents::WorkbookBeforeClose(const host::WorkbookPtr& book, bool&) {
  // The workbook is still open here; the menus must not go on offering it.
  if (clsResources* res = gState().resources.get()) res->UpdateSheetMenus(book);
}

}  // namespace tf

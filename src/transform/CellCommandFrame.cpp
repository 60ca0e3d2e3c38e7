#include "transform/CellCommandFrame.h"

#include <vector>

#include "addin/TraceLog.h"
#include "addin/Ui.h"
#include "addin/host/Application.h"
#include "addin/host/HostError.h"
#include "addin/modPerUser.h"
#include "base/Address.h"
#include "base/Rounding.h"
#include "resources/Messages.h"
#include "table/TableHost.h"
#include "transform/CellRuns.h"

namespace tf {

namespace {

using host::Area;

struct AreaWork {
  Area area;
  Block values;
  std::vector<std::uint8_t> flags;
  std::int32_t rowsDone = 0;
};

std::string AccessError(const Area& area, const host::HostError& e) {
  return Msg(1300, "An error occurred while trying to access data in range ") +
         RangeAddress(area.row1, area.col1, area.row2, area.col2, true) + "\n" + e.what();
}

// Closes the status form however the frame ends.
struct StatusGuard {
  ~StatusGuard() { CurrentUi().StatusClose(); }
};

}  // namespace

bool RunCellFrame(const CellFrameSpec& spec) {
  host::Application& app = HostApp();
  const host::Range selection = app.Selection();
  if (selection.IsNothing()) return false;
  host::Worksheet& sheet = *selection.Parent();
  const Area used = spec.wholeSelection ? Area{1, 1, kMaxRows, kMaxCols} : sheet.UsedArea();

  // Read every area before changing any, so that a failed read leaves the sheet as it was.
  std::vector<AreaWork> work;
  for (const Area& a : selection.Areas()) {
    if (!a.Intersects(used)) continue;
    AreaWork w;
    w.area = a.Intersect(used);
    try {
      w.values = sheet.GetValues(w.area);
      w.flags = FormulaFlags(sheet, w.area);
    } catch (const host::HostError& e) {
      Log({"*** Error: ", spec.command, ": ", e.what()});
      ShowMessage(AccessError(w.area, e));
      return false;
    }
    work.push_back(std::move(w));
  }
  if (work.empty()) {
    ShowMessage(Msg(1301, "The selection holds no cells with data."));
    return false;
  }

  Ui& ui = CurrentUi();
  StatusGuard status;
  const std::string& title = spec.status;
  ui.StatusShow(title, std::string(), 0);
  std::int64_t totalRows = 0;
  for (const AreaWork& w : work) totalRows += w.area.RowCount();
  const int every = modPerUser::StatusFrequency(totalRows);
  std::int64_t done = 0;
  bool cancelled = false;
  for (AreaWork& w : work) {
    const std::int32_t cols = w.area.ColCount();
    for (std::int32_t r = 1; r <= w.area.RowCount() && !cancelled; ++r) {
      if (ui.StatusCancelRequested()) {
        cancelled = true;
        break;
      }
      std::uint8_t* flags = &w.flags[static_cast<std::size_t>(r - 1) * static_cast<std::size_t>(cols)];
      for (std::int32_t c = 1; c <= cols; ++c) {
        std::uint8_t& f = flags[c - 1];
        if ((f & cellflag::kFormula) && !spec.formulaCells) continue;
        Variant& v = w.values(r, c);
        // An unchanged value that is not a formula's result goes back exactly as it was read.
        if (!(f & cellflag::kFormula)) f |= cellflag::kWritable;
        f |= spec.transform(v);
      }
      w.rowsDone = r;
      if (++done % every == 0) {
        ui.StatusShow(title, std::to_string(done) + " / " + std::to_string(totalRows),
                      static_cast<int>(Int(static_cast<double>(done) * 100.0 / static_cast<double>(totalRows))));
      }
    }
    if (cancelled) break;
  }
  if (cancelled) Log({spec.command, ": cancelled by the user; the rows done so far are kept"});

  // The format goes first, so that a date written back keeps the format the command gives it.
  for (AreaWork& w : work) {
    if (w.rowsDone == 0) continue;
    try {
      FormatFlaggedCells(sheet, w.area, w.rowsDone, w.flags, spec.numberFormat);
      if (!spec.secondFormat.empty()) {
        FormatFlaggedCells(sheet, w.area, w.rowsDone, w.flags, spec.secondFormat, cellflag::kFormat2);
      }
      WriteChangedCells(sheet, w.area, w.rowsDone, w.values, w.flags);
    } catch (const host::HostError& e) {
      Log({"*** Error: ", spec.command, ": ", e.what()});
      ShowMessage(AccessError(w.area, e));
      return false;
    }
  }
  return !cancelled;
}

}  // namespace tf

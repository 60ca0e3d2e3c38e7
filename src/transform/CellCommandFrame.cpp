#include "transform/CellCommandFrame.h"

#include <algorithm>
#include <vector>

#include "addin/TraceLog.h"
#include "addin/Ui.h"
#include "addin/host/Application.h"
#include "addin/host/HostError.h"
#include "addin/modPerUser.h"
#include "base/Address.h"
#include "base/Rounding.h"
#include "base/TypedColumn.h"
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

void ShowProgress(Ui& ui, const std::string& title, std::int64_t done, std::int64_t total) {
  ui.StatusShow(title, std::to_string(done) + " / " + std::to_string(total),
                static_cast<int>(Int(static_cast<double>(done) * 100.0 / static_cast<double>(total))));
}

// The texts rewritten where the host stores them, area by area, in steps of rows with a cancel
// between them; then the format on every cell but dates and formulas of the rows done.
// True when every row was done.
bool RewriteTexts(host::Worksheet& sheet, host::TextCellRewriter& rewriter, const CellFrameSpec& spec,
                  std::vector<AreaWork>& work, std::int64_t totalRows, int every) {
  Ui& ui = CurrentUi();
  // A step is a pass over the columns with its texts interned together: large selections go in
  // steps of up to 2,048 rows (the status then moves some 32 times), small ones row by row.
  const auto rowsPerStep = static_cast<std::int32_t>(std::max<std::int64_t>(every, std::min<std::int64_t>(2048, totalRows / 32)));
  std::int64_t done = 0;
  bool cancelled = false;
  for (AreaWork& w : work) {
    if (ui.StatusCancelRequested()) {
      cancelled = true;
      break;
    }
    const std::int64_t before = done;
    const auto step = [&](std::int32_t rows) {
      done = before + rows;
      ShowProgress(ui, spec.status, done, totalRows);
      cancelled = ui.StatusCancelRequested();
      return !cancelled;
    };
    std::vector<std::uint8_t> kinds;
    try {
      w.rowsDone = rewriter.RewriteTexts(w.area, rowsPerStep, spec.rewriteText, step, kinds);
      done = before + w.rowsDone;
      for (std::size_t i = 0; i < kinds.size(); ++i) {
        if (kinds[i] != TypedColumn::kDate && !(w.flags[i] & cellflag::kFormula)) w.flags[i] |= cellflag::kFormat;
      }
      FormatFlaggedCells(sheet, w.area, w.rowsDone, w.flags, spec.numberFormat);
    } catch (const host::HostError& e) {
      Log({"*** Error: ", spec.command, ": ", e.what()});
      ShowMessage(AccessError(w.area, e));
      return false;
    }
    if (cancelled) break;
  }
  if (cancelled) Log({spec.command, ": cancelled by the user; the rows done so far are kept"});
  return !cancelled;
}

}  // namespace

bool RunCellFrame(const CellFrameSpec& spec) {
  host::Application& app = HostApp();
  const host::Range selection = app.Selection();
  if (selection.IsNothing()) return false;
  host::Worksheet& sheet = *selection.Parent();
  const Area used = spec.wholeSelection ? Area{1, 1, kMaxRows, kMaxCols} : sheet.UsedArea();
  host::TextCellRewriter* const rewriter =
      spec.rewriteText && !spec.formulaCells && spec.secondFormat.empty() ? host::TextRewriterOf(sheet) : nullptr;

  // Read every area before changing any, so that a failed read leaves the sheet as it was.
  std::vector<AreaWork> work;
  for (const Area& a : selection.Areas()) {
    if (!a.Intersects(used)) continue;
    AreaWork w;
    w.area = a.Intersect(used);
    try {
      if (!rewriter) w.values = sheet.GetValues(w.area);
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
  if (rewriter) return RewriteTexts(sheet, *rewriter, spec, work, totalRows, every);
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
      if (++done % every == 0) ShowProgress(ui, title, done, totalRows);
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

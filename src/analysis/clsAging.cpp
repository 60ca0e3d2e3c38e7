/*
 * Ages a table's rows into day buckets per group and writes one block per group to the output
 * sheet. Run reads the key, date and total columns into one block, sorting grouped rows on a
 * throwaway copy. It then finds contiguous groups with clsGroupBy and fills each group's buckets
 * row by row. RunInPlace instead takes bucketed figures from an InPlaceSource, then orders and
 * merges them. Both fill groups_ and end in Write, which records where each block lies; AddCharts
 * reads those rows, so it must follow Write.
 */
#include "analysis/clsAging.h"

#include <algorithm>
#include <cmath>

#include "addin/TraceLog.h"
#include "addin/Ui.h"
#include "addin/host/Application.h"
#include "addin/host/HostError.h"
#include "addin/host/Workbook.h"
#include "addin/modPerUser.h"
#include "analysis/InPlaceSource.h"
#include "analysis/WorkingSheet.h"
#include "analysis/clsGroupBy.h"
#include "base/Compare.h"
#include "base/Convert.h"
#include "base/Rounding.h"
#include "resources/Messages.h"
#include "table/TableHost.h"
#include "table/UniqueSheet.h"
#include "table/clsColumns.h"
#include "table/clsExcelWriter.h"
#include "table/clsWorksheetSchema.h"

namespace tf {

namespace {

constexpr const char* kCountFormat = "#,##0";
constexpr const char* kPercentFormat = "##0.00";
constexpr const char* kAmountFormat = "#,##0.00";
// Rows a block's chart takes at the least; blocks are spaced so that charts do not overlap.
constexpr std::int32_t kChartRows = 14;

// A number as the limits are shown: whole numbers without decimals.
std::string LimitText(double v) { return GeneralNumberText(v); }

// A bucket's share of its group's value, in percent. A share of nothing is 0 when the bucket is
// empty too, and the spreadsheet's #DIV/0! otherwise: never an infinite or undefined number.
Variant Percent(double part, double whole) {
  // For example, 3 items of 12 gives 25; 0 of 0 gives 0, and 5 of 0 gives #DIV/0!.
  if (whole == 0.0) return part == 0.0 ? Variant(0.0) : Variant::Error(ErrorCode::Div0);
  // A ratio that overflows to infinity becomes #NUM!.
  const double p = part / whole * 100.0;
  return std::isfinite(p) ? Variant(p) : Variant::Error(ErrorCode::Num);
}

Variant Amount(double v) { return std::isfinite(v) ? Variant(v) : Variant::Error(ErrorCode::Num); }

}  // namespace

clsAging::clsAging() { Log("+clsAging"); }

clsAging::~clsAging() { Log("-clsAging"); }

int clsAging::Bucket(double age, const std::vector<double>& intervals) {
  // With intervals 30, 60 and 90: an age of 0 or less is bucket 0, 45 is bucket 2, 90 is bucket 3
  // and 91 is bucket 7, so buckets 4 to 6 stay empty.
  if (age <= 0) return 0;
  for (std::size_t i = 0; i < intervals.size(); ++i) {
    if (age <= intervals[i]) return static_cast<int>(i + 1);
  }
  return kOver;
}

int clsAging::RowBucket(const Variant& when, double asOf, const std::vector<double>& intervals) {
  if (when.IsEmpty() || (when.IsString() && when.Text().empty())) return kBlanks;
  const std::optional<double> serial = ToDateSerial(when);
  // A date of 89.5 against an as-of of 100 is 10.5 days old, which rounds half to even to 10. A
  // value that gives no date serial counts as blank.
  return serial ? Bucket(RoundHalfEven(asOf - *serial), intervals) : kBlanks;
}

std::optional<double> clsAging::RowAmount(const Variant& amount) {
  if (amount.IsError()) return std::nullopt;
  const std::optional<double> x = ToDouble(amount);
  if (!x || !std::isfinite(*x)) return std::nullopt;
  return x;
}

std::string clsAging::BucketLabel(int bucket) const {
  if (bucket == kBlanks) return Msg(1809, "Errors/Blanks");
  // The over bucket is labelled after the last limit, for example "90+".
  if (bucket == kOver) return LimitText(Intervals.empty() ? 0.0 : Intervals.back()) + "+";
  const double limit = bucket == 0 ? 0.0 : Intervals[static_cast<std::size_t>(bucket - 1)];
  return "<= " + LimitText(limit);
}

std::vector<int> clsAging::BucketsShown() const {
  std::vector<int> buckets;
  // With three intervals this gives 0, 1, 2, 3, then 7 and 8.
  for (int b = 0; b <= static_cast<int>(Intervals.size()); ++b) buckets.push_back(b);
  buckets.push_back(kOver);
  buckets.push_back(kBlanks);
  return buckets;
}

bool clsAging::Read(Block& rows) {
  clsWorksheetSchema& source = *Source;
  const std::int32_t last = source.LastRow();
  const int G = Groups.nKeys();
  // Each block row holds the G key values, then the date, then the total, which is left empty
  // without a total column.
  const std::int32_t width = G + 2;
  // Only a header row, so there are no data rows to age.
  if (last < 2) {
    rows = Block(0, width);
    return true;
  }
  if (G == 0) {
    // Block row r is sheet row r + 1, since the data start on row 2.
    rows = Block(last - 1, width);
    auto take = [&](std::int32_t from, std::int32_t to) {
      Block col = source.Worksheet()->GetValues(host::Area{2, from, last, from});
      for (std::int32_t r = 1; r <= col.Rows(); ++r) rows(r, to) = std::move(col(r, 1));
    };
    take(DateColumn, 1);
    if (TotalColumn > 0) take(TotalColumn, 2);
    return true;
  }
  // Grouped rows are sorted on a working copy: the user's sheet keeps its order.
  CurrentUi().StatusShow(Msg(1780, "Sorting"));
  // The sheet active before the working copy is added is activated again once the copy is gone.
  const host::WorksheetPtr active = HostApp().ActiveSheet();
  host::WorksheetPtr working = AddUniqueSheet(*source.Worksheet()->Parent(), "Sorting " + source.SheetName());
  if (!working) throw host::HostError("the working sheet could not be added");
  clsSortColumns keys = Groups;
  clsColumns columns;
  // Listed separately, so that a date or total column that is also a group column comes twice.
  columns.Add(DateColumn);
  bool ok = false;
  try {
    ok = source.SortToSheet(*working, keys, columns);
    if (ok) {
      // The sorted copy is read as the G keys in columns 1..G and the date in G + 1, matching the
      // block's first G + 1 columns.
      Block sorted = working->GetValues(host::Area{2, 1, last, G + 1});
      Block totals;
      // Totals come from the unsorted source, since only the date column was copied with the keys.
      if (TotalColumn > 0) totals = source.Worksheet()->GetValues(host::Area{2, TotalColumn, last, TotalColumn});
      // The working copy's "OriginalRow" leads each sorted row to its total.
      const Block origin = working->GetValues(host::Area{2, G + 2, last, G + 2});
      rows = Block(last - 1, width);
      for (std::int32_t r = 1; r <= rows.Rows(); ++r) {
        for (std::int32_t c = 1; c <= G + 1; ++c) rows(r, c) = std::move(sorted(r, c));
        // OriginalRow is a sheet row, and 1 less than it indexes the totals block; for example,
        // OriginalRow 7 is totals row 6. An index outside the block leaves the total empty.
        const auto o = static_cast<std::int32_t>(origin(r, 1).Number()) - 1;
        if (TotalColumn > 0 && o >= 1 && o <= totals.Rows()) rows(r, G + 2) = totals(o, 1);
      }
    }
  } catch (const host::HostError&) {
    DeleteWorkingSheet(working, "clsAging");
    if (active && active->Exists()) active->Activate();
    throw;
  }
  DeleteWorkingSheet(working, "clsAging");
  if (active && active->Exists()) active->Activate();
  return ok;
}

clsAging::Outcome clsAging::Run() {
  // Every run starts from empty results, so the same object can run again.
  groups_.clear();
  groupCount_ = 0;
  rowsAnalyzed_ = 0;
  cancelled_ = false;
  error_.clear();
  if (Source == nullptr || !Source->IsSheetOpen() || !OutputSheet || DateColumn < 1 || Intervals.empty() ||
      Intervals.size() > static_cast<std::size_t>(kMaxIntervals)) {
    error_ = "nothing to age";
    return Outcome::Failed;
  }
  Log("Begin: clsAging.Run");
  Ui& ui = CurrentUi();
  try {
    Block rows;
    if (!Read(rows)) {
      error_ = "the rows could not be sorted by their groups";
      return Outcome::Failed;
    }
    const int G = Groups.nKeys();
    ui.StatusShow(Msg(1785, "Counting"));
    clsGroupBy index;
    // The block is already sorted by the keys, so each group is a contiguous run of rows given by
    // its start row and row count.
    if (G > 0) {
      Block keys(rows.Rows(), G);
      for (std::int32_t r = 1; r <= rows.Rows(); ++r) {
        for (int k = 1; k <= G; ++k) keys(r, k) = rows(r, k);
      }
      index.InitFromValues(std::move(keys), Groups, 1);
      groupCount_ = index.GroupCount();
    } else {
      groupCount_ = 1;
    }
    // This check comes before any aging, so too many groups write nothing, while GroupCount()
    // still tells the number.
    if (groupCount_ > kMaxGroups) {
      Log("End: clsAging.Run (too many groups)");
      return Outcome::TooManyGroups;
    }

    const std::string status = Msg(1781, "Analyzing");
    // Cancel checks and progress updates happen once every `every` rows; with every at 100, they
    // come before the 100th row, the 200th row, and so on.
    const int every = modPerUser::StatusFrequency(rows.Rows());
    const std::int32_t dateCol = G + 1;
    const std::int32_t totalCol = G + 2;
    for (std::int32_t g = 1; g <= groupCount_ && !cancelled_; ++g) {
      AgingGroup group;
      group.firstRow = G > 0 ? index.GroupStartRow(g) : 1;
      group.rowCount = G > 0 ? index.GroupRowCount(g) : rows.Rows();
      if (G > 0) {
        const KeyValues key = index.GroupKey(g);
        for (int k = 1; k <= G; ++k) group.label += (k > 1 ? ", " : "") + DisplayText(key[static_cast<std::size_t>(k)]);
      } else {
        group.label = Source->ColumnName(DateColumn);
      }
      for (std::int32_t r = group.firstRow; r < group.firstRow + group.rowCount; ++r) {
        if (rowsAnalyzed_ % every == every - 1) {
          // A cancel stops inside the current group. That group is dropped and the outer loop
          // ends, so only finished groups are written.
          if (ui.StatusCancelRequested()) {
            cancelled_ = true;
            Log("clsAging.Run: cancelled by the user; the groups finished are kept");
            break;
          }
          ui.StatusShow(status, std::string(), static_cast<int>(100.0 * rowsAnalyzed_ / std::max(rows.Rows(), 1)));
        }
        ++rowsAnalyzed_;
        // RowBucket returns 0..8, which are the indexes of the nine buckets.
        AgingBucket& b = group.buckets[static_cast<std::size_t>(RowBucket(rows(r, dateCol), AsOf, Intervals))];
        ++b.count;
        if (TotalColumn > 0) {
          // A row is still counted when its amount is unusable; it just adds nothing to the sums.
          if (const std::optional<double> amount = RowAmount(rows(r, totalCol))) {
            b.sum += *amount;
            // A zero amount adds to neither the positive nor the negative figure.
            if (*amount > 0) b.positive += *amount;
            if (*amount < 0) b.negative += -*amount;
          }
        }
      }
      if (!cancelled_) groups_.push_back(std::move(group));
    }
    Write();
  } catch (const host::HostError& e) {
    error_ = e.what();
    Log({"*** Error: clsAging.Run: ", e.what()});
    return Outcome::Failed;
  }
  Log("End: clsAging.Run");
  return Outcome::Done;
}

clsAging::Outcome clsAging::RunInPlace(InPlaceSource& source) {
  groups_.clear();
  groupCount_ = 0;
  rowsAnalyzed_ = 0;
  cancelled_ = false;
  error_.clear();
  // Unlike Run, this does not require an open source sheet, because the figures come from the
  // InPlaceSource.
  if (Source == nullptr || !OutputSheet || DateColumn < 1 || Intervals.empty() ||
      Intervals.size() > static_cast<std::size_t>(kMaxIntervals)) {
    error_ = "nothing to age";
    return Outcome::Failed;
  }
  Log("Begin: clsAging.RunInPlace");
  CurrentUi().StatusShow(Msg(1781, "Analyzing"));
  const int G = Groups.nKeys();
  std::vector<std::int32_t> keyColumns;
  for (int k = 1; k <= G; ++k) keyColumns.push_back(Groups.ColumnNo(k));
  std::vector<InPlaceAgingGroup> found;
  if (!source.AgingFigures(DateColumn, TotalColumn, keyColumns, AsOf, Intervals, found)) {
    // A failure of the source may be the user's cancel, and nothing is written in that case.
    cancelled_ = source.Cancelled();
    error_ = source.LastError();
    Log({"End: clsAging.RunInPlace: ", error_});
    return Outcome::Failed;
  }
  // The groups in the order of the sheet's sort: each key ascending or descending, blanks last
  // either way; keys the source told apart that compare equal (texts differing in case) are
  // one group, as the sheet's grouping makes them.
  CurrentUi().StatusShow(Msg(1785, "Counting"));
  const bool normalize = Groups.NormalizeText();
  const auto compare = [&](const InPlaceAgingGroup& a, const InPlaceAgingGroup& b) {
    for (int k = 1; k <= G; ++k) {
      const Variant& x = a.keys[static_cast<std::size_t>(k - 1)];
      const Variant& y = b.keys[static_cast<std::size_t>(k - 1)];
      // The blank test comes before the direction is applied, so blanks sort last for ascending
      // and descending keys alike.
      if (x.IsEmpty() != y.IsEmpty()) return x.IsEmpty() ? 1 : -1;
      int c = CompareValues(x, y, normalize);
      if (Groups.KeyOrders(k) == clsSortColumns::kDescending) c = -c;
      if (c != 0) return c;
    }
    return 0;
  };
  // This check comes before sorting, because the comparison indexes G keys of every group.
  for (const InPlaceAgingGroup& g : found) {
    if (static_cast<int>(g.keys.size()) != G) {
      error_ = "the source gave a group without its keys";
      return Outcome::Failed;
    }
  }
  // The sort is stable, so groups that compare equal keep the source's order until they are
  // merged.
  std::stable_sort(found.begin(), found.end(),
                   [&](const InPlaceAgingGroup& a, const InPlaceAgingGroup& b) { return compare(a, b) < 0; });
  std::vector<InPlaceAgingGroup> merged;
  for (InPlaceAgingGroup& g : found) {
    // Equal groups are adjacent after the sort, and their bucket figures are added into the first
    // one. For example, keys "ABC" and "abc" become one group when texts are normalized.
    if (!merged.empty() && compare(merged.back(), g) == 0) {
      for (std::size_t b = 0; b < g.buckets.size(); ++b) {
        InPlaceAgingBucket& into = merged.back().buckets[b];
        into.rows += g.buckets[b].rows;
        into.sum += g.buckets[b].sum;
        into.positive += g.buckets[b].positive;
        into.negative += g.buckets[b].negative;
      }
    } else {
      merged.push_back(std::move(g));
    }
  }
  // A table without rows is still one group of no rows to the sheet's command.
  if (G == 0 && merged.empty()) merged.emplace_back();
  // The count is capped to the int32 range before the limit check.
  groupCount_ = static_cast<std::int32_t>(std::min<std::size_t>(merged.size(), 2147483647));
  if (groupCount_ > kMaxGroups) {
    Log("End: clsAging.RunInPlace (too many groups)");
    return Outcome::TooManyGroups;
  }
  for (const InPlaceAgingGroup& m : merged) {
    AgingGroup group;
    if (G > 0) {
      for (int k = 1; k <= G; ++k) group.label += (k > 1 ? ", " : "") + DisplayText(m.keys[static_cast<std::size_t>(k - 1)]);
    } else {
      group.label = Source->ColumnName(DateColumn);
    }
    for (std::size_t b = 0; b < m.buckets.size(); ++b) {
      AgingBucket& into = group.buckets[b];
      into.count = m.buckets[b].rows;
      // Sums are kept only with a total column, as the sheet's command keeps them.
      if (TotalColumn > 0) {
        into.sum = m.buckets[b].sum;
        into.positive = m.buckets[b].positive;
        into.negative = m.buckets[b].negative;
      }
      group.rowCount += into.count;
    }
    rowsAnalyzed_ += group.rowCount;
    groups_.push_back(std::move(group));
  }
  try {
    Write();
  } catch (const host::HostError& e) {
    error_ = e.what();
    Log({"*** Error: clsAging.RunInPlace: ", e.what()});
    return Outcome::Failed;
  }
  Log("End: clsAging.RunInPlace");
  return Outcome::Done;
}

void clsAging::Write() {
  Ui& ui = CurrentUi();
  const bool withTotal = TotalColumn > 0;
  // The block has three columns (interval, count, share), or nine when a total column adds its
  // sum, positive and negative amounts and their shares.
  width_ = withTotal ? 9 : 3;
  const std::vector<int> shown = BucketsShown();
  clsExcelWriter out;
  out.wksInit(1, OutputSheet);
  // row follows the writer's current row, so the heading and totals rows can be recorded for
  // AddCharts.
  std::int32_t row = 1;
  auto cell = [&](std::int32_t col, const Variant& v) { out.wksWriteCell(col, v); };
  auto next = [&] {
    out.wksNextRow();
    ++row;
  };
  for (std::size_t g = 0; g < groups_.size(); ++g) {
    AgingGroup& group = groups_[g];
    ui.StatusShow(Msg(1786, "Aging"), Msg(1787, "Group #") + std::to_string(g + 1),
                  static_cast<int>(100.0 * static_cast<double>(g + 1) / static_cast<double>(groups_.size())));
    group.headingRow = row;
    cell(1, Variant(Msg(1797, "Age Analysis for ") + group.label));
    out.wksFormatRow(row, 1, 1, true);
    next();
    const std::int32_t header = row;
    cell(1, Variant(Msg(1798, "Interval")));
    cell(2, Variant(Msg(1799, "# Items")));
    cell(3, Variant(Msg(1800, "% Total")));
    if (withTotal) {
      cell(4, Variant(Source->ColumnName(TotalColumn)));
      cell(5, Variant(Msg(1800, "% Total")));
      cell(6, Variant(Msg(1801, "# +ve Items")));
      cell(7, Variant(Msg(1800, "% Total")));
      cell(8, Variant(Msg(1802, "# -ve Items")));
      cell(9, Variant(Msg(1800, "% Total")));
    }
    out.wksFormatRow(header, 1, width_, true);
    next();
    // The totals add up all nine buckets, whether shown or not.
    AgingBucket all;
    for (const AgingBucket& b : group.buckets) {
      all.count += b.count;
      all.sum += b.sum;
      all.positive += b.positive;
      all.negative += b.negative;
    }
    const std::int32_t first = row;
    for (int bucket : shown) {
      const AgingBucket& b = group.buckets[static_cast<std::size_t>(bucket)];
      cell(1, Variant(BucketLabel(bucket)));
      cell(2, Variant(static_cast<double>(b.count)));
      // Each share is taken of the group's total for the same measure.
      cell(3, Percent(static_cast<double>(b.count), static_cast<double>(all.count)));
      if (withTotal) {
        cell(4, Amount(b.sum));
        cell(5, Percent(b.sum, all.sum));
        cell(6, Amount(b.positive));
        cell(7, Percent(b.positive, all.positive));
        cell(8, Amount(b.negative));
        cell(9, Percent(b.negative, all.negative));
      }
      next();
    }
    group.totalsRow = row;
    cell(1, Variant(Msg(1803, "Totals")));
    cell(2, Variant(static_cast<double>(all.count)));
    cell(3, Variant(100.0));
    if (withTotal) {
      cell(4, Amount(all.sum));
      cell(5, Variant(100.0));
      cell(6, Amount(all.positive));
      cell(7, Variant(100.0));
      cell(8, Amount(all.negative));
      cell(9, Variant(100.0));
    }
    out.wksFormatRow(row, 1, width_, true);
    next();
    out.wksFormatCol(2, first, group.totalsRow, std::nullopt, std::nullopt, std::string(kCountFormat));
    // Shares sit in the odd columns 3, 5, 7 and 9, and amounts in the even columns 4, 6 and 8.
    // With three columns, only column 3 gets a share format.
    for (std::int32_t c = 3; c <= width_; c += 2) {
      out.wksFormatCol(c, first, group.totalsRow, std::nullopt, std::nullopt, std::string(kPercentFormat));
    }
    for (std::int32_t c = 4; c <= width_; c += 2) {
      out.wksFormatCol(c, first, group.totalsRow, std::nullopt, std::nullopt, std::string(kAmountFormat));
    }
    // One blank row between blocks, more when the block is shorter than its chart.
    const std::int32_t height = group.totalsRow - group.headingRow + 1;
    // A block's height plus its gap is 15 rows whenever the block is at most 14 rows tall. For
    // example, 3 intervals give an 8-row block and 7 blank rows, so each block starts below the
    // previous chart, which spans 14 rows from its heading.
    for (std::int32_t i = 0, gap = std::max<std::int32_t>(1, kChartRows - height + 1); i < gap; ++i) next();
  }
  // Column widths are fitted over every written row, and over at least row 1.
  out.wksAutoFitRange(1, 1, std::max(row - 1, 1), width_);
  out.wksFlush();
  out.wksFinit();
}

void clsAging::AddCharts(host::Worksheet& sheet, std::int32_t rowOffset) const {
  const bool single = Groups.nKeys() == 0;
  for (const AgingGroup& group : groups_) {
    // A group without a recorded heading was never written and gets no chart.
    if (group.headingRow == 0) continue;
    const std::int32_t first = group.headingRow + 2 + rowOffset;  // the first bucket row
    // The last bucket row lies just above Totals, so the Errors/Blanks row is charted too.
    const std::int32_t last = group.totalsRow - 1 + rowOffset;
    host::ChartSpec chart;
    chart.type = host::ChartType::ColumnClustered;
    const std::string age = Msg(1684, "Age");
    chart.title = single ? Msg(1685, "Age Analysis: # of Items By ") + age
                         : Msg(1686, "Age Analysis: ") + group.label + Msg(1687, " By ") + age;
    // Intervals.back() is the largest limit; neither Run nor RunInPlace writes a block while
    // Intervals is empty.
    chart.categoryTitle = Msg(1688, "Range: ") + "0 - " + LimitText(Intervals.back()) + Msg(1689, " days old");
    chart.valueTitle = Msg(1690, "# of Items");
    chart.series.push_back({Msg(1799, "# Items"), std::string(), host::Area{first, 1, last, 1},
                            host::Area{first, 2, last, 2}});
    chart.legend = false;
    const std::int32_t top = group.headingRow + rowOffset;
    // The chart starts level with its heading, one blank column to the right of the block, and
    // spans kChartRows rows and 8 columns.
    chart.placement = host::Area{top, width_ + 2, top + kChartRows - 1, width_ + 9};
    sheet.AddChart(chart);
  }
}

}  // namespace tf

#include "analysis/clsDuplicates.h"

#include <algorithm>
#include <vector>

#include "addin/TraceLog.h"
#include "addin/Ui.h"
#include "addin/host/HostError.h"
#include "addin/host/TypedColumnReader.h"
#include "addin/host/Workbook.h"
#include "addin/modPerUser.h"
#include "resources/Messages.h"
#include "table/AreaCheck.h"
#include "table/RowOrder.h"
#include "table/ValueClasses.h"
#include "table/TableSettings.h"
#include "table/clsWorksheetSchema.h"

namespace tf {

clsDuplicates::clsDuplicates() { Log("+clsDuplicates"); }

clsDuplicates::~clsDuplicates() { Log("-clsDuplicates"); }

bool clsDuplicates::Match(const std::vector<std::vector<std::uint32_t>>& classes, std::size_t a, std::size_t b) const {
  if (SameSameDifferent) return classes[0][a] == classes[0][b] && classes[1][a] == classes[1][b] && classes[2][a] != classes[2][b];
  for (const std::vector<std::uint32_t>& key : classes) {
    if (key[a] != key[b]) return false;
  }
  return true;
}

bool clsDuplicates::Run() {
  duplicates_ = resultRows_ = tagged_ = 0;
  cancelled_ = false;
  error_.clear();
  const int K = Keys.nKeys();
  if (Source == nullptr || !Source->IsSheetOpen() || !OutputSheet || !OutputSheet->Exists() || K < 1 ||
      (SameSameDifferent && K != 3)) {
    error_ = "nothing to compare";
    return false;
  }
  Log("Begin: clsDuplicates.Run");
  Ui& ui = CurrentUi();
  try {
    ui.StatusShow(Msg(1780, "Sorting"));
    Source->CopySheet(OutputSheet);
    clsWorksheetSchema copy;
    if (!copy.Init(OutputSheet->Parent()->Name(), OutputSheet->Name(), false, true)) {
      error_ = "the copy of " + Source->SheetName() + " could not be read as a table";
      return false;
    }
    // Keys are data columns, before the tag column, so the new column leaves them where they are.
    copy.CreateOriginalRowColumn();
    const std::int32_t n = std::max(copy.LastRow() - 1, 0);

    // The key values, and the order the host's sort by the keys gives the rows. Each key's
    // cells are compared as their equality classes (as the commands compare values).
    RowOrder order;
    std::vector<std::vector<std::uint32_t>> classes;
    for (int k = 1; k <= K && n > 0; ++k) {
      const TypedColumn column = host::ReadTypedColumn(*OutputSheet, Keys.ColumnNo(k), 2, n + 1);
      order.AddKey(column, Keys.KeyOrders(k) == clsSortColumns::kDescending);
      classes.push_back(ValueClasses::Of(column, Keys.NormalizeText()));
    }
    const std::vector<std::int32_t> sorted = order.Sorted();
    // The classes in that order, key by key, for a walk from one row to the next.
    for (std::vector<std::uint32_t>& keyClasses : classes) {
      std::vector<std::uint32_t> inOrder(keyClasses.size());
      for (std::size_t i = 0; i < inOrder.size(); ++i) inOrder[i] = keyClasses[static_cast<std::size_t>(sorted[i])];
      keyClasses = std::move(inOrder);
    }

    // The walk over the rows in sorted order; tags[i] marks the i-th of them (1..n).
    std::vector<char> tags(static_cast<std::size_t>(n) + 1, 0);
    const std::string title = Msg(1989, "Identifying Duplicate Items");
    const int every = modPerUser::StatusFrequency(n);
    for (std::int32_t i = 2; i <= n; ++i) {
      if (i % every == 0) {
        if (ui.StatusCancelRequested()) {
          cancelled_ = true;
          Log("clsDuplicates.Run: cancelled by the user; the rows tagged so far stay tagged in the copy");
          break;
        }
        ui.StatusShow(title + " (" + std::to_string(i) + Msg(1990, " rows processed)"), std::string(),
                      static_cast<int>(100.0 * i / n));
      }
      if (!Match(classes, static_cast<std::size_t>(i - 2), static_cast<std::size_t>(i - 1))) continue;
      ++duplicates_;
      switch (Action) {
        case KeepFirst: tags[static_cast<std::size_t>(i)] = 1; break;
        case KeepLast: tags[static_cast<std::size_t>(i - 1)] = 1; break;
        default:
          tags[static_cast<std::size_t>(i - 1)] = 1;
          tags[static_cast<std::size_t>(i)] = 1;
          break;
      }
    }

    // The tag column's cells for the rows as they stand: in sorted order, or in source order.
    auto tagBlock = [&](bool inSortedOrder) {
      Block block(n + 1, 1);
      for (std::int32_t i = 1; i <= n; ++i) {
        if (tags[static_cast<std::size_t>(i)] == 0) continue;
        const std::int32_t row = inSortedOrder ? i : sorted[static_cast<std::size_t>(i - 1)] + 1;
        block(row + 1, 1) = Variant(TagMark());
      }
      return block;
    };
    if (cancelled_) {
      Arrange(copy, sorted, n);
      copy.SetTagValues(tagBlock(true));
    } else if (duplicates_ == 0) {
      if (!KeepOriginalOrder || Action == TagDuplicates) Arrange(copy, sorted, n);
    } else if (Action == TagDuplicates) {
      // The copy stays in source order; the tags go to it and to the source.
      const Block block = tagBlock(false);
      copy.SetTagValues(block);
      CarryTags(block);
    } else {
      // The rows that remain, in sorted order or, on request, in source order.
      const bool removeTagged = Action != ExtractDuplicates;
      std::vector<std::int32_t> kept;
      for (std::int32_t i = 1; i <= n; ++i) {
        if ((tags[static_cast<std::size_t>(i)] != 0) != removeTagged) kept.push_back(sorted[static_cast<std::size_t>(i - 1)]);
      }
      if (KeepOriginalOrder) std::sort(kept.begin(), kept.end());
      Arrange(copy, kept, n);
      // The source's tag column and its highlighting do not belong to the result.
      copy.RemoveTagHighlighting();
      if (copy.TagColumn() > 0) copy.DeleteColumnsAt({copy.TagColumn()});
    }
    copy.UpdateUsedRange();
    resultRows_ = std::max(copy.LastRow() - 1, 0);
  } catch (const host::HostError& e) {
    error_ = e.what();
    Log({"*** Error: clsDuplicates.Run: ", e.what()});
    return false;
  }
  Log("End: clsDuplicates.Run");
  return true;
}

void clsDuplicates::Arrange(clsWorksheetSchema& copy, const std::vector<std::int32_t>& rows, std::int32_t n) {
  bool unchanged = static_cast<std::int32_t>(rows.size()) == n;
  for (std::size_t i = 0; i < rows.size() && unchanged; ++i) unchanged = rows[i] == static_cast<std::int32_t>(i);
  if (unchanged) return;
  // One host sort by a scratch column holding each row's new place; the rows left out have no
  // place, sort last and are removed in one block.
  host::Worksheet& sheet = *OutputSheet;
  const std::int32_t last = n + 1;
  const std::int32_t scratch = sheet.UsedArea().col2 + 1;
  Block place(n, 1);
  for (std::size_t i = 0; i < rows.size(); ++i) place(rows[i] + 1, 1) = Variant(static_cast<double>(i + 1));
  sheet.SetValues(CheckedArea(host::Area{2, scratch, last, scratch}), place);
  host::SortSpec spec;
  spec.header = host::SortHeader::No;
  spec.keys.push_back(host::SortKey{scratch, host::SortOrder::Ascending});
  sheet.Sort(host::Area{2, 1, last, scratch}, spec);
  sheet.Delete(host::Area::Columns(scratch, scratch), host::Shift::ToLeft);
  const auto keptRows = static_cast<std::int32_t>(rows.size());
  if (keptRows < n) sheet.Delete(host::Area::Rows(keptRows + 2, last), host::Shift::Up);
  copy.UpdateUsedRange();
}

void clsDuplicates::CarryTags(const Block& tags) {
  Source->tagRange();  // appends the source's tag column when it has none
  Block sourceTags = Source->TagValues();
  for (std::int32_t r = 2; r <= tags.Rows() && r <= sourceTags.Rows(); ++r) {
    const bool on = !tags(r, 1).IsEmpty();
    sourceTags(r, 1) = on ? Variant(TagMark()) : Variant();
    if (on) ++tagged_;
  }
  Source->SetTagValues(sourceTags);
  Source->ConditionalFormat();
}

}  // namespace tf

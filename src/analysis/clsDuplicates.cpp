#include "analysis/clsDuplicates.h"

#include <algorithm>
#include <vector>

#include "addin/TraceLog.h"
#include "addin/Ui.h"
#include "addin/host/HostError.h"
#include "addin/host/RowCopier.h"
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
    host::Worksheet& source = *Source->Worksheet();
    const host::Area used = source.UsedArea();
    const std::int32_t n = std::max(used.row2 - 1, 0);

    // The key values, and the order the host's sort by the keys gives the rows. Each key's
    // cells are compared as their equality classes (as the commands compare values).
    RowOrder order;
    std::vector<std::vector<std::uint32_t>> classes;
    for (int k = 1; k <= K && n > 0; ++k) {
      const TypedColumn column = host::ReadTypedColumn(source, Keys.ColumnNo(k), 2, n + 1);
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
    // The working copy holds only the rows of the result, in their order (0-based table rows).
    std::vector<std::int32_t> identity(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) identity[static_cast<std::size_t>(i)] = i;
    const bool removing = !cancelled_ && duplicates_ > 0 && Action != TagDuplicates;
    std::vector<std::int32_t> result;
    if (cancelled_) {
      result = sorted;
    } else if (duplicates_ == 0) {
      result = (!KeepOriginalOrder || Action == TagDuplicates) ? sorted : identity;
    } else if (Action == TagDuplicates) {
      result = identity;
    } else {
      // The rows that remain, in sorted order or, on request, in source order.
      const bool removeTagged = Action != ExtractDuplicates;
      for (std::int32_t i = 1; i <= n; ++i) {
        if ((tags[static_cast<std::size_t>(i)] != 0) != removeTagged) result.push_back(sorted[static_cast<std::size_t>(i - 1)]);
      }
      if (KeepOriginalOrder) std::sort(result.begin(), result.end());
    }
    clsWorksheetSchema copy;
    CopyResultRows(copy, result, used.col2);

    if (cancelled_) {
      copy.SetTagValues(tagBlock(true));
    } else if (!removing && duplicates_ > 0) {
      // The copy stays in source order; the tags go to it and to the source.
      const Block block = tagBlock(false);
      copy.SetTagValues(block);
      CarryTags(block);
    } else if (removing) {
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

void clsDuplicates::CopyResultRows(clsWorksheetSchema& copy, const std::vector<std::int32_t>& rows,
                                   std::int32_t lastCol) {
  // The header, then the rows in their order, in one host call; the copy's "OriginalRow" column
  // (before its tag column) tells each row's place in the source.
  std::vector<std::int32_t> sheetRows;
  sheetRows.reserve(rows.size() + 1);
  sheetRows.push_back(1);
  for (const std::int32_t r : rows) sheetRows.push_back(r + 2);
  host::CopyRows(*Source->Worksheet(), sheetRows, 1, lastCol, *OutputSheet, 1, 1);
  if (!copy.Init(OutputSheet->Parent()->Name(), OutputSheet->Name(), false, true)) {
    throw host::HostError("the copy of " + Source->SheetName() + " could not be read as a table");
  }
  const std::string caption = Msg(2289, "OriginalRow");
  const auto last = static_cast<std::int32_t>(sheetRows.size());
  Block values(last, 1);
  values(1, 1) = Variant(caption);
  for (std::int32_t r = 2; r <= last; ++r) values(r, 1) = Variant(sheetRows[static_cast<std::size_t>(r - 1)]);
  const std::int32_t col = copy.CreateColumn(caption, -1, std::string(), values);
  host::Worksheet& sheet = *OutputSheet;
  sheet.SetStyle(host::Area{1, col, last, col}, host::StyleProperty::NumberFormat, Variant("#,###"));
  sheet.SetStyle(host::Area::Cell(1, col), host::StyleProperty::FontBold, Variant(true));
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

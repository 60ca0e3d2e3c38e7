#include "analysis/clsDuplicates.h"

#include <vector>

#include "addin/TraceLog.h"
#include "addin/Ui.h"
#include "addin/host/HostError.h"
#include "addin/host/Workbook.h"
#include "addin/modPerUser.h"
#include "base/Compare.h"
#include "resources/Messages.h"
#include "table/TableSettings.h"
#include "table/clsWorksheetSchema.h"

namespace tf {

clsDuplicates::clsDuplicates() { Log("+clsDuplicates"); }

clsDuplicates::~clsDuplicates() { Log("-clsDuplicates"); }

bool clsDuplicates::Match(const Block& keys, std::int32_t a, std::int32_t b) const {
  const bool normalize = Keys.NormalizeText();
  if (SameSameDifferent) {
    return CompareValues(keys(a, 1), keys(b, 1), normalize) == 0 && CompareValues(keys(a, 2), keys(b, 2), normalize) == 0 &&
           CompareValues(keys(a, 3), keys(b, 3), normalize) != 0;
  }
  for (std::int32_t k = 1; k <= keys.Cols(); ++k) {
    if (CompareValues(keys(a, k), keys(b, k), normalize) != 0) return false;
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
    const std::int32_t originalCol = copy.CreateOriginalRowColumn();
    clsSortColumns byOriginal;
    byOriginal.Add(originalCol, clsSortColumns::kAscending);
    clsSortColumns keys = Keys;
    copy.Sort(keys);

    const std::int32_t last = copy.LastRow();
    const std::int32_t n = last - 1;
    Block keyValues(n, K);
    for (int k = 1; k <= K; ++k) {
      const Block column = copy.ColumnValues(keys.ColumnNo(k), 2, last);
      for (std::int32_t r = 1; r <= n; ++r) keyValues(r, k) = column(r, 1);
    }

    // The walk: rows are numbered 1..n in sorted order.
    std::vector<char> tags(static_cast<std::size_t>(n) + 1, 0);
    const std::string title = Msg(1989, "Identifying Duplicate Items");
    const int every = modPerUser::StatusFrequency(n);
    for (std::int32_t r = 2; r <= n; ++r) {
      if (r % every == 0) {
        if (ui.StatusCancelRequested()) {
          cancelled_ = true;
          Log("clsDuplicates.Run: cancelled by the user; the rows tagged so far stay tagged in the copy");
          break;
        }
        ui.StatusShow(title + " (" + std::to_string(r) + Msg(1990, " rows processed)"), std::string(),
                      static_cast<int>(100.0 * r / n));
      }
      if (!Match(keyValues, r - 1, r)) continue;
      ++duplicates_;
      switch (Action) {
        case KeepFirst: tags[static_cast<std::size_t>(r)] = 1; break;
        case KeepLast: tags[static_cast<std::size_t>(r - 1)] = 1; break;
        default:
          tags[static_cast<std::size_t>(r - 1)] = 1;
          tags[static_cast<std::size_t>(r)] = 1;
          break;
      }
    }

    auto writeTags = [&](bool invert) {
      Block block(last, 1);
      for (std::int32_t r = 1; r <= n; ++r) {
        const bool on = (tags[static_cast<std::size_t>(r)] != 0) != invert;
        if (on) block(r + 1, 1) = Variant(TagMark());
      }
      copy.SetTagValues(block);
    };
    if (cancelled_) {
      writeTags(false);
    } else if (duplicates_ > 0) {
      if (Action == TagDuplicates) {
        writeTags(false);
        copy.Sort(byOriginal);
        CarryTags(copy, originalCol);
      } else {
        writeTags(Action == ExtractDuplicates);
        // Every row duplicated leaves none to remove, and the empty tag column must go too.
        if (copy.AreTags()) {
          copy.DeleteTaggedRows(false);
        } else {
          copy.ClearTags(false);
        }
      }
    }
    if (KeepOriginalOrder && Action != TagDuplicates && !cancelled_) copy.Sort(byOriginal);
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

void clsDuplicates::CarryTags(clsWorksheetSchema& copy, std::int32_t originalCol) {
  const Block origin = copy.ColumnValues(originalCol, 2, copy.LastRow());
  const Block copied = copy.Values(2, copy.TagColumn(), copy.LastRow(), copy.TagColumn());
  Source->tagRange();  // appends the source's tag column when it has none
  Block tags = Source->TagValues();
  for (std::int32_t i = 1; i <= origin.Rows(); ++i) {
    const Variant& row = origin(i, 1);
    if (!row.IsNumber()) continue;
    const auto r = static_cast<std::int32_t>(row.Number());
    if (r < 2 || r > tags.Rows()) continue;
    const bool on = clsWorksheetSchema::IsTagged(copied(i, 1));
    tags(r, 1) = on ? Variant(TagMark()) : Variant();
    if (on) ++tagged_;
  }
  Source->SetTagValues(tags);
  Source->ConditionalFormat();
}

}  // namespace tf

// EmbeddedWorksheet: the texts of a range rewritten in the string pool, cell records in place.
#include <algorithm>
#include <string>
#include <vector>

#include "base/TypedColumn.h"
#include "hosts/embedded/Book.h"
#include "hosts/embedded/EmbeddedWorksheet.h"
#include "hosts/embedded/StringPool.h"
#include "hosts/embedded/StylePool.h"

namespace tf::embedded {

std::int32_t EmbeddedWorksheet::RewriteTexts(const host::Area& area, std::int32_t rowsPerStep, const Rewrite& rewrite,
                                             const Step& step, std::vector<std::uint8_t>& kinds) {
  Sheet& s = Model();
  RequireEditable(area, "change the cells");
  RequireWritableSize(area, "write the values");
  kinds.assign(static_cast<std::size_t>(area.CellCount()), TypedColumn::kEmpty);
  StringPool& strings = s.Parent().strings;
  const StylePool& styles = s.Parent().styles;
  const std::int32_t cols = area.ColCount();
  rowsPerStep = std::max(rowsPerStep, 1);
  // A step's new texts are made first, into one buffer, and then interned together: a look-up
  // of a text in the pool waits for three loads in turn (slot, entry, bytes), and started for
  // every text of the step before any is interned, the waits overlap (StringPool::PrefetchMatch).
  struct Piece {
    std::size_t offset;
    std::uint32_t size;
    StringPool::LookupKey key;
    StringId id;
  };
  struct Target {
    embedded::Cell* cell;
    std::uint32_t piece;
  };
  std::vector<Piece> pieces;
  std::vector<Target> targets;
  std::string made;  // the step's new texts, one after another
  std::string out;
  // Per column, the last text met and what became of it: a column of categories repeats itself,
  // and a repeat costs neither the rewrite nor a look-up.
  constexpr std::uint32_t kUnchanged = 0xFFFFFFFFu, kEmptied = 0xFFFFFFFEu;
  struct Last {
    StringId from = 0;
    std::uint32_t piece = kUnchanged;
    bool valid = false;
  };
  std::vector<Last> last(static_cast<std::size_t>(cols));
  // The area's columns as the model holds them (a column beyond the model's has no cells).
  struct Source {
    embedded::Cell* data = nullptr;
    std::int32_t size = 0;
  };
  std::vector<Source> sources(static_cast<std::size_t>(cols));
  for (std::int32_t j = 0; j < cols && area.col1 + j <= s.ColumnSlots(); ++j) {
    std::vector<embedded::Cell>& column = s.MutableColumn(area.col1 + j);
    sources[static_cast<std::size_t>(j)] = Source{column.data(), static_cast<std::int32_t>(column.size())};
  }
  // Row by row, as texts are laid out in the pool when a sheet is read or written in blocks:
  // their bytes are then read in order. They may lie at random too (texts written one by
  // one, or reused ids): the entries of the cells some rows ahead, and the bytes of those
  // nearer, are asked for early.
  constexpr std::int32_t kRead = 4;
  const auto prefetch = [&](std::int32_t r, std::int32_t r2, bool bytes) {
    if (r > r2) return;
    for (const Source& src : sources) {
      if (r > src.size) continue;
      const embedded::Cell& ahead = src.data[r - 1];
      if (ahead.kind != CellKind::String) continue;
      if (!bytes) {
        strings.PrefetchEntry(ahead.string);
        continue;
      }
      // Both ends: a text of a few dozen bytes often lies across two cache lines.
      const std::string_view text = strings.Get(ahead.string);
      __builtin_prefetch(text.data());
      if (!text.empty()) __builtin_prefetch(text.data() + text.size() - 1);
    }
  };
  std::int32_t done = 0;
  bool more = true;
  bool changed = false;
  bool emptied = false;
  while (more && done < area.RowCount()) {
    const std::int32_t r1 = area.row1 + done;
    const std::int32_t r2 = std::min(area.row2, r1 + rowsPerStep - 1);
    pieces.clear();
    targets.clear();
    made.clear();
    for (Last& memo : last) memo.valid = false;  // its piece was the last step's
    for (std::int32_t r = r1; r < r1 + 2 * kRead; ++r) prefetch(r, r2, false);
    for (std::int32_t r = r1; r < r1 + kRead; ++r) prefetch(r, r2, true);
    for (std::int32_t r = r1; r <= r2; ++r) {
      prefetch(r + 2 * kRead, r2, false);
      prefetch(r + kRead, r2, true);
      std::uint8_t* kind = &kinds[static_cast<std::size_t>(r - area.row1) * static_cast<std::size_t>(cols)];
      for (std::int32_t j = 0; j < cols; ++j) {
        const Source& src = sources[static_cast<std::size_t>(j)];
        if (r > src.size) continue;
        embedded::Cell& cell = src.data[r - 1];
        switch (cell.kind) {
          case CellKind::Number: kind[j] = styles.IsDateStyle(cell.style) ? TypedColumn::kDate : TypedColumn::kNumber; continue;
          case CellKind::Boolean: kind[j] = TypedColumn::kBoolean; continue;
          case CellKind::Error: kind[j] = TypedColumn::kError; continue;
          case CellKind::String: kind[j] = TypedColumn::kText; break;
          default: continue;
        }
        if (cell.HasFormula()) continue;
        Last& memo = last[static_cast<std::size_t>(j)];
        if (!memo.valid || memo.from != cell.string) {
          memo.from = cell.string;
          memo.valid = true;
          memo.piece = kUnchanged;
          if (rewrite(strings.Get(cell.string), out)) {
            if (out.empty()) {
              memo.piece = kEmptied;
            } else {
              memo.piece = static_cast<std::uint32_t>(pieces.size());
              pieces.push_back(Piece{made.size(), static_cast<std::uint32_t>(out.size()), StringPool::KeyOf(out), 0});
              made += out;
            }
          }
        }
        if (memo.piece == kEmptied) {
          // No value; a formatted cell stays, as a blank (it keeps counting in the used range).
          cell = cell.style != 0 ? embedded::Cell::Blank(cell.style) : embedded::Cell();
          emptied = true;
        } else if (memo.piece != kUnchanged) {
          targets.push_back(Target{&cell, memo.piece});
        }
      }
    }
    // The texts read above are views into the pool; from here on it grows, and only ids count.
    // A pipeline: the slot of piece i is asked for while the entry of piece i - kAhead and the
    // bytes of piece i - 2 kAhead are, and piece i - 3 kAhead is interned.
    constexpr std::size_t kAhead = 8;
    const std::size_t n = pieces.size();
    for (std::size_t i = 0; i < n + 3 * kAhead; ++i) {
      if (i < n) strings.PrefetchSlot(pieces[i].key);
      if (i >= kAhead && i - kAhead < n) strings.PrefetchMatch(pieces[i - kAhead].key, false);
      if (i >= 2 * kAhead && i - 2 * kAhead < n) strings.PrefetchMatch(pieces[i - 2 * kAhead].key, true);
      if (i >= 3 * kAhead && i - 3 * kAhead < n) {
        Piece& p = pieces[i - 3 * kAhead];
        p.id = strings.Intern(std::string_view(made).substr(p.offset, p.size), p.key);
      }
    }
    for (const Target& t : targets) t.cell->string = pieces[t.piece].id;
    changed = changed || emptied || !targets.empty();
    done = r2 - area.row1 + 1;
    if (done < area.RowCount()) more = step(done);
  }
  kinds.resize(static_cast<std::size_t>(done) * static_cast<std::size_t>(cols));
  // Nothing changed, nothing to tell: the book stays as saved and no formula recalculates.
  if (changed) Changed(host::Area{area.row1, area.col1, area.row1 + done - 1, area.col2});
  s.Parent().ReclaimTextsWhenDue();  // the texts the cells held before may be no one's now
  return done;
}

}  // namespace tf::embedded

#include "hosts/embedded/RangeSorter.h"

#include <algorithm>
#include <numeric>

#include "base/Text.h"
#include "hosts/embedded/Book.h"

namespace tf::embedded {

namespace {

// Ascending rank of a value's kind; empty cells are handled apart.
enum Rank : std::uint8_t { kNumber = 0, kText = 1, kBoolean = 2, kError = 3, kEmpty = 4 };

struct KeyValue {
  std::uint8_t rank;
  double value;  // number, boolean 0/1, text rank
};

// The key values of one key line (a column for a row sort, a row for a column sort).
std::vector<KeyValue> KeyValues(const Sheet& sheet, bool byRows, std::int32_t keyLine, std::int32_t first,
                                std::int32_t last, bool matchCase) {
  const StringPool& strings = sheet.Parent().strings;
  const std::size_t n = static_cast<std::size_t>(last - first + 1);
  std::vector<KeyValue> out(n);
  std::vector<std::uint32_t> textIds;
  for (std::size_t i = 0; i < n; ++i) {
    const std::int32_t pos = first + static_cast<std::int32_t>(i);
    const Cell& c = byRows ? sheet.At(pos, keyLine) : sheet.At(keyLine, pos);
    switch (c.kind) {
      case CellKind::Number: out[i] = {kNumber, c.number}; break;
      case CellKind::String:
        out[i] = {kText, 0.0};
        textIds.push_back(c.string);
        break;
      case CellKind::Boolean: out[i] = {kBoolean, c.boolean ? 1.0 : 0.0}; break;
      case CellKind::Error: out[i] = {kError, 0.0}; break;
      default: out[i] = {kEmpty, 0.0}; break;
    }
  }
  if (textIds.empty()) return out;
  // Rank the distinct texts once, so the sort itself compares numbers only. Texts equal
  // without regard to case share a rank.
  std::sort(textIds.begin(), textIds.end());
  textIds.erase(std::unique(textIds.begin(), textIds.end()), textIds.end());
  std::vector<std::uint32_t> order = textIds;
  const auto compare = [&](std::uint32_t a, std::uint32_t b) {
    const int c = CompareNoCase(strings.Get(a), strings.Get(b));
    if (c != 0 || !matchCase) return c;
    // With case: lower case first for texts equal but for case, as the host sorts them.
    const std::string_view x = strings.Get(a), y = strings.Get(b);
    for (std::size_t i = 0; i < std::min(x.size(), y.size()); ++i) {
      if (x[i] != y[i]) return x[i] > y[i] ? -1 : 1;
    }
    return x.size() < y.size() ? -1 : (x.size() > y.size() ? 1 : 0);
  };
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return compare(a, b) < 0; });
  std::vector<std::pair<std::uint32_t, double>> rankOf;  // (string id, rank), sorted by id
  rankOf.reserve(order.size());
  double rank = 0;
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (i > 0 && compare(order[i - 1], order[i]) != 0) ++rank;
    rankOf.emplace_back(order[i], rank);
  }
  std::sort(rankOf.begin(), rankOf.end());
  for (std::size_t i = 0; i < n; ++i) {
    if (out[i].rank != kText) continue;
    const std::int32_t pos = first + static_cast<std::int32_t>(i);
    const Cell& c = byRows ? sheet.At(pos, keyLine) : sheet.At(keyLine, pos);
    auto it = std::lower_bound(rankOf.begin(), rankOf.end(), std::make_pair(c.string, -1.0));
    out[i].value = it->second;
  }
  return out;
}

int CompareKey(const KeyValue& a, const KeyValue& b, bool descending) {
  if (a.rank == kEmpty || b.rank == kEmpty) return (a.rank == kEmpty) - (b.rank == kEmpty);  // empty last
  int c = 0;
  if (a.rank != b.rank) c = a.rank < b.rank ? -1 : 1;
  else if (a.rank != kError && a.value != b.value) c = a.value < b.value ? -1 : 1;
  return descending ? -c : c;
}

}  // namespace

std::string CheckSort(const Sheet& sheet, const Area& area, const host::SortSpec& spec) {
  if (spec.keys.empty()) return "The sort needs at least one key";
  if (spec.keys.size() > 3) return "A sort takes at most three keys at a time";
  const bool byRows = spec.orientation == host::SortOrientation::Rows;
  for (const host::SortKey& k : spec.keys) {
    const bool inside = byRows ? (k.index >= area.col1 && k.index <= area.col2) : (k.index >= area.row1 && k.index <= area.row2);
    if (!inside) {
      return "The sort reference is not valid: the key " +
             (byRows ? ColumnLetters(k.index) : std::to_string(k.index)) + " lies outside the range";
    }
  }
  for (const Area& m : sheet.merged) {
    if (m.Intersects(area) && m.RowCount() * m.ColCount() > 1) {
      return "To do this, all the merged cells need to be the same size";
    }
  }
  return std::string();
}

bool GuessHeader(const Sheet& sheet, const Area& area, const host::SortSpec& spec) {
  if (area.RowCount() < 2) return false;
  const bool byRows = spec.orientation == host::SortOrientation::Rows;
  if (!byRows) return false;
  // The host takes the first row for a header when its key cells hold text over data that
  // does not, or are bold over cells that are not.
  const StylePool& styles = sheet.Parent().styles;
  for (const host::SortKey& k : spec.keys) {
    const Cell& top = sheet.At(area.row1, k.index);
    const Cell& next = sheet.At(area.row1 + 1, k.index);
    if (top.kind == CellKind::String && next.kind != CellKind::String && next.HasValue()) return true;
    if (styles.Get(sheet.EffectiveStyle(area.row1, k.index)).font.bold &&
        !styles.Get(sheet.EffectiveStyle(area.row1 + 1, k.index)).font.bold) {
      return true;
    }
  }
  return false;
}

SortResult SortBlock(Sheet& sheet, const Area& area, const host::SortSpec& spec) {
  const bool byRows = spec.orientation == host::SortOrientation::Rows;
  bool header = spec.header == host::SortHeader::Yes;
  if (spec.header == host::SortHeader::Guess) header = GuessHeader(sheet, area, spec);
  SortResult result;
  result.data = area;
  if (header) {
    if (byRows) ++result.data.row1;
    else ++result.data.col1;
  }
  const Area& d = result.data;
  const std::int32_t first = byRows ? d.row1 : d.col1;
  const std::int32_t last = byRows ? std::min(d.row2, kMaxRows) : d.col2;
  if (last <= first) return result;

  // Only lines up to the last stored cell can hold anything; the empty ones below sort last
  // and stay where they are.
  std::int32_t stored = first - 1;
  if (byRows) {
    for (std::int32_t c = d.col1; c <= std::min(d.col2, sheet.ColumnSlots()); ++c) {
      stored = std::max(stored, std::min(last, static_cast<std::int32_t>(sheet.Column(c).size())));
    }
  } else {
    stored = std::min(last, sheet.ColumnSlots());
  }
  if (stored <= first) return result;
  const std::int32_t end = stored;
  const std::size_t n = static_cast<std::size_t>(end - first + 1);

  std::vector<std::vector<KeyValue>> keys;
  for (const host::SortKey& k : spec.keys) keys.push_back(KeyValues(sheet, byRows, k.index, first, end, spec.matchCase));
  std::vector<std::uint32_t> order(n);
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    for (std::size_t k = 0; k < keys.size(); ++k) {
      const int c = CompareKey(keys[k][a], keys[k][b], spec.keys[k].order == host::SortOrder::Descending);
      if (c != 0) return c < 0;
    }
    return false;
  });
  bool moved = false;
  for (std::size_t i = 0; i < n && !moved; ++i) moved = order[i] != i;
  if (!moved) return result;

  // newLine[old] for the sparse parts.
  std::vector<std::int32_t> newLine(n);
  for (std::size_t i = 0; i < n; ++i) newLine[order[i]] = first + static_cast<std::int32_t>(i);

  if (byRows) {
    std::vector<Cell> scratch(n);
    for (std::int32_t c = d.col1; c <= std::min(d.col2, sheet.ColumnSlots()); ++c) {
      auto& v = sheet.MutableColumn(c);
      if (static_cast<std::int32_t>(v.size()) < first) continue;
      if (static_cast<std::int32_t>(v.size()) < end) v.resize(end);
      for (std::size_t i = 0; i < n; ++i) scratch[i] = v[first - 1 + order[i]];
      std::copy(scratch.begin(), scratch.end(), v.begin() + (first - 1));
    }
  } else {
    std::vector<Cell> scratch(n);
    for (std::int32_t r = d.row1; r <= d.row2; ++r) {
      bool any = false;
      for (std::size_t i = 0; i < n; ++i) {
        scratch[i] = sheet.At(r, first + static_cast<std::int32_t>(order[i]));
        any = any || scratch[i].kind != CellKind::None;
      }
      if (!any) continue;
      for (std::size_t i = 0; i < n; ++i) {
        const std::int32_t c = first + static_cast<std::int32_t>(i);
        if (scratch[i].kind == CellKind::None && sheet.At(r, c).kind == CellKind::None) continue;
        sheet.Slot(r, c) = scratch[i];
      }
    }
  }

  const auto where = [&](const CellPos& p) -> CellPos {
    if (!d.Contains(p.row, p.col)) return p;
    const std::int32_t line = byRows ? p.row : p.col;
    if (line > end) return p;
    const std::int32_t now = newLine[static_cast<std::size_t>(line - first)];
    return byRows ? CellPos{now, p.col} : CellPos{p.row, now};
  };
  std::map<CellPos, Formula> formulas;
  for (auto& [pos, f] : sheet.formulas) {
    const CellPos now = where(pos);
    if (now != pos) result.movedFormulas.push_back({now, now.row - pos.row, now.col - pos.col});
    formulas.emplace(now, std::move(f));
  }
  sheet.formulas.swap(formulas);
  std::map<CellPos, Comment> comments;
  for (auto& [pos, c] : sheet.comments) comments.emplace(where(pos), std::move(c));
  sheet.comments.swap(comments);
  for (Hyperlink& h : sheet.hyperlinks) {
    if (h.area.row1 == h.area.row2 && h.area.col1 == h.area.col2) {
      const CellPos now = where(CellPos{h.area.row1, h.area.col1});
      h.area = Area::Cell(now.row, now.col);
    }
  }
  sheet.Trim();
  return result;
}

}  // namespace tf::embedded

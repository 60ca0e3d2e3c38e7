#include "hosts/embedded/formula/Calculator.h"

#include <algorithm>

namespace tf::formula {

namespace {
constexpr std::uint32_t kNoEntry = 0xFFFFFFFFu;
}

std::uint32_t Calculator::FindId(int sheet, std::int32_t row, std::int32_t col) const {
  const auto it = byCell_.find(Key(sheet, row, col));
  return it == byCell_.end() ? kNoEntry : it->second;
}

const Formula* Calculator::Find(int sheet, std::int32_t row, std::int32_t col) const {
  const std::uint32_t id = FindId(sheet, row, col);
  return id == kNoEntry ? nullptr : entries_[id].formula.get();
}

bool Calculator::IsCircular(int sheet, std::int32_t row, std::int32_t col) const {
  const std::uint32_t id = FindId(sheet, row, col);
  return id != kNoEntry && entries_[id].circular;
}

void Calculator::Set(int sheet, std::int32_t row, std::int32_t col, FormulaPtr formula, bool due) {
  if (!formula) return;
  std::uint32_t id = FindId(sheet, row, col);
  if (id == kNoEntry) {
    if (!free_.empty()) {
      id = free_.back();
      free_.pop_back();
    } else {
      id = static_cast<std::uint32_t>(entries_.size());
      entries_.emplace_back();
    }
    Entry& e = entries_[id];
    e.sheet = sheet;
    e.row = row;
    e.col = col;
    e.alive = true;
    e.dirty = false;
    e.stamp = 0;
    byCell_[Key(sheet, row, col)] = id;
    cells_[sheet][col][row] = id;
  } else {
    staleRegistrations_ += entries_[id].precedents.size();
  }
  Entry& e = entries_[id];
  ++e.version;
  e.formula = std::move(formula);
  e.circular = false;
  e.isVolatile = e.formula->IsVolatile();
  if (e.isVolatile) volatile_.push_back(id);
  Register(id);
  if (due) Dirty(id);
}

void Calculator::Remove(int sheet, std::int32_t row, std::int32_t col) {
  const std::uint32_t id = FindId(sheet, row, col);
  if (id == kNoEntry) return;
  Entry& e = entries_[id];
  staleRegistrations_ += e.precedents.size();
  ++e.version;
  e.alive = false;
  e.dirty = false;
  e.formula.reset();
  e.precedents.clear();
  byCell_.erase(Key(sheet, row, col));
  auto& columns = cells_[sheet];
  auto column = columns.find(col);
  if (column != columns.end()) {
    column->second.erase(row);
    if (column->second.empty()) columns.erase(column);
  }
  free_.push_back(id);
  changed_.push_back(Area{sheet, row, col, row, col});
}

void Calculator::Clear() {
  entries_.clear();
  free_.clear();
  byCell_.clear();
  cells_.clear();
  index_.Clear();
  staleRegistrations_ = 0;
  due_.clear();
  changed_.clear();
  volatile_.clear();
}

void Calculator::Register(std::uint32_t id) {
  Entry& e = entries_[id];
  e.precedents.clear();
  e.formula->Precedents(host_, e.sheet, e.row, e.col, e.precedents);
  for (const Area& area : e.precedents) index_.Add(id, e.version, area);
}

void Calculator::Dirty(std::uint32_t id) {
  Entry& e = entries_[id];
  if (e.dirty) return;
  e.dirty = true;
  due_.push_back(id);
}

void Calculator::ValuesChanged(const Area& area) { changed_.push_back(area); }

void Calculator::MarkDirty(int sheet, std::int32_t row, std::int32_t col) {
  const std::uint32_t id = FindId(sheet, row, col);
  if (id != kNoEntry) Dirty(id);
}

void Calculator::MarkAllDirty() {
  for (std::uint32_t id = 0; id < entries_.size(); ++id)
    if (entries_[id].alive) Dirty(id);
}

void Calculator::RefreshPrecedents() {
  index_.Clear();
  staleRegistrations_ = 0;
  for (std::uint32_t id = 0; id < entries_.size(); ++id) {
    if (!entries_[id].alive) continue;
    ++entries_[id].version;
    Register(id);
  }
}

void Calculator::Recalculate(bool withVolatile) {
  if (staleRegistrations_ > index_.Size() / 2 + 1024) {
    index_.Clear();
    staleRegistrations_ = 0;
    for (std::uint32_t id = 0; id < entries_.size(); ++id)
      if (entries_[id].alive) Register(id);
  }
  std::sort(volatile_.begin(), volatile_.end());
  volatile_.erase(std::unique(volatile_.begin(), volatile_.end()), volatile_.end());
  std::erase_if(volatile_, [&](std::uint32_t id) { return !entries_[id].alive || !entries_[id].isVolatile; });
  if (withVolatile) {
    for (std::uint32_t id : volatile_) Dirty(id);
  }
  Propagate();
  Order();
  due_.clear();
  changed_.clear();
}

// Everything that reads a changed cell, or a formula that is due, is due too.
void Calculator::Propagate() {
  std::vector<std::uint32_t> work(due_.begin(), due_.end());
  auto visit = [&](std::uint32_t id, std::uint32_t version) {
    Entry& e = entries_[id];
    if (!e.alive || e.version != version || e.dirty) return;
    Dirty(id);
    work.push_back(id);
  };
  for (const Area& area : changed_) index_.ForEachOverlapping(area, visit);
  while (!work.empty()) {
    const std::uint32_t id = work.back();
    work.pop_back();
    const Entry& e = entries_[id];
    if (!e.alive) continue;
    index_.ForEachOverlapping(Area{e.sheet, e.row, e.col, e.row, e.col}, visit);
  }
}

// The due formulas among the cells a formula reads: those must be calculated first.
void Calculator::CollectDueIn(std::uint32_t id) {
  Entry& e = entries_[id];
  for (const Area& area : e.precedents) {
    auto sheet = cells_.find(area.sheet);
    if (sheet == cells_.end()) continue;
    for (auto c = sheet->second.lower_bound(area.col1); c != sheet->second.end() && c->first <= area.col2; ++c) {
      for (auto r = c->second.lower_bound(area.row1); r != c->second.end() && r->first <= area.row2; ++r) {
        const std::uint32_t other = r->second;
        if (!entries_[other].dirty) continue;
        if (other == id) e.selfLoop = true;
        else pending_.push_back(other);
      }
    }
  }
}

// Tarjan's strongly connected components, walked with an explicit stack. A component is
// complete only after every component it reads, so each is calculated as it completes: a
// single formula normally, a circle of formulas as circular.
void Calculator::Order() {
  ++stamp_;
  std::uint32_t counter = 0;
  struct Frame {
    std::uint32_t id;
    std::size_t begin, next, end;
  };
  std::vector<Frame> frames;
  pending_.clear();
  tarjan_.clear();
  auto visit = [&](std::uint32_t id) {
    Entry& e = entries_[id];
    e.stamp = stamp_;
    e.index = e.low = counter++;
    e.onStack = true;
    e.selfLoop = false;
    tarjan_.push_back(id);
    const std::size_t begin = pending_.size();
    CollectDueIn(id);
    frames.push_back({id, begin, begin, pending_.size()});
  };
  const std::vector<std::uint32_t> roots = due_;
  for (std::uint32_t root : roots) {
    const Entry& r = entries_[root];
    if (!r.alive || !r.dirty || r.stamp == stamp_) continue;
    visit(root);
    while (!frames.empty()) {
      Frame& f = frames.back();
      if (f.next < f.end) {
        const std::uint32_t p = pending_[f.next++];
        Entry& pe = entries_[p];
        if (pe.stamp != stamp_) {
          visit(p);
        } else if (pe.onStack) {
          Entry& e = entries_[f.id];
          e.low = std::min(e.low, pe.index);
        }
        continue;
      }
      const std::uint32_t id = f.id;
      pending_.resize(f.begin);
      frames.pop_back();
      Entry& e = entries_[id];
      if (e.low == e.index) {
        std::size_t first = tarjan_.size();
        while (tarjan_[first - 1] != id) --first;
        --first;
        const bool circle = tarjan_.size() - first > 1 || e.selfLoop;
        for (std::size_t i = first; i < tarjan_.size(); ++i) {
          Entry& m = entries_[tarjan_[i]];
          m.onStack = false;
          if (circle) {
            m.circular = true;
            m.dirty = false;
            host_.StoreResult(m.sheet, m.row, m.col, Variant::Error(kCircularError));
          }
        }
        tarjan_.resize(first);
        if (!circle) Calculate(id);
      }
      if (!frames.empty()) {
        Entry& parent = entries_[frames.back().id];
        parent.low = std::min(parent.low, e.low);
      }
    }
  }
}

void Calculator::Calculate(std::uint32_t id) {
  Entry& e = entries_[id];
  const Variant value = evaluator_.Evaluate(e.formula->Tree(), e.sheet, e.row, e.col);
  e.dirty = false;
  e.circular = false;
  host_.StoreResult(e.sheet, e.row, e.col, value);
}

}  // namespace tf::formula

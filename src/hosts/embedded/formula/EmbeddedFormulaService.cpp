#include "hosts/embedded/formula/EmbeddedFormulaService.h"

#include <set>
#include <tuple>
#include <unordered_map>

#include "base/Address.h"
#include "hosts/embedded/Book.h"

namespace tf::formula {

namespace {

using HostArea = embedded::Area;  // the engine's area, without a sheet

// Keeps a failure inside a service call from reaching the engine, which must not see one:
// the calculation of that call is then incomplete, never wrong in a half-written way.
template <class F>
void Guarded(F&& f) {
  try {
    f();
  } catch (...) {
  }
}

formula::Area OnSheet(int sheet, const HostArea& a) {
  return formula::Area{sheet, std::max(1, a.row1), std::max(1, a.col1), std::min(kMaxRows, a.row2), std::min(kMaxCols, a.col2)};
}

// Parses the formulas of a column filled with one formula only once: the text of a cell is
// first compared with the formula of the cell above written out for this cell.
class FillParser {
 public:
  FormulaPtr Parse(const std::string& text, std::int32_t row, std::int32_t col, ParseError* failure = nullptr) {
    auto it = above_.find(col);
    if (it != above_.end() && it->second.first == row - 1 && it->second.second &&
        it->second.second->Text(row, col) == text) {
      it->second.first = row;
      return it->second.second;
    }
    ParseError error;
    FormulaPtr f = Formula::Parse(text, row, col, error);
    if (!f && failure) *failure = error;
    above_[col] = {row, f};
    return f;
  }

 private:
  std::unordered_map<std::int32_t, std::pair<std::int32_t, FormulaPtr>> above_;
};

}  // namespace

EmbeddedFormulaService::EmbeddedFormulaService(embedded::Book& book) : book_(book), cells_(book), calc_(cells_) {
  cells_.Refresh();
  cells_.SetCalculator(&calc_);
}

std::unique_ptr<embedded::FormulaService> MakeFormulaService(embedded::Book& book) {
  return std::make_unique<EmbeddedFormulaService>(book);
}

embedded::FormulaCheck EmbeddedFormulaService::Check(std::string_view text, std::uint32_t) {
  embedded::FormulaCheck check;
  Guarded([&] {
    ParseError error;
    const FormulaPtr f = Formula::Parse(text, 1, 1, error);
    if (!f) {
      check.ok = false;
      check.message = "The formula " + std::string(text) + " is not valid: " + error.message + " (at character " +
                      std::to_string(error.position) + ").";
      return;
    }
    check.text = Formula::Normalized(text);
  });
  return check;
}

std::string EmbeddedFormulaService::Translate(std::string_view text, std::int32_t rowOffset, std::int32_t colOffset) {
  std::string out(text);
  if (rowOffset == 0 && colOffset == 0) return out;
  Guarded([&] {
    if (!lastParsed_ || text != lastText_) {
      ParseError error;
      lastParsed_ = Formula::Parse(text, 1, 1, error);
      lastText_ = std::string(text);
    }
    if (lastParsed_) out = lastParsed_->Text(1 + rowOffset, 1 + colOffset);
  });
  return out;
}

void EmbeddedFormulaService::SetNumberFormatHint(embedded::Sheet& sheet, std::int32_t row, std::int32_t col,
                                                 const Formula& formula) {
  const std::string_view hint = formula.ResultFormatHint();
  if (hint.empty()) return;
  embedded::Cell& cell = sheet.Slot(row, col);
  embedded::CellStyle style = book_.styles.Get(cell.style);
  if (style.numberFormat != 0) return;  // the user's format stands
  style.numberFormat = book_.styles.InternFormat(hint);
  cell.style = book_.styles.Intern(style);
}

void EmbeddedFormulaService::CellsChanged(std::uint32_t sheetId, const HostArea& area) {
  Guarded([&] {
    cells_.Refresh();
    const int sid = static_cast<int>(sheetId);
    embedded::Sheet* sheet = cells_.SheetOf(sid);
    if (!sheet) return;
    const formula::Area block = OnSheet(sid, area);
    // Runs that reach into the block are taken out whole; what the sheet now holds in their
    // cells outside the block (the rest of a split run, say) is placed again with the block.
    std::vector<formula::Area> blocks{block};
    for (const formula::Area& run : calc_.RemoveFillsIn(block)) blocks.push_back(run);
    std::set<std::pair<std::int32_t, std::int32_t>> placedRuns;
    for (const formula::Area& b : blocks) PlaceChanged(*sheet, b, placedRuns);
    calc_.ValuesChanged(block);
    for (std::size_t i = 1; i < blocks.size(); ++i) calc_.ValuesChanged(blocks[i]);
    calc_.Recalculate();
  });
}

void EmbeddedFormulaService::PlaceRun(embedded::Sheet& sheet, std::int32_t col, const embedded::SharedFormula& run,
                                      bool due, ParseError* failure) {
  const int sid = static_cast<int>(sheet.Id());
  const formula::Area cells{sid, run.firstRow, col, run.lastRow, col};
  std::vector<std::pair<std::int32_t, std::int32_t>> old;
  calc_.ForEachIn(cells, [&](std::int32_t r, std::int32_t c) { old.emplace_back(r, c); });
  for (const auto& [r, c] : old) calc_.Remove(sid, r, c);
  ParseError error;
  const FormulaPtr f = Formula::Parse(run.text, run.origin.row, run.origin.col, error);
  if (!f) {
    if (failure) *failure = error;
    lastRun_ = Outcome::Unreadable;
    return;
  }
  const bool unknown = !f->UnknownFunctions().empty();
  lastRun_ = unknown ? Outcome::UnknownFunction : Outcome::Calculated;
  lastRunFormula_ = f;
  if (unknown && run.cached) return;
  if (!calc_.SetFill(sid, run.firstRow, run.lastRow, col, f, due)) {
    for (std::int32_t r = run.firstRow; r <= run.lastRow; ++r) calc_.Set(sid, r, col, f, due);
  }
  if (!f->ResultFormatHint().empty() && due) {
    for (std::int32_t r = run.firstRow; r <= run.lastRow; ++r) SetNumberFormatHint(sheet, r, col, *f);
  }
}

void EmbeddedFormulaService::PlaceChanged(embedded::Sheet& sheet, const formula::Area& block,
                                          std::set<std::pair<std::int32_t, std::int32_t>>& placedRuns) {
  const int sid = static_cast<int>(sheet.Id());
  std::vector<std::pair<std::int32_t, std::int32_t>> gone;
  calc_.ForEachIn(block, [&](std::int32_t r, std::int32_t c) {
    if (!sheet.At(r, c).HasFormula()) gone.emplace_back(r, c);
  });
  for (const auto& [r, c] : gone) calc_.Remove(sid, r, c);
  for (auto it = sheet.sharedFormulas.lower_bound({block.col1, 0});
       it != sheet.sharedFormulas.end() && it->first.first <= block.col2; ++it) {
    const embedded::SharedFormula& run = it->second;
    if (run.lastRow < block.row1 || run.firstRow > block.row2) continue;
    if (placedRuns.insert(it->first).second) PlaceRun(sheet, it->first.first, run, true);
  }
  FillParser parser;
  for (auto it = sheet.formulas.lower_bound(embedded::CellPos{block.row1, block.col1});
       it != sheet.formulas.end() && it->first.row <= block.row2; ++it) {
    const std::int32_t r = it->first.row, c = it->first.col;
    const embedded::Cell& cell = sheet.At(r, c);
    if (c < block.col1 || c > block.col2 || !cell.HasFormula() || cell.HasSharedFormula()) continue;
    const embedded::Formula& model = it->second;
    const Formula* existing = calc_.Find(sid, r, c);
    if (existing && !model.array && existing->Text(r, c) == model.text) {
      calc_.MarkDirty(sid, r, c);
      continue;
    }
    const FormulaPtr f = parser.Parse(model.text, r, c);
    if (Place(sheet, r, c, model, f, true) == Outcome::Calculated && !model.array) SetNumberFormatHint(sheet, r, c, *f);
  }
}

void EmbeddedFormulaService::Replace(int sheet, std::int32_t row, std::int32_t col, Ast ast) {
  const FormulaPtr f = Formula::FromTree(std::move(ast));
  if (embedded::Sheet* s = cells_.SheetOf(sheet)) {
    auto it = s->formulas.find(embedded::CellPos{row, col});
    if (it != s->formulas.end()) it->second.text = f->Text(row, col);
  }
  calc_.Set(sheet, row, col, f);
}

template <class Edit>
void EmbeddedFormulaService::EditAll(Edit&& edit) {
  std::vector<std::tuple<int, std::int32_t, std::int32_t, FormulaPtr>> all;
  calc_.ForEach([&](int s, std::int32_t r, std::int32_t c, const FormulaPtr& f) {
    if (f->NamesSheets()) all.emplace_back(s, r, c, f);
  });
  for (auto& [s, r, c, f] : all) {
    Ast ast = f->Tree();
    if (edit(ast)) Replace(s, r, c, std::move(ast));
  }
}

namespace {

// A table grows and shrinks with rows inserted into and deleted from it, and its columns move
// with column moves: what its structured references read changes with it, and so does what
// a table's name alone or a defined name built on a table reads.
bool ReadsTables(const Formula& f) { return f.UsesTables() || f.UsesNames(); }

}  // namespace

void EmbeddedFormulaService::Unshare(const std::function<bool(int, const Formula&)>& pick) {
  for (const formula::Area& run : calc_.SplitFills(pick)) {
    if (embedded::Sheet* s = cells_.SheetOf(run.sheet)) s->ExpandSharedFormulas(HostArea{run.row1, run.col1, run.row2, run.col2});
  }
}

void EmbeddedFormulaService::RefreshSheetReaders() {
  // A formula that names no sheet and no defined name reads cells of its own sheet only, which a
  // sheet added, renamed or removed elsewhere leaves as they were.
  calc_.RefreshPrecedentsOf([](const Formula& f) { return f.NamesSheets() || f.UsesNames(); });
}

void EmbeddedFormulaService::EditNames(const std::function<bool(Ast&, std::string_view)>& edit) {
  for (embedded::DefinedName& name : book_.names) {
    ParseError error;
    const FormulaPtr f = Formula::Parse(name.refersTo, 1, 1, error);
    if (!f) continue;
    const embedded::Sheet* scope = name.scopeSheet ? book_.SheetById(name.scopeSheet) : nullptr;
    Ast ast = f->Tree();
    if (edit(ast, scope ? std::string_view(scope->Name()) : std::string_view())) name.refersTo = Formula::FromTree(std::move(ast))->Text(1, 1);
  }
}

void EmbeddedFormulaService::CellsShifted(const embedded::ShiftEvent& shift) {
  Guarded([&] {
    cells_.Refresh();
    const int sid = static_cast<int>(shift.sheet);
    embedded::Sheet* sheet = cells_.SheetOf(sid);
    if (!sheet) return;
    Unshare([&](int s, const Formula& f) { return s == sid || f.NamesSheets(); });
    const HostArea& a = shift.area;
    SheetEdit edit;
    edit.sheet = sheet->Name();
    formula::Area moved{sid, 1, 1, kMaxRows, kMaxCols};
    switch (shift.kind) {
      case embedded::ShiftEvent::Kind::InsertDown:
      case embedded::ShiftEvent::Kind::DeleteUp:
        edit.axis = EditAxis::Rows;
        edit.at = a.row1;
        edit.count = shift.kind == embedded::ShiftEvent::Kind::InsertDown ? a.RowCount() : -a.RowCount();
        edit.spanFirst = a.col1;
        edit.spanLast = a.col2;
        moved = formula::Area{sid, a.row1, a.col1, kMaxRows, a.col2};
        break;
      case embedded::ShiftEvent::Kind::InsertRight:
      case embedded::ShiftEvent::Kind::DeleteLeft:
        edit.axis = EditAxis::Cols;
        edit.at = a.col1;
        edit.count = shift.kind == embedded::ShiftEvent::Kind::InsertRight ? a.ColCount() : -a.ColCount();
        edit.spanFirst = a.row1;
        edit.spanLast = a.row2;
        moved = formula::Area{sid, a.row1, a.col1, a.row2, kMaxCols};
        break;
    }
    if (edit.count > 0) ClearCutSpills(*sheet, edit);
    // Only the formulas that move or whose references change are taken out and put back: the
    // rest of the workbook (every other sheet, usually) keeps its entries and registrations,
    // so clearing a sheet costs what that sheet holds, not what the workbook holds.
    struct Change {
      int sheet;
      std::int32_t row, col, newRow, newCol;
      FormulaPtr formula;  // nullptr: deleted with its cell
      bool retargeted;
    };
    std::vector<Change> changes;
    calc_.ForEach([&](int s, std::int32_t r, std::int32_t c, const FormulaPtr& f) {
      std::int32_t nr = r, nc = c;
      if (s == sid && !MoveCell(edit, nr, nc)) {
        changes.push_back({s, r, c, r, c, nullptr, false});
        return;
      }
      const embedded::Sheet* home = cells_.SheetOf(s);
      if (!home) return;
      if (s != sid) {
        // Elsewhere only a reference naming the edited sheet (or a span of sheets) can change.
        bool touches = false;
        for (const RefNode& ref : f->Tree().refs) {
          touches = touches || (ref.hasSheet && (!ref.lastSheet.empty() || SameSheetName(ref.sheet, edit.sheet)));
        }
        if (!touches) return;
      }
      std::vector<RefNode> refs = f->Tree().refs;
      bool retargeted = false;
      FormulaPtr next = f;
      if (AdjustRefs(refs, home->Name(), r, c, nr, nc, edit, &retargeted)) {
        Ast ast = f->Tree();
        ast.refs = std::move(refs);
        next = Formula::FromTree(std::move(ast));
      }
      if (retargeted || nr != r || nc != c || next != f) changes.push_back({s, r, c, nr, nc, std::move(next), retargeted});
    });
    // Every changed cell is emptied first, so that a formula moving into a cell another one is
    // leaving never meets it.
    for (const Change& ch : changes) calc_.Remove(ch.sheet, ch.row, ch.col);
    // Dynamic arrays whose spill moved as one block with their cell.
    std::vector<std::pair<std::int32_t, std::int32_t>> movedWhole;
    for (const Change& ch : changes) {
      if (!ch.formula) continue;
      embedded::Sheet* target = cells_.SheetOf(ch.sheet);
      auto model = target->formulas.find(embedded::CellPos{ch.newRow, ch.newCol});
      if (ch.retargeted && model != target->formulas.end()) model->second.text = ch.formula->Text(ch.newRow, ch.newCol);
      if (model != target->formulas.end() && model->second.array) {
        // An array formula moves whole with its first cell.
        embedded::Formula& m = model->second;
        m.arrayArea = embedded::Area{ch.newRow, ch.newCol, ch.newRow + m.arrayArea.RowCount() - 1,
                                     ch.newCol + m.arrayArea.ColCount() - 1};
        calc_.SetArray(ch.sheet, ch.newRow, ch.newCol, ch.formula, m.spill ? FormulaShape::Spill : FormulaShape::Array,
                       m.arrayArea.RowCount(), m.arrayArea.ColCount(), true);
        const std::int32_t across1 = edit.axis == EditAxis::Rows ? m.arrayArea.col1 : m.arrayArea.row1;
        const std::int32_t across2 = edit.axis == EditAxis::Rows ? m.arrayArea.col2 : m.arrayArea.row2;
        if (m.spill && ch.sheet == sid && across1 >= edit.spanFirst && (edit.spanLast == 0 || across2 <= edit.spanLast)) {
          movedWhole.emplace_back(ch.newRow, ch.newCol);
        }
      } else {
        calc_.Set(ch.sheet, ch.newRow, ch.newCol, ch.formula, true);
      }
    }
    bool namesMoved = false;
    EditNames([&](Ast& ast, std::string_view scope) {
      bool retargeted = false;
      AdjustRefs(ast.refs, scope, 1, 1, 1, 1, edit, &retargeted);
      namesMoved = namesMoved || retargeted;
      return retargeted;
    });
    // A formula that reads a name reads where the name now points.
    if (namesMoved) calc_.RefreshPrecedents();
    else calc_.RefreshPrecedentsOf(ReadsTables);
    calc_.ValuesChanged(moved);
    for (const auto& [r, c] : movedWhole) calc_.ForgetForeignWrites(sid, r, c);
    calc_.Recalculate();
  });
}

void EmbeddedFormulaService::ColumnsMoved(std::uint32_t sheet, std::int32_t first, std::int32_t last,
                                          std::int32_t before) {
  Guarded([&] {
    cells_.Refresh();
    const int sid = static_cast<int>(sheet);
    embedded::Sheet* moved = cells_.SheetOf(sid);
    if (!moved) return;
    // Runs are rewritten cell by cell below, as for any shift.
    Unshare([&](int s, const Formula& f) { return s == sid || f.NamesSheets(); });
    ColumnMove move;
    move.sheet = moved->Name();
    move.first = first;
    move.last = last;
    move.before = before;
    struct Change {
      int sheet;
      std::int32_t row, col, newRow, newCol;
      FormulaPtr formula;
      bool retargeted;
    };
    std::vector<Change> changes;
    calc_.ForEach([&](int s, std::int32_t r, std::int32_t c, const FormulaPtr& f) {
      std::int32_t nr = r, nc = c;
      if (s == sid) MoveCell(move, nr, nc);
      const embedded::Sheet* home = cells_.SheetOf(s);
      if (!home) return;
      std::vector<RefNode> refs = f->Tree().refs;
      bool retargeted = false;
      FormulaPtr next = f;
      if (AdjustRefs(refs, home->Name(), r, c, nr, nc, move, &retargeted)) {
        Ast ast = f->Tree();
        ast.refs = std::move(refs);
        next = Formula::FromTree(std::move(ast));
      }
      if (retargeted || nr != r || nc != c || next != f) changes.push_back({s, r, c, nr, nc, std::move(next), retargeted});
    });
    // The engine has moved the formula texts with their cells; each changed formula leaves its
    // old cell before any takes its new one. An array formula moves whole with its first cell.
    for (const Change& ch : changes) calc_.Remove(ch.sheet, ch.row, ch.col);
    for (const Change& ch : changes) {
      embedded::Sheet* target = cells_.SheetOf(ch.sheet);
      auto model = target->formulas.find(embedded::CellPos{ch.newRow, ch.newCol});
      if (model == target->formulas.end()) continue;
      if (ch.retargeted) model->second.text = ch.formula->Text(ch.newRow, ch.newCol);
      embedded::Formula& m = model->second;
      if (m.array) {
        m.arrayArea = embedded::Area{ch.newRow, ch.newCol, ch.newRow + m.arrayArea.RowCount() - 1,
                                     ch.newCol + m.arrayArea.ColCount() - 1};
        calc_.SetArray(ch.sheet, ch.newRow, ch.newCol, ch.formula, m.spill ? FormulaShape::Spill : FormulaShape::Array,
                       m.arrayArea.RowCount(), m.arrayArea.ColCount(), true);
      } else {
        calc_.Set(ch.sheet, ch.newRow, ch.newCol, ch.formula, true);
      }
    }
    bool namesMoved = false;
    EditNames([&](Ast& ast, std::string_view scope) {
      bool retargeted = false;
      AdjustRefs(ast.refs, scope, 1, 1, 1, 1, move, &retargeted);
      namesMoved = namesMoved || retargeted;
      return retargeted;
    });
    if (namesMoved) calc_.RefreshPrecedents();
    else calc_.RefreshPrecedentsOf(ReadsTables);
    calc_.ValuesChanged(OnSheet(sid, HostArea::Columns(std::min(first, before), std::max(last, before - 1))));
    calc_.Recalculate();
  });
}

// Cells inserted inside a dynamic array's spill push part of its results away; those results
// are the formula's own, not values in its way, so they go and the formula spills afresh from
// where it stands (a spill that moved whole with its cell is left alone).
void EmbeddedFormulaService::ClearCutSpills(embedded::Sheet& sheet, const SheetEdit& edit) {
  std::vector<std::pair<std::int32_t, std::int32_t>> results;
  for (const auto& [pos, model] : sheet.formulas) {
    if (!model.array || !model.spill) continue;
    const HostArea& a = model.arrayArea;
    const bool rows = edit.axis == EditAxis::Rows;
    const std::int32_t along1 = rows ? a.row1 : a.col1, along2 = rows ? a.row2 : a.col2;
    const std::int32_t across1 = rows ? a.col1 : a.row1, across2 = rows ? a.col2 : a.row2;
    const bool spanned = across1 <= (edit.spanLast == 0 ? kMaxRows : edit.spanLast) && across2 >= edit.spanFirst;
    if (!spanned || edit.at <= along1 || edit.at > along2) continue;
    for (std::int32_t r = a.row1; r <= a.row2; ++r)
      for (std::int32_t c = a.col1; c <= a.col2; ++c) {
        if (r == a.row1 && c == a.col1) continue;
        std::int32_t nr = r, nc = c;
        if (MoveCell(edit, nr, nc)) results.emplace_back(nr, nc);
      }
  }
  for (const auto& [r, c] : results) {
    const embedded::Cell& cell = sheet.At(r, c);
    if (!cell.Exists() || cell.HasFormula()) continue;
    if (cell.style == 0) sheet.ClearCell(r, c);
    else sheet.SetBlank(r, c, cell.style);
  }
}

void EmbeddedFormulaService::SheetRenamed(std::uint32_t, std::string_view oldName, std::string_view newName) {
  Guarded([&] {
    cells_.Refresh();
    const std::string from(oldName), to(newName);
    Unshare([](int, const Formula& f) { return f.NamesSheets(); });
    EditAll([&](Ast& ast) { return RenameSheetRefs(ast, from, to); });
    EditNames([&](Ast& ast, std::string_view) { return RenameSheetRefs(ast, from, to); });
    RefreshSheetReaders();
    calc_.Recalculate();
  });
}

// Puts a formula of the workbook into the calculator: a cell formula, an array formula or a
// dynamic array. One that cannot be read, or that calls a function this engine does not know,
// keeps the value it has (from the file) rather than an error; without a value it is
// calculated, and shows #NAME? for the unknown function.
EmbeddedFormulaService::Outcome EmbeddedFormulaService::Place(embedded::Sheet& sheet, std::int32_t row,
                                                              std::int32_t col, const embedded::Formula& model,
                                                              const FormulaPtr& parsed, bool due) {
  const int sid = static_cast<int>(sheet.Id());
  if (!parsed) {
    calc_.Remove(sid, row, col);
    return Outcome::Unreadable;
  }
  const bool unknown = !parsed->UnknownFunctions().empty();
  if (unknown && model.cached) {
    calc_.Remove(sid, row, col);
    return Outcome::UnknownFunction;
  }
  if (model.array) {
    const std::int32_t rows = std::max(1, model.arrayArea.RowCount()), cols = std::max(1, model.arrayArea.ColCount());
    calc_.SetArray(sid, row, col, parsed, model.spill ? FormulaShape::Spill : FormulaShape::Array, rows, cols, due);
  } else {
    calc_.Set(sid, row, col, parsed, due);
  }
  return unknown ? Outcome::UnknownFunction : Outcome::Calculated;
}

void EmbeddedFormulaService::Note(const embedded::Sheet& sheet, std::int32_t row, std::int32_t col, std::string reason,
                                  std::size_t cells) {
  for (Problem& p : problems_) {
    if (p.sheet == sheet.Name() && p.reason == reason) {
      p.cells += cells;
      return;
    }
  }
  problems_.push_back(Problem{sheet.Name(), std::move(reason), CellAddress(row, col), cells});
}

void EmbeddedFormulaService::Load(embedded::Sheet& sheet) {
  for (const auto& [key, run] : sheet.sharedFormulas) {
    ParseError error;
    PlaceRun(sheet, key.first, run, !run.cached, &error);
    const std::string kept = run.cached ? "; the cell keeps the value stored in the file" : "; the cell has no value";
    const std::int32_t cells = run.lastRow - run.firstRow + 1;
    if (lastRun_ == Outcome::Unreadable) {
      Note(sheet, run.firstRow, key.first,
           "the formula cannot be read (" + error.message + ", at character " + std::to_string(error.position) + ")" + kept,
           cells);
    } else if (lastRun_ == Outcome::UnknownFunction) {
      std::string names;
      for (const std::string& n : lastRunFormula_->UnknownFunctions()) names += (names.empty() ? "" : ", ") + n;
      Note(sheet, run.firstRow, key.first,
           "the formula is not calculated: it uses " + names + ", which this program does not know" +
               (run.cached ? kept : "; the cell shows #NAME?"),
           cells);
    }
  }
  FillParser parser;
  for (const auto& [pos, model] : sheet.formulas) {
    if (!sheet.At(pos.row, pos.col).HasFormula()) continue;
    ParseError error;
    const FormulaPtr f = parser.Parse(model.text, pos.row, pos.col, &error);
    const Outcome outcome = Place(sheet, pos.row, pos.col, model, f, !model.cached);
    const std::string kept = model.cached ? "; the cell keeps the value stored in the file" : "; the cell has no value";
    if (outcome == Outcome::Unreadable) {
      Note(sheet, pos.row, pos.col,
           "the formula cannot be read (" + error.message + ", at character " + std::to_string(error.position) + ")" + kept);
    } else if (outcome == Outcome::UnknownFunction) {
      std::string names;
      for (const std::string& n : f->UnknownFunctions()) names += (names.empty() ? "" : ", ") + n;
      Note(sheet, pos.row, pos.col,
           "the formula is not calculated: it uses " + names + ", which this program does not know" +
               (model.cached ? kept : "; the cell shows #NAME?"));
    }
  }
}

std::vector<std::string> EmbeddedFormulaService::Problems() const {
  std::vector<std::string> lines;
  for (const Problem& p : problems_) {
    std::string where = QuoteSheetName(p.sheet) + "!" + p.firstCell;
    if (p.cells > 1) {
      where += " and ";
      where += std::to_string(p.cells - 1);
      where += p.cells == 2 ? " more cell on that sheet" : " more cells on that sheet";
    }
    lines.push_back(where + ": " + p.reason);
  }
  return lines;
}

void EmbeddedFormulaService::SheetAdded(std::uint32_t sheetId) {
  Guarded([&] {
    cells_.Refresh();
    if (embedded::Sheet* sheet = cells_.SheetOf(static_cast<int>(sheetId))) Load(*sheet);
    // References to its name may have pointed nowhere until now.
    RefreshSheetReaders();
    calc_.Recalculate();
  });
}

void EmbeddedFormulaService::SheetRemoved(std::uint32_t sheetId, std::string_view name) {
  Guarded([&] {
    cells_.Refresh();
    const int sid = static_cast<int>(sheetId);
    std::vector<std::pair<std::int32_t, std::int32_t>> gone;
    calc_.ForEach([&](int s, std::int32_t r, std::int32_t c, const FormulaPtr&) {
      if (s == sid) gone.emplace_back(r, c);
    });
    for (const auto& [r, c] : gone) calc_.Remove(sid, r, c);
    const std::string dropped(name);
    Unshare([](int, const Formula& f) { return f.NamesSheets(); });
    EditAll([&](Ast& ast) { return DropSheetRefs(ast, dropped); });
    EditNames([&](Ast& ast, std::string_view) { return DropSheetRefs(ast, dropped); });
    RefreshSheetReaders();
    calc_.Recalculate();
  });
}

void EmbeddedFormulaService::WorkbookLoaded() {
  Guarded([&] {
    cells_.Refresh();
    calc_.Clear();
    problems_.clear();
    for (std::int32_t i = 0; i < book_.SheetCount(); ++i) Load(book_.SheetAt(i));
    // Only what the file holds no result for: TODAY(), RAND() and what reads them keep the
    // results they were saved with until something is calculated.
    calc_.Recalculate(/*withVolatile=*/false);
  });
}

void EmbeddedFormulaService::CalculateAll() {
  Guarded([&] {
    cells_.Refresh();
    calc_.MarkAllDirty();
    calc_.Recalculate();
  });
}

const Formula* EmbeddedFormulaService::FormulaAt(std::uint32_t sheet, std::int32_t row, std::int32_t col) const {
  return calc_.Find(static_cast<int>(sheet), row, col);
}

std::optional<std::string> EmbeddedFormulaService::HyperlinkTarget(std::uint32_t sheet, std::int32_t row,
                                                                  std::int32_t col) {
  std::optional<std::string> target;
  Guarded([&] {
    cells_.Refresh();
    if (const Formula* f = calc_.Find(static_cast<int>(sheet), row, col))
      target = f->HyperlinkTarget(cells_, static_cast<int>(sheet), row, col);
  });
  return target;
}

bool EmbeddedFormulaService::IsCircular(std::uint32_t sheet, std::int32_t row, std::int32_t col) const {
  return calc_.IsCircular(static_cast<int>(sheet), row, col);
}

}  // namespace tf::formula

/*
 * Implements CalcHost over plain maps, so formula tests can set cells, names, row states and
 * subtotal marks directly and then evaluate formula text against them. Each sheet is an entry in a
 * vector, and its index is its id; dropping a sheet only flags it, so later ids never shift. Cells
 * live in a map keyed by (row, column), and an empty Variant is never stored, so an absent cell
 * and an empty one read the same. Calc parses text anchored at a chosen cell and evaluates it
 * against the grid. ExpectCases runs a batch of such evaluations, compares each result with
 * SameValue and prints both sides with Show.
 */
#pragma once
// A small workbook in memory for formula tests: named sheets of cells addressed as "B3",
// defined names, and results stored where the calculator puts them.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/Address.h"
#include "base/Convert.h"
#include "base/Text.h"
#include "hosts/embedded/formula/Calculator.h"
#include "hosts/embedded/formula/Evaluator.h"
#include "hosts/embedded/formula/Formula.h"
#include "VariantPrinter.h"

namespace tf::formula::test {

// The evaluator reads the workbook only through these overrides; tests fill the public maps
// directly and read cells back with Get.
class TestGrid : public CalcHost {
 public:
  // Sheet1 always exists as id 0, which Put, Get and Calc use by default.
  TestGrid() { AddSheet("Sheet1"); }

  // Returns the new sheet's index in sheets_, so the first sheet added after construction gets id
  // 1.
  int AddSheet(const std::string& name) {
    sheets_.push_back({name, {}, true});
    return static_cast<int>(sheets_.size() - 1);
  }
  void RenameSheet(int sheet, const std::string& name) { sheets_[sheet].name = name; }
  // Only clears the alive flag, so the index stays taken and later sheets keep their ids. SheetId
  // and SheetSpan skip a dropped sheet, while CellValue and UsedExtent still read its cells.
  void DropSheet(int sheet) { sheets_[sheet].alive = false; }

  // If ParseA1 rejects the text, this records a test failure and falls back to row 1, column 1 so
  // the test can go on.
  static std::pair<std::int32_t, std::int32_t> Pos(const std::string& a1) {
    const auto ref = ParseA1(a1);
    EXPECT_TRUE(ref.has_value()) << a1;
    return ref ? std::make_pair(ref->first.row, ref->first.col) : std::make_pair(1, 1);
  }

  void Put(const std::string& a1, const Variant& v, int sheet = 0) {
    const auto [r, c] = Pos(a1);
    Put(sheet, r, c, v);
  }
  // An empty Variant erases the cell instead of being stored, so UsedExtent counts only cells that
  // hold something.
  void Put(int sheet, std::int32_t r, std::int32_t c, const Variant& v) {
    if (v.IsEmpty()) sheets_[sheet].cells.erase({r, c});
    else sheets_[sheet].cells[{r, c}] = v;
  }
  Variant Get(const std::string& a1, int sheet = 0) const {
    const auto [r, c] = Pos(a1);
    return CellValue(sheet, r, c);
  }

  // Lookups ignore letter case and ignore the scope argument.
  std::map<std::string, Area> names;
  // Names that hold formulas ("=OFFSET(...)", "=OtherName*2"), read anchored at A1.
  std::map<std::string, std::string> nameFormulas;
  bool date1904 = false;
  // Keyed by (sheet, row); a row missing from this map reads as Visible.
  std::map<std::pair<int, std::int32_t>, RowState> rowStates;
  // Only the presence of a key counts; the bool value is never read.
  std::map<std::pair<int, std::pair<std::int32_t, std::int32_t>>, bool> subtotalCells;

  Variant CellValue(int sheet, std::int32_t row, std::int32_t col) const override {
    if (sheet < 0 || sheet >= static_cast<int>(sheets_.size())) return Variant();
    const auto& cells = sheets_[sheet].cells;
    const auto it = cells.find({row, col});
    return it == cells.end() ? Variant() : it->second;
  }
  // Takes the largest row and the largest column separately: cells at (9, 2) and (2, 5) give 9
  // rows and 5 columns. An empty or unknown sheet returns a default-constructed extent.
  CellExtent UsedExtent(int sheet) const override {
    CellExtent e;
    if (sheet < 0 || sheet >= static_cast<int>(sheets_.size())) return e;
    for (const auto& [pos, v] : sheets_[sheet].cells) {
      e.rows = std::max(e.rows, pos.first);
      e.cols = std::max(e.cols, pos.second);
    }
    return e;
  }
  // Returns the first alive sheet whose name matches ignoring case, or -1 if none does.
  int SheetId(std::string_view name) const override {
    for (std::size_t i = 0; i < sheets_.size(); ++i)
      if (sheets_[i].alive && EqualsNoCase(sheets_[i].name, name)) return static_cast<int>(i);
    return -1;
  }
  // std::map iterates in string order, so if two names differ only in case, the one that sorts
  // first wins.
  std::optional<Area> DefinedName(std::string_view name, int) const override {
    for (const auto& [n, area] : names)
      if (EqualsNoCase(n, name)) return area;
    return std::nullopt;
  }
  // scopeSheet is set to -1 before the search. Each call parses the text again, anchored at row 1,
  // column 1, and the parse error is discarded.
  std::shared_ptr<const Formula> NameFormula(std::string_view name, int, int& scopeSheet) const override {
    scopeSheet = -1;
    for (const auto& [n, text] : nameFormulas) {
      if (!EqualsNoCase(n, name)) continue;
      ParseError error;
      return Formula::Parse(text, 1, 1, error);
    }
    return nullptr;
  }
  // Walks from the lower id to the higher one whatever order they come in, skipping dropped
  // sheets: SheetSpan(2, 0) with sheet 1 dropped gives {0, 2}. A negative id on either side gives
  // an empty list.
  std::vector<int> SheetSpan(int first, int last) const override {
    if (first < 0 || last < 0) return {};
    std::vector<int> ids;
    for (int i = std::min(first, last); i <= std::max(first, last); ++i)
      if (sheets_[static_cast<std::size_t>(i)].alive) ids.push_back(i);
    return ids;
  }
  bool Date1904() const override { return date1904; }
  RowState RowVisibility(int sheet, std::int32_t row) const override {
    const auto it = rowStates.find({sheet, row});
    return it == rowStates.end() ? RowState::Visible : it->second;
  }
  bool IsSubtotal(int sheet, std::int32_t row, std::int32_t col) const override {
    return subtotalCells.count({sheet, {row, col}}) != 0;
  }
  // Writes go through Put, so an empty result erases the cell; stored counts every call, empty or
  // not.
  void StoreResult(int sheet, std::int32_t row, std::int32_t col, const Variant& value) override {
    Put(sheet, row, col, value);
    ++stored;
  }
  int stored = 0;

 private:
  struct SheetData {
    std::string name;
    std::map<std::pair<std::int32_t, std::int32_t>, Variant> cells;
    bool alive;
  };
  std::vector<SheetData> sheets_;
};

inline Variant Err(ErrorCode code) { return Variant::Error(code); }

// "Double 3", "String \"abc\"", "Error #N/A" for failure messages.
inline std::string Show(const Variant& v) {
  std::string text = v.IsString() ? "\"" + v.Text() + "\"" : DisplayText(v);
  // Booleans replace the display text, so they always read TRUE or FALSE.
  if (v.IsBoolean()) text = v.Bool() ? "TRUE" : "FALSE";
  return std::string(v.TypeName()) + " " + text;
}

// Same type and value; numbers within a relative 1e-12.
inline bool SameValue(const Variant& a, const Variant& b) {
  if (a.IsNumber() && b.IsNumber()) {
    const double x = a.Number(), y = b.Number();
    // The exact check comes first so that equal infinities, whose difference is NaN, still match.
    // For example, 0.1+0.2 against 0.3 differs by about 5.6e-17, far below 1e-12 times 0.3.
    return x == y || std::fabs(x - y) <= 1e-12 * std::max(std::fabs(x), std::fabs(y));
  }
  // Any other pair, including a number against a text, falls back to Variant's own ==.
  return a == b;
}

// Evaluates formula text as written in the cell `at` of a sheet. A formula that does not
// parse fails the test and gives #NULL!.
inline Variant Calc(const TestGrid& grid, const std::string& text, const std::string& at = "J20", int sheet = 0) {
  const auto [r, c] = TestGrid::Pos(at);
  ParseError error;
  // Parsing at the host cell makes relative references in the text resolve from that cell.
  const FormulaPtr f = Formula::Parse(text, r, c, error);
  EXPECT_TRUE(f) << text << ": " << error.message << " at " << error.position;
  if (!f) return Variant::Error(ErrorCode::Null);
  // A fresh Evaluator is built over the grid on each call.
  Evaluator evaluator(grid);
  return evaluator.Evaluate(f->Tree(), sheet, r, c);
}

struct Case {
  // The pointer must stay valid until ExpectCases returns; a c_str() of a temporary built in the
  // same full expression does.
  const char* formula;
  Variant expected;
};

// Evaluates each case in the grid and reports every mismatch.
inline void ExpectCases(const TestGrid& grid, const std::vector<Case>& cases, const std::string& at = "J20") {
  for (const Case& c : cases) {
    // Always evaluates on sheet 0, because Calc's sheet argument is left at its default.
    const Variant got = Calc(grid, c.formula, at);
    EXPECT_TRUE(SameValue(got, c.expected)) << c.formula << "\n  got      " << Show(got) << "\n  expected "
                                            << Show(c.expected);
  }
}

}  // namespace tf::formula::test

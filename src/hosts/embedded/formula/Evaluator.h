#pragma once
// Walks a formula's tree and computes its value at one cell. An Evaluator keeps a stack of
// argument values that it reuses from one evaluation to the next, so evaluating the same
// formula for many rows allocates almost nothing; use one per thread.
//
// Arrays: operators and functions of single values work element by element on arrays
// ({1,2}*2 is {2,4}; LEN({"a","bb"}) is {1,2}). A block of cells stands for its values as
// an array only in an array formula and in the arguments that take arrays (SUMPRODUCT's,
// INDEX's first); elsewhere it stands for the one cell in the formula's row or column, as
// the spreadsheet has always done for formulas entered normally.

#include <cstdint>
#include <span>
#include <vector>

#include "base/Block.h"
#include "hosts/embedded/formula/Ast.h"
#include "hosts/embedded/formula/CellSource.h"
#include "hosts/embedded/formula/EvalContext.h"
#include "hosts/embedded/formula/Value.h"

namespace tf::formula {

class Evaluator {
 public:
  explicit Evaluator(const CellSource& source) : source_(source) {}

  // The value a cell holding this formula shows: a reference gives the value of its cell, an
  // array its first element, an empty result 0. Never Empty.
  Variant Evaluate(const Ast& ast, int sheet, std::int32_t row, std::int32_t col);
  // An array formula entered over rows x cols cells from (row, col): the value of each cell.
  // A result smaller than the block repeats a single row or column and gives #N/A beyond.
  Block EvaluateArray(const Ast& ast, int sheet, std::int32_t row, std::int32_t col, std::int32_t rows,
                      std::int32_t cols);
  // A dynamic array formula: its whole result, as many cells as it spills into.
  Block EvaluateSpill(const Ast& ast, int sheet, std::int32_t row, std::int32_t col);
  // The value of one node as the functions see it (references stay references).
  Value EvaluateNode(const Ast& ast, std::uint32_t node, int sheet, std::int32_t row, std::int32_t col);

  // The blocks that OFFSET and INDIRECT named during the last evaluation: cells a formula
  // read that its text does not show.
  const std::vector<Area>& DynamicReads() const { return dynamicReads_; }

  // The cells a reference node names when its formula sits at the given cell; false when the
  // reference is invalid there or names no sheet. A reference across sheets gives its block
  // on the first of them here; ResolveAll gives one block per sheet.
  static bool ResolveRef(const CellSource& source, const RefNode& ref, int sheet, std::int32_t row,
                         std::int32_t col, Area& out);
  static bool ResolveAll(const CellSource& source, const RefNode& ref, int sheet, std::int32_t row,
                         std::int32_t col, std::vector<Area>& out);

 private:
  void Begin(const Ast& ast, int sheet, std::int32_t row, std::int32_t col, bool arrayMode);
  Value Eval(std::uint32_t node);
  Variant EvalScalar(std::uint32_t node);
  // A node as an operand of an operator: a reference becomes its cell's value (or, in array
  // mode, the array of its cells' values).
  Value Operand(std::uint32_t node);
  Value Deref(Value v) const;
  Value EvalRef(const RefNode& ref);
  Value EvalName(const Node& node);
  Value EvalTable(const embedded::TableRef& ref);
  Value EvalUnary(const Node& node);
  Value EvalBinary(const Node& node);
  Value EvalCall(const Node& node);
  Value Lifted(const Node& node, std::span<Value> args);
  Value EvalLazy(const Node& node, int kind);
  Value ElementWise(const Node& node, int kind);
  Value RangeOf(const Value& a, const Value& b) const;
  Value IntersectionOf(const Value& a, const Value& b) const;
  Value UnionOf(const Value& a, const Value& b) const;

  const CellSource& source_;
  const Ast* ast_ = nullptr;
  EvalContext cx_;
  int refSheet_ = -1;       // the sheet of references without a sheet name
  bool arrayMode_ = false;  // blocks of cells stand for arrays of their values
  int nameDepth_ = 0;
  std::vector<Value> stack_;
  std::vector<std::uint32_t> spine_;
  std::vector<Area> dynamicReads_;
  // Names LET binds while its arguments are evaluated, innermost last; each holds only
  // within the formula text that binds it.
  struct LetName {
    const Ast* ast;
    std::string_view name;
    Value value;
  };
  std::vector<LetName> letNames_;
};

}  // namespace tf::formula

#pragma once
// Walks a formula's tree and computes its value at one cell. An Evaluator keeps a stack of
// argument values that it reuses from one evaluation to the next, so evaluating the same
// formula for many rows allocates almost nothing; use one per thread.

#include <cstdint>
#include <vector>

#include "hosts/embedded/formula/Ast.h"
#include "hosts/embedded/formula/CellSource.h"
#include "hosts/embedded/formula/EvalContext.h"
#include "hosts/embedded/formula/Value.h"

namespace tf::formula {

class Evaluator {
 public:
  explicit Evaluator(const CellSource& source) : source_(source) {}

  // The value a cell holding this formula shows: a reference gives the value of its cell, an
  // empty result 0. Never Empty.
  Variant Evaluate(const Ast& ast, int sheet, std::int32_t row, std::int32_t col);
  // The value of one node as the functions see it (references stay references).
  Value EvaluateNode(const Ast& ast, std::uint32_t node, int sheet, std::int32_t row, std::int32_t col);

  // The cells a reference node names when its formula sits at the given cell; false with
  // err (#REF!) when the reference is invalid there or names no sheet.
  static bool ResolveRef(const CellSource& source, const RefNode& ref, int sheet, std::int32_t row,
                         std::int32_t col, Area& out);

 private:
  Value Eval(std::uint32_t node);
  Variant EvalScalar(std::uint32_t node);
  Value EvalBinary(const Node& node);
  Value EvalCall(const Node& node);
  Value EvalLazy(const Node& node, int kind);
  Value RangeOf(const Value& a, const Value& b) const;
  Value IntersectionOf(const Value& a, const Value& b) const;

  const CellSource& source_;
  const Ast* ast_ = nullptr;
  EvalContext cx_;
  std::vector<Value> stack_;
};

}  // namespace tf::formula

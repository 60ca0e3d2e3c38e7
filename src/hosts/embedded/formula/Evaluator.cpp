#include "hosts/embedded/formula/Evaluator.h"

#include <algorithm>
#include <cmath>

#include "base/Address.h"
#include "base/Utf8.h"
#include "hosts/embedded/formula/Coerce.h"
#include "hosts/embedded/formula/FnSupport.h"
#include "hosts/embedded/formula/FunctionTable.h"

namespace tf::formula {

bool Evaluator::ResolveRef(const CellSource& source, const RefNode& ref, int sheet, std::int32_t row,
                           std::int32_t col, Area& out) {
  if (ref.invalid) return false;
  if (ref.hasSheet) {
    sheet = source.SheetId(ref.sheet);
    if (sheet < 0) return false;
  }
  std::int64_t r1 = ref.first.row, r2 = ref.last.row, c1 = ref.first.col, c2 = ref.last.col;
  if (ref.wholeCols) {
    r1 = 1;
    r2 = kMaxRows;
  } else {
    if (!ref.first.absRow) r1 += row;
    if (!ref.last.absRow) r2 += row;
  }
  if (ref.wholeRows) {
    c1 = 1;
    c2 = kMaxCols;
  } else {
    if (!ref.first.absCol) c1 += col;
    if (!ref.last.absCol) c2 += col;
  }
  if (r1 > r2) std::swap(r1, r2);
  if (c1 > c2) std::swap(c1, c2);
  if (r1 < 1 || r2 > kMaxRows || c1 < 1 || c2 > kMaxCols) return false;
  out = Area{sheet, static_cast<std::int32_t>(r1), static_cast<std::int32_t>(c1), static_cast<std::int32_t>(r2),
             static_cast<std::int32_t>(c2)};
  return true;
}

Variant Evaluator::Evaluate(const Ast& ast, int sheet, std::int32_t row, std::int32_t col) {
  ast_ = &ast;
  cx_ = EvalContext{&source_, sheet, row, col};
  Variant v = EvalScalar(ast.root);
  if (v.IsEmpty()) return Variant(0.0);
  return v;
}

Value Evaluator::EvaluateNode(const Ast& ast, std::uint32_t node, int sheet, std::int32_t row, std::int32_t col) {
  ast_ = &ast;
  cx_ = EvalContext{&source_, sheet, row, col};
  return Eval(node);
}

Variant Evaluator::EvalScalar(std::uint32_t index) {
  const Node& node = ast_->nodes[index];
  // Literals and single cells are the common operands: no Value is built for them.
  if (node.kind == NodeKind::Number) return Variant(ast_->numbers[node.a]);
  if (node.kind == NodeKind::Text) return Variant(ast_->texts[node.a]);
  if (node.kind == NodeKind::Ref) {
    const RefNode& ref = ast_->refs[node.a];
    if (!ref.area) {
      Area a;
      if (!ResolveRef(source_, ref, cx_.sheet, cx_.row, cx_.col, a)) return Variant::Error(ErrorCode::Ref);
      return source_.CellValue(a.sheet, a.row1, a.col1);
    }
  }
  return ScalarOf(cx_, Eval(index));
}

Value Evaluator::Eval(std::uint32_t index) {
  const Node& node = ast_->nodes[index];
  switch (node.kind) {
    case NodeKind::Number: return Value(Variant(ast_->numbers[node.a]));
    case NodeKind::Text: return Value(Variant(ast_->texts[node.a]));
    case NodeKind::Bool: return Value(Variant(node.a != 0));
    case NodeKind::Error: return Value::Err(static_cast<ErrorCode>(node.a));
    case NodeKind::Missing: return Value::MissingArg();
    case NodeKind::Ref: {
      Area a;
      if (!ResolveRef(source_, ast_->refs[node.a], cx_.sheet, cx_.row, cx_.col, a)) return Value::Err(ErrorCode::Ref);
      return Value::Reference(a);
    }
    case NodeKind::Name: {
      int sheet = cx_.sheet;
      if (node.aux != kNone) {
        sheet = source_.SheetId(ast_->texts[node.aux]);
        if (sheet < 0) return Value::Err(ErrorCode::Ref);
      }
      if (auto area = source_.DefinedName(ast_->texts[node.a], sheet)) return Value::Reference(*area);
      if (auto constant = source_.DefinedConstant(ast_->texts[node.a], sheet)) return Value(std::move(*constant));
      return Value::Err(ErrorCode::Name);
    }
    case NodeKind::Unary: {
      if (node.op == Op::Plus) return Eval(ast_->KidIndex(node, 0));
      const Variant v = EvalScalar(ast_->KidIndex(node, 0));
      double x = 0.0;
      ErrorCode err = ErrorCode::Value;
      if (!CoerceToNumber(v, x, err)) return Value::Err(err);
      return Value(NumberResult(-x));
    }
    case NodeKind::Percent: {
      const Variant v = EvalScalar(ast_->KidIndex(node, 0));
      double x = 0.0;
      ErrorCode err = ErrorCode::Value;
      if (!CoerceToNumber(v, x, err)) return Value::Err(err);
      return Value(NumberResult(x / 100.0));
    }
    case NodeKind::Binary: return EvalBinary(node);
    case NodeKind::Call: return EvalCall(node);
    case NodeKind::Array: return Value::ArrayOf(ast_->arrays[node.a]);
    case NodeKind::Paren: return Eval(ast_->KidIndex(node, 0));
  }
  return Value::Err(ErrorCode::Value);
}

Value Evaluator::RangeOf(const Value& a, const Value& b) const {
  if (a.IsError()) return a;
  if (b.IsError()) return b;
  if (!a.IsRef() || !b.IsRef()) return Value::Err(ErrorCode::Value);
  if (a.area.sheet != b.area.sheet) return Value::Err(ErrorCode::Value);
  Area out{a.area.sheet, std::min(a.area.row1, b.area.row1), std::min(a.area.col1, b.area.col1),
           std::max(a.area.row2, b.area.row2), std::max(a.area.col2, b.area.col2)};
  return Value::Reference(out);
}

Value Evaluator::IntersectionOf(const Value& a, const Value& b) const {
  if (a.IsError()) return a;
  if (b.IsError()) return b;
  if (!a.IsRef() || !b.IsRef()) return Value::Err(ErrorCode::Value);
  Area out{a.area.sheet, std::max(a.area.row1, b.area.row1), std::max(a.area.col1, b.area.col1),
           std::min(a.area.row2, b.area.row2), std::min(a.area.col2, b.area.col2)};
  if (a.area.sheet != b.area.sheet || out.row1 > out.row2 || out.col1 > out.col2) return Value::Err(ErrorCode::Null);
  return Value::Reference(out);
}

Value Evaluator::EvalBinary(const Node& node) {
  const std::uint32_t left = ast_->KidIndex(node, 0);
  const std::uint32_t right = ast_->KidIndex(node, 1);
  if (node.op == Op::Range || node.op == Op::Intersect) {
    Value a = Eval(left);
    Value b = Eval(right);
    return node.op == Op::Range ? RangeOf(a, b) : IntersectionOf(a, b);
  }
  const Variant a = EvalScalar(left);
  const Variant b = EvalScalar(right);
  if (a.IsError()) return Value(a);
  if (b.IsError()) return Value(b);
  switch (node.op) {
    case Op::Concat: {
      std::string text = a.IsString() ? a.Text() : CoerceToText(a);
      text += b.IsString() ? b.Text() : CoerceToText(b);
      // A cell holds at most 32,767 characters; longer results are #VALUE! (and a chain of
      // "&" cannot grow without bound).
      if (text.size() > kMaxTextChars && Utf8Length(text) > kMaxTextChars) return Value::Err(ErrorCode::Value);
      return Value(Variant(std::move(text)));
    }
    case Op::Eq: return Value(Variant(CompareForFormula(a, b) == 0));
    case Op::Ne: return Value(Variant(CompareForFormula(a, b) != 0));
    case Op::Lt: return Value(Variant(CompareForFormula(a, b) < 0));
    case Op::Le: return Value(Variant(CompareForFormula(a, b) <= 0));
    case Op::Gt: return Value(Variant(CompareForFormula(a, b) > 0));
    case Op::Ge: return Value(Variant(CompareForFormula(a, b) >= 0));
    default: break;
  }
  double x = 0.0, y = 0.0;
  ErrorCode err = ErrorCode::Value;
  if (!CoerceToNumber(a, x, err) || !CoerceToNumber(b, y, err)) return Value::Err(err);
  switch (node.op) {
    case Op::Add: return Value(NumberResult(CleanSum(x, y)));
    case Op::Sub: return Value(NumberResult(CleanSum(x, -y)));
    case Op::Mul: return Value(NumberResult(x * y));
    case Op::Div:
      if (y == 0.0) return Value::Err(ErrorCode::Div0);
      return Value(NumberResult(x / y));
    case Op::Pow: return Value(PowerResult(x, y));
    default: return Value::Err(ErrorCode::Value);
  }
}

Value Evaluator::EvalCall(const Node& node) {
  if (node.fn == kUnknownFunction) return Value::Err(ErrorCode::Name);
  const FunctionSpec& spec = FunctionTable::Instance().At(node.fn);
  if (spec.lazy != LazyKind::None) return EvalLazy(node, static_cast<int>(spec.lazy));
  const std::size_t base = stack_.size();
  for (std::uint32_t i = 0; i < node.n; ++i) stack_.push_back(Eval(ast_->KidIndex(node, i)));
  Value result = spec.impl(cx_, std::span<Value>(stack_.data() + base, node.n));
  stack_.resize(base);
  return result;
}

Value Evaluator::EvalLazy(const Node& node, int kind) {
  switch (static_cast<LazyKind>(kind)) {
    case LazyKind::If: {
      const Variant test = EvalScalar(ast_->KidIndex(node, 0));
      bool truth = false;
      ErrorCode err = ErrorCode::Value;
      if (!CoerceToBool(test, truth, err)) return Value::Err(err);
      if (truth) return Eval(ast_->KidIndex(node, 1));
      if (node.n >= 3) return Eval(ast_->KidIndex(node, 2));
      return Value(Variant(false));
    }
    case LazyKind::IfError:
    case LazyKind::IfNa: {
      Value v = Eval(ast_->KidIndex(node, 0));
      const Variant s = ScalarOf(cx_, v);
      const bool caught = s.IsError() && (static_cast<LazyKind>(kind) == LazyKind::IfError || s.Error() == ErrorCode::NA);
      if (caught) return Eval(ast_->KidIndex(node, 1));
      return v;
    }
    case LazyKind::Choose: {
      const Variant which = EvalScalar(ast_->KidIndex(node, 0));
      double x = 0.0;
      ErrorCode err = ErrorCode::Value;
      if (!CoerceToNumber(which, x, err)) return Value::Err(err);
      x = std::trunc(x);
      if (x < 1 || x >= node.n) return Value::Err(ErrorCode::Value);
      return Eval(ast_->KidIndex(node, static_cast<std::uint32_t>(x)));
    }
    case LazyKind::None: break;
  }
  return Value::Err(ErrorCode::Value);
}

}  // namespace tf::formula

#include "hosts/embedded/formula/Evaluator.h"

#include <algorithm>
#include <cmath>

#include "base/Address.h"
#include "base/TextOrder.h"
#include "base/Utf8.h"
#include "hosts/embedded/formula/Coerce.h"
#include "hosts/embedded/formula/FnSupport.h"
#include "hosts/embedded/formula/Formula.h"
#include "hosts/embedded/formula/FunctionTable.h"

namespace tf::formula {

namespace {

// Names referring to names deeper than this are taken for a circle.
constexpr int kMaxNameDepth = 32;

bool ResolveOn(const RefNode& ref, int sheet, std::int32_t row, std::int32_t col, Area& out) {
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

bool IsValueOp(Op op) { return op != Op::Range && op != Op::Intersect && op != Op::Union; }

// A node that is one value however it is read: a literal or a reference to one cell.
bool IsPlain(const Ast& ast, const Node& node) {
  if (node.kind == NodeKind::Number || node.kind == NodeKind::Text) return true;
  if (node.kind != NodeKind::Ref) return false;
  const RefNode& ref = ast.refs[node.a];
  return !ref.area && ref.lastSheet.empty() && !ref.spill;
}

// The operators on two single values.
Variant ScalarBinary(Op op, const Variant& a, const Variant& b) {
  if (a.IsError()) return a;
  if (b.IsError()) return b;
  switch (op) {
    case Op::Concat: {
      std::string text = a.IsString() ? a.Text() : CoerceToText(a);
      text += b.IsString() ? b.Text() : CoerceToText(b);
      // A cell holds at most 32,767 characters; longer results are #VALUE! (and a chain of
      // "&" cannot grow without bound).
      if (text.size() > kMaxTextChars && Utf8Length(text) > kMaxTextChars) return Variant::Error(ErrorCode::Value);
      return Variant(std::move(text));
    }
    case Op::Eq: return Variant(CompareForFormula(a, b) == 0);
    case Op::Ne: return Variant(CompareForFormula(a, b) != 0);
    case Op::Lt: return Variant(CompareForFormula(a, b) < 0);
    case Op::Le: return Variant(CompareForFormula(a, b) <= 0);
    case Op::Gt: return Variant(CompareForFormula(a, b) > 0);
    case Op::Ge: return Variant(CompareForFormula(a, b) >= 0);
    default: break;
  }
  double x = 0.0, y = 0.0;
  ErrorCode err = ErrorCode::Value;
  if (!CoerceToNumber(a, x, err) || !CoerceToNumber(b, y, err)) return Variant::Error(err);
  switch (op) {
    case Op::Add: return NumberResult(CleanSum(x, y));
    case Op::Sub: return NumberResult(CleanSum(x, -y));
    case Op::Mul: return NumberResult(x * y);
    case Op::Div:
      if (y == 0.0) return Variant::Error(ErrorCode::Div0);
      return NumberResult(x / y);
    case Op::Pow: return PowerResult(x, y);
    default: return Variant::Error(ErrorCode::Value);
  }
}

Variant ScalarUnary(NodeKind kind, Op op, const Variant& v) {
  double x = 0.0;
  ErrorCode err = ErrorCode::Value;
  if (!CoerceToNumber(v, x, err)) return Variant::Error(err);
  if (kind == NodeKind::Percent) return NumberResult(x / 100.0);
  return NumberResult(op == Op::Neg ? -x : x);
}

// The array or single value of an operand, as a block.
const Block& BlockOf(const Value& v, Block& scratch) {
  if (v.IsArray()) return *v.array;
  scratch = Block(1, 1);
  scratch(1, 1) = v.scalar;
  return scratch;
}

Value ApplyBinary(Op op, const Value& a, const Value& b) {
  if (!a.IsArray() && !b.IsArray()) return Value(ScalarBinary(op, a.scalar, b.scalar));
  Block sa, sb;
  const Block& x = BlockOf(a, sa);
  const Block& y = BlockOf(b, sb);
  const std::int32_t rows = Broadcast(x.Rows(), y.Rows()), cols = Broadcast(x.Cols(), y.Cols());
  auto out = std::make_shared<Block>(rows, cols);
  for (std::int32_t r = 1; r <= rows; ++r)
    for (std::int32_t c = 1; c <= cols; ++c) (*out)(r, c) = ScalarBinary(op, Element(x, r, c), Element(y, r, c));
  return Value::ArrayOf(std::move(out));
}

// Texts read as dates count in the workbook's date system while a formula of it is evaluated.
class DateSystemScope {
 public:
  explicit DateSystemScope(const CellSource& source) : previous_(SetTextDates1904(source.Date1904())) {}
  ~DateSystemScope() { SetTextDates1904(previous_); }
  DateSystemScope(const DateSystemScope&) = delete;
  DateSystemScope& operator=(const DateSystemScope&) = delete;

 private:
  bool previous_;
};

// An empty result shows as 0 in a cell.
Variant Shown(Variant v) {
  if (v.IsEmpty()) return Variant(0.0);
  return v;
}

}  // namespace

bool Evaluator::ResolveRef(const CellSource& source, const RefNode& ref, int sheet, std::int32_t row,
                           std::int32_t col, Area& out) {
  if (ref.invalid) return false;
  if (ref.hasSheet) {
    sheet = source.SheetId(ref.sheet);
    if (sheet < 0) return false;
    if (!ref.lastSheet.empty() && source.SheetId(ref.lastSheet) < 0) return false;
  }
  if (!ResolveOn(ref, sheet, row, col, out)) return false;
  if (ref.spill) {
    const std::optional<Area> spill = source.SpillArea(out.sheet, out.row1, out.col1);
    if (!spill) return false;
    out = *spill;
  }
  return true;
}

bool Evaluator::ResolveAll(const CellSource& source, const RefNode& ref, int sheet, std::int32_t row,
                           std::int32_t col, std::vector<Area>& out) {
  if (ref.lastSheet.empty()) {
    Area a;
    if (!ResolveRef(source, ref, sheet, row, col, a)) return false;
    out.push_back(a);
    return true;
  }
  if (ref.invalid) return false;
  const std::vector<int> sheets = source.SheetSpan(source.SheetId(ref.sheet), source.SheetId(ref.lastSheet));
  if (sheets.empty()) return false;
  for (int s : sheets) {
    Area a;
    if (!ResolveOn(ref, s, row, col, a)) return false;
    out.push_back(a);
  }
  return true;
}

void Evaluator::Begin(const Ast& ast, int sheet, std::int32_t row, std::int32_t col, bool arrayMode) {
  ast_ = &ast;
  cx_ = EvalContext{&source_, sheet, row, col};
  refSheet_ = sheet;
  arrayMode_ = arrayMode;
  nameDepth_ = 0;
  dynamicReads_.clear();
}

Variant Evaluator::Evaluate(const Ast& ast, int sheet, std::int32_t row, std::int32_t col) {
  const DateSystemScope dates(source_);
  Begin(ast, sheet, row, col, false);
  return Shown(EvalScalar(ast.root));
}

Block Evaluator::EvaluateArray(const Ast& ast, int sheet, std::int32_t row, std::int32_t col, std::int32_t rows,
                               std::int32_t cols) {
  const DateSystemScope dates(source_);
  Begin(ast, sheet, row, col, true);
  const Value v = Operand(ast.root);
  Block out(rows, cols);
  Block scratch;
  const Block& result = BlockOf(v, scratch);
  for (std::int32_t r = 1; r <= rows; ++r)
    for (std::int32_t c = 1; c <= cols; ++c) out(r, c) = Shown(Element(result, r, c));
  return out;
}

Block Evaluator::EvaluateSpill(const Ast& ast, int sheet, std::int32_t row, std::int32_t col) {
  const DateSystemScope dates(source_);
  Begin(ast, sheet, row, col, true);
  const Value v = Operand(ast.root);
  Block out;
  if (v.IsArray()) {
    out = *v.array;
  } else {
    out = Block(1, 1);
    out(1, 1) = v.scalar;
  }
  if (out.IsEmpty()) {
    out = Block(1, 1);
    out(1, 1) = Variant::Error(ErrorCode::Calc);
  }
  for (Variant& cell : out.Cells()) cell = Shown(std::move(cell));
  return out;
}

Value Evaluator::EvaluateNode(const Ast& ast, std::uint32_t node, int sheet, std::int32_t row, std::int32_t col) {
  const DateSystemScope dates(source_);
  Begin(ast, sheet, row, col, false);
  return Eval(node);
}

Variant Evaluator::EvalScalar(std::uint32_t index) {
  const Node& node = ast_->nodes[index];
  // Literals and single cells are the common operands: no Value is built for them.
  if (node.kind == NodeKind::Number) return Variant(ast_->numbers[node.a]);
  if (node.kind == NodeKind::Text) return Variant(ast_->texts[node.a]);
  if (node.kind == NodeKind::Ref) {
    const RefNode& ref = ast_->refs[node.a];
    if (!ref.area && ref.lastSheet.empty() && !ref.spill) {
      Area a;
      if (!ResolveRef(source_, ref, refSheet_, cx_.row, cx_.col, a)) return Variant::Error(ErrorCode::Ref);
      return source_.CellValue(a.sheet, a.row1, a.col1);
    }
  }
  Value v = Eval(index);
  if (v.IsArray()) return v.array->IsEmpty() ? Variant() : (*v.array)(1, 1);
  return ScalarOf(cx_, std::move(v));
}

Value Evaluator::Deref(Value v) const {
  if (!v.IsRef()) {
    if (v.IsMissing()) return Value(Variant());
    return v;
  }
  if (v.areas) return Value::Err(ErrorCode::Value);
  const Area& a = v.area;
  if (a.row1 == a.row2 && a.col1 == a.col2) return Value(source_.CellValue(a.sheet, a.row1, a.col1));
  if (!arrayMode_) return Value(ScalarOf(cx_, v));
  auto block = ReadBlock(cx_, a);
  if (!block) return Value::Err(ErrorCode::Num);
  return Value::ArrayOf(std::move(block));
}

Value Evaluator::Operand(std::uint32_t index) {
  const Node& node = ast_->nodes[index];
  switch (node.kind) {
    case NodeKind::Number: return Value(Variant(ast_->numbers[node.a]));
    case NodeKind::Text: return Value(Variant(ast_->texts[node.a]));
    case NodeKind::Ref: {
      const RefNode& ref = ast_->refs[node.a];
      if (!ref.area && ref.lastSheet.empty() && !ref.spill) {
        Area a;
        if (!ResolveRef(source_, ref, refSheet_, cx_.row, cx_.col, a)) return Value::Err(ErrorCode::Ref);
        return Value(source_.CellValue(a.sheet, a.row1, a.col1));
      }
      break;
    }
    default: break;
  }
  return Deref(Eval(index));
}

Value Evaluator::EvalRef(const RefNode& ref) {
  if (ref.lastSheet.empty()) {
    Area a;
    if (!ResolveRef(source_, ref, refSheet_, cx_.row, cx_.col, a)) return Value::Err(ErrorCode::Ref);
    return Value::Reference(a);
  }
  std::vector<Area> blocks;
  if (!ResolveAll(source_, ref, refSheet_, cx_.row, cx_.col, blocks)) return Value::Err(ErrorCode::Ref);
  return Value::References(std::move(blocks));
}

Value Evaluator::EvalTable(const embedded::TableRef& ref) {
  Area a;
  ErrorCode error = ErrorCode::Ref;
  if (!source_.TableCells(ref, cx_.sheet, cx_.row, cx_.col, a, error)) return Value::Err(error);
  return Value::Reference(a);
}

Value Evaluator::Eval(std::uint32_t index) {
  const Node& node = ast_->nodes[index];
  switch (node.kind) {
    case NodeKind::Number: return Value(Variant(ast_->numbers[node.a]));
    case NodeKind::Text: return Value(Variant(ast_->texts[node.a]));
    case NodeKind::Bool: return Value(Variant(node.a != 0));
    case NodeKind::Error: return Value::Err(static_cast<ErrorCode>(node.a));
    case NodeKind::Missing: return Value::MissingArg();
    case NodeKind::Ref: return EvalRef(ast_->refs[node.a]);
    case NodeKind::Name: return EvalName(node);
    case NodeKind::Unary:
      if (node.op == Op::Plus) return Eval(ast_->KidIndex(node, 0));
      return EvalUnary(node);
    case NodeKind::Percent: return EvalUnary(node);
    case NodeKind::Binary: return EvalBinary(node);
    case NodeKind::Call: return EvalCall(node);
    case NodeKind::Array: return Value::ArrayOf(ast_->arrays[node.a]);
    case NodeKind::Paren: return Eval(ast_->KidIndex(node, 0));
    case NodeKind::Table: return EvalTable(ast_->tables[node.a].ref);
  }
  return Value::Err(ErrorCode::Value);
}

Value Evaluator::EvalName(const Node& node) {
  int sheet = refSheet_;
  if (node.aux != kNone) {
    sheet = source_.SheetId(ast_->texts[node.aux]);
    if (sheet < 0) return Value::Err(ErrorCode::Ref);
  }
  const std::string& name = ast_->texts[node.a];
  if (node.aux == kNone) {
    for (auto it = letNames_.rbegin(); it != letNames_.rend(); ++it)
      if (it->ast == ast_ && EqualsNoCase(it->name, name)) return it->value;
  }
  if (auto area = source_.DefinedName(name, sheet)) return Value::Reference(*area);
  if (auto constant = source_.DefinedConstant(name, sheet)) return Value(std::move(*constant));
  int scope = -1;
  const std::shared_ptr<const Formula> f = source_.NameFormula(name, sheet, scope);
  if (!f && node.aux == kNone) {
    // A table's name alone stands for its data rows.
    embedded::TableRef whole;
    whole.table = name;
    Area a;
    ErrorCode error = ErrorCode::Name;
    if (source_.TableCells(whole, cx_.sheet, cx_.row, cx_.col, a, error)) return Value::Reference(a);
  }
  if (!f) return Value::Err(ErrorCode::Name);
  if (nameDepth_ >= kMaxNameDepth) return Value::Err(ErrorCode::Name);  // names that name each other
  // The name's formula is evaluated in the using cell, its references without a sheet on the
  // sheet the name belongs to.
  // Named formulas are evaluated as array formulas are, as the spreadsheet does.
  const Ast* saved = ast_;
  const int savedSheet = refSheet_;
  const bool savedMode = arrayMode_;
  ++nameDepth_;
  ast_ = &f->Tree();
  arrayMode_ = true;
  if (scope >= 0) refSheet_ = scope;
  Value v = Eval(ast_->root);
  ast_ = saved;
  refSheet_ = savedSheet;
  arrayMode_ = savedMode;
  --nameDepth_;
  return v;
}

Value Evaluator::EvalUnary(const Node& node) {
  const Value v = Operand(ast_->KidIndex(node, 0));
  if (!v.IsArray()) return Value(ScalarUnary(node.kind, node.op, v.scalar));
  auto out = std::make_shared<Block>(v.array->Rows(), v.array->Cols());
  for (std::size_t i = 0; i < out->Cells().size(); ++i) out->Cells()[i] = ScalarUnary(node.kind, node.op, v.array->Cells()[i]);
  return Value::ArrayOf(std::move(out));
}

Value Evaluator::RangeOf(const Value& a, const Value& b) const {
  if (a.IsError()) return a;
  if (b.IsError()) return b;
  if (!a.IsRef() || !b.IsRef() || a.areas || b.areas) return Value::Err(ErrorCode::Value);
  if (a.area.sheet != b.area.sheet) return Value::Err(ErrorCode::Value);
  Area out{a.area.sheet, std::min(a.area.row1, b.area.row1), std::min(a.area.col1, b.area.col1),
           std::max(a.area.row2, b.area.row2), std::max(a.area.col2, b.area.col2)};
  return Value::Reference(out);
}

Value Evaluator::IntersectionOf(const Value& a, const Value& b) const {
  if (a.IsError()) return a;
  if (b.IsError()) return b;
  if (!a.IsRef() || !b.IsRef() || a.areas || b.areas) return Value::Err(ErrorCode::Value);
  Area out{a.area.sheet, std::max(a.area.row1, b.area.row1), std::max(a.area.col1, b.area.col1),
           std::min(a.area.row2, b.area.row2), std::min(a.area.col2, b.area.col2)};
  if (a.area.sheet != b.area.sheet || out.row1 > out.row2 || out.col1 > out.col2) return Value::Err(ErrorCode::Null);
  return Value::Reference(out);
}

Value Evaluator::UnionOf(const Value& a, const Value& b) const {
  if (a.IsError()) return a;
  if (b.IsError()) return b;
  if (!a.IsRef() || !b.IsRef()) return Value::Err(ErrorCode::Value);
  std::vector<Area> blocks;
  for (const Value* v : {&a, &b}) {
    if (v->areas) blocks.insert(blocks.end(), v->areas->begin(), v->areas->end());
    else blocks.push_back(v->area);
  }
  return Value::References(std::move(blocks));
}

Value Evaluator::EvalBinary(const Node& node) {
  if (!IsValueOp(node.op)) {
    Value a = Eval(ast_->KidIndex(node, 0));
    Value b = Eval(ast_->KidIndex(node, 1));
    if (node.op == Op::Range) return RangeOf(a, b);
    if (node.op == Op::Union) return UnionOf(a, b);
    return IntersectionOf(a, b);
  }
  // The common case, two single values (B2>100, LEFT(C2,1)="A"): no Value is built for them.
  const std::uint32_t left = ast_->KidIndex(node, 0), right = ast_->KidIndex(node, 1);
  if (IsPlain(*ast_, ast_->nodes[left]) && IsPlain(*ast_, ast_->nodes[right])) {
    return Value(ScalarBinary(node.op, EvalScalar(left), EvalScalar(right)));
  }
  // A long chain such as 1+2+3+... leans to the left: its left spine is walked in a loop, so
  // that a formula of thousands of operands needs no deep recursion.
  const std::size_t base = spine_.size();
  std::uint32_t bottom = left;
  for (;;) {
    const Node& left = ast_->nodes[bottom];
    if (left.kind != NodeKind::Binary || !IsValueOp(left.op)) break;
    spine_.push_back(bottom);
    bottom = ast_->KidIndex(left, 0);
  }
  Value acc = Operand(bottom);
  while (spine_.size() > base) {
    const Node& step = ast_->nodes[spine_.back()];
    spine_.pop_back();
    const Value right = Operand(ast_->KidIndex(step, 1));
    acc = ApplyBinary(step.op, acc, right);
  }
  return ApplyBinary(node.op, acc, Operand(right));
}

Value Evaluator::EvalCall(const Node& node) {
  if (node.fn == kUnknownFunction) return Value::Err(ErrorCode::Name);
  const FunctionTable& table = FunctionTable::Instance();
  const FunctionSpec& spec = table.At(node.fn);
  if (spec.lazy != LazyKind::None) return EvalLazy(node, static_cast<int>(spec.lazy));
  const std::size_t base = stack_.size();
  bool lift = false;
  for (std::uint32_t i = 0; i < node.n; ++i) {
    const ArgKind kind = table.Arg(node.fn, i);
    const bool enterArrayMode = kind == ArgKind::ArrayMode && !arrayMode_;
    if (enterArrayMode) arrayMode_ = true;
    Value v = Eval(ast_->KidIndex(node, i));
    if (enterArrayMode) arrayMode_ = false;
    if (v.areas && kind != ArgKind::MultiRange && kind != ArgKind::ArrayMode) v = Value::Err(ErrorCode::Value);
    if (kind == ArgKind::Scalar) {
      if (arrayMode_ && v.IsRange()) v = Deref(std::move(v));
      if (v.IsArray()) lift = true;
    }
    stack_.push_back(std::move(v));
  }
  const std::span<Value> args(stack_.data() + base, node.n);
  Value result = lift ? Lifted(node, args) : spec.impl(cx_, args);
  if ((spec.flags & kDynamicRef) != 0 && result.IsRef()) {
    if (result.areas) dynamicReads_.insert(dynamicReads_.end(), result.areas->begin(), result.areas->end());
    else dynamicReads_.push_back(result.area);
  }
  stack_.resize(base);
  return result;
}

// A function of single values given arrays: applied to each element, the arrays meeting as
// they do in an operation.
Value Evaluator::Lifted(const Node& node, std::span<Value> args) {
  const FunctionTable& table = FunctionTable::Instance();
  const FunctionSpec& spec = table.At(node.fn);
  std::int32_t rows = 1, cols = 1;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (table.Arg(node.fn, i) != ArgKind::Scalar || !args[i].IsArray()) continue;
    rows = Broadcast(rows, args[i].array->Rows());
    cols = Broadcast(cols, args[i].array->Cols());
  }
  auto out = std::make_shared<Block>(rows, cols);
  std::vector<Value> one(args.begin(), args.end());
  for (std::int32_t r = 1; r <= rows; ++r) {
    for (std::int32_t c = 1; c <= cols; ++c) {
      for (std::size_t i = 0; i < args.size(); ++i)
        if (table.Arg(node.fn, i) == ArgKind::Scalar && args[i].IsArray()) one[i] = Value(Element(*args[i].array, r, c));
      Value v = spec.impl(cx_, std::span<Value>(one));
      (*out)(r, c) = v.IsArray() ? (v.array->IsEmpty() ? Variant() : (*v.array)(1, 1)) : ScalarOf(cx_, std::move(v));
    }
  }
  return Value::ArrayOf(std::move(out));
}

Value Evaluator::EvalLazy(const Node& node, int kind) {
  const auto lazy = static_cast<LazyKind>(kind);
  switch (lazy) {
    case LazyKind::If: {
      const Value test = Operand(ast_->KidIndex(node, 0));
      if (test.IsArray()) return ElementWise(node, kind);
      bool truth = false;
      ErrorCode err = ErrorCode::Value;
      if (!CoerceToBool(test.scalar, truth, err)) return Value::Err(err);
      if (truth) return Eval(ast_->KidIndex(node, 1));
      if (node.n >= 3) {
        Value otherwise = Eval(ast_->KidIndex(node, 2));
        if (otherwise.IsMissing()) return Value(Variant(0.0));  // IF(FALSE,1,) is 0
        return otherwise;
      }
      return Value(Variant(false));
    }
    case LazyKind::IfError:
    case LazyKind::IfNa: {
      Value v = Eval(ast_->KidIndex(node, 0));
      if (arrayMode_ && v.IsRange()) v = Deref(std::move(v));
      if (v.IsArray()) return ElementWise(node, kind);
      const Variant s = ScalarOf(cx_, v);
      const bool caught = s.IsError() && (lazy == LazyKind::IfError || s.Error() == ErrorCode::NA);
      if (caught) return Eval(ast_->KidIndex(node, 1));
      return v;
    }
    case LazyKind::Choose: {
      const Value which = Operand(ast_->KidIndex(node, 0));
      if (which.IsArray()) return ElementWise(node, kind);
      double x = 0.0;
      ErrorCode err = ErrorCode::Value;
      if (!CoerceToNumber(which.scalar, x, err)) return Value::Err(err);
      x = std::trunc(x);
      if (x < 1 || x >= node.n) return Value::Err(ErrorCode::Value);
      return Eval(ast_->KidIndex(node, static_cast<std::uint32_t>(x)));
    }
    case LazyKind::Ifs: {
      if (node.n % 2 != 0) return Value::Err(ErrorCode::NA);
      for (std::uint32_t i = 0; i + 1 < node.n; i += 2) {
        const Value test = Operand(ast_->KidIndex(node, i));
        if (test.IsArray()) return ElementWise(node, kind);
        bool truth = false;
        ErrorCode err = ErrorCode::Value;
        if (!CoerceToBool(test.scalar, truth, err)) return Value::Err(err);
        if (truth) return Eval(ast_->KidIndex(node, i + 1));
      }
      return Value::Err(ErrorCode::NA);
    }
    case LazyKind::Switch: {
      const Value subject = Operand(ast_->KidIndex(node, 0));
      if (subject.IsArray()) return ElementWise(node, kind);
      if (subject.IsError()) return subject;
      // SWITCH(value, match1, result1, ..., [default]): an even count has a default last.
      for (std::uint32_t i = 1; i + 1 < node.n; i += 2) {
        const Value candidate = Operand(ast_->KidIndex(node, i));
        if (candidate.IsArray()) return ElementWise(node, kind);
        if (candidate.IsError()) return candidate;
        if (SameKind(subject.scalar, candidate.scalar) && CompareForFormula(subject.scalar, candidate.scalar) == 0)
          return Eval(ast_->KidIndex(node, i + 1));
      }
      if ((node.n - 1) % 2 == 1) return Eval(ast_->KidIndex(node, node.n - 1));
      return Value::Err(ErrorCode::NA);
    }
    case LazyKind::Let: {
      // LET(name1, value1, [name2, value2, ...], calculation): each value may use the names
      // bound before it; the calculation uses them all.
      if (node.n % 2 == 0) return Value::Err(ErrorCode::Value);
      const std::size_t base = letNames_.size();
      Value result = Value::Err(ErrorCode::Value);
      bool named = true;
      for (std::uint32_t i = 0; i + 1 < node.n; i += 2) {
        const Node& name = ast_->Kid(node, i);
        if (name.kind != NodeKind::Name || name.aux != kNone) {
          named = false;
          break;
        }
        Value v = Eval(ast_->KidIndex(node, i + 1));
        letNames_.push_back(LetName{ast_, ast_->texts[name.a], std::move(v)});
      }
      if (named) result = Eval(ast_->KidIndex(node, node.n - 1));
      letNames_.erase(letNames_.begin() + static_cast<std::ptrdiff_t>(base), letNames_.end());
      return result;
    }
    case LazyKind::None: break;
  }
  return Value::Err(ErrorCode::Value);
}

// IF, IFERROR, IFNA, CHOOSE, IFS and SWITCH with arrays: every argument is evaluated and the
// choice is made element by element.
Value Evaluator::ElementWise(const Node& node, int kind) {
  const auto lazy = static_cast<LazyKind>(kind);
  std::vector<Value> operands;
  operands.reserve(node.n);
  std::int32_t rows = 1, cols = 1;
  for (std::uint32_t i = 0; i < node.n; ++i) {
    operands.push_back(Operand(ast_->KidIndex(node, i)));
    if (operands.back().IsArray()) {
      rows = Broadcast(rows, operands.back().array->Rows());
      cols = Broadcast(cols, operands.back().array->Cols());
    }
  }
  auto at = [&](std::uint32_t i, std::int32_t r, std::int32_t c) -> Variant {
    const Value& v = operands[i];
    return v.IsArray() ? Element(*v.array, r, c) : v.scalar;
  };
  auto out = std::make_shared<Block>(rows, cols);
  for (std::int32_t r = 1; r <= rows; ++r) {
    for (std::int32_t c = 1; c <= cols; ++c) {
      Variant cell;
      ErrorCode err = ErrorCode::Value;
      switch (lazy) {
        case LazyKind::If: {
          bool truth = false;
          const Variant test = at(0, r, c);
          if (!CoerceToBool(test, truth, err)) cell = Variant::Error(err);
          else if (truth) cell = at(1, r, c);
          else cell = node.n >= 3 ? at(2, r, c) : Variant(false);
          break;
        }
        case LazyKind::IfError:
        case LazyKind::IfNa: {
          cell = at(0, r, c);
          if (cell.IsError() && (lazy == LazyKind::IfError || cell.Error() == ErrorCode::NA)) cell = at(1, r, c);
          break;
        }
        case LazyKind::Choose: {
          double x = 0.0;
          if (!CoerceToNumber(at(0, r, c), x, err)) {
            cell = Variant::Error(err);
          } else {
            x = std::trunc(x);
            cell = (x < 1 || x >= node.n) ? Variant::Error(ErrorCode::Value) : at(static_cast<std::uint32_t>(x), r, c);
          }
          break;
        }
        case LazyKind::Ifs: {
          cell = Variant::Error(ErrorCode::NA);
          for (std::uint32_t i = 0; i + 1 < node.n; i += 2) {
            bool truth = false;
            if (!CoerceToBool(at(i, r, c), truth, err)) {
              cell = Variant::Error(err);
              break;
            }
            if (truth) {
              cell = at(i + 1, r, c);
              break;
            }
          }
          break;
        }
        case LazyKind::Switch: {
          const Variant subject = at(0, r, c);
          cell = (node.n - 1) % 2 == 1 ? at(node.n - 1, r, c) : Variant::Error(ErrorCode::NA);
          if (subject.IsError()) {
            cell = subject;
            break;
          }
          for (std::uint32_t i = 1; i + 1 < node.n; i += 2) {
            const Variant candidate = at(i, r, c);
            if (SameKind(subject, candidate) && CompareForFormula(subject, candidate) == 0) {
              cell = at(i + 1, r, c);
              break;
            }
          }
          break;
        }
        case LazyKind::Let:  // binds names, never element by element
        case LazyKind::None: break;
      }
      (*out)(r, c) = std::move(cell);
    }
  }
  return Value::ArrayOf(std::move(out));
}

}  // namespace tf::formula

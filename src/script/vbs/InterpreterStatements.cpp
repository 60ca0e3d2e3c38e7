// The interpreter's statements: blocks with On Error Resume Next, assignments, calls, the
// control statements, ReDim and Erase.

#include <algorithm>

#include "script/vbs/DateTime.h"
#include "script/vbs/ErrObject.h"
#include "script/vbs/Interpreter.h"
#include "script/vbs/InterpreterSupport.h"

namespace tf::vbs {

using interp::IntResult;
using interp::IsWhole;
using interp::Raise;
using interp::RaiseNamed;
using interp::Simple;
using interp::WholeOf;

namespace {

// The value a For loop works with: numbers as they are, text as a Double, Empty as 0.
Value LoopNumber(const Value& raw) {
  Value v = DefaultValue(raw);
  switch (v.Type()) {
    case Vt::Null: Raise(err::kInvalidNull);
    case Vt::Empty: return Value::Integer(0);
    case Vt::Boolean: return Value::Integer(v.AsBool() ? -1 : 0);
    case Vt::String: return Value::Double(ToDouble(v));
    case Vt::Byte:
    case Vt::Integer:
    case Vt::Long:
    case Vt::Single:
    case Vt::Double:
    case Vt::Currency:
    case Vt::Date: return v;
    default: Raise(err::kTypeMismatch);
  }
}

}  // namespace

ExecStatus Interpreter::ExecBlock(const Block& block, Frame& f) {
  for (const StmtPtr& sp : block) {
    const Stmt& s = *sp;
    try {
      ExecStatus st = Exec(s, f);
      if (st != ExecStatus::Normal) return st;
    } catch (ScriptException& e) {
      Locate(e, s, f);
      if (!f.resumeNext || !e.trappable) throw;
      err_->Set(e);
    } catch (const std::bad_alloc&) {
      ScriptException e(err::kOutOfMemory);
      Locate(e, s, f);
      if (!f.resumeNext) throw e;
      err_->Set(e);
    }
  }
  return ExecStatus::Normal;
}

ExecStatus Interpreter::Exec(const Stmt& s, Frame& f) {
  switch (s.kind) {
    case StmtKind::Assign: ExecAssign(static_cast<const AssignStmt&>(s), f); return ExecStatus::Normal;
    case StmtKind::Append: ExecAppend(static_cast<const AppendStmt&>(s), f); return ExecStatus::Normal;
    case StmtKind::Call: ExecCall(static_cast<const CallStmt&>(s), f); return ExecStatus::Normal;
    case StmtKind::If: return ExecIf(static_cast<const IfStmt&>(s), f);
    case StmtKind::Select: return ExecSelect(static_cast<const SelectStmt&>(s), f);
    case StmtKind::For: return ExecFor(static_cast<const ForStmt&>(s), f);
    case StmtKind::ForEach: return ExecForEach(static_cast<const ForEachStmt&>(s), f);
    case StmtKind::Do: return ExecDo(static_cast<const DoStmt&>(s), f);
    case StmtKind::Exit:
      switch (static_cast<const ExitStmt&>(s).what) {
        case ExitKind::Do: return ExecStatus::ExitDo;
        case ExitKind::For: return ExecStatus::ExitFor;
        default: return ExecStatus::ExitProc;
      }
    case StmtKind::With: return ExecWith(static_cast<const WithStmt&>(s), f);
    case StmtKind::OnError:
      f.resumeNext = static_cast<const OnErrorStmt&>(s).resumeNext;
      err_->Clear();
      return ExecStatus::Normal;
    case StmtKind::ReDim: ExecReDim(static_cast<const ReDimStmt&>(s), f); return ExecStatus::Normal;
    case StmtKind::Erase: ExecErase(static_cast<const EraseStmt&>(s), f); return ExecStatus::Normal;
    case StmtKind::Randomize: {
      const auto& r = static_cast<const RandomizeStmt&>(s);
      random_.Seed(r.seed ? ToDouble(Eval(*r.seed, f)) : SecondsSinceMidnight());
      return ExecStatus::Normal;
    }
    case StmtKind::Nop: return ExecStatus::Normal;
  }
  return ExecStatus::Normal;
}

Value Interpreter::LetValue(Value v) {
  // Without Set, an object stands for its default value.
  if (v.IsObject()) return DefaultValue(v);
  return v;
}

bool Interpreter::MayReachPropertyLet(const Expr& target) {
  // obj.Prop = other without Set hands the object itself to a Property Let, which decides what
  // to do with it; what stores the value (a variable, a field) takes its default value then.
  if (target.kind == ExprKind::Member) return true;
  return target.kind == ExprKind::Name && static_cast<const NameExpr&>(target).bind == Bind::MeMember;
}

void Interpreter::ExecAssign(const AssignStmt& s, Frame& f) {
  Value v = Eval(*s.value, f);
  if (s.target->kind == ExprKind::Name && !v.IsObject() && !s.isSet) {
    const auto& n = static_cast<const NameExpr&>(*s.target);
    if (n.bind == Bind::Local && n.args.empty() && !n.parens) {
      f.slots[n.slot].Deref() = std::move(v);
      return;
    }
    // a(i) = v on a one-dimensional array, the common case of array loops.
    if (n.args.size() == 1 && n.args[0] && (n.bind == Bind::Local || n.bind == Bind::Global)) {
      Value* arr = n.bind == Bind::Local ? &f.slots[n.slot].Deref()
                   : n.entry->kind == EntryKind::Variable ? &n.entry->value
                                                          : nullptr;
      if (arr && arr->IsArray() && arr->AsArray()->dims.size() == 1) {
        Value iv = Eval(*n.args[0], f);
        // The index expression may have changed the variable; look again.
        if (!arr->IsArray()) RaiseNamed(err::kTypeMismatch, n.name);
        const std::size_t flat = FlatIndex(*arr->AsArray(), &iv, 1);
        arr->MutableArray()->items[flat] = std::move(v);
        return;
      }
    }
  }
  if (s.isSet) {
    if (!v.IsObject()) Raise(err::kObjectRequired);
  } else if (v.IsObject() && !MayReachPropertyLet(*s.target)) {
    v = DefaultValue(v);
  }
  Assign(*s.target, std::move(v), s.isSet, f);
}

void Interpreter::ExecAppend(const AppendStmt& s, Frame& f) {
  const auto& target = static_cast<const NameExpr&>(*s.target);
  Value* var = VariableRef(target, f, true);
  if (!var || !var->IsString()) {
    Value v = LetValue(Eval(*s.general, f));
    Assign(*s.target, std::move(v), false, f);
    return;
  }
  // Hold the text so that the parts see it as it was; if nothing else took a reference while
  // they were worked out, the text is extended in place instead of copied. The variable's
  // storage (a slot, a global, a member) stays where it is meanwhile.
  Value snapshot = *var;
  StrRep* rep = snapshot.StringRep();
  const std::size_t count = s.partRefs.size();
  SlotBuffer values(static_cast<int>(count));
  std::size_t extra = 0;
  for (std::size_t i = 0; i < count; ++i) {
    Value v = Eval(*s.partRefs[i], f);
    if (!v.IsString()) v = v.IsNull() ? Value::String(u"") : Value::String(ToText(v));
    extra += v.AsString().size();
    values[i] = std::move(v);
  }
  CheckStringLength(rep->text.size() + extra, err::kOutOfStringSpace);
  if (var->IsString() && var->StringRep() == rep && rep->refs == 2) {
    snapshot = Value();
    for (std::size_t i = 0; i < count; ++i) rep->text += values[i].AsString();
    rep->Recount();
    return;
  }
  std::u16string text = rep->text;
  for (std::size_t i = 0; i < count; ++i) text += values[i].AsString();
  Assign(*s.target, Value::String(std::move(text)), false, f);
}

void Interpreter::ExecCall(const CallStmt& s, Frame& f) {
  const Expr& c = *s.call;
  switch (c.kind) {
    case ExprKind::Name: EvalName(static_cast<const NameExpr&>(c), f, Access::Call); return;
    case ExprKind::Member: EvalMember(static_cast<const MemberExpr&>(c), f, Access::Call); return;
    case ExprKind::Index: EvalIndex(static_cast<const IndexExpr&>(c), f, Access::Call); return;
    default: Raise(err::kTypeMismatch);
  }
}

bool Interpreter::EvalCondition(const Expr& e, Frame& f) {
  if (e.kind == ExprKind::Binary) {
    // A comparison of two whole numbers in locals or literals, the usual loop and If test.
    const auto& b = static_cast<const BinaryExpr&>(e);
    const Value* r = Simple(*b.right, f);
    const Value* l = r ? Simple(*b.left, f) : nullptr;
    if (l && IsWhole(*l) && IsWhole(*r)) {
      const std::int64_t x = WholeOf(*l), y = WholeOf(*r);
      switch (b.op) {
        case BinOp::Eq: return x == y;
        case BinOp::Ne: return x != y;
        case BinOp::Lt: return x < y;
        case BinOp::Le: return x <= y;
        case BinOp::Gt: return x > y;
        case BinOp::Ge: return x >= y;
        default: break;
      }
    }
  }
  Value v = Eval(e, f);
  if (v.Type() == Vt::Boolean) return v.AsBool();
  return Truth(v);
}

bool Interpreter::ResumeInBody(ScriptException& e, const Stmt& s, Frame& f) {
  // Under On Error Resume Next the "next statement" after a failing If, Select, For or loop
  // header is the first one of its body, as the language does it.
  Locate(e, s, f);
  if (!f.resumeNext || !e.trappable) return false;
  err_->Set(e);
  return true;
}

ExecStatus Interpreter::ExecIf(const IfStmt& s, Frame& f) {
  for (const IfArm& arm : s.arms) {
    bool c;
    try {
      c = EvalCondition(*arm.cond, f);
    } catch (ScriptException& e) {
      if (!ResumeInBody(e, s, f)) throw;
      c = true;
    }
    if (c) return ExecBlock(arm.body, f);
  }
  return ExecBlock(s.elseBody, f);
}

ExecStatus Interpreter::ResumeLoopBody(const Block& body, Frame& f) {
  // A loop whose header failed runs its body once; its Next then finds the loop not set up.
  ExecStatus st = ExecBlock(body, f);
  if (st == ExecStatus::ExitFor) return ExecStatus::Normal;
  if (st != ExecStatus::Normal) return st;
  Raise(err::kForNotInitialized);
}

ExecStatus Interpreter::ExecSelect(const SelectStmt& s, Frame& f) {
  Value test;
  try {
    test = Eval(*s.test, f);
  } catch (ScriptException& e) {
    if (!ResumeInBody(e, s, f)) throw;
    return s.clauses.empty() ? ExecStatus::Normal : ExecBlock(s.clauses.front().body, f);
  }
  const std::uint8_t testLiteral = s.test->kind == ExprKind::Literal ? kLeftLiteral : kNoLiteral;
  for (const CaseClause& clause : s.clauses) {
    bool match = false;
    for (const CaseItem& item : clause.items) {
      Value a = Eval(*item.a, f);
      const std::uint8_t lit = testLiteral | (item.a->kind == ExprKind::Literal ? kRightLiteral : kNoLiteral);
      if (item.kind == CaseKind::Value) {
        match = Compare(test, a, false, lit) == Cmp::Equal;
      } else if (item.kind == CaseKind::Range) {
        Value b = Eval(*item.b, f);
        const std::uint8_t litB = testLiteral | (item.b->kind == ExprKind::Literal ? kRightLiteral : kNoLiteral);
        Cmp lo = Compare(test, a, false, lit);
        Cmp hi = Compare(test, b, false, litB);
        match = (lo == Cmp::Greater || lo == Cmp::Equal) && (hi == Cmp::Less || hi == Cmp::Equal);
      } else {
        Value r = CompareOp(item.op, test, a, lit);
        match = r.Type() == Vt::Boolean && r.AsBool();
      }
      if (match) break;
    }
    if (match) return ExecBlock(clause.body, f);
  }
  if (s.hasElse) return ExecBlock(s.elseBody, f);
  return ExecStatus::Normal;
}

ExecStatus Interpreter::ExecFor(const ForStmt& s, Frame& f) {
  Value from, to, step;
  try {
    from = LoopNumber(Eval(*s.from, f));
    to = LoopNumber(Eval(*s.to, f));
    step = s.step ? LoopNumber(Eval(*s.step, f)) : Value::Integer(1);
  } catch (ScriptException& e) {
    if (!ResumeInBody(e, s, f)) throw;
    return ResumeLoopBody(s.body, f);
  }
  const auto& varName = static_cast<const NameExpr&>(*s.var);
  Value* var = VariableRef(varName, f, true);
  if (!var) RaiseNamed(err::kIllegalAssign, varName.name);
  *var = from;
  const bool down = Compare(step, Value::Integer(0)) == Cmp::Less;
  const bool wholeBounds = IsWhole(to) && IsWhole(step);
  const std::int64_t toWhole = wholeBounds ? WholeOf(to) : 0;
  const std::int64_t stepWhole = wholeBounds ? WholeOf(step) : 0;
  for (;;) {
    if (--pollCountdown_ == 0) RaiseIfCancelled();
    if (wholeBounds && IsWhole(*var)) {
      const std::int64_t cur = WholeOf(*var);
      if (down ? cur < toWhole : cur > toWhole) break;
    } else {
      Cmp c = Compare(*var, to);
      if (c == Cmp::Null || (down ? c == Cmp::Less : c == Cmp::Greater)) break;
    }
    ExecStatus st = ExecBlock(s.body, f);
    if (st == ExecStatus::ExitFor) break;
    if (st != ExecStatus::Normal) return st;
    if (wholeBounds && IsWhole(*var)) *var = IntResult(WholeOf(*var) + stepWhole);
    else *var = Add(*var, step);
  }
  return ExecStatus::Normal;
}

ExecStatus Interpreter::ExecForEach(const ForEachStmt& s, Frame& f) {
  Value coll;
  std::vector<Value> objectItems;
  try {
    coll = Eval(*s.collection, f);
    if (coll.IsObject()) {
      if (!coll.AsObject()) Raise(err::kObjectRequired);
      if (!coll.AsObject()->Enumerate(objectItems)) Raise(err::kNotCollection);
    } else if (!coll.IsArray()) {
      Raise(err::kNotCollection);
    }
  } catch (ScriptException& e) {
    if (!ResumeInBody(e, s, f)) throw;
    return ResumeLoopBody(s.body, f);
  }
  const auto& varName = static_cast<const NameExpr&>(*s.var);
  Value* var = VariableRef(varName, f, true);
  if (!var) RaiseNamed(err::kIllegalAssign, varName.name);
  auto run = [&](const Value& item) -> int {
    if (--pollCountdown_ == 0) RaiseIfCancelled();
    *var = item;
    ExecStatus st = ExecBlock(s.body, f);
    if (st == ExecStatus::ExitFor) return 1;
    if (st != ExecStatus::Normal) return st == ExecStatus::ExitDo ? 2 : 3;
    return 0;
  };
  int stop = 0;
  if (coll.IsArray()) {
    // The loop walks the array as it was when the loop began.
    const ArrayRep* rep = coll.AsArray();
    const std::size_t n = rep->items.size();
    for (std::size_t i = 0; i < n && !stop; ++i) stop = run(rep->items[i]);
  } else {
    for (std::size_t i = 0; i < objectItems.size() && !stop; ++i) stop = run(objectItems[i]);
  }
  if (stop == 2) return ExecStatus::ExitDo;
  if (stop == 3) return ExecStatus::ExitProc;
  // A loop that ran to its end leaves its variable Empty; Exit For leaves the last item.
  if (stop == 0 && (coll.IsArray() ? !coll.AsArray()->items.empty() : !objectItems.empty())) *var = Value();
  return ExecStatus::Normal;
}

ExecStatus Interpreter::ExecDo(const DoStmt& s, Frame& f) {
  // A failing condition at the top enters the body, as a failing If does; one at the bottom
  // leaves the loop, its next statement being the one after Loop.
  auto test = [&](bool& stop) {
    try {
      stop = EvalCondition(*s.cond, f) == s.until;
    } catch (ScriptException& e) {
      if (!ResumeInBody(e, s, f)) throw;
      stop = !s.preTest;
    }
  };
  for (;;) {
    if (--pollCountdown_ == 0) RaiseIfCancelled();
    bool stop = false;
    if (s.cond && s.preTest) test(stop);
    if (stop) break;
    ExecStatus st = ExecBlock(s.body, f);
    if (st == ExecStatus::ExitDo && !s.isWhileWend) break;
    if (st != ExecStatus::Normal) return st;
    if (s.cond && !s.preTest) test(stop);
    if (stop) break;
  }
  return ExecStatus::Normal;
}

ExecStatus Interpreter::ExecWith(const WithStmt& s, Frame& f) {
  Value obj = Eval(*s.object, f);
  struct Restore {
    Value& slot;
    Value saved;
    ~Restore() { slot = std::move(saved); }
  } restore{f.slots[s.slot], std::move(f.slots[s.slot])};
  f.slots[s.slot] = std::move(obj);
  return ExecBlock(s.body, f);
}

void Interpreter::ExecReDim(const ReDimStmt& s, Frame& f) {
  for (const ReDimItem& item : s.items) {
    const auto& n = static_cast<const NameExpr&>(*item.target);
    std::vector<std::int32_t> bounds;
    for (const ExprPtr& b : item.bounds) bounds.push_back(ToLong(Eval(*b, f)));
    Value fresh = NewArray(bounds, false);
    ArrayRep* rep = fresh.AsArray();
    const std::vector<ArrayDim>& dims = rep->dims;
    // ReDim declares the name it sizes, under Option Explicit too.
    Value* var = VariableRef(n, f, true, true);
    if (!var) RaiseNamed(err::kIllegalAssign, n.name);
    if (var->IsArray() && (var->AsArray()->fixed || var->AsArray()->locks > 0)) Raise(err::kArrayLocked);
    if (s.preserve && var->IsArray() && !var->AsArray()->dims.empty()) {
      const ArrayRep* old = var->AsArray();
      if (old->dims.size() != dims.size()) Raise(err::kSubscript);
      std::size_t inner = 1;
      for (std::size_t d = 0; d + 1 < dims.size(); ++d) {
        if (old->dims[d].count != dims[d].count) Raise(err::kSubscript);
        inner *= static_cast<std::size_t>(dims[d].count);
      }
      const std::size_t keep = inner * static_cast<std::size_t>(std::min(old->dims.back().count, dims.back().count));
      for (std::size_t i = 0; i < keep; ++i) rep->items[i] = old->items[i];
    }
    *var = std::move(fresh);
  }
}

void Interpreter::ExecErase(const EraseStmt& s, Frame& f) {
  const auto& n = static_cast<const NameExpr&>(*s.target);
  Value* var = VariableRef(n, f, false);
  if (!var || !var->IsArray()) RaiseNamed(err::kTypeMismatch, n.name);
  ArrayRep* rep = var->AsArray();
  if (rep->locks > 0) Raise(err::kArrayLocked);
  if (rep->fixed) {
    // A fixed array keeps its size; its elements go back to Empty.
    rep = var->MutableArray();
    for (Value& v : rep->items) v = Value();
    return;
  }
  Value empty = Value::AdoptArray(new ArrayRep());
  empty.AsArray()->Count();
  *var = std::move(empty);
}

}  // namespace tf::vbs

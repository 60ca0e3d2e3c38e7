// The interpreter's names and expressions: the values behind names (variables, array elements,
// globals), assignment to them, and the evaluation of expressions with their fast paths.

#include <cmath>

#include "script/vbs/ClassInstance.h"
#include "script/vbs/Interpreter.h"
#include "script/vbs/InterpreterSupport.h"

namespace tf::vbs {

using interp::IntResult;
using interp::IsWhole;
using interp::Raise;
using interp::RaiseNamed;
using interp::Simple;
using interp::WholeOf;

// ---------------------------------------------------------------- names and variables

Value* Interpreter::VariableRef(const NameExpr& n, Frame& f, bool create, bool declare) {
  switch (n.bind) {
    case Bind::Local: return &f.slots[n.slot].Deref();
    case Bind::OuterLocal: return &f.outer->slots[n.slot].Deref();
    case Bind::Field: return &f.me->fields[n.slot];
    case Bind::Global: {
      GlobalEntry& g = *n.entry;
      if (g.kind == EntryKind::Variable) return &g.value;
      if (g.kind != EntryKind::Undefined) return nullptr;
      if (Value* d = f.FindDynamic(n.lower)) return d;
      if (f.outer)
        if (Value* d = f.outer->FindDynamic(n.lower)) return d;
      if (!create) return nullptr;
      // A member of a global named object is not a variable to create.
      for (const Value& o : globalObjects_)
        if (o.AsObject()->FindMember(n.name) >= 0) return nullptr;
      if (f.proc->optionExplicit && !declare) RaiseNamed(err::kUndefined, n.name);
      if (f.global) {
        g.kind = EntryKind::Variable;
        return &g.value;
      }
      return &(f.outer ? f.outer : &f)->CreateDynamic(n.lower);
    }
    default: return nullptr;
  }
}

std::size_t Interpreter::FlatIndex(const ArrayRep& rep, const Value* indices, int count) const {
  if (count != static_cast<int>(rep.dims.size())) Raise(err::kSubscript);
  std::size_t flat = 0, stride = 1;
  for (int d = 0; d < count; ++d) {
    const Value& iv = indices[d];
    std::int64_t i = IsWhole(iv) ? WholeOf(iv) : ToLong(iv);
    i -= rep.dims[d].lower;
    if (i < 0 || i >= rep.dims[d].count) Raise(err::kSubscript);
    flat += static_cast<std::size_t>(i) * stride;
    stride *= static_cast<std::size_t>(rep.dims[d].count);
  }
  return flat;
}

Value* Interpreter::ElementRef(Value& array, const ExprList& indices, Frame& f) {
  Value small[4];
  std::vector<Value> big;
  Value* idx = small;
  if (indices.size() > 4) {
    big.resize(indices.size());
    idx = big.data();
  }
  for (std::size_t i = 0; i < indices.size(); ++i) {
    if (!indices[i]) Raise(err::kSubscript);
    idx[i] = Eval(*indices[i], f);
  }
  if (!array.IsArray()) Raise(err::kTypeMismatch);
  std::size_t flat = FlatIndex(*array.AsArray(), idx, static_cast<int>(indices.size()));
  ArrayRep* rep = array.MutableArray();
  return &rep->items[flat];
}

Value Interpreter::IndexInto(const Value& container, const ExprList& args, Frame& f, const std::string& name,
                             Access access) {
  if (container.IsArray()) {
    Value small[4];
    std::vector<Value> big;
    Value* idx = small;
    if (args.size() > 4) {
      big.resize(args.size());
      idx = big.data();
    }
    if (args.empty()) return container;
    for (std::size_t i = 0; i < args.size(); ++i) {
      if (!args[i]) Raise(err::kSubscript);
      idx[i] = Eval(*args[i], f);
    }
    // The container may be a variable the index expressions changed; look again.
    if (!container.IsArray()) Raise(err::kTypeMismatch);
    const ArrayRep& rep = *container.AsArray();
    return rep.items[FlatIndex(rep, idx, static_cast<int>(args.size()))];
  }
  if (container.IsObject()) return InvokeDefault(container, access, args, Value(), f, name);
  if (args.empty()) return container;
  RaiseNamed(err::kTypeMismatch, name);
}

void Interpreter::StoreInto(Value& slot, const ExprList& args, Value value, bool isSet, Frame& f,
                            const std::string& name) {
  if (slot.IsArray()) {
    Value* el = ElementRef(slot, args, f);
    *el = std::move(value);
    return;
  }
  if (slot.IsObject()) {
    Value target = slot;
    InvokeDefault(target, isSet ? Access::Set : Access::Let, args, value, f, name);
    return;
  }
  RaiseNamed(err::kTypeMismatch, name);
}

void Interpreter::Assign(const Expr& target, Value value, bool isSet, Frame& f) {
  switch (target.kind) {
    case ExprKind::Name: {
      const auto& n = static_cast<const NameExpr&>(target);
      const bool called = n.parens || !n.args.empty();
      switch (n.bind) {
        case Bind::Local:
          if (!called) f.slots[n.slot].Deref() = std::move(value);
          else StoreInto(f.slots[n.slot].Deref(), n.args, std::move(value), isSet, f, n.name);
          return;
        case Bind::OuterLocal:
          if (!called) f.outer->slots[n.slot].Deref() = std::move(value);
          else StoreInto(f.outer->slots[n.slot].Deref(), n.args, std::move(value), isSet, f, n.name);
          return;
        case Bind::Field:
          if (!called) f.me->fields[n.slot] = std::move(value);
          else StoreInto(f.me->fields[n.slot], n.args, std::move(value), isSet, f, n.name);
          return;
        case Bind::MeMember: {
          const ClassMember& m = f.me->Class().members[n.slot];
          const Procedure* callee = isSet ? m.set : m.let;
          ArgBuffer buf;
          PrepareArgs(n.args, f, callee, buf);
          Value result;
          if (!InvokeClassMember(*f.me, n.slot, isSet ? Access::Set : Access::Let, buf.data, buf.count, value,
                                 result))
            RaiseNamed(err::kIllegalAssign, n.name);
          return;
        }
        case Bind::Const: RaiseNamed(err::kIllegalAssign, n.name);
        case Bind::Global: AssignToGlobal(n, std::move(value), isSet, f); return;
        default: RaiseNamed(err::kIllegalAssign, n.name);
      }
    }
    case ExprKind::Member: {
      const auto& m = static_cast<const MemberExpr&>(target);
      Value base;
      if (m.base) base = Eval(*m.base, f);
      else if (m.withSlot >= 0) base = f.slots[m.withSlot];
      else Raise(505);
      InvokeObject(base, m.name, &m.cacheId, &m, isSet ? Access::Set : Access::Let, m.args, value, f);
      return;
    }
    case ExprKind::Index: {
      const auto& x = static_cast<const IndexExpr&>(target);
      Value base = Eval(*x.base, f);
      if (!base.IsObject()) Raise(err::kIllegalAssign);
      InvokeDefault(base, isSet ? Access::Set : Access::Let, x.args, value, f, std::string());
      return;
    }
    default: Raise(err::kIllegalAssign);
  }
}

void Interpreter::AssignToGlobal(const NameExpr& n, Value value, bool isSet, Frame& f) {
  GlobalEntry& g = *n.entry;
  const bool called = n.parens || !n.args.empty();
  if (g.kind == EntryKind::Variable) {
    if (!called) g.value = std::move(value);
    else StoreInto(g.value, n.args, std::move(value), isSet, f, n.name);
    return;
  }
  if (g.kind == EntryKind::Undefined) {
    Value* d = f.FindDynamic(n.lower);
    if (!d && f.outer) d = f.outer->FindDynamic(n.lower);
    if (!d) {
      Value result;
      if (TryGlobalObjects(n.name, isSet ? Access::Set : Access::Let, n.args, value, f, result)) return;
      if (called) RaiseNamed(err::kTypeMismatch, n.name);
      d = VariableRef(n, f, true);
      if (!d) RaiseNamed(err::kIllegalAssign, n.name);
    }
    if (!called) *d = std::move(value);
    else StoreInto(*d, n.args, std::move(value), isSet, f, n.name);
    return;
  }
  if (g.kind == EntryKind::NamedObject && called) {
    StoreInto(g.value, n.args, std::move(value), isSet, f, n.name);
    return;
  }
  RaiseNamed(err::kIllegalAssign, n.name);
}

// ---------------------------------------------------------------- expressions

Value Interpreter::Eval(const Expr& e, Frame& f) {
  switch (e.kind) {
    case ExprKind::Literal: return static_cast<const LiteralExpr&>(e).value;
    case ExprKind::Name: {
      const auto& n = static_cast<const NameExpr&>(e);
      if (n.bind == Bind::Local && n.args.empty() && !n.parens) return f.slots[n.slot].Deref();
      if (n.bind == Bind::Global && n.entry->kind == EntryKind::Procedure) return CallScript(*n.entry->proc, nullptr, n.args, f);
      return EvalName(n, f, Access::Get);
    }
    case ExprKind::Binary:
      CheckStack();
      return EvalBinary(static_cast<const BinaryExpr&>(e), f);
    case ExprKind::Member:
      CheckStack();
      return EvalMember(static_cast<const MemberExpr&>(e), f, Access::Get);
    case ExprKind::Index:
      CheckStack();
      return EvalIndex(static_cast<const IndexExpr&>(e), f, Access::Get);
    case ExprKind::Unary: return EvalUnary(static_cast<const UnaryExpr&>(e), f);
    case ExprKind::Me: return Value::Object(f.me);
    case ExprKind::New: return EvalNew(static_cast<const NewExpr&>(e), f);
  }
  return Value();
}

Value Interpreter::EvalUnary(const UnaryExpr& u, Frame& f) {
  Value v = Eval(*u.operand, f);
  switch (u.op) {
    case UnOp::Neg:
      if (v.Type() == Vt::Integer && v.AsInteger() != -32768) return Value::Integer(static_cast<std::int16_t>(-v.AsInteger()));
      if (v.Type() == Vt::Double) return Value::Double(-v.AsDouble());
      return Negate(v);
    case UnOp::Not: return Not(v);
    case UnOp::Plus:
    case UnOp::Paren: return v;
  }
  return v;
}

Value Interpreter::EvalBinary(const BinaryExpr& b, Frame& f) {
  // Operands that are literals or local variables are read where they are; the left one only
  // when the right one cannot change it.
  const Value* rp = Simple(*b.right, f);
  if (rp) {
    if (const Value* lp = Simple(*b.left, f)) return BinaryValues(b, *lp, *rp);
    Value l = Eval(*b.left, f);
    return BinaryValues(b, l, *rp);
  }
  Value l = Eval(*b.left, f);
  Value r = Eval(*b.right, f);
  return BinaryValues(b, l, r);
}

Value Interpreter::BinaryValues(const BinaryExpr& b, const Value& l, const Value& r) {
  const Vt lt = l.Type(), rt = r.Type();
  // The common cases first: whole numbers and doubles.
  if ((lt == Vt::Integer || lt == Vt::Long) && (rt == Vt::Integer || rt == Vt::Long)) {
    const std::int64_t x = WholeOf(l), y = WholeOf(r);
    const bool narrow = lt == Vt::Integer && rt == Vt::Integer;
    switch (b.op) {
      case BinOp::Add: return narrow ? IntResult(x + y) : (x + y >= -2147483648LL && x + y <= 2147483647LL
                                                            ? Value::Long(static_cast<std::int32_t>(x + y))
                                                            : Value::Double(static_cast<double>(x + y)));
      case BinOp::Sub: return narrow ? IntResult(x - y) : (x - y >= -2147483648LL && x - y <= 2147483647LL
                                                            ? Value::Long(static_cast<std::int32_t>(x - y))
                                                            : Value::Double(static_cast<double>(x - y)));
      case BinOp::Mul: return narrow ? IntResult(x * y) : (x * y >= -2147483648LL && x * y <= 2147483647LL
                                                            ? Value::Long(static_cast<std::int32_t>(x * y))
                                                            : Value::Double(static_cast<double>(x * y)));
      case BinOp::Eq: return Value::Bool(x == y);
      case BinOp::Ne: return Value::Bool(x != y);
      case BinOp::Lt: return Value::Bool(x < y);
      case BinOp::Le: return Value::Bool(x <= y);
      case BinOp::Gt: return Value::Bool(x > y);
      case BinOp::Ge: return Value::Bool(x >= y);
      case BinOp::Mod:
      case BinOp::IntDiv: {
        if (y == 0) Raise(err::kDivByZero);
        const std::int64_t q = b.op == BinOp::Mod ? x % y : x / y;
        if (narrow) return IntResult(q);
        if (q < -2147483648LL || q > 2147483647LL) Raise(err::kOverflow);
        return Value::Long(static_cast<std::int32_t>(q));
      }
      default: break;
    }
  } else if ((lt == Vt::Double || lt == Vt::Integer || lt == Vt::Long) &&
             (rt == Vt::Double || rt == Vt::Integer || rt == Vt::Long)) {
    // Doubles, or a Double with a whole number: the result is a Double.
    const double x = lt == Vt::Double ? l.AsDouble() : static_cast<double>(WholeOf(l));
    const double y = rt == Vt::Double ? r.AsDouble() : static_cast<double>(WholeOf(r));
    switch (b.op) {
      case BinOp::Add:
        if (std::isfinite(x + y)) return Value::Double(x + y);
        break;
      case BinOp::Sub:
        if (std::isfinite(x - y)) return Value::Double(x - y);
        break;
      case BinOp::Mul:
        if (std::isfinite(x * y)) return Value::Double(x * y);
        break;
      default: break;
    }
    switch (b.op) {
      case BinOp::Lt: return Value::Bool(x < y);
      case BinOp::Le: return Value::Bool(x <= y);
      case BinOp::Gt: return Value::Bool(x > y);
      case BinOp::Ge: return Value::Bool(x >= y);
      case BinOp::Eq: return Value::Bool(x == y);
      case BinOp::Ne: return Value::Bool(x != y);
      default: break;
    }
  }
  return BinarySlow(b, l, r);
}

Value Interpreter::BinarySlow(const BinaryExpr& b, const Value& l, const Value& r) {
  if (b.op == BinOp::Concat) {
    Value v = Concat(l, r);
    if (v.IsString()) CheckStringLength(v.AsString().size(), err::kOutOfStringSpace);
    return v;
  }
  return Binary(b.op, l, r, b.literals);
}

Value Interpreter::EvalNew(const NewExpr& n, Frame& f) {
  GlobalEntry& g = *n.entry;
  if (g.kind != EntryKind::Class) RaiseNamed(err::kClassNotDefined, n.className);
  Ref<ClassInstance> inst = MakeRef<ClassInstance>(*g.cls, this);
  for (std::size_t i = 0; i < g.cls->fields.size(); ++i) {
    const FieldDef& fd = g.cls->fields[i];
    if (!fd.isArray) continue;
    inst->fields[i] = NewArray(fd.bounds, !fd.bounds.empty());
  }
  (void)f;
  if (g.cls->initialize) CallProcedure(*g.cls->initialize, inst.Get(), nullptr, 0);
  return Value::Object(inst.Get());
}

Value Interpreter::EvalName(const NameExpr& n, Frame& f, Access access) {
  const bool called = n.parens || !n.args.empty();
  switch (n.bind) {
    case Bind::Local:
    case Bind::OuterLocal:
    case Bind::Field: {
      Value& v = n.bind == Bind::Local        ? f.slots[n.slot].Deref()
                 : n.bind == Bind::OuterLocal ? f.outer->slots[n.slot].Deref()
                                              : f.me->fields[n.slot];
      if (!called) {
        if (access == Access::Call) {
          if (v.IsObject()) return InvokeDefault(v, Access::Call, n.args, Value(), f, n.name);
          RaiseNamed(err::kTypeMismatch, n.name);
        }
        return v;
      }
      if (v.IsArray() && n.args.size() == 1 && v.AsArray()->dims.size() == 1 && n.args[0]) {
        // a(i): the common case without the general machinery.
        Value iv = Eval(*n.args[0], f);
        if (v.IsArray() && v.AsArray()->dims.size() == 1) {
          const ArrayRep& rep = *v.AsArray();
          std::int64_t i = IsWhole(iv) ? WholeOf(iv) : ToLong(iv);
          i -= rep.dims[0].lower;
          if (i < 0 || i >= rep.dims[0].count) Raise(err::kSubscript);
          return rep.items[static_cast<std::size_t>(i)];
        }
      }
      return IndexInto(v, n.args, f, n.name, access);
    }
    case Bind::MeMember: {
      const ClassMember& m = f.me->Class().members[n.slot];
      const Procedure* callee = m.method ? m.method : m.get;
      if (callee && n.args.size() != callee->params.size()) RaiseNamed(err::kWrongArgs, n.name);
      ArgBuffer buf;
      PrepareArgs(n.args, f, callee, buf);
      Value result;
      if (!InvokeClassMember(*f.me, n.slot, access, buf.data, buf.count, Value(), result))
        RaiseNamed(err::kNoMember, n.name);
      return result;
    }
    case Bind::Global: return EvalGlobal(n, f, access);
    case Bind::Const: RaiseNamed(err::kIllegalAssign, n.name);
    default: RaiseNamed(err::kUndefined, n.name);
  }
}

Value Interpreter::EvalGlobal(const NameExpr& n, Frame& f, Access access) {
  GlobalEntry& g = *n.entry;
  const bool called = n.parens || !n.args.empty();
  switch (g.kind) {
    case EntryKind::Variable:
    case EntryKind::Const:
    case EntryKind::NamedObject:
      if (!called) {
        if (access == Access::Call) {
          if (g.value.IsObject()) return InvokeDefault(g.value, Access::Call, n.args, Value(), f, n.name);
          RaiseNamed(err::kTypeMismatch, n.name);
        }
        return g.value;
      }
      return IndexInto(g.value, n.args, f, n.name, access);
    case EntryKind::Procedure: return CallScript(*g.proc, nullptr, n.args, f);
    case EntryKind::Builtin: return CallBuiltin(*g.builtin, n.args, f);
    case EntryKind::Class: RaiseNamed(err::kTypeMismatch, n.name);
    case EntryKind::Undefined: break;
  }
  Value* d = f.FindDynamic(n.lower);
  if (!d && f.outer) d = f.outer->FindDynamic(n.lower);
  if (d) {
    if (!called) {
      if (access == Access::Call) {
        if (d->IsObject()) return InvokeDefault(*d, Access::Call, n.args, Value(), f, n.name);
        RaiseNamed(err::kTypeMismatch, n.name);
      }
      return *d;
    }
    return IndexInto(*d, n.args, f, n.name, access);
  }
  Value result;
  if (TryGlobalObjects(n.name, access, n.args, Value(), f, result)) return result;
  // An unknown name called as a procedure: the error generated macros use to stop (EndScript).
  if (called || access == Access::Call) RaiseNamed(err::kTypeMismatch, n.name);
  if (f.proc->optionExplicit) RaiseNamed(err::kUndefined, n.name);
  return Value();
}

Value Interpreter::EvalMember(const MemberExpr& m, Frame& f, Access access) {
  Value base;
  if (m.base) base = Eval(*m.base, f);
  else if (m.withSlot >= 0) base = f.slots[m.withSlot];
  else Raise(505);
  return InvokeObject(base, m.name, &m.cacheId, &m, access, m.args, Value(), f);
}

Value Interpreter::EvalIndex(const IndexExpr& x, Frame& f, Access access) {
  Value base = Eval(*x.base, f);
  return IndexInto(base, x.args, f, std::string(), access);
}

}  // namespace tf::vbs

// The interpreter's calls: arguments by reference and by value, built-ins, script procedures,
// members of script objects and of host objects, default members and the global objects.

#include <new>

#include "script/vbs/ClassInstance.h"
#include "script/vbs/Interpreter.h"
#include "script/vbs/InterpreterSupport.h"

namespace tf::vbs {

using interp::Raise;
using interp::RaiseNamed;

Value* Interpreter::ReferenceTo(const Expr& a, Frame& f, bool elements, LockList* locks) {
  if (a.kind != ExprKind::Name) return nullptr;
  const auto& n = static_cast<const NameExpr&>(a);
  if (!n.parens && n.args.empty()) return VariableRef(n, f, true);
  if (!elements || n.args.empty()) return nullptr;
  // An array element passed by reference: the array is locked (no ReDim or Erase) and kept
  // alive until the call returns.
  Value* arr = VariableRef(n, f, false);
  if (!arr || !arr->IsArray()) return nullptr;
  Value* el = ElementRef(*arr, n.args, f);
  ArrayRep* rep = arr->AsArray();
  ++rep->locks;
  ++rep->refs;
  locks->Add(rep);
  return el;
}

void Interpreter::PrepareArgs(const ExprList& args, Frame& f, const Procedure* callee, ArgBuffer& out) {
  out.Resize(args.size());
  for (std::size_t i = 0; i < args.size(); ++i) {
    const Expr* a = args[i].get();
    if (!a) {
      out.data[i] = Value::Missing();
      continue;
    }
    const bool byRef = callee ? (i < callee->params.size() && !callee->params[i].byVal) : true;
    if (byRef) {
      if (Value* p = ReferenceTo(*a, f, callee != nullptr, &out.locks)) {
        out.data[i] = Value::Reference(p);
        continue;
      }
    }
    out.data[i] = Eval(*a, f);
  }
}

Value Interpreter::CallBuiltin(const Builtin& b, const ExprList& args, Frame& f) {
  const int argc = static_cast<int>(args.size());
  if (argc < b.minArgs || argc > b.maxArgs) RaiseNamed(err::kWrongArgs, b.name);
  SlotBuffer argv(argc);
  for (int i = 0; i < argc; ++i) {
    const Expr* a = args[i].get();
    if (!a) {
      argv[i] = Value::Missing();
      continue;
    }
    // A variable is lent, not copied: UBound(a) or Mid(s, i, 1) in a loop must not copy the
    // array or the text each time. Built-ins only read their arguments.
    if (a->kind == ExprKind::Name) {
      const auto& n = static_cast<const NameExpr&>(*a);
      if (!n.parens && n.args.empty())
        if (Value* v = VariableRef(n, f, false)) {
          argv[i] = Value::Reference(v);
          continue;
        }
    }
    argv[i] = Eval(*a, f);
  }
  CallEnv env{*this, f};
  return b.fn(env, argv.data(), argc);
}

Value Interpreter::CallScript(const Procedure& p, ClassInstance* me, const ExprList& args, Frame& f) {
  // The arguments go straight into the new frame's slots.
  const std::size_t argc = args.size();
  if (argc != p.params.size()) RaiseNamed(err::kWrongArgs, p.name);
  DepthGuard guard(*this);
  SlotBuffer slots(p.slotCount);
  LockList locks;
  for (std::size_t i = 0; i < argc; ++i) {
    const Expr* a = args[i].get();
    if (!a) RaiseNamed(err::kWrongArgs, p.name);
    if (!p.params[i].byVal && a->kind == ExprKind::Name) {
      if (Value* ref = ReferenceTo(*a, f, true, &locks)) {
        slots[i] = Value::Reference(ref);
        continue;
      }
    }
    slots[i] = Eval(*a, f);
  }
  return RunFrame(p, me, slots.data());
}

bool Interpreter::InvokeClassMember(ClassInstance& inst, int index, Access access, Value* argv, int argc,
                                    const Value& value, Value& result) {
  const ClassMember& m = inst.Class().members[index];
  Ref<ClassInstance> hold(&inst);  // the object must outlive its own method
  if (m.field >= 0) {
    Value& fv = inst.fields[m.field];
    if (access == Access::Get || access == Access::Call) {
      if (argc == 0) {
        result = fv;
        return true;
      }
      if (fv.IsArray()) {
        result = fv.AsArray()->items[FlatIndex(*fv.AsArray(), argv, argc)];
        return true;
      }
      if (fv.IsObject()) {
        result = InvokeWithArgs(fv.AsObject(), kDefaultMember, access, argv, argc, Value(), m.name);
        return true;
      }
      RaiseNamed(err::kTypeMismatch, m.name);
    }
    if (argc == 0) {
      fv = access == Access::Let ? LetValue(value) : value;
      return true;
    }
    if (fv.IsArray()) {
      std::size_t flat = FlatIndex(*fv.AsArray(), argv, argc);
      fv.MutableArray()->items[flat] = access == Access::Let ? LetValue(value) : value;
      return true;
    }
    if (fv.IsObject()) {
      Value target = fv;
      InvokeWithArgs(target.AsObject(), kDefaultMember, access, argv, argc, value, m.name);
      return true;
    }
    RaiseNamed(err::kTypeMismatch, m.name);
  }
  auto call = [&](const Procedure& p, bool withValue) {
    const int want = static_cast<int>(p.params.size());
    if (argc + (withValue ? 1 : 0) != want) RaiseNamed(err::kWrongArgs, m.name);
    if (!withValue) return CallProcedure(p, &inst, argv, argc);
    std::vector<Value> all(argv, argv + argc);
    all.push_back(value);
    Value r = CallProcedure(p, &inst, all.data(), want);
    for (int i = 0; i < argc; ++i)
      if (argv[i].IsByRef()) argv[i].Deref() = all[i].Deref();
    return r;
  };
  switch (access) {
    case Access::Get:
    case Access::Call:
      if (m.method) {
        result = call(*m.method, false);
        return true;
      }
      if (m.get) {
        result = call(*m.get, false);
        return true;
      }
      return false;
    case Access::Let:
      if (m.let) {
        call(*m.let, true);
        return true;
      }
      if (m.get && argc == 0) {
        // A property that gives an object: assign that object's default member.
        Value sub = call(*m.get, false);
        if (sub.IsObject() && sub.AsObject()) {
          InvokeWithArgs(sub.AsObject(), kDefaultMember, Access::Let, nullptr, 0, value, m.name);
          return true;
        }
      }
      return false;
    case Access::Set:
      if (m.set) {
        call(*m.set, true);
        return true;
      }
      return false;
  }
  return false;
}

Value Interpreter::InvokeWithArgs(Object* obj, int id, Access access, Value* argv, int argc, const Value& assign,
                                  const std::string& name) {
  if (obj->IsScriptObject()) {
    auto* inst = static_cast<ClassInstance*>(obj);
    int index = ClassInstance::MemberIndex(inst->Class(), id);
    if (index < 0) RaiseNamed(err::kNoMember, name);
    Value result;
    if (!InvokeClassMember(*inst, index, access, argv, argc, assign, result)) RaiseNamed(err::kNoMember, name);
    return result;
  }
  Args a(argv, static_cast<std::size_t>(argc));
  Value result;
  bool ok = false;
  // Host objects take a plain value without Set.
  const Value plain = access == Access::Let && assign.IsObject() ? DefaultValue(assign) : Value();
  const Value& given = access == Access::Let && assign.IsObject() ? plain : assign;
  try {
    ok = obj->Invoke(id, access, a, given, result);
    // A method read for its value, or a property used as a statement.
    if (!ok && access == Access::Get) ok = obj->Invoke(id, Access::Call, a, given, result);
    if (!ok && access == Access::Call) ok = obj->Invoke(id, Access::Get, a, given, result);
  } catch (const ScriptException&) {
    throw;
  } catch (const std::bad_alloc&) {
    Raise(err::kOutOfMemory);
  } catch (const std::exception& e) {
    throw ScriptException(err::kException, std::string("An exception occurred: ") + e.what());
  }
  if (!ok && access == Access::Let && LetThroughDefault(obj, id, argv, argc, assign, name)) return Value();
  if (!ok) RaiseNamed(err::kNoMember, name);
  return result;
}

bool Interpreter::LetThroughDefault(Object* obj, int id, Value* argv, int argc, const Value& assign,
                                    const std::string& name) {
  if (id == kDefaultMember) return false;
  Args a(argv, static_cast<std::size_t>(argc));
  Value sub;
  bool ok = false;
  try {
    ok = obj->Invoke(id, Access::Get, a, Value(), sub);
  } catch (const ScriptException&) {
    return false;
  }
  if (!ok || !sub.IsObject() || !sub.AsObject()) return false;
  InvokeWithArgs(sub.AsObject(), kDefaultMember, Access::Let, nullptr, 0, assign, name);
  return true;
}

Value Interpreter::InvokeObject(const Value& target, const std::string& name, int* cacheId, const MemberExpr* site,
                                Access access, const ExprList& args, const Value& assign, Frame& f) {
  const Value& t = target.Deref();
  if (!t.IsObject() || !t.AsObject()) {
    if (site && site->base && site->base->kind == ExprKind::Name)
      RaiseNamed(err::kObjectRequired, static_cast<const NameExpr&>(*site->base).name);
    RaiseNamed(err::kObjectRequired, name);
  }
  Object* obj = t.AsObject();
  if (obj->IsScriptObject()) {
    auto* inst = static_cast<ClassInstance*>(obj);
    const ClassDef& cls = inst->Class();
    int index;
    if (site && site->cacheClass == &cls) {
      index = *cacheId;
    } else {
      index = cls.FindMember(name);
      if (site) {
        site->cacheClass = &cls;
        site->cacheSerial = 0;
        *cacheId = index;
      }
    }
    if (index < 0) RaiseNamed(err::kNoMember, name);
    const ClassMember& m = cls.members[index];
    if (!m.isPublic && !(f.me && &f.me->Class() == &cls)) RaiseNamed(err::kNoMember, name);
    const Procedure* callee = nullptr;
    switch (access) {
      case Access::Get:
      case Access::Call: callee = m.method ? m.method : m.get; break;
      case Access::Let: callee = m.let; break;
      case Access::Set: callee = m.set; break;
    }
    ArgBuffer buf;
    PrepareArgs(args, f, callee, buf);
    Value result;
    if (!InvokeClassMember(*inst, index, access, buf.data, buf.count, assign, result)) RaiseNamed(err::kNoMember, name);
    return result;
  }
  int id;
  if (site && site->cacheSerial == obj->Serial()) {
    id = *cacheId;
  } else {
    id = obj->FindMember(name);
    if (site) {
      site->cacheSerial = obj->Serial();
      site->cacheClass = nullptr;
      *cacheId = id;
    }
  }
  if (id < 0) RaiseNamed(err::kNoMember, name);
  ArgBuffer buf;
  PrepareArgs(args, f, nullptr, buf);
  return InvokeWithArgs(obj, id, access, buf.data, buf.count, assign, name);
}

Value Interpreter::InvokeDefault(const Value& target, Access access, const ExprList& args, const Value& assign,
                                 Frame& f, const std::string& name) {
  const Value& t = target.Deref();
  if (!t.IsObject() || !t.AsObject()) RaiseNamed(err::kObjectRequired, name);
  Object* obj = t.AsObject();
  Ref<Object> hold(obj);
  const Procedure* callee = nullptr;
  if (obj->IsScriptObject()) {
    const ClassDef& cls = static_cast<ClassInstance*>(obj)->Class();
    if (cls.defaultMember < 0) RaiseNamed(err::kNoMember, name);
    const ClassMember& m = cls.members[cls.defaultMember];
    callee = access == Access::Let ? m.let : access == Access::Set ? m.set : (m.method ? m.method : m.get);
  }
  ArgBuffer buf;
  PrepareArgs(args, f, callee, buf);
  return InvokeWithArgs(obj, kDefaultMember, access, buf.data, buf.count, assign, name);
}

bool Interpreter::TryGlobalObjects(const std::string& name, Access access, const ExprList& args,
                                   const Value& assign, Frame& f, Value& result) {
  for (const Value& o : globalObjects_) {
    Object* obj = o.AsObject();
    int id = obj->FindMember(name);
    if (id < 0) continue;
    Ref<Object> hold(obj);
    ArgBuffer buf;
    PrepareArgs(args, f, nullptr, buf);
    result = InvokeWithArgs(obj, id, access, buf.data, buf.count, assign, name);
    return true;
  }
  return false;
}

}  // namespace tf::vbs

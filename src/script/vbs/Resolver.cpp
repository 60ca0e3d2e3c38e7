#include "script/vbs/Resolver.h"

#include <iterator>
#include <memory>
#include <unordered_set>

#include "script/vbs/ClassInstance.h"
#include "script/vbs/Interpreter.h"
#include "script/vbs/Lexer.h"
#include "script/vbs/Object.h"

namespace tf::vbs {

namespace {

bool IsTextual(BinOp op) {
  switch (op) {
    case BinOp::Eq:
    case BinOp::Ne:
    case BinOp::Lt:
    case BinOp::Le:
    case BinOp::Gt:
    case BinOp::Ge: return true;
    default: return false;
  }
}

}  // namespace

int ClassDef::FindMember(std::string_view name) const {
  auto it = index.find(LowerName(name));
  return it == index.end() ? kNoMember : it->second;
}

Resolver::Resolver(Interpreter& interp, Program& program, const Frame* scope)
    : interp_(interp), program_(program), scope_(scope) {}

void Resolver::Fail(int number, std::uint32_t offset) const { ThrowCompileError(program_.source, number, offset); }

void Resolver::Run() {
  CheckDeclarations();
  for (auto& cls : program_.classes) ResolveClass(*cls);
  for (auto& proc : program_.procs) ResolveProcedure(*proc, nullptr);
  ResolveMain();
}

void Resolver::CheckDeclarations() {
  // Names declared twice in one text, and the values of its constants.
  std::unordered_set<std::string> seen;
  auto declare = [&](const std::string& name, std::uint32_t offset) {
    if (!seen.insert(LowerName(name)).second) Fail(err::kNameRedefined, offset);
  };
  for (const DimItem& d : program_.globals) {
    // Dim x twice at top level is allowed only in separate texts.
    declare(d.name, d.offset);
  }
  for (ConstDecl& c : program_.consts) {
    declare(c.name, c.offset);
    c.folded = FoldConst(*c.value, nullptr);
    globalConsts_[LowerName(c.name)] = c.folded;
  }
  // A Sub or Function defined again replaces the earlier one, wherever the calls stand; only
  // the last definition is kept.
  std::unordered_set<std::string> later;
  std::vector<std::unique_ptr<Procedure>> kept;
  for (auto it = program_.procs.rbegin(); it != program_.procs.rend(); ++it)
    if (later.insert(LowerName((*it)->name)).second) kept.push_back(std::move(*it));
  program_.procs.assign(std::make_move_iterator(kept.rbegin()), std::make_move_iterator(kept.rend()));
  for (auto& p : program_.procs) declare(p->name, p->offset);
  for (auto& c : program_.classes) declare(c->name, c->offset);
}

Value Resolver::FoldConst(const Expr& e, const Scope* sc) {
  switch (e.kind) {
    case ExprKind::Literal: return static_cast<const LiteralExpr&>(e).value;
    case ExprKind::Unary: {
      const auto& u = static_cast<const UnaryExpr&>(e);
      Value v = FoldConst(*u.operand, sc);
      try {
        if (u.op == UnOp::Neg) return Negate(v);
        if (u.op == UnOp::Not) return Not(v);
        return v;
      } catch (const ScriptException&) {
        Fail(err::kExpectedLiteral, e.offset);
      }
    }
    case ExprKind::Binary: {
      const auto& b = static_cast<const BinaryExpr&>(e);
      Value l = FoldConst(*b.left, sc);
      Value r = FoldConst(*b.right, sc);
      try {
        return Binary(b.op, l, r);
      } catch (const ScriptException&) {
        Fail(err::kExpectedLiteral, e.offset);
      }
    }
    case ExprKind::Name: {
      const auto& n = static_cast<const NameExpr&>(e);
      if (n.parens) break;
      std::string key = LowerName(n.name);
      if (sc) {
        auto it = sc->consts.find(key);
        if (it != sc->consts.end()) return it->second;
      }
      auto it = globalConsts_.find(key);
      if (it != globalConsts_.end()) return it->second;
      if (GlobalEntry* g = interp_.FindGlobal(key); g && g->kind == EntryKind::Const) return g->value;
      break;
    }
    default: break;
  }
  Fail(err::kExpectedLiteral, e.offset);
}

void Resolver::ResolveClass(ClassDef& cls) {
  std::unordered_set<std::string> fieldNames;
  for (std::size_t i = 0; i < cls.fields.size(); ++i) {
    const FieldDef& f = cls.fields[i];
    std::string key = LowerName(f.name);
    if (cls.index.count(key)) Fail(err::kNameRedefined, f.offset);
    ClassMember m;
    m.name = f.name;
    m.isPublic = f.isPublic;
    m.field = static_cast<int>(i);
    cls.index[key] = static_cast<int>(cls.members.size());
    cls.members.push_back(std::move(m));
  }
  for (auto& up : cls.procs) {
    Procedure& p = *up;
    std::string key = LowerName(p.name);
    int idx;
    auto it = cls.index.find(key);
    if (it == cls.index.end()) {
      idx = static_cast<int>(cls.members.size());
      ClassMember m;
      m.name = p.name;
      m.isPublic = p.isPublic;
      cls.members.push_back(std::move(m));
      cls.index[key] = idx;
    } else {
      idx = it->second;
    }
    ClassMember& m = cls.members[idx];
    Procedure** slot = nullptr;
    switch (p.kind) {
      case ProcKind::Sub:
      case ProcKind::Function: slot = &m.method; break;
      case ProcKind::PropertyGet: slot = &m.get; break;
      case ProcKind::PropertyLet: slot = &m.let; break;
      case ProcKind::PropertySet: slot = &m.set; break;
    }
    if (m.field >= 0 || *slot || (m.method && p.kind != ProcKind::Sub && p.kind != ProcKind::Function) ||
        ((m.get || m.let || m.set) && (p.kind == ProcKind::Sub || p.kind == ProcKind::Function)))
      Fail(err::kNameRedefined, p.offset);
    *slot = &p;
    if (p.kind != ProcKind::Sub && p.kind != ProcKind::Function) m.isPublic = m.isPublic || p.isPublic;
    if (p.isDefault) {
      if (cls.defaultMember >= 0 && cls.defaultMember != idx) Fail(err::kMultipleDefault, p.offset);
      cls.defaultMember = idx;
    }
    if (p.kind == ProcKind::Sub && (key == "class_initialize" || key == "class_terminate")) {
      if (!p.params.empty()) Fail(err::kInitNoArgs, p.offset);
      (key == "class_initialize" ? cls.initialize : cls.terminate) = &p;
    }
  }
  // Property Let/Set take the value as one argument more than Get takes indices.
  for (const ClassMember& m : cls.members) {
    if (m.get && m.let && m.let->params.size() != m.get->params.size() + 1)
      Fail(err::kInconsistentArgs, m.let->offset);
    if (m.get && m.set && m.set->params.size() != m.get->params.size() + 1)
      Fail(err::kInconsistentArgs, m.set->offset);
  }
  for (auto& p : cls.procs) ResolveProcedure(*p, &cls);
}

void Resolver::ResolveProcedure(Procedure& proc, const ClassDef* cls) {
  Scope sc;
  sc.proc = &proc;
  sc.cls = cls;
  proc.optionExplicit = program_.optionExplicit;
  proc.slotNames.clear();
  auto addSlot = [&](const std::string& name, std::uint32_t offset) {
    std::string key = LowerName(name);
    if (sc.slots.count(key) || sc.consts.count(key)) Fail(err::kNameRedefined, offset);
    sc.slots[key] = sc.nextSlot++;
    proc.slotNames.push_back(key);
  };
  for (const Param& p : proc.params) addSlot(p.name, p.offset);
  if (proc.kind == ProcKind::Function || proc.kind == ProcKind::PropertyGet) {
    // The procedure's own name is its result variable.
    std::string key = LowerName(proc.name);
    if (!sc.slots.count(key)) {
      proc.returnSlot = sc.nextSlot;
      sc.slots[key] = sc.nextSlot++;
      proc.slotNames.push_back(key);
    } else {
      Fail(err::kNameRedefined, proc.offset);
    }
  }
  for (ConstDecl& c : proc.consts) {
    std::string key = LowerName(c.name);
    if (sc.slots.count(key) || sc.consts.count(key)) Fail(err::kNameRedefined, c.offset);
    sc.consts[key] = FoldConst(*c.value, &sc);
  }
  for (const DimItem& d : proc.locals) {
    addSlot(d.name, d.offset);
    if (!d.bounds.empty()) proc.fixedArrays.push_back({sc.nextSlot - 1, d.bounds});
  }
  ResolveBlock(proc.body, sc);
  proc.slotCount = sc.nextSlot;
}

void Resolver::ResolveMain() {
  Procedure& main = program_.main;
  main.optionExplicit = program_.optionExplicit;
  Scope sc;
  sc.proc = &main;
  sc.topLevel = true;
  if (scope_ && !scope_->global) {
    // Execute or Eval inside a procedure sees that procedure's variables and its object.
    sc.home = scope_->outer ? scope_->outer : scope_;
    sc.topLevel = false;
    if (sc.home->me) sc.cls = &sc.home->me->Class();
  }
  for (auto& kv : globalConsts_) sc.consts.emplace(kv.first, kv.second);
  if (program_.expression) {
    ResolveExpr(program_.expression, sc);
  }
  ResolveBlock(main.body, sc);
  main.slotCount = sc.nextSlot;
}

void Resolver::ResolveBlock(Block& block, Scope& sc) {
  for (StmtPtr& s : block) ResolveStmt(s, sc);
}

void Resolver::ResolveArgs(ExprList& args, Scope& sc) {
  for (ExprPtr& a : args)
    if (a) ResolveExpr(a, sc);
}

void Resolver::ResolveStmt(StmtPtr& s, Scope& sc) {
  switch (s->kind) {
    case StmtKind::Assign: {
      auto& a = static_cast<AssignStmt&>(*s);
      ResolveExpr(a.value, sc);
      ResolveTarget(a.target, sc);
      if (!a.isSet) TryAppend(s);
      break;
    }
    case StmtKind::Call: {
      auto& c = static_cast<CallStmt&>(*s);
      ResolveTarget(c.call, sc);
      break;
    }
    case StmtKind::If: {
      auto& i = static_cast<IfStmt&>(*s);
      for (IfArm& arm : i.arms) {
        ResolveExpr(arm.cond, sc);
        ResolveBlock(arm.body, sc);
      }
      ResolveBlock(i.elseBody, sc);
      break;
    }
    case StmtKind::Select: {
      auto& sel = static_cast<SelectStmt&>(*s);
      ResolveExpr(sel.test, sc);
      for (CaseClause& c : sel.clauses) {
        for (CaseItem& item : c.items) {
          ResolveExpr(item.a, sc);
          if (item.b) ResolveExpr(item.b, sc);
        }
        ResolveBlock(c.body, sc);
      }
      ResolveBlock(sel.elseBody, sc);
      break;
    }
    case StmtKind::For: {
      auto& f = static_cast<ForStmt&>(*s);
      ResolveTarget(f.var, sc);
      ResolveExpr(f.from, sc);
      ResolveExpr(f.to, sc);
      if (f.step) ResolveExpr(f.step, sc);
      ResolveBlock(f.body, sc);
      break;
    }
    case StmtKind::ForEach: {
      auto& f = static_cast<ForEachStmt&>(*s);
      ResolveTarget(f.var, sc);
      ResolveExpr(f.collection, sc);
      ResolveBlock(f.body, sc);
      break;
    }
    case StmtKind::Do: {
      auto& d = static_cast<DoStmt&>(*s);
      if (d.cond) ResolveExpr(d.cond, sc);
      ResolveBlock(d.body, sc);
      break;
    }
    case StmtKind::With: {
      auto& w = static_cast<WithStmt&>(*s);
      ResolveExpr(w.object, sc);
      w.slot = sc.nextSlot++;
      sc.withSlots.push_back(w.slot);
      ResolveBlock(w.body, sc);
      sc.withSlots.pop_back();
      break;
    }
    case StmtKind::ReDim: {
      auto& r = static_cast<ReDimStmt&>(*s);
      for (ReDimItem& item : r.items) {
        ResolveTarget(item.target, sc);
        for (ExprPtr& b : item.bounds) ResolveExpr(b, sc);
      }
      break;
    }
    case StmtKind::Erase: ResolveTarget(static_cast<EraseStmt&>(*s).target, sc); break;
    case StmtKind::Randomize: {
      auto& r = static_cast<RandomizeStmt&>(*s);
      if (r.seed) ResolveExpr(r.seed, sc);
      break;
    }
    case StmtKind::Append:
    case StmtKind::Exit:
    case StmtKind::OnError:
    case StmtKind::Nop: break;
  }
}

void Resolver::ResolveTarget(ExprPtr& e, Scope& sc) {
  if (e->kind == ExprKind::Name) {
    auto& n = static_cast<NameExpr&>(*e);
    BindName(n, sc, true);
    ResolveArgs(n.args, sc);
    return;
  }
  ResolveExpr(e, sc);
}

void Resolver::ResolveExpr(ExprPtr& e, Scope& sc) {
  if (interp_.StackLow()) Fail(err::kOutOfStack, e->offset);
  switch (e->kind) {
    case ExprKind::Literal: return;
    case ExprKind::Name: {
      auto& n = static_cast<NameExpr&>(*e);
      BindName(n, sc, false);
      ResolveArgs(n.args, sc);
      if (n.bind == Bind::Const) {
        // A constant in a value position becomes its literal.
        std::string key = LowerName(n.name);
        auto it = sc.consts.find(key);
        Value v = it != sc.consts.end() ? it->second : n.entry->value;
        e = std::make_unique<LiteralExpr>(n.offset, std::move(v));
      }
      return;
    }
    case ExprKind::Member: {
      auto& m = static_cast<MemberExpr&>(*e);
      if (m.base) {
        ResolveExpr(m.base, sc);
      } else {
        m.withSlot = sc.withSlots.empty() ? -1 : sc.withSlots.back();
      }
      ResolveArgs(m.args, sc);
      return;
    }
    case ExprKind::Index: {
      auto& x = static_cast<IndexExpr&>(*e);
      ResolveExpr(x.base, sc);
      ResolveArgs(x.args, sc);
      return;
    }
    case ExprKind::Unary: {
      auto& u = static_cast<UnaryExpr&>(*e);
      ResolveExpr(u.operand, sc);
      // Signs and parentheses around a literal fold into it, so that -1 is a literal too.
      if (u.operand->kind == ExprKind::Literal && u.op != UnOp::Not) {
        const Value& v = static_cast<LiteralExpr&>(*u.operand).value;
        if (u.op == UnOp::Paren || u.op == UnOp::Plus) {
          if (u.op == UnOp::Plus || !v.IsObject()) {
            e = std::make_unique<LiteralExpr>(u.offset, v);
          }
        } else if (v.IsNumber() || v.Type() == Vt::Date) {
          try {
            Value n = Negate(v);
            e = std::make_unique<LiteralExpr>(u.offset, std::move(n));
          } catch (const ScriptException&) {
          }
        }
      }
      return;
    }
    case ExprKind::Binary: {
      auto& b = static_cast<BinaryExpr&>(*e);
      ResolveExpr(b.left, sc);
      ResolveExpr(b.right, sc);
      if (IsTextual(b.op)) {
        b.literals = kNoLiteral;
        if (b.left->kind == ExprKind::Literal) b.literals |= kLeftLiteral;
        if (b.right->kind == ExprKind::Literal) b.literals |= kRightLiteral;
      }
      return;
    }
    case ExprKind::Me:
      if (!sc.cls) Fail(err::kInvalidMe, e->offset);
      return;
    case ExprKind::New: {
      auto& n = static_cast<NewExpr&>(*e);
      n.entry = &interp_.Global(n.className);
      return;
    }
  }
}

void Resolver::BindName(NameExpr& n, Scope& sc, bool target) {
  n.lower = LowerName(n.name);
  const std::string& key = n.lower;
  const bool called = n.parens || !n.args.empty();
  // Local variables and parameters; a function's own name is its result unless it is called.
  auto it = sc.slots.find(key);
  if (it != sc.slots.end()) {
    const bool isOwnName = sc.proc && it->second == sc.proc->returnSlot;
    if (!(isOwnName && called)) {
      n.bind = Bind::Local;
      n.slot = it->second;
      return;
    }
  }
  if (sc.consts.count(key)) {
    n.bind = Bind::Const;
    return;
  }
  // The frame Execute/Eval was called from.
  if (sc.home && sc.home->proc) {
    const auto& names = sc.home->proc->slotNames;
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (names[i] == key && !(called && static_cast<int>(i) == sc.home->proc->returnSlot)) {
        n.bind = Bind::OuterLocal;
        n.slot = static_cast<int>(i);
        return;
      }
    }
  }
  // Members of the class the code belongs to.
  if (sc.cls) {
    int m = sc.cls->FindMember(key);
    if (m >= 0) {
      const ClassMember& cm = sc.cls->members[m];
      if (cm.field >= 0) {
        n.bind = Bind::Field;
        n.slot = cm.field;
      } else {
        n.bind = Bind::MeMember;
        n.slot = m;
      }
      return;
    }
  }
  // Everything else is global, known now or later.
  GlobalEntry& g = interp_.Global(n.name);
  n.bind = Bind::Global;
  n.entry = &g;
  if (!target && !called) {
    auto gc = globalConsts_.find(key);
    if (gc != globalConsts_.end() || g.kind == EntryKind::Const) {
      n.bind = Bind::Const;
      if (gc != globalConsts_.end()) sc.consts.emplace(key, gc->second);
    }
  }
}

bool Resolver::SameBinding(const NameExpr& a, const NameExpr& b) const {
  if (a.bind != b.bind) return false;
  switch (a.bind) {
    case Bind::Local:
    case Bind::OuterLocal:
    case Bind::Field: return a.slot == b.slot;
    case Bind::Global: return a.entry == b.entry;
    default: return false;
  }
}

void Resolver::TryAppend(StmtPtr& s) {
  // s = s & a & b  ->  append a and b to s.
  auto& a = static_cast<AssignStmt&>(*s);
  if (a.target->kind != ExprKind::Name) return;
  auto& target = static_cast<NameExpr&>(*a.target);
  if (target.parens || !target.args.empty()) return;
  if (target.bind != Bind::Local && target.bind != Bind::Global && target.bind != Bind::Field &&
      target.bind != Bind::OuterLocal)
    return;
  std::vector<Expr*> parts;
  Expr* e = a.value.get();
  while (e->kind == ExprKind::Binary && static_cast<BinaryExpr*>(e)->op == BinOp::Concat) {
    parts.push_back(static_cast<BinaryExpr*>(e)->right.get());
    e = static_cast<BinaryExpr*>(e)->left.get();
  }
  if (parts.empty() || e->kind != ExprKind::Name) return;
  const auto& head = static_cast<const NameExpr&>(*e);
  if (head.parens || !head.args.empty() || !SameBinding(head, target)) return;
  auto app = std::make_unique<AppendStmt>(s->offset);
  // The parts are owned by the general expression; the append keeps non-owning copies of
  // their order by moving the whole value and pointing into it.
  app->general = std::move(a.value);
  app->target = std::move(a.target);
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) app->partRefs.push_back(*it);
  s = std::move(app);
}

}  // namespace tf::vbs

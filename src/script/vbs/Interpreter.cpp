#include "script/vbs/Interpreter.h"

#include <pthread.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "script/vbs/ClassInstance.h"
#include "script/vbs/Coerce.h"
#include "script/vbs/DateTime.h"
#include "script/vbs/ErrObject.h"
#include "script/vbs/Lexer.h"
#include "script/vbs/Parser.h"
#include "script/vbs/Resolver.h"

namespace tf::vbs {

namespace {

[[noreturn]] void Raise(int number) { throw ScriptException(number); }
[[noreturn]] void RaiseNamed(int number, std::string_view name) { throw ScriptException::Named(number, name); }

// Leaves this much of the thread's stack unused, for the frames between two checks.
constexpr std::size_t kStackMargin = 512 * 1024;

// The lowest address of this thread's stack (0 when unknown). Asked once per thread: for the
// main thread the C library reads /proc to answer.
std::uintptr_t ThreadStackLow() {
  thread_local std::uintptr_t low = 0;
  thread_local bool known = false;
  if (!known) {
    known = true;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
      void* addr = nullptr;
      std::size_t size = 0;
      if (pthread_attr_getstack(&attr, &addr, &size) == 0) low = reinterpret_cast<std::uintptr_t>(addr);
      pthread_attr_destroy(&attr);
    }
  }
  return low;
}

Value IntResult(std::int64_t r) {
  if (r >= -32768 && r <= 32767) return Value::Integer(static_cast<std::int16_t>(r));
  if (r >= std::numeric_limits<std::int32_t>::min() && r <= std::numeric_limits<std::int32_t>::max())
    return Value::Long(static_cast<std::int32_t>(r));
  return Value::Double(static_cast<double>(r));
}

bool IsWhole(const Value& v) { return v.Type() == Vt::Integer || v.Type() == Vt::Long; }
std::int64_t WholeOf(const Value& v) { return v.Type() == Vt::Integer ? v.AsInteger() : v.AsLong(); }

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

// A literal or a local variable, which can be read in place without side effects.
inline const Value* Simple(const Expr& e, Frame& f) {
  if (e.kind == ExprKind::Literal) return &static_cast<const LiteralExpr&>(e).value;
  if (e.kind == ExprKind::Name) {
    const auto& n = static_cast<const NameExpr&>(e);
    if (n.bind == Bind::Local && n.args.empty() && !n.parens) return &f.slots[n.slot].Deref();
  }
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------- helpers

Value* Frame::FindDynamic(const std::string& lowerName) {
  if (!dynamic) return nullptr;
  auto it = dynamic->find(lowerName);
  return it == dynamic->end() ? nullptr : &it->second;
}

Value& Frame::CreateDynamic(const std::string& lowerName) {
  if (!dynamic) dynamic = std::make_unique<std::unordered_map<std::string, Value>>();
  return (*dynamic)[lowerName];
}

// Array references lent to a call, released when it returns.
struct Interpreter::LockList {
  std::vector<ArrayRep*> reps;
  void Add(ArrayRep* rep) { reps.push_back(rep); }
  ~LockList() {
    for (ArrayRep* r : reps) {
      --r->locks;
      if (--r->refs == 0) delete r;
    }
  }
};

struct Interpreter::ArgBuffer {
  Value small[4];
  std::vector<Value> big;
  Value* data = small;
  int count = 0;
  LockList locks;

  void Resize(std::size_t n) {
    count = static_cast<int>(n);
    if (n > 4) {
      big.resize(n);
      data = big.data();
    }
  }
};

// A frame's slots: on the machine stack for small procedures, and only as many as it has.
struct Interpreter::SlotBuffer {
  explicit SlotBuffer(int n) : count(n) {
    if (n > kInline) {
      heap.reset(new Value[n]);
      ptr = heap.get();
    } else {
      for (int i = 0; i < n; ++i) new (&storage[i]) Value();
      ptr = reinterpret_cast<Value*>(storage);
    }
  }
  ~SlotBuffer() {
    if (!heap)
      for (int i = count - 1; i >= 0; --i) ptr[i].~Value();
  }
  SlotBuffer(const SlotBuffer&) = delete;
  SlotBuffer& operator=(const SlotBuffer&) = delete;
  Value& operator[](std::size_t i) { return ptr[i]; }
  Value* data() { return ptr; }

  static constexpr int kInline = 8;
  alignas(Value) unsigned char storage[kInline][sizeof(Value)];
  std::unique_ptr<Value[]> heap;
  Value* ptr;
  int count;
};

struct Interpreter::DepthGuard {
  Interpreter& in;
  explicit DepthGuard(Interpreter& i) : in(i) {
    if (--in.pollCountdown_ == 0) in.RaiseIfCancelled();
    const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    if (in.depth_ == 0) {
      // The outermost entry sets how deep this run may go on this thread's stack.
      std::size_t budget = in.options_.maxStackBytes;
      if (const std::uintptr_t low = ThreadStackLow()) {
        const std::size_t avail = here > low ? here - low : 0;
        const std::size_t usable = avail > kStackMargin ? avail - kStackMargin : 0;
        if (usable < budget) budget = usable;
      }
      in.stackLimit_ = here > budget ? here - budget : 0;
    }
    if (in.depth_ >= in.options_.maxCallDepth || here < in.stackLimit_) Raise(err::kOutOfStack);
    ++in.depth_;
  }
  ~DepthGuard() { --in.depth_; }
};

Interpreter::Interpreter(EngineOptions options) : options_(options), pollCountdown_(options.cancelPollInterval) {
  if (options_.cancelPollInterval == 0) options_.cancelPollInterval = pollCountdown_ = 1;
  err_ = MakeRef<ErrObject>();
  for (const auto* table : {&StringBuiltins(), &MathBuiltins(), &DateBuiltins(), &ConversionBuiltins(),
                            &RuntimeBuiltins()}) {
    for (const Builtin& b : *table) {
      GlobalEntry& g = Global(b.name);
      g.kind = EntryKind::Builtin;
      g.builtin = &b;
    }
  }
  for (const NamedConstant& c : BuiltinConstants()) {
    GlobalEntry& g = Global(c.name);
    g.kind = EntryKind::Const;
    if (c.text) g.value = Value::String(c.text[0] == 0 && c.number == 1 ? std::u16string(1, u'\0') : std::u16string(c.text));
    else if (c.integer) g.value = Value::Integer(static_cast<std::int16_t>(c.number));
    else g.value = Value::Long(c.number);
  }
  GlobalEntry& e = Global("Err");
  e.kind = EntryKind::NamedObject;
  e.value = Value::Object(err_.Get());
}

Interpreter::~Interpreter() { ReleaseAllInstances(); }

void Interpreter::ReleaseAllInstances() {
  tearingDown_ = true;
  // Dropping the variables first lets every object that is not in a reference cycle end
  // normally, running its Class_Terminate while the engine still works.
  // The newest variables go first, so that the named objects the host added (older than any
  // script variable) are still there for the terminate handlers that use them.
  try {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
      if (it->kind == EntryKind::NamedObject) continue;
      Value old;
      old.Swap(it->value);
    }
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
      Value old;
      old.Swap(it->value);
    }
    globalObjects_.clear();
  } catch (...) {
    // Terminate handlers never throw out of FinalRelease; nothing else here can.
  }
  // Objects in cycles never reach zero: hold them, detach them from the engine (no terminate
  // handlers), empty their member variables, and let go.
  std::vector<ClassInstance*> live;
  for (ClassInstance* p = liveInstances_; p; p = p->nextLive) {
    p->AddRef();
    live.push_back(p);
  }
  liveInstances_ = nullptr;
  for (ClassInstance* p : live) {
    p->Detach();
    p->prevLive = p->nextLive = nullptr;
  }
  for (ClassInstance* p : live) {
    std::vector<Value> fields;
    fields.swap(p->fields);
  }
  for (ClassInstance* p : live) p->Release();
}

void Interpreter::TrackInstance(ClassInstance* inst) {
  inst->nextLive = liveInstances_;
  if (liveInstances_) liveInstances_->prevLive = inst;
  liveInstances_ = inst;
}

void Interpreter::UntrackInstance(ClassInstance* inst) {
  if (inst->prevLive) inst->prevLive->nextLive = inst->nextLive;
  else if (liveInstances_ == inst) liveInstances_ = inst->nextLive;
  if (inst->nextLive) inst->nextLive->prevLive = inst->prevLive;
  inst->prevLive = inst->nextLive = nullptr;
}

GlobalEntry* Interpreter::FindGlobal(std::string_view name) {
  auto it = globals_.find(LowerName(name));
  return it == globals_.end() ? nullptr : it->second;
}

GlobalEntry& Interpreter::Global(std::string_view name) {
  std::string key = LowerName(name);
  auto it = globals_.find(key);
  if (it != globals_.end()) return *it->second;
  GlobalEntry& g = entries_.emplace_back();
  g.name = std::string(name);
  globals_.emplace(std::move(key), &g);
  return g;
}

void Interpreter::AddNamedObject(std::string_view name, const Value& object, bool global) {
  GlobalEntry& g = Global(name);
  g.kind = EntryKind::NamedObject;
  g.value = object;
  if (global && object.IsObject() && object.AsObject()) globalObjects_.push_back(object);
}

void Interpreter::RaiseIfCancelled() {
  pollCountdown_ = options_.cancelPollInterval;
  if (cancel_ && cancel_()) {
    ScriptException e(err::kInterrupted);
    e.trappable = false;
    throw e;
  }
}

void Interpreter::CheckStringLength(std::size_t length, int errorNumber) const {
  if (length > options_.maxStringLength) Raise(errorNumber);
}

void Interpreter::CheckArrayElements(std::size_t count) const {
  if (count > options_.maxArrayElements) Raise(err::kOutOfMemory);
}

// ---------------------------------------------------------------- compiling and running

std::unique_ptr<Program> Interpreter::Compile(std::string code, bool expression, const Frame* scope) {
  auto source = std::make_shared<const SourceText>(std::move(code));
  Lexer lexer(source);
  Parser parser(source, lexer.Scan());
  std::unique_ptr<Program> program = expression ? parser.ParseExpressionProgram() : parser.ParseProgram();
  Resolver resolver(*this, *program, scope);
  resolver.Run();
  return program;
}

void Interpreter::RegisterDeclarations(Program& program) {
  for (const ConstDecl& c : program.consts) {
    GlobalEntry& g = Global(c.name);
    g.kind = EntryKind::Const;
    g.value = c.folded;
  }
  for (const DimItem& d : program.globals) {
    GlobalEntry& g = Global(d.name);
    if (g.kind != EntryKind::Variable || !d.bounds.empty() || d.isArray) {
      g.kind = EntryKind::Variable;
      g.fixedArray = !d.bounds.empty();
      if (d.isArray) {
        g.value = NewArray(d.bounds, !d.bounds.empty());
      } else {
        g.value = Value();
      }
    }
  }
  for (auto& p : program.procs) {
    GlobalEntry& g = Global(p->name);
    g.kind = EntryKind::Procedure;
    g.proc = p.get();
    g.value = Value();
  }
  for (auto& c : program.classes) {
    GlobalEntry& g = Global(c->name);
    g.kind = EntryKind::Class;
    g.cls = c.get();
    g.value = Value();
  }
}

void Interpreter::InitFixedArrays(const Procedure& proc, Value* slots) {
  for (const Procedure::FixedArray& fa : proc.fixedArrays) slots[fa.slot] = NewArray(fa.bounds, true);
}

Value Interpreter::NewArray(const std::vector<std::int32_t>& upperBounds, bool fixed) const {
  // Counts in 64 bits: bounds near the 32-bit limit must give "Out of memory", not wrap.
  std::vector<ArrayDim> dims;
  std::size_t total = upperBounds.empty() ? 0 : 1;
  for (std::int32_t ub : upperBounds) {
    const std::int64_t count = std::int64_t{ub} + 1;
    if (count < 0) Raise(err::kSubscript);
    if (count > static_cast<std::int64_t>(options_.maxArrayElements)) Raise(err::kOutOfMemory);
    dims.push_back({0, static_cast<std::int32_t>(count)});
    total *= static_cast<std::size_t>(count);
    CheckArrayElements(total);
  }
  auto* rep = new ArrayRep();
  Value v = Value::AdoptArray(rep);
  rep->fixed = fixed;
  rep->dims = std::move(dims);
  rep->items.resize(total);
  return v;
}

void Interpreter::RunProgram(Program& program, Frame* scope) {
  std::vector<Value> slots(program.main.slotCount);
  Frame frame;
  frame.slots = slots.data();
  frame.proc = &program.main;
  if (scope && !scope->global) {
    Frame* home = scope->outer ? scope->outer : scope;
    frame.outer = home;
    frame.me = home->me;
    // Variables the text declares live on in the procedure that ran it.
    for (const DimItem& d : program.globals) {
      std::string key = LowerName(d.name);
      if (!home->FindDynamic(key)) home->CreateDynamic(key);
    }
    for (const ConstDecl& c : program.consts) home->CreateDynamic(LowerName(c.name)) = c.folded;
  } else {
    frame.global = true;
  }
  ExecBlock(program.main.body, frame);
}

void Interpreter::RunGlobal(std::string code) {
  DepthGuard guard(*this);  // first: it sets the stack limit the compiler also keeps to
  std::unique_ptr<Program> program = Compile(std::move(code), false, nullptr);
  RegisterDeclarations(*program);
  Program& p = *program;
  // Texts that define procedures or classes stay; the rest goes once it has run.
  if (!p.procs.empty() || !p.classes.empty()) programs_.push_back(std::move(program));
  RunProgram(p, nullptr);
}

void Interpreter::CheckSyntax(std::string code) {
  DepthGuard guard(*this);
  Compile(std::move(code), false, nullptr);
}

Value Interpreter::EvaluateGlobal(std::string code) {
  DepthGuard guard(*this);
  std::unique_ptr<Program> program = Compile(std::move(code), true, nullptr);
  std::vector<Value> slots(program->main.slotCount);
  Frame frame;
  frame.slots = slots.data();
  frame.proc = &program->main;
  frame.global = true;
  return Eval(*program->expression, frame);
}

Value Interpreter::CallByName(std::string_view name, std::vector<Value>& args) {
  GlobalEntry* g = FindGlobal(name);
  if (!g || g->kind != EntryKind::Procedure) RaiseNamed(err::kTypeMismatch, name);
  if (args.size() != g->proc->params.size()) RaiseNamed(err::kWrongArgs, name);
  return CallProcedure(*g->proc, nullptr, args.data(), static_cast<int>(args.size()));
}

void Interpreter::Execute(const std::u16string& code, Frame& frame, bool global) {
  DepthGuard guard(*this);
  std::unique_ptr<Program> program;
  try {
    program = Compile(ToUtf8(code), false, global ? nullptr : &frame);
  } catch (ScriptException& e) {
    e.trappable = true;  // a bad text given to Execute is the script's runtime error
    throw;
  }
  const bool scoped = !global && !frame.global;
  if (scoped) {
    // Procedures and classes are global wherever they are declared; variables are not.
    std::vector<DimItem> dims = std::move(program->globals);
    std::vector<ConstDecl> consts = std::move(program->consts);
    program->globals.clear();
    program->consts.clear();
    RegisterDeclarations(*program);
    program->globals = std::move(dims);
    program->consts = std::move(consts);
  } else {
    RegisterDeclarations(*program);
  }
  Program& p = *program;
  const bool keep = !p.procs.empty() || !p.classes.empty();
  if (keep) programs_.push_back(std::move(program));
  RunProgram(p, scoped ? &frame : nullptr);
}

Value Interpreter::Evaluate(const std::u16string& code, Frame& frame) {
  DepthGuard guard(*this);
  std::unique_ptr<Program> program;
  try {
    program = Compile(ToUtf8(code), true, frame.global ? nullptr : &frame);
  } catch (ScriptException& e) {
    e.trappable = true;
    throw;
  }
  std::vector<Value> slots(program->main.slotCount);
  Frame f;
  f.slots = slots.data();
  f.proc = &program->main;
  if (frame.global) {
    f.global = true;
  } else {
    f.outer = frame.outer ? frame.outer : &frame;
    f.me = f.outer->me;
  }
  return Eval(*program->expression, f);
}

Value Interpreter::CallProcedure(const Procedure& p, ClassInstance* me, Value* args, int argc) {
  DepthGuard guard(*this);
  SlotBuffer slots(p.slotCount);
  for (int i = 0; i < argc; ++i) {
    if (p.params[i].byVal || !args[i].IsByRef()) {
      if (args[i].IsByRef()) slots[i] = args[i].Deref();
      else slots[i] = std::move(args[i]);
    } else {
      slots[i] = args[i];  // the reference to the caller's variable
    }
  }
  return RunFrame(p, me, slots.data());
}

Value Interpreter::RunFrame(const Procedure& p, ClassInstance* me, Value* slots) {
  if (!p.fixedArrays.empty()) InitFixedArrays(p, slots);
  Frame frame;
  frame.slots = slots;
  frame.proc = &p;
  frame.me = me;
  ExecBlock(p.body, frame);
  if (p.returnSlot >= 0) return std::move(slots[p.returnSlot]);
  return Value();
}

void Interpreter::Locate(ScriptException& e, const Stmt& s, const Frame& f) const {
  if (e.located) return;
  e.unit = f.proc->source;
  e.offset = s.offset;
  e.located = true;
}

// ---------------------------------------------------------------- statements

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
      if (r.seed) Randomize(ToDouble(Eval(*r.seed, f)), true);
      else Randomize(SecondsSinceMidnight(), true);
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
  } else if (v.IsObject()) {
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

ExecStatus Interpreter::ExecIf(const IfStmt& s, Frame& f) {
  for (const IfArm& arm : s.arms) {
    bool c;
    try {
      c = EvalCondition(*arm.cond, f);
    } catch (ScriptException& e) {
      // Under On Error Resume Next the "next statement" after a failing condition is the first
      // one of its block, as the language does it.
      Locate(e, s, f);
      if (!f.resumeNext || !e.trappable) throw;
      err_->Set(e);
      c = true;
    }
    if (c) return ExecBlock(arm.body, f);
  }
  return ExecBlock(s.elseBody, f);
}

ExecStatus Interpreter::ExecSelect(const SelectStmt& s, Frame& f) {
  Value test = Eval(*s.test, f);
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
  Value from = LoopNumber(Eval(*s.from, f));
  Value to = LoopNumber(Eval(*s.to, f));
  Value step = s.step ? LoopNumber(Eval(*s.step, f)) : Value::Integer(1);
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
  Value coll = Eval(*s.collection, f);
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
  } else if (coll.IsObject()) {
    if (!coll.AsObject()) Raise(err::kObjectRequired);
    std::vector<Value> items;
    if (!coll.AsObject()->Enumerate(items)) Raise(err::kNotCollection);
    for (std::size_t i = 0; i < items.size() && !stop; ++i) stop = run(items[i]);
  } else {
    Raise(err::kNotCollection);
  }
  if (stop == 2) return ExecStatus::ExitDo;
  if (stop == 3) return ExecStatus::ExitProc;
  return ExecStatus::Normal;
}

ExecStatus Interpreter::ExecDo(const DoStmt& s, Frame& f) {
  for (;;) {
    if (--pollCountdown_ == 0) RaiseIfCancelled();
    if (s.cond && s.preTest && EvalCondition(*s.cond, f) == s.until) break;
    ExecStatus st = ExecBlock(s.body, f);
    if (st == ExecStatus::ExitDo && !s.isWhileWend) break;
    if (st != ExecStatus::Normal) return st;
    if (s.cond && !s.preTest && EvalCondition(*s.cond, f) == s.until) break;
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
    Value* var = VariableRef(n, f, true);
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
  *var = Value::AdoptArray(new ArrayRep());
}

// ---------------------------------------------------------------- names and variables

Value* Interpreter::VariableRef(const NameExpr& n, Frame& f, bool create) {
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
      if (f.proc->optionExplicit) RaiseNamed(err::kUndefined, n.name);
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

// ---------------------------------------------------------------- calls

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
      fv = value;
      return true;
    }
    if (fv.IsArray()) {
      std::size_t flat = FlatIndex(*fv.AsArray(), argv, argc);
      fv.MutableArray()->items[flat] = value;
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
  try {
    ok = obj->Invoke(id, access, a, assign, result);
    // A method read for its value, or a property used as a statement.
    if (!ok && access == Access::Get) ok = obj->Invoke(id, Access::Call, a, assign, result);
    if (!ok && access == Access::Call) ok = obj->Invoke(id, Access::Get, a, assign, result);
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

Value Interpreter::SingleChar(char16_t c) {
  if (c >= 256) return Value::String(std::u16string(1, c));
  if (charCache_.empty()) charCache_.resize(256);
  Value& v = charCache_[c];
  if (!v.IsString()) v = Value::String(std::u16string(1, c));
  return v;
}

// ---------------------------------------------------------------- random numbers

float Interpreter::NextRandom(double arg, bool hasArg) {
  // The language's generator: a 24-bit linear congruential sequence.
  if (hasArg && arg == 0) return lastRnd_;
  if (hasArg && arg < 0) {
    float fa = static_cast<float>(arg);
    std::uint32_t bits;
    std::memcpy(&bits, &fa, sizeof bits);
    rndSeed_ = (bits + (bits >> 24)) & 0xFFFFFF;
  }
  rndSeed_ = (rndSeed_ * 0x43FD43FDu + 0xC39EC3u) & 0xFFFFFFu;
  lastRnd_ = static_cast<float>(rndSeed_) / 16777216.0f;
  return lastRnd_;
}

void Interpreter::Randomize(double seed, bool hasSeed) {
  if (!hasSeed) seed = SecondsSinceMidnight();
  std::uint64_t bits;
  std::memcpy(&bits, &seed, sizeof bits);
  std::uint32_t hi = static_cast<std::uint32_t>(bits >> 32);
  std::uint32_t mixed = ((hi ^ (hi >> 16)) & 0xFFFF) << 8;
  rndSeed_ = ((rndSeed_ & 0xFF0000FFu) | mixed) & 0xFFFFFFu;
}

}  // namespace tf::vbs

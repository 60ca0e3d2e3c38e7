#include "script/vbs/Interpreter.h"

#include <pthread.h>

#include <new>

#include "script/vbs/ClassInstance.h"
#include "script/vbs/ErrObject.h"
#include "script/vbs/InterpreterSupport.h"
#include "script/vbs/Lexer.h"
#include "script/vbs/Locale.h"
#include "script/vbs/MemoryAccount.h"
#include "script/vbs/Parser.h"
#include "script/vbs/Resolver.h"

// The interpreter's life: making it, its global names, compiling a text and running it.
// Statements, expressions and calls each have a file of their own (InterpreterStatements.cpp,
// InterpreterExpressions.cpp, InterpreterCalls.cpp).

namespace tf::vbs {

using interp::Raise;
using interp::RaiseNamed;

std::uintptr_t interp::ThreadStackLow() {
  // Asked once per thread: for the main thread the C library reads /proc to answer.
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

Value* Frame::FindDynamic(const std::string& lowerName) {
  if (!dynamic) return nullptr;
  auto it = dynamic->find(lowerName);
  return it == dynamic->end() ? nullptr : &it->second;
}

Value& Frame::CreateDynamic(const std::string& lowerName) {
  if (!dynamic) dynamic = std::make_unique<std::unordered_map<std::string, Value>>();
  return (*dynamic)[lowerName];
}

Interpreter::Interpreter(EngineOptions options)
    : options_(options),
      memory_(MemoryAccount::Make(options.maxScriptMemory, options.maxArrayElements)),
      locale_(&Locale::Default()),
      pollCountdown_(options.cancelPollInterval) {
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

Interpreter::~Interpreter() {
  ReleaseAllInstances();
  // Texts and arrays that outlive the engine keep the account alive until they go.
  memory_->Release();
}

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

std::unique_ptr<Program> Interpreter::Compile(std::string code, bool expression, const Frame* scope,
                                              bool dynamic) {
  auto source = std::make_shared<const SourceText>(std::move(code), dynamic);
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
  rep->Count();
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
    program = Compile(ToUtf8(code), false, global ? nullptr : &frame, true);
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
    program = Compile(ToUtf8(code), true, frame.global ? nullptr : &frame, true);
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
  if (!e.located) {
    e.unit = f.proc->source;
    e.offset = s.offset;
    e.located = true;
  }
  // An error from Execute or Eval text also names the script's own statement that ran it.
  if (!e.callerUnit && e.unit && e.unit->dynamic && !f.proc->source->dynamic) {
    e.callerUnit = f.proc->source;
    e.callerOffset = s.offset;
  }
}

void Interpreter::SetCurrentLocale(const Locale& locale) {
  locale_ = &locale;
  Locale::SetActive(locale);  // the running script sees it at once
}

Value Interpreter::SingleChar(char16_t c) {
  if (c >= 256) return Value::String(std::u16string(1, c));
  if (charCache_.empty()) charCache_.resize(256);
  Value& v = charCache_[c];
  if (!v.IsString()) v = Value::String(std::u16string(1, c));
  return v;
}

}  // namespace tf::vbs

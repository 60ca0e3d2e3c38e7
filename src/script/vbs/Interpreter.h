#pragma once
// The runtime: walks the resolved syntax tree. Holds the global names, runs procedures in frames
// of slots, reaches objects through the Object interface, and turns failures into the language's
// runtime errors with On Error Resume Next semantics. Engine is its public face.
//
// Its code is in four files: Interpreter.cpp (making it, global names, compiling and running a
// text), InterpreterStatements.cpp, InterpreterExpressions.cpp (names, variables, expressions)
// and InterpreterCalls.cpp (procedures, built-ins, object members).

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "script/vbs/Ast.h"
#include "script/vbs/EngineOptions.h"
#include "script/vbs/Object.h"
#include "script/vbs/RandomNumbers.h"
#include "script/vbs/ScriptError.h"
#include "script/vbs/Value.h"

namespace tf::vbs {

class ClassInstance;
class ErrObject;
class MemoryAccount;
struct Locale;
class Interpreter;
class ScriptUi;
struct Frame;

// A built-in function. Arguments arrive as values (Missing where the script left one out).
struct CallEnv {
  Interpreter& interp;
  Frame& frame;
};
using BuiltinFn = Value (*)(CallEnv& env, Value* args, int argc);
struct Builtin {
  const char* name;
  std::uint8_t minArgs;
  std::uint8_t maxArgs;
  BuiltinFn fn;
};

enum class EntryKind : std::uint8_t { Undefined, Variable, Const, Procedure, Class, Builtin, NamedObject };

// A global name. Entries are never removed or moved, so the resolver can bind to them.
struct GlobalEntry {
  std::string name;
  EntryKind kind = EntryKind::Undefined;
  bool fixedArray = false;
  Value value;  // Variable, Const, NamedObject
  const Procedure* proc = nullptr;
  const ClassDef* cls = nullptr;
  const Builtin* builtin = nullptr;
};

// The running state of one procedure call (or of a program's top-level code).
struct Frame {
  Value* slots = nullptr;
  const Procedure* proc = nullptr;
  ClassInstance* me = nullptr;
  Frame* outer = nullptr;  // Execute/Eval inside a procedure: that procedure's frame
  bool resumeNext = false;
  bool global = false;     // top-level code: undeclared variables it assigns become global
  // Variables created without a declaration inside a procedure, and by Execute in its scope.
  std::unique_ptr<std::unordered_map<std::string, Value>> dynamic;
  Value* FindDynamic(const std::string& lowerName);
  Value& CreateDynamic(const std::string& lowerName);
};

enum class ExecStatus : std::uint8_t { Normal, ExitDo, ExitFor, ExitProc };

class Interpreter {
 public:
  explicit Interpreter(EngineOptions options);
  ~Interpreter();
  Interpreter(const Interpreter&) = delete;
  Interpreter& operator=(const Interpreter&) = delete;

  // ---- Host side
  void SetUi(ScriptUi* ui) { ui_ = ui; }
  ScriptUi* Ui() const { return ui_; }
  void SetCancelHook(std::function<bool()> hook) { cancel_ = std::move(hook); }
  void AddNamedObject(std::string_view name, const Value& object, bool global);
  // Compiles `code` (all compile errors first), then runs it at global level.
  void RunGlobal(std::string code);
  // Compiles `code` and throws its compile error, if any; runs and defines nothing.
  void CheckSyntax(std::string code);
  // Evaluates one expression at global level.
  Value EvaluateGlobal(std::string code);
  // Calls a script procedure by name.
  Value CallByName(std::string_view name, std::vector<Value>& args);
  GlobalEntry* FindGlobal(std::string_view name);
  GlobalEntry& Global(std::string_view name);  // creates an undefined entry when missing
  const EngineOptions& Options() const { return options_; }
  // What this engine's texts and arrays hold; active while it runs (Engine, host callbacks).
  MemoryAccount* Memory() const { return memory_; }
  // The locale of this engine's scripts (SetLocale); active while it runs.
  const Locale& CurrentLocale() const { return *locale_; }
  void SetCurrentLocale(const Locale& locale);

  // ---- Used by built-ins and objects
  void Execute(const std::u16string& code, Frame& frame, bool global);
  Value Evaluate(const std::u16string& code, Frame& frame);
  Value CallProcedure(const Procedure& proc, ClassInstance* me, Value* args, int argc);
  // Member access on a script object from outside its class (the Object interface) or inside.
  bool InvokeClassMember(ClassInstance& inst, int member, Access access, Value* args, int argc,
                         const Value& value, Value& result);
  ErrObject& Err() { return *err_; }
  void RaiseIfCancelled();
  // Long operator and member chains recurse as deep as they are long: they stop at the same
  // stack limit as procedure calls.
  bool StackLow() const { return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)) < stackLimit_; }
  void CheckStack() const {
    if (reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)) < stackLimit_)
      throw ScriptException(err::kOutOfStack);
  }
  void CheckStringLength(std::size_t length, int errorNumber) const;
  void CheckArrayElements(std::size_t count) const;
  void TrackInstance(ClassInstance* inst);
  void UntrackInstance(ClassInstance* inst);
  // A one-character text; the Latin-1 ones are made once per engine, as Chr and Mid(s, i, 1)
  // produce them in loops.
  Value SingleChar(char16_t c);
  // The language's random number generator (Rnd, Randomize).
  RandomNumbers& Random() { return random_; }

 private:
  friend class Resolver;
  struct ArgBuffer;
  struct DepthGuard;
  struct LockList;
  struct SlotBuffer;

  // `dynamic`: text a script gave to Execute or Eval.
  std::unique_ptr<Program> Compile(std::string code, bool expression, const Frame* scope, bool dynamic = false);
  void RunProgram(Program& program, Frame* scope);
  void RegisterDeclarations(Program& program);
  void InitFixedArrays(const Procedure& proc, Value* slots);
  // A new array with lower bounds 0 and these upper bounds (-1 for an empty dimension).
  Value NewArray(const std::vector<std::int32_t>& upperBounds, bool fixed) const;

  // Statements.
  ExecStatus ExecBlock(const Block& block, Frame& f);
  [[gnu::always_inline]] inline ExecStatus Exec(const Stmt& s, Frame& f);
  void ExecAssign(const AssignStmt& s, Frame& f);
  void ExecAppend(const AppendStmt& s, Frame& f);
  void ExecCall(const CallStmt& s, Frame& f);
  bool ResumeInBody(ScriptException& e, const Stmt& s, Frame& f);
  ExecStatus ResumeLoopBody(const Block& body, Frame& f);
  ExecStatus ExecIf(const IfStmt& s, Frame& f);
  ExecStatus ExecSelect(const SelectStmt& s, Frame& f);
  ExecStatus ExecFor(const ForStmt& s, Frame& f);
  ExecStatus ExecForEach(const ForEachStmt& s, Frame& f);
  ExecStatus ExecDo(const DoStmt& s, Frame& f);
  ExecStatus ExecWith(const WithStmt& s, Frame& f);
  void ExecReDim(const ReDimStmt& s, Frame& f);
  void ExecErase(const EraseStmt& s, Frame& f);

  // Expressions.
  Value Eval(const Expr& e, Frame& f);
  Value EvalName(const NameExpr& n, Frame& f, Access access);
  Value EvalGlobal(const NameExpr& n, Frame& f, Access access);
  Value EvalMember(const MemberExpr& m, Frame& f, Access access);
  Value EvalIndex(const IndexExpr& x, Frame& f, Access access);
  Value EvalBinary(const BinaryExpr& b, Frame& f);
  Value BinaryValues(const BinaryExpr& b, const Value& l, const Value& r);
  [[gnu::noinline]] Value BinarySlow(const BinaryExpr& b, const Value& l, const Value& r);
  Value EvalUnary(const UnaryExpr& u, Frame& f);
  Value EvalNew(const NewExpr& n, Frame& f);
  bool EvalCondition(const Expr& e, Frame& f);

  // Values behind names.
  // The storage of a plain variable; `create` makes an undeclared one, `declare` even under
  // Option Explicit (ReDim).
  Value* VariableRef(const NameExpr& n, Frame& f, bool create, bool declare = false);
  Value* ElementRef(Value& array, const ExprList& indices, Frame& f);
  Value IndexInto(const Value& container, const ExprList& args, Frame& f, const std::string& name, Access access);
  std::size_t FlatIndex(const ArrayRep& rep, const Value* indices, int count) const;
  void Assign(const Expr& target, Value value, bool isSet, Frame& f);
  void AssignToGlobal(const NameExpr& n, Value value, bool isSet, Frame& f);
  void StoreInto(Value& slot, const ExprList& args, Value value, bool isSet, Frame& f, const std::string& name);
  Value LetValue(Value v);
  static bool MayReachPropertyLet(const Expr& target);

  // Calls.
  void PrepareArgs(const ExprList& args, Frame& f, const Procedure* callee, ArgBuffer& out);
  Value CallBuiltin(const Builtin& b, const ExprList& args, Frame& f);
  Value CallScript(const Procedure& p, ClassInstance* me, const ExprList& args, Frame& f);
  Value RunFrame(const Procedure& p, ClassInstance* me, Value* slots);
  Value* ReferenceTo(const Expr& arg, Frame& f, bool elements, LockList* locks);
  Value InvokeObject(const Value& target, const std::string& name, int* cacheId, const MemberExpr* site,
                     Access access, const ExprList& args, const Value& assign, Frame& f);
  Value InvokeDefault(const Value& target, Access access, const ExprList& args, const Value& assign, Frame& f,
                      const std::string& name);
  Value InvokeWithArgs(Object* obj, int id, Access access, Value* argv, int argc, const Value& assign,
                       const std::string& name);
  bool TryGlobalObjects(const std::string& name, Access access, const ExprList& args, const Value& assign,
                        Frame& f, Value& result);
  bool LetThroughDefault(Object* obj, int id, Value* argv, int argc, const Value& assign, const std::string& name);

  void Locate(ScriptException& e, const Stmt& s, const Frame& f) const;
  void NoteError(const ScriptException& e);
  void ReleaseAllInstances();

  EngineOptions options_;
  MemoryAccount* memory_;
  const Locale* locale_;
  ScriptUi* ui_ = nullptr;
  std::function<bool()> cancel_;
  unsigned pollCountdown_;
  std::deque<GlobalEntry> entries_;
  std::unordered_map<std::string, GlobalEntry*> globals_;  // lower-case name -> entry
  std::vector<Value> globalObjects_;                      // named objects added as "global"
  std::vector<std::unique_ptr<Program>> programs_;
  Ref<ErrObject> err_;
  int depth_ = 0;
  std::uintptr_t stackLimit_ = 0;  // lowest frame address allowed in this run
  ClassInstance* liveInstances_ = nullptr;
  bool tearingDown_ = false;
  RandomNumbers random_;
  std::vector<Value> charCache_;
};

// The built-in function tables, by theme.
const std::vector<Builtin>& StringBuiltins();
const std::vector<Builtin>& MathBuiltins();
const std::vector<Builtin>& DateBuiltins();
const std::vector<Builtin>& ConversionBuiltins();
const std::vector<Builtin>& RuntimeBuiltins();
// The vb... constants, as plain data: each engine makes its own values from them, so that no
// reference-counted value is shared between engines (which may run on different threads).
struct NamedConstant {
  const char* name;
  const char16_t* text;  // a text constant, or null for a number
  std::int32_t number;
  bool integer;  // Integer rather than Long
};
const std::vector<NamedConstant>& BuiltinConstants();

// Argument helpers for built-ins: a required argument, an optional one with its default.
inline bool Given(const Value* args, int argc, int i) { return i < argc && !args[i].IsMissing(); }

}  // namespace tf::vbs

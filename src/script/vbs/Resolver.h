#pragma once
// The resolver: after parsing, checks declarations (names defined twice, constants that are not
// constant, Me outside a class), gives each procedure its frame layout, binds every name to a
// slot, a class member or a global entry, folds constants into literals, and rewrites
// "s = s & ..." into an in-place append. It changes no global state except adding undefined
// entries for names not yet known, so a compile error leaves the engine as it was.

#include <string>
#include <unordered_map>
#include <vector>

#include "script/vbs/Ast.h"

namespace tf::vbs {

class Interpreter;
struct Frame;

class Resolver {
 public:
  // `scope` is the frame Execute or Eval runs in (null for global code).
  Resolver(Interpreter& interp, Program& program, const Frame* scope);
  void Run();

 private:
  struct Scope {
    Procedure* proc = nullptr;
    const ClassDef* cls = nullptr;
    std::unordered_map<std::string, int> slots;     // lower-case name -> slot
    std::unordered_map<std::string, Value> consts;  // local constants
    std::vector<int> withSlots;
    int nextSlot = 0;
    bool topLevel = false;
    const Frame* home = nullptr;  // Execute/Eval in a procedure: its frame
  };

  void CheckDeclarations();
  void ResolveClass(ClassDef& cls);
  void ResolveProcedure(Procedure& proc, const ClassDef* cls);
  void ResolveMain();
  void ResolveBlock(Block& block, Scope& sc);
  void ResolveStmt(StmtPtr& s, Scope& sc);
  void ResolveExpr(ExprPtr& e, Scope& sc);
  void ResolveArgs(ExprList& args, Scope& sc);
  void ResolveTarget(ExprPtr& e, Scope& sc);
  void BindName(NameExpr& n, Scope& sc, bool target);
  Value FoldConst(const Expr& e, const Scope* sc);
  bool SameBinding(const NameExpr& a, const NameExpr& b) const;
  void TryAppend(StmtPtr& s);
  [[noreturn]] void Fail(int number, std::uint32_t offset) const;

  Interpreter& interp_;
  Program& program_;
  const Frame* scope_;
  std::unordered_map<std::string, Value> globalConsts_;  // this program's constants
};

}  // namespace tf::vbs

#pragma once
// The syntax tree. The parser builds it with names unresolved; the resolver then binds each name
// to a local slot, a class member or a global entry, so that running a script never searches for
// a variable by name on the common paths.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "script/vbs/Operators.h"
#include "script/vbs/SourceText.h"
#include "script/vbs/Value.h"

namespace tf::vbs {

struct ClassDef;
struct GlobalEntry;
struct Procedure;
struct Builtin;

// ---- Expressions ----

enum class ExprKind : std::uint8_t { Literal, Name, Member, Index, Unary, Binary, Me, New };
enum class UnOp : std::uint8_t { Neg, Plus, Not, Paren };

struct Expr {
  explicit Expr(ExprKind k, std::uint32_t off) : kind(k), offset(off) {}
  virtual ~Expr() = default;
  ExprKind kind;
  std::uint32_t offset;
};
using ExprPtr = std::unique_ptr<Expr>;
using ExprList = std::vector<ExprPtr>;  // a null entry is an omitted argument

struct LiteralExpr : Expr {
  LiteralExpr(std::uint32_t off, Value v) : Expr(ExprKind::Literal, off), value(std::move(v)) {}
  Value value;
};

// What a name was bound to.
enum class Bind : std::uint8_t {
  Unresolved,
  Local,       // a slot of the running procedure's frame
  OuterLocal,  // a slot of the frame that called Execute or Eval
  Global,      // a global entry (variable, constant, procedure, class, built-in, or not yet defined)
  Field,       // a member variable of Me
  MeMember,    // a method or property of Me
  Const,       // a local constant used as an assignment target (error 501)
};

// A name, with an argument list when it has one: x, f(1, 2), a(i, j).
struct NameExpr : Expr {
  NameExpr(std::uint32_t off, std::string n) : Expr(ExprKind::Name, off), name(std::move(n)) {}
  std::string name;
  std::string lower;  // the name in lower case, for lookups by name at run time
  ExprList args;
  bool parens = false;
  Bind bind = Bind::Unresolved;
  int slot = -1;                 // Local, OuterLocal, Field: the slot; MeMember: the member index
  GlobalEntry* entry = nullptr;  // Global
};

// base.name [(args)]; a null base means the object of the innermost With.
struct MemberExpr : Expr {
  MemberExpr(std::uint32_t off, ExprPtr b, std::string n)
      : Expr(ExprKind::Member, off), base(std::move(b)), name(std::move(n)) {}
  ExprPtr base;
  std::string name;
  ExprList args;
  bool parens = false;
  int withSlot = -1;  // the With object's slot when base is null
  // Remembered member id of the last object seen here.
  mutable std::uint64_t cacheSerial = 0;
  mutable const ClassDef* cacheClass = nullptr;
  mutable int cacheId = -1;
};

// expr(args) where expr is not a plain name: f(1)(2), obj.Items(1)(2).
struct IndexExpr : Expr {
  IndexExpr(std::uint32_t off, ExprPtr b) : Expr(ExprKind::Index, off), base(std::move(b)) {}
  ExprPtr base;
  ExprList args;
};

struct UnaryExpr : Expr {
  UnaryExpr(std::uint32_t off, UnOp o, ExprPtr e) : Expr(ExprKind::Unary, off), op(o), operand(std::move(e)) {}
  UnOp op;
  ExprPtr operand;
};

struct BinaryExpr : Expr {
  BinaryExpr(std::uint32_t off, BinOp o, ExprPtr l, ExprPtr r)
      : Expr(ExprKind::Binary, off), op(o), left(std::move(l)), right(std::move(r)) {}
  BinOp op;
  std::uint8_t literals = kNoLiteral;  // which sides are literals, for comparisons
  ExprPtr left, right;
};

struct MeExpr : Expr {
  explicit MeExpr(std::uint32_t off) : Expr(ExprKind::Me, off) {}
};

struct NewExpr : Expr {
  NewExpr(std::uint32_t off, std::string n) : Expr(ExprKind::New, off), className(std::move(n)) {}
  std::string className;
  GlobalEntry* entry = nullptr;
};

// ---- Statements ----

enum class StmtKind : std::uint8_t {
  Assign, Append, Call, If, Select, For, ForEach, Do, Exit, With, OnError, ReDim, Erase,
  Randomize, Nop,
};

struct Stmt {
  Stmt(StmtKind k, std::uint32_t off) : kind(k), offset(off) {}
  virtual ~Stmt() = default;
  StmtKind kind;
  std::uint32_t offset;
};
using StmtPtr = std::unique_ptr<Stmt>;
using Block = std::vector<StmtPtr>;

struct AssignStmt : Stmt {
  AssignStmt(std::uint32_t off) : Stmt(StmtKind::Assign, off) {}
  ExprPtr target;
  ExprPtr value;
  bool isSet = false;
};

// s = s & a & b, run by appending to s in place when it holds the only reference to its text.
struct AppendStmt : Stmt {
  AppendStmt(std::uint32_t off) : Stmt(StmtKind::Append, off) {}
  ExprPtr target;                      // a NameExpr without arguments
  ExprPtr general;                     // the whole right-hand side, used when s is not a text
  std::vector<const Expr*> partRefs;   // the operands after s, in order (owned by general)
};

struct CallStmt : Stmt {
  CallStmt(std::uint32_t off) : Stmt(StmtKind::Call, off) {}
  ExprPtr call;
};

struct IfArm {
  ExprPtr cond;
  Block body;
};
struct IfStmt : Stmt {
  IfStmt(std::uint32_t off) : Stmt(StmtKind::If, off) {}
  std::vector<IfArm> arms;
  Block elseBody;
};

enum class CaseKind : std::uint8_t { Value, Range, Is };
struct CaseItem {
  CaseKind kind = CaseKind::Value;
  BinOp op = BinOp::Eq;  // for Is
  ExprPtr a, b;
};
struct CaseClause {
  std::vector<CaseItem> items;
  Block body;
};
struct SelectStmt : Stmt {
  SelectStmt(std::uint32_t off) : Stmt(StmtKind::Select, off) {}
  ExprPtr test;
  std::vector<CaseClause> clauses;
  bool hasElse = false;
  Block elseBody;
};

struct ForStmt : Stmt {
  ForStmt(std::uint32_t off) : Stmt(StmtKind::For, off) {}
  ExprPtr var;  // NameExpr
  ExprPtr from, to, step;
  Block body;
};

struct ForEachStmt : Stmt {
  ForEachStmt(std::uint32_t off) : Stmt(StmtKind::ForEach, off) {}
  ExprPtr var;
  ExprPtr collection;
  Block body;
};

// Do [While|Until c] ... Loop [While|Until c], and While ... Wend.
struct DoStmt : Stmt {
  DoStmt(std::uint32_t off) : Stmt(StmtKind::Do, off) {}
  ExprPtr cond;  // null: no condition
  bool preTest = true;
  bool until = false;
  bool isWhileWend = false;  // Exit Do passes through a While loop to the Do around it
  Block body;
};

enum class ExitKind : std::uint8_t { Do, For, Sub, Function, Property };
struct ExitStmt : Stmt {
  ExitStmt(std::uint32_t off, ExitKind k) : Stmt(StmtKind::Exit, off), what(k) {}
  ExitKind what;
};

struct WithStmt : Stmt {
  WithStmt(std::uint32_t off) : Stmt(StmtKind::With, off) {}
  ExprPtr object;
  int slot = -1;
  Block body;
};

struct OnErrorStmt : Stmt {
  OnErrorStmt(std::uint32_t off, bool r) : Stmt(StmtKind::OnError, off), resumeNext(r) {}
  bool resumeNext;
};

// A declared variable: Dim, Public or Private. An array declared with bounds is made when its
// scope starts; Dim itself does nothing when it runs.
struct DimItem {
  std::string name;
  std::vector<std::int32_t> bounds;  // upper bounds; empty for a plain variable
  bool isArray = false;              // declared with parentheses
  std::uint32_t offset = 0;
};

struct ReDimItem {
  ExprPtr target;  // NameExpr
  ExprList bounds;
};
struct ReDimStmt : Stmt {
  ReDimStmt(std::uint32_t off) : Stmt(StmtKind::ReDim, off) {}
  bool preserve = false;
  std::vector<ReDimItem> items;
};

struct EraseStmt : Stmt {
  EraseStmt(std::uint32_t off) : Stmt(StmtKind::Erase, off) {}
  ExprPtr target;
};

struct RandomizeStmt : Stmt {
  RandomizeStmt(std::uint32_t off) : Stmt(StmtKind::Randomize, off) {}
  ExprPtr seed;  // may be null
};

struct NopStmt : Stmt {
  explicit NopStmt(std::uint32_t off) : Stmt(StmtKind::Nop, off) {}
};

// ---- Declarations ----

enum class ProcKind : std::uint8_t { Sub, Function, PropertyGet, PropertyLet, PropertySet };

struct Param {
  std::string name;
  bool byVal = false;
  std::uint32_t offset = 0;
};

struct ConstDecl {
  std::string name;
  ExprPtr value;
  std::uint32_t offset = 0;
  Value folded;  // its value, worked out by the resolver
};

struct Procedure {
  std::string name;
  ProcKind kind = ProcKind::Sub;
  bool isPublic = true;
  bool isDefault = false;
  std::uint32_t offset = 0;
  std::vector<Param> params;
  std::vector<ConstDecl> consts;  // local constants, substituted by the resolver
  std::vector<DimItem> locals;
  Block body;
  ClassDef* owner = nullptr;
  std::shared_ptr<const SourceText> source;
  bool optionExplicit = false;  // of the text it came from

  // Set by the resolver.
  int returnSlot = -1;
  int slotCount = 0;
  std::vector<std::string> slotNames;  // for Execute and Eval in this scope
  struct FixedArray {
    int slot;
    std::vector<std::int32_t> bounds;
  };
  std::vector<FixedArray> fixedArrays;  // Dim a(n) inside the procedure
  std::vector<bool> slotIsConst;
};

struct FieldDef {
  std::string name;
  bool isPublic = true;
  std::vector<std::int32_t> bounds;
  bool isArray = false;
  std::uint32_t offset = 0;
};

// A member of a class, reachable from outside by id (index + 1; 0 is the default member).
struct ClassMember {
  std::string name;
  bool isPublic = true;
  int field = -1;  // a member variable
  Procedure* method = nullptr;  // Sub or Function
  Procedure* get = nullptr;
  Procedure* let = nullptr;
  Procedure* set = nullptr;
};

struct ClassDef {
  std::string name;
  std::uint32_t offset = 0;
  std::shared_ptr<const SourceText> source;
  std::vector<FieldDef> fields;
  std::vector<ClassMember> members;
  std::vector<std::unique_ptr<Procedure>> procs;
  std::unordered_map<std::string, int> index;  // lower-case name -> member
  int defaultMember = -1;
  Procedure* initialize = nullptr;
  Procedure* terminate = nullptr;

  int FindMember(std::string_view name) const;  // kNoMember (-1) when there is none
};

// One compiled text: its top-level statements (run in a frame of their own, whose slots hold
// With objects and loop temporaries) and its declarations.
struct Program {
  std::shared_ptr<const SourceText> source;
  Procedure main;  // the top-level code; never called by name
  std::vector<std::unique_ptr<Procedure>> procs;
  std::vector<std::unique_ptr<ClassDef>> classes;
  std::vector<ConstDecl> consts;  // global constants
  std::vector<DimItem> globals;   // variables declared at top level
  bool optionExplicit = false;
  ExprPtr expression;             // Eval: the one expression
};

}  // namespace tf::vbs

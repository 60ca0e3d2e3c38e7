/*
 * Turns the lexer's token vector into a Program tree of procedures, classes, declarations and
 * statements by recursive descent. A single position index moves over the tokens: the routines
 * peek with Cur, PeekAt and At, consume with Accept and Expect, and report syntax errors at a
 * token offset through Fail. Shared state tracks where parsing is: the current procedure and
 * class, the scope that decides where Dim and Const land, the stack of enclosing loops that Exit
 * checks, and the With depth. Two counters, nesting depth and chain length, bound how deep the
 * parser and the tree it builds may recurse.
 */
#include "script/vbs/Parser.h"

#include <cmath>

#include "script/vbs/Lexer.h"
#include "script/vbs/Object.h"
#include "script/vbs/ScriptError.h"

namespace tf::vbs {

namespace {

// Deeper nesting than this is refused: it only comes from generated or hostile text, and the
// parser and the evaluator both recurse on it.
constexpr int kMaxDepth = 200;
// Operator chains ("a & b & c ...") and member chains make a tree as deep as they are long;
// evaluating and freeing it recurses that deep, so their length on any path is bounded too.
constexpr int kMaxChain = 4000;

// Restores the chain count when a chain ends.
struct ChainScope {
  // Saves the counter on entry and the destructor writes it back. Links counted inside a nested
  // operator or member chain are dropped when that chain returns, so only the chains along the
  // current path add up.
  explicit ChainScope(int& c) : count(c), saved(c) {}
  ~ChainScope() { count = saved; }
  int& count;
  int saved;
};

// Relies on the token enum listing every keyword kind from KwAnd onward. A kind added after KwAnd
// counts as a keyword and can then serve as a member name after a dot.
bool IsKeyword(Tok k) { return k >= Tok::KwAnd; }

// The binary operators and their precedence levels, loosest first (Parser.h names the levels).
struct BinaryOperator {
  Tok token;
  BinOp op;
  int level;
};
// OperatorAt searches this table for the current token at the requested level, so the level here
// fixes precedence. In "a + b * c" the * at level 10 is taken by a deeper ParseBinary call than
// the + at level 7, which gives a + (b * c). Is parses at the comparison level.
constexpr BinaryOperator kBinaryOperators[] = {
    {Tok::KwImp, BinOp::Imp, 0},
    {Tok::KwEqv, BinOp::Eqv, 1},
    {Tok::KwXor, BinOp::Xor, 2},
    {Tok::KwOr, BinOp::Or, 3},
    {Tok::KwAnd, BinOp::And, 4},
    {Tok::Eq, BinOp::Eq, 5},
    {Tok::Ne, BinOp::Ne, 5},
    {Tok::Lt, BinOp::Lt, 5},
    {Tok::Le, BinOp::Le, 5},
    {Tok::Gt, BinOp::Gt, 5},
    {Tok::Ge, BinOp::Ge, 5},
    {Tok::KwIs, BinOp::Is, 5},
    {Tok::Amp, BinOp::Concat, 6},
    {Tok::Plus, BinOp::Add, 7},
    {Tok::Minus, BinOp::Sub, 7},
    {Tok::KwMod, BinOp::Mod, 8},
    {Tok::Backslash, BinOp::IntDiv, 9},
    {Tok::Star, BinOp::Mul, 10},
    {Tok::Slash, BinOp::Div, 10},
    {Tok::Caret, BinOp::Pow, 11},
};

// A name expression from an identifier token.
ExprPtr MakeName(const Token& t) { return std::make_unique<NameExpr>(t.offset, t.text); }

}  // namespace

// The token vector must not be empty, because PeekAt falls back to its last element.
Parser::Parser(std::shared_ptr<const SourceText> source, std::vector<Token> tokens)
    : source_(std::move(source)), toks_(std::move(tokens)) {}

// Reading past the end yields the final token instead of going out of range, so lookahead such as
// PeekAt(1) is allowed on the last token.
const Token& Parser::PeekAt(std::size_t ahead) const {
  std::size_t p = pos_ + ahead;
  return p < toks_.size() ? toks_[p] : toks_.back();
}

// Words that are not keyword tokens (property, get, explicit, step, error ...) arrive as
// identifiers and are matched by name with SameName.
bool Parser::AtWord(const char* word) const { return At(Tok::Ident) && SameName(Cur().text, word); }

bool Parser::AtPropertyDecl() const {
  // "Property Get x", "Property Let x", "Property Set x"; a variable called Property is not one.
  if (!AtWord("property")) return false;
  const Token& next = PeekAt(1);
  return next.kind == Tok::KwSet ||
         (next.kind == Tok::Ident && (SameName(next.text, "get") || SameName(next.text, "let")));
}

bool Parser::Accept(Tok k) {
  if (!At(k)) return false;
  ++pos_;
  return true;
}

void Parser::Expect(Tok k, int errorNumber) {
  if (!Accept(k)) Fail(errorNumber);
}

// Points the error at the start of the current token. FailAt is used where the error should point
// at the start of a whole statement or declaration instead.
void Parser::Fail(int number) const { FailAt(number, Cur().offset); }

void Parser::FailAt(int number, std::uint32_t offset) const { ThrowCompileError(source_, number, offset); }

std::string Parser::ExpectName() {
  if (!At(Tok::Ident)) Fail(err::kExpectedIdent);
  return toks_[pos_++].text;
}

std::string Parser::ExpectMemberName() {
  // After a dot any word names a member, reserved or not (Err.Raise, obj.End).
  if (At(Tok::Ident) || IsKeyword(Cur().kind)) {
    const Token& t = toks_[pos_++];
    return t.text;
  }
  Fail(err::kExpectedIdent);
}

bool Parser::AtEndOfStatement() const {
  // "x = 1 End Sub": the closing word of a block may follow a statement without a separator.
  return At(Tok::Newline) || At(Tok::Colon) || At(Tok::End) || At(Tok::KwEnd);
}

// Only checks and never consumes. The separator is left for SkipSeparators in the next loop, and a
// closing End stays for the block that owns it.
void Parser::EndStatement() {
  if (!AtEndOfStatement()) Fail(err::kExpectedEndOfStatement);
}

void Parser::SkipSeparators() {
  while (At(Tok::Newline) || At(Tok::Colon)) ++pos_;
}

// Each nested block, If, loop, With, parenthesised expression and argument list enters a level and
// leaves it when done. With kMaxDepth at 200, an expression inside about 200 parentheses fails. A
// nested block If uses two levels: one for ParseIf and one for its ParseBlock.
void Parser::Enter() {
  if (++depth_ > kMaxDepth) Fail(err::kOutOfStack);
}

// Counts one link of the current operator or member chain. ChainScope resets the count when a
// chain returns, so only a single very long chain, such as thousands of terms joined by &, reaches
// kMaxChain and fails.
void Parser::Link() {
  if (++chain_ > kMaxChain) Fail(err::kOutOfStack);
}

// ---------------------------------------------------------------- declarations

std::unique_ptr<Program> Parser::ParseProgram() {
  // Top-level statements go into main, named "(main)". proc_ points at main before any Sub has
  // been seen.
  program_ = std::make_unique<Program>();
  program_->source = source_;
  program_->main.source = source_;
  program_->main.name = "(main)";
  proc_ = &program_->main;
  ParseTopLevel();
  return std::move(program_);
}

// Parses exactly one expression, with optional separators around it, into program->expression.
// Anything else before the end token fails, so "1 + 2 : x = 3" is refused at x.
std::unique_ptr<Program> Parser::ParseExpressionProgram() {
  program_ = std::make_unique<Program>();
  program_->source = source_;
  program_->main.source = source_;
  program_->main.name = "(eval)";
  proc_ = &program_->main;
  SkipSeparators();
  program_->expression = ParseExpr();
  SkipSeparators();
  if (!At(Tok::End)) Fail(err::kExpectedEndOfStatement);
  return std::move(program_);
}

void Parser::ParseTopLevel() {
  for (;;) {
    SkipSeparators();
    if (At(Tok::End)) return;
    const std::uint32_t start = Cur().offset;
    // Option Explicit is accepted only before any other statement. Everything else sets
    // sawStatement_, and a later Option fails at its own start.
    if (At(Tok::KwOption)) {
      ++pos_;
      if (!AtWord("explicit")) Fail(err::kSyntax);
      ++pos_;
      if (sawStatement_) FailAt(err::kExpectedStatement, start);
      program_->optionExplicit = true;
      EndStatement();
      continue;
    }
    sawStatement_ = true;
    // isPublic defaults to true, so a Sub or Function without an access word is public.
    bool isPublic = true, hasAccess = false;
    if (At(Tok::KwPublic) || At(Tok::KwPrivate)) {
      isPublic = At(Tok::KwPublic);
      hasAccess = true;
      ++pos_;
    }
    // Default marks only class members, so "Public Default" at top level fails.
    if (hasAccess && AtWord("default")) FailAt(err::kMustBeInClass, Cur().offset);
    if (At(Tok::KwSub) || At(Tok::KwFunction)) {
      ParseProcedure(isPublic, false, start);
      continue;
    }
    // A Property declaration outside a class is refused.
    if (AtPropertyDecl()) FailAt(err::kMustBeInClass, Cur().offset);
    if (At(Tok::KwClass)) {
      // "Public Class" and "Private Class" are refused.
      if (hasAccess) Fail(err::kSyntax);
      ParseClass();
      continue;
    }
    // "Public Const" and "Private Const" also reach this branch, because the access word has
    // already been consumed.
    if (At(Tok::KwConst)) {
      ++pos_;
      ParseConstList(program_->consts);
      EndStatement();
      continue;
    }
    if (hasAccess) {
      // Public x, Private y(3): variables.
      ParseDimList(program_->globals);
      EndStatement();
      continue;
    }
    if (At(Tok::KwDim)) {
      ++pos_;
      ParseDimList(program_->globals);
      EndStatement();
      continue;
    }
    // Anything else is a statement of the main body. Dim and Const have already been taken above,
    // so they never reach ParseStatement from here.
    StmtPtr s = ParseStatement(false);
    if (s) program_->main.body.push_back(std::move(s));
  }
}

// Reads "a, b(3), c(2, 4), d()" into one DimItem each. An empty pair of parentheses marks an array
// with no bounds. Bounds must be literal whole numbers, read by ParseBound.
void Parser::ParseDimList(std::vector<DimItem>& out) {
  do {
    DimItem item;
    item.offset = Cur().offset;
    item.name = ExpectName();
    if (Accept(Tok::LParen)) {
      item.isArray = true;
      if (!At(Tok::RParen)) {
        do item.bounds.push_back(ParseBound());
        while (Accept(Tok::Comma));
      }
      Expect(Tok::RParen, err::kExpectedRParen);
    }
    out.push_back(std::move(item));
  } while (Accept(Tok::Comma));
}

std::int32_t Parser::ParseBound() {
  // Dim takes literal whole numbers only.
  if (!At(Tok::Number)) Fail(err::kExpectedInteger);
  const Value& v = Cur().value;
  // The literal's subtype picks the accessor, and every number is then compared as a double.
  double d = v.Type() == Vt::Integer ? v.AsInteger() : v.Type() == Vt::Long ? v.AsLong() : v.AsDouble();
  // For example, 3.5 fails because floor gives 3, and 2147483648 fails because it is above the
  // largest 32-bit value. A literal 10 passes and is returned as 10.
  if (d != std::floor(d) || d > 2147483647.0) Fail(err::kExpectedInteger);
  ++pos_;
  return static_cast<std::int32_t>(d);
}

// Const a = 1, b = "x": each value is parsed as a full expression tree and is not evaluated here.
void Parser::ParseConstList(std::vector<ConstDecl>& out) {
  do {
    ConstDecl c;
    c.offset = Cur().offset;
    c.name = ExpectName();
    Expect(Tok::Eq, err::kExpectedEquals);
    c.value = ParseExpr();
    out.push_back(std::move(c));
  } while (Accept(Tok::Comma));
}

// Returns false only when no "(" follows the name, and ParseProcedure then demands the end of the
// statement. In "(ByVal a, ByRef b, c())", ByRef is accepted without setting anything, and "()"
// after a name is skipped without leaving a mark on the Param.
bool Parser::ParseParams(Procedure& proc) {
  if (!Accept(Tok::LParen)) return false;
  if (Accept(Tok::RParen)) return true;
  do {
    Param p;
    if (Accept(Tok::KwByVal)) p.byVal = true;
    else Accept(Tok::KwByRef);
    p.offset = Cur().offset;
    p.name = ExpectName();
    if (Accept(Tok::LParen)) Expect(Tok::RParen, err::kExpectedRParen);
    proc.params.push_back(std::move(p));
  } while (Accept(Tok::Comma));
  Expect(Tok::RParen, err::kExpectedRParen);
  return true;
}

// Called with the current token on Sub, Function or the word Property. start is the offset of the
// whole declaration, including any access or Default word, and it is used for the procedure and
// for its errors.
void Parser::ParseProcedure(bool isPublic, bool isDefault, std::uint32_t start) {
  auto proc = std::make_unique<Procedure>();
  proc->isPublic = isPublic;
  proc->isDefault = isDefault;
  proc->offset = start;
  proc->source = source_;
  proc->owner = class_;
  Tok endWord = Tok::KwSub;
  int endError = err::kExpectedSub;
  if (Accept(Tok::KwSub)) {
    proc->kind = ProcKind::Sub;
  } else if (Accept(Tok::KwFunction)) {
    proc->kind = ProcKind::Function;
    endWord = Tok::KwFunction;
    endError = err::kExpectedFunction;
  } else {
    // Property Get/Let/Set.
    ++pos_;
    // The word Property has just been skipped, so the current token names the kind: Get, Let or
    // Set.
    if (AtWord("get")) proc->kind = ProcKind::PropertyGet;
    else if (AtWord("let")) proc->kind = ProcKind::PropertyLet;
    else if (At(Tok::KwSet)) proc->kind = ProcKind::PropertySet;
    else Fail(err::kExpectedLetSetGet);
    ++pos_;
    // Property is not a keyword token, so the closing "End Property" is matched by name further
    // down.
    endWord = Tok::Ident;
    endError = err::kExpectedProperty;
  }
  proc->name = ExpectName();
  // After a parameter list the body may start on the same line: "Sub S() x = 1 End Sub".
  if (!ParseParams(*proc)) EndStatement();
  if ((proc->kind == ProcKind::PropertyLet || proc->kind == ProcKind::PropertySet) && proc->params.empty())
    FailAt(err::kPropertyNeedsArg, start);
  // Among default members only Property Get, Function and Sub are allowed, so "Public Default
  // Property Let" fails.
  if (isDefault && proc->kind != ProcKind::PropertyGet && proc->kind != ProcKind::Function &&
      proc->kind != ProcKind::Sub)
    FailAt(err::kDefaultOnlyGet, start);

  // The enclosing state is saved and cleared so the body parses on its own. A Sub defined inside a
  // top-level For body cannot Exit For out of it, and "Call .M" in the Sub sees no enclosing With.
  Procedure* saveProc = proc_;
  Scope saveScope = scope_;
  auto saveLoops = std::move(loops_);
  loops_.clear();
  int saveWith = withDepth_;
  withDepth_ = 0;
  proc_ = proc.get();
  scope_ = Scope::Procedure;
  // The body ends at any closing word. The checks below then require End followed by the
  // procedure's own word.
  ParseBlock(proc->body, kStopEnd);
  // End Sub / End Function / End Property
  if (!Accept(Tok::KwEnd)) Fail(err::kExpectedEnd);
  if (endWord == Tok::Ident) {
    if (!AtWord("property")) Fail(endError);
    ++pos_;
  } else if (!Accept(endWord)) {
    Fail(endError);
  }
  EndStatement();
  proc_ = saveProc;
  scope_ = saveScope;
  loops_ = std::move(saveLoops);
  withDepth_ = saveWith;

  // Procedures go to the class being parsed when class_ is set, which only ParseClass does, and to
  // the program otherwise.
  if (class_) class_->procs.push_back(std::move(proc));
  else program_->procs.push_back(std::move(proc));
}

// Reached only from ParseTopLevel, so class_ and scope_ are reset to null and TopLevel afterwards
// rather than saved and restored.
void Parser::ParseClass() {
  const std::uint32_t start = Cur().offset;
  ++pos_;  // Class
  auto cls = std::make_unique<ClassDef>();
  cls->offset = start;
  cls->source = source_;
  cls->name = ExpectName();
  EndStatement();
  class_ = cls.get();
  scope_ = Scope::Class;
  ParseClassBody(*cls);
  class_ = nullptr;
  scope_ = Scope::TopLevel;
  program_->classes.push_back(std::move(cls));
}

// Reads declarations until End Class: access words, Default, procedures, and Dim or Public/Private
// field lists. Reaching the end of input before End Class fails with kExpectedEnd.
void Parser::ParseClassBody(ClassDef& cls) {
  for (;;) {
    SkipSeparators();
    const std::uint32_t start = Cur().offset;
    if (At(Tok::End)) Fail(err::kExpectedEnd);
    if (At(Tok::KwEnd)) {
      ++pos_;
      if (!Accept(Tok::KwClass)) Fail(err::kExpectedClass);
      EndStatement();
      return;
    }
    bool isPublic = true, hasAccess = false, isDefault = false;
    if (At(Tok::KwPublic) || At(Tok::KwPrivate)) {
      isPublic = At(Tok::KwPublic);
      hasAccess = true;
      ++pos_;
    }
    // Default must follow Public and must precede a Sub, Function or Property declaration.
    if (AtWord("default")) {
      if (!hasAccess || !isPublic) Fail(err::kDefaultNotPublic);
      isDefault = true;
      ++pos_;
      if (!At(Tok::KwSub) && !At(Tok::KwFunction) && !AtPropertyDecl()) Fail(err::kDefaultPlacement);
    }
    if (At(Tok::KwSub) || At(Tok::KwFunction) || AtPropertyDecl()) {
      ParseProcedure(isPublic, isDefault, start);
      continue;
    }
    // Dim fields are public, because isPublic keeps its default of true. Each DimItem is copied
    // into a FieldDef together with its array shape.
    if (At(Tok::KwDim) || hasAccess) {
      if (At(Tok::KwDim)) ++pos_;
      std::vector<DimItem> items;
      ParseDimList(items);
      for (DimItem& d : items) {
        FieldDef f;
        f.name = d.name;
        f.isPublic = isPublic;
        f.bounds = d.bounds;
        f.isArray = d.isArray;
        f.offset = d.offset;
        cls.fields.push_back(std::move(f));
      }
      EndStatement();
      continue;
    }
    // Any other statement is refused, because a class body holds only declarations.
    Fail(err::kExpectedStatement);
  }
}

// ---------------------------------------------------------------- statements

bool Parser::AtStop(unsigned) const {
  // Any block ends at any closing word; the statement that opened it then checks that the word
  // is its own ("Expected 'Next'" ...).
  switch (Cur().kind) {
    // Tok::End is the end of input, so an unclosed block stops there and its opener reports the
    // missing closing word.
    case Tok::End:
    case Tok::KwEnd:
    case Tok::KwElse:
    case Tok::KwElseIf:
    case Tok::KwCase:
    case Tok::KwLoop:
    case Tok::KwNext:
    case Tok::KwWend: return true;
    default: return false;
  }
}

// Enters one depth level per block, so every nested block body costs one level of kMaxDepth.
void Parser::ParseBlock(Block& out, unsigned stops) {
  Enter();
  for (;;) {
    SkipSeparators();
    if (AtStop(stops)) break;
    const std::uint32_t start = Cur().offset;
    if (At(Tok::KwDim)) {
      // A declaration inside a block still declares for the whole procedure (or script).
      ++pos_;
      ParseDimList(scope_ == Scope::Procedure ? proc_->locals : program_->globals);
      EndStatement();
      continue;
    }
    if (At(Tok::KwConst)) {
      ++pos_;
      ParseConstList(scope_ == Scope::Procedure ? proc_->consts : program_->consts);
      EndStatement();
      continue;
    }
    // A Sub or Function inside a block of the top-level code ("If x Then Sub S ... End Sub
    // End If") is defined all the same, as if it stood outside.
    const bool access = At(Tok::KwPublic) || At(Tok::KwPrivate);
    // Looks one token past Public or Private, so "Private Sub S" is recognised before the access
    // word is consumed.
    const Tok afterAccess = access ? PeekAt(1).kind : Cur().kind;
    // Applies only to top-level code. Inside a procedure scope_ is Procedure, so the check below
    // refuses a nested Sub.
    if (scope_ == Scope::TopLevel && (afterAccess == Tok::KwSub || afterAccess == Tok::KwFunction)) {
      const bool isPublic = !At(Tok::KwPrivate);
      if (access) ++pos_;
      ParseProcedure(isPublic, false, start);
      continue;
    }
    // Procedures elsewhere, classes and options cannot stand inside a block.
    if (At(Tok::KwSub) || At(Tok::KwFunction) || At(Tok::KwClass) || access || At(Tok::KwOption) ||
        AtPropertyDecl())
      FailAt(err::kExpectedStatement, start);
    StmtPtr s = ParseStatement(false);
    if (s) out.push_back(std::move(s));
  }
  Leave();
}

// singleLine is true inside a one-line If, where Else may follow a statement and where Dim and
// Const may appear. The block and top-level loops take Dim and Const before calling here, so with
// singleLine false they fail.
StmtPtr Parser::ParseStatement(bool singleLine) {
  const std::uint32_t start = Cur().offset;
  StmtPtr s;
  switch (Cur().kind) {
    case Tok::KwIf: s = ParseIf(); break;
    case Tok::KwSelect: s = ParseSelect(); break;
    case Tok::KwFor: s = ParseFor(); break;
    case Tok::KwDo: s = ParseDo(); break;
    case Tok::KwWhile: s = ParseWhile(); break;
    case Tok::KwExit: s = ParseExit(); break;
    case Tok::KwWith: s = ParseWith(); break;
    case Tok::KwOn: s = ParseOnError(); break;
    case Tok::KwReDim: s = ParseReDim(); break;
    case Tok::KwCall: s = ParseCallKeyword(); break;
    case Tok::KwSet: s = ParseSet(); break;
    case Tok::KwDim:
      if (!singleLine) Fail(err::kExpectedStatement);
      ++pos_;
      ParseDimList(scope_ == Scope::Procedure ? proc_->locals : program_->globals);
      s = std::make_unique<NopStmt>(start);
      break;
    case Tok::KwConst:
      // "If x Then Const C = 1": declared whatever the condition, like Dim.
      if (!singleLine) Fail(err::kExpectedStatement);
      ++pos_;
      ParseConstList(scope_ == Scope::Procedure ? proc_->consts : program_->consts);
      s = std::make_unique<NopStmt>(start);
      break;
    case Tok::Ident:
      // Erase takes exactly one plain name.
      if (SameName(Cur().text, "erase")) {
        ++pos_;
        auto e = std::make_unique<EraseStmt>(start);
        if (!At(Tok::Ident)) Fail(err::kExpectedIdent);
        e->target = MakeName(Cur());
        ++pos_;
        s = std::move(e);
        break;
      }
      // "Randomize = 5" is an assignment to a variable with that name. Otherwise an optional seed
      // follows, unless the statement ends or Else comes next.
      if (SameName(Cur().text, "randomize") && PeekAt(1).kind != Tok::Eq) {
        ++pos_;
        auto r = std::make_unique<RandomizeStmt>(start);
        if (!AtEndOfStatement() && !At(Tok::KwElse)) r->seed = ParseExpr();
        s = std::move(r);
        break;
      }
      // Stop counts only when it stands alone. "Stop x" goes on as an ordinary call.
      if (SameName(Cur().text, "stop") && (PeekAt(1).kind == Tok::Newline || PeekAt(1).kind == Tok::Colon ||
                                           PeekAt(1).kind == Tok::End)) {
        ++pos_;  // a breakpoint for a debugger; there is none
        s = std::make_unique<NopStmt>(start);
        break;
      }
      s = ParseAssignOrCall();
      break;
    // Me or a leading dot starts a member call or an assignment, in the same way as a name.
    case Tok::KwMe:
    case Tok::Dot: s = ParseAssignOrCall(); break;
    case Tok::KwLoop: Fail(err::kLoopWithoutDo);
    case Tok::KwNext: Fail(err::kUnexpectedNext);
    default: Fail(err::kExpectedStatement);
  }
  // A one-line body may continue with Else, so Else also counts as an end here.
  if (singleLine) {
    if (!AtEndOfStatement() && !At(Tok::KwElse)) Fail(err::kExpectedEndOfStatement);
  } else {
    EndStatement();
  }
  return s;
}

// The If itself takes one depth level here, and each of its block bodies takes another.
StmtPtr Parser::ParseIf() {
  auto s = std::make_unique<IfStmt>(Cur().offset);
  ++pos_;  // If
  Enter();
  IfArm first;
  first.cond = ParseExpr();
  Expect(Tok::KwThen, err::kExpectedThen);
  // Any token other than a line end after Then selects the one-line form, as in "If a Then b = 1
  // Else b = 2".
  if (!At(Tok::Newline) && !At(Tok::End)) {
    // The one-line form: If c Then a : b Else c : d [End If]. "If c Then :" at the end of a
    // line is one of them, with nothing to do.
    if (At(Tok::Colon)) ++pos_;
    ParseSingleLineBody(first.body, true);
    s->arms.push_back(std::move(first));
    // The Else part is parsed with allowElse false, so a second Else on the same line fails.
    if (Accept(Tok::KwElse)) ParseSingleLineBody(s->elseBody, false);
    // "End If" may close a one-line If written with colons.
    if (At(Tok::KwEnd) && PeekAt(1).kind == Tok::KwIf) pos_ += 2;
    Leave();
    return s;
  }
  // Block form. Arms are kept in source order, with the If's own condition as arm zero and each
  // ElseIf appended after it.
  ParseBlock(first.body, kStopEnd | kStopElse);
  s->arms.push_back(std::move(first));
  for (;;) {
    if (At(Tok::KwElseIf)) {
      ++pos_;
      IfArm arm;
      arm.cond = ParseExpr();
      Expect(Tok::KwThen, err::kExpectedThen);
      ParseBlock(arm.body, kStopEnd | kStopElse);
      s->arms.push_back(std::move(arm));
      continue;
    }
    if (At(Tok::KwElse)) {
      ++pos_;
      ParseBlock(s->elseBody, kStopEnd);
      // Only End If may follow an Else body. A further Else or ElseIf fails.
      if (At(Tok::KwElse) || At(Tok::KwElseIf)) Fail(err::kExpectedEnd);
    }
    break;
  }
  if (!Accept(Tok::KwEnd)) Fail(err::kExpectedEnd);
  if (!Accept(Tok::KwIf)) Fail(err::kExpectedIf);
  Leave();
  return s;
}

// Statements on one line, separated by colons.
void Parser::ParseSingleLineBody(Block& out, bool allowElse) {
  for (;;) {
    if (At(Tok::Newline) || At(Tok::End)) return;
    if (allowElse && At(Tok::KwElse)) return;
    // End If closes this If; any other End ("If a Then b : End Function") what holds it.
    if (At(Tok::KwEnd)) return;
    // Colons are skipped, so "a : : b" yields two statements, and an empty body is allowed.
    if (At(Tok::Colon)) {
      ++pos_;
      continue;
    }
    StmtPtr st = ParseStatement(true);
    if (st) out.push_back(std::move(st));
    if (!allowElse && At(Tok::KwElse)) Fail(err::kExpectedEndOfStatement);
  }
}

// Select Case expr, followed by Case clauses until End Select. Case Else takes the remaining
// statements and must come last.
StmtPtr Parser::ParseSelect() {
  auto s = std::make_unique<SelectStmt>(Cur().offset);
  ++pos_;  // Select
  Enter();
  Expect(Tok::KwCase, err::kExpectedCase);
  s->test = ParseExpr();
  EndStatement();
  SkipSeparators();
  while (At(Tok::KwCase)) {
    ++pos_;
    // A Case line may carry its first statement: "Case 1 MsgBox x", "Case Else x = 0".
    if (Accept(Tok::KwElse)) {
      s->hasElse = true;
      ParseBlock(s->elseBody, kStopEnd);
      if (At(Tok::KwCase)) Fail(err::kExpectedEnd);
      break;
    }
    CaseClause clause;
    // Commas separate the items of one clause, so "Case 1, 3 To 5, Is > 9" gives three items.
    do {
      CaseItem item;
      // For "Case Is > 5", the operand is parsed one level tighter than comparisons, so it stops
      // before any further comparison operator.
      if (Accept(Tok::KwIs)) {
        item.kind = CaseKind::Is;
        switch (Cur().kind) {
          case Tok::Eq: item.op = BinOp::Eq; break;
          case Tok::Ne: item.op = BinOp::Ne; break;
          case Tok::Lt: item.op = BinOp::Lt; break;
          case Tok::Le: item.op = BinOp::Le; break;
          case Tok::Gt: item.op = BinOp::Gt; break;
          case Tok::Ge: item.op = BinOp::Ge; break;
          default: Fail(err::kSyntax);
        }
        ++pos_;
        item.a = ParseBinary(kCompareLevel + 1);
      } else {
        // Without To, the item holds only a. With To, it becomes a Range from a to b, as in "Case
        // 1 To 5".
        item.a = ParseExpr();
        if (Accept(Tok::KwTo)) {
          item.kind = CaseKind::Range;
          item.b = ParseExpr();
        }
      }
      clause.items.push_back(std::move(item));
    } while (Accept(Tok::Comma));
    ParseBlock(clause.body, kStopEnd | kStopCase);
    s->clauses.push_back(std::move(clause));
  }
  if (!Accept(Tok::KwEnd)) Fail(err::kExpectedEnd);
  if (!Accept(Tok::KwSelect)) Fail(err::kExpectedSelect);
  Leave();
  return s;
}

StmtPtr Parser::ParseFor() {
  const std::uint32_t start = Cur().offset;
  ++pos_;  // For
  Enter();
  if (Accept(Tok::KwEach)) {
    auto s = std::make_unique<ForEachStmt>(start);
    if (!At(Tok::Ident)) Fail(err::kInvalidForVar);
    s->var = MakeName(Cur());
    ++pos_;
    Expect(Tok::KwIn, err::kExpectedIn);
    s->collection = ParseExpr();
    EndStatement();
    // The For is recorded on loops_, so Exit For inside the body is accepted.
    loops_.push_back(Loop::For);
    ParseBlock(s->body, kStopNext);
    loops_.pop_back();
    if (!Accept(Tok::KwNext)) Fail(err::kExpectedNext);
    if (At(Tok::Ident)) ++pos_;  // "Next x" is tolerated
    Leave();
    return s;
  }
  auto s = std::make_unique<ForStmt>(start);
  if (!At(Tok::Ident)) Fail(err::kInvalidForVar);
  s->var = MakeName(Cur());
  ++pos_;
  Expect(Tok::Eq, err::kExpectedEquals);
  s->from = ParseExpr();
  Expect(Tok::KwTo, err::kExpectedTo);
  s->to = ParseExpr();
  // Step is an identifier, not a keyword token. Without it, s->step stays empty.
  if (AtWord("step")) {
    ++pos_;
    s->step = ParseExpr();
  }
  EndStatement();
  loops_.push_back(Loop::For);
  ParseBlock(s->body, kStopNext);
  loops_.pop_back();
  if (!Accept(Tok::KwNext)) Fail(err::kExpectedNext);
  if (At(Tok::Ident)) ++pos_;
  Leave();
  return s;
}

StmtPtr Parser::ParseDo() {
  auto s = std::make_unique<DoStmt>(Cur().offset);
  ++pos_;  // Do
  Enter();
  // The condition may stand after Do or after Loop, but not both. "Do While a ... Loop Until b"
  // fails at Until.
  if (At(Tok::KwWhile) || At(Tok::KwUntil)) {
    s->until = At(Tok::KwUntil);
    ++pos_;
    s->cond = ParseExpr();
  } else if (!AtEndOfStatement()) {
    Fail(err::kExpectedWhileUntilEos);
  }
  EndStatement();
  loops_.push_back(Loop::Do);
  ParseBlock(s->body, kStopLoop);
  loops_.pop_back();
  if (!Accept(Tok::KwLoop)) Fail(err::kExpectedLoop);
  if (At(Tok::KwWhile) || At(Tok::KwUntil)) {
    if (s->cond) Fail(err::kExpectedEndOfStatement);
    s->until = At(Tok::KwUntil);
    ++pos_;
    s->cond = ParseExpr();
    // preTest false marks a condition that is tested after the body, as in "Do ... Loop While a".
    s->preTest = false;
  }
  Leave();
  return s;
}

StmtPtr Parser::ParseWhile() {
  // While ... Wend is stored as a DoStmt marked isWhileWend, and no Loop entry is pushed for it.
  auto s = std::make_unique<DoStmt>(Cur().offset);
  s->isWhileWend = true;
  ++pos_;  // While
  Enter();
  s->cond = ParseExpr();
  EndStatement();
  // Exit Do does not leave a While loop; it is not a Do.
  ParseBlock(s->body, kStopWend);
  if (!Accept(Tok::KwWend)) Fail(err::kExpectedWend);
  Leave();
  return s;
}

StmtPtr Parser::ParseExit() {
  const std::uint32_t start = Cur().offset;
  ++pos_;  // Exit
  ExitKind kind;
  if (At(Tok::KwDo)) {
    kind = ExitKind::Do;
    bool inDo = false;
    // Any enclosing Do counts, even with a For in between, so Exit Do inside a For inside a Do is
    // accepted.
    for (Loop l : loops_)
      if (l == Loop::Do) inDo = true;
    if (!inDo) FailAt(err::kInvalidExit, start);
  } else if (At(Tok::KwFor)) {
    kind = ExitKind::For;
    bool inFor = false;
    for (Loop l : loops_)
      if (l == Loop::For) inFor = true;
    if (!inFor) FailAt(err::kInvalidExit, start);
  } else if (At(Tok::KwSub)) {
    kind = ExitKind::Sub;
    if (scope_ != Scope::Procedure || proc_->kind != ProcKind::Sub) FailAt(err::kInvalidExit, start);
  } else if (At(Tok::KwFunction)) {
    kind = ExitKind::Function;
    if (scope_ != Scope::Procedure || proc_->kind != ProcKind::Function) FailAt(err::kInvalidExit, start);
  } else if (AtWord("property")) {
    kind = ExitKind::Property;
    // Exit Property is accepted in any procedure that is neither a Sub nor a Function.
    if (scope_ != Scope::Procedure || proc_->kind == ProcKind::Sub || proc_->kind == ProcKind::Function)
      FailAt(err::kInvalidExit, start);
  } else {
    Fail(err::kInvalidExit);
  }
  // Skips the Do, For, Sub, Function or Property word after Exit.
  ++pos_;
  return std::make_unique<ExitStmt>(start, kind);
}

StmtPtr Parser::ParseWith() {
  auto s = std::make_unique<WithStmt>(Cur().offset);
  ++pos_;  // With
  Enter();
  s->object = ParseExpr();
  EndStatement();
  // withDepth_ is what allows "Call .M" to be parsed, and only inside a With body.
  ++withDepth_;
  ParseBlock(s->body, kStopEnd);
  --withDepth_;
  if (!Accept(Tok::KwEnd)) Fail(err::kExpectedEnd);
  if (!Accept(Tok::KwWith)) Fail(err::kExpectedWith);
  Leave();
  return s;
}

// Only two forms are accepted, On Error Resume Next and On Error GoTo 0, and the bool in
// OnErrorStmt tells them apart.
StmtPtr Parser::ParseOnError() {
  const std::uint32_t start = Cur().offset;
  ++pos_;  // On
  if (!AtWord("error")) Fail(err::kSyntax);
  ++pos_;
  if (AtWord("resume")) {
    ++pos_;
    if (!At(Tok::KwNext)) Fail(err::kSyntax);
    ++pos_;
    return std::make_unique<OnErrorStmt>(start, true);
  }
  if (AtWord("goto")) {
    ++pos_;
    // The target must be a number token whose value is the Integer 0. Labels and any other numbers
    // fail.
    if (!At(Tok::Number) || Cur().value.Type() != Vt::Integer || Cur().value.AsInteger() != 0) Fail(err::kSyntax);
    ++pos_;
    return std::make_unique<OnErrorStmt>(start, false);
  }
  Fail(err::kSyntax);
}

// Unlike Dim, ReDim bounds are full expressions and the parentheses are required. Preserve applies
// to every item of "ReDim Preserve a(n), b(m)".
StmtPtr Parser::ParseReDim() {
  auto s = std::make_unique<ReDimStmt>(Cur().offset);
  ++pos_;  // ReDim
  if (AtWord("preserve")) {
    s->preserve = true;
    ++pos_;
  }
  do {
    ReDimItem item;
    if (!At(Tok::Ident)) Fail(err::kExpectedIdent);
    item.target = MakeName(Cur());
    ++pos_;
    Expect(Tok::LParen, err::kExpectedLParen);
    do item.bounds.push_back(ParseExpr());
    while (Accept(Tok::Comma));
    Expect(Tok::RParen, err::kExpectedRParen);
    s->items.push_back(std::move(item));
  } while (Accept(Tok::Comma));
  return s;
}

// The head is read here: a name, Me, ".M" inside a With, or a parenthesised expression such as
// "(New C)". ParseChain then adds the members and argument lists that follow.
StmtPtr Parser::ParseCallKeyword() {
  auto s = std::make_unique<CallStmt>(Cur().offset);
  ++pos_;  // Call
  ExprPtr head;
  if (At(Tok::Ident)) {
    head = MakeName(Cur());
    ++pos_;
  } else if (At(Tok::KwMe)) {
    head = std::make_unique<MeExpr>(Cur().offset);
    ++pos_;
  } else if (At(Tok::Dot) && withDepth_ > 0) {
    const std::uint32_t off = Cur().offset;
    ++pos_;
    head = std::make_unique<MemberExpr>(off, nullptr, ExpectMemberName());
  } else if (At(Tok::LParen)) {
    // Call (New C).S(), Call (f)(x)
    head = ParsePrimary();
    // Call (f): the parentheses only wrap the name of what is called.
    while (head->kind == ExprKind::Unary && static_cast<UnaryExpr&>(*head).op == UnOp::Paren &&
           static_cast<UnaryExpr&>(*head).operand->kind != ExprKind::New)
      head = std::move(static_cast<UnaryExpr&>(*head).operand);
  } else {
    Fail(err::kExpectedIdent);
  }
  s->call = ParseChain(std::move(head));
  // A bare "Call Me" is refused, while Me followed by a member is accepted.
  if (s->call->kind == ExprKind::Me) Fail(err::kInvalidMe);
  return s;
}

StmtPtr Parser::ParseSet() {
  auto s = std::make_unique<AssignStmt>(Cur().offset);
  ++pos_;  // Set
  s->isSet = true;
  ExprPtr head;
  if (At(Tok::Ident)) {
    head = MakeName(Cur());
    ++pos_;
  } else if (At(Tok::KwMe)) {
    head = std::make_unique<MeExpr>(Cur().offset);
    ++pos_;
  } else if (At(Tok::Dot)) {
    const std::uint32_t off = Cur().offset;
    ++pos_;
    head = std::make_unique<MemberExpr>(off, nullptr, ExpectMemberName());
  } else {
    Fail(err::kExpectedIdent);
  }
  s->target = ParseChain(std::move(head));
  if (s->target->kind == ExprKind::Me) Fail(err::kInvalidMe);
  Expect(Tok::Eq, err::kExpectedEquals);
  // For "Set x = New C", the NewExpr is built directly from the class name.
  if (At(Tok::KwNew)) {
    const std::uint32_t off = Cur().offset;
    ++pos_;
    s->value = std::make_unique<NewExpr>(off, ExpectName());
  } else {
    s->value = ParseExpr();
  }
  return s;
}

// Reads the target chain once and then decides. "=" makes an assignment. A statement end makes a
// call whose parentheses held its argument list. Otherwise the statement is reread from headPos,
// with its arguments written without parentheses.
StmtPtr Parser::ParseAssignOrCall() {
  const std::uint32_t start = Cur().offset;
  // headPos records the first token so the statement can be parsed a second time.
  const std::size_t headPos = pos_;
  ExprPtr head;
  if (At(Tok::Ident)) {
    head = MakeName(Cur());
    ++pos_;
  } else if (At(Tok::KwMe)) {
    head = std::make_unique<MeExpr>(Cur().offset);
    ++pos_;
  } else {  // .member inside With
    const std::uint32_t off = Cur().offset;
    ++pos_;
    head = std::make_unique<MemberExpr>(off, nullptr, ExpectMemberName());
  }
  ExprPtr target = ParseChain(std::move(head));
  if (At(Tok::Eq)) {
    ++pos_;
    if (target->kind == ExprKind::Me) FailAt(err::kInvalidMe, start);
    auto s = std::make_unique<AssignStmt>(start);
    s->target = std::move(target);
    if (At(Tok::KwNew)) Fail(err::kSyntax);  // New needs Set
    s->value = ParseExpr();
    return s;
  }
  auto s = std::make_unique<CallStmt>(start);
  // "Out.Print (New C).P": parentheses after a blank that the chain goes on from start the
  // argument rather than close the callee's argument list.
  bool spacedArgument = false;
  // Looks in the chain just read for a "(" with a blank before it whose matching ")" is directly
  // followed by "." or "(". In "Out.Print (New C).P" that is the "(" before New, so the chain has
  // to be reread.
  for (std::size_t k = headPos + 1; k < pos_ && !spacedArgument; ++k) {
    if (toks_[k].kind != Tok::LParen || !toks_[k].spaceBefore) continue;
    std::size_t depth = 0, m = k;
    for (; m < pos_; ++m) {
      if (toks_[m].kind == Tok::LParen) ++depth;
      else if (toks_[m].kind == Tok::RParen && --depth == 0) break;
    }
    spacedArgument = m + 1 < pos_ && !toks_[m + 1].spaceBefore &&
                     (toks_[m + 1].kind == Tok::Dot || toks_[m + 1].kind == Tok::LParen);
  }
  if ((AtEndOfStatement() || At(Tok::KwElse)) && !spacedArgument) {
    // f, obj.M, f(x), f(): a call whose last parentheses hold at most one argument, which is
    // then a parenthesised (by-value) argument, not an argument list.
    ExprList* args = nullptr;
    bool parens = false;
    if (target->kind == ExprKind::Name) {
      args = &static_cast<NameExpr&>(*target).args;
      parens = static_cast<NameExpr&>(*target).parens;
    } else if (target->kind == ExprKind::Member) {
      args = &static_cast<MemberExpr&>(*target).args;
      parens = static_cast<MemberExpr&>(*target).parens;
    } else if (target->kind == ExprKind::Index) {
      args = &static_cast<IndexExpr&>(*target).args;
      parens = true;
    } else {
      FailAt(err::kExpectedStatement, start);
    }
    if (parens && args->size() > 1) FailAt(err::kParensOnSubCall, start);
    // For f(x) the sole argument is wrapped in a Paren node. f() passes with no arguments.
    if (parens && args->size() == 1) {
      if (!(*args)[0]) FailAt(err::kParensOnSubCall, start);
      (*args)[0] = std::make_unique<UnaryExpr>((*args)[0]->offset, UnOp::Paren, std::move((*args)[0]));
    }
    if (target->kind == ExprKind::Index) {
      // f(1)(2) as a statement: call the result's default member with (2).
    }
    s->call = std::move(target);
    return s;
  }
  // Arguments without parentheses. Parse again from the head so that "f (a) + 1, b" reads
  // "(a) + 1" as the first argument rather than "(a)" as f's argument list.
  pos_ = headPos;
  if (At(Tok::Ident)) {
    head = MakeName(Cur());
    ++pos_;
  } else if (At(Tok::KwMe)) {
    head = std::make_unique<MeExpr>(Cur().offset);
    ++pos_;
  } else {
    const std::uint32_t off = Cur().offset;
    ++pos_;
    head = std::make_unique<MemberExpr>(off, nullptr, ExpectMemberName());
  }
  // The callee is the chain up to (not including) a final "(" that follows a name with a blank.
  ExprPtr callee = std::move(head);
  // Dots without a blank before them extend the callee. A blank before the dot ends it, so inside
  // a With, "f .x" passes .x as an argument.
  for (;;) {
    if (At(Tok::Dot) && !Cur().spaceBefore) {
      ++pos_;
      const std::uint32_t off = Cur().offset;
      callee = std::make_unique<MemberExpr>(off, std::move(callee), ExpectMemberName());
      continue;
    }
    if (At(Tok::LParen) && !Cur().spaceBefore) {
      // Does a name or a dot follow the closing parenthesis? Then these parentheses are part
      // of the callee (obj.Items(1).Add x); otherwise, or after a blank (Out.Print (New C).P),
      // they start the first argument.
      std::size_t depth = 0, p = pos_;
      // The scan stops at the matching ")" or at a line end or the input end, so an unclosed "("
      // is never taken as part of the callee.
      for (; p < toks_.size(); ++p) {
        if (toks_[p].kind == Tok::LParen) ++depth;
        else if (toks_[p].kind == Tok::RParen && --depth == 0) break;
        else if (toks_[p].kind == Tok::Newline || toks_[p].kind == Tok::End) break;
      }
      // In "obj.Items(1).Add x" the ")" after 1 is followed by ".", so (1) becomes Items' argument
      // list and the loop goes on to Add.
      if (p + 1 < toks_.size() && toks_[p].kind == Tok::RParen && toks_[p + 1].kind == Tok::Dot &&
          !toks_[p + 1].spaceBefore) {
        ++pos_;
        ExprList args;
        ParseArgList(args);
        if (callee->kind == ExprKind::Name && !static_cast<NameExpr&>(*callee).parens) {
          static_cast<NameExpr&>(*callee).args = std::move(args);
          static_cast<NameExpr&>(*callee).parens = true;
        } else if (callee->kind == ExprKind::Member && !static_cast<MemberExpr&>(*callee).parens) {
          static_cast<MemberExpr&>(*callee).args = std::move(args);
          static_cast<MemberExpr&>(*callee).parens = true;
        } else {
          auto idx = std::make_unique<IndexExpr>(callee->offset, std::move(callee));
          idx->args = std::move(args);
          callee = std::move(idx);
        }
        continue;
      }
    }
    break;
  }
  // A bare Me cannot be called.
  if (callee->kind == ExprKind::Me) FailAt(err::kExpectedStatement, start);
  ExprList args;
  // For "f (a) + 1, b" this reads two arguments, "(a) + 1" and b.
  ParseBareArgs(args);
  // If the callee already carries a parenthesised list, the bare arguments become an IndexExpr
  // applied to its result. Otherwise they become the name's or the member's own arguments.
  if (callee->kind == ExprKind::Name) {
    auto& n = static_cast<NameExpr&>(*callee);
    if (n.parens) {
      auto idx = std::make_unique<IndexExpr>(callee->offset, std::move(callee));
      idx->args = std::move(args);
      s->call = std::move(idx);
      return s;
    }
    n.args = std::move(args);
  } else if (callee->kind == ExprKind::Member) {
    auto& m = static_cast<MemberExpr&>(*callee);
    if (m.parens) {
      auto idx = std::make_unique<IndexExpr>(callee->offset, std::move(callee));
      idx->args = std::move(args);
      s->call = std::move(idx);
      return s;
    }
    m.args = std::move(args);
  } else {
    // Other callee kinds, such as a parenthesised value, are called through an IndexExpr.
    auto idx = std::make_unique<IndexExpr>(callee->offset, std::move(callee));
    idx->args = std::move(args);
    callee = std::move(idx);
  }
  s->call = std::move(callee);
  return s;
}

// A leading or doubled comma records a null entry, and a trailing comma before the statement end
// adds a final null. So "f a, , c" gives a, null, c and "f a," gives a, null.
void Parser::ParseBareArgs(ExprList& out) {
  // f a, , c : empty arguments are allowed.
  for (;;) {
    if (At(Tok::Comma)) {
      out.push_back(nullptr);
      ++pos_;
      continue;
    }
    out.push_back(ParseExpr());
    if (!Accept(Tok::Comma)) break;
    if (AtEndOfStatement()) {
      out.push_back(nullptr);
      break;
    }
  }
}

// ---------------------------------------------------------------- expressions

ExprPtr Parser::ParseExpr() {
  // Takes one depth level per expression, so each parenthesised subexpression reached through
  // ParsePrimary adds one.
  Enter();
  ExprPtr e = ParseBinary(0);
  Leave();
  return e;
}

ExprPtr Parser::ParseBinary(int level) {
  // One loop for every level of binary operators: a left-associative chain of operands of the
  // next tighter level. Comparisons count toward the chain limit before their operator is seen.
  ChainScope chainScope(chain_);
  ExprPtr l = ParseOperand(level);
  for (;;) {
    if (level == kCompareLevel) Link();
    BinOp op;
    if (!OperatorAt(level, op)) return l;
    if (level != kCompareLevel) Link();
    const std::uint32_t off = Cur().offset;
    ++pos_;
    // "=<" and "=>" are accepted for <= and >=, as the language does.
    if (op == BinOp::Eq && At(Tok::Lt) && !Cur().spaceBefore) {
      // The two are merged only when the < touches the =; "= <" with a blank between is not
      // merged.
      op = BinOp::Le;
      ++pos_;
    } else if (op == BinOp::Eq && At(Tok::Gt) && !Cur().spaceBefore) {
      op = BinOp::Ge;
      ++pos_;
    }
    // The right operand comes from the next tighter level, and the loop folds to the left, so "a -
    // b - c" becomes (a - b) - c.
    l = std::make_unique<BinaryExpr>(off, op, std::move(l), ParseOperand(level));
  }
}

ExprPtr Parser::ParseOperand(int level) {
  // Not stands below And; the operands of ^ may carry a sign, which binds tighter than ^ itself
  // in this language: -3 ^ 2 is 9, 2 ^ -1 is 0.5.
  switch (level) {
    case kAndLevel: return ParseNot();
    case kPowLevel: return ParseUnary();
    default: return ParseBinary(level + 1);
  }
}

// Linear search of the operator table. A token listed at a different level is not an operator
// here, so the caller's loop ends and a looser level takes the token.
bool Parser::OperatorAt(int level, BinOp& op) const {
  const Tok t = Cur().kind;
  for (const BinaryOperator& o : kBinaryOperators) {
    if (o.token == t && o.level == level) {
      op = o.op;
      return true;
    }
  }
  return false;
}

// Not applies to a whole comparison, so "Not a = b" parses as Not (a = b), and "Not Not x" nests.
ExprPtr Parser::ParseNot() {
  if (At(Tok::KwNot)) {
    const std::uint32_t off = Cur().offset;
    ++pos_;
    Enter();
    ExprPtr e = std::make_unique<UnaryExpr>(off, UnOp::Not, ParseNot());
    Leave();
    return e;
  }
  return ParseBinary(kCompareLevel);
}

// Signs nest, so "- - 3" gives Neg(Neg(3)). Not after a sign, as in "-Not x", is handed to
// ParseNot.
ExprPtr Parser::ParseUnary() {
  if (At(Tok::Minus) || At(Tok::Plus)) {
    const UnOp op = At(Tok::Minus) ? UnOp::Neg : UnOp::Plus;
    const std::uint32_t off = Cur().offset;
    ++pos_;
    Enter();
    ExprPtr e = std::make_unique<UnaryExpr>(off, op, ParseUnary());
    Leave();
    return e;
  }
  if (At(Tok::KwNot)) return ParseNot();
  return ParsePrimary();
}

// Number, string and date literals keep the value the lexer computed. True, False, Empty, Null and
// Nothing become constant literal values.
ExprPtr Parser::ParsePrimary() {
  const Token& t = Cur();
  const std::uint32_t off = t.offset;
  switch (t.kind) {
    case Tok::Number:
    case Tok::String:
    case Tok::DateLit: {
      ExprPtr e = std::make_unique<LiteralExpr>(off, t.value);
      ++pos_;
      return e;
    }
    case Tok::KwTrue: ++pos_; return std::make_unique<LiteralExpr>(off, Value::Bool(true));
    case Tok::KwFalse: ++pos_; return std::make_unique<LiteralExpr>(off, Value::Bool(false));
    case Tok::KwEmpty: ++pos_; return std::make_unique<LiteralExpr>(off, Value());
    case Tok::KwNull: ++pos_; return std::make_unique<LiteralExpr>(off, Value::Null());
    case Tok::KwNothing: ++pos_; return std::make_unique<LiteralExpr>(off, Value::Nothing());
    case Tok::LParen: {
      ++pos_;
      ExprPtr inner = ParseExpr();
      Expect(Tok::RParen, err::kExpectedRParen);
      if (At(Tok::LParen)) {
        // (f)(x), ((a))(0): parentheses around a plain name leave it the name that takes the
        // arguments, so a function is called with them rather than without.
        ExprPtr* core = &inner;
        while ((*core)->kind == ExprKind::Unary && static_cast<UnaryExpr&>(**core).op == UnOp::Paren)
          core = &static_cast<UnaryExpr&>(**core).operand;
        if ((*core)->kind == ExprKind::Name && !static_cast<NameExpr&>(**core).parens)
          return ParseChain(std::move(*core));
      }
      ExprPtr e = std::make_unique<UnaryExpr>(off, UnOp::Paren, std::move(inner));
      // (New C).Name, (x)(1): members and indices of a parenthesised value.
      if (At(Tok::LParen) || (At(Tok::Dot) && !Cur().spaceBefore)) return ParseChain(std::move(e));
      return e;
    }
    // New C inside an expression yields a NewExpr for the named class.
    case Tok::KwNew: {
      ++pos_;
      return std::make_unique<NewExpr>(off, ExpectName());
    }
    case Tok::Ident: {
      ExprPtr head = MakeName(t);
      ++pos_;
      return ParseChain(std::move(head));
    }
    case Tok::KwMe: {
      ++pos_;
      return ParseChain(std::make_unique<MeExpr>(off));
    }
    case Tok::Dot: {
      ++pos_;
      return ParseChain(std::make_unique<MemberExpr>(off, nullptr, ExpectMemberName()));
    }
    default: Fail(err::kExpectedExpression);
  }
}

// The first argument list attaches to a name or member that has none yet, and later lists wrap the
// expression in an IndexExpr. So "a(1)(2)" is Name a with (1), inside an IndexExpr with (2). Each
// step, including the last one that returns, counts one link.
ExprPtr Parser::ParseChain(ExprPtr head) {
  ChainScope chainScope(chain_);
  ExprPtr e = std::move(head);
  for (;;) {
    Link();
    if (At(Tok::LParen)) {
      ++pos_;
      ExprList args;
      ParseArgList(args);
      if (e->kind == ExprKind::Name && !static_cast<NameExpr&>(*e).parens) {
        static_cast<NameExpr&>(*e).args = std::move(args);
        static_cast<NameExpr&>(*e).parens = true;
      } else if (e->kind == ExprKind::Member && !static_cast<MemberExpr&>(*e).parens) {
        static_cast<MemberExpr&>(*e).args = std::move(args);
        static_cast<MemberExpr&>(*e).parens = true;
      } else {
        auto idx = std::make_unique<IndexExpr>(e->offset, std::move(e));
        idx->args = std::move(args);
        e = std::move(idx);
      }
      continue;
    }
    // A dot with a blank before it ends the chain, which leaves it to start a With member in a
    // bare argument list.
    if (At(Tok::Dot) && !Cur().spaceBefore) {
      ++pos_;
      const std::uint32_t off = Cur().offset;
      e = std::make_unique<MemberExpr>(off, std::move(e), ExpectMemberName());
      continue;
    }
    return e;
  }
}

// Called after "(" and consumes through ")". Empty slots become null, so "f(a,,c)" gives a, null,
// c, "f(a,)" gives a, null, and "f()" gives no entries.
void Parser::ParseArgList(ExprList& out) {
  Enter();
  if (Accept(Tok::RParen)) {
    Leave();
    return;
  }
  for (;;) {
    if (At(Tok::Comma)) {
      out.push_back(nullptr);
    } else if (At(Tok::RParen)) {
      out.push_back(nullptr);
      break;
    } else {
      out.push_back(ParseExpr());
    }
    if (!Accept(Tok::Comma)) break;
  }
  Expect(Tok::RParen, err::kExpectedRParen);
  Leave();
}

}  // namespace tf::vbs

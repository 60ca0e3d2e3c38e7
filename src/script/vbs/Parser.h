#pragma once
// The parser: tokens to a syntax tree, by recursive descent with the language's operator
// precedence. It checks the structure (blocks closed, Exit inside what it leaves, declarations
// where they may stand) and throws the language's compile errors with their positions.

#include <memory>
#include <vector>

#include "script/vbs/Ast.h"
#include "script/vbs/Token.h"

namespace tf::vbs {

class Parser {
 public:
  Parser(std::shared_ptr<const SourceText> source, std::vector<Token> tokens);

  // A whole script: statements, procedures and classes.
  std::unique_ptr<Program> ParseProgram();
  // One expression (for Eval).
  std::unique_ptr<Program> ParseExpressionProgram();

 private:
  enum class Scope { TopLevel, Procedure, Class };
  enum class Loop { Do, For };

  // Tokens.
  const Token& Cur() const { return toks_[pos_]; }
  const Token& PeekAt(std::size_t ahead) const;
  bool At(Tok k) const { return toks_[pos_].kind == k; }
  bool AtWord(const char* word) const;
  bool AtPropertyDecl() const;
  bool Accept(Tok k);
  void Expect(Tok k, int errorNumber);
  std::string ExpectName();
  std::string ExpectMemberName();
  bool AtEndOfStatement() const;
  void EndStatement();
  void SkipSeparators();
  [[noreturn]] void Fail(int number) const;
  [[noreturn]] void FailAt(int number, std::uint32_t offset) const;

  // Declarations.
  void ParseTopLevel();
  void ParseProcedure(bool isPublic, bool isDefault, std::uint32_t start);
  void ParseClass();
  void ParseClassBody(ClassDef& cls);
  bool ParseParams(Procedure& proc);  // true when the name had a parameter list
  void ParseDimList(std::vector<DimItem>& out);
  void ParseConstList(std::vector<ConstDecl>& out);

  // Statements.
  enum Stop : unsigned {
    kStopNone = 0,
    kStopEnd = 1,
    kStopElse = 2,
    kStopCase = 4,
    kStopLoop = 8,
    kStopNext = 16,
    kStopWend = 32,
  };
  void ParseBlock(Block& out, unsigned stops);
  bool AtStop(unsigned stops) const;
  StmtPtr ParseStatement(bool singleLine);
  StmtPtr ParseIf();
  void ParseSingleLineBody(Block& out, bool allowElse);
  StmtPtr ParseSelect();
  StmtPtr ParseFor();
  StmtPtr ParseDo();
  StmtPtr ParseWhile();
  StmtPtr ParseExit();
  StmtPtr ParseWith();
  StmtPtr ParseOnError();
  StmtPtr ParseReDim();
  StmtPtr ParseCallKeyword();
  StmtPtr ParseSet();
  StmtPtr ParseAssignOrCall();

  // Expressions. The binary operators have twelve levels of precedence, loosest first:
  // Imp, Eqv, Xor, Or, And, comparisons (= <> < <= > >= Is), &, + -, Mod, \, * /, ^.
  static constexpr int kAndLevel = 4;
  static constexpr int kCompareLevel = 5;
  static constexpr int kPowLevel = 11;
  ExprPtr ParseExpr();
  ExprPtr ParseBinary(int level);
  ExprPtr ParseOperand(int level);
  bool OperatorAt(int level, BinOp& op) const;
  ExprPtr ParseNot();
  ExprPtr ParseUnary();  // an operand of ^: a sign or Not, then a primary
  ExprPtr ParsePrimary();
  ExprPtr ParseChain(ExprPtr head);
  void ParseArgList(ExprList& out);  // after "(": arguments up to ")"
  void ParseBareArgs(ExprList& out);  // a statement's arguments without parentheses
  std::int32_t ParseBound();

  void Enter();
  void Leave() { --depth_; }
  void Link();

  std::shared_ptr<const SourceText> source_;
  std::vector<Token> toks_;
  std::size_t pos_ = 0;
  std::unique_ptr<Program> program_;
  Scope scope_ = Scope::TopLevel;
  Procedure* proc_ = nullptr;  // the procedure being parsed (the main code at top level)
  ClassDef* class_ = nullptr;
  std::vector<Loop> loops_;
  int withDepth_ = 0;
  int depth_ = 0;
  int chain_ = 0;
  bool sawStatement_ = false;
};

}  // namespace tf::vbs

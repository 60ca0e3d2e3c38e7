#pragma once
// Reads a formula text into an Ast anchored at a cell: relative references become offsets
// from that cell. Precedence, from loosest to tightest: comparison, "&", "+ -", "* /", "^",
// "%", unary "- +", intersection (a space), ":". Inside parentheses "," joins references
// into a union: SUM((A1:A3,A5)).
//
// Limits are the spreadsheet's: 8,192 characters and 64 levels of functions nested in one
// another. A chain of operators (1+2+3+...) is no nesting, however long; parentheses and signs
// may nest 255 deep.

#include <cstdint>
#include <string_view>
#include <vector>

#include "hosts/embedded/formula/Ast.h"
#include "hosts/embedded/formula/ParseError.h"
#include "hosts/embedded/formula/Token.h"

namespace tf::formula {

class Parser {
 public:
  // text is the formula without its leading "=".
  Parser(std::string_view text, std::int32_t anchorRow, std::int32_t anchorCol)
      : text_(text), anchorRow_(anchorRow), anchorCol_(anchorCol) {}

  bool Parse(Ast& ast, ParseError& error);

  // Longest formula text accepted (characters), the deepest nesting of functions, and of
  // parentheses, signs and functions together.
  static constexpr std::size_t kMaxLength = 8192;
  static constexpr int kMaxFunctionNesting = 64;
  static constexpr int kMaxDepth = 255;

 private:
  bool Comparison(std::uint32_t& out);
  bool Concat(std::uint32_t& out);
  bool Additive(std::uint32_t& out);
  bool Multiplicative(std::uint32_t& out);
  bool Power(std::uint32_t& out);
  bool PercentExpr(std::uint32_t& out);
  bool Unary(std::uint32_t& out);
  bool Intersection(std::uint32_t& out);
  bool RangeExpr(std::uint32_t& out);
  bool Primary(std::uint32_t& out);
  bool Call(std::uint32_t& out);
  bool ArrayConstant(std::uint32_t& out);

  std::uint32_t Add(Node node, std::initializer_list<std::uint32_t> children = {});
  std::uint32_t AddWithKids(Node node, const std::vector<std::uint32_t>& children);
  std::uint32_t RefFromToken(const Token& token);
  bool TryFold(std::uint32_t left, const Token& right);
  bool TryFoldLines(std::uint32_t left, const Token& right);
  bool IsReference(std::uint32_t node) const;
  bool Fail(const std::string& message);
  bool Unexpected();
  std::string Describe(std::size_t tokenIndex) const;
  const Token& Peek() const { return tokens_[at_]; }
  bool PeekOperator(Op op) const { return Peek().kind == TokenKind::Operator && Peek().op == op; }

  std::string_view text_;
  std::int32_t anchorRow_;
  std::int32_t anchorCol_;
  std::vector<Token> tokens_;
  std::size_t at_ = 0;
  Ast* ast_ = nullptr;
  std::vector<int> depth_;  // how deep the evaluator recurses below each node
  int calls_ = 0;           // functions open around the current position
  ParseError* error_ = nullptr;
};

}  // namespace tf::formula

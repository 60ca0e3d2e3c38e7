#include "hosts/embedded/formula/Parser.h"

#include <algorithm>
#include <utility>

#include "base/Address.h"
#include "base/Utf8.h"
#include "hosts/embedded/formula/FunctionTable.h"
#include "hosts/embedded/formula/Lexer.h"

namespace tf::formula {

namespace {

bool SameSheetName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

std::size_t CharPosition(std::string_view text, std::size_t byte) {
  return Utf8Length(text.substr(0, std::min(byte, text.size()))) + 1;
}

class DepthGuard {
 public:
  explicit DepthGuard(int& depth) : depth_(depth) { ++depth_; }
  ~DepthGuard() { --depth_; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;

 private:
  int& depth_;
};

thread_local int tRecursion = 0;

}  // namespace

bool Parser::Parse(Ast& ast, ParseError& error) {
  ast = Ast{};
  ast_ = &ast;
  error_ = &error;
  depth_.clear();
  at_ = 0;
  if (text_.size() > kMaxLength && CharPosition(text_, text_.size()) - 1 > kMaxLength) {
    error = {"the formula is longer than " + std::to_string(kMaxLength) + " characters", 1};
    return false;
  }
  Lexer lexer(text_);
  if (!lexer.Tokenize(tokens_, error)) {
    error.position = CharPosition(text_, error.position);
    return false;
  }
  if (Peek().kind == TokenKind::End) {
    error = {"the formula is empty", 1};
    return false;
  }
  std::uint32_t root = 0;
  tRecursion = 0;
  calls_ = 0;
  if (!Comparison(root)) return false;
  if (Peek().kind != TokenKind::End) return Unexpected();
  ast.root = root;
  return true;
}

bool Parser::Fail(const std::string& message) {
  const std::size_t byte = at_ < tokens_.size() ? tokens_[at_].pos : text_.size();
  *error_ = {message, CharPosition(text_, byte)};
  return false;
}

std::string Parser::Describe(std::size_t index) const {
  const Token& token = tokens_[index];
  if (token.kind == TokenKind::End) return "the end of the formula";
  const std::size_t end = index + 1 < tokens_.size() ? tokens_[index + 1].pos : text_.size();
  std::string_view spelling = text_.substr(token.pos, end - token.pos);
  while (!spelling.empty() && (spelling.back() == ' ' || spelling.back() == '\t' || spelling.back() == '\n' ||
                               spelling.back() == '\r'))
    spelling.remove_suffix(1);
  if (spelling.size() > 40) spelling = spelling.substr(0, 40);
  std::string quoted = "\"";
  quoted += spelling;
  quoted += "\"";
  return quoted;
}

bool Parser::Unexpected() {
  if (Peek().kind == TokenKind::End) return Fail("the formula ends too early");
  return Fail("unexpected " + Describe(at_));
}

std::uint32_t Parser::AddWithKids(Node node, const std::vector<std::uint32_t>& children) {
  int depth = 1;
  node.a = node.kind == NodeKind::Unary || node.kind == NodeKind::Percent || node.kind == NodeKind::Binary ||
                   node.kind == NodeKind::Call || node.kind == NodeKind::Paren
               ? static_cast<std::uint32_t>(ast_->kids.size())
               : node.a;
  // The evaluator walks the left operand of an arithmetic, comparison or "&" chain in a loop,
  // so only the right operand adds to the depth there.
  const bool chain = node.kind == NodeKind::Binary && node.op != Op::Range && node.op != Op::Intersect &&
                     node.op != Op::Union;
  for (std::size_t i = 0; i < children.size(); ++i) {
    const std::uint32_t child = children[i];
    ast_->kids.push_back(child);
    depth = std::max(depth, depth_[child] + (chain && i == 0 ? 0 : 1));
  }
  node.n = static_cast<std::uint32_t>(children.size());
  ast_->nodes.push_back(node);
  depth_.push_back(depth);
  return static_cast<std::uint32_t>(ast_->nodes.size() - 1);
}

std::uint32_t Parser::Add(Node node, std::initializer_list<std::uint32_t> children) {
  return AddWithKids(node, std::vector<std::uint32_t>(children));
}

bool Parser::Comparison(std::uint32_t& out) {
  DepthGuard guard(tRecursion);
  if (tRecursion > kMaxDepth) return Fail("the formula nests too deeply");
  if (!Concat(out)) return false;
  for (;;) {
    const Token& t = Peek();
    if (t.kind != TokenKind::Operator) return true;
    if (t.op != Op::Eq && t.op != Op::Ne && t.op != Op::Lt && t.op != Op::Le && t.op != Op::Gt && t.op != Op::Ge)
      return true;
    const Op op = t.op;
    ++at_;
    std::uint32_t right = 0;
    if (!Concat(right)) return false;
    out = Add(Node{NodeKind::Binary, op}, {out, right});
    if (depth_[out] > kMaxDepth) return Fail("the formula nests too deeply");
  }
}

bool Parser::Concat(std::uint32_t& out) {
  if (!Additive(out)) return false;
  while (PeekOperator(Op::Concat)) {
    ++at_;
    std::uint32_t right = 0;
    if (!Additive(right)) return false;
    out = Add(Node{NodeKind::Binary, Op::Concat}, {out, right});
    if (depth_[out] > kMaxDepth) return Fail("the formula nests too deeply");
  }
  return true;
}

bool Parser::Additive(std::uint32_t& out) {
  if (!Multiplicative(out)) return false;
  while (PeekOperator(Op::Add) || PeekOperator(Op::Sub)) {
    const Op op = Peek().op;
    ++at_;
    std::uint32_t right = 0;
    if (!Multiplicative(right)) return false;
    out = Add(Node{NodeKind::Binary, op}, {out, right});
    if (depth_[out] > kMaxDepth) return Fail("the formula nests too deeply");
  }
  return true;
}

bool Parser::Multiplicative(std::uint32_t& out) {
  if (!Power(out)) return false;
  while (PeekOperator(Op::Mul) || PeekOperator(Op::Div)) {
    const Op op = Peek().op;
    ++at_;
    std::uint32_t right = 0;
    if (!Power(right)) return false;
    out = Add(Node{NodeKind::Binary, op}, {out, right});
    if (depth_[out] > kMaxDepth) return Fail("the formula nests too deeply");
  }
  return true;
}

bool Parser::Power(std::uint32_t& out) {
  if (!PercentExpr(out)) return false;
  while (PeekOperator(Op::Pow)) {
    ++at_;
    std::uint32_t right = 0;
    if (!PercentExpr(right)) return false;
    out = Add(Node{NodeKind::Binary, Op::Pow}, {out, right});
    if (depth_[out] > kMaxDepth) return Fail("the formula nests too deeply");
  }
  return true;
}

bool Parser::PercentExpr(std::uint32_t& out) {
  if (!Unary(out)) return false;
  while (Peek().kind == TokenKind::Percent) {
    ++at_;
    out = Add(Node{NodeKind::Percent}, {out});
    if (depth_[out] > kMaxDepth) return Fail("the formula nests too deeply");
  }
  return true;
}

bool Parser::Unary(std::uint32_t& out) {
  if (PeekOperator(Op::Sub) || PeekOperator(Op::Add)) {
    DepthGuard guard(tRecursion);
    if (tRecursion > kMaxDepth) return Fail("the formula nests too deeply");
    const Op op = Peek().op == Op::Sub ? Op::Neg : Op::Plus;
    ++at_;
    std::uint32_t operand = 0;
    if (!Unary(operand)) return false;
    out = Add(Node{NodeKind::Unary, op}, {operand});
    if (depth_[out] > kMaxDepth) return Fail("the formula nests too deeply");
    return true;
  }
  return Intersection(out);
}

bool Parser::IsReference(std::uint32_t index) const {
  const Node& node = ast_->nodes[index];
  switch (node.kind) {
    case NodeKind::Ref:
    case NodeKind::Table:
    case NodeKind::Name: return true;
    case NodeKind::Binary: return node.op == Op::Range || node.op == Op::Intersect || node.op == Op::Union;
    case NodeKind::Paren: return IsReference(ast_->kids[node.a]);
    case NodeKind::Call: return node.fn != kUnknownFunction && FunctionTable::Instance().At(node.fn).ReturnsReference();
    default: return false;
  }
}

bool Parser::Intersection(std::uint32_t& out) {
  if (!RangeExpr(out)) return false;
  for (;;) {
    const Token& t = Peek();
    const bool startsReference = t.kind == TokenKind::Ref || t.kind == TokenKind::TableRef || t.kind == TokenKind::Name ||
                                 t.kind == TokenKind::Func || t.kind == TokenKind::LParen;
    if (!t.spaceBefore || !startsReference || !IsReference(out)) return true;
    std::uint32_t right = 0;
    if (!RangeExpr(right)) return false;
    out = Add(Node{NodeKind::Binary, Op::Intersect}, {out, right});
    if (depth_[out] > kMaxDepth) return Fail("the formula nests too deeply");
  }
}

bool Parser::TryFold(std::uint32_t left, const Token& right) {
  const Node& node = ast_->nodes[left];
  if (node.kind != NodeKind::Ref || right.kind != TokenKind::Ref) return false;
  RefNode& ref = ast_->refs[node.a];
  const RefNode& other = right.ref;
  // A spill's extent is known only when calculated: "A1#:C5" stays a range of two references.
  if (ref.area || ref.invalid || other.area || other.invalid || ref.spill || other.spill) return false;
  if (other.hasSheet && (!ref.hasSheet || !SameSheetName(ref.sheet, other.sheet))) return false;
  // Back to sheet coordinates, put the corners in order, then anchor again.
  RefCorner a = ref.first;
  if (!a.absRow) a.row += anchorRow_;
  if (!a.absCol) a.col += anchorCol_;
  RefCorner b = other.first;
  if (a.row > b.row) {
    std::swap(a.row, b.row);
    std::swap(a.absRow, b.absRow);
  }
  if (a.col > b.col) {
    std::swap(a.col, b.col);
    std::swap(a.absCol, b.absCol);
  }
  for (RefCorner* c : {&a, &b}) {
    if (!c->absRow) c->row -= anchorRow_;
    if (!c->absCol) c->col -= anchorCol_;
  }
  ref.first = a;
  ref.last = b;
  ref.area = true;
  return true;
}

namespace {

// Column letters within the sheet ("A", "xfd"): the column, else 0.
std::int32_t ColumnOfWord(std::string_view word) {
  if (word.empty() || word.size() > 3) return 0;
  std::int32_t col = 0;
  for (char c : word) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c < 'A' || c > 'Z') return 0;
    col = col * 26 + (c - 'A' + 1);
  }
  return col <= kMaxCols ? col : 0;
}

// Plain row digits within the sheet ("12"): the row, else 0.
std::int32_t RowOfNumber(std::string_view spelling) {
  if (spelling.empty() || spelling.size() > 7) return 0;
  std::int32_t row = 0;
  for (char c : spelling) {
    if (c < '0' || c > '9') return 0;
    row = row * 10 + (c - '0');
  }
  return row <= kMaxRows ? row : 0;
}

}  // namespace

// "A : C" and "1 : 3" (blanks around the colon) name whole columns and rows, as "A:C" does.
bool Parser::TryFoldLines(std::uint32_t left, const Token& right) {
  Node& node = ast_->nodes[left];
  RefNode ref;
  if (node.kind == NodeKind::Name && right.kind == TokenKind::Name && !right.ref.hasSheet) {
    const std::int32_t c1 = ColumnOfWord(ast_->texts[node.a]), c2 = ColumnOfWord(right.text);
    if (!c1 || !c2) return false;
    ref.wholeCols = true;
    ref.first = {1, std::min(c1, c2) - anchorCol_, true, false};
    ref.last = {kMaxRows, std::max(c1, c2) - anchorCol_, true, false};
    if (node.aux != kNone) {
      ref.hasSheet = true;
      ref.sheet = ast_->texts[node.aux];
    }
  } else if (node.kind == NodeKind::Number && right.kind == TokenKind::Number) {
    const std::int32_t r1 = RowOfNumber(ast_->texts[node.aux]), r2 = RowOfNumber(right.text);
    if (!r1 || !r2) return false;
    ref.wholeRows = true;
    ref.first = {std::min(r1, r2) - anchorRow_, 1, false, true};
    ref.last = {std::max(r1, r2) - anchorRow_, kMaxCols, false, true};
  } else {
    return false;
  }
  ref.area = true;
  ast_->refs.push_back(std::move(ref));
  node = Node{NodeKind::Ref};
  node.a = static_cast<std::uint32_t>(ast_->refs.size() - 1);
  return true;
}

bool Parser::RangeExpr(std::uint32_t& out) {
  if (!Primary(out)) return false;
  while (PeekOperator(Op::Range)) {
    ++at_;
    if (TryFold(out, Peek()) || TryFoldLines(out, Peek())) {
      ++at_;
      continue;
    }
    std::uint32_t right = 0;
    if (!Primary(right)) return false;
    out = Add(Node{NodeKind::Binary, Op::Range}, {out, right});
    if (depth_[out] > kMaxDepth) return Fail("the formula nests too deeply");
  }
  return true;
}

std::uint32_t Parser::RefFromToken(const Token& token) {
  RefNode ref = token.ref;
  for (RefCorner* c : {&ref.first, &ref.last}) {
    if (!c->absRow) c->row -= anchorRow_;
    if (!c->absCol) c->col -= anchorCol_;
  }
  ast_->refs.push_back(std::move(ref));
  Node node{NodeKind::Ref};
  node.a = static_cast<std::uint32_t>(ast_->refs.size() - 1);
  return Add(node);
}

bool Parser::Primary(std::uint32_t& out) {
  const Token& t = Peek();
  switch (t.kind) {
    case TokenKind::Number: {
      Node node{NodeKind::Number};
      node.a = static_cast<std::uint32_t>(ast_->numbers.size());
      ast_->numbers.push_back(t.number);
      node.aux = static_cast<std::uint32_t>(ast_->texts.size());
      ast_->texts.push_back(t.text);
      ++at_;
      out = Add(node);
      return true;
    }
    case TokenKind::String: {
      Node node{NodeKind::Text};
      node.a = static_cast<std::uint32_t>(ast_->texts.size());
      ast_->texts.push_back(t.text);
      ++at_;
      out = Add(node);
      return true;
    }
    case TokenKind::Error: {
      Node node{NodeKind::Error};
      node.a = static_cast<std::uint32_t>(t.error);
      ++at_;
      out = Add(node);
      return true;
    }
    case TokenKind::Ref:
      out = RefFromToken(t);
      ++at_;
      return true;
    case TokenKind::TableRef: {
      Node node{NodeKind::Table};
      node.a = static_cast<std::uint32_t>(ast_->tables.size());
      ast_->tables.push_back(TableRefNode{t.table, t.text});
      ++at_;
      out = Add(node);
      return true;
    }
    case TokenKind::Name: {
      if (!t.ref.hasSheet && (SameSheetName(t.text, "TRUE") || SameSheetName(t.text, "FALSE"))) {
        Node node{NodeKind::Bool};
        node.a = SameSheetName(t.text, "TRUE") ? 1 : 0;
        ++at_;
        out = Add(node);
        return true;
      }
      Node node{NodeKind::Name};
      node.a = static_cast<std::uint32_t>(ast_->texts.size());
      ast_->texts.push_back(t.text);
      if (t.ref.hasSheet) {
        node.aux = static_cast<std::uint32_t>(ast_->texts.size());
        ast_->texts.push_back(t.ref.sheet);
      }
      ++at_;
      out = Add(node);
      return true;
    }
    case TokenKind::Func: return Call(out);
    case TokenKind::LParen: {
      ++at_;
      std::uint32_t inner = 0;
      if (!Comparison(inner)) return false;
      // "(A1:A3,A5)": a comma inside parentheses joins references into one.
      while (Peek().kind == TokenKind::Comma) {
        if (!IsReference(inner)) return Fail("\",\" inside parentheses joins references only");
        ++at_;
        std::uint32_t next = 0;
        if (!Comparison(next)) return false;
        if (!IsReference(next)) return Fail("\",\" inside parentheses joins references only");
        inner = Add(Node{NodeKind::Binary, Op::Union}, {inner, next});
        if (depth_[inner] > kMaxDepth) return Fail("the formula nests too deeply");
      }
      if (Peek().kind != TokenKind::RParen) {
        if (Peek().kind == TokenKind::End) return Fail("a \"(\" has no closing \")\"");
        return Fail("expected \")\" but found " + Describe(at_));
      }
      ++at_;
      out = Add(Node{NodeKind::Paren}, {inner});
      if (depth_[out] > kMaxDepth) return Fail("the formula nests too deeply");
      return true;
    }
    case TokenKind::LBrace: return ArrayConstant(out);
    default: return Unexpected();
  }
}

bool Parser::Call(std::uint32_t& out) {
  const Token& name = Peek();
  const std::string written = name.text;
  const std::size_t nameToken = at_;
  at_ += 2;  // the name and its "("
  if (++calls_ > kMaxFunctionNesting) {
    at_ = nameToken;
    std::string message = "the formula nests more than ";
    message += std::to_string(kMaxFunctionNesting);
    message += " levels of functions";
    return Fail(message);
  }
  std::vector<std::uint32_t> args;
  if (Peek().kind == TokenKind::RParen) {
    ++at_;
  } else {
    for (;;) {
      std::uint32_t arg = 0;
      if (Peek().kind == TokenKind::Comma || Peek().kind == TokenKind::RParen) {
        arg = Add(Node{NodeKind::Missing});
      } else {
        DepthGuard guard(tRecursion);
        if (!Comparison(arg)) return false;
      }
      args.push_back(arg);
      if (args.size() > 255) return Fail("a function takes at most 255 arguments");
      if (Peek().kind == TokenKind::Comma) {
        ++at_;
        continue;
      }
      if (Peek().kind == TokenKind::RParen) {
        ++at_;
        break;
      }
      if (Peek().kind == TokenKind::End) return Fail("the \"(\" of " + written + " has no closing \")\"");
      return Fail("expected \",\" or \")\" but found " + Describe(at_));
    }
  }
  --calls_;
  const FunctionTable& table = FunctionTable::Instance();
  const std::uint16_t id = table.Find(written);
  if (id != kUnknownFunction) {
    const FunctionSpec& spec = table.At(id);
    if (args.size() < spec.minArgs || args.size() > spec.maxArgs) {
      at_ = nameToken;
      std::size_t count = spec.minArgs;
      std::string message = std::string(spec.name) + " takes ";
      if (spec.minArgs != spec.maxArgs) {
        count = args.size() < spec.minArgs ? spec.minArgs : spec.maxArgs;
        message += args.size() < spec.minArgs ? "at least " : "at most ";
      }
      message += std::to_string(count) + (count == 1 ? " argument" : " arguments");
      return Fail(message + ", not " + std::to_string(args.size()));
    }
  }
  Node node{NodeKind::Call};
  node.fn = id;
  node.aux = static_cast<std::uint32_t>(ast_->texts.size());
  ast_->texts.push_back(written);
  out = AddWithKids(node, args);
  if (depth_[out] > kMaxDepth) return Fail("the formula nests too deeply");
  return true;
}

bool Parser::ArrayConstant(std::uint32_t& out) {
  ++at_;  // "{"
  std::vector<std::vector<Variant>> rows(1);
  for (;;) {
    const Token& t = Peek();
    Variant value;
    bool negative = false;
    if (t.kind == TokenKind::Operator && (t.op == Op::Sub || t.op == Op::Add)) {
      negative = t.op == Op::Sub;
      ++at_;
      if (Peek().kind != TokenKind::Number) return Fail("an array constant holds only numbers, texts, TRUE, FALSE and errors");
    }
    const Token& v = Peek();
    if (v.kind == TokenKind::Number) {
      value = Variant(negative ? -v.number : v.number);
    } else if (v.kind == TokenKind::String) {
      value = Variant(v.text);
    } else if (v.kind == TokenKind::Error) {
      value = Variant::Error(v.error);
    } else if (v.kind == TokenKind::Ref && v.ref.invalid && !v.ref.hasSheet) {
      value = Variant::Error(ErrorCode::Ref);
    } else if (v.kind == TokenKind::Name && !v.ref.hasSheet &&
               (SameSheetName(v.text, "TRUE") || SameSheetName(v.text, "FALSE"))) {
      value = Variant(SameSheetName(v.text, "TRUE"));
    } else {
      return Fail("an array constant holds only numbers, texts, TRUE, FALSE and errors");
    }
    ++at_;
    rows.back().push_back(std::move(value));
    if (rows.size() * rows.front().size() > 65536) return Fail("the array constant is too large");
    const Token& sep = Peek();
    if (sep.kind == TokenKind::Comma) {
      ++at_;
    } else if (sep.kind == TokenKind::Semicolon) {
      ++at_;
      rows.emplace_back();
    } else if (sep.kind == TokenKind::RBrace) {
      ++at_;
      break;
    } else {
      return Fail("expected \",\", \";\" or \"}\" in the array constant but found " + Describe(at_));
    }
  }
  for (const auto& row : rows)
    if (row.size() != rows.front().size()) return Fail("the rows of the array constant differ in length");
  auto block = std::make_shared<Block>(static_cast<std::int32_t>(rows.size()),
                                       static_cast<std::int32_t>(rows.front().size()));
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < rows[r].size(); ++c)
      (*block)(static_cast<std::int32_t>(r + 1), static_cast<std::int32_t>(c + 1)) = std::move(rows[r][c]);
  Node node{NodeKind::Array};
  node.a = static_cast<std::uint32_t>(ast_->arrays.size());
  ast_->arrays.push_back(std::move(block));
  out = Add(node);
  return true;
}

}  // namespace tf::formula

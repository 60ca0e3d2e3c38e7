/*
 * Turns formula text or an edited tree into an immutable Formula and answers questions about it
 * from its Ast. The constructor runs Scan once to set the feature flags and to mark, for each
 * reference, whether only its address is used. Parse also keeps the typed text and the cell it was
 * typed in, so Text can hand that text back at that cell. Precedents depends on the addressOnly_
 * marks made by Scan. HyperlinkTarget and ResultFormatHint look only at the outermost node, seen
 * through parentheses.
 */
#include "hosts/embedded/formula/Formula.h"

#include "base/Text.h"
#include "hosts/embedded/formula/Evaluator.h"
#include "hosts/embedded/formula/FnSupport.h"
#include "hosts/embedded/formula/FormulaPrinter.h"
#include "hosts/embedded/formula/FunctionTable.h"
#include "hosts/embedded/formula/Lexer.h"
#include "hosts/embedded/formula/Parser.h"

namespace tf::formula {

Formula::Formula(Ast ast) : ast_(std::move(ast)) { Scan(); }

void Formula::Scan() {
  const FunctionTable& table = FunctionTable::Instance();
  // Sized to the reference count so Precedents can index it by reference; a reference left false
  // counts as read.
  addressOnly_.assign(ast_.refs.size(), false);
  for (const Node& node : ast_.nodes) {
    if (node.kind == NodeKind::Name) usesNames_ = true;
    if (node.kind == NodeKind::Table) usesTables_ = true;
    // A name whose aux is set carries a sheet prefix, so it is sheet-scoped.
    if (node.kind == NodeKind::Name && node.aux != kNone) namesSheets_ = true;
    // An unknown function has no spec, so its arguments are never marked address-only.
    if (node.kind != NodeKind::Call || node.fn == kUnknownFunction) continue;
    const FunctionSpec& spec = table.At(node.fn);
    if (spec.IsVolatile()) volatile_ = true;
    if ((spec.flags & kSubtotal) != 0) subtotal_ = true;
    for (std::uint32_t i = 0; i < node.n; ++i) {
      // Only argument positions the table marks as Address count. In ROW((A1)), for example, the
      // parentheses are skipped and A1 is marked.
      if (table.Arg(node.fn, i) != ArgKind::Address) continue;
      const Node* arg = &ast_.Kid(node, i);
      while (arg->kind == NodeKind::Paren) arg = &ast_.Kid(*arg, 0);
      // The extent of a spill ("A1#") comes from its dynamic array's cell, which is read.
      if (arg->kind == NodeKind::Ref && !ast_.refs[arg->a].spill) addressOnly_[arg->a] = true;
    }
  }
  // A sheet-qualified reference also counts, as well as a sheet-scoped name.
  for (const RefNode& ref : ast_.refs)
    if (ref.hasSheet) namesSheets_ = true;
}

std::vector<std::string> Formula::UnknownFunctions() const {
  std::vector<std::string> names;
  for (const Node& node : ast_.nodes) {
    if (node.kind != NodeKind::Call || node.fn != kUnknownFunction) continue;
    const std::string& name = ast_.texts[node.aux];
    bool seen = false;
    // Duplicates are found without regard to case, and the first spelling is kept: "foo(1)+FOO(2)"
    // gives ["foo"].
    for (const std::string& n : names) seen = seen || EqualsNoCase(n, name);
    if (!seen) names.push_back(name);
  }
  return names;
}

FormulaPtr Formula::Parse(std::string_view text, std::int32_t row, std::int32_t col, ParseError& error) {
  std::string_view body = text;
  // Counts the stripped blanks and "=" so that a parse error position in body maps back onto text.
  // For "  =SUM(" skipped is 3.
  std::size_t skipped = 0;
  while (!body.empty() && (body.front() == ' ' || body.front() == '\t' || body.front() == '\n' || body.front() == '\r')) {
    body.remove_prefix(1);
    ++skipped;
  }
  if (!body.empty() && body.front() == '=') {
    body.remove_prefix(1);
    ++skipped;
  }
  Ast ast;
  Parser parser(body, row, col);
  if (!parser.Parse(ast, error)) {
    error.position += skipped;
    return nullptr;
  }
  auto formula = std::shared_ptr<Formula>(new Formula(std::move(ast)));
  // source_ is "=" plus body, so leading blanks are dropped and trailing ones kept.
  formula->source_.reserve(body.size() + 1);
  formula->source_.push_back('=');
  formula->source_ += body;
  formula->sourceRow_ = row;
  formula->sourceCol_ = col;
  return formula;
}

FormulaPtr Formula::FromTree(Ast ast) { return std::shared_ptr<Formula>(new Formula(std::move(ast))); }

std::string Formula::Normalized(std::string_view text) {
  std::string_view body = text;
  while (!body.empty() && (body.front() == ' ' || body.front() == '\t' || body.front() == '\n' || body.front() == '\r'))
    body.remove_prefix(1);
  if (!body.empty() && body.front() == '=') body.remove_prefix(1);
  std::string out = "=";
  out += body;
  std::vector<Token> tokens;
  ParseError error;
  Lexer lexer(body);
  // If lexing fails, the text comes back with only its blanks and "=" normalized.
  if (!lexer.Tokenize(tokens, error)) return out;
  // Each token ends where the next one starts, so the last token is never capitalized itself.
  for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
    const Token& t = tokens[i];
    const bool known = t.kind == TokenKind::Func && FunctionTable::Instance().Find(t.text) != kUnknownFunction;
    const bool word = known || t.kind == TokenKind::Ref || t.kind == TokenKind::Error ||
                      (t.kind == TokenKind::Name && !t.ref.hasSheet && (EqualsNoCase(t.text, "TRUE") || EqualsNoCase(t.text, "FALSE")));
    if (!word) continue;
    // Capitals from after the sheet prefix (if any) to the end of the token.
    std::size_t from = t.pos, to = tokens[i + 1].pos;
    while (to > from && (body[to - 1] == ' ' || body[to - 1] == '\t' || body[to - 1] == '\n' || body[to - 1] == '\r')) --to;
    // For a sheet-qualified reference, only the text after its last "!" is raised, so the sheet
    // name keeps its case. An invalid one is left entirely as typed.
    if (t.kind == TokenKind::Ref && t.ref.hasSheet) {
      const std::size_t bang = body.rfind('!', to - 1);
      if (bang == std::string_view::npos || bang < from) continue;
      from = bang + 1;
      if (t.ref.invalid) continue;
    }
    for (std::size_t k = from; k < to; ++k) {
      // out has "=" in front of body, so body position k is out[k + 1].
      char& c = out[k + 1];
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return out;
}

std::string Formula::Text(std::int32_t row, std::int32_t col) const {
  // Relative references shift from cell to cell, so the typed text is right only where it was
  // typed. Anywhere else the tree is printed.
  if (!source_.empty() && row == sourceRow_ && col == sourceCol_) return source_;
  return PrintFormula(ast_, row, col);
}

void Formula::Precedents(const CellSource& source, int sheet, std::int32_t row, std::int32_t col,
                         std::vector<Area>& out, int depth) const {
  for (std::size_t i = 0; i < ast_.refs.size(); ++i) {
    if (!addressOnly_[i]) Evaluator::ResolveAll(source, ast_.refs[i], sheet, row, col, out);
  }
  for (const TableRefNode& table : ast_.tables) {
    Area area;
    ErrorCode error = ErrorCode::Ref;
    // A table reference that cannot be resolved is dropped; error is not looked at.
    if (source.TableCells(table.ref, sheet, row, col, area, error)) out.push_back(area);
  }
  if (!usesNames_ || depth > 32) return;  // names that name each other go no deeper
  for (const Node& node : ast_.nodes) {
    if (node.kind != NodeKind::Name) continue;
    int scope = sheet;
    // A sheet-qualified name is looked up in the named sheet's scope. An unknown sheet gives a
    // negative id and the name is skipped.
    if (node.aux != kNone) scope = source.SheetId(ast_.texts[node.aux]);
    if (scope < 0) continue;
    // Tried in order: a name bound to an area, then a name bound to a formula (followed
    // recursively), then the bare word as a whole table.
    if (auto area = source.DefinedName(ast_.texts[node.a], scope)) {
      out.push_back(*area);
      continue;
    }
    int nameSheet = -1;
    if (const auto f = source.NameFormula(ast_.texts[node.a], scope, nameSheet)) {
      // The name's own formula is read on the sheet the name belongs to, or on the caller's sheet
      // when nameSheet stays negative.
      f->Precedents(source, nameSheet >= 0 ? nameSheet : sheet, row, col, out, depth + 1);
      continue;
    }
    embedded::TableRef whole;  // a table's name alone
    whole.table = ast_.texts[node.a];
    Area area;
    ErrorCode error = ErrorCode::Ref;
    // Only an unqualified name can stand for a whole table.
    if (node.aux == kNone && source.TableCells(whole, sheet, row, col, area, error)) out.push_back(area);
  }
}

namespace {

// The outermost node, looking through parentheses.
const Node& Outermost(const Ast& ast) {
  const Node* node = &ast.nodes[ast.root];
  while (node->kind == NodeKind::Paren) node = &ast.Kid(*node, 0);
  return *node;
}

bool IsCallTo(const Node& node, std::string_view name) {
  return node.kind == NodeKind::Call && node.fn != kUnknownFunction &&
         FunctionTable::Instance().At(node.fn).name == name;
}

}  // namespace

std::optional<std::string> Formula::HyperlinkTarget(const CellSource& source, int sheet, std::int32_t row,
                                                    std::int32_t col) const {
  const Node& top = Outermost(ast_);
  // HYPERLINK with no arguments gives nothing.
  if (!IsCallTo(top, "HYPERLINK") || top.n < 1) return std::nullopt;
  Evaluator evaluator(source);
  // Only the first argument is evaluated, in the given cell.
  const Value link = evaluator.EvaluateNode(ast_, ast_.KidIndex(top, 0), sheet, row, col);
  const EvalContext cx{&source, sheet, row, col};
  // A range or array result is reduced to one value before it is checked for an error and turned
  // into text.
  const Variant v = ScalarOf(cx, link);
  if (v.IsError()) return std::nullopt;
  return CoerceToText(v);
}

std::string_view Formula::ResultFormatHint() const {
  const Node& top = Outermost(ast_);
  // The match is on the outermost call only. "=(DATE(1,2,3))" gets a hint, but "=DATE(1,2,3)+1"
  // does not, because its top node is the "+".
  if (IsCallTo(top, "DATE") || IsCallTo(top, "TODAY")) return "m/d/yyyy";
  if (IsCallTo(top, "NOW")) return "m/d/yyyy h:mm";
  if (IsCallTo(top, "TIME")) return "h:mm AM/PM";
  return {};
}

}  // namespace tf::formula

/*
 * Writes an Ast back out as "=..." text for a given cell. Relative references are offset by (row,
 * col) and written in A1 style, and a reference that falls off the sheet is written "#REF!".
 * Printer walks the nodes recursively and appends to a single buffer, out_. Its helpers spell the
 * operators, quote strings and sheet names, and decide where a blank must go around ":" so the
 * printed text reads back as the same tree. PrintFormula adds the leading "=".
 */
#include "hosts/embedded/formula/FormulaPrinter.h"

#include <cctype>
#include <vector>

#include "base/Address.h"
#include "hosts/embedded/formula/Coerce.h"
#include "hosts/embedded/formula/FunctionTable.h"

namespace tf::formula {

namespace {

// Neg and Sub both print "-", and Plus and Add both print "+". Intersect is a blank, Union is a
// comma, and None prints nothing.
const char* OpText(Op op) {
  switch (op) {
    case Op::Add: return "+";
    case Op::Sub: return "-";
    case Op::Mul: return "*";
    case Op::Div: return "/";
    case Op::Pow: return "^";
    case Op::Concat: return "&";
    case Op::Eq: return "=";
    case Op::Ne: return "<>";
    case Op::Lt: return "<";
    case Op::Le: return "<=";
    case Op::Gt: return ">";
    case Op::Ge: return ">=";
    case Op::Range: return ":";
    case Op::Intersect: return " ";
    case Op::Neg: return "-";
    case Op::Plus: return "+";
    case Op::Union: return ",";
    case Op::None: break;
  }
  return "";
}

// Embedded quotes are doubled: He said "hi" becomes "He said ""hi""".
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

// A sheet name as a reference writes it: bare when it is a plain word that cannot be read as
// a cell ("Sheet2", "Data_2024"), in quotes otherwise ("'My Sheet'", "'A1'", "'It''s'").
bool PlainSheetName(const std::string& name);

// A sheet name with its "!", or the first and last sheets of a reference across sheets.
std::string SheetPrefix(const std::string& name, const std::string& last = {}) {
  // A range across sheets is left bare only when both names are plain. Otherwise "first:last" goes
  // inside one pair of quotes with each apostrophe doubled: It's and Q2 give 'It''s:Q2'!.
  if (last.empty()) {
    if (PlainSheetName(name)) return name + "!";
  } else if (PlainSheetName(name) && PlainSheetName(last)) {
    return name + ":" + last + "!";
  }
  std::string out = "'";
  for (char c : last.empty() ? name : name + ":" + last) {
    out.push_back(c);
    if (c == '\'') out.push_back('\'');
  }
  return out + "'!";
}

bool PlainSheetName(const std::string& name) {
  // A plain name starts with a letter or "_" and holds only ASCII letters, digits, "_" and ".".
  bool plain = !name.empty() && (std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_');
  for (char c : name) {
    const bool word = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
    if (!word) plain = false;
  }
  if (plain) {
    // Letters then digits within the sheet's limits read as a cell; R1C1 forms as well.
    std::size_t i = 0;
    std::int64_t col = 0, row = 0;
    // Reads up to four leading letters as a column number. For "AB12", col = 1*26+2 = 28 and row =
    // 12; both are in range, so the name needs quotes. "ABCD1" has four letters and is not read as
    // a cell this way.
    while (i < name.size() && std::isalpha(static_cast<unsigned char>(name[i])) && i < 4)
      col = col * 26 + (std::toupper(static_cast<unsigned char>(name[i++])) - 'A' + 1);
    const std::size_t letters = i;
    // The loop stops once row exceeds kMaxRows, so long digit runs cannot overflow.
    while (i < name.size() && std::isdigit(static_cast<unsigned char>(name[i])) && row <= kMaxRows)
      row = row * 10 + (name[i++] - '0');
    if (i == name.size() && letters >= 1 && letters <= 3 && col <= kMaxCols && row >= 1 && row <= kMaxRows)
      plain = false;
    // A lone R or C reads as a whole row or column in R1C1, so it needs quotes.
    const bool rc = name.size() == 1 && (name[0] == 'R' || name[0] == 'r' || name[0] == 'C' || name[0] == 'c');
    if (rc || ParseR1C1(name).has_value()) plain = false;
  }
  return plain;
}

std::string UpperAscii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

class Printer {
 public:
  Printer(const Ast& ast, std::int32_t row, std::int32_t col) : ast_(ast), row_(row), col_(col) {}

  void Node(std::uint32_t index) {
    const formula::Node& node = ast_.nodes[index];
    switch (node.kind) {
      // A number is written from its stored text rather than reformatted.
      case NodeKind::Number: out_ += ast_.texts[node.aux]; return;
      case NodeKind::Text: out_ += Quoted(ast_.texts[node.a]); return;
      case NodeKind::Bool: out_ += node.a ? "TRUE" : "FALSE"; return;
      case NodeKind::Error: out_ += ErrorText(static_cast<ErrorCode>(node.a)); return;
      // A missing argument prints nothing, so "SUM(1,)" keeps its empty argument.
      case NodeKind::Missing: return;
      case NodeKind::Ref: Ref(ast_.refs[node.a]); return;
      case NodeKind::Name:
        if (node.aux != kNone) out_ += SheetPrefix(ast_.texts[node.aux]);
        out_ += ast_.texts[node.a];
        return;
      case NodeKind::Unary:
        out_ += OpText(node.op);
        Node(ast_.KidIndex(node, 0));
        return;
      case NodeKind::Percent:
        Node(ast_.KidIndex(node, 0));
        out_ += "%";
        return;
      case NodeKind::Binary: {
        // A long chain (1+2+3+...) leans left: its left spine is walked in a loop.
        std::vector<std::uint32_t> spine{index};
        // Collects the left spine so that long left-leaning chains need no deep recursion; right
        // operands still recurse. For 1+2+3 the bottom is 1, and the walk back up appends "+2" and
        // then "+3".
        std::uint32_t bottom = ast_.KidIndex(node, 0);
        while (ast_.nodes[bottom].kind == NodeKind::Binary) {
          spine.push_back(bottom);
          bottom = ast_.KidIndex(ast_.nodes[bottom], 0);
        }
        Node(bottom);
        for (auto it = spine.rbegin(); it != spine.rend(); ++it) {
          const formula::Node& step = ast_.nodes[*it];
          // "11:$2:$5" would read as rows 11:$2 first; a blank keeps a bare number or name on
          // the left of ":" apart from what follows.
          if (step.op != Op::Range) {
            out_ += OpText(step.op);
            Node(ast_.KidIndex(step, 1));
            continue;
          }
          // "S:BB!D" would read as a reference across sheets S to BB; a blank keeps a word on
          // the left of ":" apart from a sheet name that starts the right side too.
          std::string left = std::move(out_);
          // The right side is printed into an empty buffer so its start can be checked before the
          // two sides are joined.
          out_.clear();
          Node(ast_.KidIndex(step, 1));
          // A blank is needed when the left side ends in a bare number or name, or when it ends in
          // a word and the right side starts with a sheet prefix: "S" and "BB!D" give "S : BB!D".
          const bool apart = EndsBare(ast_.KidIndex(step, 0)) || (EndsInWord(left) && StartsWithSheet(out_));
          out_ = std::move(left) + (apart ? " : " : ":") + out_;
        }
        return;
      }
      case NodeKind::Call:
        // Known function names are written in capitals, and unknown ones exactly as written.
        out_ += node.fn == kUnknownFunction ? ast_.texts[node.aux] : UpperAscii(ast_.texts[node.aux]);
        out_ += "(";
        for (std::uint32_t i = 0; i < node.n; ++i) {
          if (i) out_ += ",";
          Node(ast_.KidIndex(node, i));
        }
        out_ += ")";
        return;
      case NodeKind::Array: Array(*ast_.arrays[node.a]); return;
      case NodeKind::Paren:
        out_ += "(";
        Node(ast_.KidIndex(node, 0));
        out_ += ")";
        return;
      case NodeKind::Table: out_ += ast_.tables[node.a].text; return;
    }
  }

  std::string Take() { return std::move(out_); }

  // True when a node's text ends with a bare number or name.
  static bool WordChar(char c) {
    // "$" and "." count as word characters, so "$A" or "1.5" ends in a word.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '$';
  }
  static bool EndsInWord(const std::string& text) { return !text.empty() && WordChar(text.back()); }
  // A bare sheet name (or first sheet of a range of sheets) at the start: "BB!D", "S1:S2!A1".
  static bool StartsWithSheet(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && WordChar(text[i])) ++i;
    // Also accepts the "S1:S2!" form. A ":" with no word after it does not start a sheet name.
    if (i > 0 && i < text.size() && text[i] == ':') {
      const std::size_t second = ++i;
      while (i < text.size() && WordChar(text[i])) ++i;
      if (i == second) return false;
    }
    return i > 0 && i < text.size() && text[i] == '!';
  }

  // Follows the rightmost operand through binary and unary nodes. Parentheses, percent, references
  // and the rest do not end bare.
  bool EndsBare(std::uint32_t index) const {
    const formula::Node& node = ast_.nodes[index];
    switch (node.kind) {
      case NodeKind::Number:
      case NodeKind::Name: return true;
      case NodeKind::Binary: return EndsBare(ast_.KidIndex(node, 1));
      case NodeKind::Unary: return EndsBare(ast_.KidIndex(node, 0));
      default: return false;
    }
  }

 private:
  void Ref(const RefNode& ref) {
    // The sheet prefix is written even when the reference is invalid, giving "Data!#REF!".
    if (ref.hasSheet) out_ += SheetPrefix(ref.sheet, ref.lastSheet);
    std::string text;
    // If any corner falls outside the sheet after offsetting, the whole reference prints as
    // "#REF!".
    if (ref.invalid || !RefText(ref, text)) {
      out_ += "#REF!";
      return;
    }
    out_ += text;
    if (ref.spill) out_ += '#';
  }

  bool ColumnPart(const RefCorner& c, std::string& out) const {
    // A relative column is an offset from col_, computed in 64 bits. An offset of -2 in column 2
    // gives 0 and fails.
    const std::int64_t col = c.absCol ? c.col : static_cast<std::int64_t>(c.col) + col_;
    if (col < 1 || col > kMaxCols) return false;
    if (c.absCol) out += "$";
    out += ColumnLetters(static_cast<std::int32_t>(col));
    return true;
  }

  bool RowPart(const RefCorner& c, std::string& out) const {
    const std::int64_t row = c.absRow ? c.row : static_cast<std::int64_t>(c.row) + row_;
    if (row < 1 || row > kMaxRows) return false;
    if (c.absRow) out += "$";
    out += std::to_string(row);
    return true;
  }

  bool RefText(const RefNode& ref, std::string& out) const {
    // A copy can turn "B2:$D2" around ("XFC9:$D9"); corners are written in order, as read.
    RefCorner first = ref.first, last = ref.last;
    const auto rowOf = [&](const RefCorner& c) { return c.absRow ? c.row : static_cast<std::int64_t>(c.row) + row_; };
    const auto colOf = [&](const RefCorner& c) { return c.absCol ? c.col : static_cast<std::int64_t>(c.col) + col_; };
    // Each swap moves the "$" flag with its value, so every part keeps its own absoluteness.
    if (rowOf(first) > rowOf(last)) {
      std::swap(first.row, last.row);
      std::swap(first.absRow, last.absRow);
    }
    if (colOf(first) > colOf(last)) {
      std::swap(first.col, last.col);
      std::swap(first.absCol, last.absCol);
    }
    // Whole columns print as "A:C" and whole rows as "1:3". The ":" is appended only after the
    // first part succeeds.
    if (ref.wholeCols) return ColumnPart(first, out) && (out += ":", ColumnPart(last, out));
    if (ref.wholeRows) return RowPart(first, out) && (out += ":", RowPart(last, out));
    if (!ColumnPart(first, out) || !RowPart(first, out)) return false;
    // A single-cell reference stops after its first corner.
    if (!ref.area) return true;
    out += ":";
    return ColumnPart(last, out) && RowPart(last, out);
  }

  void Array(const Block& block) {
    out_ += "{";
    // The block is 1-based. Rows are separated by ";" and columns by ",".
    for (std::int32_t r = 1; r <= block.Rows(); ++r) {
      if (r > 1) out_ += ";";
      for (std::int32_t c = 1; c <= block.Cols(); ++c) {
        if (c > 1) out_ += ",";
        const Variant& v = block(r, c);
        // Strings are quoted; numbers, booleans and errors go through text coercion.
        out_ += v.IsString() ? Quoted(v.Text()) : CoerceToText(v);
      }
    }
    out_ += "}";
  }

  const Ast& ast_;
  std::int32_t row_;
  std::int32_t col_;
  std::string out_;
};

}  // namespace

std::string PrintFormula(const Ast& ast, std::int32_t row, std::int32_t col) {
  Printer printer(ast, row, col);
  printer.Node(ast.root);
  std::string text = "=";
  text += printer.Take();
  return text;
}

}  // namespace tf::formula

#pragma once
// The parsed form of one formula: a flat array of nodes with side tables for literals and
// references. A formula is stored independent of the cell it sits in: the relative parts of a
// reference hold offsets from the formula's own cell (its anchor), the absolute parts hold
// sheet coordinates. The same tree therefore serves every cell of a filled-down column, and
// copying a formula is just anchoring the same tree elsewhere.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Block.h"
#include "base/Variant.h"
#include "hosts/embedded/TableRef.h"

namespace tf::formula {

enum class NodeKind : std::uint8_t {
  Number,    // numbers[a], source spelling texts[aux]
  Text,      // texts[a]
  Bool,      // a = 0 / 1
  Error,     // a = ErrorCode
  Missing,   // an empty argument: FN(1,,2)
  Ref,       // refs[a]: a cell, an area, whole columns or whole rows
  Name,      // texts[a]: a defined name; texts[aux] the sheet it is scoped to (kNone: none named)
  Unary,     // op Neg / Plus, one child
  Percent,   // postfix %, one child
  Binary,    // op, two children
  Call,      // fn (function id), texts[aux] the name as written, n children
  Array,     // arrays[a]: an array constant {1,2;3,4}
  Paren,     // (expr): kept so that printing gives back the user's grouping
  Table,     // tables[a]: a structured reference to a table
};

enum class Op : std::uint8_t {
  None, Add, Sub, Mul, Div, Pow, Concat, Eq, Ne, Lt, Le, Gt, Ge, Range, Intersect, Neg, Plus,
  Union,  // "," between references inside parentheses: (A1:A3,A5)
};

constexpr std::uint32_t kNone = 0xFFFFFFFFu;

// One corner of a reference. A relative part holds the offset from the anchor cell, an
// absolute part the sheet coordinate.
struct RefCorner {
  std::int32_t row = 0;
  std::int32_t col = 0;
  bool absRow = false;
  bool absCol = false;
  bool operator==(const RefCorner&) const = default;
};

struct RefNode {
  std::string sheet;        // as written, without quotes; empty: the formula's own sheet
  std::string lastSheet;    // across sheets ("Sheet1:Sheet3!A1"): the last one; else empty
  bool hasSheet = false;
  RefCorner first;
  RefCorner last;           // equal to first for a single cell
  bool area = false;        // written as an area (A1:B2, A:A, 1:1), even when one cell
  bool wholeCols = false;   // A:C: rows are not stored
  bool wholeRows = false;   // 1:3: columns are not stored
  bool invalid = false;     // #REF!: the cells it named were deleted or fell off the sheet
  bool spill = false;       // "A1#": the cells the dynamic array anchored at the cell spills into
  bool operator==(const RefNode&) const = default;
};

// A structured reference, with its text as written: it is printed back as it was typed, since
// it names a table and its columns, not cells that move.
struct TableRefNode {
  embedded::TableRef ref;
  std::string text;
};

struct Node {
  NodeKind kind = NodeKind::Missing;
  Op op = Op::None;
  std::uint16_t fn = 0;
  std::uint32_t a = 0;      // payload index, or first child in kids
  std::uint32_t n = 0;      // child count
  std::uint32_t aux = kNone;
};

struct Ast {
  std::vector<Node> nodes;
  std::vector<std::uint32_t> kids;
  std::vector<double> numbers;
  std::vector<std::string> texts;
  std::vector<RefNode> refs;
  std::vector<TableRefNode> tables;
  std::vector<std::shared_ptr<const Block>> arrays;
  std::uint32_t root = 0;

  const Node& Kid(const Node& node, std::uint32_t i) const { return nodes[kids[node.a + i]]; }
  std::uint32_t KidIndex(const Node& node, std::uint32_t i) const { return kids[node.a + i]; }
};

}  // namespace tf::formula

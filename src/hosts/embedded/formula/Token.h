#pragma once
// One token of a formula text, as the lexer hands it to the parser.

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/Variant.h"
#include "hosts/embedded/formula/Ast.h"

namespace tf::formula {

enum class TokenKind : std::uint8_t {
  End,
  Number,     // number, text = spelling
  String,     // text = the value, quotes removed
  Error,      // error
  Ref,        // ref: a cell, whole columns or whole rows, in sheet coordinates
  TableRef,   // table: a structured reference, text = as written
  Name,       // text = the name; sheet / hasSheet when written as Sheet1!Name
  Func,       // text = the name; the "(" that follows is its own token
  Operator,   // op: + - * / ^ & = <> < <= > >= :
  Percent,
  LParen,
  RParen,
  Comma,
  Semicolon,
  LBrace,
  RBrace,
};

struct Token {
  TokenKind kind = TokenKind::End;
  Op op = Op::None;
  std::size_t pos = 0;         // byte offset of the token in the text
  bool spaceBefore = false;    // white space separates it from the token before
  std::string text;
  double number = 0.0;
  ErrorCode error = ErrorCode::NA;
  RefNode ref;                 // corners hold sheet coordinates here, not anchor offsets
  embedded::TableRef table;
};

}  // namespace tf::formula

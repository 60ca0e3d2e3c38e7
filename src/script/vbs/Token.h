#pragma once
// The tokens of the script language. Keywords that may also name things (Property, Step,
// Error, Default ...) stay identifiers and are recognised by the parser where they matter.

#include <cstdint>
#include <string>

#include "script/vbs/Value.h"

namespace tf::vbs {

enum class Tok : std::uint8_t {
  End,      // end of the text
  Newline,  // end of a line
  Colon,    // ":" statement separator
  Ident,
  Number,  // literal number (its value in Token::value)
  String,
  DateLit,
  LParen, RParen, Comma, Dot,
  Plus, Minus, Star, Slash, Backslash, Caret, Amp,
  Eq, Ne, Lt, Le, Gt, Ge,
  // Reserved words.
  KwAnd, KwByRef, KwByVal, KwCall, KwCase, KwClass, KwConst, KwDim, KwDo, KwEach, KwElse,
  KwElseIf, KwEmpty, KwEnd, KwEqv, KwExit, KwFalse, KwFor, KwFunction, KwIf, KwImp, KwIn,
  KwIs, KwLoop, KwMe, KwMod, KwNew, KwNext, KwNot, KwNothing, KwNull, KwOn, KwOption, KwOr,
  KwPrivate, KwPublic, KwReDim, KwSelect, KwSet, KwSub, KwThen, KwTo, KwTrue, KwUntil, KwWend,
  KwWhile, KwWith, KwXor,
};

struct Token {
  Tok kind = Tok::End;
  std::uint32_t offset = 0;  // byte offset in the source text
  std::uint32_t length = 0;
  bool spaceBefore = false;  // blank before it: "MsgBox .Caption" is not "MsgBox.Caption"
  std::string text;          // identifier (without brackets) or keyword as written
  Value value;               // Number, String and DateLit literals
};

const char* TokenName(Tok kind);

}  // namespace tf::vbs

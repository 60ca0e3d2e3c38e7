#pragma once
// Splits a formula text (without its leading "=") into tokens. References are recognised
// here, with their sheet prefix, so that the parser sees "Sheet 1!$A$1" as one token.

#include <string_view>
#include <vector>

#include "hosts/embedded/formula/ParseError.h"
#include "hosts/embedded/formula/Token.h"

namespace tf::formula {

class Lexer {
 public:
  explicit Lexer(std::string_view text) : text_(text) {}

  // The tokens of the whole text, ending with an End token; false with the reason when a
  // character or a literal cannot be read.
  bool Tokenize(std::vector<Token>& out, ParseError& error);

 private:
  bool Next(Token& token, ParseError& error);
  bool ReadString(Token& token, ParseError& error);
  bool ReadError(Token& token, ParseError& error);
  bool ReadNumber(Token& token);
  bool ReadWord(Token& token, ParseError& error);
  bool ReadQuotedSheet(Token& token, ParseError& error);
  void ReadSpillMark(Token& token);
  // "Table1[...]" from `start` (the table's name) when the "[" at pos_ opens a structured
  // reference; "[...]" alone when start == pos_.
  bool ReadTableRef(Token& token, std::size_t start, std::string table);
  bool ReadAfterSheet(Token& token, std::string sheet, ParseError& error, std::string lastSheet = {});
  // Reference forms at pos_: "$A$1", "A:C", "1:3". Advances pos_ and fills ref on success.
  bool MatchCell(std::size_t at, std::size_t& end, RefCorner& corner) const;
  bool MatchColumns(std::size_t at, std::size_t& end, RefNode& ref) const;
  bool MatchRows(std::size_t at, std::size_t& end, RefNode& ref) const;
  bool EndsWord(std::size_t at) const;
  bool HasDollar(std::size_t from, std::size_t to) const;

  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace tf::formula

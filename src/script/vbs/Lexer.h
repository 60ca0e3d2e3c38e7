#pragma once
// The scanner: script text to tokens. Handles comments (' and Rem), line continuation (" _" at
// the end of a line), literals (numbers, &H/&O, texts with doubled quotes, #dates#) and
// [bracketed] names. Errors throw ScriptException with a compile error number and position.

#include <memory>
#include <vector>

#include "script/vbs/SourceText.h"
#include "script/vbs/Token.h"

namespace tf::vbs {

class Lexer {
 public:
  explicit Lexer(std::shared_ptr<const SourceText> source);
  // All the tokens, ending with Tok::End.
  std::vector<Token> Scan();

 private:
  [[noreturn]] void Fail(int number, std::uint32_t offset) const;
  void ScanNumber(Token& t);
  void ScanRadix(Token& t);
  void ScanString(Token& t);
  void ScanDate(Token& t);
  void ScanWord(Token& t);
  void SkipToLineEnd();
  bool AtContinuation() const;

  std::shared_ptr<const SourceText> source_;
  const std::string& s_;
  std::size_t pos_ = 0;
};

// Throws a compile error at a position of a source.
[[noreturn]] void ThrowCompileError(const std::shared_ptr<const SourceText>& source, int number,
                                    std::uint32_t offset, std::string detail = {});

}  // namespace tf::vbs

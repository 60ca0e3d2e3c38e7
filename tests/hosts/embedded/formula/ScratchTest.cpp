/*
 * Parses the formula in the FORMULA environment variable as written at row 5, column 3, then
 * prints its text for three cells beside that text parsed and printed again; if the variable is
 * unset, it does nothing.
 */
#include "TestGrid.h"
namespace tf::test {
TEST(Scratch, RoundTrip) {
  const char* env = std::getenv("FORMULA");
  if (!env) return;
  ParseError error;
  const FormulaPtr f = Formula::Parse(env, 5, 3, error);
  if (!f) { std::printf("no parse: %s\n", error.message.c_str()); return; }
  for (const auto& [row, col] : {std::pair{5, 3}, std::pair{1, 1}, std::pair{1048576, 16384}}) {
    const std::string printed = Formula::FromTree(f->Tree())->Text(row, col);
    const FormulaPtr again = Formula::Parse(printed, row, col, error);
    std::printf("%d,%d: %s -> %s\n", row, col, printed.c_str(), again ? Formula::FromTree(again->Tree())->Text(row, col).c_str() : error.message.c_str());
  }
}
}

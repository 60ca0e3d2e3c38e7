/*
 * Smoke tests of the harness: a loop that concatenates numbers, a recursive Fib(20), and
 * expressions whose type names show 32767 + 1 widening from Integer to Long.
 */
#include <gtest/gtest.h>

#include "ScriptHarness.h"

namespace tf::vbs::test {
namespace {

TEST(Smoke, PrintsAndLoops) {
  Outcome o = RunScript("Dim i, s\nFor i = 1 To 3\n  s = s & i\nNext\nOut.Print s\n");
  ASSERT_TRUE(o.ok) << o.error.Report("\n");
  EXPECT_EQ(o.out, "123");
}

TEST(Smoke, Fib) {
  Outcome o = RunScript(
      "Function Fib(n)\n If n < 2 Then\n  Fib = n\n Else\n  Fib = Fib(n - 1) + Fib(n - 2)\n End If\nEnd Function\n"
      "Out.Print Fib(20)\n");
  ASSERT_TRUE(o.ok) << o.error.Report("\n");
  EXPECT_EQ(o.out, "6765");
}

TEST(Smoke, Eval) {
  EXPECT_EQ(EvalText("1 + 1"), "Integer 2");
  EXPECT_EQ(EvalText("\"a\" & 1"), "String a1");
  EXPECT_EQ(EvalText("32767 + 1"), "Long 32768");
}

}  // namespace
}  // namespace tf::vbs::test

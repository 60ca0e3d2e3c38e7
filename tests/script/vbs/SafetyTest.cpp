// Scripts cannot take the process down: runaway recursion, huge texts and arrays, endless loops
// and absurd nesting end in a runtime or compile error, and no component can be created by name.

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "ScriptHarness.h"
#include "script/vbs/Coerce.h"

namespace tf::vbs::test {
namespace {

// Runs code on the given engine and returns 0 on success, or else the number of the error it
// stopped on. Reusing one engine keeps variables and procedures from earlier calls defined, which
// later tests rely on.
int ErrorOf(Engine& engine, const std::string& code) {
  if (engine.Execute(code)) return 0;
  return engine.LastError().number;
}

TEST(Safety, RunawayRecursionIsOutOfStackSpace) {
  // Each script recurses without end by a different route: a Function, a Sub, a method through Me,
  // Execute and Eval. All must stop with error 28.
  const char* scripts[] = {
      "Function F(n)\n F = F(n + 1)\nEnd Function\nx = F(1)",
      "Sub S()\n S\nEnd Sub\nS",
      "Class C\n Public Function M()\n  M = Me.M()\n End Function\nEnd Class\nSet o = New C\nx = o.M()",
      "Sub S()\n Execute \"S\"\nEnd Sub\nS",
      "Function F()\n F = Eval(\"F()\")\nEnd Function\nx = F()",
  };
  for (const char* s : scripts) {
    // A fresh engine per script, so no state from one case reaches the next.
    Engine engine;
    EXPECT_EQ(ErrorOf(engine, s), 28) << s;
    EXPECT_EQ(engine.LastError().description, "Out of stack space") << s;
    // The engine is still usable afterwards.
    EXPECT_EQ(ErrorOf(engine, "x = 1"), 0);
  }
}

TEST(Safety, RecursionErrorsCanBeTrapped) {
  // Error 28 is an ordinary runtime error: On Error Resume Next lets the script carry on and read
  // 28 from Err.Number.
  Outcome o = RunScript(
      "Function F(n)\n F = F(n + 1)\nEnd Function\nOn Error Resume Next\nx = F(1)\nOut.Print Err.Number");
  EXPECT_TRUE(o.ok) << o.error.Report("\n");
  EXPECT_EQ(o.out, "28");
}

TEST(Safety, CallDepthLimitIsAnOption) {
  EngineOptions options;
  // With maxCallDepth 50, D(40) nests 41 calls and completes, while D(60) needs 61 and fails with
  // 28. The second script can call D because the first Execute on this engine defined it.
  options.maxCallDepth = 50;
  Engine engine(options);
  EXPECT_EQ(ErrorOf(engine, "Function D(n)\n If n = 0 Then D = 0 Else D = D(n - 1)\nEnd Function\nx = D(40)"), 0);
  EXPECT_EQ(ErrorOf(engine, "x = D(60)"), 28);
}

TEST(Safety, HugeTextsAndArraysAreRefused) {
  EngineOptions options;
  // 1 << 20 is 1048576 characters and 1 << 16 is 65536 elements. So Space(1100000) is too long,
  // ReDim a(100000) asks for 100001 elements and a(1000, 1000) asks for 1001 * 1001 = 1002001.
  options.maxStringLength = 1 << 20;
  options.maxArrayElements = 1 << 16;
  struct Case {
    const char* script;
    int number;
  };
  // A single oversized request is error 7. Texts that outgrow the limit step by step, through
  // doubling or Replace, give error 14 instead; those three loops have no other exit.
  const Case cases[] = {
      {"x = String(2000000000, \"x\")", 7},
      {"x = Space(1100000)", 7},
      {"s = \"ab\"\nDo\n s = s & s\nLoop", 14},
      {"s = \"ab\"\nDo\n t = s & s\n s = t\nLoop", 14},
      {"s = \"ab\"\nDo\n s = Replace(s, \"a\", \"aa\")\nLoop", 14},
      {"ReDim a(100000)", 7},
      {"ReDim a(1000, 1000)", 7},
      {"ReDim a(2147483647, 2147483647)", 7},
      {"Dim a(70000)", 7},
      {"Class C\n Public Items(70000)\nEnd Class\nSet o = New C", 7},
  };
  for (const Case& c : cases) {
    Engine engine(options);
    EXPECT_EQ(ErrorOf(engine, c.script), c.number) << c.script;
  }
  // Below the limits all is well.
  Engine engine(options);
  // 1000 characters and 1001 elements are well below both limits.
  EXPECT_EQ(ErrorOf(engine, "x = Space(1000)\nReDim a(1000)"), 0);
}

TEST(Safety, TheArrayLimitHoldsWhereverAnArrayIsMade) {
  EngineOptions options;
  options.maxArrayElements = 1 << 16;
  // Split of 100000 spaces yields 100001 pieces, and Filter(big, "") keeps all 70000 items, so
  // each result is over 65536.
  const char* scripts[] = {
      "x = Split(Space(100000), \" \")",
      "x = Split(String(70000, \",\"), \",\", 70000)",
      "x = Filter(big, \"\")",
      "x = Host.MakeArray(70000)",
  };
  for (const char* script : scripts) {
    Engine engine(options);
    // An array the host made before the run is not refused; what the script makes from it is.
    engine.SetVariable("big", Value::ArrayOf(std::vector<Value>(70000, Value::Text("a"))));
    auto host = MakeRef<BoundObject>("Host");
    host->Method("MakeArray", [](Args& a) { return Value::ArrayOf(std::vector<Value>(ToLong(a[0]))); });
    engine.AddNamedObject("Host", host);
    EXPECT_EQ(ErrorOf(engine, script), 7) << script;
  }
  Engine engine(options);
  // 65535 spaces split into exactly 65536 pieces, so an array at the limit is accepted. With a
  // count of 3, Split makes 3 pieces however many commas there are, so UBound is 2.
  EXPECT_EQ(ErrorOf(engine, "x = Split(Space(65535), \" \")\nIf UBound(x) <> 65535 Then Err.Raise 5"), 0);
  EXPECT_EQ(ErrorOf(engine, "x = Split(String(70000, \",\"), \",\", 3)\nIf UBound(x) <> 2 Then Err.Raise 5"), 0);
}

TEST(Safety, TheTextsAndArraysOfAScriptHaveAMemoryLimit) {
  EngineOptions options;
  // 8 << 20 bytes is 8 MB. By the expectations, a character costs 2 bytes and an array element 16.
  // Later, after Erase a and s = Empty, t at 6 MB plus b at 1.6 MB fits, but u at 8 MB on top of t
  // fails and is trapped.
  options.maxScriptMemory = 8u << 20;
  Engine engine(options);
  // One text of 2 MB is fine; eight of them are not, wherever they are kept.
  EXPECT_EQ(ErrorOf(engine, "s = Space(1000000)"), 0);
  // s from the previous call still holds 2 MB, so the eight new texts pass 8 MB before the loop
  // ends.
  EXPECT_EQ(ErrorOf(engine, "Dim a(7)\nFor i = 0 To 7\n a(i) = Space(1000000)\nNext"), 7);
  EXPECT_EQ(engine.LastError().description,
            "Out of memory: the script's texts and arrays would hold more than 8 MB");
  EXPECT_EQ(ErrorOf(engine, "s = s & s & s & s & s"), 7);  // growing a text in place counts too
  EXPECT_EQ(ErrorOf(engine, "ReDim b(600000)"), 7);          // 9.6 MB of elements
  // What is freed is counted no more.
  EXPECT_EQ(ErrorOf(engine, "Erase a\ns = Empty\nt = Space(3000000)\nReDim b(100000)"), 0);
  // It can be trapped like any error.
  EXPECT_EQ(ErrorOf(engine, "On Error Resume Next\nu = Space(4000000)\nIf Err.Number <> 7 Then Err.Raise 5"), 0);
}

// A Value copied out of the engine stays readable after the engine is destroyed, including the
// text items inside the array.
TEST(Safety, ValuesOutliveTheEngineThatCountedThem) {
  Value kept;
  {
    Engine engine;
    ASSERT_EQ(ErrorOf(engine, "x = Array(Space(10), \"abc\")"), 0);
    ASSERT_TRUE(engine.GetVariable("x", kept));
  }
  ASSERT_TRUE(kept.IsArray());
  EXPECT_EQ(kept.AsArray()->items[1].Utf8(), "abc");
}

TEST(Safety, CancelHookStopsRunawayLoops) {
  const char* scripts[] = {
      "Do\nLoop",
      "On Error Resume Next\nWhile True\nWend",
      "For i = 1 To 2\n i = 1\nNext",
      "Sub S()\nEnd Sub\nDo\n S\nLoop",
      "On Error Resume Next\nDo\n Execute \"x = 1\"\nLoop",
  };
  for (const char* s : scripts) {
    Engine engine;
    std::atomic<int> polls{0};
    // The hook returns true from the fourth poll on, since ++polls first exceeds 3 at 4; without
    // it, every script would loop forever.
    engine.SetCancelHook([&] { return ++polls > 3; });
    // Error 18 ends the run even under On Error Resume Next. The For loop never ends on its own
    // because it resets i to 1.
    EXPECT_EQ(ErrorOf(engine, s), 18) << s;
    EXPECT_EQ(engine.LastError().description, "User interrupt occurred");
  }
}

TEST(Safety, AbsurdNestingIsACompileError) {
  // 5000 nested parentheses, 500 nested Ifs, 20000 unary minus signs and flat chains of 100000
  // additions or member accesses must each fail at compile time with error 28.
  std::string parens = "x = " + std::string(5000, '(') + "1" + std::string(5000, ')');
  std::string ifs;
  for (int i = 0; i < 500; ++i) ifs += "If True Then\n";
  for (int i = 0; i < 500; ++i) ifs += "End If\n";
  std::string nots = "x = " + std::string(20000, '-') + "1";
  std::string chain = "x = 1";
  for (int i = 0; i < 100000; ++i) chain += " + 1";
  std::string members = "x = Err";
  for (int i = 0; i < 100000; ++i) members += ".Number";
  for (const std::string& s : {parens, ifs, nots, chain, members}) {
    Engine engine;
    EXPECT_EQ(ErrorOf(engine, s), 28);
    EXPECT_TRUE(engine.LastError().compile);
  }
  // Ordinary depth is fine, and so are long but bounded chains.
  Engine engine;
  EXPECT_EQ(ErrorOf(engine, "x = " + std::string(50, '(') + "1" + std::string(50, ')')), 0);
  std::string sum = "x = 0";
  for (int i = 0; i < 3000; ++i) sum += " + 1";
  // A chain of 3000 additions compiles and evaluates to 3000, which the script checks by raising
  // error 5 otherwise.
  EXPECT_EQ(ErrorOf(engine, sum + "\nIf x <> 3000 Then Err.Raise 5"), 0);
}

TEST(Safety, NoComponentsByName) {
  for (const char* progId : {"Scripting.FileSystemObject", "WScript.Shell", "ADODB.Stream", "Excel.Application"}) {
    Engine engine;
    // CreateObject refuses each name with error 429, and the message quotes the requested name.
    EXPECT_EQ(ErrorOf(engine, std::string("Set o = CreateObject(\"") + progId + "\")"), 429);
    EXPECT_EQ(engine.LastError().description, std::string("ActiveX component can't create object: '") + progId + "'");
  }
}

}  // namespace
}  // namespace tf::vbs::test

// Subs, Functions, argument passing, recursion, and classes with properties, default members and
// their initialize and terminate handlers.

#include <gtest/gtest.h>

#include "ScriptHarness.h"

namespace tf::vbs::test {
namespace {

// Each entry pairs a case name, a script and the text it must print. The expectations show that
// several Out.Print arguments are joined by a space and successive prints by a newline, as in "9
// 4" for Max(3, 9), Max(4, 1).
TEST(Procedure, SubsAndFunctions) {
  // Worked cases: Fact(10) multiplies down to 3628800. Count() + Count() gives 2 because each call
  // starts with a fresh Empty c, so both calls return 1. S (1) + 1, 2 passes 2 and 2 and prints 4.
  // The first Twice(1) already prints 2, because the last Function Twice replaces both the earlier
  // Function and the Sub of the same name before any statement runs.
  CheckScripts({
      {"function result by its name", "Function Add(a, b)\n Add = a + b\nEnd Function\nOut.Print Add(2, 3)", "5"},
      {"function without a result is Empty", "Function F()\nEnd Function\nOut.Print TypeName(F())", "Empty"},
      {"calls without parentheses", "Sub Show(a, b)\n Out.Print a & \"-\" & b\nEnd Sub\nShow 1, 2", "1-2"},
      {"Call keyword", "Sub Show(a, b)\n Out.Print a + b\nEnd Sub\nCall Show(1, 2)", "3"},
      {"a function called as a statement", "Function F(x)\n Out.Print x\nEnd Function\nF 5\nCall F(6)", "5\n6"},
      {"procedures are known before their definition", "Out.Print Later(1)\nFunction Later(x)\n Later = x + 1\nEnd Function", "2"},
      {"recursion", "Function Fact(n)\n If n <= 1 Then\n  Fact = 1\n Else\n  Fact = n * Fact(n - 1)\n End If\nEnd Function\nOut.Print Fact(10)", "3628800"},
      {"Exit Sub and Exit Function", "Sub S()\n Out.Print 1\n Exit Sub\n Out.Print 2\nEnd Sub\nFunction F()\n F = 1\n Exit Function\n F = 2\nEnd Function\nS\nOut.Print F()", "1\n1"},
      {"locals are per call", "Function Count()\n Dim c\n c = c + 1\n Count = c\nEnd Function\nOut.Print Count() + Count()", "2"},
      {"globals are shared", "Dim g\nSub Bump()\n g = g + 1\nEnd Sub\nBump: Bump\nOut.Print g", "2"},
      {"undeclared names in a procedure are local", "Sub S()\n tmp = 5\nEnd Sub\nS\nOut.Print IsEmpty(tmp)", "True"},
      {"undeclared names at top level are global", "x = 3\nSub S()\n Out.Print x\nEnd Sub\nS", "3"},
      {"Public and Private procedures", "Private Sub P()\n Out.Print \"p\"\nEnd Sub\nPublic Function Q()\n Q = \"q\"\nEnd Function\nP\nOut.Print Q", "p\nq"},
      {"parenthesised single argument", "Sub S(x)\n Out.Print x\nEnd Sub\nS (1 + 2)", "3"},
      {"argument list starting with parentheses", "Sub S(a, b)\n Out.Print a + b\nEnd Sub\nS (1), 2\nS (1) + 1, 2", "3\n4"},
      {"a procedure on one line", "Function Max(a, b) : If a > b Then Max = a Else Max = b : End Function\nOut.Print Max(3, 9), Max(4, 1)", "9 4"},
      {"nested loops on one line", "Dim m(1, 1)\nFor i = 0 To 1 : For j = 0 To 1 : m(i, j) = i + j : Next : Next\nOut.Print m(1, 1)", "2"},
      {"a procedure defined again: the last one wins, even for earlier calls",
       "Out.Print Twice(1)\nFunction Twice(x)\n Twice = 0\nEnd Function\nSub Twice(x)\nEnd Sub\n"
       "Function Twice(x)\n Twice = x * 2\nEnd Function\nOut.Print Twice(4)",
       "2\n8"},
      {"omitted built-in arguments", "Out.Print InStr(1, \"abc\", \"c\"), Mid(\"abcdef\", 2, ), Replace(\"aXa\", \"a\", \"b\", , 1)", "3 bcdef bXa"},
  });
}

// The first two cases fix the default: a parameter without ByVal writes back to the caller's
// variable, so n goes from 1 to 2, while ByVal leaves it at 1.
TEST(Procedure, ByRefAndByVal) {
  // Only a plain variable, an array element or a whole array is bound by reference; wrapping it in
  // parentheses or an expression such as n + 0 hands the procedure a temporary, so n stays 1.
  // While a(0) is bound to x, ReDim a(5) fails with error 10 and UBound stays 1, yet the write x =
  // 7 still lands in a(0). In F(n), n reads 5 because F wrote it through the reference before n
  // was printed.
  CheckScripts({
      {"ByRef is the default", "Sub Inc(x)\n x = x + 1\nEnd Sub\nn = 1\nInc n\nOut.Print n", "2"},
      {"ByVal copies", "Sub Inc(ByVal x)\n x = x + 1\nEnd Sub\nn = 1\nInc n\nOut.Print n", "1"},
      {"parentheses pass by value", "Sub Inc(x)\n x = x + 1\nEnd Sub\nn = 1\nInc (n)\nCall Inc((n))\nOut.Print n", "1"},
      {"expressions pass by value", "Sub Inc(x)\n x = x + 1\nEnd Sub\nn = 1\nInc n + 0\nOut.Print n", "1"},
      {"array elements pass by reference", "Sub Inc(x)\n x = x + 1\nEnd Sub\nDim a(2)\na(1) = 5\nInc a(1)\nOut.Print a(1)", "6"},
      {"swap of two elements", "Sub Swap(a, b)\n t = a: a = b: b = t\nEnd Sub\nv = Array(1, 2)\nSwap v(0), v(1)\nOut.Print v(0) & v(1)", "21"},
      {"whole arrays by reference", "Sub Fill(a)\n ReDim a(1)\n a(1) = 9\nEnd Sub\nDim x\nFill x\nOut.Print x(1)", "9"},
      {"arrays by value are copies", "Sub Change(ByVal a)\n a(0) = 9\nEnd Sub\nv = Array(1)\nChange v\nOut.Print v(0)", "1"},
      {"a referenced element's array cannot be resized",
       "Dim a\nSub S(x)\n On Error Resume Next\n ReDim a(5)\n Out.Print Err.Number\n x = 7\nEnd Sub\nReDim a(1)\nS a(0)\nOut.Print a(0), UBound(a)",
       "10\n7 1"},
      {"ByRef through two levels", "Sub A(x)\n B x\nEnd Sub\nSub B(y)\n y = \"set\"\nEnd Sub\nA v\nOut.Print v", "set"},
      {"a function's result by reference", "Function F(x)\n x = 5\n F = x * 2\nEnd Function\nOut.Print F(n), n", "10 5"},
  });
}

// Covers fields, methods, Property Get, Let and Set, default members, Me, With, and when
// Class_Initialize and Class_Terminate run.
TEST(Procedure, Classes) {
  // In the Holder case, h.Obj = w hands the Val object itself to Property Let, from outside and
  // from inside the class, so TypeName gives Val. Assigning w without Set to a plain field or
  // variable stores its default property instead: 42, an Integer. Likewise dd + 1 reads the
  // default Value and gives 8, and dd & "!" gives "7!". Class_Initialize must print before New
  // returns, and Class_Terminate must run as soon as the last reference goes, whether by Set
  // Nothing or by a local leaving scope at End Sub.
  CheckScripts({
      {"fields and methods",
       "Class Counter\n Public Count\n Public Sub Add(n)\n  Count = Count + n\n End Sub\nEnd Class\n"
       "Set c = New Counter\nc.Add 2\nc.Add 3\nOut.Print c.Count, TypeName(c)",
       "5 Counter"},
      {"properties with Get, Let and Set",
       "Class P\n Private v, o\n Public Property Get Value()\n  Value = v\n End Property\n"
       " Public Property Let Value(x)\n  v = x * 2\n End Property\n"
       " Public Property Get Obj()\n  Set Obj = o\n End Property\n Public Property Set Obj(x)\n  Set o = x\n End Property\nEnd Class\n"
       "Set pp = New P\npp.Value = 21\nSet pp.Obj = Err\nOut.Print pp.Value, TypeName(pp.Obj)",
       "42 ErrObject"},
      {"an object assigned without Set reaches Property Let as itself",
       "Class Holder\n Public Kind, Field\n Public Property Let Obj(v)\n  Kind = TypeName(v)\n End Property\n"
       " Sub FromInside(v)\n  Obj = v\n End Sub\nEnd Class\n"
       "Class Val\n Public Default Property Get V()\n  V = 42\n End Property\nEnd Class\n"
       "Set h = New Holder\nSet w = New Val\nh.Obj = w\nOut.Print h.Kind\nh.Kind = \"\"\nh.FromInside w\nOut.Print h.Kind\n"
       "h.Field = w\nOut.Print TypeName(h.Field)\nx = w\nOut.Print TypeName(x)",
       "Val\nVal\nInteger\nInteger"},
      {"indexed property",
       "Class L\n Private items(3)\n Public Property Get Item(i)\n  Item = items(i)\n End Property\n"
       " Public Property Let Item(i, x)\n  items(i) = x\n End Property\nEnd Class\n"
       "Set lst = New L\nlst.Item(2) = \"b\"\nOut.Print lst.Item(2)",
       "b"},
      {"default property",
       "Class D\n Private v\n Public Default Property Get Value()\n  Value = v\n End Property\n"
       " Public Property Let Value(x)\n  v = x\n End Property\nEnd Class\n"
       "Set dd = New D\ndd.Value = 7\nOut.Print dd + 1, dd & \"!\"\nx = dd\nOut.Print TypeName(x)",
       "8 7!\nInteger"},
      {"default function with arguments",
       "Class T\n Public Default Function Twice(n)\n  Twice = n * 2\n End Function\nEnd Class\nSet tt = New T\nOut.Print tt(4)",
       "8"},
      {"Class_Initialize and Class_Terminate",
       "Class C\n Public Name\n Private Sub Class_Initialize()\n  Name = \"init\"\n  Out.Print \"+C\"\n End Sub\n"
       " Private Sub Class_Terminate()\n  Out.Print \"-C\"\n End Sub\nEnd Class\n"
       "Set cc = New C\nOut.Print cc.Name\nSet cc = Nothing\nOut.Print \"done\"",
       "+C\ninit\n-C\ndone"},
      {"terminate when a local goes out of scope",
       "Class C\n Private Sub Class_Terminate()\n  Out.Print \"bye\"\n End Sub\nEnd Class\n"
       "Sub S()\n Dim o\n Set o = New C\n Out.Print \"in\"\nEnd Sub\nS\nOut.Print \"after\"",
       "in\nbye\nafter"},
      {"Me and private members",
       "Class C\n Private secret\n Public Sub SetIt(x)\n  secret = x\n  Me.Show\n End Sub\n"
       " Public Sub Show()\n  Out.Print secret\n End Sub\nEnd Class\nSet cc = New C\ncc.SetIt \"s\"",
       "s"},
      {"objects are references",
       "Class Box\n Public V\nEnd Class\nSet a = New Box\nSet b = a\nb.V = 3\nOut.Print a.V, a Is b",
       "3 True"},
      {"fixed array field", "Class A\n Public Items(2)\nEnd Class\nSet obj = New A\nobj.Items(1) = 4\nOut.Print obj.Items(1), UBound(obj.Items)", "4 2"},
      {"class used before its definition", "Set x = New Later\nOut.Print x.V\nClass Later\n Public V\n Sub Class_Initialize()\n  V = 1\n End Sub\nEnd Class", "1"},
      {"a method returning an object", "Class N\n Public Child\n Function Make()\n  Set Make = New N\n  Make.Child = 5\n End Function\nEnd Class\nSet nn = New N\nOut.Print nn.Make().Child", "5"},
      {"Exit Property", "Class P\n Property Get V()\n  V = 1\n  Exit Property\n  V = 2\n End Property\nEnd Class\nSet pp = New P\nOut.Print pp.V", "1"},
      {"With on an object", "Class W\n Public A, B\nEnd Class\nSet ww = New W\nWith ww\n .A = 1\n .B = .A + 1\nEnd With\nOut.Print ww.A, ww.B", "1 2"},
  });
}

TEST(Procedure, ReferenceCyclesDoNotLeak) {
  // Two objects holding each other never reach zero references; the engine frees them when it
  // closes (the sanitizer build would report a leak otherwise), without running their handlers.
  Harness h;
  // Setting a.Other and b.Other makes each Node hold the other, so clearing a and b still leaves
  // each with one reference.
  Outcome o = h.Run(
      "Class Node\n Public Other\n Private Sub Class_Terminate()\n  Out.Print \"term\"\n End Sub\nEnd Class\n"
      "Set a = New Node\nSet b = New Node\nSet a.Other = b\nSet b.Other = a\nSet a = Nothing\nSet b = Nothing\n"
      "Out.Print \"end\"");
  // The leftover cycle is not an error; if the run does fail, error.Report supplies the message.
  EXPECT_TRUE(o.ok) << o.error.Report("\n");
  // Only "end" is expected, so "term" must never appear: neither Class_Terminate handler runs.
  EXPECT_EQ(o.out, "end");
}

}  // namespace
}  // namespace tf::vbs::test

// Statements and lexical rules: each script prints through Out.Print, and the printed lines are
// the expectation.

#include <gtest/gtest.h>

#include "ScriptHarness.h"

namespace tf::vbs::test {
namespace {

// Each case runs on a fresh engine through CheckScripts, so no variable carries over between
// cases. The underscore continues a statement even between Out.Print and its argument. Bracketed
// names may hold spaces. Rem starts a comment only as a whole word, so Remark stays an ordinary
// variable set to 1.
TEST(Statement, Lexical) {
  CheckScripts({
      {"keywords and names ignore case", "DIM x : X = 5 : out.PRINT x", "5"},
      {"comments", "x = 1 ' one\nRem a remark\nx = x + 1 : REM another\nOut.Print x", "2"},
      {"line continuation", "x = 1 + _\n    2 _\n    + 3\nOut.Print _\n x", "6"},
      {"colon separates statements", "a = 1: b = 2: Out.Print a + b", "3"},
      {"bracketed names", "Dim [my var]\n[my var] = 4\nOut.Print [my var]", "4"},
      {"blank lines and CRLF", "\r\n\r\nx = 7\r\n\r\nOut.Print x\r\n", "7"},
      {"tabs", "\tx\t=\t8\n\tOut.Print\tx", "8"},
      {"Rem only as a whole word at a statement", "Remark = 1 : Rem comment\nOut.Print Remark", "1"},
  });
}

// Assigning an array copies it: after b = a and b(0) = 9, a(0) is still 1, so the output is 19.
// Dim m(1, 2) gives bounds 0..1 and 0..2, so UBound(m, 2) prints 2. Several Print arguments are
// joined by one space, as the harness does.
TEST(Statement, DimConstAndAssignment) {
  CheckScripts({
      {"undeclared variables start Empty", "Out.Print TypeName(zz)", "Empty"},
      {"Const", "Const A = 10, B = \"x\"\nOut.Print A * 2 & B", "20x"},
      {"Const from other constants", "Const A = 2\nConst B = A * 3\nOut.Print B", "6"},
      {"Const negative", "Const N = -5\nOut.Print N + 1", "-4"},
      {"array assignment copies", "a = Array(1, 2)\nb = a\nb(0) = 9\nOut.Print a(0) & b(0)", "19"},
      {"fixed arrays", "Dim a(2)\na(0) = \"x\"\na(2) = \"z\"\nOut.Print UBound(a) & a(0) & a(1) & a(2)", "2xz"},
      {"multi-dimensional", "Dim m(1, 2)\nm(1, 2) = 5\nm(0, 1) = 3\nOut.Print m(1, 2) + m(0, 1), UBound(m, 2)", "8 2"},
      {"Set of objects", "Set e = Err\nOut.Print TypeName(e)", "ErrObject"},
      {"Set to Nothing", "Set o = Nothing\nOut.Print o Is Nothing", "True"},
  });
}

// ReDim Preserve keeps the elements within the new bounds, whether the array grows or shrinks, and
// for two dimensions it changes the last one. Without Preserve the elements go back to Empty, and
// ReDim a(-1) gives UBound -1. Erase keeps a fixed array's bounds and empties its elements. On a
// dynamic array Erase leaves no bounds, so UBound raises error 9 while IsArray stays True.
TEST(Statement, ReDimAndErase) {
  CheckScripts({
      {"ReDim", "Dim a()\nReDim a(3)\nOut.Print UBound(a)", "3"},
      {"ReDim Preserve keeps elements", "ReDim a(2)\na(0) = 1: a(2) = 3\nReDim Preserve a(4)\nOut.Print a(0), a(2), UBound(a)", "1 3 4"},
      {"ReDim Preserve shrinks", "ReDim a(4)\na(1) = 7\nReDim Preserve a(1)\nOut.Print UBound(a), a(1)", "1 7"},
      {"ReDim Preserve last dimension", "ReDim m(1, 1)\nm(1, 1) = 4\nReDim Preserve m(1, 3)\nOut.Print m(1, 1), UBound(m, 2)", "4 3"},
      {"ReDim without Preserve clears", "ReDim a(1)\na(0) = 1\nReDim a(1)\nOut.Print IsEmpty(a(0))", "True"},
      {"ReDim declares under Option Explicit", "Option Explicit\nReDim a(3)\na(3) = 1\nOut.Print UBound(a), a(3)", "3 1"},
      {"ReDim to -1", "ReDim a(-1)\nOut.Print UBound(a)", "-1"},
      {"Erase fixed array empties elements", "Dim a(1)\na(0) = 5\nErase a\nOut.Print UBound(a), IsEmpty(a(0))", "1 True"},
      {"Erase dynamic array frees it", "ReDim a(3)\nErase a\nOn Error Resume Next\nx = UBound(a)\nOut.Print Err.Number, IsArray(a)", "9 True"},
  });
}

// In a one-line If, a Then followed by a colon ends the If, so the next line always runs. A nested
// one-line If gives its Else to the inner If. A Null condition takes the Else branch. In the
// Select case, 12 matches none of 1, 2, 3 To 8 or Is >= 20 and falls to Case Else. A number and a
// text that is no number are unequal in either order, while "42" equals 42.
TEST(Statement, IfAndSelect) {
  CheckScripts({
      {"block If", "x = 5\nIf x > 3 Then\n Out.Print \"big\"\nElseIf x > 1 Then\n Out.Print \"mid\"\nElse\n Out.Print \"small\"\nEnd If", "big"},
      {"ElseIf", "x = 2\nIf x > 3 Then\n Out.Print 1\nElseIf x > 1 Then\n Out.Print 2\nElse\n Out.Print 3\nEnd If", "2"},
      {"Else", "x = 0\nIf x > 3 Then\n Out.Print 1\nElseIf x > 1 Then\n Out.Print 2\nElse\n Out.Print 3\nEnd If", "3"},
      {"single-line If", "x = 1\nIf x = 1 Then Out.Print \"a\" : Out.Print \"b\" Else Out.Print \"c\"", "a\nb"},
      {"single-line Else", "x = 2\nIf x = 1 Then Out.Print \"a\" Else Out.Print \"c\" : Out.Print \"d\"", "c\nd"},
      {"Then with a colon ends a one-line If", "x = 1\nIf x = 2 Then:\nOut.Print \"a\"", "a"},
      {"one-line If closed by End If", "If True Then Out.Print \"b\" : End If", "b"},
      {"nested single-line If", "x = 1 : y = 2\nIf x = 1 Then If y = 3 Then Out.Print \"no\" Else Out.Print \"yes\"", "yes"},
      {"Null condition is false", "If Null Then Out.Print 1 Else Out.Print 0", "0"},
      {"text condition", "If \"True\" Then Out.Print 1", "1"},
      {"Select with lists, ranges and Is",
       "For Each v In Array(1, 4, 7, 12, 20)\n"
       " Select Case v\n  Case 1, 2\n   r = \"one-two\"\n  Case 3 To 8\n   r = \"range\"\n"
       "  Case Is >= 20\n   r = \"big\"\n  Case Else\n   r = \"other\"\n End Select\n"
       " Out.Print r\nNext",
       "one-two\nrange\nrange\nother\nbig"},
      {"Select on text", "s = \"b\"\nSelect Case s\nCase \"a\": Out.Print 1\nCase \"b\": Out.Print 2\nEnd Select", "2"},
      {"a number against a text that is no number",
       "s = \"N/A\"\nOut.Print 42 = s, 42 <> s, s = 42\nt = \"42\"\nOut.Print 42 = t\n"
       "Select Case 3\nCase \"test\": Out.Print \"text\"\nCase 3: Out.Print \"three\"\nEnd Select\n"
       "Select Case s\nCase 1: Out.Print \"one\"\nCase Else: Out.Print \"else\"\nEnd Select",
       "False True False\nTrue\nthree\nelse"},
      {"Select without a match", "Select Case 5\nCase 1\n Out.Print 1\nEnd Select\nOut.Print \"after\"", "after"},
  });
}

// The parser accepts End If, End Sub, End Function and End Class on the same line right after a
// statement, and a Case followed directly by its statement. Procedures and a Const declared inside
// an If False still exist afterwards. In the last case F writes into its array argument: the
// doubled parentheses of Call (((F))) ((x)) leave x(0) at 1, while Call (F)(x) makes it 2.
TEST(Statement, SyntaxFormsOfTheLanguage) {
  CheckScripts({
      {"one-line If ending in End If", "If True Then Out.Print 1 End If\nIf False Then Out.Print 2 Else Out.Print 3 End If", "1\n3"},
      {"Then : with statements after it", "If False Then : Out.Print 1 : Out.Print 2\nIf True Then : Out.Print 3", "3"},
      {"End If after a block's Else line", "If False Then\n Out.Print 1\nElse Out.Print 2 End If", "2"},
      {"a Case with its statement", "For Each v In Array(1, 2, 3)\n Select Case v\n  Case 1 Out.Print \"one\"\n  Case 2: Out.Print \"two\"\n  Case Else Out.Print \"else\"\n End Select\nNext", "one\ntwo\nelse"},
      {"Sub and Function inside If blocks", "If False Then\nSub S\n Out.Print \"s\"\nEnd Sub\nPrivate Function F()\n F = 2\nEnd Function\nEnd If\nS\nOut.Print F()", "s\n2"},
      {"Const in a one-line If", "If False Then Const C = \"c\"\nOut.Print C", "c"},
      {"one-line Sub and Function", "Sub S() Out.Print \"s\" End Sub\nFunction F(x) F = x * 2 End Function\nS\nOut.Print F(4)", "s\n8"},
      {"End Sub and End Class right after a statement", "Sub S\n Out.Print 1 End Sub\nClass C\n Public V End Class\nClass D\n Function G(x)\n  G = x End Function End Class\nS\nSet o = New D\nOut.Print o.G(5)", "1\n5"},
      {"members of a parenthesised object", "Class C\n Public P\n Sub S()\n  Out.Print \"s\"\n End Sub\n Sub Class_Initialize()\n  P = 7\n End Sub\nEnd Class\nOut.Print (New C).P\nCall (New C).S()\nCall (New C).S", "7\ns\ns"},
      {"a parenthesised name takes arguments", "Function F(a)\n a(0) = 2\n F = 1\nEnd Function\nx = Array(1)\ny = (F)(x)\nOut.Print y, ((x))(0)\nx = Array(1)\nCall (((F))) ((x))\nOut.Print x(0)\nCall (F)(x)\nOut.Print x(0)", "1 2\n1\n2"},
  });
}

// Bounds and step are evaluated once, and the counter ends one step past the last value. 10 To 1
// Step -3 visits 10, 7, 4, 1 and leaves i at -2; 5 To 1 runs no pass and leaves i at 5. Changing i
// in the body starts the passes at 1, 3, 5, 7, 9, so there are 5. For Each leaves its variable
// Empty after a full run but keeps the element on Exit For. A 2-D array is walked with the first
// index varying fastest.
TEST(Statement, Loops) {
  CheckScripts({
      {"For with Step", "For i = 10 To 1 Step -3\n s = s & i & \",\"\nNext\nOut.Print s, i", "10,7,4,1, -2"},
      {"For runs zero times", "For i = 5 To 1\n Out.Print \"never\"\nNext\nOut.Print i", "5"},
      {"For with fractional step", "For x = 0 To 1 Step 0.25\n n = n + 1\nNext\nOut.Print n", "5"},
      {"For bounds evaluated once", "n = 3\nFor i = 1 To n\n n = 10\n c = c + 1\nNext\nOut.Print c", "3"},
      {"For counter changed in body", "For i = 1 To 10\n i = i + 1\n c = c + 1\nNext\nOut.Print c", "5"},
      {"Exit For", "For i = 1 To 10\n If i = 3 Then Exit For\nNext\nOut.Print i", "3"},
      {"For Each over an array", "For Each v In Array(\"a\", \"b\")\n s = s & v\nNext\nOut.Print s", "ab"},
      {"For Each leaves its variable Empty at the end", "v = 0\nFor Each v In Array(1, 2)\nNext\nOut.Print IsEmpty(v)", "True"},
      {"Exit For leaves the For Each variable", "For Each v In Array(1, 2)\n Exit For\nNext\nOut.Print v", "1"},
      {"For Each over a 2-D array", "Dim m(1, 1)\nm(0,0)=1: m(1,0)=2: m(0,1)=3: m(1,1)=4\nFor Each v In m: s = s & v: Next\nOut.Print s", "1234"},
      {"Do While", "Do While i < 3\n i = i + 1\nLoop\nOut.Print i", "3"},
      {"Do Until", "Do Until i >= 3\n i = i + 1\nLoop\nOut.Print i", "3"},
      {"Loop While runs once", "Do\n i = i + 1\nLoop While False\nOut.Print i", "1"},
      {"Loop Until", "Do\n i = i + 2\nLoop Until i > 5\nOut.Print i", "6"},
      {"Exit Do", "Do\n i = i + 1\n If i = 4 Then Exit Do\nLoop\nOut.Print i", "4"},
      {"While Wend", "While i < 5\n i = i + 2\nWend\nOut.Print i", "6"},
      {"Exit Do leaves through a While loop", "Do\n While True\n  Exit Do\n Wend\nLoop\nOut.Print \"out\"", "out"},
      {"Exit For from nested Do", "For i = 1 To 3\n Do\n  Exit For\n Loop\nNext\nOut.Print i", "1"},
  });
}

// Leading-dot members resolve against the innermost With, both as assignment targets and inside
// call arguments such as Len(.Description). After the nested With ends, the outer one applies
// again, and since both are Err the Source set inside is seen outside.
TEST(Statement, WithBlocks) {
  CheckScripts({
      {"With on Err", "With Err\n .Number = 5\n .Description = \"d\"\n Out.Print .Number, .Description\nEnd With", "5 d"},
      {"nested With", "With Err\n With Err\n  .Source = \"s\"\n End With\n Out.Print .Source\nEnd With", "s"},
      {"call with a With member argument", "With Err\n .Description = \"q\"\n Out.Print .Description, Len(.Description)\nEnd With", "q 1"},
  });
}

// Inside a procedure, Execute changes the procedure's locals and Eval reads them. Eval treats = as
// a comparison, so x stays 1. Rnd -1 followed by Randomize with the same seed repeats the
// sequence. A negative argument reseeds, and Rnd(0) returns the last number again, even before any
// other Rnd call.
TEST(Statement, ExecuteEvalAndRandomize) {
  CheckScripts({
      {"Execute at top level", "Execute \"x = 40 + 2\"\nOut.Print x", "42"},
      {"ExecuteGlobal defines procedures", "ExecuteGlobal \"Function Twice(n): Twice = n * 2: End Function\"\nOut.Print Twice(21)", "42"},
      {"Eval sees locals", "Function F(a)\n b = 2\n F = Eval(\"a * b\")\nEnd Function\nOut.Print F(21)", "42"},
      {"Execute in a procedure works on its locals", "Sub S()\n Dim v\n v = 1\n Execute \"v = v + 1\"\n Out.Print v\nEnd Sub\nS", "2"},
      {"Eval compares, not assigns", "x = 1\nOut.Print Eval(\"x = 1\"), x", "True 1"},
      {"Randomize with a seed repeats", "Rnd -1: Randomize 7: a = Rnd\nRnd -1: Randomize 7: b = Rnd\nOut.Print a = b, a >= 0 And a < 1", "True True"},
      {"Rnd(0) repeats the last", "a = Rnd: Out.Print a = Rnd(0)", "True"},
      {"Rnd(0) before any Rnd is the generator's first state", "Out.Print Rnd(0), Rnd(0)", "0.01953125 0.01953125"},
      {"Rnd of a negative number reseeds", "a = Rnd(-5): b = Rnd(-5): Out.Print a = b", "True"},
  });
}

}  // namespace
}  // namespace tf::vbs::test

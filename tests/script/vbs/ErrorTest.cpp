// Compile and runtime errors: numbers, descriptions, line text, line and column; On Error
// Resume Next; the Err object.

#include <gtest/gtest.h>

#include "ScriptHarness.h"

namespace tf::vbs::test {
namespace {

// One expected error: its number, the line and column (both counted from 1) and the description
// text.
struct ErrorCase {
  const char* script;
  int number;
  int line;
  int column;
  const char* description;
};

// Every case must fail, with the expected position and text and with a compile flag equal to the
// one given for the whole group.
void Check(const std::vector<ErrorCase>& cases, bool compile) {
  for (const ErrorCase& c : cases) {
    Outcome o = RunScript(c.script);
    EXPECT_FALSE(o.ok) << c.script;
    // The full report is added to the failure output so a wrong number can be diagnosed.
    EXPECT_EQ(o.error.number, c.number) << c.script << "\n" << o.error.Report("\n");
    EXPECT_EQ(o.error.line, c.line) << c.script;
    EXPECT_EQ(o.error.column, c.column) << c.script;
    EXPECT_EQ(o.error.description, c.description) << c.script;
    EXPECT_EQ(o.error.compile, compile) << c.script;
  }
}

TEST(Errors, CompileErrorsCarryTheLanguageNumbersAndPositions) {
  // "x = (1 + 2" is 10 characters long, so column 11 points just past its end, where the ')' is
  // missing.
  Check({
           {"x = (1 + 2", 1006, 1, 11, "Expected ')'"},
           {"x = 1 +", 1023, 1, 8, "Expected expression"},
           {"x = 1\nIf x Then\n x = 2\n", 1014, 4, 1, "Expected 'End'"},
           {"If x Then\n x = 2\nEnd Sub", 1012, 3, 5, "Expected 'If'"},
           {"Sub A\nEnd Function", 1016, 2, 5, "Expected 'Sub'"},
           {"For i = 1 To 3\n x = 1\nLoop", 1020, 3, 1, "Expected 'Next'"},
           {"For i = 1 3\nNext", 1013, 1, 11, "Expected 'To'"},
           {"Do\nx = 1\nWend", 1019, 3, 1, "Expected 'Loop'"},
           {"While x\nLoop", 1018, 2, 1, "Expected 'Wend'"},
           {"Select Case x\nCase 1\nEnd If", 1022, 3, 5, "Expected 'Select'"},
           {"With x\nEnd If", 1029, 2, 5, "Expected 'With'"},
           {"x = \"abc", 1033, 1, 5, "Unterminated string constant"},
           {"x = 1 $ 2", 1032, 1, 7, "Invalid character"},
           {"Dim a(n)", 1026, 1, 7, "Expected integer constant"},
           {"Exit For", 1039, 1, 1, "Invalid 'exit' statement"},
           {"Sub S\n Exit Function\nEnd Sub", 1039, 2, 2, "Invalid 'exit' statement"},
           {"Loop", 1038, 1, 1, "'loop' without 'do'"},
           {"Next", 1055, 1, 1, "Unexpected 'Next'"},
           {"Sub S(a, b)\nEnd Sub\nS(1, 2)", 1044, 3, 1, "Cannot use parentheses when calling a Sub"},
           {"Dim x\nDim x", 1041, 2, 5, "Name redefined"},
           {"Sub S(a)\n Dim a\nEnd Sub", 1041, 2, 6, "Name redefined"},
           {"Me.x = 1", 1037, 1, 1, "Invalid use of 'Me' keyword"},
           {"x = 1 y", 1025, 1, 7, "Expected end of statement"},
           {"Then", 1024, 1, 1, "Expected statement"},
           {"If x Then\nElse\nElse\nEnd If", 1014, 3, 1, "Expected 'End'"},
           {"Class C\n x = 1\nEnd Class", 1024, 2, 2, "Expected statement"},
           {"Property Get X\nEnd Property", 1048, 1, 1, "Must be defined inside a Class"},
           {"Class C\nPublic Default Property Let X(v)\nEnd Property\nEnd Class", 1058, 2, 1,
            "'Default' specification can only be on Property Get"},
           {"Class C\nPrivate Sub Class_Initialize(x)\nEnd Sub\nEnd Class", 1053, 2, 1,
            "Class initialize or terminate do not have arguments"},
           {"Const A = x", 1045, 1, 11, "Expected literal constant"},
           {"x = #13/45/2024#", 1002, 1, 5, "Syntax error"},
           {"On Error Goto Handler", 1002, 1, 15, "Syntax error"},
           {"Sub A\n Sub B\n End Sub\nEnd Sub", 1024, 2, 2, "Expected statement"},
           {"x = 1 ' fine\n  y = (", 1023, 2, 8, "Expected expression"},
           {"s = \"é\" & (", 1023, 1, 12, "Expected expression"},  // columns count characters
           // A bad text given to Eval fails as that text's compile error, with its own position.
           {"x = 1\nx = Eval(\"1 +\")", 1023, 1, 4, "Expected expression"},
       },
       true);
}

TEST(Errors, CompileErrorsStopEverythingBeforeItRuns) {
  Harness h;
  Outcome o = h.Run("Out.Print \"ran\"\nSub Ok()\nEnd Sub\nx = (");
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.error.lineText, "x = (");
  EXPECT_EQ(o.error.source, "Microsoft VBScript compilation error");
  // Nothing of the failed text was defined.
  EXPECT_FALSE(h.engine.Execute("Ok"));
}

TEST(Errors, RuntimeErrorsCarryNumberDescriptionAndPosition) {
  // Runtime errors are placed at the start of the failing statement, not at the failing operation.
  Check({
           {"x = 1 / 0", 11, 1, 1, "Division by zero"},
           {"\n  y = CInt(\"abc\")", 13, 2, 3, "Type mismatch"},
           {"Dim a(2)\na(3) = 1", 9, 2, 1, "Subscript out of range"},
           {"x = Array(1)(5)", 9, 1, 1, "Subscript out of range"},
           {"EndScript", 13, 1, 1, "Type mismatch: 'EndScript'"},
           {"x = Undefined(1)", 13, 1, 1, "Type mismatch: 'Undefined'"},
           {"Option Explicit\nDim a\na = 1\nb = 2", 500, 4, 1, "Variable is undefined: 'b'"},
           {"Option Explicit\nx = y", 500, 2, 1, "Variable is undefined: 'y'"},
           {"Set o = Nothing\no.Foo", 424, 2, 1, "Object required: 'o'"},
           {"x = 5\nx.Foo = 1", 424, 2, 1, "Object required: 'x'"},
           {"Set x = 5", 424, 1, 1, "Object required"},
           {"Set e = Err\ne.NoSuchThing", 438, 2, 1, "Object doesn't support this property or method: 'NoSuchThing'"},
           {"Set x = New Missing", 506, 1, 1, "Class not defined: 'Missing'"},
           {"Set fso = CreateObject(\"Scripting.FileSystemObject\")", 429, 1, 1,
            "ActiveX component can't create object: 'Scripting.FileSystemObject'"},
           {"x = GetObject(\"winmgmts:\")", 429, 1, 1, "ActiveX component can't create object: 'winmgmts:'"},
           {"x = CLng(3000000000)", 6, 1, 1, "Overflow"},
           {"x = CInt(40000)", 6, 1, 1, "Overflow"},
           {"x = CByte(-1)", 6, 1, 1, "Overflow"},
           {"x = Left(\"abc\", -1)", 5, 1, 1, "Invalid procedure call or argument"},
           {"x = Mid(\"abc\", 0)", 5, 1, 1, "Invalid procedure call or argument"},
           {"x = CStr(Null)", 94, 1, 1, "Invalid use of Null"},
           {"x = Len()", 450, 1, 1, "Wrong number of arguments or invalid property assignment: 'Len'"},
           {"Sub S(a)\nEnd Sub\nS 1, 2", 450, 3, 1, "Wrong number of arguments or invalid property assignment: 'S'"},
           {"vbCrLf = 1", 501, 1, 1, "Illegal assignment: 'vbCrLf'"},
           {"Const C = 1\nC = 2", 501, 2, 1, "Illegal assignment: 'C'"},
           {"Dim a(3)\nReDim a(5)", 10, 2, 1, "This array is fixed or temporarily locked"},
           {"For Each x In 5\nNext", 451, 1, 1, "Object not a collection"},
           {"x = UBound(5)", 13, 1, 1, "Type mismatch"},
           {"a = Array(1)\nSelect Case a\nCase 1\nEnd Select", 13, 2, 1, "Type mismatch"},
           {"Err.Raise 1000, \"src\", \"custom text\"", 1000, 1, 1, "custom text"},
           {"Err.Raise 5", 5, 1, 1, "Invalid procedure call or argument"},
           {"Err.Raise vbObjectError + 7, \"me\", \"mine\"", -2147221497, 1, 1, "mine"},
           {"With Nothing\n .X = 1\nEnd With", 424, 2, 2, "Object required: 'X'"},
           {"Sub Inner()\n  x = 1 / 0\nEnd Sub\nSub Outer()\n Inner\nEnd Sub\nOuter", 11, 2, 3, "Division by zero"},
           {"Execute \"y = 1 / 0\"", 11, 1, 1, "Division by zero"},
           {"Execute 42", 13, 1, 1, "Type mismatch"},
           {"ExecuteGlobal Null", 13, 1, 1, "Type mismatch"},
           {"Execute Empty", 13, 1, 1, "Type mismatch"},
           {"Err.Raise", 450, 1, 1, "Wrong number of arguments or invalid property assignment"},
           {"Err.Raise &H8007000E", 7, 1, 1, "Out of memory"},
           {"Err.Raise &H800A0009", 9, 1, 1, "Subscript out of range"},
       },
       false);
}

TEST(Errors, ReportHasTheFiveParts) {
  // Script Text keeps both the leading spaces and the trailing comment of the failing line.
  Outcome o = RunScript("x = 1\n  x = x / 0 ' oops");
  EXPECT_EQ(o.error.Report("\n"),
            "Description: Division by zero\nScript Text:   x = x / 0 ' oops\nError Number: 11\n"
            "Line Number: 2\nColumn Number: 3");
  // Runtime errors carry a different source text from compile errors.
  EXPECT_EQ(o.error.source, "Microsoft VBScript runtime error");
}

TEST(Errors, OnErrorResumeNext) {
  struct Case {
    const char* name;
    const char* script;
    const char* out;
  };
  const std::vector<Case> cases = {
      {"continues with the next statement",
       "On Error Resume Next\nx = 1 / 0\nOut.Print Err.Number, Err.Description, Err.Source\nOut.Print \"next\"",
       "11 Division by zero Microsoft VBScript runtime error\nnext"},
      {"Err is the default member", "On Error Resume Next\nx = CInt(\"a\")\nIf Err Then Out.Print \"failed\", Err", "failed 13"},
      {"Err.Clear", "On Error Resume Next\nx = 1 / 0\nErr.Clear\nOut.Print Err.Number, \"[\" & Err.Description & \"]\"", "0 []"},
      {"On Error Goto 0 clears and stops trapping",
       "On Error Resume Next\nx = 1 / 0\nOn Error Goto 0\nOut.Print Err.Number",
       "0"},
      {"errors in called procedures stop that procedure",
       "Sub S()\n Out.Print \"a\"\n x = 1 / 0\n Out.Print \"b\"\nEnd Sub\nOn Error Resume Next\nS\nOut.Print \"c\", Err.Number",
       "a\nc 11"},
      {"a procedure's own handler",
       "Sub S()\n On Error Resume Next\n x = 1 / 0\n Out.Print \"in\", Err.Number\nEnd Sub\nS\nOut.Print \"out\"",
       "in 11\nout"},
      {"the handler is per procedure",
       "Sub S()\n x = 1 / 0\nEnd Sub\nSub T()\n On Error Resume Next\n S\n Out.Print \"t\", Err.Number\nEnd Sub\nT",
       "t 11"},
      {"a failing If condition runs its block",
       "On Error Resume Next\nIf 1 / 0 = 1 Then\n Out.Print \"then\"\nElse\n Out.Print \"else\"\nEnd If",
       "then"},
      {"a failing For header runs the body once, then Next finds no loop (92)",
       "On Error Resume Next\nx = 6\nFor x = 1 / 0 To 3\n n = n + 1\nNext\nOut.Print Err.Number, x, n", "92 6 1"},
      {"a failing For Each header likewise",
       "On Error Resume Next\nFor Each v In 1 / 0\n n = n + 1\nNext\nOut.Print Err.Number, n", "92 1"},
      {"a failing Do While condition enters the body",
       "On Error Resume Next\nDo While 1 / 0 = 1\n n = n + 1\n If n = 3 Then Exit Do\nLoop\nOut.Print Err.Number, n", "11 3"},
      {"a failing While condition enters the body",
       "On Error Resume Next\ns = \"x\"\nWhile CInt(s) < 1\n n = n + 1\n s = \"5\"\nWend\nOut.Print Err.Number, n", "13 1"},
      {"a failing Loop Until condition leaves the loop",
       "On Error Resume Next\nDo\n n = n + 1\nLoop Until 1 / 0\nOut.Print Err.Number, n", "11 1"},
      {"a failing Select Case test runs the first Case",
       "On Error Resume Next\nSelect Case 1 / 0\nCase 2\n Out.Print \"first\"\nCase Else\n Out.Print \"else\"\nEnd Select\nOut.Print Err.Number",
       "first\n11"},
      {"Err.Raise with a custom error", "On Error Resume Next\nErr.Raise 9999, \"MySource\", \"My text\"\nOut.Print Err.Number, Err.Source, Err.Description", "9999 MySource My text"},
      {"a raise without source or description keeps the ones Err holds",
       "On Error Resume Next\nErr.Raise 1000, \"src\", \"first text\"\nErr.Raise 1001\nOut.Print Err.Number, Err.Source, Err.Description\n"
       "Err.Clear\nErr.Raise 5\nOut.Print Err.Description",
       "1001 src first text\nInvalid procedure call or argument"},
      {"Err.Raise of a known number", "On Error Resume Next\nErr.Raise 13\nOut.Print Err.Description", "Type mismatch"},
      {"Err properties can be set", "Err.Number = 42\nOut.Print Err.Number", "42"},
      {"an error inside a loop body", "On Error Resume Next\nFor i = 1 To 3\n x = 1 / (i - 2)\n n = n + 1\nNext\nOut.Print n", "3"},
      {"errors in Execute text are trappable", "On Error Resume Next\nExecute \"x = (\"\nOut.Print Err.Number", "1023"},
  };
  for (const Case& c : cases) {
    Outcome o = RunScript(c.script);
    EXPECT_TRUE(o.ok) << c.name << ": " << o.error.Report("\n");
    EXPECT_EQ(o.out, c.out) << c.name;
  }
}

// Errors in text run by Execute report both the line within that text and the script line that
// called Execute.
TEST(Errors, ErrorsInExecuteTextNameTheCallingLineToo) {
  struct Case {
    const char* script;
    int number;
    int line;
    const char* lineText;
    int callerLine;
    const char* callerText;
  };
  const Case cases[] = {
      {"x = 1\nExecute \"y = 1\" & vbCrLf & \"z = 1 / 0\"", 11, 2, "z = 1 / 0", 2,
       "Execute \"y = 1\" & vbCrLf & \"z = 1 / 0\""},
      {"Sub S\n Execute \"a = (\"\nEnd Sub\nS", 1023, 1, "a = (", 2, " Execute \"a = (\""},
      {"ExecuteGlobal \"Sub T : x = 1 / 0 : End Sub\"\nExecute \"Execute \"\"T\"\"\"", 11, 1,
       "Sub T : x = 1 / 0 : End Sub", 2, "Execute \"Execute \"\"T\"\"\""},
  };
  for (const Case& c : cases) {
    Outcome o = RunScript(c.script);
    EXPECT_EQ(o.error.number, c.number) << c.script;
    EXPECT_EQ(o.error.line, c.line) << c.script;
    EXPECT_EQ(o.error.lineText, c.lineText) << c.script;
    EXPECT_EQ(o.error.callerLine, c.callerLine) << c.script;
    EXPECT_EQ(o.error.callerLineText, c.callerText) << c.script;
  }
  Outcome o = RunScript("Execute \"q = 1 / 0\"");
  // A sixth "Called From" part is added when there is a calling line.
  EXPECT_EQ(o.error.Report("\n"),
            "Description: Division by zero\nScript Text: q = 1 / 0\nError Number: 11\nLine Number: 1\n"
            "Column Number: 1\nCalled From: Line 1: Execute \"q = 1 / 0\"");
  // An error in the script's own text has no calling line.
  EXPECT_EQ(RunScript("x = 1 / 0").error.callerLine, 0);
}

TEST(Errors, ReportsShowAtMostAFewHundredCharactersOfALine) {
  // The filler string is 100000 characters long, so the whole line cannot fit in the report.
  const std::string filler(100000, 'a');
  Outcome late = RunScript("x = \"" + filler + "\" : y = 1 / 0");
  EXPECT_EQ(late.error.number, 11);
  // At most 246 characters are kept; a window around the error is shown, with "..." where text was
  // cut at the start.
  EXPECT_LE(late.error.lineText.size(), 246u);
  EXPECT_EQ(late.error.lineText.substr(0, 3), "...");
  EXPECT_NE(late.error.lineText.find("y = 1 / 0"), std::string::npos);  // the part around the error
  Outcome early = RunScript("y = 1 / 0 : x = \"" + filler + "\"");
  // When the error is at the start of the line, the window starts there and "..." marks the cut at
  // the end.
  EXPECT_EQ(early.error.lineText.substr(0, 9), "y = 1 / 0");
  EXPECT_EQ(early.error.lineText.substr(early.error.lineText.size() - 3), "...");
  EXPECT_LE(early.error.Report("\n").size(), 400u);
  // Characters are never cut in half: the window counts characters, not bytes.
  std::string accents;
  for (int i = 0; i < 3000; ++i) accents += "\u00e9";
  // Each "é" is two bytes in UTF-8, so a window measured in bytes could cut one in half; here
  // "..." is followed by a whole "é".
  Outcome wide = RunScript("x = \"" + accents + "\" : y = 1 / 0");
  EXPECT_EQ(wide.error.lineText.substr(0, 5), "...\u00e9");
  EXPECT_NE(wide.error.lineText.find("y = 1 / 0"), std::string::npos);
}

TEST(Errors, LineAndColumnOfErrorsInsideContinuedLines) {
  Outcome o = RunScript("x = 1\ny = 2 + _\n  (3 / 0)");
  EXPECT_EQ(o.error.number, 11);
  EXPECT_EQ(o.error.line, 2);
  EXPECT_EQ(o.error.column, 1);
  // The line text is only the first physical line of the continued statement.
  EXPECT_EQ(o.error.lineText, "y = 2 + _");
}

}  // namespace
}  // namespace tf::vbs::test

namespace tf::vbs::test {
namespace {

TEST(Errors, CheckCompilesWithoutRunning) {
  Harness h;
  // Check compiles the text without running it: nothing is printed and Sub S is not defined
  // afterwards.
  EXPECT_TRUE(h.engine.Check("Out.Print \"ran\"\nSub S()\nEnd Sub"));
  EXPECT_TRUE(h.lines.empty());
  EXPECT_FALSE(h.engine.Execute("S"));  // nothing was defined
  EXPECT_FALSE(h.engine.Check("For i = 1 To\nNext"));
  EXPECT_EQ(h.engine.LastError().number, 1023);
  EXPECT_EQ(h.engine.LastError().line, 1);
  EXPECT_TRUE(h.engine.LastError().compile);
}

}  // namespace
}  // namespace tf::vbs::test

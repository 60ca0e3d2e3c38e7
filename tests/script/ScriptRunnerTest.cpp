// The script runner and the script object: normal ends, EndScript, the five-line error,
// variables, nesting through Tallyframe.Run, and the members that reach dialogs, columns and
// the host.

#include <gtest/gtest.h>

#include "MacroFixture.h"
#include "addin/Form.h"
#include "base/DateSerial.h"
#include "script/vbs/Coerce.h"
#include "script/vbs/Engine.h"
#include "script/vbs/VariantBridge.h"

namespace tf::test {
namespace {

using Runner = MacroTest;

// EndScript ends the run with the Ended outcome and no message; the lines after it never run.
TEST_F(Runner, EndScriptStopsTheScriptWithoutAMessage) {
  EXPECT_EQ(RunText("MsgBox \"before\"\r\nEndScript\r\nMsgBox \"after\"\r\n"), ScriptOutcome::Ended);
  EXPECT_EQ(Messages(), std::vector<std::string>{"before"});
  // When the run returns, the nesting depth is back to 0 and no macro name is left as running.
  EXPECT_EQ(TheScript().Depth(), 0);
  EXPECT_EQ(TheScript().RunningMacro(), "");
}

TEST_F(Runner, AnyOtherErrorShowsFiveLinesAndIsKept) {
  // The third line has two leading spaces, so the error column is 3: the spaces are columns 1 and
  // 2 and "x" is column 3.
  EXPECT_EQ(RunText("Dim x\r\nx = 1\r\n  x = x / 0\r\nMsgBox \"never\"\r\n"), ScriptOutcome::Failed);
  ASSERT_EQ(Messages().size(), 1u);
  // The five parts are joined with CRLF, and Script Text keeps the line's leading spaces.
  EXPECT_EQ(ui.Messages()[0].text,
            "Description: Division by zero\r\nScript Text:   x = x / 0\r\nError Number: 11\r\nLine Number: 3\r\n"
            "Column Number: 3");
  // The error stays in LastError after the run has ended.
  EXPECT_EQ(TheScript().LastError().number, 11);
  EXPECT_EQ(TheScript().LastError().line, 3);
}

TEST_F(Runner, EmptyTextDoesNothing) {
  // Text that is only whitespace gives Empty without running anything.
  EXPECT_EQ(RunText("  \r\n"), ScriptOutcome::Empty);
  // A macro file that does not exist also gives Empty, not Failed, and shows no message.
  EXPECT_EQ(RunMacroFile("Gone", gState().sDataFolder + "/Gone.tallyframe"), ScriptOutcome::Empty);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(Runner, SetVarWritesStringsAndDatesAsLiterals) {
  // The sheet date serial is turned into the script engine's date serial, so the literal below
  // reads 3/31/2024.
  const double date = vbs::ScriptSerialFromSheet(DateSerial(2024, 3, 31));
  const struct {
    vbs::Value value;
    const char* statement;
  } cases[] = {
      {vbs::Value::Text("It's \"done\""), "x = \"It's \"\"done\"\"\""},
      {vbs::Value::Date(date), "x = #3/31/2024#"},
      {vbs::Value::Date(date + 0.5), "x = #3/31/2024 12:00:00#"},
      {vbs::Value::Double(2.5), "x = 2.5"},
      {vbs::Value::Bool(true), "x = True"},
      {vbs::Value(), "x = Empty"},
  };
  for (const auto& c : cases) EXPECT_EQ(SetVarStatement("x", c.value).value_or("(none)"), c.statement);
  // An object value such as Nothing has no literal, so no statement is built for it.
  EXPECT_FALSE(SetVarStatement("x", vbs::Value::Nothing()).has_value());

  ScriptRunner runner(TheScript());
  // Each value is set through the runner and read back; it keeps its type and builds the same
  // statement again.
  for (const auto& c : cases) {
    ASSERT_TRUE(runner.SetVar("x", c.value)) << c.statement;
    const std::optional<vbs::Value> back = runner.GetVar("x");
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->Type(), c.value.Type()) << c.statement;
    EXPECT_EQ(SetVarStatement("x", *back).value_or(""), c.statement);
  }
  // After the loop x holds Empty, so Len(x) is 0 and y becomes 1; the next line makes it 1 * 10 =
  // 10.
  EXPECT_TRUE(runner.SetVarExpr("y", "Len(x) + 1"));
  EXPECT_TRUE(runner.ExecExpr("y = y * 10"));
  EXPECT_EQ(vbs::ToLong(*runner.GetVar("y")), 10);
  // A bad expression gives no value and shows a syntax-error message; the count of 1 proves the
  // calls before it showed none.
  EXPECT_FALSE(runner.GetVar("1 +").has_value());  // a syntax error, shown
  EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(Runner, RunPassesArgumentsAndNestsUnderTheMacrosName) {
  WriteUserMacro("Child", "MsgBox Tallyframe.RunningMacro & \"\"\r\n");
  WriteUserMacro("Echo", "MsgBox Args(1) & \"|\" & Args(2) & \"|\" & IsEmpty(Args(3))\r\n");
  // Dim a(2) fills a(1) and a(2); Echo gets them as Args(1) and Args(2), and Args(3) reads as
  // Empty.
  EXPECT_EQ(RunText("Dim a(2)\r\na(1) = \"one\"\r\na(2) = #1/2/2024#\r\n"
                    "MsgBox Run(\"Echo\", 2, a)\r\n"
                    "MsgBox Tallyframe.Run(\"NoSuchMacro\", 0, a)\r\n"
                    "MsgBox Run(\"' inline\" & vbCrLf & \"MsgBox Args(1)\", 1, a)\r\n"),
            ScriptOutcome::Completed);
  // Run returns True for a macro it ran and False for an unknown name; a first argument that is
  // script text is run as that text.
  EXPECT_EQ(Messages(), (std::vector<std::string>{"one|1/2/2024|True", "True", "False", "one", "True"}));
}

TEST_F(Runner, AMacroThatRunsItselfStopsAtTheDepthLimit) {
  // Loop calls Run on itself with no stop condition, so only the depth limit ends it.
  WriteUserMacro("Loop", "Dim a(0)\r\nRun \"Loop\", 0, a\r\n");
  // The whole run still completes, because only the innermost call fails.
  EXPECT_EQ(RunMacroFile("Loop", MacroPath("Loop")), ScriptOutcome::Completed);
  // The innermost run fails with the depth message; every outer run carries on.
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("Out of stack space"), std::string::npos);
  // Every level has unwound, so the depth is 0 again.
  EXPECT_EQ(TheScript().Depth(), 0);
}

TEST_F(Runner, FieldTypeNamesEachColumnsType) {
  Fill(sheet, {{"Region", "Amount", "Posted", "Blank"},
               {"East", 150.0, Variant::Date(DateSerial(2024, 1, 5)), Variant()},
               {"West", 100.0, Variant::Date(DateSerial(2024, 2, 5)), Variant()}});
  // The column lookup ignores case: "region" finds the "Region" column.
  EXPECT_EQ(RunText("MsgBox FieldType(\"region\") & \",\" & FieldType(\"Amount\") & \",\" & "
                    "FieldType(\"Posted\") & \",\" & FieldType(\"Blank\") & \",\" & FieldType(\"Nope\")"),
            ScriptOutcome::Completed);
  // An all-empty column and an unknown column both give an empty string.
  EXPECT_EQ(Messages(), std::vector<std::string>{"Text,Number,Date,,"});
}

// Required columns are given as name and type-letter pairs; when one is missing the user is asked
// for another sheet.
TEST_F(Runner, RequiredColumnsAskForAnotherSheetOrEndTheScript) {
  FillSales();
  host::WorksheetPtr other = book->AddWorksheet();
  other->SetName("Other");
  Fill(other, {{"Amount"}, {5.0}});
  // The active sheet has Amount as a number but no Region column, so only Region is listed as
  // missing.
  other->Activate();
  const std::string script =
      "RequiredColumns = Array(\"Region\", \"T\", \"Amount\", \"N\")\r\n"
      "If Not Tallyframe.CheckRequiredColumns(2, RequiredColumns) Then\r\n\tEndScript\r\nEnd If\r\nMsgBox \"ran\"\r\n";
  // No: the script ends quietly after the question.
  ui.QueueAnswer(MsgBoxResult::No);
  EXPECT_EQ(RunText(script), ScriptOutcome::Ended);
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0].text,
            "This macro reqires the following fields:\nRegion (Text)\n\nWould you like to select a different worksheet?");
  EXPECT_EQ(ui.Messages()[0].buttons, MsgBoxButtons::YesNoCancel);
  EXPECT_EQ(ui.Messages()[0].title, "Confirm");
  // The No answer is remembered on the script object after the run.
  EXPECT_TRUE(TheScript().RequiredColumnsRefused());
  // Yes and a sheet that has them: the script goes on there.
  ui.ClearRecord();
  ui.QueueAnswer(MsgBoxResult::Yes);
  ui.QueueSheet(SheetChoice::Existing(book->Name(), "Sales"));
  // After Yes the chosen sheet is activated and checked, and the script goes on to the end there.
  EXPECT_EQ(RunText(script), ScriptOutcome::Completed);
  EXPECT_EQ(ui.Prompts(), std::vector<std::string>{"Select WorkSheet"});
  EXPECT_EQ(Messages().back(), "ran");
  EXPECT_EQ(app->ActiveSheet()->Name(), "Sales");
  // A column of the wrong type fails its pair.
  ui.ClearRecord();
  // Region is text on Sales, so the pair that asks for a number fails, and the call returns False.
  ui.QueueAnswer(MsgBoxResult::Cancel);
  EXPECT_EQ(RunText("MsgBox CheckRequiredColumns(1, Array(\"Region\", \"N\"))"), ScriptOutcome::Completed);
  EXPECT_EQ(Messages().back(), "False");
}

TEST_F(Runner, FormsAreLoadedByKeyFoundByNameAndUnloaded) {
  FillSales();
  // FormLoad takes a key ("Sort") and returns the form frmSort, while GetForm finds a loaded form
  // by that name.
  EXPECT_EQ(RunText("Set f = FormLoad(\"Sort\")\r\n"
                    "MsgBox TypeName(f) & \",\" & f.Visible & \",\" & (GetForm(\"frmSort\") Is Nothing)\r\n"
                    "ScreenRefresh False\r\n"
                    "Set g = FormLoad(\"Stats\")\r\n"
                    "MsgBox g.Visible & \",\" & g.lstColumns.ListCount & \",\" & TypeName(g.lstColumns)\r\n"
                    "FormUnload f\r\nFormUnload g\r\n"
                    "MsgBox (GetForm(\"frmSort\") Is Nothing) & \",\" & (FormLoad(\"NoSuchDialog\") Is Nothing)\r\n"
                    "MsgBox (CreateNewForm(\"Macros\") Is Nothing)\r\n"),
            ScriptOutcome::Completed);
  // After ScreenRefresh False the next loaded form is hidden, and an unknown key gives Nothing
  // instead of an error.
  EXPECT_EQ(Messages(), (std::vector<std::string>{"frmSort,True,False", "False,1,ListBox", "True,True", "False"}));
  EXPECT_FALSE(TheScript().ScreenRefreshFlag());
  EXPECT_FALSE(app->ScreenUpdating());
  // The flag stays off after the run, the host's screen updating is off too, and no form is left
  // loaded.
  EXPECT_TRUE(Form::LoadedForms().empty());
}

TEST_F(Runner, TheStatusFormLinesOfAMacroWorkWhenUncommented) {
  // The Tallyframe prefix is optional: StatusForm works both with it and without it.
  EXPECT_EQ(RunText("Dim FrmStatus\r\n"
                    "Set FrmStatus = Tallyframe.FormLoad(\"Status\")\r\n"
                    "Tallyframe.StatusForm  \"Executing Month End\", \"Please Wait...\"\r\n"
                    "StatusForm \"Half\", \"way\", 50\r\n"
                    "MsgBox FrmStatus.lblMessage1\r\n"
                    "Tallyframe.FormUnload FrmStatus\r\n"
                    "Set Tallyframe.QBE = FrmStatus\r\n"
                    "MsgBox TypeName(QBE)\r\n"),
            ScriptOutcome::Completed);
  // Each StatusForm call adds one history entry; the second one passes a percent of 50.
  ASSERT_EQ(ui.StatusHistory().size(), 2u);
  EXPECT_EQ(ui.StatusHistory()[0].message1, "Executing Month End");
  EXPECT_EQ(ui.StatusHistory()[0].message2, "Please Wait...");
  EXPECT_EQ(ui.StatusHistory()[1].percent, 50);
  // FormUnload closes the status display.
  EXPECT_FALSE(ui.StatusOpen());
  // QBE is set through the Tallyframe prefix and read back without it, holding the status form.
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Half", "frmStatus"}));
  // Cleared so the script object no longer holds the status form after the test.
  TheScript().QBE = vbs::Value();
}

TEST_F(Runner, HostObjectsReadAndWriteTheActiveSheet) {
  FillSales();
  // The script sees Workbook, Sheet, Range, Formula and Application bound to the active workbook
  // and sheet.
  EXPECT_EQ(RunText("MsgBox Workbook.Name = Application.ActiveWorkbook.Name\r\n"
                    "MsgBox Sheet.Name & \",\" & Range(\"C2\").Value & \",\" & Sheet.UsedRange.Rows.Count\r\n"
                    "Formula(\"D2\") = \"=C2*2\"\r\n"
                    "MsgBox Formula(\"D2\") & \",\" & Range(\"D2\")\r\n"
                    "v = Range(\"A1:B2\").Value\r\n"
                    "MsgBox UBound(v, 1) & \"x\" & UBound(v, 2) & \",\" & v(2, 1)\r\n"
                    "Range(\"E1:F1\").Value = Array(\"x\", 7)\r\n"
                    "MsgBox Application.Worksheets(1).Cells(1, 6).Value\r\n"),
            ScriptOutcome::Completed);
  // D2 is =C2*2 with 150 in C2, so it reads 300; a two-by-two range comes back as an array whose
  // indexes start at 1 in both dimensions.
  EXPECT_EQ(Messages(), (std::vector<std::string>{"True", "Sales,150,6", "=C2*2,300", "2x2,East", "7"}));
  // The array written to E1:F1 went to the sheet: column 5 of row 1 now holds "x".
  EXPECT_EQ(sheet->GetText(1, 5), "x");
  // Whole-sheet reads and writes are refused as script errors, not attempted.
  for (const char* s : {"v = Range(\"A:XFD\").Value", "Range(\"A:XFD\").Value = 1"}) {
    ui.ClearRecord();
    // Both the whole-sheet read and the whole-sheet write fail as script errors whose message
    // contains "too many cells".
    EXPECT_EQ(RunText(s), ScriptOutcome::Failed) << s;
    EXPECT_NE(Messages().at(0).find("too many cells"), std::string::npos) << Messages().at(0);
  }
}

TEST_F(Runner, TheHostsMacroLanguageAndTheOperatingSystemAreOutOfReach) {
  // VBARun fails with a message saying the host has no macro language of its own.
  EXPECT_EQ(RunText("VBARun \"Module1.Main\""), ScriptOutcome::Failed);
  EXPECT_NE(Messages().back().find("this host has no macro language of its own"), std::string::npos);
  for (const char* s : {"Set o = CreateObject(\"WScript.Shell\")", "Set o = GetObject(\"winmgmts:\")",
                        "Tallyframe.Shell \"ls\""}) {
    ui.ClearRecord();
    // CreateObject, GetObject and Tallyframe.Shell each end the script as failed.
    EXPECT_EQ(RunText(s), ScriptOutcome::Failed) << s;
  }
}

}  // namespace
}  // namespace tf::test

#pragma once
// The command layer's fixture with the macro folders made: the data folder (user macros,
// settings) and the program folder (built-in macros), and helpers to write macros and run
// script text through the runner.

#include <filesystem>
#include <string>

#include "addin/MacroRecording.h"
#include "commands/CommandFixture.h"
#include "script/MacroStore.h"
#include "script/ScriptRunner.h"
#include "script/clsScript.h"

namespace tf::test {

class MacroTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    std::filesystem::create_directories(gState().sDataFolder);
    std::filesystem::create_directories(gState().sProgramFolder);
    TheScript().ResetOutcome();
  }
  void TearDown() override {
    MacroRecording::Instance().Suspend();
    CommandTest::TearDown();
  }
  static void WriteMacro(const std::string& folder, const std::string& name, const std::string& text) {
    WriteFile(folder + "/" + name + kMacroExtension, text);
  }
  static void WriteUserMacro(const std::string& name, const std::string& text) {
    WriteMacro(gState().sDataFolder, name, text);
  }
  static void WriteBuiltInMacro(const std::string& name, const std::string& text) {
    WriteMacro(gState().sProgramFolder, name, text);
  }
  static ScriptOutcome RunText(const std::string& text) { return RunScriptText("Test", text); }
};

}  // namespace tf::test

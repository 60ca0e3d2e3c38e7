#pragma once
// Running scripts in tests: an engine with a recording user interface and a "Out" object whose
// Print method collects lines, so a test states its expectations as text.

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "script/vbs/BoundObject.h"
#include "script/vbs/Engine.h"
#include "script/vbs/ScriptUi.h"

namespace tf::vbs::test {

class RecordingUi : public ScriptUi {
 public:
  int MessageBox(const std::string& prompt, int buttons, const std::string& title) override;
  std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                      const std::string& defaultText) override;

  std::vector<std::string> messages;  // "title|buttons|prompt"
  std::deque<int> buttonAnswers;      // default: 1 (OK)
  std::deque<std::optional<std::string>> inputAnswers;
};

struct Outcome {
  bool ok = false;
  std::string out;  // Print lines joined by "\n"
  ScriptError error;
};

class Harness {
 public:
  Harness();
  Outcome Run(const std::string& code);
  // TypeName and text of an expression: "Integer 3", "String abc".
  std::string Eval(const std::string& expression);

  // Declared before the engine, which may still print as it closes.
  RecordingUi ui;
  std::vector<std::string> lines;
  Engine engine;
};

// One-shot helpers.
Outcome RunScript(const std::string& code);
std::string EvalText(const std::string& expression);

// A table of scripts, each run on its own engine: it must succeed and print `out`.
struct ScriptCase {
  const char* name;
  const char* script;
  const char* out;
};
void CheckScripts(const std::vector<ScriptCase>& cases);

// A table of expressions evaluated on one engine, with their "TypeName text".
struct ExpressionCase {
  const char* expr;
  const char* expected;
};
void CheckExpressions(const std::vector<ExpressionCase>& cases);

}  // namespace tf::vbs::test

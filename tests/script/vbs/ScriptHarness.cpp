/*
 * Wraps a script engine for tests. The constructor gives the engine a RecordingUi and registers an
 * "Out" object whose Print method adds one text line per call to the harness's lines. Run clears
 * those lines, executes the code and returns the success flag, the engine's last error and the
 * lines joined by newlines. Eval evaluates one expression and returns its type name and text.
 * RunScript and EvalText build a fresh Harness per call, and CheckScripts does so per case, while
 * CheckExpressions shares one Harness across all its cases.
 */
#include "ScriptHarness.h"

#include <gtest/gtest.h>

#include "script/vbs/Coerce.h"

namespace tf::vbs::test {

// Answers come from the queued buttonAnswers in order; once the queue is empty every box returns
// 1. For example, with answers {6} the first call returns 6 and the second returns 1.
int RecordingUi::MessageBox(const std::string& prompt, int buttons, const std::string& title) {
  messages.push_back(title + "|" + std::to_string(buttons) + "|" + prompt);
  if (buttonAnswers.empty()) return 1;
  int r = buttonAnswers.front();
  buttonAnswers.pop_front();
  return r;
}

// Queued answers come first, a queued empty optional included; with none left the default text is
// returned, as if the user had accepted it.
std::optional<std::string> RecordingUi::InputBox(const std::string& prompt, const std::string&,
                                                 const std::string& defaultText) {
  messages.push_back("input|" + prompt);
  if (inputAnswers.empty()) return defaultText;
  auto r = inputAnswers.front();
  inputAnswers.pop_front();
  return r;
}

Harness::Harness() {
  engine.SetUi(&ui);
  auto out = MakeRef<BoundObject>("Out");
  // Arguments are joined with single spaces. Null prints as Null and arrays as <array> without
  // going through ToText, so Print 1, Null gives "1 Null".
  out->Method("Print", [this](Args& a) {
    std::string line;
    for (std::size_t i = 0; i < a.Size(); ++i) {
      if (i) line += " ";
      const Value& v = a[i];
      line += v.IsNull() ? std::string("Null") : v.IsArray() ? std::string("<array>") : ToUtf8(ToText(v));
    }
    lines.push_back(line);
    return Value();
  });
  engine.AddNamedObject("Out", out, false);
}

Outcome Harness::Run(const std::string& code) {
  // Clearing first keeps one Run's lines out of the next when a harness is reused.
  lines.clear();
  Outcome o;
  o.ok = engine.Execute(code);
  o.error = engine.LastError();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) o.out += "\n";
    o.out += lines[i];
  }
  return o;
}

std::string Harness::Eval(const std::string& expression) {
  Value v;
  // On failure the result is the error number and description instead of a type and a text.
  if (!engine.Evaluate(expression, v))
    return "error " + std::to_string(engine.LastError().number) + " " + engine.LastError().description;
  std::string type = ToUtf8(TypeNameOf(v));
  std::string text;
  // ToText can throw for some values. The text then becomes ? while the type name is still
  // reported.
  try {
    text = v.IsNull() ? "Null" : v.IsArray() ? "<array>" : v.IsObject() ? "<object>" : ToUtf8(ToText(v));
  } catch (const ScriptException& e) {
    text = "?";
  }
  return type + " " + text;
}

Outcome RunScript(const std::string& code) {
  Harness h;
  return h.Run(code);
}

std::string EvalText(const std::string& expression) {
  Harness h;
  return h.Eval(expression);
}

void CheckScripts(const std::vector<ScriptCase>& cases) {
  for (const ScriptCase& c : cases) {
    Outcome o = RunScript(c.script);
    EXPECT_TRUE(o.ok) << c.name << ": " << o.error.Report("\n");
    EXPECT_EQ(o.out, c.out) << c.name;
  }
}

void CheckExpressions(const std::vector<ExpressionCase>& cases) {
  // One harness for every case, so a variable set by one expression is still set for the next.
  Harness h;
  for (const ExpressionCase& c : cases) EXPECT_EQ(h.Eval(c.expr), c.expected) << c.expr;
}

}  // namespace tf::vbs::test

// tallyframe script FILE.vbs [BOOK] [--stdin] [--answer TEXT]... [--cancel-questions]
//
// Runs a plain VBScript-language script file with the script object bound as `Tallyframe` (its
// members also without the prefix), on BOOK when one is given (nothing is saved). MsgBox
// prints its text to standard output;
// InputBox takes the next --answer, else reads a line from standard input when that is a
// terminal (or when --stdin is given, for answers piped in), and is refused otherwise. A script
// that fails prints the error's five parts (description, source text, number, line, column) to
// standard error and the program exits with status 1. A script that stops itself by calling
// EndScript ends normally. Ctrl-C stops a running script (status 130).

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "AppSession.h"
#include "Commands.h"
#include "ScriptTerminalUi.h"
#include "addin/modPerUser.h"
#include "base/TextDecoding.h"
#include "script/ScriptRunner.h"
#include "script/clsScript.h"
#include "script/vbs/Engine.h"

namespace tf::app {

namespace {

volatile std::sig_atomic_t g_interrupted = 0;

void OnInterrupt(int) { g_interrupted = 1; }

const char* const kUsage =
    "usage: tallyframe script FILE.vbs [BOOK] [--stdin] [--answer TEXT]... [--cancel-questions]\n"
    "  Runs a VBScript-language script with the Tallyframe object bound, on BOOK when given\n"
    "  (nothing is saved). MsgBox prints to standard output.\n"
    "  --answer TEXT       the answer to the script's next InputBox (repeat for each)\n"
    "  --stdin             read further answers from standard input, even when it is no terminal\n"
    "  --cancel-questions  cancel every InputBox and question box\n";

// The engine's limits: the memory its texts and arrays may hold comes from the setting
// "ScriptMemoryLimit" (megabytes); a stored value that is no such number is reported and the
// default used.
vbs::EngineOptions ScriptOptions() {
  constexpr long long kDefaultMb = 1024, kMinMb = 16, kMaxMb = 1048576;
  vbs::EngineOptions options;
  const std::string text = modPerUser::ScriptMemoryLimit();
  char* end = nullptr;
  long long mb = std::strtoll(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || mb < kMinMb || mb > kMaxMb) {
    std::fprintf(stderr,
                 "tallyframe script: the setting ScriptMemoryLimit (\"%s\") is not a number of megabytes from "
                 "%lld to %lld; the script may hold %lld MB\n",
                 text.c_str(), kMinMb, kMaxMb, kDefaultMb);
    mb = kDefaultMb;
  }
  options.maxScriptMemory = static_cast<std::size_t>(mb) * 1024 * 1024;
  return options;
}

int RunScript(const Args& args) {
  std::string path;
  std::string bookPath;
  bool answersFromStdin = false;
  AnswerQueue answers;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--stdin") {
      answersFromStdin = true;
    } else if (a == "--answer") {
      if (i + 1 >= args.size()) return UsageError(kScriptSubcommand, "--answer needs a value");
      answers.AddAnswer(args[++i]);
    } else if (a == "--cancel-questions") {
      answers.SetCancelAll(true);
    } else if (a == "-h" || a == "--help") {
      return PrintUsage(kScriptSubcommand);
    } else if (path.empty() && (a.empty() || a[0] != '-' || a == "-")) {
      path = a;
    } else if (bookPath.empty() && !a.empty() && a[0] != '-') {
      bookPath = a;
    } else {
      return UsageError(kScriptSubcommand, "unexpected argument \"" + a + "\"");
    }
  }
  if (path.empty()) return UsageError(kScriptSubcommand, "give the script file");
  if (answers.CancelAll() && answers.AnswersLeft() > 0) {
    return UsageError(kScriptSubcommand, "give --answer or --cancel-questions, not both");
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "tallyframe script: cannot open \"%s\"\n", path.c_str());
    return kExitFile;
  }
  std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    std::fprintf(stderr, "tallyframe script: cannot read \"%s\"\n", path.c_str());
    return kExitFile;
  }

  AppSession session("script", AppSession::Options());
  if (!session.Started()) return kExitFile;
  if (!bookPath.empty() && !session.Open(bookPath)) return session.FailureStatus();
  ScriptTerminalUi ui(answersFromStdin, std::move(answers));
  clsScript& script = TheScript();
  script.SetScriptUi(&ui);
  script.SetEngineOptions(ScriptOptions());
  g_interrupted = 0;
  auto previous = std::signal(SIGINT, OnInterrupt);
  script.SetCancelHook([] { return g_interrupted != 0; });
  // Script files come as UTF-8 (with or without a byte-order mark), UTF-16, or the
  // Windows-1252 code page older editors write. A script that stops itself with EndScript
  // ends normally; an error has been shown (its five parts).
  std::string encoding;
  const ScriptOutcome outcome = RunScriptText(path, DecodeTextFile(raw, encoding));
  script.SetCancelHook(nullptr);
  script.SetScriptUi(nullptr);
  std::signal(SIGINT, previous);
  std::cout.flush();
  if (ui.Answers().AnswersLeft() > 0) {
    std::fprintf(stderr, "tallyframe script: %zu --answer not used (the script asked fewer questions)\n",
                 ui.Answers().AnswersLeft());
  }
  if (g_interrupted) return kExitCancelled;
  return outcome == ScriptOutcome::Failed ? kExitRefused : kExitOk;
}

}  // namespace

const Subcommand kScriptSubcommand = {"script", "run a VBScript-language script file", kUsage, RunScript};

}  // namespace tf::app

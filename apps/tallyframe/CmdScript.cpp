// tallyframe script FILE.vbs [--stdin]
//
// Runs a plain VBScript-language script file. MsgBox prints its text to standard output;
// InputBox reads a line from standard input when that is a terminal (or when --stdin is given,
// for answers piped in) and is refused otherwise. A script that fails prints the error's five
// parts (description, source text, number, line, column) to standard error and the program exits
// with status 1. A script that stops itself by calling EndScript ends normally. Ctrl-C stops a
// running script.

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "Commands.h"
#include "addin/modPerUser.h"
#include "script/vbs/Engine.h"
#include "script/vbs/ScriptUi.h"

namespace tf::app {

namespace {

volatile std::sig_atomic_t g_interrupted = 0;

void OnInterrupt(int) { g_interrupted = 1; }

// Terminal user interface: messages on standard output, answers from standard input.
class TerminalUi : public vbs::ScriptUi {
 public:
  explicit TerminalUi(bool answersFromStdin) : readStdin_(answersFromStdin || isatty(STDIN_FILENO)) {}

  int MessageBox(const std::string& prompt, int buttons, const std::string& title) override {
    if (!title.empty()) std::cout << title << ": ";
    std::cout << prompt << std::endl;
    const int kind = buttons & 7;
    // The buttons each kind offers, first to last.
    static const int kChoices[6][3] = {{1, 0, 0}, {1, 2, 0}, {3, 4, 5}, {6, 7, 2}, {6, 7, 0}, {4, 2, 0}};
    static const char* kLabels[8] = {"", "OK", "Cancel", "Abort", "Retry", "Ignore", "Yes", "No"};
    if (kind > 5) return 1;
    const int* choices = kChoices[kind];
    int defaultIndex = (buttons >> 8) & 3;
    if (defaultIndex > 2 || choices[defaultIndex] == 0) defaultIndex = 0;
    if (kind == 0 || !readStdin_) return choices[defaultIndex];
    for (;;) {
      std::cout << "[";
      for (int i = 0; i < 3 && choices[i]; ++i) std::cout << (i ? "/" : "") << kLabels[choices[i]];
      std::cout << "] " << std::flush;
      std::string line;
      if (!std::getline(std::cin, line)) return choices[defaultIndex];
      if (line.empty()) return choices[defaultIndex];
      for (int i = 0; i < 3 && choices[i]; ++i) {
        const std::string label = kLabels[choices[i]];
        if (line.size() <= label.size() && std::equal(line.begin(), line.end(), label.begin(), [](char a, char b) {
              return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            }))
          return choices[i];
      }
    }
  }

  std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                      const std::string& defaultText) override {
    if (!readStdin_) {
      throw vbs::ScriptException(vbs::err::kPermissionDenied,
                                 "Permission denied: 'InputBox' needs a terminal (or --stdin) for its answer");
    }
    if (!title.empty()) std::cout << title << ": ";
    std::cout << prompt;
    if (!defaultText.empty()) std::cout << " [" << defaultText << "]";
    std::cout << " " << std::flush;
    std::string line;
    if (!std::getline(std::cin, line)) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) return defaultText;
    return line;
  }

 private:
  bool readStdin_;
};

bool ValidUtf8(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (len == 0 || i + len > s.size()) return false;
    for (int k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += len;
  }
  return true;
}

// Script files come as UTF-8 (with or without a byte-order mark), UTF-16 with a mark, or the
// Windows-1252 code page older editors write.
std::string DecodeScriptFile(const std::string& raw) {
  if (raw.size() >= 3 && raw.compare(0, 3, "\xEF\xBB\xBF") == 0) return raw.substr(3);
  if (raw.size() >= 2 && (raw.compare(0, 2, "\xFF\xFE") == 0 || raw.compare(0, 2, "\xFE\xFF") == 0)) {
    const bool little = raw[0] == '\xFF';
    std::u16string text;
    for (std::size_t i = 2; i + 1 < raw.size(); i += 2) {
      unsigned char a = static_cast<unsigned char>(raw[i]), b = static_cast<unsigned char>(raw[i + 1]);
      text.push_back(static_cast<char16_t>(little ? (a | (b << 8)) : ((a << 8) | b)));
    }
    return vbs::ToUtf8(text);
  }
  if (ValidUtf8(raw)) return raw;
  static const char16_t kHigh[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                     0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
  std::u16string text;
  for (char ch : raw) {
    unsigned char c = static_cast<unsigned char>(ch);
    text.push_back(c >= 0x80 && c < 0xA0 ? kHigh[c - 0x80] : static_cast<char16_t>(c));
  }
  return vbs::ToUtf8(text);
}

void Usage() { std::fprintf(stderr, "usage: tallyframe script FILE.vbs [--stdin]\n"); }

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

}  // namespace

int RunScriptCommand(const Args& args) {
  std::string path;
  bool answersFromStdin = false;
  for (const std::string& a : args) {
    if (a == "--stdin") {
      answersFromStdin = true;
    } else if (a == "-h" || a == "--help") {
      Usage();
      return 0;
    } else if (path.empty() && (a.empty() || a[0] != '-' || a == "-")) {
      path = a;
    } else {
      std::fprintf(stderr, "tallyframe script: unexpected argument \"%s\"\n", a.c_str());
      Usage();
      return 2;
    }
  }
  if (path.empty()) {
    Usage();
    return 2;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "tallyframe script: cannot open \"%s\"\n", path.c_str());
    return 3;
  }
  std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    std::fprintf(stderr, "tallyframe script: cannot read \"%s\"\n", path.c_str());
    return 3;
  }

  TerminalUi ui(answersFromStdin);
  vbs::Engine engine(ScriptOptions());
  engine.SetUi(&ui);
  g_interrupted = 0;
  auto previous = std::signal(SIGINT, OnInterrupt);
  engine.SetCancelHook([] { return g_interrupted != 0; });
  const bool ok = engine.Execute(DecodeScriptFile(raw));
  std::signal(SIGINT, previous);
  std::cout.flush();
  if (ok) return 0;
  const vbs::ScriptError& e = engine.LastError();
  // A generated script ends itself by calling EndScript, a name nothing defines.
  if (e.description.find("EndScript") != std::string::npos) return 0;
  std::fprintf(stderr, "%s\n", e.Report("\n").c_str());
  return 1;
}

}  // namespace tf::app

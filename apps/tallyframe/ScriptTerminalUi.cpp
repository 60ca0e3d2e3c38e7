/*
 * Answers a script's boxes on the terminal, echoing each prompt to standard output. Input boxes
 * take their reply from cancel-all, then the queued answers, then a line of standard input;
 * message boxes use only cancel-all and standard input. Whether standard input may be read is
 * fixed at construction.
 */
#include "ScriptTerminalUi.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <iostream>

#include "script/vbs/Engine.h"

namespace tf::app {

// Piped standard input is read only with --stdin.
ScriptTerminalUi::ScriptTerminalUi(bool answersFromStdin, AnswerQueue answers)
    : readStdin_(answersFromStdin || isatty(STDIN_FILENO)), answers_(std::move(answers)) {}

int ScriptTerminalUi::MessageBox(const std::string& prompt, int buttons, const std::string& title) {
  if (!title.empty()) std::cout << title << ": ";
  std::cout << prompt << std::endl;
  // The low three bits pick the button set, a row of kChoices; e.g. kind 4 is Yes/No, codes 6 and
  // 7.
  const int kind = buttons & 7;
  // The buttons each kind offers, first to last.
  static const int kChoices[6][3] = {{1, 0, 0}, {1, 2, 0}, {3, 4, 5}, {6, 7, 2}, {6, 7, 0}, {4, 2, 0}};
  static const char* kLabels[8] = {"", "OK", "Cancel", "Abort", "Retry", "Ignore", "Yes", "No"};
  if (kind > 5) return 1;
  const int* choices = kChoices[kind];
  if (answers_.CancelAll() && kind != 0) {
    // Cancel where the box offers it, else its most cautious button (No, Abort).
    const int* cancel = std::find(choices, choices + 3, 2);
    // E.g. Abort/Retry/Ignore has no Cancel and gives Abort; Yes/No gives No.
    const int chosen = cancel != choices + 3 ? 2 : (kind == 4 ? 7 : 3);
    std::cout << "  -> " << kLabels[chosen] << std::endl;
    return chosen;
  }
  // Bits 8-9 give the default button's position; one past the set falls back to the first.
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
    // A reply matches a label it begins, ignoring case ("y" gives Yes); the first match wins, and
    // a reply matching none asks again.
    for (int i = 0; i < 3 && choices[i]; ++i) {
      const std::string label = kLabels[choices[i]];
      if (line.size() <= label.size() && std::equal(line.begin(), line.end(), label.begin(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
          }))
        return choices[i];
    }
  }
}

std::optional<std::string> ScriptTerminalUi::InputBox(const std::string& prompt, const std::string& title,
                                                      const std::string& defaultText) {
  if (!title.empty()) std::cout << title << ": ";
  std::cout << prompt;
  if (!defaultText.empty()) std::cout << " [" << defaultText << "]";
  std::cout << " " << std::flush;
  if (answers_.CancelAll()) {
    std::cout << "-> Cancel" << std::endl;
    return std::nullopt;
  }
  if (std::optional<std::string> given = answers_.NextAnswer()) {
    if (given->empty()) given = defaultText;  // an empty answer is Enter: the default
    std::cout << "-> " << *given << std::endl;
    return given;
  }
  // With nothing left to answer from, the script stops with an error naming the prompt.
  if (!readStdin_) {
    std::cout << std::endl;
    throw vbs::ScriptException(vbs::err::kPermissionDenied, "Permission denied: 'InputBox' asked \"" + prompt +
                                                                "\" with no answer left: give --answer TEXT (or --stdin, "
                                                                "or run at a terminal)");
  }
  std::string line;
  // End of input counts as Cancel; a trailing carriage return is dropped.
  if (!std::getline(std::cin, line)) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.empty()) return defaultText;
  return line;
}

}  // namespace tf::app

#pragma once
// The Ui of the command-line program. Messages go to standard error, each under its title.
// Every question is answered from the command line when it can be: Yes/No questions by --yes or
// --no, input boxes (and the file and colour pickers) by the next --answer, sheet and range
// pickers by the next --pick, and every question by Cancel under --cancel-questions. Without
// such an answer the question is asked at the terminal when standard input is one, else
// refused: the prompt is named with the flag that answers it, the most cautious answer is
// returned (No, Cancel, nothing picked) and Refused() records it, so the program exits with the
// refusal status and saves nothing. An answer of the wrong kind (a sheet that does not exist, a
// reference that is not one, a colour that is not a number) gets the picker's message and the
// next answer is taken, as a user would try again.
//
// The status form is a one-line progress bar on standard error when that is a terminal (only
// the lines' changes are printed otherwise, at most once per message). While the object lives,
// Ctrl-C requests a cancel that long work polls between rows; a second Ctrl-C stops the
// program as usual.

#include <chrono>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "addin/AnswerQueue.h"
#include "addin/Ui.h"

namespace tf {

class CommandLineUi : public Ui {
 public:
  enum class Answer { Ask, Yes, No };

  struct Options {
    Answer answer = Answer::Ask;  // --yes / --no
    bool interactive = false;     // standard input is a terminal: questions are asked there
    bool terminal = false;        // standard error is a terminal: a live progress bar
    bool catchInterrupt = true;   // Ctrl-C requests a cancel while the object lives
    bool openWithDesktop = false; // ShellOpen also hands the target to the desktop's opener
    AnswerQueue answers;          // --answer, --pick, --cancel-questions
  };

  // Options from the process: interactive and terminal from isatty, the opener when a desktop
  // session is present.
  static Options DetectOptions(Answer answer);

  CommandLineUi(std::istream& in, std::ostream& err, Options options);
  ~CommandLineUi() override;
  CommandLineUi(const CommandLineUi&) = delete;
  CommandLineUi& operator=(const CommandLineUi&) = delete;

  // A question or picker that could not be answered (no answer given, no terminal).
  bool Refused() const { return refused_; }
  // Ctrl-C was pressed while the object lived (the work it cancelled has stopped).
  bool Interrupted() const;
  // The answers given beforehand that no question took.
  const AnswerQueue& Answers() const { return options_.answers; }
  // The texts of the message boxes shown, in order (without titles).
  const std::vector<std::string>& Shown() const { return shown_; }
  bool CancelRequested() const;
  bool IsTerminal() const { return options_.terminal; }

  MsgBoxResult MsgBox(const std::string& text, MsgBoxButtons buttons = MsgBoxButtons::OK,
                      const std::string& title = std::string()) override;
  std::optional<std::string> InputBox(const std::string& prompt, const std::string& title = std::string(),
                                      const std::string& defaultText = std::string()) override;
  SheetChoice PickSheet(const std::string& caption, const std::string& proposedName) override;
  void StatusShow(const std::string& message1, const std::string& message2 = std::string(),
                  int percent = -1) override;
  void StatusClose() override;
  bool StatusCancelRequested() override;
  void Beep() override;
  std::optional<std::string> PickRange(const std::string& prompt, const std::string& title = std::string(),
                                       const std::string& defaultAddress = std::string()) override;
  std::optional<std::string> PickFile(const std::string& title, const std::string& filter = std::string()) override;
  std::optional<long> PickColor(const std::string& title, long initial) override;
  bool ShellOpen(const std::string& target) override;
  // Runs $VISUAL or $EDITOR on the file (no shell) and waits for it.
  bool EditFile(const std::string& path) override;

  // The line a progress bar shows: "message1 - message2 [#####.....]  45%" cut to width.
  static std::string ProgressLine(const std::string& message1, const std::string& message2, int percent, int width);

 private:
  std::string TitleOf(const std::string& title) const;
  void Print(const std::string& title, const std::string& text);
  // A line typed at the terminal; nothing at the end of input.
  std::optional<std::string> ReadLine(const std::string& prompt);
  // A typed answer: the next --answer, else a line at the terminal, else refused naming the
  // prompt and flag. Nothing when cancelled or refused.
  std::optional<std::string> Ask(const std::string& title, const std::string& prompt, const std::string& defaultText,
                                 const char* flag);
  // The next --pick, else a line at the terminal, else refused; nothing when cancelled.
  std::optional<std::string> AskPick(const std::string& title, const std::string& prompt,
                                     const std::string& defaultText, const char* flag);
  void Refuse(const std::string& prompt, const std::string& flag);
  void Answered(const std::string& shown);
  void ClearProgressLine();

  std::istream& in_;
  std::ostream& err_;
  Options options_;
  bool refused_ = false;
  std::vector<std::string> shown_;
  bool statusOpen_ = false;
  bool barDrawn_ = false;
  std::string lastStatus_;
  int lastPercent_ = -1;
  std::chrono::steady_clock::time_point lastDraw_{};
  bool handlerInstalled_ = false;
};

}  // namespace tf

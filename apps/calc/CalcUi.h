#pragma once
// The add-in's Ui inside Calc. Questions answered beforehand (--yes/--no, --answer, --pick,
// --cancel-questions) take those answers exactly as on the command line, so tests and macros
// run unattended. When the command was started from the office's menu (interactive), every
// other message and question is a real box of the office, the input boxes and sheet picker
// small dialogs of it, and the status form the office's status window with a working Cancel.
// Otherwise (a headless office, a script) everything goes to the command line's Ui, which
// refuses what it cannot answer.

#include <memory>
#include <optional>
#include <string>

#include <com/sun/star/uno/XComponentContext.hpp>

#include "addin/Ui.h"

namespace tf {
class CommandLineUi;
}
namespace tf::calc {
class CalcStatusWindow;
}

namespace tf::app {

class CalcUi : public Ui {
 public:
  // yesNoGiven: --yes or --no was given (the command line's Ui answers every yes/no question).
  CalcUi(css::uno::Reference<css::uno::XComponentContext> context, CommandLineUi& scripted, bool interactive,
         bool yesNoGiven);
  ~CalcUi() override;

  bool Interactive() const { return interactive_; }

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
  std::optional<std::string> PasswordBox(const std::string& prompt, const std::string& title = std::string()) override;
  bool ShellOpen(const std::string& target) override;
  bool EditFile(const std::string& path) override;

 private:
  bool AnswersTyped() const;
  bool AnswersPicks() const;
  std::string TitleOf(const std::string& title) const;
  // A small office dialog: a prompt, a text to type (hidden for a secret) and OK/Cancel.
  std::optional<std::string> AskText(const std::string& prompt, const std::string& title, const std::string& text,
                                     bool secret);

  css::uno::Reference<css::uno::XComponentContext> context_;
  CommandLineUi& scripted_;
  bool interactive_;
  bool yesNoGiven_;
  std::unique_ptr<calc::CalcStatusWindow> status_;
};

}  // namespace tf::app

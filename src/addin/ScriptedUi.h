#pragma once
// A Ui that plays a script: answers are queued beforehand, and everything shown is recorded, so
// tests (and unattended runs) can drive commands that ask questions and check what the user
// would have seen. When a queue is empty the answer is the default: the first button of a
// message box (OK or Yes), the default text of an input box, and a cancelled sheet pick.
//
// Install it with ScriptedUi::Scope, which points the program-wide state at it for the scope's
// life and restores the previous Ui afterwards.

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "addin/Ui.h"

namespace tf {

class ScriptedUi : public Ui {
 public:
  struct Message {
    std::string text;  // as shown (MsgBoxText applied)
    MsgBoxButtons buttons = MsgBoxButtons::OK;
    std::string title;
  };
  struct Status {
    std::string message1;
    std::string message2;
    int percent = -1;
  };

  // ---- Queued answers --------------------------------------------------------------------
  void QueueAnswer(MsgBoxResult answer) { answers_.push_back(answer); }
  void QueueInput(std::optional<std::string> text) { inputs_.push_back(std::move(text)); }
  void QueueSheet(SheetChoice choice) { sheets_.push_back(std::move(choice)); }
  // Answers of the range, file and colour pickers (an empty queue cancels).
  void QueueRange(std::optional<std::string> address) { ranges_.push_back(std::move(address)); }
  void QueueFile(std::optional<std::string> path) { files_.push_back(std::move(path)); }
  void QueueColor(std::optional<long> color) { colors_.push_back(color); }
  // What ShellOpen answers (true: opened).
  void SetShellOpenResult(bool opened) { shellOpenResult_ = opened; }
  // What EditFile answers (true: the editor ran).
  void SetEditFileResult(bool edited) { editFileResult_ = edited; }
  // The status form reports a cancel request from the n-th poll on (1 = the first poll).
  void CancelAfterPolls(int n) { cancelAtPoll_ = n; }

  // ---- What was shown --------------------------------------------------------------------
  const std::vector<Message>& Messages() const { return messages_; }
  // The text of every message box, in order.
  std::vector<std::string> MessageTexts() const;
  const std::vector<std::string>& Prompts() const { return prompts_; }  // input boxes and picks
  const std::vector<Status>& StatusHistory() const { return status_; }
  bool StatusOpen() const { return statusOpen_; }
  int StatusPolls() const { return polls_; }
  int Beeps() const { return beeps_; }
  // Every document or address handed to ShellOpen, in order.
  const std::vector<std::string>& Opened() const { return opened_; }
  // Every file handed to EditFile, in order.
  const std::vector<std::string>& Edited() const { return edited_; }
  void ClearRecord();

  // ---- Ui --------------------------------------------------------------------------------
  MsgBoxResult MsgBox(const std::string& text, MsgBoxButtons buttons = MsgBoxButtons::OK,
                      const std::string& title = std::string()) override;
  std::optional<std::string> InputBox(const std::string& prompt, const std::string& title = std::string(),
                                      const std::string& defaultText = std::string()) override;
  SheetChoice PickSheet(const std::string& caption, const std::string& proposedName) override;
  void StatusShow(const std::string& message1, const std::string& message2 = std::string(),
                  int percent = -1) override;
  void StatusClose() override;
  bool StatusCancelRequested() override;
  void Beep() override { ++beeps_; }
  std::optional<std::string> PickRange(const std::string& prompt, const std::string& title = std::string(),
                                       const std::string& defaultAddress = std::string()) override;
  std::optional<std::string> PickFile(const std::string& title, const std::string& filter = std::string()) override;
  std::optional<long> PickColor(const std::string& title, long initial) override;
  bool ShellOpen(const std::string& target) override;
  bool EditFile(const std::string& path) override;

  // Makes a Ui the one in force for the life of the object.
  class Scope {
   public:
    explicit Scope(Ui& ui);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    Ui* previous_;
  };

 private:
  std::deque<MsgBoxResult> answers_;
  std::deque<std::optional<std::string>> inputs_;
  std::deque<SheetChoice> sheets_;
  std::deque<std::optional<std::string>> ranges_;
  std::deque<std::optional<std::string>> files_;
  std::deque<std::optional<long>> colors_;
  std::vector<std::string> opened_;
  bool shellOpenResult_ = true;
  std::vector<std::string> edited_;
  bool editFileResult_ = true;
  std::vector<Message> messages_;
  std::vector<std::string> prompts_;
  std::vector<Status> status_;
  bool statusOpen_ = false;
  int polls_ = 0;
  int cancelAtPoll_ = 0;  // 0: never
  int beeps_ = 0;
};

}  // namespace tf

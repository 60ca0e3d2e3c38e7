/*
 * Implements Ui from queues filled before the run and keeps a record of every call. Each question
 * takes the front of its own queue, or a fixed default when that queue is empty, and every
 * message, prompt, status, beep, opened target and edited file is appended to vectors that tests
 * read afterwards. Scope installs a Ui in the program-wide state.
 */
#include "addin/ScriptedUi.h"

#include "addin/ProgramState.h"

namespace tf {

std::vector<std::string> ScriptedUi::MessageTexts() const {
  std::vector<std::string> out;
  out.reserve(messages_.size());
  for (const Message& m : messages_) out.push_back(m.text);
  return out;
}

// Only the record is cleared. Queued answers, the two set results, cancelAtPoll_ and statusOpen_
// stay as they are.
void ScriptedUi::ClearRecord() {
  messages_.clear();
  prompts_.clear();
  status_.clear();
  polls_ = 0;
  beeps_ = 0;
  opened_.clear();
  edited_.clear();
}

MsgBoxResult ScriptedUi::MsgBox(const std::string& text, MsgBoxButtons buttons, const std::string& title) {
  // The text is stored after MsgBoxText, so the record matches what the user would read.
  messages_.push_back({MsgBoxText(text), buttons, title});
  if (!answers_.empty()) {
    const MsgBoxResult answer = answers_.front();
    answers_.pop_front();
    return answer;
  }
  return buttons == MsgBoxButtons::YesNo || buttons == MsgBoxButtons::YesNoCancel ? MsgBoxResult::Yes
                                                                                   : MsgBoxResult::OK;
}

std::optional<std::string> ScriptedUi::InputBox(const std::string& prompt, const std::string&,
                                                const std::string& defaultText) {
  prompts_.push_back(prompt);
  // A queued nullopt answers as a cancelled input box. The title is not used.
  if (!inputs_.empty()) {
    std::optional<std::string> answer = std::move(inputs_.front());
    inputs_.pop_front();
    return answer;
  }
  return defaultText;
}

SheetChoice ScriptedUi::PickSheet(const std::string& caption, const std::string&) {
  prompts_.push_back(caption);
  if (!sheets_.empty()) {
    SheetChoice choice = std::move(sheets_.front());
    sheets_.pop_front();
    return choice;
  }
  return SheetChoice::Cancel();
}

void ScriptedUi::StatusShow(const std::string& message1, const std::string& message2, int percent) {
  statusOpen_ = true;
  status_.push_back({message1, message2, percent});
}

void ScriptedUi::StatusClose() { statusOpen_ = false; }

bool ScriptedUi::StatusCancelRequested() {
  // Every poll counts. With CancelAfterPolls(3), the first two polls answer false and the third
  // and later ones answer true; with 0 the answer is never true.
  ++polls_;
  return cancelAtPoll_ > 0 && polls_ >= cancelAtPoll_;
}

namespace {
// An empty queue and a queued nullopt both come back as nullopt, that is, a cancel.
template <class T>
std::optional<T> Next(std::deque<std::optional<T>>& queue) {
  if (queue.empty()) return std::nullopt;
  std::optional<T> answer = std::move(queue.front());
  queue.pop_front();
  return answer;
}
}  // namespace

std::optional<std::string> ScriptedUi::PickRange(const std::string& prompt, const std::string&, const std::string&) {
  prompts_.push_back(prompt);
  return Next(ranges_);
}

std::optional<std::string> ScriptedUi::PickFile(const std::string& title, const std::string&) {
  prompts_.push_back(title);
  return Next(files_);
}

std::optional<long> ScriptedUi::PickColor(const std::string& title, long) {
  prompts_.push_back(title);
  return Next(colors_);
}

bool ScriptedUi::ShellOpen(const std::string& target) {
  // The target is recorded whatever the result is.
  opened_.push_back(target);
  return shellOpenResult_;
}

bool ScriptedUi::EditFile(const std::string& path) {
  edited_.push_back(path);
  return editFileResult_;
}

// The previous Ui is saved before the new one is installed and restored by the destructor, so
// nested scopes unwind in reverse order.
ScriptedUi::Scope::Scope(Ui& ui) : previous_(gState().ui) { gState().ui = &ui; }

ScriptedUi::Scope::~Scope() { gState().ui = previous_; }

}  // namespace tf

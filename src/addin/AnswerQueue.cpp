#include "addin/AnswerQueue.h"

namespace tf {

namespace {

std::optional<std::string> Take(std::deque<std::string>& queue) {
  if (queue.empty()) return std::nullopt;
  std::string next = std::move(queue.front());
  queue.pop_front();
  return next;
}

// 'My Sheet' -> My Sheet, 'Bob''s' -> Bob's; a name without quotes stays as it is.
std::string Unquote(const std::string& name) {
  if (name.size() < 2 || name.front() != '\'' || name.back() != '\'') return name;
  std::string out;
  for (std::size_t i = 1; i + 1 < name.size(); ++i) {
    out += name[i];
    if (name[i] == '\'' && i + 2 < name.size() && name[i + 1] == '\'') ++i;
  }
  return out;
}

// Position of the last "!" that is not inside a quoted name, or npos.
std::size_t LastBang(const std::string& text) {
  std::size_t found = std::string::npos;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\'') quoted = !quoted;
    if (text[i] == '!' && !quoted) found = i;
  }
  return found;
}

}  // namespace

std::optional<std::string> AnswerQueue::NextAnswer() { return Take(answers_); }

std::optional<std::string> AnswerQueue::NextPick() { return Take(picks_); }

PickTarget ParsePickTarget(const std::string& text, bool cells) {
  PickTarget t;
  const std::size_t bang = LastBang(text);
  if (bang == std::string::npos) {
    if (cells) {
      t.address = text;
    } else {
      t.sheet = Unquote(text);
    }
    return t;
  }
  std::string left = text.substr(0, bang);
  const std::string right = text.substr(bang + 1);
  if (cells) {
    t.address = right;
    // "[Book.xlsx]Sheet" and 'Book!Sheet'-free forms: the workbook in brackets.
    left = Unquote(left);
    if (!left.empty() && left.front() == '[') {
      const std::size_t close = left.find(']');
      if (close != std::string::npos) {
        t.book = left.substr(1, close - 1);
        left = left.substr(close + 1);
      }
    }
    t.sheet = left;
    return t;
  }
  t.book = Unquote(left);
  t.sheet = Unquote(right);
  return t;
}

}  // namespace tf

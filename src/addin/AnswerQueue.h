#pragma once
// Answers given beforehand to the questions a command or a macro will ask, so that it runs
// unattended: texts for input boxes (and the file and colour pickers, which are typed answers
// too), targets for the sheet and range pickers, and whether every question is to be
// cancelled. Each question takes the next answer of its kind, in the order the questions come;
// an answer is never used twice. Any Ui may draw on it: the command line's, and a script
// runner's for InputBox.

#include <cstddef>
#include <deque>
#include <optional>
#include <string>

namespace tf {

class AnswerQueue {
 public:
  void AddAnswer(std::string text) { answers_.push_back(std::move(text)); }
  // "Sheet", "Book!Sheet", "'My Sheet'!A1:B9", "A1:B9"; an empty pick takes the picker's
  // default (a new sheet).
  void AddPick(std::string target) { picks_.push_back(std::move(target)); }
  void SetCancelAll(bool on) { cancelAll_ = on; }

  bool CancelAll() const { return cancelAll_; }
  // The next answer of the kind, or nothing when none is left.
  std::optional<std::string> NextAnswer();
  std::optional<std::string> NextPick();
  std::size_t AnswersLeft() const { return answers_.size(); }
  std::size_t PicksLeft() const { return picks_.size(); }
  bool Empty() const { return answers_.empty() && picks_.empty() && !cancelAll_; }

 private:
  std::deque<std::string> answers_;
  std::deque<std::string> picks_;
  bool cancelAll_ = false;
};

// "'My Sheet'!A1:B9" -> sheet "My Sheet", address "A1:B9"; "Book.xlsx!Sheet" -> book and sheet
// when the rest names no cells. Quotes around a name are taken off ('' inside stands for ').
struct PickTarget {
  std::string book;     // empty: the active workbook
  std::string sheet;    // empty: the active sheet (a range without a sheet)
  std::string address;  // empty: a whole sheet
};
// Splits a pick at its last "!" outside quotes. `cells` says whether the text after "!" is a
// cell address (range pickers) or a sheet name (sheet pickers).
PickTarget ParsePickTarget(const std::string& text, bool cells);

}  // namespace tf

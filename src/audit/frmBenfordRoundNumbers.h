#pragma once
// The multiples of the round-number test: six boxes txtMultiples(0..5), preset to 5, 10, 25,
// 50, 100 and 1000, that take digits only. OK (cmdOK) takes every non-blank box, in box
// order, as the next multiple and unloads the dialog; with none it says so and stays. Cancel
// (cmdCancel) ends the digital analysis run that opened it.

#include <vector>

#include "addin/Form.h"

namespace tf {

class frmBenfordRoundNumbers : public Form {
 public:
  static constexpr int kBoxes = 6;

  frmBenfordRoundNumbers();

  // The text box i starts with (5, 10, 25, 50, 100, 1000).
  static const char* Preset(int i);
  // A key the boxes keep: a digit (48-57) or backspace (8).
  static bool AcceptsKey(int keyAscii);

  void cmdOK_Click();
  void cmdCancel_Click();
  std::string MainAction() const override { return "cmdOK_Click"; }

  // After OK: the multiples; after Cancel: Cancelled().
  const std::vector<double>& Multiples() const { return multiples_; }
  bool Accepted() const { return accepted_; }
  bool Cancelled() const { return cancelled_; }

 private:
  std::vector<double> multiples_;
  bool accepted_ = false;
  bool cancelled_ = false;
};

}  // namespace tf

#include "addin/Ui.h"

#include "addin/ProgramState.h"

namespace tf {

namespace {

// Shows nothing and declines every question: the Ui of a program that has none yet (start-up,
// a library used on its own). Nobody is there to confirm, so nothing is confirmed.
class SilentUi final : public Ui {
 public:
  MsgBoxResult MsgBox(const std::string&, MsgBoxButtons buttons, const std::string&) override {
    switch (buttons) {
      case MsgBoxButtons::OK: return MsgBoxResult::OK;
      case MsgBoxButtons::YesNo: return MsgBoxResult::No;
      default: return MsgBoxResult::Cancel;
    }
  }
  std::optional<std::string> InputBox(const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  SheetChoice PickSheet(const std::string&, const std::string&) override { return SheetChoice::Cancel(); }
  void StatusShow(const std::string&, const std::string&, int) override {}
  void StatusClose() override {}
  bool StatusCancelRequested() override { return false; }
  void Beep() override {}
};

}  // namespace

std::string MsgBoxText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

Ui& CurrentUi() {
  if (Ui* ui = gState().ui) return *ui;
  static SilentUi* silent = new SilentUi;  // never destroyed: used by objects released at exit
  return *silent;
}

}  // namespace tf

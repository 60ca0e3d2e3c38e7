/*
 * Builds the status dialog lazily on the first Show and then pushes line and progress updates to
 * it, at most one every 100 ms. Updates that arrive sooner are held in the message and percent
 * fields with pending_ set, and the next Show after the interval sends them. The Cancel button's
 * handler writes to a shared atomic flag, which Close resets.
 */
#include "hosts/calc/CalcStatusWindow.h"

#include <vector>

#include "hosts/calc/CalcDialog.h"

namespace tf::calc {

namespace {
constexpr auto kUpdateInterval = std::chrono::milliseconds(100);
}

CalcStatusWindow::CalcStatusWindow(css::uno::Reference<css::uno::XComponentContext> context, std::string title,
                                   std::string cancelCaption)
    : context_(std::move(context)), title_(std::move(title)), cancelCaption_(std::move(cancelCaption)) {}

CalcStatusWindow::~CalcStatusWindow() {
  try {
    Close();
  } catch (const std::exception&) {
    // The office went away: the window went with it.
  }
}

void CalcStatusWindow::Show(const std::string& message1, const std::string& message2, int percent) {
  message1_ = message1;
  message2_ = message2;
  // Negative percent keeps the previous bar value, and values above 100 are clamped, so 130 shows
  // as 100.
  if (percent >= 0) percent_ = percent > 100 ? 100 : percent;
  pending_ = true;
  if (!dialog_) {
    // Send reads these controls back by index (0, 1, 2), so this order must stay as it is.
    std::vector<DialogControl> controls(4);
    controls[0].name = "lblMessage1";
    controls[1].name = "lblMessage2";
    controls[2].name = "prgProgress";
    controls[2].kind = DialogControlKind::ProgressBar;
    controls[3].name = "cmdCancel";
    controls[3].kind = DialogControlKind::Button;
    controls[3].caption = cancelCaption_;
    dialog_ = std::make_unique<CalcDialog>(context_, title_, controls);
    // The handler captures its own copy of the shared flag, so a late click after this window is
    // destroyed still writes to live memory.
    std::shared_ptr<std::atomic<bool>> flag = cancel_;
    dialog_->onEvent = [flag](const std::string& name) {
      if (name == "cmdCancel") flag->store(true);
    };
    Send();
    dialog_->Show();
    return;
  }
  // An update within 100 ms of the last send stays pending. For example, with calls at 0, 40 and
  // 120 ms, the 40 ms text is never sent, and the 120 ms call sends its own text.
  if (std::chrono::steady_clock::now() - lastSend_ >= kUpdateInterval) Send();
}

void CalcStatusWindow::Send() {
  if (!dialog_ || !pending_) return;
  const std::vector<DialogControl>& known = dialog_->Controls();
  // Copies of the dialog's own control descriptions keep their names and kinds, so only caption
  // and state change.
  DialogControl line1 = known[0], line2 = known[1], bar = known[2];
  line1.caption = message1_;
  line2.caption = message2_;
  bar.state = percent_;
  dialog_->Update(line1);
  dialog_->Update(line2);
  dialog_->Update(bar);
  pending_ = false;
  lastSend_ = std::chrono::steady_clock::now();
}

void CalcStatusWindow::Close() {
  if (dialog_) {
    dialog_->Close();
    dialog_.reset();
  }
  // Cleared even when no dialog was open, so a later run does not start out cancelled.
  cancel_->store(false);
  pending_ = false;
}

}  // namespace tf::calc

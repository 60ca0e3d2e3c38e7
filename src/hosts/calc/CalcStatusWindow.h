#pragma once
// The status window inside the office: two message lines, a progress bar and a Cancel button,
// shown beside Calc while a command runs. The command works in its own process and calls the
// office for each update, so the office's own loop keeps painting and takes the Cancel click
// meanwhile; the click only sets a flag here, which the command polls between rows.

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include <com/sun/star/uno/XComponentContext.hpp>

namespace tf::calc {

class CalcDialog;

class CalcStatusWindow {
 public:
  // Nothing is shown before the first Show.
  CalcStatusWindow(css::uno::Reference<css::uno::XComponentContext> context, std::string title,
                   std::string cancelCaption);
  ~CalcStatusWindow();
  CalcStatusWindow(const CalcStatusWindow&) = delete;
  CalcStatusWindow& operator=(const CalcStatusWindow&) = delete;

  // Shows the window or updates its lines; percent -1 leaves the bar as it is. Updates come at
  // most ten times a second (each is a round trip to the office); the last one is kept for the
  // next call.
  void Show(const std::string& message1, const std::string& message2, int percent);
  // Hides the window and clears the cancel request.
  void Close();
  bool CancelRequested() const { return cancel_->load(); }
  bool IsShown() const { return dialog_ != nullptr; }

 private:
  void Send();

  css::uno::Reference<css::uno::XComponentContext> context_;
  std::string title_, cancelCaption_;
  std::unique_ptr<CalcDialog> dialog_;
  // Shared with the click handler, which the office may call on another thread.
  std::shared_ptr<std::atomic<bool>> cancel_ = std::make_shared<std::atomic<bool>>(false);
  std::string message1_, message2_;
  int percent_ = 0;
  bool pending_ = false;
  std::chrono::steady_clock::time_point lastSend_{};
};

}  // namespace tf::calc

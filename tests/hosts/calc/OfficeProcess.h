#pragma once
// A LibreOffice started for a test executable: headless, with a fresh user profile in a
// temporary folder, accepting a UNO connection on a pipe of its own; the test connects to it
// and gets the office's component context. Ended (and its profile removed) on Stop.

#include <string>
#include <vector>

#include <com/sun/star/uno/XComponentContext.hpp>

namespace tf::test {

class OfficeProcess {
 public:
  // False, with the reason in Why(), when no office is installed or it did not answer.
  // Extensions (paths of .oxt files) are installed into the fresh profile once it answers.
  bool Start(const std::vector<std::string>& extensions = {});
  // Before Start: the office shows its windows on this X display (":99") instead of running
  // headless.
  void SetDisplay(std::string display) { display_ = std::move(display); }
  void Stop();
  const std::string& Why() const { return why_; }
  const std::string& Profile() const { return profile_; }
  // The connection other processes reach the office by ("pipe,name=...").
  std::string Connection() const { return "pipe,name=" + pipe_; }
  const css::uno::Reference<css::uno::XComponentContext>& Context() const { return context_; }

 private:
  std::string why_;
  std::string profile_;
  std::string pipe_;
  std::string display_;
  int pid_ = 0;
  css::uno::Reference<css::uno::XComponentContext> context_;
};

// True when the office's program is installed here.
bool OfficeInstalled();

}  // namespace tf::test

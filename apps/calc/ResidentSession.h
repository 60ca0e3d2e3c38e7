#pragma once
// tallyframe-calc --serve: the add-in stays connected to one office while the user works there.
// The office's events are raised into the add-in's handlers (CalcEvents), and command lines
// come from the extension as framed requests on standard input, one at a time; each gets its
// framed reply (exit status and what the command said) on standard output. The session ends
// when standard input ends: the extension closes it when the office terminates, and the
// system does when the office dies.

#include <cstdio>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace tf::calc {
class CalcApplication;
}

namespace tf::app {

class ResidentSession {
 public:
  explicit ResidentSession(std::shared_ptr<calc::CalcApplication> app);
  // Serves requests until `in` ends, replying on `replies`; the add-in must be connected.
  void Serve(std::istream& in, std::FILE* replies);
  // Serves on the process's standard input and output. Standard output is kept for the replies
  // alone: whatever else the program writes there goes to standard error instead.
  void ServeStandardStreams();

 private:
  int RunRequest(const std::vector<std::string>& request, std::string& said);

  std::shared_ptr<calc::CalcApplication> app_;
};

}  // namespace tf::app

#pragma once
// A virtual X display of its own for the look tests (Xvfb picks a free number and tells it).

#include <sys/types.h>

#include <string>
#include <vector>

namespace tf::calc {

class VirtualDisplay {
 public:
  ~VirtualDisplay() { Stop(); }
  bool Start();
  void Stop();
  const std::string& Name() const { return name_; }
  // Runs a program of the display's tools (xdotool, import) with DISPLAY set; its exit status.
  int Run(const std::vector<std::string>& args) const;

 private:
  pid_t pid_ = 0;
  std::string name_;
};

}  // namespace tf::calc

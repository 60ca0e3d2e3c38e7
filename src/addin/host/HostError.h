#pragma once
// A failing host call. The add-in is written as the host's macro code with "On Error"
// handling; every host operation that the host would refuse throws HostError, carrying the
// host's error number (1004 for most refused range and sheet operations, 9 for a missing
// collection item, 424 for a handle to an object that no longer exists) and a message naming
// what failed. The add-in catches it where its procedure swallows host errors.

#include <stdexcept>
#include <string>

namespace tf::host {

class HostError : public std::runtime_error {
 public:
  // The host's run-time error numbers the engine uses.
  static constexpr int kSubscriptOutOfRange = 9;
  static constexpr int kObjectRequired = 424;
  static constexpr int kApplicationDefined = 1004;

  explicit HostError(const std::string& message, int number = kApplicationDefined)
      : std::runtime_error(message), number_(number) {}
  int Number() const { return number_; }

 private:
  int number_;
};

}  // namespace tf::host

#pragma once
// The online update check: reads the latest version number from an address the user sets
// (preference "UpdateAddress" of section "Settings") and compares it with this program's. It
// never downloads or runs anything: it only says whether a newer version exists. file:// is
// read from disk; http:// through a plain socket with a short overall deadline, so a dead
// address cannot hang the program. The answer at the address is its first line, a version
// such as "2.4" or "2.4.1017".

#include <optional>
#include <string>
#include <vector>

namespace tf {

struct UpdateCheckResult {
  bool reached = false;  // the address answered with a version
  std::string latest;    // that version, as written there
  std::string problem;   // why not, when not reached
};

class UpdateCheck {
 public:
  // The address in the preferences; empty when the user set none.
  static std::string Address();
  // This program's version: major.minor.build.
  static std::string ProgramVersion();
  // Reads the version at the address within timeoutMs (http) or from the file (file://).
  static UpdateCheckResult ReadLatestVersion(const std::string& address, int timeoutMs);
  // The parts of a version ("2.4.1017" -> 2, 4, 1017); nullopt when it is not one.
  static std::optional<std::vector<long>> ParseVersion(const std::string& text);
  // <0, 0, >0 as a is older than, equal to or newer than b; missing parts count as 0.
  static int CompareVersions(const std::vector<long>& a, const std::vector<long>& b);
  // The whole command: checks and tells the user. False when the check could not be made.
  static bool Run(int timeoutMs);

  // The check at start-up, on a thread of its own so that start-up never waits for it: reads
  // the address (here, on the caller's thread) and starts the check; nothing when no address is
  // set or a check is still running. TakeBackgroundNotice, called between commands, logs the
  // finished check's outcome once and returns the message for the user when a newer version
  // exists (a check that could not be made is only logged).
  static bool StartBackgroundCheck(int timeoutMs);
  static std::optional<std::string> TakeBackgroundNotice();
  // Waits up to timeoutMs for a started check to finish; true when none is running.
  static bool WaitForBackgroundCheck(int timeoutMs);
};

}  // namespace tf

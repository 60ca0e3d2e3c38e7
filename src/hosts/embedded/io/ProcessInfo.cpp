/*
 * Answers questions about processes and identity using kill, the /proc file system, gethostname
 * and the password database. ProcessStartTime adds a process's start tick count from
 * /proc/PID/stat to the boot time in /proc/stat. OfficeProcessRunning checks the command name of
 * each numeric /proc entry. Every read of /proc goes through ReadSmallFile, so a missing or
 * unreadable file reads as empty text, and each caller treats that as not known.
 */
#include "hosts/embedded/io/ProcessInfo.h"

#include <dirent.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "base/Text.h"

namespace tf::embedded::io {

namespace {

// Gives empty text when the file cannot be opened, for example the stat of a process that has just
// exited.
std::string ReadSmallFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Seconds since the epoch at which the host booted ("btime" of /proc/stat).
std::optional<double> BootTime() {
  std::istringstream in(ReadSmallFile("/proc/stat"));
  std::string key;
  while (in >> key) {
    if (key == "btime") {
      long long seconds = 0;
      if (in >> seconds) return static_cast<double>(seconds);
      return std::nullopt;
    }
    // When a line's first word is not btime, the rest of that line is skipped, up to 1 MiB of it.
    in.ignore(1 << 20, '\n');
  }
  return std::nullopt;
}

bool IsDigits(const char* s) {
  if (*s == '\0') return false;
  for (; *s; ++s) {
    if (*s < '0' || *s > '9') return false;
  }
  return true;
}

}  // namespace

bool ProcessExists(pid_t pid) {
  if (pid <= 0) return false;
  // Signal 0 sends nothing and only checks. EPERM means the process exists but belongs to another
  // user, so only ESRCH counts as absent.
  return ::kill(pid, 0) == 0 || errno != ESRCH;
}

std::optional<double> ProcessStartTime(pid_t pid) {
  const std::string stat = ReadSmallFile("/proc/" + std::to_string(pid) + "/stat");
  // The command name (field 2) is in parentheses and may hold blanks and parentheses itself;
  // the fields after the last ")" start with field 3, and the start time is field 22.
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(stat.substr(close + 1));
  std::string field;
  // Reads fields 3 through 22, which leaves field 22, the start time in clock ticks since boot, in
  // `field`.
  for (int n = 3; n <= 22; ++n) {
    if (!(fields >> field)) return std::nullopt;
  }
  const long ticks = ::sysconf(_SC_CLK_TCK);
  const std::optional<double> boot = BootTime();
  if (ticks <= 0 || !boot) return std::nullopt;
  char* end = nullptr;
  const unsigned long long sinceBoot = std::strtoull(field.c_str(), &end, 10);
  if (end == field.c_str() || *end != '\0') return std::nullopt;
  // With btime 1700000000 and a start of 250000 ticks at 100 ticks per second, the result is
  // 1700000000 + 2500 = 1700002500 seconds.
  return *boot + static_cast<double>(sinceBoot) / static_cast<double>(ticks);
}

bool OfficeProcessRunning() {
  DIR* proc = ::opendir("/proc");
  // When /proc cannot be read, the answer is true, so a LibreOffice lock is not taken for stale.
  if (proc == nullptr) return true;
  bool found = false;
  while (const dirent* entry = ::readdir(proc)) {
    // Only entries named all in digits are processes.
    if (!IsDigits(entry->d_name)) continue;
    std::string comm = ReadSmallFile(std::string("/proc/") + entry->d_name + "/comm");
    while (!comm.empty() && (comm.back() == '\n' || comm.back() == ' ')) comm.pop_back();
    // soffice.bin is the office itself; oosplash starts it and lives as long as it does.
    if (comm.rfind("soffice", 0) == 0 || comm == "oosplash" || comm.rfind("libreoffice", 0) == 0) {
      found = true;
      break;
    }
  }
  ::closedir(proc);
  return found;
}

std::string HostName() {
  char name[256] = {};
  // One byte is kept back so that the name always ends with a null, even when it is cut short.
  if (::gethostname(name, sizeof name - 1) != 0) return std::string();
  return name;
}

bool SameHost(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  const std::string x = ToLower(a), y = ToLower(b);
  if (x == y) return true;
  // A name without a dot matches the first label of a full name: vm and VM.example.com match, but
  // vm.a and vm.b do not.
  if (x.find('.') == std::string::npos) return y.substr(0, y.find('.')) == x;
  if (y.find('.') == std::string::npos) return x.substr(0, x.find('.')) == y;
  return false;
}

std::string UserName() {
  const uid_t uid = ::geteuid();
  struct passwd entry {};
  struct passwd* found = nullptr;
  char buffer[4096];
  if (::getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr && found->pw_name) {
    return found->pw_name;
  }
  // A user with no password entry is named by number, for example 1000.
  return std::to_string(uid);
}

}  // namespace tf::embedded::io

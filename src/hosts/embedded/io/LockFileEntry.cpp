/*
 * Reads, writes and builds the five-field entries of a lock file. FormatLockFileEntry escapes each
 * field and joins them, so ParseLockFileEntry reads them back unchanged. OwnLockFileEntry builds
 * this process's entry, and its url carries the pid that TallyframePidOf later gets back.
 */
#include "hosts/embedded/io/LockFileEntry.h"

#include <unistd.h>

#include <charconv>
#include <ctime>

#include "hosts/embedded/io/ProcessInfo.h"

namespace tf::embedded::io {

namespace {

constexpr std::string_view kOurUrl = "tallyframe:pid=";
constexpr int kFields = 5;

// A backslash goes before each comma, semicolon and backslash, so a,b becomes a\,b.
std::string Escaped(const std::string& field) {
  std::string out;
  for (char c : field) {
    if (c == ',' || c == ';' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

std::optional<LockFileEntry> ParseLockFileEntry(std::string_view text) {
  std::string fields[kFields];
  std::size_t i = 0;
  // Each of the five fields must end with its own separator. It is not an entry when the text runs
  // out first, when a backslash comes before any other character, or when a field ends with the
  // wrong separator. Text after the closing semicolon is ignored.
  for (int f = 0; f < kFields; ++f) {
    for (;;) {
      if (i >= text.size()) return std::nullopt;
      const char c = text[i++];
      if (c == '\\') {
        if (i >= text.size()) return std::nullopt;
        const char escaped = text[i++];
        if (escaped != ',' && escaped != ';' && escaped != '\\') return std::nullopt;
        fields[f] += escaped;
      } else if (c == ',' || c == ';') {
        // Fields end with commas, the entry with a semicolon.
        if ((c == ';') != (f == kFields - 1)) return std::nullopt;
        break;
      } else {
        fields[f] += c;
      }
    }
  }
  return LockFileEntry{fields[0], fields[1], fields[2], fields[3], fields[4]};
}

std::string FormatLockFileEntry(const LockFileEntry& e) {
  return Escaped(e.name) + "," + Escaped(e.user) + "," + Escaped(e.host) + "," + Escaped(e.time) + "," + Escaped(e.url) + ";";
}

LockFileEntry OwnLockFileEntry() {
  LockFileEntry e;
  e.name = "Tallyframe";
  e.user = UserName();
  e.host = HostName();
  const std::time_t now = std::time(nullptr);
  std::tm local {};
  ::localtime_r(&now, &local);
  char when[32];
  std::strftime(when, sizeof when, "%d.%m.%Y %H:%M", &local);
  e.time = when;
  e.url = std::string(kOurUrl) + std::to_string(::getpid());
  return e;
}

pid_t TallyframePidOf(const LockFileEntry& entry) {
  // The prefix must be followed by at least one character; a file URL, or the prefix alone, gives
  // 0.
  if (entry.url.size() <= kOurUrl.size() || entry.url.compare(0, kOurUrl.size(), kOurUrl) != 0) return 0;
  const char* first = entry.url.data() + kOurUrl.size();
  const char* last = entry.url.data() + entry.url.size();
  pid_t pid = 0;
  const auto r = std::from_chars(first, last, pid);
  // The rest must be all digits, fit pid_t and be positive: tallyframe:pid=4711 gives 4711, while
  // tallyframe:pid=47x or tallyframe:pid=0 gives 0.
  if (r.ec != std::errc() || r.ptr != last || pid <= 0) return 0;
  return pid;
}

}  // namespace tf::embedded::io

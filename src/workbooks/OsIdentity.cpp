/*
 * Reads the user, computer and domain names from the operating system. The user name comes from
 * the password database or the environment; the other two come from the host name split at its
 * first dot.
 */
#include "workbooks/OsIdentity.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace tf {

namespace {

std::string FullHostName() {
  char buf[256] = {};
  // The buffer starts zeroed and one byte is held back, so the name stays terminated. A failure
  // gives an empty name.
  if (::gethostname(buf, sizeof buf - 1) != 0) return {};
  return buf;
}

}  // namespace

std::string OsUserName() {
  std::vector<char> buf(16384);
  passwd pw{};
  passwd* found = nullptr;
  if (::getpwuid_r(::geteuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_name) {
    return found->pw_name;
  }
  for (const char* name : {"USER", "LOGNAME"}) {
    if (const char* v = std::getenv(name); v && *v) return v;
  }
  return {};
}

std::string OsMachineName() {
  const std::string host = FullHostName();
  // With no dot, find gives npos and the whole name is kept, so "alpha" stays "alpha".
  return host.substr(0, host.find('.'));
}

std::string OsDomainName() {
  const std::string host = FullHostName();
  const std::size_t dot = host.find('.');
  if (dot != std::string::npos) return host.substr(dot + 1);
  char buf[256] = {};
  if (::getdomainname(buf, sizeof buf - 1) == 0) {
    const std::string domain = buf;
    if (!domain.empty() && domain != "(none)") return domain;
  }
  return {};
}

}  // namespace tf

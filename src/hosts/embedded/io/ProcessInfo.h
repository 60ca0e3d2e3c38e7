#pragma once
// What the file layer needs to know about processes on this host to tell a file left behind by
// a process that is gone from one still in use: whether a process exists, when it started,
// whether a LibreOffice process runs here, and this host's and this user's names.

#include <sys/types.h>

#include <optional>
#include <string>

namespace tf::embedded::io {

// False only when the process certainly does not exist (a process of another user counts).
bool ProcessExists(pid_t pid);
// When the process started, in seconds since the epoch (to 1/100 s), from /proc; nullopt when
// that cannot be read.
std::optional<double> ProcessStartTime(pid_t pid);
// True when a LibreOffice (or OpenOffice) process of any user runs on this host, or when that
// cannot be told.
bool OfficeProcessRunning();
// This host's name as gethostname() gives it ("" when unknown).
std::string HostName();
// Whether two host names name the same host: equal without regard to case, or one is the
// other's first label ("vm" and "vm.example.com").
bool SameHost(const std::string& a, const std::string& b);
// The login name of the effective user, else the user id as text.
std::string UserName();

}  // namespace tf::embedded::io

#pragma once
// Who and where, as the operating system says: recorded with every workbook history entry.

#include <string>

namespace tf {

// The login name of the effective user (password database), else USER, else LOGNAME.
std::string OsUserName();
// The host name up to its first "." (the computer name).
std::string OsMachineName();
// The network domain: the part of the host name after its first "."; when the host name has
// none, the NIS/YP domain when one is set; else empty. No network lookup is made.
std::string OsDomainName();

}  // namespace tf

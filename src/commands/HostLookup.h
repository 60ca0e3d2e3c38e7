#pragma once
// A host-name lookup with a deadline. getaddrinfo cannot be interrupted and may wait far longer
// than a user waits for an answer (a dead name server), so it runs on a thread of its own; a
// caller whose deadline passes goes on without it, and the thread frees what it finds when it
// ends. The addresses belong to the caller (freeaddrinfo) when the lookup succeeded in time.

#include <netdb.h>

#include <functional>
#include <string>

namespace tf {

class HostLookup {
 public:
  // getaddrinfo's shape, so that a lookup other than the system's can be timed the same way.
  using Resolver = std::function<int(const std::string& host, const std::string& port, addrinfo** found)>;

  enum class Status { Found, NotFound, TimedOut };
  struct Result {
    Status status = Status::NotFound;
    addrinfo* addresses = nullptr;  // when Found: the caller frees it with freeaddrinfo
  };

  // Looks the host up for a TCP connection to port, waiting at most timeoutMs.
  static Result Resolve(const std::string& host, const std::string& port, int timeoutMs);
  static Result Resolve(const std::string& host, const std::string& port, int timeoutMs, Resolver resolver);
};

}  // namespace tf

#include "commands/HostLookup.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace tf {

namespace {

// What the lookup thread and the caller share; whichever leaves last frees it.
struct Pending {
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  bool abandoned = false;  // the caller gave up: the thread frees the addresses
  int rc = 0;
  addrinfo* found = nullptr;
};

int SystemResolve(const std::string& host, const std::string& port, addrinfo** found) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  return ::getaddrinfo(host.c_str(), port.c_str(), &hints, found);
}

}  // namespace

HostLookup::Result HostLookup::Resolve(const std::string& host, const std::string& port, int timeoutMs) {
  return Resolve(host, port, timeoutMs, SystemResolve);
}

HostLookup::Result HostLookup::Resolve(const std::string& host, const std::string& port, int timeoutMs,
                                       Resolver resolver) {
  auto pending = std::make_shared<Pending>();
  try {
    std::thread([pending, host, port, resolver = std::move(resolver)] {
      addrinfo* found = nullptr;
      const int rc = resolver(host, port, &found);
      std::lock_guard<std::mutex> lock(pending->m);
      if (pending->abandoned) {
        if (rc == 0 && found) ::freeaddrinfo(found);
        return;
      }
      pending->rc = rc;
      pending->found = found;
      pending->done = true;
      pending->cv.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    return Result{};  // no thread to be had: as a name not found
  }
  std::unique_lock<std::mutex> lock(pending->m);
  if (!pending->cv.wait_for(lock, std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0), [&] { return pending->done; })) {
    pending->abandoned = true;
    return Result{Status::TimedOut, nullptr};
  }
  if (pending->rc != 0 || !pending->found) {
    if (pending->found) ::freeaddrinfo(pending->found);
    return Result{};
  }
  return Result{Status::Found, pending->found};
}

}  // namespace tf

#include "commands/UpdateCheck.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <algorithm>
#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "addin/ProgramState.h"
#include "commands/HostLookup.h"
#include "addin/TraceLog.h"
#include "addin/modPerUser.h"
#include "base/Text.h"
#include "base/TextCase.h"
#include "resources/Messages.h"
#include "table/TableHost.h"

namespace tf {

namespace {

constexpr std::size_t kMaxAnswer = 16384;  // a version file is a line; more is not one

using Clock = std::chrono::steady_clock;

int MsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Closes the socket on every path.
class Socket {
 public:
  explicit Socket(int fd) : fd_(fd) {}
  ~Socket() {
    if (fd_ >= 0) ::close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

UpdateCheckResult Failed(std::string why) {
  UpdateCheckResult r;
  r.problem = std::move(why);
  return r;
}

UpdateCheckResult FromBody(const std::string& body) {
  std::string line = body.substr(0, body.find('\n'));
  line = Trim(line);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (!UpdateCheck::ParseVersion(line)) {
    return Failed(Msg(7610, "its answer is not a version number"));
  }
  UpdateCheckResult r;
  r.reached = true;
  r.latest = line;
  return r;
}

UpdateCheckResult ReadFileAddress(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Failed(Msg(7611, "the file cannot be read"));
  std::string body(kMaxAnswer, '\0');
  in.read(body.data(), static_cast<std::streamsize>(body.size()));
  body.resize(static_cast<std::size_t>(in.gcount()));
  return FromBody(body);
}

UpdateCheckResult ReadHttpAddress(const std::string& rest, int timeoutMs) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  const std::size_t slash = rest.find('/');
  const std::string hostPort = rest.substr(0, slash);
  const std::string path = slash == std::string::npos ? "/" : rest.substr(slash);
  std::string host = hostPort;
  std::string port = "80";
  if (const std::size_t colon = hostPort.rfind(':'); colon != std::string::npos) {
    host = hostPort.substr(0, colon);
    port = hostPort.substr(colon + 1);
  }
  // Only what a request line and a Host header can carry: no spaces or line breaks smuggled in.
  for (const std::string* part : std::initializer_list<const std::string*>{&host, &port, &path}) {
    for (const char c : *part) {
      if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return Failed(Msg(7612, "the address is not valid"));
    }
  }
  if (host.empty() || port.empty()) return Failed(Msg(7612, "the address is not valid"));

  // The lookup counts against the same deadline as the connection and the answer.
  const HostLookup::Result lookup = HostLookup::Resolve(host, port, MsLeft(deadline));
  if (lookup.status == HostLookup::Status::TimedOut) return Failed(Msg(7759, "the host name could not be looked up in time"));
  if (lookup.status != HostLookup::Status::Found) return Failed(Msg(7613, "the host name is not known"));
  addrinfo* found = lookup.addresses;
  std::string lastError = Msg(7614, "no connection");
  std::string answer;
  bool connected = false;
  for (addrinfo* a = found; a && !connected; a = a->ai_next) {
    Socket s(::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol));
    if (s.fd() < 0) continue;
    if (::connect(s.fd(), a->ai_addr, a->ai_addrlen) != 0 && errno != EINPROGRESS) {
      lastError = std::strerror(errno);
      continue;
    }
    pollfd p{s.fd(), POLLOUT, 0};
    if (::poll(&p, 1, MsLeft(deadline)) <= 0) {
      lastError = Msg(7615, "no answer in time");
      break;
    }
    int err = 0;
    socklen_t len = sizeof err;
    ::getsockopt(s.fd(), SOL_SOCKET, SO_ERROR, &err, &len);
    if (err != 0) {
      lastError = std::strerror(err);
      continue;
    }
    connected = true;
    std::string request = "GET ";
    request += path;
    request += " HTTP/1.0\r\nHost: ";
    request += host;
    request += "\r\nUser-Agent: Tallyframe\r\nConnection: close\r\n\r\n";
    if (::send(s.fd(), request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) {
      lastError = std::strerror(errno);
      connected = false;
      break;
    }
    char buffer[4096];
    while (answer.size() < kMaxAnswer) {
      pollfd in{s.fd(), POLLIN, 0};
      if (::poll(&in, 1, MsLeft(deadline)) <= 0) {
        ::freeaddrinfo(found);
        return Failed(Msg(7615, "no answer in time"));
      }
      const ssize_t n = ::recv(s.fd(), buffer, sizeof buffer, 0);
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      if (n <= 0) break;
      answer.append(buffer, static_cast<std::size_t>(n));
    }
  }
  ::freeaddrinfo(found);
  if (!connected) return Failed(lastError);
  const std::size_t headEnd = answer.find("\r\n\r\n");
  const std::string status = answer.substr(0, answer.find("\r\n"));
  if (headEnd == std::string::npos || status.size() < 12 || status.compare(9, 3, "200") != 0) {
    std::string why = Msg(7616, "the server answered ");
    why += status.empty() ? std::string("nothing") : status;
    return Failed(why);
  }
  return FromBody(answer.substr(headEnd + 4));
}

}  // namespace

std::string UpdateCheck::Address() { return Trim(modPerUser::UpdateAddress()); }

std::string UpdateCheck::ProgramVersion() {
  const ProgramState& s = gState();
  std::string v = std::to_string(s.nVersionMajor);
  v += '.';
  v += std::to_string(s.nVersionMinor);
  v += '.';
  v += std::to_string(s.nBuild);
  return v;
}

std::optional<std::vector<long>> UpdateCheck::ParseVersion(const std::string& text) {
  std::vector<long> parts;
  std::size_t i = 0;
  while (true) {
    std::size_t start = i;
    long value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - start < 9) value = value * 10 + (text[i++] - '0');
    if (i == start || parts.size() == 4) return std::nullopt;
    parts.push_back(value);
    if (i == text.size()) return parts;
    if (text[i] != '.') return std::nullopt;
    ++i;
  }
}

int UpdateCheck::CompareVersions(const std::vector<long>& a, const std::vector<long>& b) {
  for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const long x = i < a.size() ? a[i] : 0;
    const long y = i < b.size() ? b[i] : 0;
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

UpdateCheckResult UpdateCheck::ReadLatestVersion(const std::string& address, int timeoutMs) {
  const std::string lower = ToLower(address);
  if (lower.rfind("file://", 0) == 0) return ReadFileAddress(address.substr(7));
  if (lower.rfind("http://", 0) == 0) return ReadHttpAddress(address.substr(7), timeoutMs);
  if (lower.rfind("https://", 0) == 0) {
    return Failed(Msg(7617, "this version reads only file:// and http:// addresses, not https://"));
  }
  return Failed(Msg(7618, "the address must start with file:// or http://"));
}

bool UpdateCheck::Run(int timeoutMs) {
  const std::string address = Address();
  const std::string current = ProgramVersion();
  if (address.empty()) {
    std::string text = Msg(7619, "No update address is set: set \"UpdateAddress\" in section \"Settings\" of the preferences (a file:// or http:// address whose first line is the latest version). This is Tallyframe ");
    text += current;
    ShowMessage(text);
    return false;
  }
  Log({"UpdateCheck: reading ", address});
  const UpdateCheckResult r = ReadLatestVersion(address, timeoutMs);
  if (!r.reached) {
    std::string text = Msg(7620, "Unable to check for updates: ");
    text += address;
    text += " (";
    text += r.problem;
    text += ")";
    ShowMessage(text);
    return false;
  }
  const auto latest = ParseVersion(r.latest);
  const auto mine = ParseVersion(current);
  std::string text;
  if (latest && mine && CompareVersions(*latest, *mine) > 0) {
    text = Msg(7621, "A newer version of Tallyframe is available: ");
    text += r.latest;
    text += Msg(7622, " (this is ");
    text += current;
    text += ").";
  } else {
    text = Msg(7623, "Tallyframe is up to date: this is ");
    text += current;
    text += Msg(7624, ", the latest is ");
    text += r.latest;
    text += ".";
  }
  ShowMessage(text);
  return true;
}

namespace {

// The check started at start-up; the thread holds it too, so it outlives whichever ends first.
struct BackgroundCheck {
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  bool taken = false;
  std::string address, current;
  UpdateCheckResult result;
};

std::mutex& BackgroundMutex() {
  static std::mutex m;
  return m;
}

std::shared_ptr<BackgroundCheck>& Background() {
  static std::shared_ptr<BackgroundCheck> check;
  return check;
}

}  // namespace

bool UpdateCheck::StartBackgroundCheck(int timeoutMs) {
  const std::string address = Address();
  if (address.empty()) {
    Log("UpdateCheck: no update address is set; no check at start-up");
    return false;
  }
  std::lock_guard<std::mutex> lock(BackgroundMutex());
  if (Background() && !WaitForBackgroundCheck(0)) return false;
  auto check = std::make_shared<BackgroundCheck>();
  check->address = address;
  check->current = ProgramVersion();
  try {
    std::thread([check, timeoutMs] {
      UpdateCheckResult r = ReadLatestVersion(check->address, timeoutMs);
      std::lock_guard<std::mutex> done(check->m);
      check->result = std::move(r);
      check->done = true;
      check->cv.notify_all();
    }).detach();
  } catch (const std::system_error& e) {
    Log({"UpdateCheck: the check at start-up could not be started: ", e.what()});
    return false;
  }
  Background() = check;
  Log({"UpdateCheck: checking ", address, " in the background"});
  return true;
}

bool UpdateCheck::WaitForBackgroundCheck(int timeoutMs) {
  const std::shared_ptr<BackgroundCheck> check = Background();
  if (!check) return true;
  std::unique_lock<std::mutex> lock(check->m);
  return check->cv.wait_for(lock, std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0), [&] { return check->done; });
}

std::optional<std::string> UpdateCheck::TakeBackgroundNotice() {
  std::shared_ptr<BackgroundCheck> check;
  {
    std::lock_guard<std::mutex> lock(BackgroundMutex());
    check = Background();
  }
  if (!check) return std::nullopt;
  UpdateCheckResult r;
  {
    std::lock_guard<std::mutex> lock(check->m);
    if (!check->done || check->taken) return std::nullopt;
    check->taken = true;
    r = check->result;
  }
  if (!r.reached) {
    Log({"UpdateCheck: the check at start-up could not read ", check->address, " (", r.problem, ")"});
    return std::nullopt;
  }
  const auto latest = ParseVersion(r.latest);
  const auto mine = ParseVersion(check->current);
  if (!latest || !mine || CompareVersions(*latest, *mine) <= 0) {
    Log({"UpdateCheck: up to date (", check->current, ", the latest is ", r.latest, ")"});
    return std::nullopt;
  }
  std::string text = Msg(7621, "A newer version of Tallyframe is available: ");
  text += r.latest;
  text += Msg(7622, " (this is ");
  text += check->current;
  text += ").";
  Log({"UpdateCheck: ", text});
  return text;
}

}  // namespace tf

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <chrono>
#include <thread>

#include "CommandFixture.h"
#include "addin/modPerUser.h"
#include "commands/HostLookup.h"
#include "commands/UpdateCheck.h"

namespace tf {
namespace {

using test::CommandTest;

// A one-shot server on the loopback: answers the first connection with `reply` (or stays
// silent when it is empty), then closes. Port 0 lets the system choose a free port.
class LoopbackServer {
 public:
  // The listen backlog of 1 lets a client connect even when accept is never called, which the
  // silent server relies on.
  explicit LoopbackServer(std::string reply) : reply_(std::move(reply)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd_, 1);
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    // sin_port is in network byte order, so ntohs converts it before Address uses it.
    port_ = ntohs(addr.sin_port);
    // With an empty reply no thread starts, so the connection is never accepted or answered, and
    // only the client's own time limit ends its wait.
    if (!reply_.empty()) {
      thread_ = std::thread([this] {
        // accept blocks until a client connects, so the destructor's join requires every server
        // that has a reply to be contacted.
        const int c = ::accept(fd_, nullptr, nullptr);
        if (c < 0) return;
        // One recv drains the request without reading it; the same reply goes out whatever was
        // asked, and MSG_NOSIGNAL keeps a client that has already closed from raising SIGPIPE.
        char buffer[1024];
        (void)::recv(c, buffer, sizeof buffer, 0);
        (void)::send(c, reply_.data(), reply_.size(), MSG_NOSIGNAL);
        ::close(c);
      });
    }
  }
  // Joins the serving thread before closing the listening socket, so accept never runs on a closed
  // descriptor.
  ~LoopbackServer() {
    if (thread_.joinable()) thread_.join();
    ::close(fd_);
  }
  std::string Address(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  std::string reply_;
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
};

TEST(UpdateCheckVersions, ParseAndCompare) {
  // Dot-separated digits become parts held as longs; anything else gives a value that tests false.
  EXPECT_EQ(UpdateCheck::ParseVersion("2.4.1017"), (std::vector<long>{2, 4, 1017}));
  // Rejected: empty input, an empty part, a prefix, a suffix, five parts and markup.
  for (const char* bad : {"", "2.", ".4", "2..4", "v2.4", "2.4 beta", "1.2.3.4.5", "<html>"}) {
    EXPECT_FALSE(UpdateCheck::ParseVersion(bad)) << bad;
  }
  EXPECT_GT(UpdateCheck::CompareVersions({2, 10}, {2, 9, 999}), 0);  // by number, not by text
  // Missing trailing parts count as 0, so 2.4 equals 2.4.0, and 1 is below 1.0.1.
  EXPECT_EQ(UpdateCheck::CompareVersions({2, 4}, {2, 4, 0}), 0);
  EXPECT_LT(UpdateCheck::CompareVersions({1}, {1, 0, 1}), 0);
}

TEST(UpdateCheckAddresses, FileAndLoopbackHttpAreReadAndFailuresAreNamed) {
  const std::string dir = ::testing::TempDir() + "tf_update_check";
  std::filesystem::create_directories(dir);
  // Only the first line counts, and its \r\n ending is dropped, so the file gives 3.1.200 and not
  // the notes.
  std::ofstream(dir + "/latest.txt") << "3.1.200\r\nnotes follow\n";
  UpdateCheckResult r = UpdateCheck::ReadLatestVersion("file://" + dir + "/latest.txt", 500);
  EXPECT_TRUE(r.reached) << r.problem;
  EXPECT_EQ(r.latest, "3.1.200");

  r = UpdateCheck::ReadLatestVersion("file://" + dir + "/missing.txt", 500);
  EXPECT_FALSE(r.reached);
  EXPECT_EQ(r.problem, "the file cannot be read");

  {
    // With HTTP/1.0 and no Content-Length, the body runs until the connection closes, and 4.0 is
    // read from it.
    LoopbackServer server("HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n4.0\n");
    r = UpdateCheck::ReadLatestVersion(server.Address("/version.txt"), 2000);
    EXPECT_TRUE(r.reached) << r.problem;
    EXPECT_EQ(r.latest, "4.0");
  }
  {
    // A status other than 200 fails even though the body holds a valid version, and the problem
    // quotes the status line.
    LoopbackServer server("HTTP/1.0 404 Not Found\r\n\r\n4.0\n");
    r = UpdateCheck::ReadLatestVersion(server.Address("/"), 2000);
    EXPECT_FALSE(r.reached);
    EXPECT_EQ(r.problem, "the server answered HTTP/1.0 404 Not Found");
  }
  {
    LoopbackServer server("HTTP/1.0 200 OK\r\n\r\n<html>moved</html>");
    r = UpdateCheck::ReadLatestVersion(server.Address("/"), 2000);
    EXPECT_EQ(r.problem, "its answer is not a version number");
  }
  {
    // Accepts the connection (the backlog) but never answers: the deadline ends the wait.
    LoopbackServer silent("");
    // The backlog completes the connection without an accept, so only the 200 ms limit ends the
    // read.
    r = UpdateCheck::ReadLatestVersion(silent.Address("/"), 200);
    EXPECT_FALSE(r.reached);
    EXPECT_EQ(r.problem, "no answer in time");
  }
  // A wrong scheme, no scheme, a space in the host and an empty host all give reached false.
  for (const char* bad : {"ftp://example.invalid/v", "example.invalid/v", "http://a b/v", "http:///v"}) {
    EXPECT_FALSE(UpdateCheck::ReadLatestVersion(bad, 200).reached) << bad;
  }
  // An https address is not read, and its problem names https.
  EXPECT_NE(UpdateCheck::ReadLatestVersion("https://example.invalid/v", 200).problem.find("https"), std::string::npos);
}

TEST_F(CommandTest, UpdatesSaysWhetherANewerVersionExistsOrWhyItCannotTell) {
  // Skipped unless the effective user id is 0, since the command asks for administrative rights.
  if (::geteuid() != 0) GTEST_SKIP() << "the command needs administrative rights";
  FillSales();
  // Saved first, so book->Saved() at the end shows the command left the workbook unchanged.
  book->SaveAs(::testing::TempDir() + "tf_update_book.xlsx");
  const std::string dir = ::testing::TempDir() + "tf_update_cmd";
  std::filesystem::create_directories(dir);
  // A known version for the comparison, put back whatever happens.
  struct KeepVersion {
    // Copies the whole global state when constructed; the destructor puts back only the three
    // version fields, even when an assertion ends the test early.
    ProgramState kept = gState();
    ~KeepVersion() {
      gState().nVersionMajor = kept.nVersionMajor;
      gState().nVersionMinor = kept.nVersionMinor;
      gState().nBuild = kept.nBuild;
    }
  } keepVersion;
  gState().nVersionMajor = 2;
  gState().nVersionMinor = 5;
  gState().nBuild = 100;
  const std::string current = UpdateCheck::ProgramVersion();
  // ProgramVersion joins major, minor and build with dots, so 2, 5 and 100 give 2.5.100.
  ASSERT_EQ(current, "2.5.100");

  ui.ClearRecord();
  // With no update address saved, the command fails and says so.
  EXPECT_FALSE(DispatchCommand("Updates", "").ok);
  EXPECT_NE(Messages().back().find("No update address is set"), std::string::npos) << Messages().back();

  struct Case {
    std::string content;
    bool ok;
    std::string starts;
  };
  // Newer, equal and lower versions all succeed; 2.4.999 against 2.5.100 reads as up to date
  // because parts compare as numbers. An empty file fails, and the message names its address.
  const Case cases[] = {
      {"999.0\n", true, "A newer version of Tallyframe is available: 999.0 (this is " + current + ")."},
      {current + "\n", true, "Tallyframe is up to date: this is " + current + ", the latest is " + current + "."},
      {"2.4.999\n", true, "Tallyframe is up to date: this is 2.5.100, the latest is 2.4.999."},
      {"", false, "Unable to check for updates: file://" + dir + "/latest.txt (its answer is not a version number)"},
  };
  for (const Case& c : cases) {
    // trunc rewrites the file for each case, so no earlier case's version lingers.
    std::ofstream(dir + "/latest.txt", std::ios::trunc) << c.content;
    modPerUser::SaveUserSetting("Settings", "UpdateAddress", "file://" + dir + "/latest.txt");
    ui.ClearRecord();
    EXPECT_EQ(DispatchCommand("Updates", "").ok, c.ok) << c.content;
    ASSERT_FALSE(Messages().empty());
    // rfind(prefix, 0) == 0 checks that the message starts with the expected text, whatever
    // follows it.
    EXPECT_EQ(Messages().back().rfind(c.starts, 0), 0u) << Messages().back();
  }
  // Nothing was downloaded beside the version file, and the workbook is as it was.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
  EXPECT_TRUE(book->Saved());
}


TEST(HostLookupDeadline, ASlowLookupIsLeftBehindAtTheDeadline) {
  // A name server that takes 700 ms: the caller goes on after 100 ms.
  const auto slow = [](const std::string& host, const std::string& port, addrinfo** found) {
    // Resolve's fourth argument takes the place of the system lookup; this one sleeps far past the
    // 100 ms deadline before resolving.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    return ::getaddrinfo(host.c_str(), port.c_str(), &hints, found);
  };
  const auto start = std::chrono::steady_clock::now();
  const HostLookup::Result late = HostLookup::Resolve("127.0.0.1", "80", 100, slow);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(late.status, HostLookup::Status::TimedOut);
  EXPECT_EQ(late.addresses, nullptr);
  // 600 ms is under the 700 ms sleep, so passing shows Resolve returned without waiting for the
  // lookup.
  EXPECT_LT(waited, std::chrono::milliseconds(600));
  // In time: the addresses are the caller's.
  const HostLookup::Result found = HostLookup::Resolve("127.0.0.1", "80", 5000);
  ASSERT_EQ(found.status, HostLookup::Status::Found);
  // A found result gives the caller the addrinfo list, which the caller frees with freeaddrinfo.
  ASSERT_NE(found.addresses, nullptr);
  ::freeaddrinfo(found.addresses);
  // An empty host gives NotFound, not a timeout.
  EXPECT_EQ(HostLookup::Resolve("", "80", 5000).status, HostLookup::Status::NotFound);
  // The abandoned lookup ends on its own and frees what it found.
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
}

TEST_F(CommandTest, TheCheckAtStartUpNeverWaitsAndTellsANewerVersionOnce) {
  const std::string dir = ::testing::TempDir() + "tf_update_background";
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/latest.txt", std::ios::trunc) << "999.1\n";
  // A server that accepts and never answers: starting the check does not wait for it.
  {
    // The silent server never answers, so this check can end only by its 300 ms limit.
    LoopbackServer silent("");
    modPerUser::SaveUserSetting("Settings", "UpdateAddress", silent.Address("/v"));
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(UpdateCheck::StartBackgroundCheck(300));
    // Returning within 250 ms, under the 300 ms limit, shows the start did not wait for the
    // server.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
    EXPECT_FALSE(UpdateCheck::TakeBackgroundNotice());  // still running, or not reached: nothing to tell
    ASSERT_TRUE(UpdateCheck::WaitForBackgroundCheck(5000));
    EXPECT_FALSE(UpdateCheck::TakeBackgroundNotice());  // could not tell: only logged
  }
  modPerUser::SaveUserSetting("Settings", "UpdateAddress", "file://" + dir + "/latest.txt");
  // The file address answers 999.1, above the program's version, so a notice becomes pending.
  ASSERT_TRUE(UpdateCheck::StartBackgroundCheck(2000));
  ASSERT_TRUE(UpdateCheck::WaitForBackgroundCheck(5000));
  // Told before the next command, once.
  ui.ClearRecord();
  // The dispatched command shows the pending notice first, so Messages().front() holds it ahead of
  // the command's own messages.
  DispatchCommand("Shortcuts", "");
  ASSERT_FALSE(Messages().empty());
  EXPECT_EQ(Messages().front().rfind("A newer version of Tallyframe is available: 999.1 (this is ", 0), 0u) << Messages().front();
  // That dispatch took the notice, so a second take finds nothing.
  EXPECT_FALSE(UpdateCheck::TakeBackgroundNotice());
  // No address: no check.
  modPerUser::SaveUserSetting("Settings", "UpdateAddress", "");
  // An empty address starts no check, and the call returns false.
  EXPECT_FALSE(UpdateCheck::StartBackgroundCheck(100));
}

}  // namespace
}  // namespace tf

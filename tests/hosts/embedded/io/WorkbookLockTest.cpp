// The lock of a workbook changed in place, in LibreOffice's ".~lock.NAME#" convention: the
// entry format both programs read, our own lock, and how each kind of lock found in place is
// honoured or, when its holder is provably gone from this host, removed.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "TestFiles.h"
#include "hosts/embedded/io/LockFileEntry.h"
#include "hosts/embedded/io/ProcessInfo.h"
#include "hosts/embedded/io/WorkbookLock.h"

namespace tf::embedded::io {
namespace {

TEST(WorkbookLockTest, LockFileEntriesReadAndWriteAsLibreOfficeDoes) {
  struct Case {
    const char* text;
    bool valid;
    LockFileEntry entry;
  };
  const Case cases[] = {
      {",jsmith,vm,13.02.2024 10:15,file:///home/jsmith/.config/libreoffice/4;", true,
       {"", "jsmith", "vm", "13.02.2024 10:15", "file:///home/jsmith/.config/libreoffice/4"}},
      // Escaped separators belong to the field; what follows the semicolon is not read.
      {"Smith\\, J. \\; Co\\\\,jsmith,vm.example.com,01.03.2024 09:00,file:///p;\n", true,
       {"Smith, J. ; Co\\", "jsmith", "vm.example.com", "01.03.2024 09:00", "file:///p"}},
      {"Tallyframe,jsmith,vm,13.02.2024 10:16,tallyframe:pid=4711;", true,
       {"Tallyframe", "jsmith", "vm", "13.02.2024 10:16", "tallyframe:pid=4711"}},
      {",jsmith,vm,13.02.2024 10:15,file:///p", false, {}},  // no closing semicolon
      {",jsmith,vm,13.02.2024 10:15;", false, {}},           // four fields
      {",jsmith,vm,13.02.2024 10:15,a,b;", false, {}},        // six
      {"a\\x,b,c,d,e;", false, {}},                           // an escape of nothing it may escape
      {"", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<LockFileEntry> e = ParseLockFileEntry(c.text);
    ASSERT_EQ(e.has_value(), c.valid);
    if (!e) continue;
    EXPECT_EQ(e->name, c.entry.name);
    EXPECT_EQ(e->user, c.entry.user);
    EXPECT_EQ(e->host, c.entry.host);
    EXPECT_EQ(e->time, c.entry.time);
    EXPECT_EQ(e->url, c.entry.url);
    const std::optional<LockFileEntry> again = ParseLockFileEntry(FormatLockFileEntry(*e));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->name, e->name);
  }
  EXPECT_EQ(TallyframePidOf(*ParseLockFileEntry("Tallyframe,u,h,t,tallyframe:pid=4711;")), 4711);
  EXPECT_EQ(TallyframePidOf(*ParseLockFileEntry(",u,h,t,file:///p;")), 0);
  EXPECT_EQ(TallyframePidOf(*ParseLockFileEntry("x,u,h,t,tallyframe:pid=12x;")), 0);
}

class WorkbookLockFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    book = dir.File("sales.xlsx");
    test::WriteFile(book, "the workbook");
  }
  std::string LockPath() const { return dir.File(".~lock.sales.xlsx#"); }
  void Plant(const std::string& entry) const { test::WriteFile(LockPath(), entry); }
  // A process number that no process has now.
  static pid_t DeadPid() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
  }

  test::ScratchDir dir;
  std::string book;
};

TEST_F(WorkbookLockFiles, ALockIsOursUntilReleasedAndNamesUsToOthers) {
  WorkbookLock lock;
  ASSERT_EQ(lock.Acquire(book), "");
  EXPECT_EQ(lock.LockPath(), LockPath());
  const std::optional<LockFileEntry> entry = ParseLockFileEntry(test::ReadFile(LockPath()));
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->name, "Tallyframe");
  EXPECT_EQ(entry->user, UserName());
  EXPECT_EQ(entry->host, HostName());
  EXPECT_EQ(TallyframePidOf(*entry), ::getpid());
  EXPECT_EQ(entry->time.size(), 16u);  // dd.mm.yyyy hh:mm
  // Our own lock does not stop our own save; a second lock on the same book does not go through.
  EXPECT_EQ(WorkbookLock::ForeignHolder(book), "");
  WorkbookLock second;
  EXPECT_EQ(second.Acquire(book), "this run has locked it already");
  lock.Release();
  EXPECT_FALSE(std::filesystem::exists(LockPath()));
  EXPECT_EQ(second.Acquire(book), "");
}

TEST_F(WorkbookLockFiles, LocksWhoseHoldersMayLiveAreHonoured) {
  struct Case {
    const char* what;
    std::string entry;
    std::string reason;
    bool waits;  // another run is waited for; a person editing elsewhere does not finish in seconds
  };
  const Case cases[] = {
      {"LibreOffice on another host", "Jane Doe,jdoe,otherhost,13.02.2024 10:15,file:///home/jdoe/.config/libreoffice/4;",
       "it is open for editing in another program, locked by Jane Doe (jdoe) on otherhost since 13.02.2024 10:15; "
       "close it there first, or, if no program has it open, delete the lock file " + LockPath(),
       false},
      {"a run on another host", "Tallyframe,jdoe,otherhost,13.02.2024 10:15,tallyframe:pid=4711;",
       "another Tallyframe run (process 4711 of jdoe on otherhost) has been changing it since 13.02.2024 10:15", true},
      {"a lock file nobody can read", "garbage",
       "it is locked by another program (its lock file " + LockPath() +
           " cannot be read); if no program has the workbook open, delete that lock file",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Plant(c.entry);
    int waited = 0;
    WorkbookLock lock;
    const std::string why = lock.Acquire(book, std::chrono::milliseconds(400), [&](const std::string& holder) {
      EXPECT_EQ(holder, c.reason);
      ++waited;
      return true;
    });
    EXPECT_FALSE(lock.Held());
    EXPECT_EQ(why, c.reason);
    EXPECT_EQ(waited > 0, c.waits);
    EXPECT_EQ(WorkbookLock::ForeignHolder(book), c.reason);  // a save over the book is refused too
    EXPECT_EQ(test::ReadFile(LockPath()), c.entry);           // never removed
  }
}

TEST_F(WorkbookLockFiles, LocksLeftByProcessesGoneFromThisHostAreRemoved) {
  const std::string host = HostName();
  ASSERT_FALSE(host.empty());
  // A run that ended without removing its lock (killed by SIGKILL, a power cut).
  Plant("Tallyframe," + UserName() + "," + host + ",13.02.2024 10:15,tallyframe:pid=" + std::to_string(DeadPid()) + ";");
  WorkbookLock lock;
  EXPECT_EQ(WorkbookLock::ForeignHolder(book), "");
  ASSERT_EQ(lock.Acquire(book), "");
  EXPECT_EQ(TallyframePidOf(*ParseLockFileEntry(test::ReadFile(LockPath()))), ::getpid());
  lock.Release();

  // The number now belongs to a process that began after the lock was written (here: process 1,
  // against a lock dated 1990).
  Plant("Tallyframe," + UserName() + "," + host + ",01.01.1990 00:00,tallyframe:pid=1;");
  const struct timeval old[2] = {{631152000, 0}, {631152000, 0}};
  ASSERT_EQ(::utimes(LockPath().c_str(), old), 0);
  if (ProcessStartTime(1)) {
    ASSERT_EQ(lock.Acquire(book), "");
    lock.Release();
  }

  // LibreOffice's lock on this host is stale once no LibreOffice process runs here. Other
  // LibreOffice processes may come and go on a shared machine: the case is judged only when
  // none ran before and after.
  Plant("," + UserName() + "," + host + ",13.02.2024 10:15,file:///home/someone/.config/libreoffice/4;");
  const bool officeBefore = OfficeProcessRunning();
  const std::string why = lock.Acquire(book);
  const bool officeAfter = OfficeProcessRunning();
  if (officeBefore != officeAfter) GTEST_SKIP() << "LibreOffice started or stopped during the check";
  if (officeBefore) {
    EXPECT_NE(why.find("open for editing in another program"), std::string::npos) << why;
  } else {
    EXPECT_EQ(why, "");
  }
}

}  // namespace
}  // namespace tf::embedded::io

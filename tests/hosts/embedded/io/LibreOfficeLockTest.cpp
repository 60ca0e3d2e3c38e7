// LibreOffice and we honour each other's workbook locks (".~lock.NAME#"): a book we have
// locked does not open for editing in LibreOffice, and a book open in LibreOffice is not
// changed by us. LibreOffice runs headless with a Basic macro that opens the book as a user
// would (clients/open_book.xba); without LibreOffice the test is skipped.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "TestFiles.h"
#include "hosts/embedded/Book.h"
#include "hosts/embedded/io/FileLayer.h"
#include "hosts/embedded/io/WorkbookLock.h"
#include "TestPaths.h"

extern char** environ;

namespace tf::embedded::io {
namespace {

const std::string kMacro = std::string(tf::test::SourceDir()) + "/tests/hosts/embedded/io/clients/open_book.xba";

// The command that runs LibreOffice headless on a profile of its own in the folder.
std::string SofficeCommand(const test::ScratchDir& dir, const std::string& args, const std::string& env = "") {
  return "cd '" + dir.Path() + "' && HOME='" + dir.Path() + "' " + env + " timeout -k 10 240 soffice -env:UserInstallation=file://" +
         dir.Path() + "/profile --headless --norestore " + args + " >>'" + dir.Path() + "/soffice.log' 2>&1";
}

std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
  return s;
}

TEST(LibreOfficeLockTest, LibreOfficeAndWeHonourEachOthersLocks) {
  if (!test::HaveProgram("command -v soffice")) GTEST_SKIP() << "LibreOffice is not installed";
  test::ScratchDir dir;
  const std::string book = dir.File("shared.xlsx");
  auto made = std::make_unique<Book>();
  made->AddSheet("Data").SetText(1, 1, "x");
  ASSERT_TRUE(FileLayer().Save(*made, book, {}).ok);

  // A profile with the macro in its Standard library.
  ASSERT_EQ(std::system(SofficeCommand(dir, "--terminate_after_init").c_str()), 0) << test::ReadFile(dir.File("soffice.log"));
  const std::string module = dir.File("profile/user/basic/Standard/Module1.xba");
  ASSERT_TRUE(std::filesystem::exists(module)) << test::ReadFile(dir.File("soffice.log"));
  test::WriteFile(module, test::ReadFile(kMacro));
  const std::string env = "TF_LO_BOOK='" + book + "'";
  const std::string open = SofficeCommand(dir, "'macro:///Standard.Module1.OpenBook'", env);
  const std::string result = book + ".result";

  // Our lock keeps LibreOffice from opening the book for editing ...
  {
    WorkbookLock lock;
    ASSERT_EQ(lock.Acquire(book), "");
    ASSERT_EQ(std::system(open.c_str()), 0) << test::ReadFile(dir.File("soffice.log"));
    const std::string seen = Trimmed(test::ReadFile(result));
    EXPECT_TRUE(seen == "not opened" || seen == "readonly=True") << seen << test::ReadFile(dir.File("soffice.log"));
  }
  std::filesystem::remove(result);
  // ... which it opens for editing once the lock is gone.
  ASSERT_EQ(std::system(open.c_str()), 0) << test::ReadFile(dir.File("soffice.log"));
  EXPECT_EQ(Trimmed(test::ReadFile(result)), "readonly=False");
  std::filesystem::remove(result);

  // While LibreOffice has the book open, its lock stops our lock and our save.
  const std::string release = dir.File("release");
  std::string holding = SofficeCommand(dir, "'macro:///Standard.Module1.OpenBook'", env + " TF_LO_HOLD='" + release + "'");
  const char* argv[] = {"/bin/sh", "-c", holding.c_str(), nullptr};
  pid_t shell = 0;
  ASSERT_EQ(posix_spawn(&shell, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
  while (Trimmed(test::ReadFile(result)).empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  const std::string opened = Trimmed(test::ReadFile(result));
  WorkbookLock lock;
  const std::string why = lock.Acquire(book);
  const FileResult saved = FileLayer().Save(*made, book, {});
  test::WriteFile(release, "");
  int status = 0;
  ::waitpid(shell, &status, 0);
  ASSERT_EQ(opened, "readonly=False") << test::ReadFile(dir.File("soffice.log"));
  EXPECT_NE(why.find("it is open for editing in another program, locked by"), std::string::npos) << why;
  EXPECT_FALSE(saved.ok);
  EXPECT_NE(saved.message.find("open for editing in another program"), std::string::npos) << saved.message;
  // Closed in LibreOffice, the book is ours to lock.
  EXPECT_FALSE(std::filesystem::exists(WorkbookLock::LockPathFor(book)));
  EXPECT_EQ(lock.Acquire(book), "");
}

}  // namespace
}  // namespace tf::embedded::io

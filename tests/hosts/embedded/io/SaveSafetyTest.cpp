// A save never loses another program's work: a save over the file a book was read from is
// refused when the file has changed since, a save over a file another program has locked is
// refused, and the temporary files of earlier saves that were killed are cleared away.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <filesystem>

#include "TestFiles.h"
#include "hosts/embedded/Book.h"
#include "hosts/embedded/io/FileLayer.h"

namespace tf::embedded::io {
namespace {

std::unique_ptr<Book> OneCellBook(const std::string& text) {
  auto book = std::make_unique<Book>();
  book->AddSheet("Data").SetText(1, 1, text);
  return book;
}

std::vector<std::string> TemporariesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (name.find(".tf-") != std::string::npos) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

void SetModified(const std::string& path, std::time_t when) {
  const struct timeval times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(::lutimes(path.c_str(), times), 0) << path;
}

TEST(SaveSafetyTest, ASaveOverTheBooksFileIsRefusedWhenAnotherProgramChangedIt) {
  for (const char* name : {"book.xlsx", "book.csv"}) {
    SCOPED_TRACE(name);
    test::ScratchDir dir;
    const std::string path = dir.File(name);
    FileLayer files;
    ASSERT_TRUE(files.Save(*OneCellBook("first"), path, {}).ok);
    Book ours;
    ASSERT_TRUE(files.Load(path, ours, {}).ok);
    ASSERT_TRUE(ours.source.known);
    ours.SheetAt(0).SetText(2, 1, "our change");

    // Another program writes its version after we read ours.
    ASSERT_TRUE(files.Save(*OneCellBook("their change"), path, {}).ok);
    const std::string theirs = test::ReadFile(path);
    const FileResult refused = files.Save(ours, path, {});
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.message.find("another program saved it after it was opened here"), std::string::npos) << refused.message;
    EXPECT_EQ(test::ReadFile(path), theirs);
    EXPECT_TRUE(TemporariesIn(dir.Path()).empty());
    // Saving to another file is always possible.
    EXPECT_TRUE(files.Save(ours, dir.File(std::string("copy-") + name), {}).ok);
  }
}

TEST(SaveSafetyTest, ASaveOverTheBooksFileGoesThroughWhenOnlyItsTimeChangedOrItIsGone) {
  test::ScratchDir dir;
  const std::string path = dir.File("book.xlsx");
  FileLayer files;
  ASSERT_TRUE(files.Save(*OneCellBook("first"), path, {}).ok);
  Book ours;
  ASSERT_TRUE(files.Load(path, ours, {}).ok);
  SetModified(path, 1000000000);  // touched (a backup program), content the same
  const FileResult saved = files.Save(ours, path, {});
  ASSERT_TRUE(saved.ok) << saved.message;
  // The engine keeps the new stamp, so the next save over the same file goes through too.
  ASSERT_TRUE(saved.stamp.known);
  ours.source = saved.stamp;
  ours.SheetAt(0).SetText(1, 1, "second");
  ASSERT_TRUE(files.Save(ours, path, {}).ok);

  std::filesystem::remove(path);
  EXPECT_TRUE(files.Save(ours, path, {}).ok);
}

TEST(SaveSafetyTest, ASaveOverAFileAnotherProgramHasLockedIsRefused) {
  test::ScratchDir dir;
  const std::string path = dir.File("shared.xlsx");
  FileLayer files;
  ASSERT_TRUE(files.Save(*OneCellBook("theirs"), path, {}).ok);
  const std::string before = test::ReadFile(path);
  test::WriteFile(dir.File(".~lock.shared.xlsx#"), ",jdoe,otherhost,13.02.2024 10:15,file:///home/jdoe/.config/libreoffice/4;");
  const FileResult r = files.Save(*OneCellBook("ours"), path, {});
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("it is open for editing in another program, locked by jdoe on otherhost"), std::string::npos) << r.message;
  EXPECT_EQ(test::ReadFile(path), before);
}

TEST(SaveSafetyTest, TemporariesOfKilledSavesAreRemovedAtTheNextSaveAndNothingElse) {
  test::ScratchDir dir;
  const std::time_t past = 946684800;  // 2000-01-01: before this process began
  struct Planted {
    const char* name;
    std::time_t modified;
    bool removed;
  };
  const Planted planted[] = {
      {".book.xlsx.tf-AbC123", past, true},
      {".other.csv.tf-zz9Z00", past, true},             // another workbook's, in the same folder
      {".book.xlsx.tf-New001", 0, false},               // written after this process began
      {".book.xlsx.tf-Held01", past, false},            // a save in progress holds it
      {".book.xlsx.tf-abc", past, false},               // not mkstemp's six characters
      {"book.xlsx.tf-AbC123", past, false},             // not hidden: not ours
      {".book.xlsx.tf-Ab-123", past, false},
  };
  for (const Planted& p : planted) {
    test::WriteFile(dir.File(p.name), "partial");
    if (p.modified != 0) SetModified(dir.File(p.name), p.modified);
  }
  ::symlink(dir.File("book.xlsx").c_str(), dir.File(".link.xlsx.tf-Link01").c_str());
  SetModified(dir.File(".link.xlsx.tf-Link01"), past);
  const int held = ::open(dir.File(".book.xlsx.tf-Held01").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  const FileResult r = FileLayer().Save(*OneCellBook("x"), dir.File("book.xlsx"), {});
  ::close(held);
  ASSERT_TRUE(r.ok) << r.message;
  for (const Planted& p : planted) {
    SCOPED_TRACE(p.name);
    EXPECT_EQ(std::filesystem::exists(dir.File(p.name)), !p.removed);
  }
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File(".link.xlsx.tf-Link01")));
  EXPECT_NE(std::find(r.warnings.begin(), r.warnings.end(),
                      "removed 2 temporary files left in the folder by earlier saves that were interrupted"),
            r.warnings.end());
}

}  // namespace
}  // namespace tf::embedded::io

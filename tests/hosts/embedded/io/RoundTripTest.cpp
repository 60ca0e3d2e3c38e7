// Writing and reading back: a workbook saved and opened again is equal in everything the
// engine keeps, and a save never damages the file that was there.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "BookDiff.h"
#include "TestFiles.h"
#include "base/DateSerial.h"
#include "hosts/embedded/Book.h"
#include "hosts/embedded/io/FileLayer.h"
#include "hosts/embedded/io/package/ZipPackage.h"

namespace tf::embedded::io {
namespace {

using test::DiffBooks;
using test::MakeBook;
using test::ScratchDir;

std::string Lines(const std::vector<std::string>& v) {
  std::string out;
  for (const auto& s : v) out += "  " + s + "\n";
  return out;
}

bool HasWarning(const FileResult& r, const std::string& fragment) {
  return std::any_of(r.warnings.begin(), r.warnings.end(), [&](const std::string& w) { return w.find(fragment) != std::string::npos; });
}

struct Reloaded {
  std::unique_ptr<Book> book = std::make_unique<Book>();
  FileResult saved, loaded;
};

Reloaded SaveAndLoad(const Book& book, const std::string& path) {
  Reloaded r;
  FileLayer files;
  r.saved = files.Save(book, path, {});
  if (r.saved.ok) r.loaded = files.Load(path, *r.book, {});
  return r;
}

TEST(RoundTripTest, AWorkbookMadeInTheEngineComesBackEqual) {
  ScratchDir dir;
  auto book = MakeBook();
  Reloaded r = SaveAndLoad(*book, dir.File("made.xlsx"));
  ASSERT_TRUE(r.saved.ok) << r.saved.message;
  ASSERT_TRUE(r.loaded.ok) << r.loaded.message;
  EXPECT_TRUE(r.saved.warnings.empty()) << Lines(r.saved.warnings);
  EXPECT_TRUE(r.loaded.warnings.empty()) << Lines(r.loaded.warnings);
  const auto diff = DiffBooks(*book, *r.book);
  EXPECT_TRUE(diff.empty()) << Lines(diff);
}

TEST(RoundTripTest, AFileReadAndWrittenTwiceKeepsWhatItHad) {
  ScratchDir dir;
  test::WriteZip(dir.File("rich.xlsx"), test::RichWorkbook());
  FileLayer files;
  Book first;
  ASSERT_TRUE(files.Load(dir.File("rich.xlsx"), first, {}).ok);
  Reloaded second = SaveAndLoad(first, dir.File("second.xlsx"));
  ASSERT_TRUE(second.saved.ok) << second.saved.message;
  ASSERT_TRUE(second.loaded.ok) << second.loaded.message;
  auto diff = DiffBooks(first, *second.book);
  EXPECT_TRUE(diff.empty()) << Lines(diff);
  // A second save changes nothing either: no width grows, no format drifts.
  Reloaded third = SaveAndLoad(*second.book, dir.File("third.xlsx"));
  ASSERT_TRUE(third.loaded.ok) << third.loaded.message;
  diff = DiffBooks(*second.book, *third.book);
  EXPECT_TRUE(diff.empty()) << Lines(diff);
}

StyleId StyleWith(Book& b, const std::string& format) {
  CellStyle s;
  s.numberFormat = b.styles.InternFormat(format);
  return b.styles.Intern(s);
}

TEST(RoundTripTest, DatesOfThe1904SystemStayTheSameDays) {
  ScratchDir dir;
  Book b;
  b.date1904 = true;
  Sheet& s = b.AddSheet("S");
  s.SetValue(1, 1, Variant::Date(DateSerial(2024, 1, 5)));
  s.Slot(1, 1).style = StyleWith(b, "yyyy-mm-dd");
  Reloaded r = SaveAndLoad(b, dir.File("d1904.xlsx"));
  ASSERT_TRUE(r.loaded.ok) << r.loaded.message;
  EXPECT_TRUE(r.book->date1904);
  EXPECT_EQ(r.book->SheetAt(0).Value(1, 1), Variant::Date(DateSerial(2024, 1, 5)));
}

TEST(RoundTripTest, MacrosSurviveAnXlsmAndAreReportedWhenAnXlsxCannotHoldThem) {
  ScratchDir dir;
  Book b;
  b.AddSheet("S").codeName = "Sheet1";
  b.codeName = "ThisWorkbook";
  b.vbaProject = std::string("\xD0\xCF\x11\xE0 fake project bytes \0\1\2", 26);
  Reloaded m = SaveAndLoad(b, dir.File("macros.xlsm"));
  ASSERT_TRUE(m.loaded.ok) << m.saved.message << m.loaded.message;
  EXPECT_EQ(m.book->vbaProject, b.vbaProject);
  EXPECT_EQ(m.book->codeName, "ThisWorkbook");
  // An .xlsm without macros still says it is one, or spreadsheet programs refuse to open it.
  Book noMacros;
  noMacros.AddSheet("S");
  ASSERT_TRUE(FileLayer().Save(noMacros, dir.File("empty.xlsm"), {}).ok);
  auto package = ZipPackage::OpenFile(dir.File("empty.xlsm"), ReadLimits{});
  EXPECT_NE(package->ReadAll("[Content_Types].xml", 1 << 20).find("macroEnabled.main+xml"), std::string::npos);
  Reloaded x = SaveAndLoad(b, dir.File("plain.xlsx"));
  ASSERT_TRUE(x.loaded.ok);
  EXPECT_TRUE(HasWarning(x.saved, "save as .xlsm"));
  EXPECT_TRUE(x.book->vbaProject.empty());
}

TEST(RoundTripTest, OverlongTextsAreCutWithAWarning) {
  ScratchDir dir;
  Book b;
  b.AddSheet("S").SetText(1, 1, std::string(40000, 'x'));
  Reloaded r = SaveAndLoad(b, dir.File("long.xlsx"));
  ASSERT_TRUE(r.loaded.ok);
  EXPECT_TRUE(HasWarning(r.saved, "32,767"));
  EXPECT_EQ(r.book->SheetAt(0).Value(1, 1).Text().size(), 32767u);
}

TEST(RoundTripTest, CsvCarriesValuesOfTheActiveSheet) {
  ScratchDir dir;
  auto book = MakeBook();
  FileLayer files;
  const std::string path = dir.File("data.csv");
  const FileResult saved = files.Save(*book, path, {});
  ASSERT_TRUE(saved.ok) << saved.message;
  EXPECT_TRUE(HasWarning(saved, "only the active sheet \"Data\""));
  Book back;
  const FileResult loaded = files.Load(path, back, {});
  ASSERT_TRUE(loaded.ok) << loaded.message;
  const Sheet& s = back.SheetAt(0);
  EXPECT_EQ(s.Name(), "data");
  EXPECT_EQ(s.Value(2, 1), Variant("Acme, \"Ltd\"\nsecond line"));
  EXPECT_EQ(s.Value(2, 2), Variant(1234.5678));
  EXPECT_EQ(s.Value(2, 3), Variant::Date(DateSerial(2024, 2, 29)));
  EXPECT_EQ(s.Value(2, 4), Variant("00123"));
  EXPECT_EQ(s.Value(3, 3), Variant(false));
  EXPECT_EQ(s.Value(3, 4), Variant::Error(ErrorCode::NA));
  EXPECT_EQ(s.Value(5, 3), Variant("Acme"));  // a formula's result
  EXPECT_EQ(s.Value(5, 4), Variant(true));
  // ASCII text goes without a byte-order mark; other text gets one, so spreadsheet programs
  // read it as UTF-8.
  EXPECT_NE(test::ReadFile(path).substr(0, 3), "\xEF\xBB\xBF");
  Book accents;
  accents.AddSheet("S").SetText(1, 1, "Caf\xC3\xA9 \xE2\x82\xAC");
  ASSERT_TRUE(files.Save(accents, dir.File("accents.csv"), {}).ok);
  EXPECT_EQ(test::ReadFile(dir.File("accents.csv")), "\xEF\xBB\xBF" "Caf\xC3\xA9 \xE2\x82\xAC\r\n");
}

// ---- Saving never damages the file that was there --------------------------------------

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(RoundTripTest, AFailedOrCancelledSaveLeavesTheOldFileAsItWas) {
  ScratchDir dir;
  const std::string target = dir.File("keep.xlsx");
  test::WriteFile(target, "the user's file");
  auto book = MakeBook();
  FileLayer files;

  // Cancelled half way.
  const FileResult cancelled = files.Save(*book, target, [](double f) { return f < 0.5; });
  EXPECT_FALSE(cancelled.ok);
  EXPECT_TRUE(cancelled.cancelled);
  EXPECT_EQ(test::ReadFile(target), "the user's file");

  // A sheet name the file format cannot hold fails the save.
  book->SheetAt(1).SetName("bad[name]");
  const FileResult failed = files.Save(*book, target, {});
  EXPECT_FALSE(failed.ok);
  EXPECT_NE(failed.message.find(target), std::string::npos) << failed.message;
  EXPECT_NE(failed.message.find("bad[name]"), std::string::npos) << failed.message;
  EXPECT_EQ(test::ReadFile(target), "the user's file");
  EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"keep.xlsx"});  // no temporary file left

  // A missing folder is named (a read-only file: AReadOnlyFileIsRefusedEvenWhenTheFolderIsWritable).
  book->SheetAt(1).SetName("Hidden");
  const FileResult noFolder = files.Save(*book, dir.File("missing/out.xlsx"), {});
  EXPECT_FALSE(noFolder.ok);
  EXPECT_NE(noFolder.message.find("does not exist"), std::string::npos) << noFolder.message;
  const FileResult badType = files.Save(*book, dir.File("out.ods"), {});
  EXPECT_FALSE(badType.ok);
  EXPECT_NE(badType.message.find(".ods"), std::string::npos) << badType.message;

  // And a good save replaces the file, keeping its permissions.
  ::chmod(target.c_str(), 0640);
  const FileResult ok = files.Save(*book, target, {});
  ASSERT_TRUE(ok.ok) << ok.message;
  struct stat st {};
  ::stat(target.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"keep.xlsx"});
}

// The uid and gid an unprivileged owner gets when the tests run as root ("nobody").
constexpr uid_t kUnprivileged = 65534;

// Saves the book over the target as an ordinary user would. Root may write any file, so run as
// root (as CI runs) the save goes on in a child process that has given up root for the
// unprivileged owner of the target; the outcome comes back through a pipe.
FileResult Outcome(bool ok, const std::string& message) {
  FileResult r;
  r.ok = ok;
  r.message = message;
  return r;
}

FileResult SaveAsOrdinaryUser(const Book& book, const std::string& target) {
  if (::geteuid() != 0) return FileLayer().Save(book, target, {});
  int fds[2];
  if (::pipe(fds) != 0) return Outcome(false, "pipe failed");
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    std::string report;
    if (::setgroups(0, nullptr) != 0 || ::setgid(kUnprivileged) != 0 || ::setuid(kUnprivileged) != 0) {
      report = "E could not give up root";
    } else {
      const FileResult r = FileLayer().Save(book, target, {});
      report = (r.ok ? "1 " : "0 ") + r.message;
    }
    const ssize_t n = ::write(fds[1], report.data(), report.size());
    ::_exit(n == static_cast<ssize_t>(report.size()) ? 0 : 1);  // no exit handlers in the copy
  }
  ::close(fds[1]);
  std::string report;
  char buf[512];
  ssize_t n;
  while ((n = ::read(fds[0], buf, sizeof buf)) > 0) report.append(buf, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || report.size() < 2 || report[0] == 'E') {
    return Outcome(false, "the unprivileged save did not finish: " + report);
  }
  return Outcome(report[0] == '1', report.substr(2));
}

TEST(RoundTripTest, AReadOnlyFileIsRefusedEvenWhenTheFolderIsWritable) {
  // A folder of its own under the system's temporary folder, which any user can reach; when
  // run as root, the folder and the file belong to the unprivileged user who saves.
  std::string folder = (std::filesystem::temp_directory_path() / "tf-readonly-XXXXXX").string();
  ASSERT_NE(::mkdtemp(folder.data()), nullptr);
  const std::string target = folder + "/keep.xlsx";
  test::WriteFile(target, "the user's file");
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(folder.c_str(), kUnprivileged, kUnprivileged), 0);
    ASSERT_EQ(::chown(target.c_str(), kUnprivileged, kUnprivileged), 0);
  }
  ::chmod(folder.c_str(), 0755);
  ::chmod(target.c_str(), 0444);
  auto book = MakeBook();

  const FileResult r = SaveAsOrdinaryUser(*book, target);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("read-only"), std::string::npos) << r.message;
  EXPECT_NE(r.message.find(target), std::string::npos) << r.message;
  EXPECT_TRUE(test::ReadFile(target) == "the user's file") << "the read-only file was replaced";
  EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"keep.xlsx"});  // no temporary file left

  // Writable again, the same user's save goes through: the refusal was the file's mode.
  ::chmod(target.c_str(), 0644);
  const FileResult ok = SaveAsOrdinaryUser(*book, target);
  EXPECT_TRUE(ok.ok) << ok.message;
  EXPECT_NE(test::ReadFile(target), "the user's file");
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

}  // namespace
}  // namespace tf::embedded::io

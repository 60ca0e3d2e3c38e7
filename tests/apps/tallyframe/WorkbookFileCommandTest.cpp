// Workbook files on the command line, run as a user runs the program: what happens to a
// workbook when several programs reach for it (tallyframe processes started together, killed
// mid-save, or meeting another program's lock or change: nothing is lost silently and nothing
// is left behind), and how a .csv from elsewhere is read.

#include <signal.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "addin/TestSupport.h"
#include "apps/ProgramRunner.h"
#include "hosts/embedded/Book.h"
#include "hosts/embedded/io/FileLayer.h"

namespace tf {
namespace {

using Finished = test::ProgramResult;

class WorkbookFileCommandTest : public ::testing::Test {
 protected:
  pid_t Start(const std::vector<std::string>& args) {
    const test::ProgramRunner::Process p = runner.Start(args);
    started_.push_back(p);
    return p.pid;
  }
  Finished Wait(pid_t pid) {
    for (const test::ProgramRunner::Process& p : started_) {
      if (p.pid == pid) return runner.Wait(p);
    }
    return {};
  }
  Finished Run(const std::vector<std::string>& args) { return runner.Run(args); }

  // Waits (up to two minutes) until the condition holds or the process has ended; true when it held.
  static bool WaitFor(pid_t pid, const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (std::chrono::steady_clock::now() < deadline) {
      if (condition()) return true;
      siginfo_t info {};
      if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0) {
        return condition();  // it has ended (and is left for Wait to collect)
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }

  // A workbook with a "Sales" sheet of Region, Vendor, Amount over `rows` rows: large enough
  // that a run on it takes seconds.
  std::string MakeBook(const std::string& name, std::int32_t rows) {
    embedded::Book book;
    embedded::Sheet& s = book.AddSheet("Sales");
    s.SetText(1, 1, "Region");
    s.SetText(1, 2, "Vendor");
    s.SetText(1, 3, "Amount");
    for (std::int32_t r = 2; r <= rows + 1; ++r) {
      s.SetText(r, 1, r % 2 ? "East" : "West");
      s.SetText(r, 2, "Vendor " + std::to_string(r % 50));
      s.SetNumber(r, 3, r * 3 % 1000);
    }
    const std::string path = folder / name;
    EXPECT_TRUE(embedded::io::FileLayer().Save(book, path, {}).ok);
    return path;
  }

  // The names in the folder that a save or a lock leaves beside a workbook.
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder.Path())) {
      const std::string name = e.path().filename().string();
      if (name.find(".tf-") != std::string::npos || name.rfind(".~lock.", 0) == 0) names.push_back(name);
    }
    return names;
  }
  bool HasTemporary() const {
    for (const std::string& n : Leftovers()) {
      if (n.find(".tf-") != std::string::npos) return true;
    }
    return false;
  }

  test::ProgramRunner runner;
  // A path in the runner's scratch folder, where the program's preferences and data are too.
  struct Folder {
    const test::ProgramRunner& runner;
    std::string operator/(const std::string& name) const { return runner.Path(name); }
    const std::string& Path() const { return runner.Folder(); }
  } folder{runner};

 private:
  std::vector<test::ProgramRunner::Process> started_;
};

TEST_F(WorkbookFileCommandTest, ARunKilledMidSaveLeavesTheOldFileAndNoTemporaryOrLock) {
  const std::string book = MakeBook("sales.xlsx", 60000);
  const std::string before = test::ReadFile(book);
  const pid_t run = Start({"run", book, "TagCells", "--select", "A3:A4", "--in-place"});
  ASSERT_TRUE(WaitFor(run, [&] { return HasTemporary(); })) << "the save never began";
  ASSERT_FALSE(Leftovers().empty());
  ::kill(run, SIGTERM);
  const Finished f = Wait(run);
  EXPECT_EQ(f.status, 128 + SIGTERM) << f.err;  // ended by the signal, not an exit of its own
  EXPECT_TRUE(Leftovers().empty()) << Leftovers().front();
  EXPECT_EQ(test::ReadFile(book), before);
}

TEST_F(WorkbookFileCommandTest, TemporariesAndLocksLeftByKilledRunsAreClearedByTheNextRun) {
  const std::string book = MakeBook("sales.xlsx", 4);
  // What a run killed by SIGKILL or a power cut leaves: a temporary and its lock (its process
  // is gone). A temporary written after the next run began is not provably stale and stays.
  const std::string stale = folder / ".sales.xlsx.tf-Ab12Cd";
  const std::string recent = folder / ".sales.xlsx.tf-Recent";
  test::WriteFile(stale, "partial");
  test::WriteFile(recent, "partial");
  const struct timeval past[2] = {{946684800, 0}, {946684800, 0}};
  ASSERT_EQ(::utimes(stale.c_str(), past), 0);
  const struct timeval future[2] = {{std::time(nullptr) + 3600, 0}, {std::time(nullptr) + 3600, 0}};
  ASSERT_EQ(::utimes(recent.c_str(), future), 0);
  const pid_t gone = Start({"commands"});
  Wait(gone);
  char host[256] = {};
  ::gethostname(host, sizeof host - 1);
  test::WriteFile(folder / ".~lock.sales.xlsx#",
                  "Tallyframe,someone," + std::string(host) + ",13.02.2024 10:15,tallyframe:pid=" + std::to_string(gone) + ";");

  const Finished f = Run({"run", book, "TagCells", "--select", "A3:A4", "--in-place"});
  ASSERT_EQ(f.status, 0) << f.err;
  EXPECT_NE(f.err.find("removed 1 temporary file left in the folder by earlier saves that were interrupted"), std::string::npos) << f.err;
  EXPECT_EQ(Leftovers(), std::vector<std::string>{".sales.xlsx.tf-Recent"});
}

TEST_F(WorkbookFileCommandTest, TwoRunsChangingOneBookInPlaceKeepBothChanges) {
  // Large enough that the first run still holds the lock when the second starts, small enough
  // that it is done well within the 30 seconds the second waits.
  const std::string book = MakeBook("sales.xlsx", 30000);
  const pid_t first = Start({"run", book, "TagCells", "--select", "A3:A4", "--in-place"});
  ASSERT_TRUE(WaitFor(first, [&] { return std::filesystem::exists(folder / ".~lock.sales.xlsx#"); }));
  const Finished second = Run({"run", book, "Stats", "--set", "lstColumns=Amount", "--in-place"});
  const Finished tagged = Wait(first);
  ASSERT_EQ(tagged.status, 0) << tagged.err;
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_NE(second.err.find("tallyframe run: waiting up to 30 seconds for \"" + book + "\": another Tallyframe run (process " +
                            std::to_string(first) + " of "),
            std::string::npos) << second.err;
  embedded::Book saved;
  ASSERT_TRUE(embedded::io::FileLayer().Load(book, saved, {}).ok);
  const embedded::Sheet* sales = saved.FindSheet("Sales");
  ASSERT_NE(sales, nullptr);
  EXPECT_EQ(sales->Value(1, 4), Variant("Tags"));
  EXPECT_EQ(sales->Value(3, 4), Variant("+"));
  EXPECT_EQ(sales->Value(4, 4), Variant("+"));
  EXPECT_NE(saved.FindSheet("Stats Sales"), nullptr);
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(WorkbookFileCommandTest, AVersionAnotherProgramSavesDuringARunIsNotOverwritten) {
  const std::string book = MakeBook("sales.xlsx", 60000);
  const pid_t run = Start({"run", book, "TagCells", "--select", "A3:A4", "--in-place"});
  // Another program (one that takes no lock) saves its version while the run is saving.
  ASSERT_TRUE(WaitFor(run, [&] { return HasTemporary(); })) << "the save never began";
  const std::string theirs = MakeBook("theirs.xlsx", 3);
  std::filesystem::rename(theirs, book);
  const std::string saved = test::ReadFile(book);
  const Finished f = Wait(run);
  EXPECT_EQ(f.status, 3) << f.err;
  EXPECT_NE(f.err.find("another program saved it after it was opened here"), std::string::npos) << f.err;
  EXPECT_EQ(test::ReadFile(book), saved);
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(WorkbookFileCommandTest, ABookLockedInAnotherProgramIsRefusedAndLeftAsItIs) {
  const std::string book = MakeBook("sales.xlsx", 4);
  const std::string other = MakeBook("other.xlsx", 4);
  const std::string before = test::ReadFile(book);
  const std::string lock = ",jdoe,otherhost,13.02.2024 10:15,file:///home/jdoe/.config/libreoffice/4;";
  test::WriteFile(folder / ".~lock.sales.xlsx#", lock);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"run", book, "TagCells", "--select", "A3", "--in-place"},
        std::vector<std::string>{"run", other, "TagCells", "--select", "A3", "-o", book},
        std::vector<std::string>{"convert", other, book}}) {
    SCOPED_TRACE(args[0] + " " + args[args.size() - 1]);
    const Finished f = Run(args);
    EXPECT_EQ(f.status, 3) << f.err;
    EXPECT_NE(f.err.find("it is open for editing in another program, locked by jdoe on otherhost since 13.02.2024 10:15"),
              std::string::npos) << f.err;
    EXPECT_EQ(test::ReadFile(book), before);
    EXPECT_EQ(test::ReadFile(folder / ".~lock.sales.xlsx#"), lock);
  }
  // Reading it is not changing it.
  EXPECT_EQ(Run({"info", book}).status, 0);
}

TEST_F(WorkbookFileCommandTest, ACsvIsReadAsItsValuesSayOrAsTheOptionsSay) {
  const std::string csv = folder / "ledger.csv";
  test::WriteFile(csv, "Konto;Betrag;Datum\n4000;1.000;05/06/2023\n4010;2.500,00;07/08/2023\n");
  const std::string out = folder / "out.csv";
  Finished f = Run({"convert", csv, out});
  ASSERT_EQ(f.status, 0) << f.err;
  EXPECT_EQ(test::ReadFile(out), "Konto,Betrag,Datum\r\n4000,1000,2023-05-06\r\n4010,2500,2023-07-08\r\n");
  EXPECT_NE(f.err.find("tallyframe convert: warning: dates such as \"05/06/2023\" in column C (\"Datum\") can be month/day/year"),
            std::string::npos) << f.err;

  f = Run({"convert", csv, out, "--decimal", ".", "--dates", "DMY"});
  ASSERT_EQ(f.status, 0) << f.err;
  EXPECT_EQ(test::ReadFile(out), "Konto,Betrag,Datum\r\n4000,1,2023-06-05\r\n4010,\"2.500,00\",2023-08-07\r\n");
  EXPECT_EQ(f.err, "");

  struct Refused {
    std::vector<std::string> args;
    const char* says;
  };
  const Refused refused[] = {
      {{"convert", csv, out, "--decimal", ";"}, "--decimal ;: the decimal separator must be \".\" or \",\""},
      {{"info", csv, "--thousands", "_"}, "--thousands _: the thousands separator must be \",\", \".\", \" \" (a blank) or \"'\""},
      {{"run", csv, "Stats", "--decimal", ",", "--thousands", ","}, "the decimal and thousands separators must differ"},
      {{"quickstats", csv, "--select", "B:B", "--dates", "ymd"}, "the order must be dmy (day first) or mdy (month first)"},
      {{"convert", csv, out, "--dates"}, "--dates needs a value"},
  };
  std::filesystem::remove(out);
  for (const Refused& c : refused) {
    SCOPED_TRACE(c.says);
    f = Run(c.args);
    EXPECT_EQ(f.status, 2);
    EXPECT_NE(f.err.find(c.says), std::string::npos) << f.err;
    EXPECT_FALSE(std::filesystem::exists(out));
  }
}

}  // namespace
}  // namespace tf

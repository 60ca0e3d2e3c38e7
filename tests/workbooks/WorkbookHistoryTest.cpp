/*
 * These tests cover clsWorkbookHistory, a most-recent-first list of workbook paths, each with a
 * date, user, machine, domain, favorite and auto-open marks and a category. The list is kept in
 * the per-user store's WorkbookHistory section as a count "n" and numbered keys such as Path1 and
 * Date1. Add changes only the object, while Record re-reads the store, merges and saves. SaveItems
 * writes explicitly, and releasing the object saves as well. ScratchPreferences gives each test an
 * empty store, and Stored reads keys straight from it. A last test checks that the OS user,
 * machine and domain names match the system's.
 */
#include "workbooks/clsWorkbookHistory.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <string>

#include "addin/PreferencesStore.h"
#include "addin/TestSupport.h"
#include "addin/modPerUser.h"
#include "base/DateSerial.h"
#include "workbooks/OsIdentity.h"

namespace tf {
namespace {

// "<missing>" tells an absent key apart from one stored as empty text.
std::string Stored(const std::string& key) {
  return modPerUser::UserStore().Get("WorkbookHistory", key).value_or("<missing>");
}

class History : public ::testing::Test {
 protected:
  test::ScratchPreferences prefs_;
  test::TempFolder dir_;
  // The time part 14:05:09 lets tests check that stored dates keep hours, minutes and seconds.
  const double when_ = DateSerial(2024, 3, 31) + TimeSerial(14, 5, 9);
};

TEST_F(History, RecordingAKnownWorkbookMovesItToTheTopWithItsMarks) {
  clsWorkbookHistory h;
  h.Add("/books/a.xlsx", when_, "ann", "pc1", "corp");
  h.Add("/books/b.xlsx", when_, "ann", "pc1", "corp");
  h.Add("/books/c.xlsx", when_, "ann", "pc1", "corp");
  // Each Add puts its path at position 1, so after three adds a.xlsx is at 3.
  ASSERT_TRUE(h.SetFavorite(3, 1));  // a.xlsx
  ASSERT_TRUE(h.SetAutoOpen(3, 1));
  ASSERT_TRUE(h.SetCategory(3, "Payroll"));
  EXPECT_EQ(h.FaveCount(), 1);
  EXPECT_EQ(h.AutoOpenCount(), 1);

  // Re-adding a known path moves it to the top without a duplicate. It keeps its favorite,
  // auto-open and category marks but takes the new date, user, machine and domain, so both
  // counters stay at 1.
  h.Add("/books/a.xlsx", when_ + 1, "bob", "pc2", "other");
  ASSERT_EQ(h.Count(), 3);
  EXPECT_EQ(h.path(1), "/books/a.xlsx");
  EXPECT_EQ(h.path(2), "/books/c.xlsx");
  EXPECT_EQ(h.path(3), "/books/b.xlsx");
  EXPECT_EQ(h.Favorite(1), 1);
  EXPECT_EQ(h.AutoOpen(1), 1);
  EXPECT_EQ(h.Category(1), "Payroll");
  EXPECT_EQ(h.User(1), "bob");
  EXPECT_EQ(h.Machine(1), "pc2");
  EXPECT_EQ(h.Domain(1), "other");
  EXPECT_DOUBLE_EQ(h.dt(1), when_ + 1);
  EXPECT_EQ(h.FaveCount(), 1);
  EXPECT_EQ(h.AutoOpenCount(), 1);

  h.Add("", when_, "x", "y", "z");  // nothing
  EXPECT_EQ(h.Count(), 3);
  EXPECT_EQ(h.GetItemByPath("/books/c.xlsx")->User, "ann");
  EXPECT_EQ(h.GetItemByPath("/books/none.xlsx"), nullptr);
  // Positions start at 1. Out of range, getters give empty text and setters return false.
  EXPECT_EQ(h.path(0), "");
  EXPECT_EQ(h.path(4), "");
  EXPECT_FALSE(h.SetFavorite(4, 1));
}

// Both objects load at the same moment, before a saves. b's Record still merges a's saved entry,
// putting b on top and moving a, with its auto-open mark, to position 2.
TEST_F(History, RecordingMergesWithWhatAnotherCopySavedMeanwhile) {
  clsWorkbookHistory a;
  clsWorkbookHistory b;  // both read the empty list
  ASSERT_TRUE(a.Record("/data/a.xlsx", when_, "u", "m", "d"));
  ASSERT_TRUE(a.SetAutoOpen(1, 1) && a.SaveItems());
  ASSERT_TRUE(b.Record("/data/b.xlsx", when_ + 1, "u", "m", "d"));
  EXPECT_EQ(Stored("n"), "2");
  EXPECT_EQ(Stored("Path1"), "/data/b.xlsx");
  EXPECT_EQ(Stored("Path2"), "/data/a.xlsx");
  EXPECT_EQ(Stored("AutoOpen2"), "1");  // the other copy's mark is kept too
  // Recording a again moves it to position 1, and its mark moves with it.
  ASSERT_TRUE(b.Record("/data/a.xlsx", when_ + 2, "u", "m", "d"));
  EXPECT_EQ(Stored("Path1"), "/data/a.xlsx");
  EXPECT_EQ(Stored("AutoOpen1"), "1");
  EXPECT_EQ(b.Count(), 2);
}

TEST_F(History, PersistsEveryFieldAndReadsItBack) {
  {
    clsWorkbookHistory h;
    h.Add("/books/b.xlsx", when_, "ann", "pc1", "corp");
    // A path holding "=" and ";" is stored verbatim, and an empty domain is written as empty text
    // rather than left out.
    h.Add("/books/with = and ; in it.xlsx", when_ + 0.5, "bob", "pc2", "");
    h.SetFavorite(1, 1);
    h.SetCategory(1, "Audit 2024");
  }  // released: saved
  EXPECT_EQ(Stored("n"), "2");
  EXPECT_EQ(Stored("Path1"), "/books/with = and ; in it.xlsx");
  // Date2 is the first entry added. It is stored as month/day/year with a 12-hour clock and
  // seconds.
  EXPECT_EQ(Stored("Date2"), "3/31/2024 2:05:09 PM");
  EXPECT_EQ(Stored("Favorite1"), "1");
  EXPECT_EQ(Stored("AutoOpen1"), "0");
  EXPECT_EQ(Stored("Category1"), "Audit 2024");
  EXPECT_EQ(Stored("Domain1"), "");
  EXPECT_EQ(Stored("max"), "<missing>");  // the default is not written

  clsWorkbookHistory again;
  ASSERT_EQ(again.Count(), 2);
  EXPECT_EQ(again.path(2), "/books/b.xlsx");
  // Compared within 1e-6 days, since the text keeps whole seconds only.
  EXPECT_NEAR(again.dt(2), when_, 1e-6);
  EXPECT_NEAR(again.dt(1), when_ + 0.5, 1e-6);
  EXPECT_EQ(again.User(2), "ann");
  EXPECT_EQ(again.Machine(1), "pc2");
  EXPECT_EQ(again.Category(1), "Audit 2024");
  EXPECT_EQ(again.FaveCount(), 1);
  EXPECT_EQ(again.AutoOpenCount(), 0);
}

// With max 256 the object holds all 300 entries in memory, but only the newest 256 are written.
// Path256 is 300 − 256 + 1 = 45, and max is stored because it differs from the default.
TEST_F(History, OnlyMaxEntriesAreWrittenAndMaxItselfIsKept) {
  ASSERT_TRUE(modPerUser::SaveUserSetting("WorkbookHistory", "max", "256"));
  clsWorkbookHistory h;
  EXPECT_EQ(h.Max(), 256);
  for (int i = 1; i <= 300; ++i) h.Add("/books/" + std::to_string(i) + ".xlsx", when_, "u", "m", "d");
  ASSERT_EQ(h.Count(), 300);
  ASSERT_TRUE(h.SaveItems());
  EXPECT_EQ(Stored("n"), "256");
  EXPECT_EQ(Stored("Path1"), "/books/300.xlsx");
  EXPECT_EQ(Stored("Path256"), "/books/45.xlsx");
  EXPECT_EQ(Stored("Path257"), "<missing>");
  EXPECT_EQ(Stored("max"), "256");

  // Refresh picks up the new max of 3, so the next save writes three entries and drops Path4
  // onward.
  ASSERT_TRUE(modPerUser::SaveUserSetting("WorkbookHistory", "max", "3"));
  h.Refresh();
  ASSERT_TRUE(h.SaveItems());
  EXPECT_EQ(Stored("n"), "3");
  EXPECT_EQ(Stored("Path4"), "<missing>");
  EXPECT_EQ(Stored("max"), "3");
}

// Because the newest is first, never existed.xlsx sits at 1, kept at 2 and gone at 3. CleanUp
// keeps only entries whose file exists. Gone's favorite and auto-open marks leave with it, taking
// the counters from 2 to 1 and from 1 to 0.
TEST_F(History, CleanUpDropsEntriesWhoseFileIsGone) {
  test::ScratchLog log;
  const std::string kept = dir_ / "kept.xlsx";
  const std::string gone = dir_ / "gone.xlsx";
  test::WriteFile(kept, "x");
  test::WriteFile(gone, "x");
  clsWorkbookHistory h;
  h.Add(gone, when_, "u", "m", "d");
  h.Add(kept, when_, "u", "m", "d");
  h.Add(dir_ / "never/existed.xlsx", when_, "u", "m", "d");
  h.SetFavorite(2, 1);  // kept
  h.SetFavorite(3, 1);  // gone
  h.SetAutoOpen(3, 1);
  ASSERT_EQ(h.FaveCount(), 2);
  std::filesystem::remove(gone);

  h.CleanUp();
  ASSERT_EQ(h.Count(), 1);
  EXPECT_EQ(h.path(1), kept);
  EXPECT_EQ(h.FaveCount(), 1);
  EXPECT_EQ(h.AutoOpenCount(), 0);
  const std::string text = log.Text();
  // The log must hold the begin line with the item count, then the intermediate line, then the end
  // line, in that order.
  const std::size_t begin = text.find("-clsWorkbookHistory:BeginCleanUp(3 items)");
  const std::size_t middle = text.find("-clsWorkbookHistory:BeginCleanUp1");
  const std::size_t end = text.find("-clsWorkbookHistory:EndCleanUp");
  ASSERT_NE(begin, std::string::npos) << text;
  EXPECT_LT(begin, middle);
  EXPECT_LT(middle, end);
  EXPECT_NE(end, std::string::npos);
}

TEST_F(History, RemovingEntriesKeepsTheCountersRight) {
  clsWorkbookHistory h;
  for (const char* p : {"/a", "/b", "/c"}) h.Add(p, when_, "u", "m", "d");
  h.SetFavorite(1, 1);
  h.SetAutoOpen(2, 1);
  // Position 1 is "/c", the favorite, so removing it drops the favorite count to 0. Afterwards
  // only two remain, which is why RemoveItem(3) fails.
  EXPECT_TRUE(h.RemoveItem(1));
  EXPECT_EQ(h.FaveCount(), 0);
  EXPECT_EQ(h.AutoOpenCount(), 1);
  EXPECT_FALSE(h.RemoveItem(3));
  h.RemoveItems();
  EXPECT_EQ(h.Count(), 0);
  EXPECT_EQ(h.AutoOpenCount(), 0);
  ASSERT_TRUE(h.SaveItems());
  EXPECT_EQ(Stored("n"), "0");
}

// The stored count is far beyond the Path keys present. An unreadable date loads as 0 and "yes"
// loads as no favorite. The list still loads, with at most 4 entries.
TEST_F(History, DamagedStoredValuesDoNotStopTheList) {
  ASSERT_TRUE(modPerUser::UpdateUserSettings([](PreferencesDocument& doc) {
    doc.Set("WorkbookHistory", "n", "1e9");  // far more than the section holds
    doc.Set("WorkbookHistory", "Path1", "/books/x.xlsx");
    doc.Set("WorkbookHistory", "Date1", "not a date");
    doc.Set("WorkbookHistory", "Favorite1", "yes");
  }));
  test::ScratchLog log;
  {
    clsWorkbookHistory h;
    ASSERT_GE(h.Count(), 1);
    EXPECT_EQ(h.path(1), "/books/x.xlsx");
    EXPECT_EQ(h.dt(1), 0.0);
    EXPECT_EQ(h.Favorite(1), 0);
    EXPECT_LE(h.Count(), 4);
  }
  // The log shows one construction and one release, so the damaged values did not stop or repeat
  // either.
  EXPECT_EQ(log.Count("+clsWorkbookHistory"), 1);
  EXPECT_EQ(log.Count("-clsWorkbookHistory"), 1);
}

// The user name must match the password entry for the effective user id. The machine name is the
// host name up to its first dot. The domain is the rest, checked only when the host name has a
// dot.
TEST(OsIdentity, NamesComeFromTheSystem) {
  const passwd* pw = ::getpwuid(::geteuid());
  ASSERT_NE(pw, nullptr);
  EXPECT_EQ(OsUserName(), pw->pw_name);
  char host[256] = {};
  ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
  const std::string full = host;
  EXPECT_EQ(OsMachineName(), full.substr(0, full.find('.')));
  EXPECT_EQ(OsMachineName().find('.'), std::string::npos);
  if (full.find('.') != std::string::npos) {
    EXPECT_EQ(OsDomainName(), full.substr(full.find('.') + 1));
  }
}

}  // namespace
}  // namespace tf

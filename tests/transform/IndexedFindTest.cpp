// Global Find/Replace over the workbooks of the workbook index: real .xlsx files in a scratch
// folder, indexed by Index Workbooks, searched and changed through the host. A changed book
// is saved over its file; one that is read-only, locked, changed since it was indexed or
// unreadable is listed and left as it is; a book open in the session is searched in memory;
// the result lists of earlier searches are never searched;
// a cancel keeps the books saved before it.

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "commands/CommandFixture.h"
#include "import/frmWorkbookIndex.h"
#include "transform/frmFindInWorkbooks.h"
#include "workbooks/index/WorkbookIndexFile.h"

namespace tf::test {
namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class IndexedFindTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    folder = prefs.Folder() / "books";
    fs::create_directories(folder);
    MakeBook("a.xlsx", {"Acme Ltd", "acme", "Bolt"});
    MakeBook("b.xlsx", {"ACME"});
    MakeBook("changed.xlsx", {"acme"});
    MakeBook("locked.xlsx", {"acme"});
    MakeBook("readonly.xlsx", {"acme"});
    std::ofstream(folder / "broken.xlsx") << "not a zip file";
    {
      // The list of an earlier search, saved in a book: never searched.
      host::WorkbookPtr a = app->OpenWorkbook((folder / "a.xlsx").string());
      host::WorksheetPtr list = a->AddWorksheet(nullptr, a->WorksheetAt(1));
      list->SetName("Find Results");
      list->SetValue(host::Area::Cell(1, 1), Variant("acme found before"));
      a->Save();
      a->Close(false);
    }
    ASSERT_TRUE(Index());
    // After indexing: one book is written again (a second larger), one locked, one read-only.
    MakeBook("changed.xlsx", {"acme", "acme again"});
    std::ofstream(folder / ".~lock.locked.xlsx#") << ",someone,elsewhere,13.02.2024 10:15,file:///home/someone;";
    fs::permissions(folder / "readonly.xlsx", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    book->Activate();
    ui.ClearRecord();
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(folder / "readonly.xlsx", fs::perms::owner_write, fs::perm_options::add, ec);
    CommandTest::TearDown();
  }
  void MakeBook(const std::string& name, const std::vector<std::string>& cells) {
    host::WorkbookPtr b = app->AddWorkbook();
    host::WorksheetPtr s = b->ActiveSheet();
    s->SetName("Data");
    for (std::size_t r = 0; r < cells.size(); ++r) s->SetValue(host::Area::Cell(static_cast<std::int32_t>(r + 1), 1), Variant(cells[r]));
    b->SaveAs((folder / name).string());
    b->Close(false);
  }
  bool Index() {
    auto form = std::make_shared<frmWorkbookIndex>();
    form->Load();
    form->Get("txtFolder").SetText(folder.string());
    form->Run("cmdDone");
    const bool done = !form->IsLoaded();
    form->Unload();
    return done;
  }
  // Runs the dialog over the indexed workbooks; true when it finished and closed.
  bool Find(const std::string& what, const std::string* replacement) {
    auto f = std::dynamic_pointer_cast<frmFindInWorkbooks>(DispatchCommand("FindInWorkbooks", "").form);
    if (!f) return false;
    f->Get("txtFind").SetText(what);
    if (replacement) {
      f->Get("txtReplace").SetText(*replacement);
      f->Get("chkReplace").SetValue(Variant(1));
    }
    f->Get("optScope", 2).SetValue(Variant(true));
    f->Run("cmdDone");
    return !f->IsLoaded();
  }
  // The rows of the newest result sheet: file name, cell, after, status.
  std::vector<std::string> Results() {
    host::WorksheetPtr list = app->ActiveSheet();
    std::vector<std::string> out;
    for (std::int32_t r = 2; r <= list->UsedArea().row2; ++r) {
      std::string status = list->GetText(r, 6);
      if (status.rfind("Not searched: Cannot open", 0) == 0) status = "Not searched: Cannot open";
      out.push_back(fs::path(list->GetText(r, 1)).filename().string() + " " + list->GetText(r, 3) + " " +
                    list->GetText(r, 5) + " | " + status);
    }
    return out;
  }
  // The texts of column A of a book as its file holds them.
  std::vector<std::string> OnDisk(const std::string& name) {
    host::WorkbookPtr b = app->OpenWorkbook((folder / name).string());
    host::WorksheetPtr s = b->WorksheetAt(1);
    std::vector<std::string> out;
    for (std::int32_t r = 1; r <= s->UsedArea().row2; ++r) out.push_back(s->GetText(r, 1));
    b->Close(false);
    book->Activate();
    return out;
  }
  fs::path folder;
};

TEST_F(IndexedFindTest, FindSearchesEveryIndexedBookAndWritesNothing) {
  std::map<std::string, std::string> before;
  for (const auto& e : fs::directory_iterator(folder)) before[e.path().filename().string()] = Bytes(e.path());
  ASSERT_TRUE(Find("acme", nullptr)) << (Messages().empty() ? "" : Messages().back());
  // Finding only reads, so the read-only, locked and rewritten books are searched too.
  EXPECT_EQ(Results(), (std::vector<std::string>{"a.xlsx A1 Acme Ltd | Found", "a.xlsx A2 acme | Found", "b.xlsx A1 ACME | Found",
                                                 "broken.xlsx   | Not searched: Cannot open", "changed.xlsx A1 acme | Found",
                                                 "changed.xlsx A2 acme again | Found", "locked.xlsx A1 acme | Found",
                                                 "readonly.xlsx A1 acme | Found"}));
  EXPECT_EQ(Messages().back(), "7 cells found; 1 workbooks not searched (see the list).");
  EXPECT_EQ(app->WorkbookCount(), 1);  // each book opened for the search is closed again
  EXPECT_EQ(app->ActiveWorkbook(), book);
  for (const auto& [name, bytes] : before) EXPECT_EQ(Bytes(folder / name), bytes) << name;
}

TEST_F(IndexedFindTest, ReplaceSavesChangedBooksAndSkipsThoseItMustNotWrite) {
  const std::string zeta = "Zeta";
  std::map<std::string, std::string> before;
  for (const char* name : {"changed.xlsx", "locked.xlsx", "readonly.xlsx"}) before[name] = Bytes(folder / name);
  ASSERT_TRUE(Find("acme", &zeta)) << (Messages().empty() ? "" : Messages().back());
  const std::vector<std::string> rows = Results();
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_EQ(rows[0], "a.xlsx A1 Zeta Ltd | Replaced");
  EXPECT_EQ(rows[1], "a.xlsx A2 Zeta | Replaced");
  EXPECT_EQ(rows[2], "b.xlsx A1 Zeta | Replaced");
  EXPECT_EQ(rows[3], "broken.xlsx   | Not searched: Cannot open");
  EXPECT_EQ(rows[4], "changed.xlsx   | Not searched: it was changed after it was indexed; index its folder again");
  EXPECT_EQ(rows[5], "locked.xlsx   | Not searched: it is open for editing elsewhere (locked by .~lock.locked.xlsx#)");
  EXPECT_EQ(rows[6], "readonly.xlsx   | Not searched: it is read-only");
  EXPECT_EQ(Messages().back(), "3 cells found; 3 replaced; 2 workbooks saved; 4 workbooks not searched (see the list).");
  // The files hold the replacements; the skipped ones are untouched; no temporary file is left.
  EXPECT_EQ(OnDisk("a.xlsx"), (std::vector<std::string>{"Zeta Ltd", "Zeta", "Bolt"}));
  EXPECT_EQ(OnDisk("b.xlsx"), (std::vector<std::string>{"Zeta"}));
  for (const auto& [name, bytes] : before) EXPECT_EQ(Bytes(folder / name), bytes) << name;
  std::int32_t files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++files;
  EXPECT_EQ(files, 7);  // six books and the lock file
  // The index learnt the saved books' new size and time: they are not "changed" the next time.
  const std::string back = "acme";
  ASSERT_TRUE(Find("Zeta", &back)) << (Messages().empty() ? "" : Messages().back());
  EXPECT_EQ(Messages().back(), "3 cells found; 3 replaced; 2 workbooks saved; 4 workbooks not searched (see the list).");
  EXPECT_EQ(OnDisk("a.xlsx"), (std::vector<std::string>{"acme Ltd", "acme", "Bolt"}));
}

TEST_F(IndexedFindTest, ABookOpenInTheSessionIsChangedInMemoryOnly) {
  const std::string onDisk = Bytes(folder / "b.xlsx");
  host::WorkbookPtr open = app->OpenWorkbook((folder / "b.xlsx").string());
  open->ActiveSheet()->SetValue(host::Area::Cell(2, 1), Variant("acme typed, not saved"));
  book->Activate();
  const std::string zeta = "Zeta";
  ASSERT_TRUE(Find("acme", &zeta)) << (Messages().empty() ? "" : Messages().back());
  EXPECT_EQ(open->ActiveSheet()->GetText(1, 1), "Zeta");
  EXPECT_EQ(open->ActiveSheet()->GetText(2, 1), "Zeta typed, not saved");
  EXPECT_FALSE(open->Saved());
  EXPECT_EQ(Bytes(folder / "b.xlsx"), onDisk);
  EXPECT_EQ(Messages().back(), "4 cells found; 4 replaced; 1 workbooks saved; 4 workbooks not searched (see the list).");
}

TEST_F(IndexedFindTest, ACancelKeepsTheBooksSavedBeforeIt) {
  // Polls: before a.xlsx, its two sheets, before b.xlsx, its sheet: the cancel comes inside b.xlsx.
  ui.CancelAfterPolls(5);
  const std::string bOnDisk = Bytes(folder / "b.xlsx");
  const std::string zeta = "Zeta";
  ASSERT_TRUE(Find("acme", &zeta)) << (Messages().empty() ? "" : Messages().back());
  EXPECT_EQ(Results(), (std::vector<std::string>{"a.xlsx A1 Zeta Ltd | Replaced", "a.xlsx A2 Zeta | Replaced"}));
  EXPECT_EQ(OnDisk("a.xlsx"), (std::vector<std::string>{"Zeta Ltd", "Zeta", "Bolt"}));
  EXPECT_EQ(Bytes(folder / "b.xlsx"), bOnDisk);
  EXPECT_EQ(app->WorkbookCount(), 1);
  EXPECT_NE(Messages().back().find("1 workbooks saved"), std::string::npos) << Messages().back();
  EXPECT_NE(Messages().back().find("Cancelled"), std::string::npos) << Messages().back();
}

TEST_F(IndexedFindTest, WithoutAnIndexNothingIsSearched) {
  fs::remove(WorkbookIndexFile::PathIn(gState().sDataFolder));
  EXPECT_FALSE(Find("acme", nullptr));
  EXPECT_EQ(Messages().back().rfind("There is no workbook index yet", 0), 0u) << Messages().back();
  EXPECT_EQ(book->WorksheetCount(), 1);
}

}  // namespace
}  // namespace tf::test

#include "addin/PreferencesStore.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "addin/TestSupport.h"

namespace tf {
namespace {

using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

// The cases are text an ini line could mistake for syntax: equals signs, brackets, comment marks,
// blanks at the edges, line breaks, tabs, backslashes, an embedded NUL (its length is given so the
// "b" after it is kept) and non-ASCII text. Keys and section names carry the same characters.
TEST(PreferencesStore, AnyTextRoundTripsThroughTheFile) {
  TempFolder dir;
  const std::string file = dir / "prefs/preferences.ini";
  struct Case {
    std::string section, key, value;
  };
  const std::vector<Case> cases = {
      {"Settings", "AnchorMenu", "Worksheet Menu Bar,&Window"},
      {"Settings", "Empty", ""},
      {"Settings", "Equals", "a=b==c"},
      {"Settings", "Brackets", "[Settings]"},
      {"Settings", "Comment", "; not a comment"},
      {"Settings", "Hash", "# not a comment"},
      {"Settings", "Blanks", "  two before, one after "},
      {"Settings", "Blank", " "},
      {"Settings", "Lines", "line 1\r\nline 2\nline 3\r"},
      {"Settings", "Tabs", "\tx\t"},
      {"Settings", "Backslashes", "C:\\Temp\\n is not a line break\\"},
      {"Settings", "Nul", std::string("a\0b", 3)},
      {"Settings", "Unicode", "Français – 日本語"},
      {"Settings", "key=with=equals", "1"},
      {"Settings", "[bracketed key", "2"},
      {"Settings", ";key", "3"},
      {"Settings", " spaced key ", "4"},
      {"Odd ] section [", "k", "5"},
      {" padded section ", "k", "6"},
  };
  {
    // The writing store lives only in this block. fresh is a second object, so the values it
    // returns must have come through the file.
    PreferencesStore store(file);
    for (const Case& c : cases) ASSERT_TRUE(store.Set(c.section, c.key, c.value)) << store.LastError();
  }
  PreferencesStore fresh(file);
  for (const Case& c : cases) {
    const std::optional<std::string> v = fresh.Get(c.section, c.key);
    ASSERT_TRUE(v.has_value()) << c.section << "/" << c.key;
    EXPECT_EQ(*v, c.value) << c.section << "/" << c.key;
  }
  // A key that was never set gives an empty optional, not an empty string.
  EXPECT_FALSE(fresh.Get("Settings", "Missing").has_value());
  // Ordinary values stay readable in the file.
  EXPECT_NE(ReadFile(file).find("\nAnchorMenu=Worksheet Menu Bar,&Window\n"), std::string::npos);
}

// The second Set reaches the same key through other casing. The value changes, while the section
// and the key keep the spelling they were first written with.
TEST(PreferencesStore, NamesIgnoreCaseAndKeepTheirFirstSpelling) {
  TempFolder dir;
  PreferencesStore store(dir / "p.ini");
  ASSERT_TRUE(store.Set("Settings", "TagColumnName", "Tags"));
  ASSERT_TRUE(store.Set("SETTINGS", "tagcolumnname", "Marks"));
  EXPECT_EQ(store.Get("settings", "TAGCOLUMNNAME").value_or(""), "Marks");
  const std::string text = ReadFile(dir / "p.ini");
  EXPECT_NE(text.find("[Settings]\nTagColumnName=Marks\n"), std::string::npos) << text;
}

// reader never writes, yet it sees each of writer's changes and the removal, so Get has to read
// the file again each time.
TEST(PreferencesStore, SeesChangesMadeByAnotherWriter) {
  TempFolder dir;
  PreferencesStore reader(dir / "p.ini");
  PreferencesStore writer(dir / "p.ini");
  EXPECT_FALSE(reader.Get("S", "k").has_value());
  ASSERT_TRUE(writer.Set("S", "k", "1"));
  EXPECT_EQ(reader.Get("S", "k").value_or(""), "1");
  ASSERT_TRUE(writer.Set("S", "k", "2"));
  EXPECT_EQ(reader.Get("S", "k").value_or(""), "2");
  ASSERT_TRUE(writer.RemoveKey("S", "k"));
  EXPECT_FALSE(reader.Get("S", "k").has_value());
}

// The whole List section is rebuilt inside one callback. Afterwards the folder holds only the
// store file and its lock file.
TEST(PreferencesStore, UpdateRewritesASectionInOneStepAndLeavesNoTemporaryFiles) {
  TempFolder dir;
  PreferencesStore store(dir / "p.ini");
  ASSERT_TRUE(store.Set("Keep", "a", "1"));
  ASSERT_TRUE(store.Set("List", "old", "x"));
  ASSERT_TRUE(store.Update([](PreferencesDocument& doc) {
    doc.RemoveSection("List");
    doc.Set("List", "n", "2");
    doc.Set("List", "Item1", "a");
    doc.Set("List", "Item2", "b");
  }));
  EXPECT_FALSE(store.Get("List", "old").has_value());
  EXPECT_EQ(store.Get("List", "Item2").value_or(""), "b");
  EXPECT_EQ(store.Get("Keep", "a").value_or(""), "1");
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.Path())) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"p.ini", "p.ini.lock"}));
}

// Two forked children each save 40 keys of their own into the same file at the same time. A save
// that rewrote the file from a stale read would lose the other child's keys, and the final check
// reports any such key as "lost".
TEST(PreferencesStore, TwoProcessesSavingDifferentKeysAtOnceKeepBoth) {
  TempFolder dir;
  const std::string file = dir / "p.ini";
  constexpr int kKeys = 40;
  std::vector<pid_t> children;
  for (int child = 0; child < 2; ++child) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Each process has its own store object, as two running programs would.
      PreferencesStore store(file);
      bool ok = true;
      for (int i = 0; i < kKeys; ++i) {
        // Set comes first in the expression, so it still runs after an earlier failure. The &&
        // only keeps ok false once a save has failed.
        ok = store.Set("Settings", "P" + std::to_string(child) + "K" + std::to_string(i), std::to_string(i)) && ok;
      }
      ::_exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    // Each child must exit normally with status 0, which it does only if every one of its saves
    // returned true.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  PreferencesStore check(file);
  for (int child = 0; child < 2; ++child) {
    for (int i = 0; i < kKeys; ++i) {
      EXPECT_EQ(check.Get("Settings", "P" + std::to_string(child) + "K" + std::to_string(i)).value_or("lost"),
                std::to_string(i));
    }
  }
}

// The damaged text holds four problems: a key before any section, a line without "=", the value
// named Bad with its "\q" escape, and a header that lost its "]".
TEST(PreferencesStore, DamagedFileReadsWhatItCanLogsOnceAndIsKeptBeforeARewrite) {
  TempFolder dir;
  test::ScratchLog log;
  const std::string file = dir / "p.ini";
  const std::string damaged =
      "stray=before any section\n"
      "[Settings]\n"
      "Logging=1\n"
      "this line is garbage\n"
      "Bad=\\q escape\n"
      "[Unclosed\n"
      "TagColumnName=Marks\n";
  WriteFile(file, damaged);
  PreferencesStore store(file);
  std::vector<std::string> told;
  // The listener is set after the store is built and still hears of the damage once, so the report
  // comes with reading the file, not with building the store.
  PreferencesStore::SetProblemListener([&](const std::string& p) { told.push_back(p); });
  EXPECT_EQ(store.Get("Settings", "Logging").value_or(""), "1");
  EXPECT_FALSE(store.Get("Settings", "stray").has_value());
  // A header whose "]" was lost still names its section: its keys are not dropped.
  EXPECT_EQ(store.Get("Unclosed", "TagColumnName").value_or(""), "Marks");
  // Five more reads of the same damaged file must add no further report.
  for (int i = 0; i < 5; ++i) store.Get("Settings", "Logging");
  const std::string logText = log.Text();
  std::size_t reports = 0;
  // Counts every occurrence of "is damaged" in the log text.
  for (std::size_t p = logText.find("is damaged"); p != std::string::npos; p = logText.find("is damaged", p + 1)) ++reports;
  EXPECT_EQ(reports, 1u) << logText;
  // The listener (the command line's standard error) hears of it once too.
  ASSERT_EQ(told.size(), 1u);
  // The first problem is given with its line number and the rest are counted: 1 named plus 3 more
  // makes the four problems above.
  EXPECT_NE(told[0].find("Preferences file " + file + " is damaged (line 1: key outside any section and 3 more)"),
            std::string::npos) << told[0];

  // The first rewrite copies the damaged bytes unchanged to file + ".damaged" before it replaces
  // the file.
  ASSERT_TRUE(store.Set("Settings", "Toolbar", "1"));
  EXPECT_EQ(ReadFile(file + ".damaged"), damaged);
  EXPECT_EQ(told.back(), "Damaged preferences file " + file + " copied to " + file + ".damaged before rewriting it");
  PreferencesStore fresh(file);
  EXPECT_EQ(fresh.Get("Settings", "Logging").value_or(""), "1");
  EXPECT_EQ(fresh.Get("Settings", "Toolbar").value_or(""), "1");
  EXPECT_EQ(fresh.Get("Unclosed", "TagColumnName").value_or(""), "Marks");  // kept, under a sound header
  EXPECT_NE(ReadFile(file).find("[Unclosed]\nTagColumnName=Marks\n"), std::string::npos) << ReadFile(file);
  // The listener is shared by the whole class and captures told by reference. Clearing it keeps
  // later tests from writing into a vector that no longer exists.
  PreferencesStore::SetProblemListener(nullptr);
}

TEST(PreferencesStore, UnreadableFileReadsAsEmptyAndIsNeverOverwritten) {
  TempFolder dir;
  const std::string file = dir / "p.ini";
  // A folder where the file should be: it exists, but cannot be read as a file.
  std::filesystem::create_directories(file);
  WriteFile(file + "/inside.txt", "the user's data");
  PreferencesStore store(file);
  EXPECT_FALSE(store.Get("Settings", "Logging").has_value());
  std::vector<std::string> told;
  PreferencesStore::SetProblemListener([&](const std::string& p) { told.push_back(p); });
  // Set refuses rather than replace the directory, and LastError says why.
  EXPECT_FALSE(store.Set("Settings", "Logging", "1"));
  EXPECT_NE(store.LastError().find("cannot read"), std::string::npos) << store.LastError();
  EXPECT_FALSE(store.Set("Settings", "Logging", "1"));
  // The second failure has the same text and is not told again.
  ASSERT_EQ(told.size(), 1u);  // the same failure is told once
  EXPECT_NE(told[0].find("Preferences not saved: cannot read " + file), std::string::npos) << told[0];
  PreferencesStore::SetProblemListener(nullptr);
  EXPECT_EQ(ReadFile(file + "/inside.txt"), "the user's data");
}

// The file holds 17 arbitrary bytes, including NULs and stray brackets; the length is given so the
// NULs are kept. It reads as holding no keys, and Set still rewrites it into a file that a new
// store reads back.
TEST(PreferencesStore, BinaryGarbageIsDamageNotAReasonToStop) {
  TempFolder dir;
  const std::string file = dir / "p.ini";
  WriteFile(file, std::string("\x7f" "ELF\0\0\x01\xff\xfe[\0]=\n\n\x80\x81", 17));
  PreferencesStore store(file);
  EXPECT_FALSE(store.Get("Settings", "Logging").has_value());
  EXPECT_TRUE(store.Set("Settings", "Logging", "0"));
  EXPECT_EQ(PreferencesStore(file).Get("Settings", "Logging").value_or(""), "0");
}

}  // namespace
}  // namespace tf

#include <gtest/gtest.h>

#include "base/Path.h"
#include "base/Text.h"

namespace tf {
namespace {

TEST(Text, CaseMappingCoversLatinGreekCyrillic) {
  EXPECT_EQ(ToUpper("straße àéîõü ÿ"), "STRAßE ÀÉÎÕÜ Ÿ");
  EXPECT_EQ(ToLower("ÀÉÎÕÜ Ÿ ĀĒŁŒŽ"), "àéîõü ÿ āēłœž");
  EXPECT_EQ(ToUpper("αβγ άέ ς"), "ΑΒΓ ΆΈ Σ");
  EXPECT_EQ(ToLower("ПРИВЕТ ЁЖ"), "привет ёж");
  EXPECT_EQ(ToUpper("привет ёж ґ"), "ПРИВЕТ ЁЖ Ґ");
  EXPECT_EQ(ToUpper("abc×÷"), "ABC×÷");  // the multiply and divide signs have no case
}

TEST(Text, InvalidUtf8ReadsAsReplacementCharacters) {
  const std::string broken = std::string("a\xff") + "b\xc3" + "\xe2\x82";
  EXPECT_EQ(ToUpper(broken), "A\uFFFDB\uFFFD\uFFFD");
  EXPECT_EQ(CompareNoCase(broken, broken), 0);
  EXPECT_EQ(CharCount(broken), 5u);  // a, FF, b, C3, E2 82: each broken part counts once
}

TEST(Text, CompareNoCase) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  } cases[] = {
      {"apple", "APPLE", 0},  {"Apple", "banana", -1}, {"banana", "Apple", 1}, {"abc", "abcd", -1},
      {"", "", 0},            {"", "a", -1},           {"Zeta", "alpha", 1},   {"a_b", "aab", -1},
      {"ÉCOLE", "école", 0},  {"école", "ecole", 1},   {"ΣΟΦΙΑ", "σοφια", 0}, {"ς", "Σ", 0},
      {"МОСКВА", "москва", 0}, {"Straße", "STRASSE", 1}, {"item10", "ITEM9", -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompareNoCase(c.a, c.b), c.expected) << c.a << " vs " << c.b;
    EXPECT_EQ(CompareNoCase(c.b, c.a), -c.expected) << c.b << " vs " << c.a;
    EXPECT_EQ(EqualsNoCase(c.a, c.b), c.expected == 0);
  }
  // The upper-case order differs from the lower-case one exactly where "_" sits.
  EXPECT_LT(CompareNoCase("_x", "ax"), 0);
  EXPECT_GT(CompareUpperCase("_x", "ax"), 0);
  EXPECT_EQ(CompareUpperCase("abc", "ABC"), 0);
}

TEST(Text, TrimSplitReplace) {
  EXPECT_EQ(Trim("  a b  "), "a b");
  EXPECT_EQ(Trim("\ta "), "\ta");  // only blanks, as VB's Trim
  EXPECT_EQ(TrimLeft("  a "), "a ");
  EXPECT_EQ(TrimRight("  a "), "  a");
  EXPECT_EQ(Trim("   "), "");

  EXPECT_EQ(Split("", ","), std::vector<std::string>{""});
  EXPECT_EQ(Split("a,,b,", ","), (std::vector<std::string>{"a", "", "b", ""}));
  EXPECT_EQ(Split("a::b", "::"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(Split("abc", ""), std::vector<std::string>{"abc"});

  EXPECT_EQ(ReplaceAll("aaa", "a", "aa"), "aaaaaa");
  EXPECT_EQ(ReplaceAll("Net %", "%", "Pct"), "Net Pct");
  EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
}

TEST(Text, CharactersCountCodePoints) {
  EXPECT_EQ(CharCount("añb€𝄞"), 5u);
  EXPECT_EQ(LeftChars("añb€", 2), "añ");
  EXPECT_EQ(RightChars("añb€", 2), "b€");
  EXPECT_EQ(RightChars("ab", 5), "ab");
  EXPECT_EQ(MidChars("añb€x", 2, 3), "ñb€");
  EXPECT_EQ(MidChars("añb€x", 4), "€x");
  EXPECT_EQ(MidChars("abc", 9, 2), "");
  EXPECT_EQ(MidChars("abc", 0, 2), "ab");
}

TEST(Path, JoinRule) {
  EXPECT_EQ(PathJoin("/data/", "/log.txt"), "/data/log.txt");
  EXPECT_EQ(PathJoin("/data", "log.txt"), "/data/log.txt");
  EXPECT_EQ(PathJoin("/data/", "log.txt"), "/data/log.txt");
  EXPECT_EQ(PathJoin("/data", "/log.txt"), "/data/log.txt");
  EXPECT_EQ(PathJoin("", "log.txt"), "log.txt");
}

}  // namespace
}  // namespace tf

// The add-in's worksheet functions tfLike (VB's Like) and tfSoundEx.

#include "TestGrid.h"

#include "hosts/embedded/formula/SoundEx.h"

namespace tf::formula::test {
namespace {

TEST(AddinFunctions, LikeMatchesTheWholeTextByCharacterCode) {
  TestGrid g;
  struct Row {
    const char* text;
    const char* pattern;
    Variant expected;
  };
  const Row rows[] = {
      {"abc", "A*", false},            // letter case matters
      {"abc", "a*", true},
      {"a1", "a#", true},
      {"ab", "a#", false},
      {"abc", "a?c", true},
      {"abc", "a?", false},            // the whole text must match
      {"", "*", true},
      {"b", "[a-c]", true},
      {"d", "[a-c]", false},
      {"d", "[!a-c]", true},
      {"*", "[*]", true},
      {"x", "[*]", false},
      {"a[b", "a[[]b", true},
      {"a?b", "a[?]b", true},
      {"a-b", "a[-]b", true},
      {"Müller", "M?ller", true},      // one character, though two bytes
      {"abc", "[a", Err(ErrorCode::Value)},
      {"abc", "[c-a]bc", Err(ErrorCode::Value)},
      {"aXb", "a[]Xb", true},
      {"12", "##", true},
  };
  for (const Row& r : rows) {
    g.Put("A1", r.text);
    g.Put("A2", r.pattern);
    const Variant got = Calc(g, "=tfLike(A1,A2)");
    EXPECT_TRUE(SameValue(got, r.expected)) << r.text << " like " << r.pattern << ": " << Show(got);
  }
  EXPECT_TRUE(SameValue(Calc(g, "=TFLIKE(123,\"1#3\")"), true));
}

TEST(AddinFunctions, SoundExCodes) {
  const std::pair<const char*, const char*> rows[] = {
      {"Robert", "R163"}, {"Rupert", "R163"}, {"Pfister", "P236"}, {"Adams", "A352"}, {"Ashcraft", "A261"},
      {"Lee", "L000"},    {"", ""},           {"123", ""},         {"  o'Brien ", "O165"}, {"Hello", "H400"},
      {"Van Damme", "V535"}, {"Tymczak", "T522"},
  };
  for (const auto& [text, code] : rows) EXPECT_EQ(SoundEx(text), code) << text;
  TestGrid g;
  EXPECT_TRUE(SameValue(Calc(g, "=tfSoundEx(\"Robert\")&tfSoundEx(\"Robert\")=\"R163R163\""), true));
}

}  // namespace
}  // namespace tf::formula::test

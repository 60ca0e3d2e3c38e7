// The shared text core: the invalid-byte rule of UTF-8 decoding (checked against ICU's own
// decoder), case mapping and folding, the collation order, and the ASCII fast paths, each
// compared with the full path it stands in for.

#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "base/Compare.h"
#include "base/TextCase.h"
#include "base/TextCoreCases.h"
#include "base/TextDecoding.h"
#include "base/TextOrder.h"
#include "base/Utf8.h"

namespace tf {
namespace {

int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

std::u32string Decode(std::string_view s) { return Utf8ToUtf32(s); }

TEST(TextCoreUtf8, EachIllFormedPartReadsAsOneReplacementCharacter) {
  struct Case {
    const char* name;
    std::string bytes;
    std::u32string chars;
  } cases[] = {
      {"valid", "aé€𝄞", U"aé€𝄞"},
      {"lone continuation", "a\x80z", U"a\uFFFDz"},
      {"two continuations", "\x80\xBF", U"\uFFFD\uFFFD"},
      {"truncated three-byte", "\xE2\x82z", U"\uFFFDz"},
      {"truncated at the end", "a\xF0\x9F\x98", U"a\uFFFD"},
      {"overlong two-byte", "\xC0\xAF", U"\uFFFD\uFFFD"},
      {"overlong three-byte", "\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD"},
      {"encoded surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"byte never used", "\xFFx\xF5", U"\uFFFDx\uFFFD"},
      {"genuine U+FFFD", "\xEF\xBF\xBD", U"\uFFFD"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Decode(c.bytes), c.chars) << c.name;
    EXPECT_EQ(Utf8Length(c.bytes), c.chars.size()) << c.name;
    EXPECT_EQ(IsValidUtf8(c.bytes), c.chars.find(U'\uFFFD') == std::u32string::npos || c.bytes == "\xEF\xBF\xBD")
        << c.name;
    // Whatever came in, what we write out is valid UTF-8 of the same characters.
    const std::string again = Utf32ToUtf8(c.chars);
    EXPECT_TRUE(IsValidUtf8(again)) << c.name;
    EXPECT_EQ(Decode(again), c.chars) << c.name;
  }
  // Skipping characters steps over a broken sequence as over one character.
  const std::string s = "a\xE2\x82z";
  EXPECT_EQ(Utf8Skip(s, 0, 2), 3u);
  EXPECT_EQ(Utf8Skip(s, 0, 9), s.size());
  // Surrogates have no UTF-8 form.
  EXPECT_EQ(Utf16ToUtf8(u"a\xD800z"), "a\uFFFDz");
  EXPECT_EQ(Utf32ToUtf8(U"\xDC80"), "\uFFFD");
  EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16("x😀y")), "x😀y");
}

TEST(TextCoreUtf8, AgreesWithIcuOnRandomBytes) {
  std::mt19937 rng(12);
  // Bytes weighted towards the edges of the well-formed ranges, where decoders differ.
  const unsigned char pool[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF,
                                0xE0, 0xE1, 0xEC, 0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xFF};
  for (int round = 0; round < 20000; ++round) {
    std::string bytes(1 + rng() % 12, '\0');
    for (char& b : bytes) b = static_cast<char>(pool[rng() % sizeof pool]);
    std::vector<UChar> icu(bytes.size() * 2 + 4);
    int32_t n = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(icu.data(), static_cast<int32_t>(icu.size()), &n, bytes.data(),
                         static_cast<int32_t>(bytes.size()), 0xFFFD, nullptr, &status);
    ASSERT_TRUE(U_SUCCESS(status));
    const std::u16string ours = Utf8ToUtf16(bytes);
    ASSERT_EQ(ours, std::u16string(icu.begin(), icu.begin() + n)) << "round " << round;
  }
}

TEST(TextCoreUtf8, TextFilesOfEveryEncodingArriveAsUtf8) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* text;
    const char* encoding;
  } cases[] = {
      {"UTF-8", "caf\xC3\xA9", "café", "UTF-8"},
      {"UTF-8 with a mark", "\xEF\xBB\xBF" "caf\xC3\xA9", "café", "UTF-8"},
      {"UTF-8 with a mark, broken", "\xEF\xBB\xBF" "a\xFF", "a\uFFFD", "UTF-8"},
      {"UTF-16LE with a mark", std::string("\xFF\xFE" "a\0\xE9\0", 6), "aé", "UTF-16LE"},
      {"UTF-16BE with a mark", std::string("\xFE\xFF\0a\xD8\x3D\xDE\x00", 8), "a😀", "UTF-16BE"},
      {"UTF-16LE lone surrogate", std::string("\xFF\xFE\x00\xD8z\0", 6), "\uFFFDz", "UTF-16LE"},
      {"UTF-16LE without a mark", std::string("a\0b\0c\0", 6), "abc", "UTF-16LE"},
      {"Windows-1252", "\x80 caf\xE9 \x81", "€ café \u0081", "Windows-1252"},
  };
  for (const Case& c : cases) {
    std::string encoding;
    EXPECT_EQ(DecodeTextFile(c.bytes, encoding), c.text) << c.name;
    EXPECT_EQ(encoding, c.encoding) << c.name;
  }
  EXPECT_EQ(CharToWindows1252(U'€'), 0x80);
  EXPECT_EQ(CharToWindows1252(U'é'), 0xE9);
  EXPECT_EQ(CharToWindows1252(U'\u0081'), 0x81);
  EXPECT_EQ(CharToWindows1252(U'Ā'), -1);
}

TEST(TextCoreCase, TheSharedTableOfCaseMappings) {
  for (const test::CaseMapping& c : test::kCaseMappings) {
    EXPECT_EQ(ToUpper(c.text), c.upper) << c.text;
    EXPECT_EQ(ToLower(c.text), c.lower) << c.text;
    EXPECT_EQ(ToProper(c.text), c.proper) << c.text;
    EXPECT_EQ(FoldCase(c.upper), FoldCase(c.lower)) << c.text;
    // The script engine's UTF-16 takes the same mappings.
    EXPECT_EQ(Utf16ToUtf8(ToUpper(Utf8ToUtf16(c.text))), c.upper) << c.text;
    EXPECT_EQ(Utf16ToUtf8(ToLower(Utf8ToUtf16(c.text))), c.lower) << c.text;
  }
  EXPECT_EQ(ToProper("éCOLE d'été, 3e ÉTAGE"), "École D'Été, 3E Étage");
  EXPECT_EQ(ToProper("e\u0301cole"), "E\u0301cole");  // a combining accent belongs to its letter
  EXPECT_EQ(ToUpper("a\xFF"), "A\uFFFD");             // decoded by the one rule
}

TEST(TextCoreCase, AsciiPathsMatchIcuForEveryCharacter) {
  for (char32_t c = 0; c < 128; ++c) {
    const std::string one(1, static_cast<char>(c));
    std::string upper, lower;
    AppendChar(upper, static_cast<char32_t>(u_toupper(static_cast<UChar32>(c))));
    AppendChar(lower, static_cast<char32_t>(u_tolower(static_cast<UChar32>(c))));
    EXPECT_EQ(ToUpper(one), upper) << static_cast<int>(c);
    EXPECT_EQ(ToLower(one), lower) << static_cast<int>(c);
    EXPECT_EQ(FoldChar(c), LowerChar(UpperChar(c))) << static_cast<int>(c);
  }
}

TEST(TextCoreOrder, EqualityAndOrderOfTheSharedTable) {
  for (const test::Equality& e : test::kEqualities) {
    EXPECT_EQ(EqualsNoCase(e.a, e.b), e.equal) << e.a << " / " << e.b;
    EXPECT_EQ(CompareNoCase(e.a, e.b) == 0, e.equal) << e.a << " / " << e.b;
    EXPECT_EQ(EqualsNoCase(Utf8ToUtf16(e.a), Utf8ToUtf16(e.b)), e.equal) << e.a << " / " << e.b;
    EXPECT_EQ(CompareNoCase(Utf8ToUtf16(e.a), Utf8ToUtf16(e.b)) == 0, e.equal) << e.a << " / " << e.b;
  }
  const auto& asc = test::kAscending;
  const std::size_t n = std::size(asc);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) {
      const int want = i < j ? -1 : (i > j ? 1 : 0);
      EXPECT_EQ(CompareNoCase(asc[i], asc[j]), want) << asc[i] << " vs " << asc[j];
      EXPECT_EQ(CompareNoCase(Utf8ToUtf16(asc[i]), Utf8ToUtf16(asc[j])), want) << asc[i] << " vs " << asc[j];
      std::string ki, kj;
      AppendOrderKey(ki, asc[i]);
      AppendOrderKey(kj, asc[j]);
      EXPECT_EQ(Sign(ki.compare(kj)), want) << asc[i] << " vs " << asc[j];
      // The commands' value comparison orders cells the same way.
      EXPECT_EQ(CompareValues(Variant(asc[i]), Variant(asc[j])), want) << asc[i] << " vs " << asc[j];
    }
  }
  // Texts still come after numbers, and errors after texts.
  EXPECT_EQ(CompareValues(Variant(1e9), Variant("_")), -1);
  EXPECT_EQ(CompareValues(Variant::Error(ErrorCode::NA), Variant("ž")), 1);
}

// The reference the ASCII paths must match: ICU's root collation at secondary strength of the
// lower-cased texts, ties broken by code point.
int IcuCompare(const UCollator* coll, const std::string& a, const std::string& b) {
  std::u16string fa, fb;
  for (char c : a) fa.push_back(static_cast<char16_t>(u_tolower(static_cast<unsigned char>(c))));
  for (char c : b) fb.push_back(static_cast<char16_t>(u_tolower(static_cast<unsigned char>(c))));
  const auto r = ucol_strcoll(coll, reinterpret_cast<const UChar*>(fa.data()), static_cast<int32_t>(fa.size()),
                              reinterpret_cast<const UChar*>(fb.data()), static_cast<int32_t>(fb.size()));
  if (r != UCOL_EQUAL) return r == UCOL_LESS ? -1 : 1;
  return Sign(fa.compare(fb));
}

// Checks the ASCII comparison, the ASCII sort key, and the general sort key against ICU.
void ExpectAsciiPathsMatch(const UCollator* coll, const std::string& a, const std::string& b) {
  const int want = IcuCompare(coll, a, b);
  ASSERT_EQ(CompareNoCase(a, b), want) << '"' << a << "\" vs \"" << b << '"';
  ASSERT_EQ(EqualsNoCase(a, b), want == 0) << '"' << a << "\" vs \"" << b << '"';
  std::string ka, kb, ga, gb;
  AppendAsciiOrderKey(ka, a);
  AppendAsciiOrderKey(kb, b);
  AppendOrderKey(ga, a);
  AppendOrderKey(gb, b);
  ASSERT_EQ(Sign(ka.compare(kb)), want) << '"' << a << "\" vs \"" << b << '"';
  ASSERT_EQ(Sign(ga.compare(gb)), want) << '"' << a << "\" vs \"" << b << '"';
  ASSERT_EQ(CompareNoCase(std::u16string(a.begin(), a.end()), std::u16string(b.begin(), b.end())), want);
}

TEST(TextCoreOrder, AsciiPathsMatchTheCollationOverAllPairsAndRandomTexts) {
  UErrorCode status = U_ZERO_ERROR;
  UCollator* coll = ucol_open("", &status);
  ASSERT_TRUE(U_SUCCESS(status));
  ucol_setStrength(coll, UCOL_SECONDARY);
  // Every pair of one- and two-character texts over all of ASCII would be 268 million pairs;
  // all one-character pairs and every two-character text against a spread of others are enough
  // to show each character's rank and the handling of ignorable characters.
  std::vector<std::string> singles;
  for (int c = 0; c < 128; ++c) singles.emplace_back(1, static_cast<char>(c));
  for (const std::string& a : singles)
    for (const std::string& b : singles) ExpectAsciiPathsMatch(coll, a, b);
  for (int c = 0; c < 128; ++c) {
    for (int d = 0; d < 128; ++d) {
      const std::string two{static_cast<char>(c), static_cast<char>(d)};
      ExpectAsciiPathsMatch(coll, two, singles[static_cast<std::size_t>((c * 31 + d) % 128)]);
      ExpectAsciiPathsMatch(coll, two, std::string{static_cast<char>(d), static_cast<char>(c)});
    }
  }
  std::mt19937 rng(7);
  const std::string alphabet = std::string("aAbBzZ09 _-.,'\t\x01\x7F") + "xyXY";
  for (int round = 0; round < 100000; ++round) {
    std::string a(rng() % 7, ' '), b(rng() % 7, ' ');
    for (char& c : a) c = rng() % 4 == 0 ? static_cast<char>(rng() % 128) : alphabet[rng() % alphabet.size()];
    for (char& c : b) c = rng() % 4 == 0 ? static_cast<char>(rng() % 128) : alphabet[rng() % alphabet.size()];
    if (rng() % 3 == 0) b = a.substr(0, rng() % (a.size() + 1)) + b;  // shared starts
    ExpectAsciiPathsMatch(coll, a, b);
  }
  ucol_close(coll);
}

TEST(TextCoreOrder, TextsWithAnAsciiStartAndMoreAfterItMatchTheCollation) {
  // The ASCII path decides at the first different letter only when no accent or other
  // combining mark follows it: "=" and a combining long solidus are one character, "≠".
  UErrorCode status = U_ZERO_ERROR;
  UCollator* coll = ucol_open("", &status);
  ASSERT_TRUE(U_SUCCESS(status));
  ucol_setStrength(coll, UCOL_SECONDARY);
  const auto reference = [&](const std::string& a, const std::string& b) {
    std::u16string fa, fb;
    for (char32_t c : Utf8ToUtf32(a)) fa += Utf8ToUtf16(Utf32ToUtf8(std::u32string(1, FoldChar(c))));
    for (char32_t c : Utf8ToUtf32(b)) fb += Utf8ToUtf16(Utf32ToUtf8(std::u32string(1, FoldChar(c))));
    const auto r = ucol_strcoll(coll, reinterpret_cast<const UChar*>(fa.data()), static_cast<int32_t>(fa.size()),
                                reinterpret_cast<const UChar*>(fb.data()), static_cast<int32_t>(fb.size()));
    if (r != UCOL_EQUAL) return r == UCOL_LESS ? -1 : 1;
    return Sign(Utf16ToUtf8(fa).compare(Utf16ToUtf8(fb)));
  };
  EXPECT_EQ(CompareNoCase("=\u0338", "=a"), reference("=\u0338", "=a"));
  EXPECT_EQ(CompareNoCase("a=\u0338", "a<"), reference("a=\u0338", "a<"));
  const char* pieces[] = {"a", "A", "b", "=", "<", " ", "-", "\x01", "é", "É", "e\u0301", "\u0338", "ß", "ss", "Σ", "ς"};
  std::mt19937 rng(9);
  for (int round = 0; round < 30000; ++round) {
    std::string a, b;
    for (std::size_t k = rng() % 5; k > 0; --k) a += pieces[rng() % std::size(pieces)];
    for (std::size_t k = rng() % 5; k > 0; --k) b += pieces[rng() % std::size(pieces)];
    if (rng() % 2 == 0) b = a.substr(0, rng() % (a.size() + 1)) + b;
    ASSERT_EQ(CompareNoCase(a, b), reference(a, b)) << '"' << a << "\" vs \"" << b << '"';
    std::string ka, kb;
    AppendOrderKey(ka, a);
    AppendOrderKey(kb, b);
    ASSERT_EQ(Sign(ka.compare(kb)), reference(a, b)) << '"' << a << "\" vs \"" << b << '"';
  }
  ucol_close(coll);
}

}  // namespace
}  // namespace tf

// The shared table of texts through the formula engine: UPPER, LOWER, PROPER, the comparison
// operators, and the criteria and lookups that compare texts.

#include "TestGrid.h"
#include "base/TextCoreCases.h"

namespace tf::formula::test {
namespace {

// Wraps text as a formula string literal and doubles each inner quote, so a"b becomes "a""b".
std::string Quoted(const char* text) { return "\"" + ReplaceAll(text, "\"", "\"\"") + "\""; }

TEST(TextCoreFormulas, CaseFunctionsFollowTheSharedTable) {
  TestGrid g;
  // The last case relies on = ignoring letter case, so each upper form must compare equal to its
  // lower form.
  for (const tf::test::CaseMapping& c : tf::test::kCaseMappings) {
    ExpectCases(g, {
                       {("=UPPER(" + Quoted(c.text) + ")").c_str(), Variant(c.upper)},
                       {("=LOWER(" + Quoted(c.text) + ")").c_str(), Variant(c.lower)},
                       {("=PROPER(" + Quoted(c.text) + ")").c_str(), Variant(c.proper)},
                       {("=" + Quoted(c.upper) + "=" + Quoted(c.lower)).c_str(), Variant(true)},
                   });
  }
}

TEST(TextCoreFormulas, ComparisonsFollowTheSharedTable) {
  TestGrid g;
  for (const tf::test::Equality& e : tf::test::kEqualities) {
    const std::string a = Quoted(e.a), b = Quoted(e.b);
    // = must follow the table's equal flag, while EXACT is expected to be true only for
    // byte-identical texts.
    ExpectCases(g, {{("=" + a + "=" + b).c_str(), Variant(e.equal)},
                    {("=EXACT(" + a + "," + b + ")").c_str(), Variant(std::string(e.a) == e.b)}});
  }
  const auto& asc = tf::test::kAscending;
  // Checks each neighbouring pair both with < and with > reversed, so the whole table must sort
  // strictly ascending. The condition i + 1 < size stops before the last entry.
  for (std::size_t i = 0; i + 1 < std::size(asc); ++i) {
    const std::string a = Quoted(asc[i]), b = Quoted(asc[i + 1]);
    ExpectCases(g, {{("=" + a + "<" + b).c_str(), Variant(true)}, {("=" + b + ">" + a).c_str(), Variant(true)}});
  }
}

TEST(TextCoreFormulas, CriteriaAndLookupsCompareTextsTheSameWay) {
  TestGrid g;
  const auto& asc = tf::test::kAscending;
  const std::size_t n = std::size(asc);
  // Row i + 1 of column A holds table entry i, so a MATCH position is the table index plus one.
  for (std::size_t i = 0; i < n; ++i) g.Put("A" + std::to_string(i + 1), Variant(asc[i]));
  g.Put("B1", Variant("\u01CE"));  // ǎ
  g.Put("B2", Variant("\u01CD"));  // Ǎ
  g.Put("B3", Variant("Straße"));
  const std::string all = "A1:A" + std::to_string(n);
  // The Ǎ criterion counts both B1 and B2 because criteria ignore case, and the ? in STRA?E stands
  // for the single character ß.
  ExpectCases(g, {
                     // "f" has "a" .. "É" before it: accented letters sort with their base letter.
                     {("=COUNTIF(" + all + ",\"<f\")").c_str(), Variant(14.0)},
                     {("=COUNTIF(" + all + ",\">=z\")").c_str(), Variant(4.0)},
                     {"=COUNTIF(B1:B3,\"\u01CD\")", Variant(2.0)},
                     {"=COUNTIF(B1:B3,\"STRA?E\")", Variant(1.0)},
                     {("=MATCH(\"côte\"," + all + ",1)").c_str(), Variant(11.0)},  // sorted lookup
                     {("=MATCH(\"d\"," + all + ",1)").c_str(), Variant(12.0)},     // "côté" is the last <= "d"
                     {("=MATCH(\"É\"," + all + ",0)").c_str(), Variant(14.0)},
                     {"=SEARCH(\"\u01CE\",\"x\u01CDy\")", Variant(2.0)},
                 });
}

}  // namespace
}  // namespace tf::formula::test

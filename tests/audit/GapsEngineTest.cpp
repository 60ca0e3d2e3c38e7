/*
 * Unit tests of the gap engine with no form. ParseMask splits a mask into fixed and varying
 * components, or returns an error with no components. NumericSequence and MaskSequence build the
 * expected items, each with a key and a display text, and report bad input through an error
 * string. Compare matches a column's keys against a sequence and returns report lines, counts, the
 * missing keys and the keys bordering each gap. Tests feed one stage's output to the next as the
 * dialog does.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audit/modGaps.h"

namespace tf::test {
namespace {

using modGaps::ComponentType;

TEST(GapMask, ComponentsAndRefusals) {
  const auto inv = modGaps::ParseMask("INV-####");
  ASSERT_TRUE(inv.error.empty()) << inv.error;
  ASSERT_EQ(inv.components.size(), 2u);
  EXPECT_EQ(inv.components[0].type, ComponentType::Fixed);
  EXPECT_EQ(inv.components[0].text, "INV-");
  EXPECT_EQ(inv.components[1].type, ComponentType::Numeric);
  EXPECT_EQ(inv.components[1].length, 4);
  EXPECT_EQ(inv.components[1].order, 1);

  const auto date = modGaps::ParseMask("yyMMdd");
  ASSERT_TRUE(date.error.empty()) << date.error;
  ASSERT_EQ(date.components.size(), 3u);
  EXPECT_EQ(date.components[0].type, ComponentType::Year);
  // Orders count from the right, so in yyMMdd the day is 1 and the year 3.
  EXPECT_EQ(date.components[2].order, 1);  // the rightmost varies fastest
  EXPECT_EQ(date.components[0].order, 3);

  const auto letters = modGaps::ParseMask("!!-##");
  // A two-letter component starts at "AA" when no start is set.
  EXPECT_EQ(letters.components[0].start, "AA");

  const struct {
    const char* mask;
    const char* error;
  } refused[] = {
      {"!!!!!!!!!", "[!] component too long. Must be <= 8 !'s"},
      {"#############", "[#] component too long. Must be <= 12 #'s"},
      {"@@@@@@@@@@@@@", "[@] component too long. Must be <= 12 @'s"},
      {"YYY", "[Y] component wrong size. Must be YY or YYYY"},
      {"YYMMYY", "Only 1 [YY] component allowed"},
      {"M", "[MM] component wrong size. Must be MM"},
      {"MM-MM", "Only 1 [MM] component allowed"},
      {"DDD", "[D] component wrong size. Must be DD"},
      {"DD/DD", "Only 1 [DD] component allowed"},
      {"#-#-#-#-#-#-#-#-#", "Too many components. Must be <= 16"},
  };
  // Each refused mask gives its exact message and an empty component list, so no partial parse is
  // usable.
  for (const auto& r : refused) {
    const auto parsed = modGaps::ParseMask(r.mask);
    EXPECT_EQ(parsed.error, r.error) << r.mask;
    EXPECT_TRUE(parsed.components.empty()) << r.mask;
  }
}

TEST(GapSequence, NumericAndDateSequencesAndTheirIncrement) {
  // 100 to 110 by 5 gives 100, 105 and 110; the end is included when a step lands on it.
  auto seq = modGaps::NumericSequence(100, 110, 5, false);
  ASSERT_TRUE(seq.error.empty());
  ASSERT_EQ(seq.items.size(), 3u);
  EXPECT_EQ(seq.items[2].display, "110");
  seq = modGaps::NumericSequence(0.1, 0.3, 0.1, false);
  ASSERT_EQ(seq.items.size(), 3u);
  EXPECT_EQ(seq.items[2].key, "0.3");  // 0.1 + 2 * 0.1 matches the typed 0.3
  seq = modGaps::NumericSequence(45000, 45002, 1, true);
  EXPECT_EQ(seq.items[1].display, "03/16/2023");
  for (const double increment : {0.0, -1.0}) {
    EXPECT_EQ(modGaps::NumericSequence(1, 10, increment, false).error, "Invalid increment specified.");
  }
  // A sequence of about a billion items is refused through a non-empty error.
  EXPECT_FALSE(modGaps::NumericSequence(1, 1e9, 1, false).error.empty());  // too long to list
}

std::vector<std::string> Displays(const modGaps::Sequence& seq) {
  std::vector<std::string> out;
  for (const auto& item : seq.items) out.push_back(item.display);
  return out;
}

TEST(GapSequence, MaskComponentsStepLikeAnOdometer) {
  // Components are letter, digit, fixed "-" and two-digit number; the digit and the number get
  // only a start, so each runs from there to its top value (8–9 and 98–99), giving 2 × 2 × 2 = 8
  // items.
  auto parsed = modGaps::ParseMask("!#-##");
  parsed.components[0].start = "Y";
  parsed.components[0].end = "Z";
  parsed.components[1].start = "8";
  parsed.components[3].start = "98";
  auto seq = modGaps::MaskSequence(parsed.components, 1);
  ASSERT_TRUE(seq.error.empty()) << seq.error;
  ASSERT_GE(seq.items.size(), 4u);
  // The rightmost number varies fastest and carries into the digit, then the letter.
  const std::vector<std::string> shown = Displays(seq);
  EXPECT_EQ((std::vector<std::string>(shown.begin(), shown.begin() + 4)),
            (std::vector<std::string>{"Y8-98", "Y8-99", "Y9-98", "Y9-99"}));
  EXPECT_EQ(seq.items[4].display, "Z8-98");
  EXPECT_EQ(seq.items.size(), 8u);

  // The day starts at 28 in each month and runs to that month's last day: 28–29 in month 02 of
  // year 24, then 28–31 in month 03, giving six items.
  auto dates = modGaps::ParseMask("YYMMDD");
  dates.components[0].start = "24";
  dates.components[0].end = "24";
  dates.components[1].start = "02";
  dates.components[1].end = "03";
  dates.components[2].start = "28";
  seq = modGaps::MaskSequence(dates.components, 1);
  ASSERT_TRUE(seq.error.empty()) << seq.error;
  EXPECT_EQ(Displays(seq), (std::vector<std::string>{"240228", "240229", "240328", "240329", "240330", "240331"}));

  // 31 February: a range no month has is refused, not an empty sequence.
  dates.components[1].end = "02";
  dates.components[2].start = "31";
  EXPECT_EQ(modGaps::MaskSequence(dates.components, 1).error, "The start and end values give no item of the sequence.");

  auto letters = modGaps::ParseMask("!!");
  // Letters carry like digits: after AZ comes BA.
  letters.components[0].start = "AY";
  letters.components[0].end = "BB";
  EXPECT_EQ(Displays(modGaps::MaskSequence(letters.components, 1)),
            (std::vector<std::string>{"AY", "AZ", "BA", "BB"}));

  auto missingStart = modGaps::ParseMask("INV-####");
  EXPECT_EQ(modGaps::MaskSequence(missingStart.components, 1).error, "You have not set a start value for item 1");
  missingStart.components[1].start = "0001";
  missingStart.components[1].end = "0009";
  // A step of 4 walks the whole sequence, giving 0001, 0005 and 0009, while a step of 1.5 is
  // refused.
  seq = modGaps::MaskSequence(missingStart.components, 4);
  EXPECT_EQ(Displays(seq), (std::vector<std::string>{"INV-0001", "INV-0005", "INV-0009"}));
  EXPECT_FALSE(modGaps::MaskSequence(missingStart.components, 1.5).error.empty());
}

TEST(GapCompare, MissingRunsDuplicatesAndOutsiders) {
  const auto seq = modGaps::NumericSequence(1, 10, 1, false);
  std::vector<std::string> keys;
  for (const char* k : {"1", "2", "2", "3", "3", "6", "9", "10", "42"}) keys.push_back(k);
  // Keys 2 and 3 repeat and form one duplicated run; 4–5 and 7–8 are missing, 42 lies outside 1 to
  // 10, and borderKeys holds the key before and after each missing run.
  const auto r = modGaps::Compare(seq, keys, keys, false, false);
  ASSERT_EQ(r.lines.size(), 4u);
  EXPECT_EQ(r.lines[0].CountText(), "2 items duplicated");
  EXPECT_EQ(r.lines[0].ItemText(), "Items: 2 - 3");
  EXPECT_EQ(r.lines[1].CountText(), "2 items missing");
  EXPECT_EQ(r.lines[1].ItemText(), "Items: 4 - 5");
  EXPECT_EQ(r.lines[2].ItemText(), "Items: 7 - 8");
  EXPECT_EQ(r.lines[3].ItemText(), "Item: 42");
  EXPECT_EQ(r.lines[3].CountText(), "1 item out of range");
  EXPECT_EQ(r.missingCount, 4);
  EXPECT_EQ(r.duplicateCount, 2);
  EXPECT_EQ(r.missing, (std::vector<std::string>{"4", "5", "7", "8"}));
  EXPECT_EQ(r.borderKeys, (std::vector<std::string>{"3", "6", "6", "9"}));

  // With both flags set, only the two missing runs stay as lines.
  const auto quiet = modGaps::Compare(seq, keys, keys, true, true);
  ASSERT_EQ(quiet.lines.size(), 2u);
  EXPECT_EQ(quiet.lines[0].kind, modGaps::GapLine::Kind::Missing);
  EXPECT_EQ(quiet.duplicateCount, 2);  // still counted for the summary
}

}  // namespace
}  // namespace tf::test

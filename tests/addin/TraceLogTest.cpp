/*
 * Tests the trace log that Log writes only while logging is on and a log file is named. Each test
 * opens a ScratchLog, which switches logging on into a scratch file and resets the depth, logs
 * some messages, then reads the file back as lines. Lines are indented two spaces for each open
 * "Begin:", brought back by "End:" but never below zero, and start with the date, the time and the
 * seconds since the previous line. The error report's text and the line LogErrorReport writes are
 * checked the same way.
 */
#include "addin/TraceLog.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "addin/ErrorReport.h"
#include "addin/ProgramState.h"
#include "addin/TestSupport.h"

namespace tf {
namespace {

// getline drops the empty piece after a final newline, so a log ending in "\n" gives no blank last
// line, which the size checks below rely on.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// The part of a log line after the date, the time and the seconds: indentation and message.
std::string Body(const std::string& line) {
  // Matches month/day/year, a 12-hour time with AM or PM, then the elapsed seconds with exactly
  // four decimals and an optional whole part, so ".0000" also matches; group 1 keeps the leading
  // spaces of the indentation.
  static const std::regex pattern(R"(^\d{1,2}/\d{1,2}/\d{4} \d{1,2}:\d{2}:\d{2} [AP]M \d*\.\d{4} (.*)$)");
  std::smatch m;
  // Returns a marker instead of failing here, so a bad line shows inside the caller's EXPECT_EQ
  // message.
  if (!std::regex_match(line, m, pattern)) return "<malformed: " + line + ">";
  return m[1];
}

TEST(TraceLog, WritesNothingWhenOffOrWithoutAFile) {
  test::ScratchLog log;
  gState().bLogging = false;
  Log("Begin: should not appear");
  Log({"Begin: ", "nor this"});
  EXPECT_FALSE(LogActive());
  EXPECT_EQ(TraceLog::Instance().Depth(), 0);  // the depth does not move either
  const std::string file = gState().sLogFile;
  gState().bLogging = true;
  // The second way to be inactive is logging on with an empty file name; the name is put back so
  // log.Text() reads the scratch file, which must still be empty.
  gState().sLogFile.clear();
  Log("also not");
  gState().sLogFile = file;
  EXPECT_EQ(log.Text(), "");
}

// Traced: "Begin: Outer" is written at depth 0 and raises it to 1; "End: Inner(x)" lowers to 1
// before writing, so it gets two spaces; the extra "End:" at depth 0 leaves the depth at 0.
TEST(TraceLog, IndentsByOpenBeginsAndNeverBelowZero) {
  test::ScratchLog log;
  const std::vector<std::pair<std::string, std::string>> steps = {
      {"Begin: Outer", "Begin: Outer"},
      {"inside", "  inside"},
      {"Begin: Inner(x)", "  Begin: Inner(x)"},
      {"deeper", "    deeper"},
      {"End: Inner(x)", "  End: Inner(x)"},
      {"End: Outer", "End: Outer"},
      {"End: one too many", "End: one too many"},
      {"after", "after"},
      {"Begin: A", "Begin: A"},
      // Both words: lowered first, then raised again.
      {"End: A and Begin: B", "End: A and Begin: B"},
      {"in B", "  in B"},
      {"-clsResources", "  -clsResources"},
  };
  for (const auto& step : steps) Log(step.first);
  const std::vector<std::string> lines = Lines(log.Text());
  ASSERT_EQ(lines.size(), steps.size());
  for (std::size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(Body(lines[i]), steps[i].second) << lines[i];
}

TEST(TraceLog, LineCarriesDateAndSecondsSinceThePreviousLine) {
  test::ScratchLog log;
  Log("first");
  Log({"second ", "line"});
  const std::vector<std::string> lines = Lines(log.Text());
  ASSERT_EQ(lines.size(), 2u);
  static const std::regex pattern(R"(^(\d{1,2})/(\d{1,2})/(\d{4}) \d{1,2}:\d{2}:\d{2} [AP]M (\d*\.\d{4}) (.*)$)");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(lines[0], m, pattern)) << lines[0];
  // "0" is put in front so a value written as ".0000" reads as "0.0000".
  EXPECT_DOUBLE_EQ(std::stod("0" + m[4].str()), 0.0);  // nothing before the first line
  ASSERT_TRUE(std::regex_match(lines[1], m, pattern)) << lines[1];
  EXPECT_LT(std::stod("0" + m[4].str()), 5.0);
  // A list of parts is joined with nothing between them: "second " and "line".
  EXPECT_EQ(m[5].str(), "second line");
}

TEST(ErrorReport, TextAndLogLine) {
  test::ScratchLog log;
  const std::string text = ErrorReportText(91, "Object variable not set");
  EXPECT_EQ(text, "An error occurred: \nError #:91\nObject variable not set");
  LogErrorReport(1, text);
  // The log line puts "Addin Error(Instance=1): " before the report and keeps its newlines; find
  // is used because the line starts with the timestamp.
  EXPECT_NE(log.Text().find("Addin Error(Instance=1): An error occurred: \nError #:91\nObject variable not set\n"),
            std::string::npos);
}

}  // namespace
}  // namespace tf

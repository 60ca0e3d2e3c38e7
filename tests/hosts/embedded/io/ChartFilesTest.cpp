// Charts we write open as charts in two outside readers (openpyxl, LibreOffice): type, titles,
// axis titles, series ranges (on their own and on another sheet), place and legend.
#include <gtest/gtest.h>

#include <cstdlib>

#include "TestFiles.h"
#include "hosts/embedded/Book.h"
#include "hosts/embedded/io/FileLayer.h"
#include "TestPaths.h"

namespace tf::embedded::io {
namespace {

// The same interpreter path is used both to probe whether openpyxl imports and to run the check
// script.
const std::string kPython = "/usr/bin/python3";
// The script is run with a mode ("openpyxl" or "ods") and a file path. Its exit status 0 means the
// charts were found as expected.
const std::string kCheck = std::string(tf::test::SourceDir()) + "/tests/hosts/embedded/io/clients/check_chart.py";

// Builds the two-sheet book both readers check. On "Aged data", rows 2 to 6 hold labels in column
// 1 and 10, 20, ... 50 in column 2. On "Other", rows 1 to 5 hold 0 to 4 in column 1.
std::unique_ptr<Book> ChartBook() {
  auto book = std::make_unique<Book>();
  Sheet& s = book->AddSheet("Aged data");
  Sheet& other = book->AddSheet("Other");
  const char* labels[] = {"<= 0", "<= 30", "<= 60", "<= 90", "90+"};
  for (std::int32_t r = 0; r < 5; ++r) {
    s.SetText(r + 2, 1, labels[r]);
    s.SetNumber(r + 2, 2, 10.0 * (r + 1));
    other.SetNumber(r + 1, 1, r);
  }
  ChartPart line;
  line.type = 65;
  line.title = "Age Analysis: # of Items By Age";
  line.categoryTitle = "Age";
  line.valueTitle = "# of Items";
  line.series.push_back({"East", 0, Area{2, 1, 6, 1}, Area{2, 2, 6, 2}});
  // This series names its cells by Other's sheet id rather than 0, so it reads from another sheet.
  // It is the series the deleted-sheet test loses.
  line.series.push_back({"=Other", other.Id(), Area{2, 1, 6, 1}, Area{1, 1, 5, 1}});
  line.placement = Area{2, 4, 18, 11};
  // The column chart copies the line chart's titles and series, then drops the Other series and
  // the legend. It is placed below the line chart, rows 20 to 36 against 2 to 18, so the two do
  // not overlap.
  ChartPart column = line;
  column.type = 51;
  column.series.pop_back();
  column.legend = false;
  column.placement = Area{20, 4, 36, 11};
  s.charts = {line, column};
  return book;
}

// HOME and the user profile point into the scratch dir, so parallel runs do not share a
// LibreOffice profile. timeout stops a hung conversion after 300 seconds. The output goes to
// soffice.log, which failing asserts print.
int Soffice(const test::ScratchDir& dir, const std::string& args) {
  const std::string command = "cd '" + dir.Path() + "' && HOME='" + dir.Path() + "' timeout 300 soffice -env:UserInstallation=file://" +
                              dir.Path() + "/profile --headless --norestore " + args + " >'" + dir.Path() + "/soffice.log' 2>&1";
  return std::system(command.c_str());
}

TEST(ChartFilesTest, OpenpyxlReadsTheCharts) {
  if (!test::HaveProgram(kPython + " -c 'import openpyxl'")) GTEST_SKIP() << "python3-openpyxl is not installed";
  test::ScratchDir dir;
  const std::string path = dir.File("charts.xlsx");
  const FileResult saved = FileLayer().Save(*ChartBook(), path, {});
  ASSERT_TRUE(saved.ok) << saved.message;
  // The script's output goes to out.txt and is shown only when the status is not 0.
  const int status = std::system((kPython + " " + kCheck + " openpyxl '" + path + "' >'" + dir.File("out.txt") + "' 2>&1").c_str());
  EXPECT_EQ(status, 0) << test::ReadFile(dir.File("out.txt"));
}

TEST(ChartFilesTest, LibreOfficeReadsTheCharts) {
  if (!test::HaveProgram("command -v soffice")) GTEST_SKIP() << "LibreOffice is not installed";
  test::ScratchDir dir;
  ASSERT_TRUE(FileLayer().Save(*ChartBook(), dir.File("charts.xlsx"), {}).ok);
  // The conversion runs in the scratch dir and writes charts.ods next to charts.xlsx, which the
  // script then reads in its ods mode.
  ASSERT_EQ(Soffice(dir, "--convert-to ods charts.xlsx"), 0) << test::ReadFile(dir.File("soffice.log"));
  const int status = std::system((kPython + " " + kCheck + " ods '" + dir.File("charts.ods") + "' >'" +
                                  dir.File("out.txt") + "' 2>&1").c_str());
  EXPECT_EQ(status, 0) << test::ReadFile(dir.File("out.txt"));
}

// A series whose sheet is gone is left out and reported; the rest of the file is written.
TEST(ChartFilesTest, ASeriesOfADeletedSheetIsLeftOut) {
  test::ScratchDir dir;
  std::unique_ptr<Book> book = ChartBook();
  // Removing the second sheet leaves the line chart's second series naming a sheet that no longer
  // exists.
  book->RemoveSheet(1);
  const FileResult saved = FileLayer().Save(*book, dir.File("charts.xlsx"), {});
  ASSERT_TRUE(saved.ok) << saved.message;
  bool reported = false;
  // The warning is matched as a substring, so the words around it may change. The save itself must
  // still succeed.
  for (const std::string& w : saved.warnings) reported = reported || w.find("chart series whose sheet is gone") != std::string::npos;
  EXPECT_TRUE(reported);
}

}  // namespace
}  // namespace tf::embedded::io

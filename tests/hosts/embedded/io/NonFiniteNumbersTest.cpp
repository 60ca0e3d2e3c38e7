// No number that is not finite reaches a cell, and so none reaches a file: whatever puts one
// there (a command's result, a file that spells "inf") leaves the spreadsheet's #NUM! error.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "TestFiles.h"
#include "hosts/embedded/Book.h"
#include "hosts/embedded/io/FileLayer.h"

namespace tf::embedded::io {
namespace {

using test::ScratchDir;

TEST(NonFiniteNumbersTest, InfinityAndNanBecomeNumErrorsOnTheWayToEveryFile) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  Book book;
  Sheet& s = book.AddSheet("S");
  s.SetNumber(1, 1, inf);
  s.SetValue(1, 2, Variant(-inf));
  s.SetValue(1, 3, Variant::Date(nan));
  s.SetNumber(1, 4, 1e308);
  for (std::int32_t c = 1; c <= 3; ++c) EXPECT_EQ(s.Value(1, c), Variant::Error(ErrorCode::Num)) << c;
  EXPECT_EQ(s.Value(1, 4), Variant(1e308));

  ScratchDir dir;
  FileLayer files;
  for (const char* name : {"out.xlsx", "out.csv"}) {
    const std::string path = dir.File(name);
    ASSERT_TRUE(files.Save(book, path, {}).ok) << name;
    Book back;
    ASSERT_TRUE(files.Load(path, back, {}).ok) << name;
    const Sheet& b = back.SheetAt(0);
    for (std::int32_t c = 1; c <= 3; ++c) EXPECT_EQ(b.Value(1, c), Variant::Error(ErrorCode::Num)) << name << " " << c;
  }
  EXPECT_EQ(test::ReadFile(dir.File("out.csv")).substr(0, 18), "#NUM!,#NUM!,#NUM!,");

  // A file that writes them out as numbers is refused or read without them, never read as a
  // number that no program can store again.
  for (const char* text : {"inf", "NaN", "1e999", "-1e999"}) {
    const std::string path = dir.File(std::string("in-") + text + ".xlsx");
    test::WriteZip(path, test::MinimalWorkbook(std::string("<row r=\"1\"><c r=\"A1\"><v>") + text + "</v></c></row>"));
    Book read;
    const FileResult loaded = files.Load(path, read, {});
    if (!loaded.ok) {
      EXPECT_FALSE(loaded.message.empty()) << text;
      continue;
    }
    const Variant v = read.SheetAt(0).Value(1, 1);
    EXPECT_FALSE(v.IsNumber() && !std::isfinite(v.Number())) << text;
  }
}

}  // namespace
}  // namespace tf::embedded::io

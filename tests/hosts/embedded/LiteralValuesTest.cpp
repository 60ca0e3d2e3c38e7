// Blocks written as literal values: texts that typed input would read as something else stay
// the same texts, the engine's own path agrees with the host interface's apostrophe path, and
// the string pool's batch interning gives the ids one-by-one interning gives.

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "addin/host/LiteralValueWriter.h"
#include "hosts/embedded/StringPool.h"

namespace tf::embedded {
namespace {

using host::Area;

// Texts typed input would not keep as they are, and a few it would.
const std::vector<std::string>& TrickyTexts() {
  static const std::vector<std::string> texts = {
      "00123", "1/2/2024", "Jan 5 2024", "=1+1", "=", "TRUE", "false", "#N/A", "'abc", "'", "''x", "10%", "($1,000)",
      " 12 ", "-", "+3", "1e5", "Zürich", "日本語テキスト", "plain", std::string(100000, 'x') + "1", "a\tb\nc"};
  return texts;
}

Block Column(const std::vector<Variant>& values) {
  Block b(static_cast<std::int32_t>(values.size()), 1);
  for (std::size_t i = 0; i < values.size(); ++i) b(static_cast<std::int32_t>(i) + 1, 1) = values[i];
  return b;
}

TEST_F(EngineTest, LiteralTextsStayTheSameTextsInGeneralAndTextCells) {
  std::vector<Variant> values;
  for (const std::string& t : TrickyTexts()) values.emplace_back(t);
  const Block block = Column(values);
  const auto n = static_cast<std::int32_t>(values.size());
  ASSERT_NE(dynamic_cast<host::LiteralValueWriter*>(sheet.get()), nullptr);  // the engine's own path
  R("B:B").SetNumberFormat("@");
  for (const std::int32_t col : {1, 2}) {
    const Area area{1, col, n, col};
    host::SetLiteralValues(*sheet, area, block);
    EXPECT_EQ(sheet->GetValues(area).Cells(), block.Cells()) << "column " << col;
    EXPECT_EQ(sheet->HasFormula(area), std::optional<bool>(false));
  }
  // Neither the number format of a General cell nor that of a text cell changed.
  EXPECT_EQ(R("A1").NumberFormat(), std::optional<std::string>("General"));
  EXPECT_EQ(R("A12").NumberFormat(), std::optional<std::string>("General"));
  EXPECT_EQ(R("B1").NumberFormat(), std::optional<std::string>("@"));
}

TEST_F(EngineTest, LiteralBlockAgreesWithTheApostrophePathOfTheHostInterface) {
  // Every kind of value, over cells that held values, formulas, formats or nothing before.
  std::vector<Variant> values = {Variant(), Variant(std::string()), Variant(2.5), Variant::Date(45292.0),
                                 Variant(true), Variant::Error(ErrorCode::Div0), Variant(std::string())};
  for (const std::string& t : TrickyTexts()) values.emplace_back(t);
  const Block block = Column(values);
  const auto n = static_cast<std::int32_t>(values.size());
  for (const char* column : {"A", "B"}) {
    sheet->Range(std::string(column) + "1:" + column + std::to_string(n)).SetValue(Variant(7.0));
    sheet->Range(std::string(column) + "3").SetFormula("=1+2");
    sheet->Range(std::string(column) + "4").SetNumberFormat("0.000");
    sheet->Range(std::string(column) + "7").SetNumberFormat("@");
  }
  host::SetLiteralValues(*sheet, Area{1, 1, n, 1}, block);
  host::SetLiteralValuesAsTypedInput(*sheet, Area{1, 2, n, 2}, block);
  for (std::int32_t r = 1; r <= n; ++r) {
    const host::Range engine = sheet->Range(Area{r, 1, r, 1}), typed = sheet->Range(Area{r, 2, r, 2});
    EXPECT_EQ(engine.Value(), typed.Value()) << "row " << r;
    EXPECT_EQ(engine.NumberFormat(), typed.NumberFormat()) << "row " << r;
    EXPECT_EQ(engine.Formula(), typed.Formula()) << "row " << r;
  }
  // An empty text is an empty entry: no value in a General cell, an empty text in a text cell.
  EXPECT_TRUE(R("A2").Value().IsEmpty());
  EXPECT_EQ(R("A7").Value(), Variant(std::string()));
  EXPECT_EQ(R("A3").Value(), Variant(2.5));
  EXPECT_EQ(R("A3").HasFormula(), std::optional<bool>(false));  // the formula is gone
  EXPECT_EQ(R("A4").Value(), Variant::Date(45292.0));
  EXPECT_EQ(R("A4").NumberFormat(), std::optional<std::string>("m/d/yyyy"));
  EXPECT_TRUE(R("A1").Value().IsEmpty());
}

TEST_F(EngineTest, LiteralBlockRefusalsChangeNothing) {
  Fill({{"keep", 1.0}});
  EXPECT_THROW(host::SetLiteralValues(*sheet, Area{1, 1, 1, 2}, Column({Variant("x")})), host::HostError);
  EXPECT_THROW(host::SetLiteralValuesAsTypedInput(*sheet, Area{1, 1, 2, 1}, Column({Variant("x")})), host::HostError);
  sheet->Protect();
  Block row(1, 2);
  row(1, 1) = Variant("new");
  EXPECT_THROW(host::SetLiteralValues(*sheet, Area{1, 1, 1, 2}, row), host::HostError);
  EXPECT_EQ(R("A1").Value(), Variant("keep"));
  EXPECT_EQ(R("B1").Value(), Variant(1.0));
}

TEST_F(EngineTest, LiteralTextsShareThePoolsEntries) {
  // Runs of one text, a text repeated far apart, and more new texts than the pool's first index
  // holds: each distinct text is stored once and reads back in its cell.
  Block block(3000, 2);
  for (std::int32_t r = 1; r <= 3000; ++r) {
    block(r, 1) = Variant(r % 5 == 0 ? std::string("same text, long enough") : "text number " + std::to_string(r / 3));
    block(r, 2) = Variant(r % 2 == 0 ? std::string("x") : "row " + std::to_string(r));
  }
  const StringPool& pool = ModelOf(sheet).Parent().strings;
  const std::uint32_t before = pool.Size();
  host::SetLiteralValues(*sheet, Area{1, 1, 3000, 2}, block);
  EXPECT_EQ(sheet->GetValues(Area{1, 1, 3000, 2}).Cells(), block.Cells());
  EXPECT_EQ(pool.Size() - before, 1u + 1000u + 1u + 1500u);
  // Written again, nothing new is stored.
  host::SetLiteralValues(*sheet, Area{1, 3, 3000, 4}, block);
  EXPECT_EQ(pool.Size() - before, 1u + 1000u + 1u + 1500u);
  EXPECT_EQ(sheet->GetValues(Area{1, 3, 3000, 4}).Cells(), block.Cells());
}

}  // namespace
}  // namespace tf::embedded

// Result columns written from typed arrays: the engine's direct placement and the host
// interface's path through blocks of values must leave exactly the cells that writing the same
// values as a literal block leaves, over cells with formats, formulas and texts of their own.

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "addin/host/LiteralValueWriter.h"
#include "addin/host/TypedColumnWriter.h"

namespace tf::embedded {
namespace {

using host::Area;

// Every kind of value, texts that typed input would read as something else among them.
Block Values() {
  const std::vector<Variant> column1 = {Variant("Key"), Variant("00123"), Variant("=1+1"), Variant(""), Variant(),
                                        Variant(2.5), Variant::Date(45000.0), Variant(true), Variant::Error(ErrorCode::NA),
                                        Variant("00123")};
  const std::vector<Variant> column2 = {Variant(-0.0), Variant(1e300), Variant("TRUE"), Variant("x"), Variant(false),
                                        Variant(), Variant("x"), Variant(7.0), Variant("1/2/2024"), Variant(0.1)};
  Block b(static_cast<std::int32_t>(column1.size()), 2);
  for (std::size_t i = 0; i < column1.size(); ++i) {
    b(static_cast<std::int32_t>(i) + 1, 1) = column1[i];
    b(static_cast<std::int32_t>(i) + 1, 2) = column2[i];
  }
  return b;
}

TEST_F(EngineTest, TypedColumnsWriteWhatALiteralBlockWrites) {
  const Block values = Values();
  const std::vector<TypedColumn> columns = {TypedColumn::FromBlock(values, 1), TypedColumn::FromBlock(values, 2)};
  // Three sheets prepared alike: a text-formatted cell, a bold one, a formula to be replaced
  // and an old value below the block's last value.
  std::vector<host::WorksheetPtr> sheets = {sheet, book->AddWorksheet(), book->AddWorksheet()};
  for (const host::WorksheetPtr& s : sheets) {
    s->SetStyle(Area::Cell(2, 1), host::StyleProperty::NumberFormat, Variant("@"));
    s->SetStyle(Area::Cell(6, 2), host::StyleProperty::FontBold, Variant(true));
    s->SetFormula(Area::Cell(3, 2), "=1+2");
    s->SetValue(Area::Cell(5, 1), Variant("old"));
  }
  const Area area{1, 1, values.Rows(), 2};
  host::SetLiteralValues(*sheets[0], area, values);
  ASSERT_NE(dynamic_cast<host::TypedColumnWriter*>(sheets[1].get()), nullptr);
  host::SetTypedColumns(*sheets[1], area, columns);
  host::SetTypedColumnsAsValues(*sheets[2], area, columns);
  const Sheet& want = ModelOf(sheets[0]);
  for (std::size_t k = 1; k < sheets.size(); ++k) {
    SCOPED_TRACE(k == 1 ? "direct" : "as values");
    const Sheet& got = ModelOf(sheets[k]);
    EXPECT_EQ(sheets[k]->UsedArea(), sheets[0]->UsedArea());
    for (std::int32_t r = 1; r <= values.Rows(); ++r) {
      for (std::int32_t c = 1; c <= 2; ++c) {
        SCOPED_TRACE("row " + std::to_string(r) + " column " + std::to_string(c));
        EXPECT_EQ(got.At(r, c).kind, want.At(r, c).kind);
        EXPECT_EQ(got.At(r, c).style, want.At(r, c).style);
        EXPECT_EQ(got.At(r, c).HasFormula(), want.At(r, c).HasFormula());
        EXPECT_EQ(got.Value(r, c), want.Value(r, c));
      }
    }
  }
  EXPECT_EQ(sheets[1]->GetValues(Area::Cell(3, 1))(1, 1), Variant("=1+1"));  // a text, not a formula
}

TEST_F(EngineTest, TypedColumnsThatDoNotFitAreRefused) {
  const Block values = Values();
  const std::vector<TypedColumn> columns = {TypedColumn::FromBlock(values, 1)};
  EXPECT_THROW(host::SetTypedColumns(*sheet, Area{1, 1, values.Rows(), 2}, columns), host::HostError);
  EXPECT_THROW(host::SetTypedColumns(*sheet, Area{1, 1, values.Rows() - 1, 1}, columns), host::HostError);
  EXPECT_FALSE(ModelOf(sheet).HasUsedCells());
}

}  // namespace
}  // namespace tf::embedded

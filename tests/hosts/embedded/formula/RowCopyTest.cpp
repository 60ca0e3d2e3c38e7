// Chosen rows copied to another sheet in a given order (host::CopyRows): the engine's
// direct placement and the general copy-and-sort every host has must leave exactly what copying
// the whole block, sorting it by the new places and deleting the rows left out leaves.

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "addin/host/Application.h"
#include "addin/host/Font.h"
#include "addin/host/HostError.h"
#include "addin/host/Range.h"
#include "addin/host/RowCopier.h"
#include "addin/host/Workbook.h"
#include "addin/host/Worksheet.h"
#include "base/RandomGenerator.h"
#include "hosts/embedded/Book.h"
#include "hosts/embedded/EmbeddedApplication.h"
#include "hosts/embedded/EmbeddedWorksheet.h"
#include "hosts/embedded/formula/EmbeddedFormulaService.h"
#include "VariantPrinter.h"

namespace tf::formula {
namespace {

using host::Area;

class RowCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    embedded::EngineServices services;
    services.formulas = formula::MakeFormulaService;
    app = embedded::CreateEmbeddedApplication(services);
    book = app->AddWorkbook();
    source = book->ActiveSheet();
  }
  host::WorksheetPtr NewSheet() { return book->AddWorksheet(nullptr, nullptr); }
  static embedded::Sheet& ModelOf(const host::WorksheetPtr& ws) {
    return dynamic_cast<embedded::EmbeddedWorksheet&>(*ws).Model();
  }

  // The way the working copies were made before: the whole block copied, sorted by a column of
  // new places, the scratch column and the rows left out deleted.
  host::WorksheetPtr Reference(const std::vector<std::int32_t>& rows, std::int32_t cols) {
    host::WorksheetPtr out = NewSheet();
    const auto [low, high] = std::minmax_element(rows.begin(), rows.end());
    source->CopyTo(Area{*low, 1, *high, cols}, *out, 1, 1);
    const std::int32_t span = *high - *low + 1;
    Block place(span, 1);
    for (std::size_t i = 0; i < rows.size(); ++i) place(rows[i] - *low + 1, 1) = Variant(static_cast<double>(i + 1));
    out->SetValues(Area{1, cols + 1, span, cols + 1}, place);
    host::SortSpec spec;
    spec.header = host::SortHeader::No;
    spec.keys.push_back(host::SortKey{cols + 1, host::SortOrder::Ascending});
    out->Sort(Area{1, 1, span, cols + 1}, spec);
    out->Delete(Area::Columns(cols + 1, cols + 1), host::Shift::ToLeft);
    const auto kept = static_cast<std::int32_t>(rows.size());
    if (kept < span) out->Delete(Area::Rows(kept + 1, span), host::Shift::Up);
    return out;
  }
  host::WorksheetPtr Direct(const std::vector<std::int32_t>& rows, std::int32_t cols) {
    host::WorksheetPtr out = NewSheet();
    host::CopyRows(*source, rows, 1, cols, *out, 1, 1);
    return out;
  }
  // The copy every host has (the engine's override bypassed).
  host::WorksheetPtr General(const std::vector<std::int32_t>& rows, std::int32_t cols) {
    host::WorksheetPtr out = NewSheet();
    host::CopyRowsBySorting(*source, rows, 1, cols, *out, 1, 1);
    return out;
  }

  // Values, formulas, cell records' kinds and styles, comments: all must agree.
  static void ExpectSame(const host::WorksheetPtr& want, const host::WorksheetPtr& got, const std::string& what) {
    SCOPED_TRACE(what);
    const Area a = want->UsedArea();
    ASSERT_EQ(got->UsedArea(), a);
    EXPECT_EQ(got->GetValues(a).Cells(), want->GetValues(a).Cells());
    EXPECT_EQ(got->GetFormulas(a).Cells(), want->GetFormulas(a).Cells());
    const embedded::Sheet& w = ModelOf(want);
    const embedded::Sheet& g = ModelOf(got);
    std::int32_t differ = 0;
    for (std::int32_t r = a.row1; r <= a.row2; ++r) {
      for (std::int32_t c = a.col1; c <= a.col2; ++c) {
        differ += w.At(r, c).kind != g.At(r, c).kind || w.At(r, c).style != g.At(r, c).style;
      }
    }
    EXPECT_EQ(differ, 0) << "cells whose kind or style differ";
    EXPECT_EQ(got->Comments().size(), want->Comments().size());
    for (const host::CommentInfo& c : want->Comments()) {
      const std::optional<host::CommentInfo> other = got->GetComment(c.row, c.col);
      ASSERT_TRUE(other.has_value()) << "comment at " << c.row << "," << c.col;
      EXPECT_EQ(other->text, c.text);
    }
  }

  std::shared_ptr<embedded::EmbeddedApplication> app;
  host::WorkbookPtr book;
  host::WorksheetPtr source;
};

// A small table with every kind of cell: header, numbers with formats, texts, errors, blank and
// formatted-blank cells, and (in the second case) formulas and a comment, which send the engine
// to the general copy.
TEST_F(RowCopyTest, PlacesRowsInOrderWithFormatsErrorsAndBlanks) {
  Block b(6, 3);
  b(1, 1) = Variant("Key");
  b(1, 2) = Variant("Amount");
  b(1, 3) = Variant("Note");
  b(2, 1) = Variant("b");
  b(2, 2) = Variant(2.5);
  b(3, 1) = Variant("a");
  b(3, 2) = Variant::Error(ErrorCode::Div0);
  b(3, 3) = Variant("x");
  b(4, 1) = Variant(true);
  b(5, 1) = Variant("c");
  b(5, 2) = Variant(-1.0);
  b(6, 1) = Variant(7.0);
  b(6, 3) = Variant("last");
  source->SetValues(Area{1, 1, 6, 3}, b);
  source->Range("A1:C1").Font().SetBold(true);
  source->Range("B2:B6").SetNumberFormat("#,##0.00");
  source->Range("C4").SetNumberFormat("0%");  // a formatted cell without a value
  const std::vector<std::int32_t> rows{1, 5, 3, 6, 4};  // row 2 left out

  const host::WorksheetPtr want = Reference(rows, 3);
  EXPECT_EQ(want->GetValues(Area{2, 1, 5, 1})(1, 1), Variant("c"));
  ExpectSame(want, Direct(rows, 3), "plain cells, direct");
  ExpectSame(want, General(rows, 3), "plain cells, general");

  // Formulas move their relative references as the copy and sort move them; a comment
  // travels with its cell.
  source->Range("C2").SetFormula("=B2*2");
  source->Range("C5").SetFormula("=SUM($B$2:B5)");
  source->Range("A3").AddComment("check");
  const host::WorksheetPtr wantFormulas = Reference(rows, 3);
  EXPECT_EQ(wantFormulas->Range("C2").Formula(), "=SUM($B$2:B2)");
  ExpectSame(wantFormulas, Direct(rows, 3), "formulas and a comment, direct");
  ExpectSame(wantFormulas, General(rows, 3), "formulas and a comment, general");
}

TEST_F(RowCopyTest, LargeRandomOrderMatchesTheCopyAndSort) {
  constexpr std::int32_t kRows = 10000, kCols = 5;
  RandomGenerator random(20261213);
  Block b(kRows, kCols);
  for (std::int32_t r = 1; r <= kRows; ++r) {
    b(r, 1) = Variant("k" + std::to_string(random.NextInteger(0, 300)));
    b(r, 2) = Variant(static_cast<double>(random.NextInteger(-1000, 1000)) / 8.0);
    const std::int64_t kind = random.NextInteger(0, 9);
    if (kind < 6) b(r, 3) = Variant(static_cast<double>(kind));
    else if (kind == 6) b(r, 3) = Variant::Error(ErrorCode::NA);
    else if (kind == 7) b(r, 3) = Variant(kind % 2 == 0);
    // 8, 9: blank
    if (random.NextInteger(0, 3) > 0) b(r, 5) = Variant("t" + std::to_string(r % 97));
  }
  source->SetValues(Area{1, 1, kRows, kCols}, b);
  source->Range("B1:B10000").SetNumberFormat("0.000");
  source->Range("D100:D2000").SetNumberFormat("@");
  source->Range("A1:E1").Font().SetBold(true);

  // Row 1 first, then about three in four of the others in a shuffled order.
  std::vector<std::int32_t> rows;
  for (std::int32_t r = 2; r <= kRows; ++r) {
    if (random.NextInteger(0, 3) > 0) rows.push_back(r);
  }
  for (std::size_t i = rows.size(); i > 1; --i) {
    std::swap(rows[i - 1], rows[static_cast<std::size_t>(random.NextInteger(0, static_cast<std::int64_t>(i) - 1))]);
  }
  rows.insert(rows.begin(), 1);
  const host::WorksheetPtr want = Reference(rows, kCols);
  ExpectSame(want, Direct(rows, kCols), "direct");
  ExpectSame(want, General(rows, kCols), "general");
  // Rows in their own order copy as one block.
  std::vector<std::int32_t> all(kRows);
  std::iota(all.begin(), all.end(), 1);
  ExpectSame(Reference(all, kCols), Direct(all, kCols), "identity");
}

TEST_F(RowCopyTest, RefusesARowListedTwiceBeforeChangingAnything) {
  Block b(3, 1);
  for (std::int32_t r = 1; r <= 3; ++r) b(r, 1) = Variant("v" + std::to_string(r));
  source->SetValues(Area{1, 1, 3, 1}, b);
  for (const bool general : {false, true}) {
    host::WorksheetPtr out = NewSheet();
    const std::vector<std::int32_t> rows{1, 3, 1};
    if (general) {
      EXPECT_THROW(host::CopyRowsBySorting(*source, rows, 1, 1, *out, 1, 1), host::HostError);
    } else {
      EXPECT_THROW(host::CopyRows(*source, rows, 1, 1, *out, 1, 1), host::HostError);
    }
    EXPECT_FALSE(ModelOf(out).HasUsedCells());
  }
}

}  // namespace
}  // namespace tf::formula

// Add Calculated Columns: column names in formulas, formulas kept or turned into values, a
// later formula over an earlier new column, and refusals that leave the table as it was.

#include "commands/CommandFixture.h"
#include "table/clsWorksheetSchema.h"
#include "transform/clsCalculatedColumns.h"
#include "transform/frmAddCalculatedColumns.h"

namespace tf::test {
namespace {

class CalculatedColumnsTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    Fill(sheet, {{"Region", "Unit Price", "Qty", "Tags"},
                 {"East", 2.5, 4.0, Variant()},
                 {"West", 10.0, 0.0, "+"}});
  }
  std::shared_ptr<frmAddCalculatedColumns> Open() {
    return std::dynamic_pointer_cast<frmAddCalculatedColumns>(DispatchCommand("AddCalculatedColumns", "").form);
  }
  bool Add(const std::vector<std::pair<std::string, std::string>>& items, bool asValues) {
    auto f = Open();
    if (!f) return false;
    for (std::size_t i = 0; i < items.size(); ++i) {
      f->Get("txtName", static_cast<int>(i)).SetText(items[i].first);
      f->Get("txtFormula", static_cast<int>(i)).SetText(items[i].second);
    }
    f->Get("optResult", asValues ? 1 : 0).SetValue(Variant(true));
    f->Run("cmdDone");
    const bool done = !f->IsLoaded();
    f->Unload();
    return done;
  }
};

TEST_F(CalculatedColumnsTest, NamesInFormulasBecomeTheRowsCells) {
  clsWorksheetSchema schema;
  ASSERT_TRUE(schema.Init());
  struct Case {
    const char* formula;
    const char* cell;  // empty: refused
  };
  const Case cases[] = {
      {"[Unit Price]*Qty", "=B2*C2"},
      {"=UnitPrice + qty", "=B2 + C2"},             // the header without blanks, any case
      {"IF(Region=\"Qty\",1,0)", "=IF(A2=\"Qty\",1,0)"},  // a text stays a text
      {"SUM(Qty, A5)", "=SUM(C2, A5)"},              // a cell reference that is no column stays
      {"'Other Sheet'!Qty", "='Other Sheet'!Qty"},   // a name on another sheet is no column
      {"[Price]*2", ""},
      {"[Tags]", ""},                                // the tag column is no data column
      {"  =  ", ""},
  };
  for (const Case& c : cases) {
    std::string error;
    const std::optional<std::string> got = clsCalculatedColumns::CellFormula(c.formula, schema, error);
    if (*c.cell == 0) {
      EXPECT_FALSE(got) << c.formula;
      EXPECT_FALSE(error.empty()) << c.formula;
    } else {
      EXPECT_EQ(got.value_or("(refused: " + error + ")"), c.cell) << c.formula;
    }
  }
}

TEST_F(CalculatedColumnsTest, FormulasOrValuesGoBeforeTheTagColumn) {
  ASSERT_TRUE(Add({{"Total", "[Unit Price]*Qty"}, {"Double", "Total*2"}}, false))
      << (Messages().empty() ? "" : Messages().back());
  EXPECT_EQ(Column(4, 1, 3), (std::vector<std::string>{"Total", "10", "0"}));
  EXPECT_EQ(Column(5, 1, 3), (std::vector<std::string>{"Double", "20", "0"}));
  EXPECT_EQ(sheet->GetText(1, 6), "Tags");
  EXPECT_EQ(sheet->GetFormulas(host::Area::Cell(3, 5))(1, 1), Variant("=D3*2"));
  // Kept as formulas, they follow an edit.
  sheet->SetValue(host::Area::Cell(3, 3), Variant(1.0));
  EXPECT_EQ(sheet->GetText(3, 5), "20");

  ASSERT_TRUE(Add({{"Ratio", "Qty/[Unit Price]"}}, true));
  EXPECT_EQ(sheet->GetText(1, 6), "Ratio");
  EXPECT_EQ(sheet->HasFormula(host::Area{2, 6, 3, 6}), std::optional<bool>(false));  // values, no formulas
  EXPECT_EQ(sheet->Range("F2").Value(), Variant(1.6));
  EXPECT_EQ(sheet->Cell(1, 6).CommentText().value_or(""), "Tallyframe Calculated Column\n=C2/B2 (as values)");
}

TEST_F(CalculatedColumnsTest, RefusalsLeaveTheTableAsItWas) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> items;
    std::string says;
  };
  const Case cases[] = {
      {{}, "Enter a name and a formula for at least one column."},
      {{{"Total", ""}}, "Each calculated column needs a name and a formula."},
      {{{"qty", "1"}}, "There is already a column named qty."},
      {{{"A", "1"}, {"a", "2"}}, "There is already a column named a."},
      // The second formula names no column: the first column goes again.
      {{{"Total", "Qty*2"}, {"Bad", "[Nowhere]+1"}},
       "The calculated columns could not be added: The formula names a column that is not in the worksheet: [Nowhere]"},
      {{{"Total", "Qty*("}}, "The calculated columns could not be added: "},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(Add(c.items, false)) << c.says;
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().back().substr(0, c.says.size()), c.says);
    EXPECT_EQ(sheet->UsedArea(), (host::Area{1, 1, 3, 4})) << c.says;
    EXPECT_EQ(sheet->GetText(1, 4), "Tags");
  }
}

}  // namespace
}  // namespace tf::test

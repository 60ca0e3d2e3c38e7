#pragma once
// The analysis fixture with the engine's formula service: a workbook whose sheet "Sales" can
// calculate formulas, for the commands that evaluate them.

#include "addin/Form.h"
#include "analysis/AnalysisFixture.h"
#include "base/Convert.h"
#include "hosts/embedded/formula/EmbeddedFormulaService.h"

namespace tf::test {

class QueryTest : public AnalysisTest {
 protected:
  void SetUp() override {
    embedded::EngineServices services;
    services.formulas = formula::MakeFormulaService;
    app = embedded::CreateEmbeddedApplication(services);
    gState().application = app.get();
    book = app->AddWorkbook();
    sheet = book->ActiveSheet();
    sheet->SetName("Sales");
  }
  void TearDown() override {
    Form::UnloadAll();
    AnalysisTest::TearDown();
  }
  // The first-column texts of the data rows of a sheet.
  std::vector<std::string> FirstColumn(const char* sheetName) {
    host::WorksheetPtr out = book->FindWorksheet(sheetName);
    if (!out) return {};
    std::vector<std::string> v;
    const Block b = out->GetValues(out->UsedArea());
    for (std::int32_t r = 2; r <= b.Rows(); ++r) v.push_back(DisplayText(b(r, 1)));
    return v;
  }
  template <class F>
  std::shared_ptr<F> Open(bool tagMode = false) {
    auto form = std::make_shared<F>();
    if constexpr (requires { form->bTag; }) form->bTag = tagMode;
    form->Load();
    if (!form->Initialize()) return nullptr;
    return form;
  }
};

}  // namespace tf::test

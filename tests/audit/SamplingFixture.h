#pragma once
// For the sampling commands: a bare embedded engine installed as the add-in's host, with one workbook whose sheet is named
// "Sales", scratch preferences and a scripted Ui.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "addin/ProgramState.h"
#include "addin/ScriptedUi.h"
#include "addin/TestSupport.h"
#include "addin/host/Application.h"
#include "base/Block.h"
#include "hosts/embedded/EmbeddedApplication.h"
#include "hosts/embedded/formula/VariantPrinter.h"

namespace tf::test {

class SamplingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = embedded::CreateEmbeddedApplication(embedded::EngineServices{});
    gState().application = app.get();
    book = app->AddWorkbook();
    sheet = book->ActiveSheet();
    sheet->SetName("Sales");
  }
  void TearDown() override { gState().application = nullptr; }

  // Writes rows of values from the top-left cell down.
  void Fill(std::initializer_list<std::initializer_list<Variant>> rows, const char* topLeft = "A1") {
    const std::int32_t n = static_cast<std::int32_t>(rows.size());
    std::int32_t m = 0;
    for (const auto& r : rows) m = std::max(m, static_cast<std::int32_t>(r.size()));
    Block b(n, m);
    std::int32_t i = 1;
    for (const auto& r : rows) {
      std::int32_t j = 1;
      for (const Variant& v : r) b(i, j++) = v;
      ++i;
    }
    sheet->Range(topLeft).Resize(n, m).SetValues(b);
  }
  Variant At(const host::WorksheetPtr& ws, const char* address) const { return ws->Range(address).Value(); }

  ScratchPreferences prefs;
  ScriptedUi ui;
  ScriptedUi::Scope uiScope{ui};
  std::shared_ptr<embedded::EmbeddedApplication> app;
  host::WorkbookPtr book;
  host::WorksheetPtr sheet;
};

}  // namespace tf::test

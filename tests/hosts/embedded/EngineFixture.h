#pragma once
// A bare engine (no file layer, no formula service) with one new workbook and its sheet.

#include <gtest/gtest.h>

#include "addin/host/Application.h"
#include "addin/host/HostError.h"
#include "hosts/embedded/Book.h"
#include "hosts/embedded/EmbeddedApplication.h"
#include "hosts/embedded/EmbeddedWorksheet.h"

namespace tf::embedded {

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = CreateEmbeddedApplication(EngineServices{});
    book = app->AddWorkbook();
    sheet = book->ActiveSheet();
  }
  // The model of a sheet handle.
  static Sheet& ModelOf(const host::WorksheetPtr& ws) { return dynamic_cast<EmbeddedWorksheet&>(*ws).Model(); }
  host::Range R(const char* address) const { return sheet->Range(address); }
  // Writes rows of values from A1 down.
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
    R(topLeft).Resize(n, m).SetValues(b);
  }
  // The values of a column as texts ("" for empty), rows first..last.
  std::vector<std::string> ColumnTexts(const char* column, std::int32_t first, std::int32_t last) const {
    std::vector<std::string> out;
    for (std::int32_t r = first; r <= last; ++r) {
      out.push_back(sheet->Range(std::string(column) + std::to_string(r)).Text());
    }
    return out;
  }

  std::shared_ptr<EmbeddedApplication> app;
  host::WorkbookPtr book;
  host::WorksheetPtr sheet;
};

}  // namespace tf::embedded

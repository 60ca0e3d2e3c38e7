#pragma once
// The command-line program's tests: a scratch folder holding sales.xlsx (sheet "Sales": Region,
// Vendor, Amount and four rows), written by the engine, and the program run on it as a separate
// process (ProgramRunner).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "addin/host/Workbook.h"
#include "addin/host/Worksheet.h"
#include "apps/ProgramRunner.h"
#include "hosts/embedded/EmbeddedApplication.h"
#include "hosts/embedded/io/FileLayer.h"

namespace tf::test {

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    book = runner.Path("sales.xlsx");
    WriteBook(book, "Sales",
              {{Variant("Region"), Variant("Vendor"), Variant("Amount")},
               {Variant("West"), Variant("Bolt"), Variant(100.0)},
               {Variant("East"), Variant("Acme"), Variant(150.0)},
               {Variant("West"), Variant("Acme"), Variant(100.0)},
               {Variant("East"), Variant("Core"), Variant(-20.0)}});
  }

  ProgramResult Run(const std::vector<std::string>& args, const std::string& input = std::string()) {
    return runner.Run(args, input);
  }

  // A workbook of one sheet with the rows given.
  void WriteBook(const std::string& path, const std::string& sheetName, const std::vector<std::vector<Variant>>& rows) {
    auto app = embedded::CreateEmbeddedApplication(Services());
    host::WorkbookPtr wb = app->AddWorkbook();
    host::WorksheetPtr sheet = wb->ActiveSheet();
    sheet->SetName(sheetName);
    for (std::size_t r = 0; r < rows.size(); ++r) {
      for (std::size_t c = 0; c < rows[r].size(); ++c) {
        sheet->SetValue(host::Area::Cell(static_cast<std::int32_t>(r + 1), static_cast<std::int32_t>(c + 1)), rows[r][c]);
      }
    }
    wb->SaveAs(path);
  }

  // The cells of a saved workbook's sheet column, as shown; empty when there is no such sheet.
  std::vector<std::string> SavedColumn(const std::string& path, const std::string& sheetName, std::int32_t col) {
    auto app = embedded::CreateEmbeddedApplication(Services());
    host::WorkbookPtr wb = app->OpenWorkbook(path);
    host::WorksheetPtr sheet = wb->FindWorksheet(sheetName);
    std::vector<std::string> out;
    if (!sheet) return out;
    for (std::int32_t r = 1; r <= sheet->UsedArea().row2; ++r) out.push_back(sheet->GetText(r, col));
    return out;
  }

  // The sheet names of a saved workbook.
  std::vector<std::string> SavedSheets(const std::string& path) {
    auto app = embedded::CreateEmbeddedApplication(Services());
    host::WorkbookPtr wb = app->OpenWorkbook(path);
    std::vector<std::string> names;
    for (std::int32_t i = 1; i <= wb->WorksheetCount(); ++i) names.push_back(wb->WorksheetAt(i)->Name());
    return names;
  }

  static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

  ProgramRunner runner;
  embedded::io::FileLayer fileLayer;
  std::string book;

 private:
  embedded::EngineServices Services() {
    embedded::EngineServices services;
    services.fileIo = &fileLayer;
    return services;
  }
};

}  // namespace tf::test

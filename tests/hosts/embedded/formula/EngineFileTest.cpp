// A workbook file whose formula cells carry no results (as some writers leave them) is
// calculated when it is opened, and the results go into the file when it is saved.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "addin/host/Range.h"
#include "addin/host/Workbook.h"
#include "addin/host/Worksheet.h"
#include "hosts/embedded/EmbeddedApplication.h"
#include "hosts/embedded/formula/EmbeddedFormulaService.h"
#include "hosts/embedded/io/FileLayer.h"
#include "VariantPrinter.h"
#include "TestPaths.h"

namespace tf::formula {
namespace {

std::filesystem::path Scratch() {
  const char* base = std::getenv("TF_BINARY_DIR");
  std::filesystem::path dir = base ? std::filesystem::path(base) / "test-scratch" / "formula"
                                   : std::filesystem::temp_directory_path() / "tf-formula";
  std::filesystem::create_directories(dir);
  return dir;
}

TEST(EngineFile, FormulasWithoutResultsAreCalculatedOnOpenAndSavedWithResults) {
  static embedded::io::FileLayer files;
  const std::filesystem::path fixture =
      std::filesystem::path(tf::test::SourceDir()) / "tests/hosts/embedded/formula/fixtures/no-cached-results.xlsx";
  const std::filesystem::path copy = Scratch() / "no-cached-results.xlsx";
  std::filesystem::copy_file(fixture, copy, std::filesystem::copy_options::overwrite_existing);
  const std::filesystem::path saved = Scratch() / "with-results.xlsx";
  std::filesystem::remove(saved);
  {
    embedded::EngineServices services;
    services.fileIo = &files;
    services.formulas = formula::MakeFormulaService;
    auto app = embedded::CreateEmbeddedApplication(services);
    auto book = app->OpenWorkbook(copy.string());
    auto data = book->Worksheet("Data");
    EXPECT_EQ(data->Range("B1").Value(), Variant(20.0));
    EXPECT_NEAR(data->Range("B2").Value().Number(), 40.0 / 3, 1e-12);
    EXPECT_EQ(data->Range("B3").Value(), Variant("small"));
    EXPECT_EQ(data->Range("B4").Value(), Variant(60.0));
    EXPECT_NEAR(data->Range("B5").Value().Number(), 40.0 / 3, 1e-12);
    EXPECT_NEAR(data->Range("B6").Value().Number(), std::sqrt(28.0 / 3), 1e-12);
    EXPECT_EQ(data->Range("B7").Value(), Variant::Error(kCircularError));
    EXPECT_EQ(data->Range("B1").Formula(), "=SUM(A1:A3)");
    book->SaveAs(saved.string());
  }
  // Opened again without any calculation, the file itself holds the results.
  embedded::EngineServices plain;
  plain.fileIo = &files;
  auto app = embedded::CreateEmbeddedApplication(plain);
  auto book = app->OpenWorkbook(saved.string());
  auto data = book->Worksheet("Data");
  EXPECT_EQ(data->Range("B1").Value(), Variant(20.0));
  EXPECT_EQ(data->Range("B3").Value(), Variant("small"));
  EXPECT_EQ(data->Range("B4").Value(), Variant(60.0));
  EXPECT_EQ(data->Range("B4").Formula(), "=Other!A1*B1");
}

}  // namespace
}  // namespace tf::formula

#pragma once
// The table model's tests run against the embedded engine: an application with one new
// workbook, installed as the program's host application, preferences in a scratch folder, and
// a scripted Ui that records what the user would have seen.

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "addin/ProgramState.h"
#include "addin/ScriptedUi.h"
#include "addin/TestSupport.h"
#include "addin/host/Application.h"
#include "addin/host/Range.h"
#include "addin/host/Workbook.h"
#include "addin/host/Worksheet.h"
#include "addin/modPerUser.h"
#include "base/Convert.h"
#include "base/Variant.h"
#include "hosts/embedded/EmbeddedApplication.h"
#include "hosts/embedded/formula/EmbeddedFormulaService.h"
#include "table/TableSettings.h"

namespace tf {
// Values in test failure messages: their type and text.
inline void PrintTo(const Variant& v, std::ostream* os) {
  *os << v.TypeName() << "(" << (v.IsError() ? std::string(ErrorText(v.Error())) : ToText(v).value_or("")) << ")";
}
}  // namespace tf

namespace tf::test {

class TableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ForgetTagMark();
    savedDateFormat_ = gState().sDateFormat;
    savedEntireRow_ = gState().bTagEntireRow;
    gState().sDateFormat = "dd-mmm-yyyy";
    gState().bTagEntireRow = false;
    embedded::EngineServices services;
    services.formulas = formula::MakeFormulaService;
    app = embedded::CreateEmbeddedApplication(services);
    gState().application = app.get();
    book = app->AddWorkbook();
    sheet = book->ActiveSheet();
    sheet->SetName("Sales");
  }
  void TearDown() override {
    gState().application = nullptr;
    gState().sDateFormat = savedDateFormat_;
    gState().bTagEntireRow = savedEntireRow_;
    ForgetTagMark();
  }

  host::Range R(const std::string& address) const { return sheet->Range(address); }
  static host::Range R(const host::WorksheetPtr& ws, const std::string& address) { return ws->Range(address); }

  // Writes rows of values from the top-left cell down (texts as texts, exactly).
  static void Fill(const host::WorksheetPtr& ws, std::initializer_list<std::initializer_list<Variant>> rows,
                   std::int32_t row = 1, std::int32_t col = 1) {
    std::int32_t r = row;
    for (const auto& values : rows) {
      std::int32_t c = col;
      for (const Variant& v : values) {
        if (!v.IsEmpty()) ws->SetValue(host::Area::Cell(r, c), v.IsString() ? Variant("'" + v.Text()) : v);
        ++c;
      }
      ++r;
    }
  }
  void Fill(std::initializer_list<std::initializer_list<Variant>> rows, std::int32_t row = 1, std::int32_t col = 1) {
    Fill(sheet, rows, row, col);
  }
  // A column's values as shown, rows first..last.
  static std::vector<std::string> Texts(const host::WorksheetPtr& ws, std::int32_t col, std::int32_t first,
                                        std::int32_t last) {
    std::vector<std::string> out;
    for (std::int32_t r = first; r <= last; ++r) out.push_back(ws->GetText(r, col));
    return out;
  }
  std::vector<std::string> Texts(std::int32_t col, std::int32_t first, std::int32_t last) const {
    return Texts(sheet, col, first, last);
  }
  static void SetPreference(const std::string& key, const std::string& value) {
    modPerUser::SaveUserSetting("Settings", key, value);
  }

  ScratchPreferences prefs;
  ScriptedUi ui;
  ScriptedUi::Scope uiScope{ui};
  std::shared_ptr<embedded::EmbeddedApplication> app;
  host::WorkbookPtr book;
  host::WorksheetPtr sheet;

 private:
  std::string savedDateFormat_;
  bool savedEntireRow_ = false;
};

}  // namespace tf::test

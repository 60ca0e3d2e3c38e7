#pragma once
// Commands run on a database table in place against the same command run on the table
// imported into a sheet: both through the program as a user runs them (tallyframe import, then
// tallyframe run on the sheet; tallyframe run --source on the table), and the two saved result
// sheets compared cell by cell (values, as shown, and the description comment but its source
// line). The table is made through the driver itself, so the same rows serve every driver.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "addin/host/Workbook.h"
#include "addin/host/Worksheet.h"
#include "apps/ProgramRunner.h"
#include "base/Block.h"
#include "hosts/embedded/EmbeddedApplication.h"
#include "hosts/embedded/io/FileLayer.h"
#include "import/OdbcConnections.h"

namespace tf::test {

class InPlaceTest : public ::testing::Test {
 protected:
  // The driver's connection string (with any password) and how it spells the column types.
  virtual std::string Connect() = 0;
  virtual std::string AmountType() = 0;
  virtual std::string DropTable() = 0;

  // payments(id, vendor, region, amount, tax): blanks, negatives, zeros, a repeated amount,
  // a missing vendor.
  void MakePayments() {
    odbc::OdbcConnections c;
    ASSERT_TRUE(c.Open(0, Connect())) << c.LastErrorText(0);
    Exec(c, DropTable());
    Exec(c, "CREATE TABLE payments (id INTEGER, vendor VARCHAR(20), region VARCHAR(10), amount " + AmountType() +
                ", tax " + AmountType() + ")");
    std::ostringstream rows;
    const char* vendors[] = {"Acme", "Bolt", "Core", "Delta", "Echo"};
    const char* regions[] = {"West", "East", "North"};
    for (int i = 1; i <= 40; ++i) {
      std::string amount = std::to_string((i * 37 % 101) - 20) + "." + std::to_string(i % 10) + "5";
      if (i % 9 == 0) amount = "NULL";
      if (i % 11 == 0) amount = "0";
      if (i % 7 == 0) amount = "42.5";  // the one value that repeats most
      const std::string vendor = i == 13 ? "NULL" : "'" + std::string(vendors[i % 5]) + "'";
      rows << (i == 1 ? "" : ", ") << "(" << i << ", " << vendor << ", '" << regions[i % 3] << "', " << amount << ", "
           << (i % 4 == 0 ? std::string("NULL") : std::to_string(i * 1.25)) << ")";
    }
    Exec(c, "INSERT INTO payments VALUES " + rows.str());
  }
  // payments made anew with the given columns and rows ("(1, 2.5), (2, NULL)").
  void RemakePayments(const std::string& columns, const std::string& rows) {
    odbc::OdbcConnections c;
    ASSERT_TRUE(c.Open(0, Connect())) << c.LastErrorText(0);
    Exec(c, DropTable());
    Exec(c, "CREATE TABLE payments (" + columns + ")");
    Exec(c, "INSERT INTO payments VALUES " + rows);
  }
  // payments(id, vendor, posted, stamp, amount) for the aging on 31 March 2023 with limits 30,
  // 60, 90: dates on each side of every limit (31 March itself, 1 March at 30 days, 28 February
  // at 31, 1 February at 58, 30 and 29 January at 60 and 61, 31 and 30 December at 90 and 91,
  // a year before, after the as-of date), timestamps at noon whose half-day ages round to the
  // even day, blanks, vendors differing in case only, negative, zero and missing amounts; then
  // `more` rows as the driver takes them.
  void MakeAgingTable(const std::string& dateType, const std::string& stampType, const std::vector<std::string>& more = {}) {
    odbc::OdbcConnections c;
    ASSERT_TRUE(c.Open(0, Connect())) << c.LastErrorText(0);
    Exec(c, DropTable());
    Exec(c, "CREATE TABLE payments (id INTEGER, vendor VARCHAR(20), posted " + dateType + ", stamp " + stampType +
                ", amount " + AmountType() + ")");
    const char* dates[] = {"2023-03-31", "2023-04-15", "2023-03-01", "2023-02-28", "2023-02-01", "2023-01-30",
                           "2023-01-29", "2022-12-31", "2022-12-30", "2022-03-31", "2023-03-30", "2023-02-15"};
    const char* stamps[] = {"2023-03-01 12:00:00", "2023-02-28 12:00:00", "2023-01-30 12:00:00", "2023-03-30 12:00:00",
                            "2023-03-31 00:00:00", "2023-01-29 18:30:00"};
    const char* vendors[] = {"'Acme'", "'Bolt'", "'ACME'", "NULL", "'Core'"};
    std::ostringstream rows;
    for (int i = 1; i <= 36; ++i) {
      const std::string posted = i % 13 == 0 ? std::string("NULL") : "'" + std::string(dates[i % 12]) + "'";
      const std::string stamp = i % 17 == 0 ? std::string("NULL") : "'" + std::string(stamps[i % 6]) + "'";
      std::string amount = std::to_string((i * 37 % 101) - 30) + ".25";
      if (i % 10 == 0) amount = "NULL";
      if (i % 11 == 0) amount = "0";
      rows << (i == 1 ? "" : ", ") << "(" << i << ", " << vendors[i % 5] << ", " << posted << ", " << stamp << ", "
           << amount << ")";
    }
    for (const std::string& r : more) rows << ", " << r;
    Exec(c, "INSERT INTO payments VALUES " + rows.str());
  }
  static void Exec(odbc::OdbcConnections& c, const std::string& sql) {
    ASSERT_TRUE(c.Execute(0, sql)) << c.LastErrorText(0) << " in " << sql;
  }

  ProgramResult Run(const std::vector<std::string>& args) { return runner.Run(args); }

  // The command on the imported sheet and in place; both must succeed.
  // `flags` (such as the answer to a question) go to both runs.
  void RunBoth(const std::string& command, const std::vector<std::string>& sets, const std::vector<std::string>& flags = {}) {
    ProgramResult r = Run({"import", runner.Path("new.xlsx"), "--connect", Connect(), "--table", "payments", "-o",
                           runner.Path("imported.xlsx")});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> onSheet{"run", runner.Path("imported.xlsx"), command, "--sheet", "payments"};
    std::vector<std::string> inPlace{"run", "--source", Connect(), "--table", "payments", command};
    for (const std::string& s : sets) {
      for (auto* v : {&onSheet, &inPlace}) {
        v->push_back("--set");
        v->push_back(s);
      }
    }
    for (auto* v : {&onSheet, &inPlace}) v->insert(v->end(), flags.begin(), flags.end());
    onSheet.insert(onSheet.end(), {"-o", SheetOut()});
    inPlace.insert(inPlace.end(), {"-o", InPlaceOut()});
    r = Run(onSheet);
    ASSERT_EQ(r.status, 0) << r.err;
    r = Run(inPlace);
    ASSERT_EQ(r.status, 0) << r.err;
    inPlaceErr = r.err;
  }
  std::string SheetOut() const { return runner.Path("sheet.xlsx"); }
  std::string InPlaceOut() const { return runner.Path("inplace.xlsx"); }

  // The two result sheets hold the same cells; the in-place book holds nothing else. Returns
  // the in-place result's description.
  std::string ExpectSameResult() {
    auto app = embedded::CreateEmbeddedApplication(Services());
    host::WorkbookPtr sheetBook = app->OpenWorkbook(SheetOut());
    host::WorkbookPtr placeBook = app->OpenWorkbook(InPlaceOut());
    EXPECT_TRUE(sheetBook && placeBook);
    if (!sheetBook || !placeBook) return std::string();
    EXPECT_EQ(placeBook->WorksheetCount(), 1);
    host::WorksheetPtr place = placeBook->WorksheetAt(1);
    host::WorksheetPtr sheet = sheetBook->FindWorksheet(place->Name());
    EXPECT_TRUE(sheet) << "no sheet " << place->Name() << " in the result on the sheet";
    if (!sheet) return std::string();
    const host::Area a = sheet->UsedArea();
    const host::Area b = place->UsedArea();
    EXPECT_EQ(a.row2, b.row2);
    EXPECT_EQ(a.col2, b.col2);
    for (std::int32_t r = 1; r <= std::min(a.row2, b.row2); ++r) {
      for (std::int32_t c = 1; c <= std::min(a.col2, b.col2); ++c) {
        const Variant x = sheet->GetValues(host::Area::Cell(r, c))(1, 1);
        const Variant y = place->GetValues(host::Area::Cell(r, c))(1, 1);
        if (x.IsNumber() && y.IsNumber()) {
          EXPECT_NEAR(x.Number(), y.Number(), 1e-9 * std::max(1.0, std::fabs(x.Number()))) << "row " << r << " col " << c;
        } else {
          EXPECT_EQ(x, y) << "row " << r << " col " << c;
        }
        EXPECT_EQ(sheet->GetText(r, c), place->GetText(r, c)) << "row " << r << " col " << c;
      }
    }
    const auto comment = [](const host::WorksheetPtr& s) {
      auto c = s->GetComment(1, 1);
      return c ? c->text : std::string();
    };
    const std::string onSheet = comment(sheet);
    const std::string inPlace = comment(place);
    // The same lines but the sheet's "From" line and the table's "Source" line.
    const auto withoutSource = [](const std::string& t) {
      std::string kept, line;
      std::istringstream in(t);
      while (std::getline(in, line)) {
        if (line.rfind("From ", 0) == 0 || line.rfind("Source: ", 0) == 0) continue;
        kept += line + "\n";
      }
      return kept;
    };
    EXPECT_EQ(withoutSource(onSheet), withoutSource(inPlace));
    EXPECT_NE(withoutSource(inPlace), inPlace);  // the source line was there
    return inPlace;
  }

  ProgramRunner runner;
  embedded::io::FileLayer fileLayer;
  std::string inPlaceErr;

  embedded::EngineServices Services() {
    embedded::EngineServices services;
    services.fileIo = &fileLayer;
    return services;
  }
};

}  // namespace tf::test

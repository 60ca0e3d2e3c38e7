#pragma once
// The output blocks of digital analysis, written through the result writer's default output
// one row at a time: every block opens with its title line (bold) and the subset title, then
// its caption row, body and closing rows. Amounts, proportions and counts are written as
// numbers with the block's number formats (so that the charts and the user's own formulas can
// read them); the writer's format queue applies the formats and the bold cells at the flush.
//
// Condensed digit tables and charts are collected while writing and applied by Finish, after
// the values have reached the sheet.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "addin/host/Chart.h"
#include "addin/host/Worksheet.h"
#include "audit/modBenford.h"

namespace tf {

class BenfordReport {
 public:
  // Starts writing at `firstRow` of the sheet.
  BenfordReport(host::WorksheetPtr sheet, std::int32_t firstRow, std::string columnName, bool condensed, bool charts);

  // The sheet row the next block starts on.
  std::int32_t CurrentRow() const;

  void benfordProfileTestOutput(const std::string& subsetTitle, const modBenford::ProfileResult& profile);
  // The five digit tests (first, second, first two, first three, last two digits).
  void DigitTestOutput(const std::string& subsetTitle, const modBenford::DigitTestResult& result);
  void benfordNumberDuplicationTestOutput(const std::string& subsetTitle,
                                          const std::vector<modBenford::DuplicateRecord>& top);
  void benfordSubsetNFFTestOutput(const std::string& subsetTitle, const modBenford::NffResult& nff);
  void benfordSubsetNumberDuplicationTestOutput(const std::string& subsetTitle, const std::vector<double>& twice);
  // Nothing is written when no amount is round.
  void benfordSubsetRoundNumbersTestOutput(const std::string& subsetTitle, const std::vector<double>& multiples,
                                           std::int32_t roundItems);
  void benfordSubsetRSFTestOutput(const std::string& subsetTitle, std::optional<double> rsf);
  void benfordSubsetSSSTestOutput(const std::string& subsetTitle, const std::vector<std::string>& fields,
                                  const std::vector<modBenford::SameGroup>& groups);
  void benfordSubsetSSDTestOutput(const std::string& subsetTitle, const std::vector<std::string>& fields,
                                  const std::vector<modBenford::SameGroup>& groups);

  // Flushes the values and formats, hides the condensed rows, adds the charts and fits the
  // columns.
  void Finish();

  // The conformity reading of a MAD, as the block writes it.
  static std::string ConformityText(modBenford::Conformity conformity);

 private:
  void benfordTestOutputHeader(const std::string& title, const std::string& subsetTitle);
  void Cell(std::int32_t column, const Variant& value);
  void NextRow();
  void Bold(std::int32_t firstColumn, std::int32_t lastColumn);
  void FormatColumn(std::int32_t column, std::int32_t firstRow, std::int32_t lastRow, const std::string& format);

  host::WorksheetPtr sheet_;
  std::string column_;
  bool condensed_;
  bool charts_;
  std::vector<std::pair<std::int32_t, std::int32_t>> hidden_;
  std::vector<host::ChartSpec> chartSpecs_;
};

}  // namespace tf

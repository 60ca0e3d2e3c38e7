#pragma once
// The engine of the Compare Sheets command: the group totals of two sheets side by side. Each
// sheet's rows are grouped by its own group columns (paired by position: the first group
// column of sheet 1 with the first of sheet 2 ...) and its value columns totalled (paired the
// same way). The output holds one row per key found on either sheet, in key order: the key,
// then for each value pair the total on sheet 1, the total on sheet 2 and the difference
// (sheet 1 minus sheet 2), then each sheet's row count and a status naming the keys found on
// one side only. A side without the key totals 0. Cells that hold no number add nothing.

#include <cstdint>
#include <string>
#include <vector>

#include "addin/host/Worksheet.h"

namespace tf {

class clsWorksheetSchema;

class clsCompareSheets {
 public:
  clsCompareSheets();
  ~clsCompareSheets();
  clsCompareSheets(const clsCompareSheets&) = delete;
  clsCompareSheets& operator=(const clsCompareSheets&) = delete;

  clsWorksheetSchema* Source1 = nullptr;
  clsWorksheetSchema* Source2 = nullptr;
  std::vector<std::int32_t> Groups1, Groups2;  // the same count on both sides, at least one
  std::vector<std::int32_t> Values1, Values2;  // the same count on both sides (may be none)
  host::WorksheetPtr OutputSheet;              // a blank sheet that receives the table from A1

  // False on bad arguments or a host failure (the reason in Error()); a cancel request keeps
  // the keys totalled so far (Cancelled() then tells).
  bool Run();
  std::int32_t ResultRows() const { return resultRows_; }
  std::int32_t OnlyIn1() const { return onlyIn1_; }
  std::int32_t OnlyIn2() const { return onlyIn2_; }
  std::int32_t Differing() const { return differing_; }
  bool Cancelled() const { return cancelled_; }
  const std::string& Error() const { return error_; }

  // The texts of the status column.
  static std::string StatusBoth();
  static std::string StatusOnlyIn(const std::string& sheetName);

 private:
  std::int32_t resultRows_ = 0;
  std::int32_t onlyIn1_ = 0;
  std::int32_t onlyIn2_ = 0;
  std::int32_t differing_ = 0;
  bool cancelled_ = false;
  std::string error_;
};

}  // namespace tf

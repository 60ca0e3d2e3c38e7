#pragma once
// The formula builder of Query By Formula: the formula is put together from the sheet's
// columns (each as its cell in the first data row, so that it moves with every row), operators,
// the worksheet functions of the resource text block "ExcelFunctions", cell references picked
// on the sheet and values (texts quoted, dates as DATE(y, m, d)); it can be saved to and loaded
// from formula files, and goes back to the Query By Formula dialog that opened it.
//
// Controls: txtFormula, lstColumns + cmdAddColumn, lstOperators + cmdAddOperator,
// lstFunctions + cmdAddFunction, txtValue + cmdAddValue, cmdCellRef ("@cell"), cmdClear,
// cmdSave, cmdLoad, cmdDone, cmdCancel.

#include <memory>
#include <optional>
#include <string>

#include "addin/Form.h"

namespace tf {

class clsWorksheetSchema;

class frmBuildCriteria : public Form {
 public:
  // The first line of a formula file.
  static constexpr const char* kFileHeader = "Tallyframe Formula Save File";

  frmBuildCriteria();
  ~frmBuildCriteria() override;

  bool Initialize() override;
  void cmdAddColumn_Click();
  void cmdAddOperator_Click();
  void cmdAddFunction_Click();
  void cmdAddValue_Click();
  void cmdCellRef_Click();
  void cmdClear_Click();
  void cmdSave_Click();
  void cmdLoad_Click();
  void cmdDone_Click();
  void cmdCancel_Click() { Unload(); }

  // A value as the formula writes it: a number as is, a date as DATE(y, m, d), anything else
  // as a quoted text.
  static std::string ValueLiteral(const std::string& value);
  // The formula file's text, and the formula read back from one (nothing when the text is not
  // a formula file).
  static std::string FileText(const std::string& formula);
  static std::optional<std::string> FormulaOfFile(const std::string& text);

 private:
  void Append(const std::string& piece);
  std::unique_ptr<clsWorksheetSchema> schema_;
};

}  // namespace tf

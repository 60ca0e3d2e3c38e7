#pragma once
// The Split Column command: new columns derived from the chosen columns of the active sheet,
// appended after the last column (before a tag column), each with a header comment telling how
// it was made. The checked options that fit a column's type apply to it:
//   "Text and Number Columns"  chkLeft (txtLeftN characters, column txtLeft), chkRight
//                              (txtRightN, txtRight), chkMid (txtMidN from txtMidStart, txtMid)
//   "Date Columns Only"        chkYear (txtYear), chkMonth (txtMonth), chkDay (txtDay),
//                              chkDow (txtDow, Sunday = 1)
//   "Text Columns Only"        chkWords: at most txtWordMax words cut at cmbWordDelim ("Space",
//                              "Tab" or any one character), with cmbWordDelimAlt ("None" or a
//                              character) counting as the delimiter; columns txtWord1, txtWord2 ...
// Controls: lstColumns ("Column(s) To Split", several may be chosen), the options above, cmdDone,
// cmdCancel. A sheet never grows beyond 255 columns.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "addin/Form.h"
#include "table/clsWorksheetSchema.h"
#include "transform/ColumnSplitter.h"

namespace tf {

class frmSplitColumn : public Form {
 public:
  // The widest sheet the command makes.
  static constexpr std::int32_t kMaxColumns = 255;

  frmSplitColumn();
  bool Initialize() override;
  void EmitControlLines(ScriptBuffer& buffer) const override;

  void cmdDone_Click();
  void cmdCancel_Click() { Unload(); }

  // The columns the last run created, in order.
  const std::vector<std::int32_t>& CreatedColumns() const { return created_; }

 private:
  // The checked options; nothing after telling the user which one is wrong.
  std::optional<std::vector<SplitOption>> ReadOptions();
  // The command itself; False when refused (the dialog stays open) or not finished.
  bool Produce();

  clsWorksheetSchema schema_;
  std::vector<std::int32_t> created_;
};

}  // namespace tf

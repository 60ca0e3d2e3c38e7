#pragma once
// The fields of the same-same tests: three lists lstSame(0..2) of the sheet's columns,
// captioned "Same", "Same", "Same" (Same-same-same) or "Same", "Same", "Different"
// (Same-same-different). OK (cmdOK) needs a column in every list, all three different, and
// unloads the dialog; Cancel (cmdCancel) ends the digital analysis run that opened it.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "addin/Form.h"

namespace tf {

class clsWorksheetSchema;

class frmBenfordSameSame : public Form {
 public:
  static constexpr int kFields = 3;

  // different: the Same-same-different form of the dialog.
  explicit frmBenfordSameSame(bool different = false);

  // Lists the schema's data columns in the three lists (each item carrying its column).
  void FillFields(const clsWorksheetSchema& schema);

  void cmdOK_Click();
  void cmdCancel_Click();
  std::string MainAction() const override { return "cmdOK_Click"; }

  // The language database holds the dialog's Same-same-same texts; the Same-same-different
  // form keeps its own title and third caption, in the user's language.
  void SetTitle(std::string_view title) override;
  bool SetControlCaption(std::string_view name, int index, std::string_view caption) override;

  bool Accepted() const { return accepted_; }
  bool Cancelled() const { return cancelled_; }
  // After OK: the chosen columns and their names.
  const std::array<std::int32_t, kFields>& Columns() const { return columns_; }
  const std::array<std::string, kFields>& Names() const { return names_; }

 private:
  bool different_;
  std::array<std::int32_t, kFields> columns_{};
  std::array<std::string, kFields> names_;
  bool accepted_ = false;
  bool cancelled_ = false;
};

}  // namespace tf

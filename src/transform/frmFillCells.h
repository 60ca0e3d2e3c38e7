#pragma once
// The Fill Cells command: values written into the cells of the current selection (the whole
// selection: the dispatcher does not cut it to the used range), either into its empty cells
// only or over every cell (Replace). Four tabs choose the fill by their keys:
//   "Fixed"        one value: optFixed(0) text txtFixedText, (1) number txtFixedNumber,
//                  (2) date dtpFixedDate
//   "Incremental"  a series: optIncremental(0) numbers from txtIncStart by txtIncrement with
//                  txtIncDecs decimals (0 to 4), (1) dates from dtpIncStart by txtIncDays days
//   "Random"       optRandom(0) numbers from txtRandomStart to txtRandomEnd with txtRandomDecs
//                  decimals, (1) whole days from dtpRandomStart to dtpRandomEnd
//   "RandomItems"  items drawn from the ranges in txtRandomItemRange (addresses separated by
//                  commas; cmdRandomRange, "Select Column Range", adds one picked on the sheet):
//                  one item from each range, joined by txtRandomItemSeparator when there are
//                  several
// Controls: tabFill (the tab, by key), optOutputCells(0) empty cells only, (1) Replace; the
// tabs' controls above; cmdFill (the action), cmdCancel. Date fills need Replace. Random values
// come from the program's one repeatable generator.

#include <cstdint>
#include <optional>
#include <string>

#include "addin/Form.h"
#include "transform/CellFiller.h"

namespace tf {

class frmFillCells : public Form {
 public:
  frmFillCells();
  bool Initialize() override;
  std::string MainAction() const override { return "cmdFill_Click"; }

  void cmdFill_Click();
  void cmdCancel_Click() { Unload(); }
  void cmdRandomRange_Click();

  // The tab keys, in tab order.
  static const char* const kTabKeys[4];

 private:
  // The fill the controls ask for; nothing after telling the user what is missing or wrong.
  std::optional<FillOptions> ReadOptions();
  bool Replace() const;
  // The cells the fill may visit (at least 1).
  static std::int64_t SelectedCellCount();
  std::optional<FillOptions> ReadRandomItems();
};

}  // namespace tf

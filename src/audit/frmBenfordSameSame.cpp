/*
 * Builds the three field lists of the same-same dialogs and, on OK, records the chosen column
 * numbers and names. The different flag picks the Same-same-different title and third label over
 * the Same-same-same ones. The lists start empty, so FillFields must run before OK can succeed.
 * SetTitle and SetControlCaption override the base so that texts applied later cannot replace the
 * Different form's own title and third caption.
 */
#include "audit/frmBenfordSameSame.h"

#include "resources/Messages.h"
#include "table/TableHost.h"
#include "table/clsWorksheetSchema.h"

namespace tf {

frmBenfordSameSame::frmBenfordSameSame(bool different)
    : Form("frmBenfordSameSame", different ? "Select Fields For Same, Same, Different Test"
                                           : "Select Fields For Same, Same, Same Test"),
      different_(different) {
  for (int i = 0; i < kFields; ++i) {
    AddControl(ControlKind::Label, "lblSame", i).SetCaption(i == 2 && different ? "Different" : "Same");
    AddControl(ControlKind::ListBox, "lstSame", i);
  }
  AddControl(ControlKind::CommandButton, "cmdOK").SetCaption("OK");
  AddControl(ControlKind::CommandButton, "cmdCancel").SetCaption("Cancel");
  AddAction("cmdOK_Click", [this] { cmdOK_Click(); });
  AddAction("cmdCancel_Click", [this] { cmdCancel_Click(); });
  SetCommandDialog(false);
}

void frmBenfordSameSame::SetTitle(std::string_view title) {
  // The Different form always keeps message 1292 whatever title is passed; the Same form takes the
  // passed title.
  Form::SetTitle(different_ ? Msg(1292, "Select Fields For Same, Same, Different Test") : std::string(title));
}

bool frmBenfordSameSame::SetControlCaption(std::string_view name, int index, std::string_view caption) {
  // Only the third label of the Different form is pinned; every other caption passes through
  // unchanged.
  if (different_ && name == "lblSame" && index == 2) return Form::SetControlCaption(name, index, Msg(1293, "Different"));
  return Form::SetControlCaption(name, index, caption);
}

void frmBenfordSameSame::FillFields(const clsWorksheetSchema& schema) {
  for (int i = 0; i < kFields; ++i) {
    Control& list = Get("lstSame", i);
    list.Clear();
    // Columns are numbered from 1, and every data column is listed whatever its type. The item
    // data keeps the column number, so headers that read alike stay apart.
    for (std::int32_t c = 1; c <= schema.nDataCols(); ++c) {
      list.AddItem(schema.ColumnName(c));
      list.SetItemData(list.ListCount() - 1, c);
    }
  }
}

void frmBenfordSameSame::cmdOK_Click() {
  for (int i = 0; i < kFields; ++i) {
    const Control& list = Get("lstSame", i);
    if (list.ListIndex() < 0) {
      ShowMessage(Msg(1257, "You must select a name from each column"));
      return;
    }
    // The column comes from the item data, not the text, because two columns may share a name.
    columns_[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(list.ItemData(list.ListIndex()));
    names_[static_cast<std::size_t>(i)] = list.List(list.ListIndex());
  }
  // The comparison is by column number. A repeated pick keeps the dialog open without setting
  // Accepted, and columns_ and names_ hold the refused picks until the next OK.
  if (columns_[0] == columns_[1] || columns_[0] == columns_[2] || columns_[1] == columns_[2]) {
    ShowMessage(Msg(1258, "You must select a different name from each column"));
    return;
  }
  accepted_ = true;
  Unload();
}

void frmBenfordSameSame::cmdCancel_Click() {
  cancelled_ = true;
  Unload();
}

}  // namespace tf

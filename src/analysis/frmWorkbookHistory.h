#pragma once
// Workbook History/Favorites: the workbooks recently opened or closed, newest first, with
// their favourite and automatic-open marks and categories. A tool window: its buttons act on
// the entry whose number is in txtEntry and keep it open; Done closes it, showing the list as
// a message (what the command line prints). Every change is written to the preferences at
// once, on the list as it is stored then, so workbooks another copy of the program recorded
// meanwhile are kept; the chosen entry is found again by its path.
//
// Controls, in dialog order:
//   grdHistory   # | Workbook | Date | Favorite | Auto Open | Category | User | Machine
//   txtEntry     the number of the chosen entry (1 to the number of entries)
//   txtCategory  the category cmdCategory gives the entry
//   cmdOpen, cmdFavorite, cmdAutoOpen, cmdCategory, cmdRemove, cmdCleanUp, cmdNavigator,
//   cmdRefresh, cmdDone

#include <memory>
#include <optional>
#include <string>

#include "addin/Form.h"

namespace tf {

class clsWorkbookHistory;

class frmWorkbookHistory : public Form {
 public:
  frmWorkbookHistory();
  ~frmWorkbookHistory() override;

  bool Initialize() override;
  void cmdOpen_Click();
  void cmdFavorite_Click();
  void cmdAutoOpen_Click();
  void cmdCategory_Click();
  void cmdRemove_Click();
  void cmdCleanUp_Click();
  void cmdNavigator_Click();
  void cmdRefresh_Click() { Fill(); }
  void cmdDone_Click();

  // The list as text, one line per entry.
  std::string Listing() const;

 private:
  void Fill();
  // The chosen entry's position in the list as stored now, or nullopt after telling the user.
  std::optional<int> ChosenEntry();
  // Writes the list; false after telling the user.
  bool Save();

  std::unique_ptr<clsWorkbookHistory> history_;
};

}  // namespace tf

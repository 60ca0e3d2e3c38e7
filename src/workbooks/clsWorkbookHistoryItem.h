#pragma once
// One entry of the workbook history: a workbook the user opened or closed.

#include <string>

namespace tf {

struct clsWorkbookHistoryItem {
  std::string path;       // full path of the workbook (folder and file name)
  double dt = 0.0;        // when it was last recorded (date serial)
  short Favorite = 0;     // 1 when marked as a favourite
  short AutoOpen = 0;     // 1 when it opens automatically at start-up
  std::string Category;   // free category chosen by the user
  std::string User;       // operating-system user at recording time
  std::string Machine;    // computer name
  std::string Domain;     // network domain
};

}  // namespace tf

#pragma once
// The database table a macro's step works on in place: the source connected, its stand-in
// sheet added to the active workbook (a new workbook when none is open) and active, and the
// source in force for the commands until the step closes it; the stand-in sheet then goes and
// the step's results stay in the workbook. One per process, behind the hooks of
// analysis/InPlaceTables.h.

#include <memory>
#include <string>

#include "addin/host/Workbook.h"

namespace tf {
class InPlaceSourceScope;
}

namespace tf::dbsource {

class DbTableSource;

class InPlaceTableSession {
 public:
  InPlaceTableSession();
  ~InPlaceTableSession();
  InPlaceTableSession(const InPlaceTableSession&) = delete;
  InPlaceTableSession& operator=(const InPlaceTableSession&) = delete;

  // Lets macros of this process open tables through this session.
  static void Register();

  // Empty when the table is open, else why not (nothing is left open then).
  std::string Open(const std::string& connect, const std::string& table, const std::string& query);
  void Close();

 private:
  std::unique_ptr<DbTableSource> source_;
  std::unique_ptr<InPlaceSourceScope> scope_;
  host::WorkbookPtr book_;
  std::string sheet_;
};

}  // namespace tf::dbsource

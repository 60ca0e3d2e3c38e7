#pragma once
// A database table opened in place by a macro's step. A recorded step on a table names its
// source (a connection string without its password, and the table or the SELECT); played back,
// it opens the table first, so that the step's dialog sees the table's stand-in sheet and the
// server does the work, and closes it after. The layers a macro runs in cannot reach a database
// themselves: the program that can registers how to open one.

#include <functional>
#include <string>

namespace tf {

struct InPlaceTableHooks {
  // Opens the table (or the SELECT) of the data source in place and makes its stand-in sheet
  // the active sheet; an empty text when done, else why not.
  std::function<std::string(const std::string& connect, const std::string& table, const std::string& query)> open;
  // Ends the table opened last (its stand-in sheet goes, the results stay); nothing when none.
  std::function<void()> close;
};

void SetInPlaceTableHooks(InPlaceTableHooks hooks);

// Empty when opened, else the reason (also when this program registered no way to open one).
std::string OpenInPlaceTable(const std::string& connect, const std::string& table, const std::string& query);
void CloseInPlaceTable();

}  // namespace tf

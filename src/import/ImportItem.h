#pragma once
// One entry of the import list: a table or view of the source, or an SQL select statement
// (shown with the prefix "SQL: ").

#include <string>

namespace tf::odbc {

inline constexpr const char* kSqlPrefix = "SQL: ";

struct ImportItem {
  bool isSql = false;
  std::string schema;  // the table's schema, when the source has schemas
  std::string table;   // the table's name (empty for a statement)
  std::string sql;     // the statement (empty for a table)

  // The text the import list shows: the table's name, or "SQL: " and the statement.
  std::string Caption() const { return isSql ? std::string(kSqlPrefix) + sql : table; }
};

}  // namespace tf::odbc

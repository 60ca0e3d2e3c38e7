/*
 * Lists the driver manager's data sources or installed drivers. One generic loop passes a fresh
 * ODBC 3 environment to either SQLDataSourcesW or SQLDriversW, first with SQL_FETCH_FIRST and then
 * with SQL_FETCH_NEXT. It stops at the first call that does not succeed or at the entry limit.
 * Wide names and descriptions are converted to UTF-8.
 */
#include "import/DataSources.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>

#include "import/WideText.h"

namespace tf::odbc {

namespace {
std::string Narrow(const SQLWCHAR* s, SQLSMALLINT length, std::size_t capacity) {
  // A negative length counts as zero. The length is capped one short of the buffer, since a cut
  // value can report more characters than the buffer holds.
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(std::max<SQLSMALLINT>(length, 0)), capacity - 1);
  return ToUtf8(reinterpret_cast<const char16_t*>(s), n);
}

// An environment for one listing, freed however the listing ends.
class Environment {
 public:
  // A failed allocation leaves env_ null, which List treats as an empty list.
  Environment() {
    if (SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_) != SQL_SUCCESS) {
      env_ = nullptr;
      return;
    }
    // Declares ODBC 3 behaviour on the new environment before any listing call.
    SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  }
  ~Environment() {
    if (env_) SQLFreeHandle(SQL_HANDLE_ENV, env_);
  }
  Environment(const Environment&) = delete;
  Environment& operator=(const Environment&) = delete;
  SQLHENV get() const { return env_; }

 private:
  SQLHENV env_ = nullptr;
};

template <typename Call>
std::vector<DataSourceEntry> List(Call call, std::size_t limit) {
  std::vector<DataSourceEntry> out;
  Environment env;
  if (!env.get()) return out;
  SQLUSMALLINT direction = SQL_FETCH_FIRST;
  // Each round gets freshly zeroed buffers. Any result other than SQL_SUCCESS or
  // SQL_SUCCESS_WITH_INFO, the end of the list included, ends the listing.
  while (out.size() < limit) {
    SQLWCHAR name[512] = {};
    SQLWCHAR description[1024] = {};
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT descriptionLength = 0;
    const SQLRETURN r = call(env.get(), direction, name, static_cast<SQLSMALLINT>(std::size(name)), &nameLength,
                             description, static_cast<SQLSMALLINT>(std::size(description)), &descriptionLength);
    if (r != SQL_SUCCESS && r != SQL_SUCCESS_WITH_INFO) break;
    out.push_back({Narrow(name, nameLength, std::size(name)), Narrow(description, descriptionLength, std::size(description))});
    direction = SQL_FETCH_NEXT;
  }
  return out;
}
}  // namespace

std::vector<DataSourceEntry> ListDataSources() {
  return List(
      [](SQLHENV env, SQLUSMALLINT dir, SQLWCHAR* n, SQLSMALLINT nc, SQLSMALLINT* nl, SQLWCHAR* d, SQLSMALLINT dc,
         SQLSMALLINT* dl) { return SQLDataSourcesW(env, dir, n, nc, nl, d, dc, dl); },
      kMaxDataSources);
}

// Drivers are capped at 1024 entries rather than kMaxDataSources.
std::vector<DataSourceEntry> ListDrivers() {
  return List(
      [](SQLHENV env, SQLUSMALLINT dir, SQLWCHAR* n, SQLSMALLINT nc, SQLSMALLINT* nl, SQLWCHAR* d, SQLSMALLINT dc,
         SQLSMALLINT* dl) { return SQLDriversW(env, dir, n, nc, nl, d, dc, dl); },
      1024);
}

}  // namespace tf::odbc

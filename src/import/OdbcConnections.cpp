/*
 * Keeps a fixed table of ODBC slots and drives the wide-character driver calls on them. Open
 * builds the environment and the connection, OpenStatement adds one statement, and the catalog,
 * execute, fetch and data calls all run on that statement. A slot's state moves from Free through
 * Environment and Connected to Statement, and back through CloseStatement, Close or FreeAll, which
 * release the handles in reverse order. Errors come from diagnostic record 1 into the slot, with
 * any password values masked. The error accessors read a slot even when it is free, so a failed
 * Open still reports why.
 */
#include "import/OdbcConnections.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>

#include "addin/TraceLog.h"
#include "import/ConnectionString.h"
#include "import/WideText.h"
#include "resources/Messages.h"

// Wide, W and Narrow reinterpret buffers between SQLWCHAR and char16_t, which holds only when both
// types have the same size.
static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "the wide calls are bridged as UTF-16");

namespace tf::odbc {

namespace {
// A static empty string lets the error accessors return a reference for a slot number out of
// range.
const std::string kEmpty;

std::u16string Wide(std::string_view s) { return ToUtf16(s); }
SQLWCHAR* W(std::u16string& s) { return reinterpret_cast<SQLWCHAR*>(s.data()); }
std::string Narrow(const SQLWCHAR* s, std::size_t n) { return ToUtf8(reinterpret_cast<const char16_t*>(s), n); }

// Both success codes count as success but SQL_NO_DATA does not, so callers that expect it test for
// it before calling Ok.
bool Ok(SQLRETURN r) { return r == SQL_SUCCESS || r == SQL_SUCCESS_WITH_INFO; }

// SQLSTATEs and messages by which drivers say that a login needs a password.
bool IsLoginRefusal(const std::string& state, const std::string& text) {
  // Either SQLSTATE is enough on its own. Otherwise the message is searched in lower case, so a
  // driver that reports a refusal under another state is still recognised.
  if (state == "28000" || state == "28P01") return true;
  std::string lower = text;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower.find("no password supplied") != std::string::npos ||
         lower.find("password authentication failed") != std::string::npos;
}

// A character column's text, in pieces until the driver has given all of it (at most `limit`
// characters are kept).
constexpr std::size_t kCellTextLimit = 32767;
}  // namespace

// Close skips free slots, so every slot can be closed here whatever its state.
OdbcConnections::~OdbcConnections() {
  for (int i = 0; i < kSlotCount; ++i) Close(i);
}

// Scans upward from 0, so the lowest free index wins.
int OdbcConnections::FreeSlot() const {
  for (int i = 0; i < kSlotCount; ++i) {
    if (slots_[i].state == SlotState::Free) return i;
  }
  return -1;
}

// This is the gate for every driver call: it gives null for a number outside 0..32 or for a free
// slot, so callers return without touching a handle.
OdbcConnections::Slot* OdbcConnections::Use(int slot) {
  if (slot < 0 || slot >= kSlotCount || slots_[slot].state == SlotState::Free) return nullptr;
  return &slots_[slot];
}

const OdbcConnections::Slot* OdbcConnections::Use(int slot) const {
  if (slot < 0 || slot >= kSlotCount || slots_[slot].state == SlotState::Free) return nullptr;
  return &slots_[slot];
}

SlotState OdbcConnections::State(int slot) const {
  if (slot < 0 || slot >= kSlotCount) return SlotState::Free;
  return slots_[slot].state;
}

// Unlike Use, these read the slot whatever its state, so the error of an Open that left the slot
// free stays readable.
const std::string& OdbcConnections::LastErrorCode(int slot) const {
  return slot < 0 || slot >= kSlotCount ? kEmpty : slots_[slot].errorCode;
}

const std::string& OdbcConnections::LastErrorText(int slot) const {
  return slot < 0 || slot >= kSlotCount ? kEmpty : slots_[slot].errorText;
}

std::string OdbcConnections::ConnectionText(int slot) const {
  return slot < 0 || slot >= kSlotCount ? std::string() : MaskSecrets(slots_[slot].connect);
}

void OdbcConnections::SetError(Slot& s, std::string code, std::string text) {
  s.errorCode = std::move(code);
  s.errorText = std::move(text);
}

// Only the first diagnostic record is read, into a buffer of 1023 characters plus the terminator.
// A failed lookup still records a generic code and text.
void OdbcConnections::RecordError(Slot& s, short handleType, void* handle) {
  SQLWCHAR state[6] = {};
  SQLINTEGER native = 0;
  SQLWCHAR message[1024] = {};
  SQLSMALLINT length = 0;
  const SQLRETURN r = SQLGetDiagRecW(handleType, handle, 1, state, &native, message,
                                     static_cast<SQLSMALLINT>(std::size(message)), &length);
  if (!Ok(r)) {
    SetError(s, "Error", Msg(1400, "The driver reported a failure without a description"));
    return;
  }
  // The length is in characters and may exceed the buffer when the message was cut, so it is
  // clamped to 0..1023.
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(std::max<SQLSMALLINT>(length, 0)),
                                              std::size(message) - 1);
  std::string text = Narrow(message, n);
  std::string lower = text;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  // A driver message about too few parameters becomes one that names the unsupported case, while
  // the SQLSTATE is kept.
  if (lower.find("too few parameters") != std::string::npos) {
    text = Msg(1401, "Views and queries that require parameters are not supported by Tallyframe.");
  }
  // A driver may echo the connection string; its secrets never go further.
  if (!s.connect.empty() && HasPassword(s.connect)) {
    for (const ConnectionAttribute& a : ParseConnectionString(s.connect)) {
      if (!IsSecretKey(a.key) || a.value.empty()) continue;
      // Each occurrence of a secret value is replaced. Stepping 8 characters past the mask stops
      // the scan from finding the value inside its own replacement. For a password abc, "login abc
      // refused" becomes "login ******** refused".
      for (std::size_t p = text.find(a.value); p != std::string::npos; p = text.find(a.value, p)) {
        text.replace(p, a.value.size(), "********");
        p += 8;
      }
    }
  }
  // The SQLSTATE is five characters; the sixth element only terminates it.
  SetError(s, Narrow(state, 5), std::move(text));
}

void OdbcConnections::RecordStatementError(int slot) {
  if (Slot* s = Use(slot); s && s->stmt) RecordError(*s, SQL_HANDLE_STMT, s->stmt);
}

void OdbcConnections::FreeAll(Slot& s) {
  // Handles are released in reverse order of allocation. Disconnect runs only when a connection
  // was made, since a slot in the Environment state never connected.
  if (s.stmt) SQLFreeHandle(SQL_HANDLE_STMT, s.stmt);
  if (s.state == SlotState::Connected || s.state == SlotState::Statement) SQLDisconnect(s.dbc);
  if (s.dbc) SQLFreeHandle(SQL_HANDLE_DBC, s.dbc);
  if (s.env) SQLFreeHandle(SQL_HANDLE_ENV, s.env);
  s.stmt = s.dbc = s.env = nullptr;
  s.state = SlotState::Free;
}

bool OdbcConnections::Open(int slot, const std::string& connect, const PasswordPrompt& prompt) {
  // A slot already in use is refused without touching its handles or its error.
  if (slot < 0 || slot >= kSlotCount || slots_[slot].state != SlotState::Free) return false;
  Slot& s = slots_[slot];
  SetError(s, std::string(), std::string());
  s.connect = connect;
  Log({"Begin: OdbcConnections.Open(", std::to_string(slot), ", ", MaskSecrets(connect), ")"});
  SQLHENV env = nullptr;
  if (!Ok(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) {
    SetError(s, "Error", "Cant open environment handle");
    Log("End: OdbcConnections.Open False");
    return false;
  }
  s.env = env;
  // The slot is marked Environment at once so that FreeAll, on any later failure, frees the
  // environment handle.
  s.state = SlotState::Environment;
  if (!Ok(SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0))) {
    SetError(s, "Error", "Cant set ODBC Behaviour");
    FreeAll(s);
    Log("End: OdbcConnections.Open False");
    return false;
  }
  SQLHDBC dbc = nullptr;
  if (!Ok(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc))) {
    SetError(s, "Error", "Cant open environment handle");
    FreeAll(s);
    Log("End: OdbcConnections.Open False");
    return false;
  }
  s.dbc = dbc;
  // No window to prompt with: the driver must complete the login from the string, and a
  // refusal for want of a password is put to the user through the prompt instead.
  for (;;) {
    // The string is encoded again on each pass because a password from the prompt changes it.
    std::u16string in = Wide(s.connect);
    SQLWCHAR out[2048] = {};
    SQLSMALLINT outLength = 0;
    const SQLRETURN r = SQLDriverConnectW(dbc, nullptr, W(in), static_cast<SQLSMALLINT>(in.size()), out,
                                          static_cast<SQLSMALLINT>(std::size(out)), &outLength, SQL_DRIVER_NOPROMPT);
    // SQL_NO_DATA from the connect call is treated as a cancel by the user.
    if (r == SQL_NO_DATA) {
      SetError(s, "Cancl", "Cancelled by user");
      break;
    }
    if (Ok(r)) {
      s.state = SlotState::Connected;
      Log({"End: OdbcConnections.Open True"});
      return true;
    }
    RecordError(s, SQL_HANDLE_DBC, dbc);
    // The prompt is asked only when one was given, the string holds no password yet and the
    // failure looks like a login refusal. Once HasPassword finds a password in the string, a
    // refusal ends the loop.
    if (!prompt || HasPassword(s.connect) || !IsLoginRefusal(s.errorCode, s.errorText)) break;
    const std::optional<std::string> password = prompt(MaskSecrets(s.connect), s.errorText);
    if (!password) {
      SetError(s, "Cancl", "Cancelled by user");
      break;
    }
    s.connect = WithPassword(s.connect, *password);
  }
  // The error is copied before the handles are freed and set again afterwards, so the slot is left
  // Free yet still answers LastErrorCode and LastErrorText.
  const std::string code = s.errorCode;
  const std::string text = s.errorText;
  FreeAll(s);
  SetError(s, code, text);
  Log({"End: OdbcConnections.Open False ", code});
  return false;
}

// The connection string is cleared as well, so a closed slot keeps no connection string.
void OdbcConnections::Close(int slot) {
  Slot* s = Use(slot);
  if (!s) return;
  FreeAll(*s);
  s->connect.clear();
}

// A statement needs a connection, and a slot still in the Environment state has none. An existing
// statement is reused as it is, so callers that want a fresh result close it first.
bool OdbcConnections::OpenStatement(int slot) {
  Slot* s = Use(slot);
  if (!s || s->state == SlotState::Environment) return false;
  if (s->stmt) return true;
  SQLHSTMT stmt = nullptr;
  if (!Ok(SQLAllocHandle(SQL_HANDLE_STMT, s->dbc, &stmt))) {
    RecordError(*s, SQL_HANDLE_DBC, s->dbc);
    return false;
  }
  s->stmt = stmt;
  s->state = SlotState::Statement;
  return true;
}

// Only the statement is freed; the connection stays open and the slot returns to Connected.
void OdbcConnections::CloseStatement(int slot) {
  Slot* s = Use(slot);
  if (!s || !s->stmt) return;
  SQLFreeHandle(SQL_HANDLE_STMT, s->stmt);
  s->stmt = nullptr;
  s->state = SlotState::Connected;
}

void* OdbcConnections::StatementHandle(int slot) const {
  const Slot* s = Use(slot);
  return s ? s->stmt : nullptr;
}

std::optional<std::vector<TableInfo>> OdbcConnections::ListTables(int slot) {
  Slot* s = Use(slot);
  if (!s) return std::nullopt;
  // A fresh statement: a result set left open by an earlier call would refuse the new one.
  CloseStatement(slot);
  if (!OpenStatement(slot)) return std::nullopt;
  // All four name arguments are null with zero length, so no catalog, schema, table or type
  // narrows the list.
  if (!Ok(SQLTablesW(s->stmt, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0))) {
    RecordError(*s, SQL_HANDLE_STMT, s->stmt);
    return std::nullopt;
  }
  std::vector<TableInfo> tables;
  for (;;) {
    const FetchResult f = Fetch(slot);
    if (f == FetchResult::NoData) break;
    if (f == FetchResult::Error) return std::nullopt;
    // Columns 1 to 4 of the catalog result set are catalog, schema, table name and table type; a
    // NULL becomes an empty string.
    TableInfo t;
    t.catalog = GetData(slot, 1).value_or(std::string());
    t.schema = GetData(slot, 2).value_or(std::string());
    t.name = GetData(slot, 3).value_or(std::string());
    t.type = GetData(slot, 4).value_or(std::string());
    tables.push_back(std::move(t));
  }
  // The statement is closed on success. A failed fetch returns with it still open, and the next
  // catalog or Execute call closes it first.
  CloseStatement(slot);
  return tables;
}

std::optional<std::vector<ColumnInfo>> OdbcConnections::ListColumns(int slot, const std::string& table) {
  Slot* s = Use(slot);
  if (!s) return std::nullopt;
  CloseStatement(slot);
  if (!OpenStatement(slot)) return std::nullopt;
  std::u16string name = Wide(table);
  // Only the table name narrows the search; catalog and schema are left null.
  if (!Ok(SQLColumnsW(s->stmt, nullptr, 0, nullptr, 0, W(name), static_cast<SQLSMALLINT>(name.size()), nullptr, 0))) {
    RecordError(*s, SQL_HANDLE_STMT, s->stmt);
    return std::nullopt;
  }
  std::vector<ColumnInfo> columns;
  for (;;) {
    const FetchResult f = Fetch(slot);
    if (f == FetchResult::NoData) break;
    if (f == FetchResult::Error) return std::nullopt;
    ColumnInfo c;
    // The SQLColumns result gives the name in column 4, the data type in 5, the size in 7, the
    // decimal digits in 9 and nullability in 11. A missing number defaults to 0, nullability
    // defaults to 2 (unknown), and a negative size is clamped to 0.
    c.name = GetData(slot, 4).value_or(std::string());
    c.dataType = static_cast<std::int16_t>(std::atoi(GetData(slot, 5).value_or("0").c_str()));
    c.size = static_cast<std::uint64_t>(std::max(0LL, std::atoll(GetData(slot, 7).value_or("0").c_str())));
    c.decimals = static_cast<std::int16_t>(std::atoi(GetData(slot, 9).value_or("0").c_str()));
    c.nullable = static_cast<std::int16_t>(std::atoi(GetData(slot, 11).value_or("2").c_str()));
    columns.push_back(std::move(c));
  }
  CloseStatement(slot);
  return columns;
}

bool OdbcConnections::Execute(int slot, const std::string& sql) {
  Slot* s = Use(slot);
  if (!s) return false;
  CloseStatement(slot);
  if (!OpenStatement(slot)) return false;
  std::u16string text = Wide(sql);
  // The length is given in UTF-16 code units.
  const SQLRETURN r = SQLExecDirectW(s->stmt, W(text), static_cast<SQLINTEGER>(text.size()));
  // A statement that changes rows without giving any answers no data; it executed.
  if (Ok(r) || r == SQL_NO_DATA) return true;
  RecordError(*s, SQL_HANDLE_STMT, s->stmt);
  return false;
}

// An open statement is required. The count is that of the current result set, and 0 when the
// statement produced none.
int OdbcConnections::ColumnCount(int slot) {
  Slot* s = Use(slot);
  if (!s || !s->stmt) return -1;
  SQLSMALLINT n = 0;
  if (!Ok(SQLNumResultCols(s->stmt, &n))) {
    RecordError(*s, SQL_HANDLE_STMT, s->stmt);
    return -1;
  }
  return n;
}

std::optional<ColumnInfo> OdbcConnections::DescribeColumn(int slot, int column) {
  Slot* s = Use(slot);
  if (!s || !s->stmt) return std::nullopt;
  // There is room for 128 characters plus the terminator; the length reported for a longer name is
  // clamped to 128.
  SQLWCHAR name[129] = {};
  SQLSMALLINT nameLength = 0;
  SQLSMALLINT type = 0;
  SQLULEN size = 0;
  SQLSMALLINT decimals = 0;
  SQLSMALLINT nullable = 0;
  if (!Ok(SQLDescribeColW(s->stmt, static_cast<SQLUSMALLINT>(column), name, static_cast<SQLSMALLINT>(std::size(name)),
                          &nameLength, &type, &size, &decimals, &nullable))) {
    RecordError(*s, SQL_HANDLE_STMT, s->stmt);
    return std::nullopt;
  }
  ColumnInfo c;
  c.name = Narrow(name, std::min<std::size_t>(static_cast<std::size_t>(std::max<SQLSMALLINT>(nameLength, 0)), 128));
  c.dataType = type;
  c.size = size;
  c.decimals = decimals;
  c.nullable = nullable;
  return c;
}

FetchResult OdbcConnections::Fetch(int slot) {
  Slot* s = Use(slot);
  if (!s || !s->stmt) return FetchResult::Error;
  // SQL_NO_DATA is the normal end of the rows and records no error; only other failures are
  // recorded.
  const SQLRETURN r = SQLFetch(s->stmt);
  if (r == SQL_NO_DATA) return FetchResult::NoData;
  if (Ok(r)) return FetchResult::Row;
  RecordError(*s, SQL_HANDLE_STMT, s->stmt);
  return FetchResult::Error;
}

std::optional<std::string> OdbcConnections::GetData(int slot, int column) {
  Slot* s = Use(slot);
  if (!s || !s->stmt) return std::nullopt;
  std::u16string value;
  // The value is read in pieces of up to 255 characters. Each call gives the next part, and the
  // indicator gives the bytes still remaining, or SQL_NO_TOTAL. For a 600-character text the calls
  // give 255, 255 and then 90 characters, the last with SQL_SUCCESS.
  SQLWCHAR buffer[256];
  for (;;) {
    SQLLEN indicator = 0;
    const SQLRETURN r = SQLGetData(s->stmt, static_cast<SQLUSMALLINT>(column), SQL_C_WCHAR, buffer, sizeof buffer,
                                   &indicator);
    if (r == SQL_NO_DATA) break;
    if (!Ok(r)) {
      RecordError(*s, SQL_HANDLE_STMT, s->stmt);
      return std::nullopt;
    }
    // A NULL value answers nothing, as a failure does, but it records no error.
    if (indicator == SQL_NULL_DATA) return std::nullopt;
    const std::size_t room = std::size(buffer) - 1;
    const std::size_t got = indicator == SQL_NO_TOTAL || static_cast<std::size_t>(indicator) / sizeof(SQLWCHAR) > room
                                ? room
                                : static_cast<std::size_t>(indicator) / sizeof(SQLWCHAR);
    value.append(reinterpret_cast<const char16_t*>(buffer), got);
    // Beyond what a cell holds the rest is not read.
    if (r == SQL_SUCCESS || value.size() >= kCellTextLimit) break;
  }
  // The last piece can overshoot the limit by up to 254 characters, so the result is cut to
  // exactly 32767.
  if (value.size() > kCellTextLimit) value.resize(kCellTextLimit);
  return ToUtf8(value);
}

std::string OdbcConnections::InfoText(int slot, unsigned short infoType) {
  Slot* s = Use(slot);
  // A connection is needed: a slot without one answers empty, as does a failed lookup.
  if (!s || s->state == SlotState::Environment) return std::string();
  SQLWCHAR buffer[256] = {};
  SQLSMALLINT length = 0;
  if (!Ok(SQLGetInfoW(s->dbc, infoType, buffer, sizeof buffer, &length))) return std::string();
  // SQLGetInfoW reports the length in bytes, so it is divided by the character size and capped at
  // 255 characters.
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(std::max<SQLSMALLINT>(length, 0)) / sizeof(SQLWCHAR),
                                              std::size(buffer) - 1);
  return Narrow(buffer, n);
}

std::string OdbcConnections::IdentifierQuote(int slot) {
  std::string q = InfoText(slot, SQL_IDENTIFIER_QUOTE_CHAR);
  // A blank means the driver does not quote identifiers.
  if (q.find_first_not_of(' ') == std::string::npos) return std::string();
  return q;
}

std::string OdbcConnections::DbmsName(int slot) { return InfoText(slot, SQL_DBMS_NAME); }

}  // namespace tf::odbc

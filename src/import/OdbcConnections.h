#pragma once
// The connection table: 33 slots (0..32), each holding an ODBC environment, a connection, at
// most one statement, the connection string it used and the last error (a short code and a
// text). Every operation names a slot; a slot number out of range or a slot not in use makes
// the operation return without calling the driver. Failures never throw: they are recorded in
// the slot and the operation answers false (or nothing), so the dialog shows them.
//
// The calls are the driver manager's wide-character ones (UTF-16); texts in and out are UTF-8.
// The connection string kept in a slot is the one actually used; ConnectionText() gives it with
// every password masked, which is the only form that reaches the log or a message.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tf::odbc {

inline constexpr int kSlotCount = 33;

enum class SlotState { Free, Environment, Connected, Statement };

// One column of a result set, as SQLDescribeColW describes it.
struct ColumnInfo {
  std::string name;
  std::int16_t dataType = 0;   // SQL type code (SQL_INTEGER, SQL_WVARCHAR ...)
  std::uint64_t size = 0;      // column size (characters for texts, digits for numbers)
  std::int16_t decimals = 0;
  std::int16_t nullable = 0;   // 0 no nulls, 1 nullable, 2 unknown
};

// One row of SQLTablesW: catalog, schema, name and type ("TABLE", "VIEW", "SYSTEM TABLE" ...).
struct TableInfo {
  std::string catalog;
  std::string schema;
  std::string name;
  std::string type;
};

enum class FetchResult { Row, NoData, Error };

// Asked when the driver refuses a login for want of a password (the part of a driver's own
// connection prompt this platform can offer). Gets the connection string with its secrets
// masked and the driver's reason; answers the password, or nothing when the user cancels.
using PasswordPrompt = std::function<std::optional<std::string>(const std::string& maskedConnect, const std::string& reason)>;

class OdbcConnections {
 public:
  OdbcConnections() = default;
  ~OdbcConnections();  // closes every slot still in use
  OdbcConnections(const OdbcConnections&) = delete;
  OdbcConnections& operator=(const OdbcConnections&) = delete;

  // The lowest free slot, or -1 when all 33 are in use.
  int FreeSlot() const;

  // Allocates the environment (ODBC 3 behaviour) and the connection and connects without a
  // window. A refusal for want of a password asks `prompt` when one is given; a cancelled
  // prompt records "Cancl" / "Cancelled by user". The slot must be free; on failure it is
  // left free again with its error recorded.
  bool Open(int slot, const std::string& connect, const PasswordPrompt& prompt = {});
  void Close(int slot);
  bool OpenStatement(int slot);
  void CloseStatement(int slot);

  // Every table, view and system table of the source (all four name arguments null).
  std::optional<std::vector<TableInfo>> ListTables(int slot);
  // The columns of one table: their names and SQL types as SQLColumnsW reports them.
  std::optional<std::vector<ColumnInfo>> ListColumns(int slot, const std::string& table);
  // Executes a statement on the slot's statement (opened when needed, a previous result closed).
  bool Execute(int slot, const std::string& sql);
  // -1 on failure.
  int ColumnCount(int slot);
  std::optional<ColumnInfo> DescribeColumn(int slot, int column);
  FetchResult Fetch(int slot);
  // One column of the current row as text; nothing for a NULL or a failure (see LastErrorCode).
  std::optional<std::string> GetData(int slot, int column);
  // The driver's identifier quote character (SQL_IDENTIFIER_QUOTE_CHAR); empty when the driver
  // has none (it answers a blank) or cannot tell.
  std::string IdentifierQuote(int slot);
  // The driver's name for the data source's product (SQL_DBMS_NAME), for messages.
  std::string DbmsName(int slot);

  SlotState State(int slot) const;
  bool InUse(int slot) const { return State(slot) != SlotState::Free; }
  const std::string& LastErrorCode(int slot) const;
  const std::string& LastErrorText(int slot) const;
  // The connection string used, passwords masked.
  std::string ConnectionText(int slot) const;
  // The raw statement handle (SQLHSTMT) of a slot with an open statement, else null; for the
  // block fetcher, which binds columns itself.
  void* StatementHandle(int slot) const;
  // Records a failure of the statement handle (state and message of diagnostic record 1).
  void RecordStatementError(int slot);

 private:
  struct Slot {
    SlotState state = SlotState::Free;
    void* env = nullptr;
    void* dbc = nullptr;
    void* stmt = nullptr;
    std::string connect;
    std::string errorCode;
    std::string errorText;
  };
  Slot* Use(int slot);
  const Slot* Use(int slot) const;
  void SetError(Slot& s, std::string code, std::string text);
  void RecordError(Slot& s, short handleType, void* handle);
  void FreeAll(Slot& s);
  std::string InfoText(int slot, unsigned short infoType);

  Slot slots_[kSlotCount];
};

}  // namespace tf::odbc

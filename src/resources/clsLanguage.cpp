#include "resources/clsLanguage.h"

#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <optional>

#include "addin/ProgramState.h"
#include "addin/TraceLog.h"
#include "addin/modPerUser.h"
#include "base/Text.h"
#include "addin/LocalizableForm.h"
#include "resources/LocalizableMenu.h"

namespace tf {

namespace {

constexpr const char* kOpenError = "Error loading language database";

// One prepared statement, finalised when it goes out of scope. Columns are found by name, so
// the tables may carry their columns in any order and any number of languages.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
      error_ = sqlite3_errmsg(db);
      sqlite3_finalize(stmt_);
      stmt_ = nullptr;
    }
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool Ok() const { return stmt_ != nullptr; }
  const std::string& Error() const { return error_; }
  void Bind(int i, std::string_view text) {
    sqlite3_bind_text(stmt_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  // True while there is a row; a failed step ends the loop (the rows read so far stand).
  bool Next() { return stmt_ && sqlite3_step(stmt_) == SQLITE_ROW; }

  // Index of a column by name (without regard to case), or -1.
  int Column(std::string_view name) const {
    const int n = sqlite3_column_count(stmt_);
    for (int i = 0; i < n; ++i) {
      const char* c = sqlite3_column_name(stmt_, i);
      if (c && EqualsNoCase(c, name)) return i;
    }
    return -1;
  }
  std::string Text(int col) const {
    if (col < 0) return {};
    const unsigned char* t = sqlite3_column_text(stmt_, col);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col)))
             : std::string();
  }
  // A whole number in the column (integer, real or numeric text); nothing for null or text.
  std::optional<long long> Integer(int col) const {
    if (col < 0) return std::nullopt;
    switch (sqlite3_column_type(stmt_, col)) {
      case SQLITE_INTEGER: return sqlite3_column_int64(stmt_, col);
      case SQLITE_FLOAT: {
        const double d = sqlite3_column_double(stmt_, col);
        if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 1e15) return std::nullopt;
        return static_cast<long long>(d);
      }
      case SQLITE_TEXT: {
        const std::string t = Text(col);
        const double d = modPerUser::ReadNumber(t);
        if (d != std::floor(d) || std::fabs(d) > 1e15 || (d == 0.0 && Trim(t) != "0")) return std::nullopt;
        return static_cast<long long>(d);
      }
      default: return std::nullopt;
    }
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  std::string error_;
};

// The row's text in the language column, else its English column.
std::string RowText(const Statement& st, int languageCol, int englishCol) {
  std::string t = st.Text(languageCol);
  if (t.empty()) t = st.Text(englishCol);
  return ReplaceEllipsis(t);
}

}  // namespace

std::string ReplaceEllipsis(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 4);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 3, "\xE2\x80\xA6") == 0) {
      out += "...";
      i += 2;
    } else if (text.compare(i, 2, "\xC2\x85") == 0) {
      out += "...";
      i += 1;
    } else {
      out += text[i];
    }
  }
  return out;
}

clsLanguage::clsLanguage() = default;

clsLanguage::~clsLanguage() { sqlite3_close(db_); }

bool clsLanguage::Init(const std::string& databasePath, std::string_view code) {
  sqlite3_close(db_);
  db_ = nullptr;
  languages_.assign(1, "EN=English");
  messages_.clear();
  language_ = "EN";
  lastError_.clear();

  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(databasePath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  bool ok = rc == SQLITE_OK;
  if (ok) {
    // Opening is lazy: a file that is not a database only fails at its first read.
    Statement probe(db, "SELECT count(*) FROM sqlite_master");
    ok = probe.Ok() && probe.Next();
  }
  if (!ok) {
    Log({"Unable to open language database ", databasePath, ": ", db ? sqlite3_errmsg(db) : "out of memory"});
    sqlite3_close(db);
    lastError_ = kOpenError;
    return false;
  }
  db_ = db;
  LoadLanguageList();
  SetLanguage(code);
  return true;
}

bool clsLanguage::LoadLanguageList() {
  Statement st(db_, "SELECT * FROM Languages");
  if (!st.Ok()) {
    lastError_ = st.Error();
    Log({"Language list not loaded: ", lastError_});
    return false;
  }
  const int codeCol = st.Column("Language");
  const int descCol = st.Column("Description");
  while (st.Next()) {
    const std::string code = Trim(st.Text(codeCol));
    if (code.empty() || EqualsNoCase(code, "EN")) continue;
    languages_.push_back(code + "=" + st.Text(descCol));
  }
  return true;
}

void clsLanguage::SetLanguage(std::string_view code) {
  const std::string wanted = IsPlainLanguageCode(Trim(code)) ? ToUpper(Trim(code)) : std::string("EN");
  if (!EqualsNoCase(modPerUser::Language(), wanted)) modPerUser::SaveUserSetting("Settings", "Language", wanted);
  language_ = wanted;
  LoadMessages();
}

void clsLanguage::LoadMessages() {
  messages_.clear();
  if (IsEnglish() || !db_) return;
  Statement st(db_, "SELECT * FROM Messages");
  if (!st.Ok()) {
    Log({"Messages not loaded: ", st.Error()});
    return;
  }
  const int idCol = st.Column("ID");
  const int englishCol = st.Column("Message");
  const int languageCol = st.Column(language_ + "Message");
  while (st.Next()) {
    const std::optional<long long> id = st.Integer(idCol);
    if (!id || *id < std::numeric_limits<int>::min() || *id > std::numeric_limits<int>::max()) continue;
    messages_[static_cast<int>(*id)] = RowText(st, languageCol, englishCol);
  }
}

std::string clsLanguage::MessageText(int number) const {
  auto it = messages_.find(number);
  return it == messages_.end() ? std::string() : it->second;
}

std::string clsLanguage::Msg(int number, std::string_view defaultText) const {
  if (IsEnglish() || number == -1) return std::string(defaultText);
  std::string text = MessageText(number);
  return text.empty() ? std::string(defaultText) : text;
}

void clsLanguage::LoadMenuCaptions(LocalizableMenu& menu) const {
  if (IsEnglish() || !db_) return;
  Statement st(db_, "SELECT * FROM Menus WHERE Menu = ?1 COLLATE NOCASE");
  if (!st.Ok()) {
    Log({"Menu captions not loaded: ", st.Error()});
    return;
  }
  st.Bind(1, menu.MenuName());
  const int nameCol = st.Column("Name");
  const int englishCol = st.Column("Caption");
  const int languageCol = st.Column(language_ + "Caption");
  while (st.Next()) {
    const std::string caption = RowText(st, languageCol, englishCol);
    if (!caption.empty()) menu.SetItemCaption(st.Text(nameCol), caption);
  }
}

void clsLanguage::LocalizeForm(LocalizableForm& form) const {
  if (IsEnglish() || !db_) return;
  Statement st(db_, "SELECT * FROM Dialogs WHERE FormName = ?1 COLLATE NOCASE");
  if (!st.Ok()) {
    Log({"Dialog captions not loaded: ", st.Error()});
    return;
  }
  st.Bind(1, form.FormName());
  const int controlCol = st.Column("ControlName");
  const int indexCol = st.Column("ControlIndex");
  const int messageCol = st.Column("MessageID");
  const int englishCol = st.Column("Caption");
  const int languageCol = st.Column(language_ + "Caption");
  while (st.Next()) {
    const std::string control = st.Text(controlCol);
    const std::optional<long long> messageId = st.Integer(messageCol);
    std::string text;
    if (messageId && *messageId > 0 && *messageId <= std::numeric_limits<int>::max()) {
      text = MessageText(static_cast<int>(*messageId));
    } else {
      text = RowText(st, languageCol, englishCol);
    }
    if (text.empty()) continue;
    if (EqualsNoCase(control, "aaCaption")) {
      form.SetTitle(text);
      continue;
    }
    const std::optional<long long> index = st.Integer(indexCol);
    const int i = index && *index >= 0 && *index <= std::numeric_limits<int>::max() ? static_cast<int>(*index)
                                                                                     : LocalizableForm::kNoIndex;
    if (form.HasControl(control, i)) form.SetControlCaption(control, i, text);
  }
}

}  // namespace tf

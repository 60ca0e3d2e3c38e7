#pragma once
// Translation of the texts the user sees. Every text has a number and an English default built
// into the program; for another language the text comes from the language database
// ("tally-language.db", SQLite, in the program folder), which holds four tables:
//   Languages (Language, Description)
//   Messages  (ID, Message, <code>Message ...)                     e.g. FRMessage
//   Menus     (Menu, Name, Caption, <code>Caption ...)
//   Dialogs   (FormName, ControlName, ControlIndex, MessageID, Caption, <code>Caption ...)
// The database is opened read-only. A language column that is missing, null or empty gives the
// English text of its row. The horizontal ellipsis character is shown as three full stops.

#include <map>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace tf {

class LocalizableForm;
class LocalizableMenu;

class clsLanguage {
 public:
  clsLanguage();
  ~clsLanguage();
  clsLanguage(const clsLanguage&) = delete;
  clsLanguage& operator=(const clsLanguage&) = delete;

  // Opens the database, loads the list of languages, then SetLanguage(code). False when the
  // database cannot be opened: the language stays English and every text its default.
  // LastError() then holds "Error loading language database" (or the database's own
  // description when the list of languages could not be read).
  bool Init(const std::string& databasePath, std::string_view code);
  // Records the code (preference "Language" of section "Settings", stored only when it differs
  // from the one in force, so a machine-wide default is not frozen into the user's store) and
  // loads its messages. A code that is not a plain language code is taken as "EN".
  void SetLanguage(std::string_view code);
  // Reloads the texts of the current language ("EN" needs none).
  void LoadMessages();

  const std::string& Language() const { return language_; }
  bool IsEnglish() const { return language_ == "EN"; }
  bool IsOpen() const { return db_ != nullptr; }
  // "EN=English", then "<code>=<description>" per row of the Languages table.
  const std::vector<std::string>& Languages() const { return languages_; }
  const std::string& LastError() const { return lastError_; }

  // The loaded text of a message, or an empty text.
  std::string MessageText(int number) const;
  // The message lookup every part uses: the default for English or number -1, else the
  // translation, falling back to the default when there is none.
  std::string Msg(int number, std::string_view defaultText) const;

  // Sets the translated captions of a menu's items (nothing for English).
  void LoadMenuCaptions(LocalizableMenu& menu) const;
  // Translates a dialog's title and control captions (nothing for English). The row whose
  // control name is "aaCaption" sets the title; a row with a MessageID above 0 takes that
  // message's text, any other its caption; a control the dialog lacks is skipped.
  void LocalizeForm(LocalizableForm& form) const;

 private:
  bool LoadLanguageList();

  sqlite3* db_ = nullptr;
  std::string language_ = "EN";
  std::vector<std::string> languages_{"EN=English"};
  std::map<int, std::string> messages_;
  std::string lastError_;
};

// The ellipsis character (U+2026, and U+0085, the code 133 of the original character set read
// as Latin-1) replaced by "...".
std::string ReplaceEllipsis(std::string_view text);

}  // namespace tf

#include "resources/Messages.h"

#include "addin/ProgramState.h"
#include "addin/TraceLog.h"
#include "addin/modPerUser.h"
#include "base/Path.h"
#include "resources/clsLanguage.h"

namespace tf {

clsLanguage& TheLanguage() {
  // Never destroyed: messages may be looked up by objects released during exit.
  static clsLanguage* language = new clsLanguage;
  return *language;
}

std::string Msg(int number, std::string_view defaultText) { return TheLanguage().Msg(number, defaultText); }

std::string LanguageDatabasePath() { return PathJoin(gState().sProgramFolder, "tally-language.db"); }

bool StartLanguage() {
  clsLanguage& language = TheLanguage();
  const bool ok = language.Init(LanguageDatabasePath(), modPerUser::Language());
  gState().ApplyLanguage(language.Language(), Msg(kMsgBoxTitleMessage, "Tallyframe For Excel"));
  Log({"Language ", language.Language(), ok ? "" : " (language database not loaded)"});
  return ok;
}

}  // namespace tf

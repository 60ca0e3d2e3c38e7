#include "addin/ProgramState.h"

#include <filesystem>
#include <system_error>

#include "addin/BuildInfo.h"
#include "addin/ProgramFolders.h"
#include "addin/modPerUser.h"
#include "base/Path.h"
#include "base/Text.h"

namespace tf {

ProgramState& gState() {
  // Never destroyed: the state lives until the process ends, and objects released during exit
  // still read it (the log path, for their "-" line).
  static ProgramState* state = new ProgramState;
  return *state;
}

bool IsPlainLanguageCode(std::string_view code) {
  if (code.empty() || code.size() > 16) return false;
  for (char c : code) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

void ProgramState::Prepare() {
  bLogging = modPerUser::Logging();
  bCommentLogging = modPerUser::CommentLogging();
  bTagEntireRow = modPerUser::TagEntireRow();
  bWarnOnRevert = modPerUser::WarnOnRevert();
  bAlwaysOnTop = modPerUser::AlwaysOnTop();
  nBuild = build::kBuildNumber;
  nVersionMajor = build::kVersionMajor;
  nVersionMinor = build::kVersionMinor;

  sProgramFolder = ResolveProgramFolder();
  sDataFolder = ResolveDataFolder();
  std::error_code ec;
  std::filesystem::create_directories(sDataFolder, ec);  // failure only means no log
  sLogFile = PathJoin(sDataFolder, "TallyframeLog.txt");
  sTempFolder = ResolveTempFolder();
  // A program run from its own source checkout, as the developers keep it.
  bDevelopmentMode = sProgramFolder.find("/@Tallyframe/source") != std::string::npos;
  sDateFormat = modPerUser::DateFormat();
  // Only its presence is looked at; the component is never loaded from here.
  bAuditTestsPresent = std::filesystem::exists(PathJoin(sProgramFolder, "tallytat.dll"), ec);
  const std::string language = sLanguage, title = sMsgBoxTitle;
  ApplyLanguage(language, title);
}

void ProgramState::ApplyLanguage(std::string_view code, std::string_view localisedTitle) {
  sLanguage = IsPlainLanguageCode(code) ? ToUpper(code) : std::string("EN");
  sLanguageSuffix = sLanguage == "EN" ? std::string() : ToLower(sLanguage);
  sMsgBoxTitle = localisedTitle;
  sHelpFile = PathJoin(sProgramFolder, "tally" + sLanguageSuffix + "Help");
  sTemplatesWorkbook = PathJoin(sProgramFolder, "tally" + sLanguageSuffix + "Templates.xlsx");
  sTemplatesDataFile = PathJoin(sDataFolder, "tally" + sLanguageSuffix + "Templates.dat");
}

}  // namespace tf

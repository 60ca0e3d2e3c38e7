#pragma once
// The program-wide state: one object per process, filled by the add-in's creation step and read
// by every part of the program. It is never torn down: it lives until the process ends, like
// the host process that carries it.
//
// Entries that name objects built by other parts (resource object, script object, shared
// schemas, host application, menu event sources) are held here as handles; the parts that
// create them fill them in. All entries are read and written on the user-interface thread.

#include <memory>
#include <string>
#include <string_view>

namespace tf {

namespace host {
class Application;
class CommandBarControl;
}  // namespace host

class Form;
class Ui;
class clsPublic;
class clsResources;
class clsScript;
class clsWorksheetSchema;

struct ProgramState {
  // Connection count: 0 at load, +1 on each accepted connection.
  int nInstances = 0;

  // Switches read from the preferences at start-up (section "Settings").
  bool bLogging = false;
  bool bCommentLogging = false;
  bool bTagEntireRow = false;
  bool bWarnOnRevert = true;
  bool bAlwaysOnTop = false;

  int nBuild = 0;  // the program's own revision number
  int nVersionMajor = 0;
  int nVersionMinor = 0;

  std::string sProgramFolder;  // resource file, templates workbook, language database, help
  std::string sDataFolder;     // "Tallyframe" in the user's documents folder
  std::string sLogFile;        // data folder + "TallyframeLog.txt"
  std::string sTempFolder;
  bool bDevelopmentMode = false;

  std::string sLanguage = "EN";  // language code
  std::string sLanguageSuffix;   // empty for "EN", else the code in lower case
  std::string sMsgBoxTitle = "Tallyframe For Excel";
  std::string sHelpFile;
  std::string sDateFormat;
  std::string sTemplatesWorkbook;
  std::string sTemplatesDataFile;
  bool bAuditTestsPresent = false;

  // Coordination between the dispatcher and the dialogs.
  bool bNoDialogOpen = true;
  std::string sHelpTopic;
  // The caption the running command was started with (a menu item's, the ribbon's), so that
  // messages name it as the user saw it; empty outside a command.
  std::string sCommandCaption;

  // Shared objects, created by the add-in's creation step.
  std::shared_ptr<clsResources> resources;
  std::shared_ptr<clsScript> script;
  std::shared_ptr<clsPublic> publicObject;
  std::shared_ptr<clsWorksheetSchema> wksSchema;
  std::shared_ptr<clsWorksheetSchema> wksSchemaS;
  std::shared_ptr<Form> brandingWindow;

  // The user-interface services in force (message box, pickers, status form); owned by the
  // front end. CurrentUi() in Ui.h stands in while this is null.
  Ui* ui = nullptr;

  // Host objects, owned by the host.
  host::Application* application = nullptr;
  host::CommandBarControl* btnRef = nullptr;
  host::CommandBarControl* cmbRef = nullptr;

  // Start-up steps that only need the preferences and the file system: the four switches,
  // build number and version, program, data and temp folders (the data folder is created
  // when missing; failure is ignored), log file, development mode, date format, always on
  // top, audit-tests component, templates paths and help file for the current language.
  void Prepare();

  // Records the language in force and what follows from it: suffix, help file, templates
  // paths and the (already localised) message-box title. A code that is not a plain language
  // code (letters, digits, "-" or "_", at most 16) is taken as "EN": the code becomes part of
  // file names.
  void ApplyLanguage(std::string_view code, std::string_view localisedTitle);
};

// The one state of the process.
ProgramState& gState();

// True for a code that may name a language: 1 to 16 letters, digits, "-" or "_".
bool IsPlainLanguageCode(std::string_view code);

}  // namespace tf

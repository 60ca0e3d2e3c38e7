#pragma once
// Start-up for a front end that drives the add-in without a host connection of its own (the
// command-line program, tests): the creation steps that need no host events.

#include <string>

namespace tf {

namespace host {
class Application;
}

// The resource file of the language in force: "tally" + language suffix + ".dat" in the
// program folder, or in the folder of the label under "WhiteLabels" when the program folder
// holds "WhiteLabel.txt" naming one (its line breaks removed).
std::string ResourceFilePath();

// Creates a new resource object, loads the resource file into it and puts it in the
// program-wide state (the old one is released). When the file of another language than
// English is missing, the English one is loaded instead and the user is told. False when no
// file could be read (the user is told; the new, empty object is installed all the same).
bool LoadResources();

// Prepares the program-wide state, starts the language (showing "Error loading language
// database" when it cannot be opened), loads the resources, creates the shared schemas,
// registers every dialog, installs the menus of the resource object as the dispatcher's
// MenuEvents (unless others are installed) and makes `app` the host application, whose
// workbook events then keep the workbook history and whose double-clicks on result rows drill
// down to their source rows (ResultDrillDown). Menus are not built here: a front end that
// shows them calls LoadAllMenus. Running it again only replaces the application.
void StartProgram(host::Application* app);

// The creation steps of StartProgram on their own (each call does them again): state,
// language, resources, script object, shared schemas, dialogs, menu events.
void PrepareProgram();
// PrepareProgram after the state's own Prepare: language onwards.
void LoadProgramParts();
// The attaching step of StartProgram: `app` becomes the host application, heard by the
// workbook history and the drill-down.
void AttachProgramListeners(host::Application* app);

// Opens the workbooks of the history marked to open automatically, as the connection does
// after building the menus. One that cannot be opened is logged and skipped. Returns the
// number opened.
int AutoOpenWorkbooks();

// Builds the menus of the resource object in force on the host's command bars and hooks the
// dispatcher to their buttons and combo boxes (a click dispatches the control's command line
// with its caption). False when the main menu could not be attached.
bool BuildMenus();

}  // namespace tf

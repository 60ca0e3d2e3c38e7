#pragma once
// Where the program finds its own files and keeps the user's, on this platform.
//
//  program folder  TALLYFRAME_HOME when set; else <executable folder>/../share/tallyframe when
//                  that exists (an installed program, wherever it was installed); else, for a
//                  program that runs from inside the build tree it was built in, that tree's
//                  data folder; else <install prefix>/share/tallyframe. An installed program
//                  never takes a build tree's data folder, even when one exists.
//  data folder     TALLYFRAME_DATA when set (used as it is); else "Tallyframe" in the user's
//                  documents folder: XDG_DOCUMENTS_DIR (from the environment or
//                  ~/.config/user-dirs.dirs), else ~/Documents.
//  temp folder     TMPDIR, else TEMP, else TMP, else "/tmp".

#include <string>

namespace tf {

// What the program folder is chosen from (ResolveProgramFolder fills it from the environment,
// the running executable and the build).
struct ProgramFolderSources {
  std::string home;                  // TALLYFRAME_HOME
  std::string executable;            // the running program's file, empty when unknown
  std::string buildTree;             // the build tree the program was built in
  std::string buildProgramFolder;    // its data folder
  std::string installProgramFolder;  // <install prefix>/share/tallyframe
};
std::string ChooseProgramFolder(const ProgramFolderSources& sources);

std::string ResolveProgramFolder();
std::string ResolveDataFolder();
std::string ResolveTempFolder();
// The user's home folder: HOME, else the password database, else "/".
std::string HomeFolder();

}  // namespace tf

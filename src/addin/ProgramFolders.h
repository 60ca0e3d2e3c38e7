#pragma once
// Where the program finds its own files and keeps the user's, on this platform.
//
//  program folder  TALLYFRAME_HOME when set; else <executable folder>/../share/tallyframe when
//                  that exists (an installed program, wherever it was installed); else the
//                  build tree's data folder when that exists (a program run from its build
//                  tree); else <install prefix>/share/tallyframe.
//  data folder     TALLYFRAME_DATA when set (used as it is); else "Tallyframe" in the user's
//                  documents folder: XDG_DOCUMENTS_DIR (from the environment or
//                  ~/.config/user-dirs.dirs), else ~/Documents.
//  temp folder     TMPDIR, else TEMP, else TMP, else "/tmp".

#include <string>

namespace tf {

std::string ResolveProgramFolder();
std::string ResolveDataFolder();
std::string ResolveTempFolder();
// The user's home folder: HOME, else the password database, else "/".
std::string HomeFolder();

}  // namespace tf

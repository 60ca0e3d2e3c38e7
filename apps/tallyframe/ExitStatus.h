#pragma once
// The exit statuses of the tallyframe program, the same for every subcommand.

namespace tf::app {

inline constexpr int kExitOk = 0;           // done
inline constexpr int kExitRefused = 1;      // refused or failed: a dialog's check, a question not answered
inline constexpr int kExitUsage = 2;        // the command line itself is wrong
inline constexpr int kExitFile = 3;         // a file could not be read or written
inline constexpr int kExitCancelled = 130;  // Ctrl-C, as shells report an interrupted program

// The lines every usage text ends with.
inline constexpr const char* kExitStatusHelp =
    "exit status: 0 done, 1 refused or failed, 2 usage error, 3 file error, 130 cancelled (Ctrl-C)\n";

}  // namespace tf::app

#pragma once
// What the build knows about itself: the version, the revision number and the folders of the
// build tree and of the installation. They are compiled into one source file that the build
// generates (BuildInfo.cpp in the build tree, from cmake/BuildInfo.cpp.in), so that a new
// commit or a checkout in another folder recompiles that file and nothing else.

namespace tf::build {

extern const int kVersionMajor;
extern const int kVersionMinor;
extern const int kBuildNumber;  // commits of the checkout when the build tree was configured

extern const char* const kBuildTree;              // the build tree's top folder
extern const char* const kBuildProgramFolder;     // <build tree>/data
extern const char* const kInstallProgramFolder;   // <install prefix>/share/tallyframe

}  // namespace tf::build

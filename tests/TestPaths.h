#pragma once
// Where the tests find the checkout, the build tree and the command-line program. The paths
// are compiled into one generated source file (TestPaths.cpp of the build tree), so that a
// checkout in another folder recompiles that file and no test.

namespace tf::test {

const char* SourceDir();    // the checkout: data/, tests/ fixtures
const char* BinaryDir();    // the build tree: its program folder data/, scratch folders
const char* ProgramPath();  // the tallyframe program of the build tree

}  // namespace tf::test

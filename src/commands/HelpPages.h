#pragma once
// The help of this platform: a folder of HTML pages made from the command table, the guide's
// sentences, the dialogs' controls and the questions each command may ask. "index.html" holds
// the contents; each command family has a page ("analysis.html"), each command a section of it
// whose anchor is its help topic ("descriptivestatistics"); "topics.txt" says on which page each
// topic is ("topic page" lines), for the Help command to find it.
//
// The shipped folder (data/tallyHelp) is these pages as they were made; a test keeps the two
// the same.

#include <map>
#include <string>

namespace tf {

// File name -> content. Every dialog must be registered first (RegisterAllForms).
std::map<std::string, std::string> MakeHelpPages();

}  // namespace tf

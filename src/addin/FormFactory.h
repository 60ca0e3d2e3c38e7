#pragma once
// The dialog factory: every command dialog is created by its key ("Stats", "Sort", "QBETag")
// through CreateNewForm, whether the dispatcher opens it, a macro loads it or the command line
// drives it. The folder that owns a dialog registers its maker once at start-up; the dispatcher
// and the script object only know keys.
//
// Registering. Each subsystem folder offers one function that registers all of its dialogs,
// for example in src/analysis/AnalysisForms.h:
//
//   void RegisterAnalysisForms() {
//     RegisterForm("Stats", MakeForm<frmStats>);
//     RegisterForm("QBETag", [] { auto f = std::make_shared<frmQBE>(); f->bTag = true; return f; });
//   }
//
// and adds one call of it to RegisterAllForms (src/commands/AllForms.cpp), which the
// program and the tests call before the first dialog is created. A key ending in "Tag" names
// the same dialog as its base key in tagging mode: its maker switches that mode on.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tf {

class Form;

using FormMaker = std::function<std::shared_ptr<Form>()>;

// Registers (or replaces) the maker of a dialog key; keys compare without regard to case.
void RegisterForm(std::string_view key, FormMaker maker);
// Forgets a key (tests).
void UnregisterForm(std::string_view key);
bool IsFormRegistered(std::string_view key);
// The registered keys, in the order they were first registered.
std::vector<std::string> RegisteredFormKeys();

// A new dialog of the key, not yet loaded or initialised; nullptr for a key nobody registered
// (the caller then does nothing further) or when the maker fails (logged).
std::shared_ptr<Form> CreateNewForm(std::string_view key);

// The maker of a dialog class with a default constructor.
template <class T>
std::shared_ptr<Form> MakeForm() {
  return std::make_shared<T>();
}

}  // namespace tf

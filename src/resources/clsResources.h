#pragma once
// The resource object: the sections of the resource file (tally.dat in the program folder),
// read once into keyed collections whose names compare without regard to case.
//
// File syntax. Outside a section, a line that begins exactly (first column, lower case, one
// blank after the keyword) with "[variables ", "[stringtable ", "[textblock ", "[menu " or
// "'[menu " opens a section; its name is the rest of the line without its last character.
// Every other line outside a section is ignored. A section ends at a line whose text after
// leading blanks begins with "[/" (menus also "'[/"), or at the end of the file.
//  - variables:   "name=value", split at the first "="; no "=" means an empty value.
//  - stringtable: "key|text", split at the first "|"; no "|" means an empty text.
//    In both, blank lines and lines whose first non-blank character is ";" are skipped, and
//    every other line is used whole, leading blanks included.
//  - textblock:   every line is kept (see clsTextBlock).
//  - menu:        lines kept for the menu loader (see ResourceMenuSection).
// Lines load the same whatever their line ends (CR LF, LF), with or without a UTF-8 byte-order
// mark, and with or without blanks at their end. A name defined twice in one section keeps the
// later value; a section whose kind and name repeat an earlier one replaces it (both logged).

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "resources/KeyedCollection.h"
#include "resources/ResourceMenuSection.h"
#include "resources/clsResourceVariables.h"
#include "resources/clsStringTable.h"
#include "resources/clsTextBlock.h"

namespace tf {

class clsWorkbookHistory;

class clsResources {
 public:
  clsResources();
  ~clsResources();
  clsResources(const clsResources&) = delete;
  clsResources& operator=(const clsResources&) = delete;

  // Reads the whole file and adds its sections; with bMain the file name is remembered. False
  // (and a log line naming the file) when the file cannot be read; nothing is added then.
  bool Load(const std::string& sFile, bool bMain);
  // The same from text already in memory; sSource names it in the log.
  void LoadText(std::string_view text, std::string_view sSource);

  // Lookups by section name; a missing name throws std::out_of_range (callers guard it, or use
  // the Find forms, which give nullptr).
  const clsResourceVariables& Variables(std::string_view name) const;
  const clsStringTable& StringTables(std::string_view name) const;
  const clsTextBlock& TextBlocks(std::string_view name) const;
  const ResourceMenuSection& Menus(std::string_view name) const;
  const clsResourceVariables* FindVariables(std::string_view name) const;
  const clsStringTable* FindStringTable(std::string_view name) const;
  const clsTextBlock* FindTextBlock(std::string_view name) const;
  const ResourceMenuSection* FindMenu(std::string_view name) const;

  // The whole collections, in file order.
  const KeyedCollection<std::shared_ptr<clsResourceVariables>>& VariableTables() const { return variables_; }
  const KeyedCollection<std::shared_ptr<clsStringTable>>& StringTableList() const { return stringTables_; }
  const KeyedCollection<std::shared_ptr<clsTextBlock>>& TextBlockList() const { return textBlocks_; }
  const KeyedCollection<ResourceMenuSection>& MenuSections() const { return menus_; }

  // Substitution through the table "main" (the text unchanged when there is none).
  std::string SubstituteVariables(std::string_view text) const;

  const std::string& FileName() const { return fileName_; }
  bool Loaded() const { return loaded_; }

  // The workbook history, read from the preferences when first asked for.
  clsWorkbookHistory& WorkbookHistory();
  // Records a workbook (its full path) at the top of the history, with the time and the
  // operating system's user, machine and domain names, and saves the history.
  void UpdateWorkbookHistory(const std::string& path);
  // Opens, through open, every workbook of the history marked to open automatically. open
  // returns false when the workbook could not be opened; that is logged and the rest go on.
  void AutoOpen(const std::function<bool(const std::string& path)>& open);

 private:
  KeyedCollection<std::shared_ptr<clsResourceVariables>> variables_;
  KeyedCollection<std::shared_ptr<clsStringTable>> stringTables_;
  KeyedCollection<std::shared_ptr<clsTextBlock>> textBlocks_;
  KeyedCollection<ResourceMenuSection> menus_;
  std::unique_ptr<clsWorkbookHistory> workbookHistory_;
  std::string fileName_;
  bool loaded_ = false;
};

}  // namespace tf

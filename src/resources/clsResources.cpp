/*
 * Reads the resource file into keyed collections: variable tables, string tables, text blocks,
 * menu sections as written, and the clsMenu objects built from them. LoadText walks the lines once
 * as a state machine on SectionKind, storing each line by the open section's kind until that
 * section's closing line. File order matters: a string table takes the "main" variables present at
 * its header, and a menu reads its lines when it closes. Lookups come as Find forms returning
 * nullptr and named forms that throw.
 */
#include "resources/clsResources.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include "addin/TraceLog.h"
#include "base/DateSerial.h"
#include "resources/modLanguage.h"
#include "resources/clsLanguage.h"
#include "resources/ResourceLines.h"
#include "workbooks/OsIdentity.h"
#include "workbooks/clsWorkbookHistory.h"

namespace tf {

namespace {

// None means outside any section; the other kinds decide where each line up to the closing line is
// stored.
enum class SectionKind { None, Variables, StringTable, TextBlock, Menu };

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

std::string_view AfterLeadingBlanks(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  return line.substr(i);
}

// The header's remainder without its last character: "[textblock Ribbon]" gives "Ribbon",
// "[textblock Ribbon" (no bracket) gives "Ribbo".
std::string SectionName(std::string_view remainder) {
  // An empty remainder gives an empty name, so size() minus one never wraps around.
  return std::string(remainder.substr(0, remainder.empty() ? 0 : remainder.size() - 1));
}

template <class T>
const T& Require(const T* item, std::string_view kind, std::string_view name) {
  if (!item) throw std::out_of_range("the resource file has no " + std::string(kind) + " named \"" + std::string(name) + "\"");
  return *item;
}

}  // namespace

clsResources::clsResources() { Log("+clsResources"); }

clsResources::~clsResources() {
  workbookHistory_.reset();  // saves the history while the log still names this object
  Log("-clsResources");
}

bool clsResources::Load(const std::string& sFile, bool bMain) {
  Log({"Begin: clsResources.Load(", sFile, ")"});
  std::error_code ec;
  std::ifstream in;
  // The error_code keeps is_regular_file from throwing; a missing path or a directory leaves in
  // unopened, which the check below turns into false.
  if (std::filesystem::is_regular_file(sFile, ec)) in.open(sFile, std::ios::binary);
  std::ostringstream buffer;
  if (in) buffer << in.rdbuf();
  // A stream left failed by the read also gives false before LoadText runs, so fileName_ and
  // loaded_ keep their values.
  if (!in.is_open() || !in || in.bad()) {
    Log({"End: clsResources.Load(Unable to read ", sFile, ")"});
    return false;
  }
  LoadText(buffer.str(), sFile);
  if (bMain) fileName_ = sFile;
  loaded_ = true;
  Log({"End: clsResources.Load(", sFile, ")"});
  return true;
}

void clsResources::LoadText(std::string_view text, std::string_view sSource) {
  SectionKind kind = SectionKind::None;
  std::shared_ptr<clsResourceVariables> vars;
  std::shared_ptr<clsStringTable> strings;
  std::shared_ptr<clsTextBlock> block;
  ResourceMenuSection menu;

  auto duplicate = [&](std::string_view what, const std::string& name) {
    Log({"Resource file ", sSource, ": ", what, " \"", name, "\" is defined again; the later definition is used"});
  };
  // The result of menuObjects_.Add is not checked; only a repeated section in menus_ is logged as
  // a duplicate.
  auto closeMenu = [&]() {
    std::string name = menu.name;
    // The menu reads its lines now, through the variables loaded so far.
    auto built = std::make_shared<clsMenu>(name);
    built->Load(menu, FindVariables("main"));
    TheLanguage().LoadMenuCaptions(*built);
    menuObjects_.Add(name, std::move(built));
    if (!menus_.Add(name, std::move(menu))) duplicate("menu", name);
    menu = ResourceMenuSection{};
  };

  for (std::string_view line : SplitResourceLines(text)) {
    if (kind == SectionKind::None) {
      if (StartsWith(line, "[variables ")) {
        // 11 is the length of "[variables "; the same count gives 13 and 11 below, and 6 or 7 for
        // menus.
        vars = std::make_shared<clsResourceVariables>(SectionName(line.substr(11)));
        // When Add reports an existing name, the duplicate is logged and this section's lines
        // still go into the new vars.
        if (!variables_.Add(vars->Name(), vars)) duplicate("variable table", vars->Name());
        kind = SectionKind::Variables;
      } else if (StartsWith(line, "[stringtable ")) {
        const std::shared_ptr<clsResourceVariables>* main = variables_.Find("main");
        // The string table takes "main" as loaded so far; one placed before "[variables main]"
        // gets nullptr.
        strings = std::make_shared<clsStringTable>(SectionName(line.substr(13)), main ? *main : nullptr);
        if (!stringTables_.Add(strings->Name(), strings)) duplicate("string table", strings->Name());
        kind = SectionKind::StringTable;
      } else if (StartsWith(line, "[textblock ")) {
        block = std::make_shared<clsTextBlock>(SectionName(line.substr(11)));
        if (!textBlocks_.Add(block->Name(), block)) duplicate("text block", block->Name());
        kind = SectionKind::TextBlock;
      } else if (StartsWith(line, "[menu ") || StartsWith(line, "'[menu ")) {
        const std::string_view remainder = line.substr(line.front() == '\'' ? 7 : 6);
        // header keeps the closing bracket that the name drops: "[menu Main]" gives header "Main]"
        // and name "Main".
        menu.header = std::string(remainder);
        menu.name = SectionName(remainder);
        kind = SectionKind::Menu;
      }
      continue;
    }

    const std::string_view content = AfterLeadingBlanks(line);
    // The closing test uses content, but the lines stored below keep their leading blanks.
    if (StartsWith(content, "[/") || (kind == SectionKind::Menu && StartsWith(content, "'[/"))) {
      if (kind == SectionKind::Menu) closeMenu();
      kind = SectionKind::None;
      continue;
    }
    switch (kind) {
      case SectionKind::Variables:
      case SectionKind::StringTable: {
        if (IsResourceComment(line)) break;
        const char separator = kind == SectionKind::Variables ? '=' : '|';
        // Only the first separator splits: "a=b=c" gives name "a" and value "b=c".
        const std::size_t at = line.find(separator);
        std::string name(line.substr(0, at));
        // With no separator, at is npos: the name takes the whole line and the value is empty.
        std::string value(at == std::string_view::npos ? std::string_view() : line.substr(at + 1));
        if (kind == SectionKind::Variables) {
          if (vars->Has(name)) duplicate("variable", name);
          vars->Add(std::move(name), std::move(value));
        } else {
          // Only variables log a repeated name; string-table entries are added without that check.
          strings->Add(std::move(name), std::move(value));
        }
        break;
      }
      // Text-block and menu lines are stored raw, blank lines and comment lines included.
      case SectionKind::TextBlock: block->AddLine(line); break;
      case SectionKind::Menu: menu.lines.emplace_back(line); break;
      case SectionKind::None: break;
    }
  }
  // A file that ends inside a menu section still builds that menu; other sections need no closing
  // step because their objects were registered at the header.
  if (kind == SectionKind::Menu) closeMenu();
}

const clsResourceVariables* clsResources::FindVariables(std::string_view name) const {
  const auto* p = variables_.Find(name);
  return p ? p->get() : nullptr;
}

const clsStringTable* clsResources::FindStringTable(std::string_view name) const {
  const auto* p = stringTables_.Find(name);
  return p ? p->get() : nullptr;
}

const clsTextBlock* clsResources::FindTextBlock(std::string_view name) const {
  const auto* p = textBlocks_.Find(name);
  return p ? p->get() : nullptr;
}

const ResourceMenuSection* clsResources::FindMenuSection(std::string_view name) const { return menus_.Find(name); }

clsMenu* clsResources::FindMenu(std::string_view name) const {
  const auto* p = menuObjects_.Find(name);
  return p ? p->get() : nullptr;
}

const clsResourceVariables& clsResources::Variables(std::string_view name) const {
  return Require(FindVariables(name), "variable table", name);
}

const clsStringTable& clsResources::StringTables(std::string_view name) const {
  return Require(FindStringTable(name), "string table", name);
}

const clsTextBlock& clsResources::TextBlocks(std::string_view name) const {
  return Require(FindTextBlock(name), "text block", name);
}

// Written out instead of through Require, which yields a const reference and could not give a
// mutable clsMenu.
clsMenu& clsResources::Menus(std::string_view name) const {
  clsMenu* menu = FindMenu(name);
  if (!menu) throw std::out_of_range("the resource file has no menu named \"" + std::string(name) + "\"");
  return *menu;
}

const ResourceMenuSection& clsResources::MenuSection(std::string_view name) const {
  return Require(FindMenuSection(name), "menu", name);
}

std::string clsResources::SubstituteVariables(std::string_view text) const {
  const clsResourceVariables* main = FindVariables("main");
  return main ? main->SubstituteVariables(text) : std::string(text);
}

clsWorkbookHistory& clsResources::WorkbookHistory() {
  if (!workbookHistory_) workbookHistory_ = std::make_unique<clsWorkbookHistory>();
  return *workbookHistory_;
}

void clsResources::UpdateWorkbookHistory(const std::string& path) {
  // NowSerial gives the time stamp; a false result from Record is only logged.
  if (!WorkbookHistory().Record(path, NowSerial(), OsUserName(), OsMachineName(), OsDomainName())) {
    Log({"UpdateWorkbookHistory: ", path, " could not be recorded"});
  }
}

void clsResources::AutoOpen(const std::function<bool(const std::string& path)>& open) {
  Log("Processing AutoOpen items");
  // The paths are taken first: opening a workbook records it in the history, which reorders it.
  clsWorkbookHistory& history = WorkbookHistory();
  std::vector<std::string> paths;
  // History positions run from 1 to Count.
  for (int i = 1; i <= history.Count(); ++i) {
    // Any non-zero AutoOpen value marks the path.
    if (history.AutoOpen(i) != 0) paths.push_back(history.path(i));
  }
  for (const std::string& path : paths) {
    if (!open(path)) Log({"Unable to open ", path});
  }
  Log("Processing AutoLoad items complete");
}

}  // namespace tf

/*
 * Builds a menu from one resource section and mirrors it as controls in the host's command bars.
 * Load parses the placement line and the item lines into MenuItems, keyed by name and numbered in
 * file order, then IndexItems derives the parent tree from the leading blanks. Attach needs Load
 * first: it finds or creates the anchor bar, makes one control per item in file order so each
 * parent's control exists before its children, adds hidden event sources, and fills the
 * recent-command items from the history. The Add, Remove and Clear methods then edit the attached
 * controls, and host failures are caught and logged so one refused control does not stop the rest.
 */
#include "resources/clsMenu.h"

#include <stdexcept>

#include "addin/TraceLog.h"
#include "addin/host/Application.h"
#include "addin/host/CommandBars.h"
#include "addin/modPerUser.h"
#include "base/Convert.h"
#include "base/Text.h"
#include "resources/ResourceLines.h"
#include "resources/ResourceMenuSection.h"
#include "resources/clsMenuCommandHistory.h"
#include "resources/clsResourceVariables.h"
#include "resources/Messages.h"

namespace tf {

namespace {

// Spaces and tabs each count as one blank, so an item indented with one tab sits at the same depth
// as one indented with one space.
int LeadingBlanks(std::string_view line) {
  int n = 0;
  while (static_cast<std::size_t>(n) < line.size() && (line[n] == ' ' || line[n] == '\t')) ++n;
  return n;
}

// Every "&" is dropped, a doubled one too: "&File" gives "File" and "R&&D" gives "RD".
std::string RemoveAmpersands(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != '&') out += c;
  }
  return out;
}

// "-Caption" has a separator before it; "-$$..." does not.
bool SeparatorCaption(std::string_view caption) {
  return !caption.empty() && caption.front() == '-' && caption.substr(0, 3) != "-$$";
}

// Splits at "," into at most `count` fields, the last keeping any further commas.
std::vector<std::string> SplitFields(std::string_view text, std::size_t count) {
  // Example with count 5: "a,b,c,d,e,f" gives "a", "b", "c", "d" and "e,f"; with fewer commas the
  // vector is shorter.
  std::vector<std::string> out;
  std::size_t from = 0;
  while (out.size() + 1 < count) {
    const std::size_t at = text.find(',', from);
    if (at == std::string_view::npos) break;
    out.emplace_back(text.substr(from, at - from));
    from = at + 1;
  }
  out.emplace_back(text.substr(from));
  return out;
}

void LogHostError(std::string_view where, const std::exception& e) { Log({where, " ", e.what()}); }

}  // namespace

// Example: "R&D" becomes "R&&D".
std::string MenuCaptionText(std::string_view text) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '&') out += '&';
  }
  return out;
}

clsMenu::clsMenu(std::string menuName) : name(std::move(menuName)) { Log("+clsMenu"); }

clsMenu::~clsMenu() { Log({"-clsMenu(", name, ")"}); }

bool clsMenu::IsMenuItem(std::string_view itemName) const { return MenuItems.Contains(itemName); }

clsMenuItem* clsMenu::Item(std::string_view itemName) const {
  const auto* p = MenuItems.Find(itemName);
  return p ? p->get() : nullptr;
}

clsMenuItem* clsMenu::ItemAt(int number) const {
  // Numbers outside 1..Count, 0 included, give nullptr instead of indexing out of range.
  if (number < 1 || static_cast<std::size_t>(number) > MenuItems.Count()) return nullptr;
  return MenuItems.At(static_cast<std::size_t>(number - 1)).get();
}

void clsMenu::Load(const ResourceMenuSection& section, const clsResourceVariables* main) {
  Log({"Begin: clsMenu.Load(", section.name, ")"});
  name = section.name;
  // Reloading starts from nothing, so items of an earlier load do not survive.
  MenuItems.Clear();
  Text.clear();
  Count = 0;
  bool placed = false;
  for (const std::string& raw : section.lines) {
    if (IsResourceComment(raw)) continue;
    const std::string line = main ? main->SubstituteVariables(raw) : raw;
    // The first line that is not a comment is always the placement line; every line after it is an
    // item.
    if (!placed) {
      placed = true;
      const std::size_t eq = line.find('=');
      // Without "=" the kind is empty and the whole line is the bar and control part.
      AnchorKind = Trim(eq == std::string::npos ? std::string_view() : std::string_view(line).substr(0, eq));
      std::string where = eq == std::string::npos ? line : line.substr(eq + 1);
      bToolbar = EqualsNoCase(TrimView(AnchorKind), "toolbar");
      // For "MainMenu" the bar and control come from the per-user preference, not from the file.
      if (EqualsNoCase(name, "MainMenu")) where = modPerUser::AnchorMenu();
      const std::size_t comma = where.find(',');
      AnchorMenu = Trim(where.substr(0, comma));
      std::string control = comma == std::string::npos ? std::string() : where.substr(comma + 1);
      const std::size_t colon = control.find(':');
      // Example: "Worksheet Menu Bar,Help:x" gives AnchorMenu "Worksheet Menu Bar", AnchorSubMenu
      // "Help" and AnchorPart "x".
      AnchorPart = colon == std::string::npos ? std::string() : control.substr(colon + 1);
      AnchorSubMenu = Trim(control.substr(0, colon));
      continue;
    }

    auto item = std::make_shared<clsMenuItem>();
    item->Number = ++Count;
    item->Indent = LeadingBlanks(line);
    // The indent is cut off first so the caption starts at its first visible character; the fifth
    // field keeps any further commas.
    std::vector<std::string> f = SplitFields(std::string_view(line).substr(static_cast<std::size_t>(item->Indent)), 5);
    // Missing fields are padded with empty strings, so f[0] to f[4] can always be read.
    f.resize(5);
    std::string caption = TrimRight(f[0]);
    if (SeparatorCaption(caption)) {
      item->bSepar = true;
      caption.erase(0, 1);
    }
    item->Caption = caption;
    const std::string param = Trim(f[1]);
    item->Command = param;
    item->Param = param;
    item->bPopup = EqualsNoCase(param, "popup");
    item->bCombo = EqualsNoCase(param, "combo");
    // Every parameter that is neither "popup" nor "combo" makes a button, an empty one included.
    item->bButton = !item->bPopup && !item->bCombo;
    const std::string icon = Trim(f[2]);
    if (!icon.empty()) {
      const double face = LeadingNumber(icon);
      // A leading number outside 0..1e9 gives face 0, which NewControl treats as no icon.
      item->iFaceID = face >= 0 && face <= 1e9 ? static_cast<int>(face) : 0;
    }
    std::string itemName = Trim(f[3]);
    if (EqualsNoCase(std::string_view(itemName).substr(0, 5), "name=")) itemName = Trim(itemName.substr(5));
    // Example: the third item with no name is keyed "3menu".
    if (itemName.empty()) itemName = std::to_string(item->Number) + "menu";
    if (MenuItems.Contains(itemName)) {
      // Names key the items; a repeated one would hide the earlier item.
      std::string fallback = std::to_string(item->Number) + "menu";
      // If "3menu" is also taken, "3menu2", "3menu3" and so on are tried until one is free.
      for (int k = 2; MenuItems.Contains(fallback); ++k) fallback = std::to_string(item->Number) + "menu" + std::to_string(k);
      Log({"clsMenu.Load(", name, "): the item name \"", itemName, "\" is used twice; item ", std::to_string(item->Number),
           " is named ", fallback});
      itemName = fallback;
    }
    item->name = itemName;
    // Only buttons can be check items; "check" on a pop-up or combo box is ignored.
    if (EqualsNoCase(Trim(f[4]), "check") && item->bButton) {
      item->bCheck = true;
      // Example: item 4 of menu "Tools" with parameter "run" gets "check,Tools,4,run", while
      // Command keeps "run".
      item->Param = "check," + name + "," + std::to_string(item->Number) + "," + param;
    }
    if (!Text.empty()) Text += "\n";
    Text += line;
    MenuItems.Add(itemName, item);
  }
  // The tree is only valid after every item is added, since a parent is found by looking back over
  // all earlier items.
  IndexItems();
  if (const clsMenuItem* first = ItemAt(1)) TopLevelMenuName = first->Caption;
  // The accelerator rule may strip the ampersands from the first caption and then updates
  // TopLevelMenuName again.
  if (ItemAt(1)) ApplyAcceleratorRule(*ItemAt(1));
  Log({"End: clsMenu.Load(", name, ")"});
}

void clsMenu::ApplyAcceleratorRule(clsMenuItem& item) {
  // Only the first item of "MainMenu" or "ShortCutToolbarMenu" is affected, and only while the
  // preference disables accelerators.
  if (item.Number != 1) return;
  if (!EqualsNoCase(name, "MainMenu") && !EqualsNoCase(name, "ShortCutToolbarMenu")) return;
  if (!modPerUser::DisableAccelerator()) return;
  item.Caption = RemoveAmpersands(item.Caption);
  TopLevelMenuName = item.Caption;
}

void clsMenu::IndexItems() {
  TopLevelItems.clear();
  // The items that can still be a parent, with strictly growing indents: a later item with no
  // more blanks than one of them is nearer to every item below, so it takes its place.
  std::vector<clsMenuItem*> open;
  // Example with indents 0,2,4,2,0: item 1 is top-level, item 2 is under 1, item 3 under 2, item 4
  // pops 3 and 2 and goes under 1, and item 5 pops everything and is top-level again.
  for (std::size_t i = 0; i < MenuItems.Count(); ++i) {
    clsMenuItem* item = MenuItems.At(i).get();
    item->ChildItems.clear();
    item->nChildren = 0;
    while (!open.empty() && open.back()->Indent >= item->Indent) open.pop_back();
    item->ParentMenuItem = open.empty() ? nullptr : open.back();
    if (item->ParentMenuItem) {
      item->Level = item->ParentMenuItem->Level + 1;
      item->ParentMenuItem->ChildItems.push_back(item);
      item->ParentMenuItem->nChildren = static_cast<int>(item->ParentMenuItem->ChildItems.size());
    } else {
      item->Level = 1;
      TopLevelItems.push_back(item);
    }
    open.push_back(item);
  }
  nTopLevelItems = static_cast<int>(TopLevelItems.size());
}

bool clsMenu::SetItemCaption(std::string_view itemName, std::string_view caption) {
  clsMenuItem* item = Item(itemName);
  // An unknown name gives false and changes nothing.
  if (!item) return false;
  std::string text(caption);
  // The file decides the layout: a translation's own leading "-" is not shown.
  if (SeparatorCaption(text)) text.erase(0, 1);
  item->Caption = text;
  // The first item's caption also names the whole menu, so the name and the accelerator rule
  // follow the translation.
  if (item->Number == 1) {
    TopLevelMenuName = text;
    ApplyAcceleratorRule(*item);
  }
  if (item->Control && item->Control->Exists()) {
    try {
      // The item's caption is used, not the argument, because the accelerator rule may have
      // changed it.
      item->Control->SetCaption(item->Caption);
    } catch (const std::exception& e) {
      LogHostError("clsMenu.SetItemCaption", e);
    }
  }
  return true;
}

host::CommandBarControlPtr clsMenu::NewControl(host::CommandBarControls& where, host::ControlType type,
                                               const std::string& caption, const std::string& param, int faceId,
                                               bool beginGroup, int before) {
  // Any position of 0 or below is passed to the host as 0.
  host::CommandBarControlPtr c = where.Add(type, before > 0 ? before : 0);
  c->SetTag(std::string(kMenuTag));
  c->SetCaption(caption);
  c->SetParameter(param);
  // The tooltip shows the caption without accelerator marks.
  c->SetTooltipText(RemoveAmpersands(caption));
  if (beginGroup) c->SetBeginGroup(true);
  // Icons are set only on buttons; pop-ups and combo boxes ignore faceId.
  if (type == host::ControlType::Button && faceId != 0) c->SetFaceId(faceId);
  return c;
}

int clsMenu::TopLevelPosition() const {
  // Toolbars and menus without an anchor control get 0, so their controls are placed as the host
  // places an unpositioned control.
  if (!anchorBar_ || bToolbar || AnchorSubMenu.empty()) return 0;
  try {
    if (auto anchor = anchorBar_->Controls().Find(AnchorSubMenu)) return anchor->Index();
  } catch (const std::exception& e) {
    LogHostError("clsMenu.TopLevelPosition", e);
  }
  return 0;
}

bool clsMenu::Attach(host::Application& app, const clsMenuCommandHistory& history) {
  Log({"Begin: clsMenu.Attach(", name, ")"});
  // Re-attaching first deletes the controls of the earlier attach so nothing is made twice.
  if (bAttached) Clear();
  host::CommandBars& bars = app.CommandBars();
  try {
    if (bToolbar) {
      if (!modPerUser::Toolbar()) {
        Log({"End: clsMenu.Attach(", name, ") toolbars are off"});
        return false;
      }
      const std::string barName = AnchorMenu.empty() ? name : AnchorMenu;
      const auto position = static_cast<host::BarPosition>(modPerUser::ToolbarPosition());
      anchorBar_ = bars.Find(barName);
      // A missing toolbar is created; barRef remembers it so Clear can delete it later unless it
      // is built in.
      if (!anchorBar_) anchorBar_ = bars.Add(barName, position);
      try {
        anchorBar_->SetPosition(position);
      } catch (const std::exception& e) {
        LogHostError("clsMenu.Attach", e);
      }
      anchorBar_->SetVisible(true);
      barRef = anchorBar_;
    } else {
      anchorBar_ = bars.Find(AnchorMenu);
      // A menu whose named bar is missing falls back to the host bar "Worksheet Menu Bar".
      if (!anchorBar_) anchorBar_ = bars.Find("Worksheet Menu Bar");
    }
  } catch (const std::exception& e) {
    LogHostError("clsMenu.Attach", e);
    anchorBar_.reset();
  }
  if (!anchorBar_) {
    Log({"End: clsMenu.Attach(", name, ") no command bar \"", AnchorMenu, "\""});
    return false;
  }

  int before = TopLevelPosition();
  for (std::size_t i = 0; i < MenuItems.Count(); ++i) {
    clsMenuItem& item = *MenuItems.At(i);
    // Resetting first means that a skipped or failed item has no control, so its children are
    // skipped too instead of attaching to a stale one.
    item.Control.reset();
    host::CommandBarControls* where = nullptr;
    int at = 0;
    try {
      // Items deeper than kMaxLevel are skipped, and their children then find no parent control.
      if (item.Level > kMaxLevel) {
        Log({"clsMenu.Attach(", name, "): item ", item.name, " is nested deeper than the host's menus go"});
        continue;
      }
      if (item.ParentMenuItem) {
        const host::CommandBarControlPtr& parent = item.ParentMenuItem->Control;
        if (!parent || !item.ParentMenuItem->bPopup) {
          Log({"clsMenu.Attach(", name, "): item ", item.name, " has no pop-up to go into"});
          continue;
        }
        where = &parent->Controls();
      } else {
        where = &anchorBar_->Controls();
        // Only top-level items are placed at the anchor position; children are appended inside
        // their pop-up.
        at = before;
      }
      const host::ControlType type = item.bPopup   ? host::ControlType::Popup
                                     : item.bCombo ? host::ControlType::ComboBox
                                                   : host::ControlType::Button;
      // A pop-up's "popup" and a combo box's "combo" name their kind, not a command.
      item.Control = NewControl(*where, type, item.Caption, item.bButton ? item.Param : std::string(), item.iFaceID,
                                item.bSepar, at);
      // Each top-level control inserted before the anchor moves the anchor one place on, so the
      // next one goes after it: with the anchor at 5, the first goes to 5 and the second to 6.
      if (at > 0) ++before;
      // A check item shows the check-mark icon while checked and none otherwise.
      if (item.bCheck) item.Control->SetFaceId(item.bChecked ? host::kFaceIdCheckMark : 0);
      if (item.bButton && !btnRef) btnRef = item.Control;
      if (item.bCombo && !cmbRef) cmbRef = item.Control;
    } catch (const std::exception& e) {
      LogHostError("clsMenu.Attach(" + name + ", " + item.name + ")", e);
      item.Control.reset();
    }
  }

  // The event sources: every button and combo box of the program shares their tag, so one
  // subscription through them hears all. A menu without one gets a hidden one.
  try {
    host::CommandBarControls* home = &anchorBar_->Controls();
    // The hidden sources go into the first item's pop-up when there is one, otherwise straight
    // into the anchor bar.
    if (clsMenuItem* top = ItemAt(1); top && top->bPopup && top->Control) home = &top->Control->Controls();
    if (!btnRef) {
      btnRef = NewControl(*home, host::ControlType::Button, "", "");
      btnRef->SetVisible(false);
      extraControls_.push_back(btnRef);
    }
    if (!cmbRef) {
      cmbRef = NewControl(*home, host::ControlType::ComboBox, "", "");
      cmbRef->SetVisible(false);
      extraControls_.push_back(cmbRef);
    }
  } catch (const std::exception& e) {
    LogHostError("clsMenu.Attach(" + name + ") event sources", e);
  }

  bAttached = true;
  // These run only after bAttached is set, because FillRecentCommands does nothing while detached.
  FillRecentCommands(history);
  SetLastCommandItems(history);
  Log({"End: clsMenu.Attach(", name, ")"});
  return true;
}

void clsMenu::ClearPopup(std::string_view itemName) {
  clsMenuItem* item = Item(itemName);
  // Nothing happens unless the named item is a pop-up whose control still exists in the host.
  if (!item || !item->bPopup || !item->Control || !item->Control->Exists()) return;
  try {
    host::CommandBarControls& controls = item->Control->Controls();
    while (controls.Count() > 0) controls.Item(controls.Count())->Delete();
  } catch (const std::exception& e) {
    LogHostError("clsMenu.ClearPopup(" + std::string(itemName) + ")", e);
  }
}

host::CommandBarControlPtr clsMenu::AddPopupToMenuItem(std::string_view itemName, const std::string& caption,
                                                       bool beginGroup) {
  clsMenuItem* item = Item(itemName);
  // Returns nullptr without touching the host when the item is no attached pop-up.
  if (!item || !item->bPopup || !item->Control || !item->Control->Exists()) return nullptr;
  try {
    return NewControl(item->Control->Controls(), host::ControlType::Popup, caption, "", 0, beginGroup);
  } catch (const std::exception& e) {
    LogHostError("clsMenu.AddPopupToMenuItem(" + std::string(itemName) + ")", e);
    return nullptr;
  }
}

host::CommandBarControlPtr clsMenu::AddButtonToMenuItem(std::string_view itemName, const std::string& caption,
                                                        const std::string& param, int faceId, bool beginGroup) {
  clsMenuItem* item = Item(itemName);
  if (!item || !item->bPopup || !item->Control || !item->Control->Exists()) return nullptr;
  try {
    return NewControl(item->Control->Controls(), host::ControlType::Button, caption, param, faceId, beginGroup);
  } catch (const std::exception& e) {
    LogHostError("clsMenu.AddButtonToMenuItem(" + std::string(itemName) + ")", e);
    return nullptr;
  }
}

host::CommandBarControlPtr clsMenu::AddPopup(const std::string& caption, bool beginGroup, int before) {
  // Top-level additions need an attached menu with a live anchor bar; a negative before means the
  // menu's own position.
  if (!bAttached || !anchorBar_ || !anchorBar_->Exists()) return nullptr;
  try {
    return NewControl(anchorBar_->Controls(), host::ControlType::Popup, caption, "", 0, beginGroup,
                      before >= 0 ? before : TopLevelPosition());
  } catch (const std::exception& e) {
    LogHostError("clsMenu.AddPopup(" + caption + ")", e);
    return nullptr;
  }
}

host::CommandBarControlPtr clsMenu::AddButton(const std::string& caption, const std::string& param, int faceId,
                                              bool beginGroup, int before) {
  if (!bAttached || !anchorBar_ || !anchorBar_->Exists()) return nullptr;
  try {
    return NewControl(anchorBar_->Controls(), host::ControlType::Button, caption, param, faceId, beginGroup,
                      before >= 0 ? before : TopLevelPosition());
  } catch (const std::exception& e) {
    LogHostError("clsMenu.AddButton(" + caption + ")", e);
    return nullptr;
  }
}

void clsMenu::RemoveButton(std::string_view caption) {
  if (!anchorBar_ || !anchorBar_->Exists()) return;
  try {
    host::CommandBarControls& controls = anchorBar_->Controls();
    // Walking from the last index down keeps the controls not yet visited at their indices after a
    // delete.
    for (std::int32_t i = controls.Count(); i >= 1; --i) {
      host::CommandBarControlPtr c = controls.Item(i);
      // Only the program's own controls, those carrying kMenuTag, are removed, never host controls
      // of the same caption.
      if (c->Tag() == kMenuTag && c->Caption() == caption) c->Delete();
    }
  } catch (const std::exception& e) {
    LogHostError("clsMenu.RemoveButton(" + std::string(caption) + ")", e);
  }
}

void clsMenu::Clear() {
  // Items are deleted in reverse file order, last item first.
  for (std::size_t i = MenuItems.Count(); i-- > 0;) MenuItems.At(i)->Delete();
  for (auto& c : extraControls_) {
    try {
      if (c->Exists()) c->Delete();
    } catch (const std::exception& e) {
      LogHostError("clsMenu.Clear", e);
    }
  }
  extraControls_.clear();
  if (barRef) {
    try {
      // Built-in host bars are kept; only a bar the program made is deleted.
      if (barRef->Exists() && !barRef->BuiltIn()) barRef->Delete();
    } catch (const std::exception& e) {
      LogHostError("clsMenu.Clear", e);
    }
  }
  barRef.reset();
  btnRef.reset();
  cmbRef.reset();
  anchorBar_.reset();
  bAttached = false;
}

void clsMenu::FillRecentCommands(const clsMenuCommandHistory& history) {
  if (!bAttached || !IsMenuItem("RecentCommandsPopup")) return;
  ClearPopup("RecentCommandsPopup");
  // The history lists the newest entry first and each button is appended, so the pop-up shows the
  // newest command at the top.
  for (int i = 1; i <= history.n(); ++i) {
    AddButtonToMenuItem("RecentCommandsPopup", history.Captions(i), history.Params(i));
  }
}

void clsMenu::SetLastCommandItems(const clsMenuCommandHistory& history) {
  for (std::size_t i = 0; i < MenuItems.Count(); ++i) {
    clsMenuItem& item = *MenuItems.At(i);
    // Only items whose parameter is "..." repeat the newest command.
    if (item.Command != "...") continue;
    // With an empty history the caption is the prefix alone and the parameter empty.
    item.Caption = Msg(1500, clsMenuCommandHistory::kLastCommand) + history.Captions(1);
    item.Param = history.Params(1);
    if (!item.Control || !item.Control->Exists()) continue;
    try {
      item.Control->SetCaption(item.Caption);
      item.Control->SetParameter(item.Param);
      // Nothing to repeat yet.
      item.Control->SetEnabled(history.n() > 0);
    } catch (const std::exception& e) {
      LogHostError("clsMenu.SetLastCommandItems", e);
    }
  }
}

std::string clsMenu::Shortcuts() const {
  std::string out;
  for (std::size_t i = 0; i < MenuItems.Count(); ++i) {
    const clsMenuItem& item = *MenuItems.At(i);
    // Example line: "2\tOpen\topen file\t23\tOpenItem".
    out += std::to_string(item.Level) + "\t" + item.Caption + "\t" + item.Param + "\t" + std::to_string(item.iFaceID) +
           "\t" + item.name + "\n";
  }
  return out;
}

}  // namespace tf

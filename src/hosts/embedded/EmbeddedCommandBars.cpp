/*
 * Builds and owns the application's collection of command bars. The constructor creates one event
 * router shared by every bar and control, then fills in the host's bars through the AddMenu and
 * AddButtons helpers. Bars are found by 1-based index or by name without regard to case, and tag
 * searches walk every bar and nested pop-up depth-first. Add-in bars come from Add, which rejects
 * blank and duplicate names; destruction marks each bar still held deleted so outstanding handles
 * can tell.
 */
#include "hosts/embedded/EmbeddedCommandBars.h"

#include <algorithm>

#include "addin/host/HostError.h"
#include "base/Text.h"
#include "hosts/embedded/CommandBarEventRouter.h"
#include "hosts/embedded/EmbeddedCommandBar.h"
#include "hosts/embedded/EmbeddedCommandBarControl.h"
#include "hosts/embedded/EmbeddedCommandBarControls.h"

namespace tf::embedded {

using host::BarPosition;
using host::ControlType;
using host::HostError;

namespace {

// One entry of a built-in table: the host's id, the caption with its accelerator marks, and
// whether a group line precedes the control.
struct BuiltInControl {
  std::int32_t id;
  const char* caption;
  bool beginGroup;
};

void AddButtons(EmbeddedCommandBarControls& controls, std::initializer_list<BuiltInControl> buttons) {
  // Controls are appended in table order, so screen order follows the initializer list.
  for (const BuiltInControl& b : buttons) controls.AddBuiltIn(ControlType::Button, b.id, b.caption, b.beginGroup);
}

void AddMenu(EmbeddedCommandBarControls& bar, std::int32_t id, const char* caption,
             std::initializer_list<BuiltInControl> buttons) {
  auto popup = bar.AddBuiltIn(ControlType::Popup, id, caption);
  // The pop-up's own control list is dereferenced at once, relying on a pop-up always having one.
  AddButtons(*popup->Children(), buttons);
}

// Depth-first in screen order: a control is recorded before anything inside it, so a matching
// pop-up comes ahead of matches among its children; tags compare exactly, case included.
void Collect(const EmbeddedCommandBarControls& controls, const std::string& tag,
             std::vector<host::CommandBarControlPtr>& out) {
  for (const auto& c : controls.Items()) {
    if (c->TagOf() == tag) out.push_back(c);
    if (c->Children()) Collect(*c->Children(), tag, out);
  }
}

}  // namespace

// The router exists before AddBuiltInBars runs, so every built-in bar and control receives it.
EmbeddedCommandBars::EmbeddedCommandBars() : router_(std::make_shared<CommandBarEventRouter>()) { AddBuiltInBars(); }

EmbeddedCommandBars::~EmbeddedCommandBars() {
  // Each bar is marked deleted before the vector releases it, so handles the add-in still holds
  // see it gone.
  for (auto& bar : bars_) bar->MarkDeleted();
}

void EmbeddedCommandBars::AddBuiltInBars() {
  // The host's usual bars with a representative set of their controls (ids as the host
  // numbers them), so that add-ins find the bars and controls they anchor their menus to.
  auto menuBar = AddBar("Worksheet Menu Bar", BarPosition::MenuBar, true);
  // A reference into the menu bar's controls, kept valid by menuBar and bars_ holding the bar.
  EmbeddedCommandBarControls& m = menuBar->Items();
  AddMenu(m, 30002, "&File",
          {{18, "&New...", false}, {23, "&Open...", false}, {106, "&Close", false}, {3, "&Save", true},
           {748, "Save &As...", false}, {752, "E&xit", true}});
  AddMenu(m, 30003, "&Edit",
          {{128, "&Undo", false}, {21, "Cu&t", true}, {19, "&Copy", false}, {22, "&Paste", false},
           {755, "Paste &Special...", false}, {30032, "Fi&ll", true}, {3125, "Cle&ar", false}, {478, "&Delete...", false},
           {1849, "&Find...", true}, {313, "R&eplace...", false}, {757, "&Go To...", false}});
  AddMenu(m, 30004, "&View", {{30045, "&Normal", false}, {30046, "Page &Break Preview", false}, {178, "&Zoom...", true}});
  AddMenu(m, 30005, "&Insert",
          {{295, "Cell&s...", false}, {296, "&Rows", false}, {297, "&Columns", false}, {852, "&Worksheet", false},
           {2031, "Co&mment", true}, {1576, "Hyperl&ink...", false}});
  AddMenu(m, 30006, "F&ormat", {{855, "C&ells...", false}, {30026, "&Row", false}, {30027, "Colu&mn", false}, {30029, "S&heet", false}});
  AddMenu(m, 30007, "&Tools", {{2, "&Spelling...", false}, {30017, "&Macro", true}, {943, "Add-&Ins...", false}, {522, "&Options...", true}});
  AddMenu(m, 30011, "&Data", {{928, "&Sort...", false}, {30031, "&Filter", false}, {30101, "Fo&rm...", false}, {30173, "&Text to Columns...", true}});
  AddMenu(m, 30009, "&Window", {{303, "&New Window", false}, {298, "&Arrange...", false}, {443, "&Freeze Panes", true}});
  AddMenu(m, 30010, "&Help", {{984, "Microsoft Excel &Help", false}, {927, "&About Microsoft Office Excel", true}});

  auto standard = AddBar("Standard", BarPosition::Top, true);
  AddButtons(standard->Items(), {{2520, "&New", false}, {23, "&Open...", false}, {3, "&Save", false}, {4, "&Print", true},
                                 {21, "Cu&t", true}, {19, "&Copy", false}, {22, "&Paste", false}, {128, "&Undo", true},
                                 {226, "&AutoSum", true}, {210, "Sort &Ascending", false}, {211, "Sort Des&cending", false}});
  auto formatting = AddBar("Formatting", BarPosition::Top, true);
  AddButtons(formatting->Items(), {{113, "&Bold", false}, {114, "&Italic", false}, {115, "&Underline", false},
                                   {120, "Align &Left", true}, {122, "&Center", false}, {121, "Align &Right", false}});

  auto cell = AddBar("Cell", BarPosition::Popup, true);
  AddButtons(cell->Items(), {{21, "Cu&t", false}, {19, "&Copy", false}, {22, "&Paste", false},
                             {755, "Paste &Special...", false}, {3181, "&Insert...", true}, {292, "&Delete...", false},
                             {3125, "Clear Co&ntents", false}, {2031, "Insert Co&mment", true},
                             {855, "&Format Cells...", true}, {1966, "Pic&k From Drop-down List...", false},
                             {1576, "&Hyperlink...", true}});
  auto column = AddBar("Column", BarPosition::Popup, true);
  AddButtons(column->Items(), {{21, "Cu&t", false}, {19, "&Copy", false}, {22, "&Paste", false},
                               {755, "Paste &Special...", false}, {297, "&Insert", true}, {294, "&Delete", false},
                               {3125, "Clear Co&ntents", false}, {855, "&Format Cells...", true},
                               {542, "&Column Width...", false}, {886, "&Hide", false}, {887, "&Unhide", false}});
  auto row = AddBar("Row", BarPosition::Popup, true);
  AddButtons(row->Items(), {{21, "Cu&t", false}, {19, "&Copy", false}, {22, "&Paste", false},
                            {755, "Paste &Special...", false}, {296, "&Insert", true}, {293, "&Delete", false},
                            {3125, "Clear Co&ntents", false}, {855, "&Format Cells...", true},
                            {541, "&Row Height...", false}, {883, "&Hide", false}, {884, "&Unhide", false}});
}

std::shared_ptr<EmbeddedCommandBar> EmbeddedCommandBars::AddBar(const std::string& name, BarPosition position, bool builtIn) {
  auto bar = std::make_shared<EmbeddedCommandBar>(name, position, builtIn, router_, this);
  // Appending keeps bars from Add after the six built-in ones, so the first such bar is Item(7).
  bars_.push_back(bar);
  return bar;
}

std::int32_t EmbeddedCommandBars::Count() const { return static_cast<std::int32_t>(bars_.size()); }

host::CommandBarPtr EmbeddedCommandBars::Item(std::int32_t index) const {
  // The index is 1-based, as for controls.
  if (index < 1 || index > Count()) {
    throw HostError("Subscript out of range: there is no command bar " + std::to_string(index),
                    HostError::kSubscriptOutOfRange);
  }
  return bars_[static_cast<std::size_t>(index - 1)];
}

host::CommandBarPtr EmbeddedCommandBars::Item(const std::string& name) const {
  auto bar = Find(name);
  // Unlike Find, a missing name is an error here.
  if (!bar) throw HostError("Subscript out of range: there is no command bar \"" + name + "\"", HostError::kSubscriptOutOfRange);
  return bar;
}

host::CommandBarPtr EmbeddedCommandBars::Find(const std::string& name) const {
  for (const auto& bar : bars_) {
    // Returns the first match ignoring case; Add checks with this same lookup, so no two bars
    // share a name under this comparison.
    if (EqualsNoCase(bar->Name(), name)) return bar;
  }
  return nullptr;
}

host::CommandBarPtr EmbeddedCommandBars::Add(const std::string& name, BarPosition position) {
  // A name of only blanks counts as empty, and the duplicate check ignores case, so "standard"
  // fails against "Standard".
  if (TrimView(name).empty()) throw HostError("Method 'Add' of object 'CommandBars' failed: a command bar needs a name");
  if (Find(name)) throw HostError("Method 'Add' of object 'CommandBars' failed: a command bar named \"" + name + "\" exists");
  return AddBar(name, position, false);
}

std::vector<host::CommandBarControlPtr> EmbeddedCommandBars::FindControls(const std::string& tag) const {
  std::vector<host::CommandBarControlPtr> out;
  // Built-in controls never get a tag set here, so an empty tag would match them all; it returns
  // nothing instead.
  if (tag.empty()) return out;
  for (const auto& bar : bars_) Collect(bar->Items(), tag, out);
  return out;
}

host::CommandBarControlPtr EmbeddedCommandBars::FindControl(const std::string& tag) const {
  auto all = FindControls(tag);
  // The first match in bar order, then depth-first within that bar; nullptr when no control has
  // the tag.
  return all.empty() ? nullptr : all.front();
}

void EmbeddedCommandBars::Remove(const EmbeddedCommandBar* bar) {
  // Removal goes by address and only drops the collection's reference; it does not mark the bar
  // deleted.
  std::erase_if(bars_, [&](const std::shared_ptr<EmbeddedCommandBar>& b) { return b.get() == bar; });
}

}  // namespace tf::embedded

/*
 * Publishes the add-in's command bars into the office's spreadsheet module UI configuration. Its
 * custom pop-ups on the menu bar become top-level menus, and its own visible toolbars become
 * office toolbars whose buttons dispatch "tallyframe:" command URLs. TopControls picks the
 * controls that matter and Remember keeps weak references to them in seen_; Update compares
 * against seen_ and republishes only when the set or order changed. The first call goes to Start,
 * which republishes only if an earlier publication is still in the office's menu bar. Publish
 * replaces the earlier entries in place, stores the configuration, strips the extension's static
 * menu entries and asks open windows to show the new toolbars.
 */
#include "hosts/calc/CalcMenus.h"

#include <cctype>

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/configuration/theDefaultProvider.hpp>
#include <com/sun/star/container/XIndexContainer.hpp>
#include <com/sun/star/container/XNameContainer.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XFramesSupplier.hpp>
#include <com/sun/star/frame/XLayoutManager.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/lang/XSingleComponentFactory.hpp>
#include <com/sun/star/ui/ItemType.hpp>
#include <com/sun/star/ui/XUIConfigurationManager.hpp>
#include <com/sun/star/ui/XUIConfigurationPersistence.hpp>
#include <com/sun/star/ui/theModuleUIConfigurationManagerSupplier.hpp>
#include <com/sun/star/util/XChangesBatch.hpp>

#include "addin/host/CommandBar.h"
#include "addin/host/CommandBarControls.h"
#include "hosts/calc/OfficeCall.h"
#include "hosts/calc/UnoValues.h"

namespace tf::calc {

namespace uno = css::uno;
using css::container::XIndexAccess;
using css::container::XIndexContainer;
using uno::Reference;
using uno::UNO_QUERY;
using uno::UNO_QUERY_THROW;

namespace {

// "&Analysis" marks the accelerator, "&&" is an ampersand; the office marks it with "~".
std::string OfficeLabel(const std::string& caption) {
  // Example: "&Analysis" becomes "~Analysis", "R&&D" becomes "R&D", and a lone trailing '&' also
  // becomes '~'.
  std::string out;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] != '&') {
      out += caption[i];
    } else if (i + 1 < caption.size() && caption[i + 1] == '&') {
      out += '&';
      ++i;
    } else {
      out += '~';
    }
  }
  return out;
}

// The command line as a URL's path, %-escaped as the extension's Addons.xcu writes it.
std::string CommandUrl(const std::string& commandLine) {
  // Letters, digits and "-_.~" pass through; every other byte, including each byte of a multi-byte
  // UTF-8 character, becomes %XX in upper-case hex. Example: "run x" gives "tallyframe:run%20x".
  static const char* hex = "0123456789ABCDEF";
  std::string out = "tallyframe:";
  for (unsigned char c : commandLine) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// Entries keep the order of the initializer list.
uno::Sequence<css::beans::PropertyValue> Props(std::initializer_list<std::pair<const char*, uno::Any>> values) {
  uno::Sequence<css::beans::PropertyValue> out(static_cast<sal_Int32>(values.size()));
  sal_Int32 i = 0;
  for (const auto& [name, value] : values) {
    out.getArray()[i].Name = OUString::createFromAscii(name);
    out.getArray()[i].Value = value;
    ++i;
  }
  return out;
}

uno::Any Separator() { return uno::Any(Props({{"Type", uno::Any(css::ui::ItemType::SEPARATOR_LINE)}})); }

// Returns the last matching property's string; empty when the name is absent or its value is not a
// string.
OUString PropertyText(const uno::Sequence<css::beans::PropertyValue>& props, const char* name) {
  OUString out;
  for (const auto& p : props)
    if (p.Name.equalsAscii(name)) p.Value >>= out;
  return out;
}

// The office's settings container doubles as the factory for nested item containers; it throws if
// it is not one.
Reference<XIndexContainer> NewContainer(const Reference<XIndexAccess>& root, const Reference<uno::XComponentContext>& context) {
  Reference<css::lang::XSingleComponentFactory> factory(root, UNO_QUERY_THROW);
  return Reference<XIndexContainer>(factory->createInstanceWithContext(context), UNO_QUERY_THROW);
}

// The controls of a pop-up or bar as items of the office's menu or toolbar; hidden ones are
// left out, a control that begins a group gets a separator before it.
// A pop-up is named by its menu's URL and its place ("...TallyframeMenu1.3"): it opens, it
// dispatches nothing.
void FillItems(host::CommandBarControls& controls, const Reference<XIndexContainer>& into, const Reference<XIndexAccess>& root,
               const Reference<uno::XComponentContext>& context, bool toolbar, const std::string& menuUrl = std::string()) {
  // Controls are counted from 1, and hidden ones still use up a number, so a pop-up's URL suffix
  // is its position among all controls.
  for (std::int32_t i = 1; i <= controls.Count(); ++i) {
    host::CommandBarControlPtr c = controls.Item(i);
    if (!c->Visible()) continue;
    // No separator opens a container: a group start that is the first visible item gets none.
    if (c->BeginGroup() && into->getCount() > 0) into->insertByIndex(into->getCount(), Separator());
    const OUString label = ToOUString(OfficeLabel(c->Caption()));
    if (c->Type() == host::ControlType::Popup) {
      if (toolbar) continue;  // a toolbar of the office holds buttons only
      Reference<XIndexContainer> sub = NewContainer(root, context);
      // Example: the third control of the menu "...Menu1" gets "...Menu1.3", and its own third
      // control gets "...Menu1.3.3".
      std::string url = menuUrl;
      url += '.';
      url += std::to_string(i);
      FillItems(c->Controls(), sub, root, context, false, url);
      into->insertByIndex(into->getCount(),
                          uno::Any(Props({{"CommandURL", uno::Any(ToOUString(url))},
                                          {"Label", uno::Any(label)},
                                          {"Type", uno::Any(css::ui::ItemType::DEFAULT)},
                                          {"ItemDescriptorContainer", uno::Any(Reference<XIndexAccess>(sub, UNO_QUERY_THROW))}})));
      continue;
    }
    if (c->Type() != host::ControlType::Button) continue;  // combo boxes have no office counterpart here
    // Toolbar entries also carry IsVisible and Style 0; menu entries need only the URL, label and
    // type.
    if (toolbar) {
      into->insertByIndex(into->getCount(), uno::Any(Props({{"CommandURL", uno::Any(ToOUString(CommandUrl(c->Parameter())))},
                                                            {"Label", uno::Any(label)},
                                                            {"Type", uno::Any(css::ui::ItemType::DEFAULT)},
                                                            {"IsVisible", uno::Any(true)},
                                                            {"Style", uno::Any(sal_Int16(0))}})));
    } else {
      into->insertByIndex(into->getCount(), uno::Any(Props({{"CommandURL", uno::Any(ToOUString(CommandUrl(c->Parameter())))},
                                                            {"Label", uno::Any(label)},
                                                            {"Type", uno::Any(css::ui::ItemType::DEFAULT)}})));
    }
  }
}

bool IsMenuBar(const host::CommandBarPtr& bar) { return bar->Position() == host::BarPosition::MenuBar; }
bool IsOwnToolbar(const host::CommandBarPtr& bar) {
  // Built-in toolbars, the menu bar and pop-up bars are not published as toolbars.
  return !bar->BuiltIn() && bar->Position() != host::BarPosition::MenuBar && bar->Position() != host::BarPosition::Popup;
}

Reference<css::ui::XUIConfigurationManager> ModuleConfiguration(const Reference<uno::XComponentContext>& context) {
  return css::ui::theModuleUIConfigurationManagerSupplier::get(context)->getUIConfigurationManager(
      OUString::createFromAscii(CalcMenus::kModule));
}

// The entries our published menus have in the office's menu bar settings, by position.
std::vector<sal_Int32> PublishedEntries(const Reference<XIndexAccess>& menuBar) {
  // Indexes come out ascending, which Publish relies on to remove them back to front.
  std::vector<sal_Int32> out;
  for (sal_Int32 i = 0; i < menuBar->getCount(); ++i) {
    uno::Sequence<css::beans::PropertyValue> props;
    if ((menuBar->getByIndex(i) >>= props) && PropertyText(props, "CommandURL").startsWith(OUString::createFromAscii(CalcMenus::kMenuUrlPrefix)))
      out.push_back(i);
  }
  return out;
}

// Removes the extension's static menus (and toolbar, when the add-in has toolbars of its own)
// from the user's configuration: the published ones stand for them now. Without toolbars of
// the add-in (its preference "Toolbar" is off by default) the static toolbar stays.
void HideStaticMenus(const Reference<uno::XComponentContext>& context, bool toolbarsToo) {
  // Each path is opened for update, and only the entries whose names carry the extension's prefix
  // are removed.
  Reference<css::lang::XMultiServiceFactory> provider = css::configuration::theDefaultProvider::get(context);
  std::vector<const char*> paths = {"/org.openoffice.Office.Addons/AddonUI/OfficeMenuBar"};
  if (toolbarsToo) paths.push_back("/org.openoffice.Office.Addons/AddonUI/OfficeToolBar");
  for (const char* path : paths) {
    uno::Sequence<uno::Any> args(1);
    args.getArray()[0] <<= css::beans::PropertyValue("nodepath", 0, uno::Any(OUString::createFromAscii(path)),
                                                     css::beans::PropertyState_DIRECT_VALUE);
    Reference<css::container::XNameContainer> set(
        provider->createInstanceWithArguments("com.sun.star.configuration.ConfigurationUpdateAccess", args), UNO_QUERY_THROW);
    bool changed = false;
    for (const OUString& name : set->getElementNames())
      if (name.startsWith("org.tallyframe.calc.")) {
        set->removeByName(name);
        changed = true;
      }
    // Committed only when something was removed, so a repeat call writes nothing.
    if (changed) Reference<css::util::XChangesBatch>(set, UNO_QUERY_THROW)->commitChanges();
  }
}

// Shows the toolbars in the open spreadsheet windows (a new toolbar is not shown by itself).
void ShowToolbars(const Reference<uno::XComponentContext>& context, const std::vector<OUString>& urls) {
  Reference<css::frame::XFramesSupplier> desktop(css::frame::Desktop::create(context), UNO_QUERY_THROW);
  Reference<XIndexAccess> frames(desktop->getFrames(), UNO_QUERY_THROW);
  for (sal_Int32 i = 0; i < frames->getCount(); ++i) {
    Reference<css::frame::XFrame> frame(frames->getByIndex(i), UNO_QUERY);
    // Frames without a view, and views of other modules, are skipped.
    if (!frame.is() || !frame->getController().is()) continue;
    Reference<css::lang::XServiceInfo> model(frame->getController()->getModel(), UNO_QUERY);
    if (!model.is() || !model->supportsService(OUString::createFromAscii(CalcMenus::kModule))) continue;
    Reference<css::beans::XPropertySet> props(frame, UNO_QUERY);
    Reference<css::frame::XLayoutManager> layout;
    if (!props.is() || !(props->getPropertyValue("LayoutManager") >>= layout) || !layout.is()) continue;
    // Only toolbars not already present in the window are requested.
    for (const OUString& url : urls)
      if (!layout->getElement(url).is()) layout->requestElement(url);
  }
}

}  // namespace

CalcMenus::CalcMenus(Reference<uno::XComponentContext> context) : context_(std::move(context)) {}

// Menu bar controls count only when not built in; an own toolbar counts with all its controls. The
// order follows the bars, then the controls, which Rebuilt compares item by item.
std::vector<host::CommandBarControlPtr> CalcMenus::TopControls(host::CommandBars& bars) const {
  std::vector<host::CommandBarControlPtr> out;
  for (std::int32_t b = 1; b <= bars.Count(); ++b) {
    host::CommandBarPtr bar = bars.Item(b);
    const bool menuBar = IsMenuBar(bar), own = IsOwnToolbar(bar);
    if (!menuBar && !own) continue;
    host::CommandBarControls& controls = bar->Controls();
    for (std::int32_t i = 1; i <= controls.Count(); ++i) {
      host::CommandBarControlPtr c = controls.Item(i);
      if (own || !c->BuiltIn()) out.push_back(c);
    }
  }
  return out;
}

bool CalcMenus::Rebuilt(host::CommandBars& bars) const {
  const std::vector<host::CommandBarControlPtr> now = TopControls(bars);
  // Comparison is by object identity through the weak references: a control that was freed locks
  // to null and counts as changed, as does a replacement at the same position.
  if (now.size() != seen_.size()) return true;
  for (std::size_t i = 0; i < now.size(); ++i)
    if (seen_[i].lock() != now[i]) return true;
  return false;
}

void CalcMenus::Remember(host::CommandBars& bars) {
  seen_.clear();
  for (const auto& c : TopControls(bars)) seen_.push_back(c);
}

void CalcMenus::Start(host::CommandBars& bars) {
  started_ = true;
  // Taken before the office is read, so later Updates compare against the bars as they stood at
  // start.
  Remember(bars);
  const bool published = Office("Reading the menus", [&] {
    Reference<css::ui::XUIConfigurationManager> manager = ModuleConfiguration(context_);
    return !PublishedEntries(manager->getSettings(OUString::createFromAscii(kMenuBar), false)).empty();
  });
  // Without an earlier publication nothing is written until the bars change.
  if (published) Publish(bars);
}

bool CalcMenus::Update(host::CommandBars& bars) {
  // The first call only starts and reports false, even when Start republished.
  if (!started_) {
    Start(bars);
    return false;
  }
  if (!Rebuilt(bars)) return false;
  Publish(bars);
  return true;
}

void CalcMenus::Publish(host::CommandBars& bars) {
  Remember(bars);
  Office("Writing the menus", [&] {
    Reference<css::ui::XUIConfigurationManager> manager = ModuleConfiguration(context_);
    const OUString menuBarUrl = OUString::createFromAscii(kMenuBar);
    // Asked for a writeable copy, which is changed here and written back with replaceSettings
    // below.
    Reference<XIndexAccess> current = manager->getSettings(menuBarUrl, true);
    Reference<XIndexContainer> menuBar(current, UNO_QUERY_THROW);
    // The menus published before go; the new ones take the place of the first of them, else
    // the place before the Window menu (the add-in's default anchor), else the end.
    std::vector<sal_Int32> old = PublishedEntries(current);
    sal_Int32 at = old.empty() ? -1 : old.front();
    // Removed back to front so the lower indexes stay valid. Example: old entries at 4 and 5 are
    // removed as 5, then 4, and the new menus start at 4.
    for (auto it = old.rbegin(); it != old.rend(); ++it) menuBar->removeByIndex(*it);
    if (at < 0) {
      for (sal_Int32 i = 0; i < menuBar->getCount() && at < 0; ++i) {
        uno::Sequence<css::beans::PropertyValue> props;
        if ((menuBar->getByIndex(i) >>= props) && PropertyText(props, "CommandURL") == ".uno:WindowList") at = i;
      }
      if (at < 0) at = menuBar->getCount();
    }
    std::vector<OUString> toolbars;
    int menus = 0, toolbarCount = 0;
    for (std::int32_t b = 1; b <= bars.Count(); ++b) {
      host::CommandBarPtr bar = bars.Item(b);
      host::CommandBarControls& controls = bar->Controls();
      if (IsMenuBar(bar)) {
        for (std::int32_t i = 1; i <= controls.Count(); ++i) {
          host::CommandBarControlPtr c = controls.Item(i);
          if (c->BuiltIn() || !c->Visible() || c->Type() != host::ControlType::Popup) continue;
          Reference<XIndexContainer> sub = NewContainer(current, context_);
          std::string url = kMenuUrlPrefix;
          // Top menus are numbered from 1 in publishing order, so the first is kMenuUrlPrefix
          // followed by "1".
          url += std::to_string(++menus);
          FillItems(c->Controls(), sub, current, context_, false, url);
          // at advances with each insert so the menus keep their order side by side.
          menuBar->insertByIndex(at++, uno::Any(Props({{"CommandURL", uno::Any(ToOUString(url))},
                                                       {"Label", uno::Any(ToOUString(OfficeLabel(c->Caption())))},
                                                       {"Type", uno::Any(css::ui::ItemType::DEFAULT)},
                                                       {"ItemDescriptorContainer", uno::Any(Reference<XIndexAccess>(sub, UNO_QUERY_THROW))}})));
        }
      } else if (IsOwnToolbar(bar) && bar->Visible()) {
        Reference<XIndexContainer> items(manager->createSettings(), UNO_QUERY_THROW);
        FillItems(controls, items, current, context_, true);
        Reference<css::beans::XPropertySet>(items, UNO_QUERY_THROW)->setPropertyValue("UIName", uno::Any(ToOUString(bar->Name())));
        // The first toolbar takes kToolbarPrefix bare, the second gets "2", the third "3": the
        // post-increment test is false only for the first.
        const OUString url = ToOUString(std::string(kToolbarPrefix) + (toolbarCount++ ? std::to_string(toolbarCount) : std::string()));
        Reference<XIndexAccess> access(items, UNO_QUERY_THROW);
        if (manager->hasSettings(url)) manager->replaceSettings(url, access);
        else manager->insertSettings(url, access);
        toolbars.push_back(url);
      }
    }
    // Toolbars of an earlier publication that the add-in no longer has.
    for (int n = toolbarCount; n < 8; ++n) {
      // Uses the same naming as above for n = 0 to 7. Example: after one toolbar now, the names
      // ending "2" to "8" are removed where present.
      const OUString url = ToOUString(std::string(kToolbarPrefix) + (n ? std::to_string(n + 1) : std::string()));
      if (manager->hasSettings(url)) manager->removeSettings(url);
    }
    manager->replaceSettings(menuBarUrl, Reference<XIndexAccess>(menuBar, UNO_QUERY_THROW));
    // Makes the changed module configuration persist beyond this session.
    Reference<css::ui::XUIConfigurationPersistence>(manager, UNO_QUERY_THROW)->store();
    // The static toolbar is removed only when at least one toolbar of the add-in was published.
    HideStaticMenus(context_, !toolbars.empty());
    ShowToolbars(context_, toolbars);
  });
}

}  // namespace tf::calc

// The add-in's menu and toolbar in Calc: the installed extension gives every toolbar button an
// icon, and once the add-in rebuilds its menus (Reset, a change of language) they are written
// into the spreadsheet module's own menu bar and toolbars, read back here through UNO.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/frame/DispatchResultState.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XDispatchProvider.hpp>
#include <com/sun/star/frame/XDispatchResultListener.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XNotifyingDispatch.hpp>
#include <com/sun/star/util/URLTransformer.hpp>
#include <cppuhelper/implbase1.hxx>
#include <rtl/ref.hxx>
#include <com/sun/star/configuration/theDefaultProvider.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/ui/XUIConfigurationManager.hpp>
#include <com/sun/star/ui/theModuleUIConfigurationManagerSupplier.hpp>
#include <com/sun/star/util/theMacroExpander.hpp>
#include <osl/file.hxx>
#include <rtl/uri.hxx>

#include "apps/calc/DispatchResultWaiter.h"
#include "TestPaths.h"
#include "apps/ProgramRunner.h"
#include "hosts/calc/CalcApplication.h"
#include "hosts/calc/CalcMenus.h"
#include "hosts/calc/CalcWorkbook.h"
#include "hosts/calc/OfficeProcess.h"

namespace tf::calc {
namespace {

namespace uno = css::uno;
using rtl::OUString;

std::string S(const OUString& s) { return rtl::OUStringToOString(s, RTL_TEXTENCODING_UTF8).getStr(); }

struct OfficeEnvironment : ::testing::Environment {
  static inline test::OfficeProcess office;
  static inline bool started = false;
  static inline std::string folders;
  void TearDown() override {
    office.Stop();
    std::error_code ec;
    if (!folders.empty()) std::filesystem::remove_all(folders, ec);
  }
};
[[maybe_unused]] auto* const kOffice = ::testing::AddGlobalTestEnvironment(new OfficeEnvironment);

uno::Reference<css::container::XNameAccess> ConfigNode(const char* path) {
  uno::Sequence<uno::Any> args(1);
  args.getArray()[0] <<= css::beans::PropertyValue("nodepath", 0, uno::Any(OUString::createFromAscii(path)),
                                                   css::beans::PropertyState_DIRECT_VALUE);
  return uno::Reference<css::container::XNameAccess>(
      css::configuration::theDefaultProvider::get(OfficeEnvironment::office.Context())
          ->createInstanceWithArguments("com.sun.star.configuration.ConfigurationAccess", args),
      uno::UNO_QUERY_THROW);
}

std::string Text(const uno::Reference<css::container::XNameAccess>& node, const char* name) {
  OUString out;
  if (node->hasByName(OUString::createFromAscii(name))) node->getByName(OUString::createFromAscii(name)) >>= out;
  return S(out);
}

// The local path of an image URL of the configuration ("vnd.sun.star.expand:$UNO_USER_PACKAGES...").
std::string ImagePath(const std::string& url) {
  OUString u = OUString::fromUtf8(url.c_str());
  if (u.startsWith("vnd.sun.star.expand:")) {
    u = rtl::Uri::decode(u.copy(20), rtl_UriDecodeWithCharset, RTL_TEXTENCODING_UTF8);
    u = css::util::theMacroExpander::get(OfficeEnvironment::office.Context())->expandMacros(u);
  }
  OUString path;
  osl::FileBase::getSystemPathFromFileURL(u, path);
  return S(path);
}

// Width and height of a PNG file; 0 x 0 when it is none.
std::pair<std::uint32_t, std::uint32_t> PngSize(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char b[24] = {};
  if (!in.read(reinterpret_cast<char*>(b), sizeof b)) return {0, 0};
  if (std::string(reinterpret_cast<char*>(b) + 1, 3) != "PNG" || std::string(reinterpret_cast<char*>(b) + 12, 4) != "IHDR") return {0, 0};
  auto be = [&](int at) { return (std::uint32_t(b[at]) << 24) | (std::uint32_t(b[at + 1]) << 16) | (std::uint32_t(b[at + 2]) << 8) | b[at + 3]; };
  return {be(16), be(20)};
}

OUString Prop(const uno::Sequence<css::beans::PropertyValue>& props, const char* name) {
  OUString out;
  for (const auto& p : props)
    if (p.Name.equalsAscii(name)) p.Value >>= out;
  return out;
}

// Every item (URL -> label) under a settings container, pop-ups included.
void Items(const uno::Reference<css::container::XIndexAccess>& container, std::map<std::string, std::string>& out) {
  for (sal_Int32 i = 0; i < container->getCount(); ++i) {
    uno::Sequence<css::beans::PropertyValue> props;
    if (!(container->getByIndex(i) >>= props)) continue;
    out[S(Prop(props, "CommandURL"))] = S(Prop(props, "Label"));
    for (const auto& p : props) {
      uno::Reference<css::container::XIndexAccess> sub;
      if (p.Name == "ItemDescriptorContainer" && (p.Value >>= sub) && sub.is()) Items(sub, out);
    }
  }
}

uno::Reference<css::ui::XUIConfigurationManager> Module() {
  return css::ui::theModuleUIConfigurationManagerSupplier::get(OfficeEnvironment::office.Context())
      ->getUIConfigurationManager(OUString::createFromAscii(CalcMenus::kModule));
}

// The published menus of Calc's menu bar: each one's label and its items.
std::vector<std::pair<std::string, std::map<std::string, std::string>>> PublishedMenus() {
  std::vector<std::pair<std::string, std::map<std::string, std::string>>> out;
  uno::Reference<css::container::XIndexAccess> bar = Module()->getSettings(OUString::createFromAscii(CalcMenus::kMenuBar), false);
  for (sal_Int32 i = 0; i < bar->getCount(); ++i) {
    uno::Sequence<css::beans::PropertyValue> props;
    if (!(bar->getByIndex(i) >>= props) || !Prop(props, "CommandURL").startsWith(OUString::createFromAscii(CalcMenus::kMenuUrlPrefix))) continue;
    std::map<std::string, std::string> items;
    uno::Reference<css::container::XIndexAccess> sub;
    for (const auto& p : props)
      if (p.Name == "ItemDescriptorContainer" && (p.Value >>= sub) && sub.is()) Items(sub, items);
    out.emplace_back(S(Prop(props, "Label")), items);
  }
  return out;
}

class CalcMenusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::OfficeInstalled()) GTEST_SKIP() << "LibreOffice is not installed";
    if (OfficeEnvironment::office.Profile().empty()) {
      std::string& folders = OfficeEnvironment::folders;
      char name[] = "/tmp/tf-calc-menus-XXXXXX";
      ASSERT_NE(mkdtemp(name), nullptr);
      folders = name;
      setenv("TALLYFRAME_CONFIG", (folders + "/preferences.ini").c_str(), 1);
      setenv("TALLYFRAME_MACHINE_CONFIG", (folders + "/machine.ini").c_str(), 1);
      setenv("TALLYFRAME_DATA", (folders + "/data").c_str(), 1);
      // The program the office starts builds its toolbar (off by default).
      std::ofstream(folders + "/preferences.ini") << "[Settings]\nToolbar=1\n";
      OfficeEnvironment::started = OfficeEnvironment::office.Start({std::string(test::BinaryDir()) + "/tallyframe.oxt"});
    }
    ASSERT_TRUE(OfficeEnvironment::started) << OfficeEnvironment::office.Why();
    const char* program = std::getenv("TF_CALC_PROGRAM");
    ASSERT_NE(program, nullptr) << "TF_CALC_PROGRAM names tallyframe-calc";
    runner.SetProgram(program);
    // A spreadsheet open in the office, as when a user picks the menu.
    app = std::make_shared<CalcApplication>(OfficeEnvironment::office.Context(), true);
    book = app->AddWorkbook();
  }
  void TearDown() override {
    book.reset();
    app.reset();
  }
  test::ProgramResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), {"--office", OfficeEnvironment::office.Connection()});
    return runner.Run(args);
  }
  // The add-in's language, with its toolbars on (they are off by default).
  void SetLanguage(const char* code) {
    std::ofstream(runner.Preferences()) << "[Settings]\nLanguage=" << code << "\nToolbar=1\n";
  }
  void CheckRebuilds();
  // Dispatches the command line as Calc's menu does; the state reported (-1: none in time).
  sal_Int16 Dispatch(const std::string& commandLine, std::string& said) {
    auto* calcBook = dynamic_cast<CalcWorkbook*>(book.get());
    uno::Reference<css::frame::XModel> model(calcBook->Uno(), uno::UNO_QUERY_THROW);
    uno::Reference<css::frame::XDispatchProvider> frame(model->getCurrentController()->getFrame(), uno::UNO_QUERY_THROW);
    css::util::URL url;
    url.Complete = OUString::fromUtf8(("tallyframe:" + commandLine).c_str());
    css::util::URLTransformer::create(OfficeEnvironment::office.Context())->parseStrict(url);
    uno::Reference<css::frame::XNotifyingDispatch> dispatch(frame->queryDispatch(url, "", 0), uno::UNO_QUERY_THROW);
    rtl::Reference<tf::test::DispatchResultWaiter> listener(new tf::test::DispatchResultWaiter);
    dispatch->dispatchWithNotification(url, uno::Sequence<css::beans::PropertyValue>(),
                                       uno::Reference<css::frame::XDispatchResultListener>(listener.get()));
    sal_Int16 state = -1;
    if (!listener->Wait(std::chrono::seconds(120), state, said)) return -1;
    return state;
  }
  test::ProgramRunner runner;
  std::shared_ptr<CalcApplication> app;
  host::WorkbookPtr book;
};

// Runs first: the toolbar as the extension installs it, before the add-in rebuilds anything.
TEST_F(CalcMenusTest, EveryToolbarButtonOfTheInstalledExtensionHasItsIcon) {
  auto toolbar = ConfigNode("/org.openoffice.Office.Addons/AddonUI/OfficeToolBar/org.tallyframe.calc.toolbar");
  std::vector<std::string> buttons;
  for (const OUString& name : toolbar->getElementNames()) {
    uno::Reference<css::container::XNameAccess> item(toolbar->getByName(name), uno::UNO_QUERY_THROW);
    const std::string url = Text(item, "URL");
    if (url != "private:separator") buttons.push_back(url);
  }
  ASSERT_GE(buttons.size(), 4u);
  std::map<std::string, std::pair<std::string, std::string>> images;  // URL -> small, big
  auto set = ConfigNode("/org.openoffice.Office.Addons/AddonUI/Images");
  for (const OUString& name : set->getElementNames()) {
    uno::Reference<css::container::XNameAccess> image(set->getByName(name), uno::UNO_QUERY_THROW);
    uno::Reference<css::container::XNameAccess> files(image->getByName("UserDefinedImages"), uno::UNO_QUERY_THROW);
    images[Text(image, "URL")] = {Text(files, "ImageSmallURL"), Text(files, "ImageBigURL")};
  }
  std::map<std::string, std::string> smallFiles;
  for (const std::string& url : buttons) {
    ASSERT_TRUE(images.count(url)) << url << " has no icon";
    const std::string small = ImagePath(images[url].first), big = ImagePath(images[url].second);
    EXPECT_EQ(PngSize(small), (std::pair<std::uint32_t, std::uint32_t>(16, 16))) << url << ": " << small;
    EXPECT_EQ(PngSize(big), (std::pair<std::uint32_t, std::uint32_t>(26, 26))) << url << ": " << big;
    smallFiles[url] = small;
  }
  // The two commands of the program's own icons get pictures of their own.
  EXPECT_NE(smallFiles["tallyframe:Stats"], smallFiles["tallyframe:Sort"]);
}

TEST_F(CalcMenusTest, ResetAndANewLanguageRebuildCalcsMenuAndToolbar) {
  try {
    CheckRebuilds();
  } catch (const uno::Exception& e) {
    FAIL() << "the office refused: " << S(e.Message);
  }
}

void CalcMenusTest::CheckRebuilds() {
  // A command that leaves the menus as they are publishes nothing: the static menu stands.
  SetLanguage("EN");
  test::ProgramResult r = Run({"About"});
  ASSERT_EQ(r.status, 0) << r.All();
  EXPECT_TRUE(PublishedMenus().empty());
  EXPECT_TRUE(ConfigNode("/org.openoffice.Office.Addons/AddonUI/OfficeMenuBar")->hasByName("org.tallyframe.calc.menu.m001"));

  // Reset Menus from Calc's menu: the resident program the office starts rebuilds them.
  std::string said;
  ASSERT_EQ(Dispatch("Reset", said), css::frame::DispatchResultState::SUCCESS) << said;
  auto menus = PublishedMenus();
  ASSERT_EQ(menus.size(), 1u) << said;
  EXPECT_EQ(menus[0].first, "~Tallyframe");
  EXPECT_EQ(menus[0].second["tallyframe:Stats"], "~Descriptive Statistics...");
  EXPECT_EQ(menus[0].second["tallyframe:Sort"], "~Sort To New Sheet...");
  // The add-in's toolbar, with its buttons, as a toolbar of the module.
  uno::Reference<css::container::XIndexAccess> toolbar = Module()->getSettings(OUString::createFromAscii(CalcMenus::kToolbarPrefix), false);
  std::map<std::string, std::string> buttons;
  Items(toolbar, buttons);
  EXPECT_TRUE(buttons.count("tallyframe:Stats"));
  EXPECT_TRUE(buttons.count("tallyframe:TagCells"));
  // The extension's static menu and toolbar give way, so nothing shows twice.
  EXPECT_FALSE(ConfigNode("/org.openoffice.Office.Addons/AddonUI/OfficeMenuBar")->hasByName("org.tallyframe.calc.menu.m001"));
  EXPECT_FALSE(ConfigNode("/org.openoffice.Office.Addons/AddonUI/OfficeToolBar")->hasByName("org.tallyframe.calc.toolbar"));

  // In French after the language changes (here in a program of its own, which finds the menus
  // published and writes them as it builds them); still one menu, in the same place.
  SetLanguage("FR");
  r = Run({"Reset"});
  ASSERT_EQ(r.status, 0) << r.All();
  menus = PublishedMenus();
  ASSERT_EQ(menus.size(), 1u) << r.All();
  EXPECT_EQ(menus[0].second["tallyframe:Stats"], "~Statistiques descriptives...");
}

}  // namespace
}  // namespace tf::calc

// The add-in on LibreOffice Calc: tallyframe-calc connects to a headless office and runs
// commands on the document open there; the test checks the document's cells, sheets and
// comments through the host interface over UNO, as a user would see them in Calc.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

#include <stdlib.h>


#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/configuration/theDefaultProvider.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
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

#include "apps/calc/DispatchResultWaiter.h"
#include "TestPaths.h"
#include "addin/host/Range.h"
#include "hosts/calc/CalcWorkbook.h"
#include "apps/ProgramRunner.h"
#include "hosts/calc/CalcApplication.h"
#include "hosts/calc/OfficeProcess.h"

namespace tf::calc {
namespace {

// One office for the executable, started by the first case that needs it (the case that checks
// the resident program's end stops it; a later case would start another).
struct OfficeEnvironment : ::testing::Environment {
  static inline test::OfficeProcess office;
  static inline bool started = false;
  static inline std::string folders;  // the add-in's settings and data, the test's own
  // Whatever a case left, the office ends before the process does.
  void TearDown() override {
    office.Stop();
    std::error_code ec;
    if (!folders.empty()) std::filesystem::remove_all(folders, ec);
  }
};
[[maybe_unused]] auto* const kOffice = ::testing::AddGlobalTestEnvironment(new OfficeEnvironment);

// The resident programs this test's office started: tallyframe-calc --serve whose program
// folder lies in the office's profile (other offices on the machine have their own).
std::vector<int> ResidentPrograms(const std::string& profile) {
  std::vector<int> out;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string pid = entry.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream cmdline(entry.path() / "cmdline"), environ(entry.path() / "environ");
    const std::string args((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
    const std::string env((std::istreambuf_iterator<char>(environ)), std::istreambuf_iterator<char>());
    if (args.find("tallyframe-calc") == std::string::npos || args.find("--serve") == std::string::npos) continue;
    if (env.find("TALLYFRAME_HOME=" + profile) == std::string::npos) continue;
    // A program that ended but is not yet reaped is not running.
    std::ifstream stat(entry.path() / "stat");
    const std::string line((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = line.rfind(')');
    if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z') continue;
    out.push_back(std::stoi(pid));
  }
  return out;
}

// The title the office's menu configuration gives the entry of the URL in the language, empty
// when no entry has that URL.
std::string MenuTitle(const css::uno::Reference<css::container::XNameAccess>& node, const rtl::OUString& url) {
  for (const rtl::OUString& name : node->getElementNames()) {
    css::uno::Reference<css::container::XNameAccess> child(node->getByName(name), css::uno::UNO_QUERY);
    if (!child.is()) continue;
    rtl::OUString here, title;
    if (child->hasByName("URL") && (child->getByName("URL") >>= here) && here == url) {
      child->getByName("Title") >>= title;
      return rtl::OUStringToOString(title, RTL_TEXTENCODING_UTF8).getStr();
    }
    if (std::string found = MenuTitle(child, url); !found.empty()) return found;
  }
  return std::string();
}

std::string MenuTitleIn(const css::uno::Reference<css::uno::XComponentContext>& context, const char* locale, const char* url) {
  css::uno::Sequence<css::uno::Any> args(2);
  css::beans::PropertyValue path, language;
  path.Name = "nodepath";
  path.Value <<= rtl::OUString("/org.openoffice.Office.Addons/AddonUI/OfficeMenuBar");
  language.Name = "Locale";
  language.Value <<= rtl::OUString::createFromAscii(locale);
  args.getArray()[0] <<= path;
  args.getArray()[1] <<= language;
  css::uno::Reference<css::container::XNameAccess> menus(
      css::configuration::theDefaultProvider::get(context)->createInstanceWithArguments(
          "com.sun.star.configuration.ConfigurationAccess", args),
      css::uno::UNO_QUERY_THROW);
  return MenuTitle(menus, rtl::OUString::createFromAscii(url));
}

class CalcAddIn : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::OfficeInstalled()) GTEST_SKIP() << "LibreOffice is not installed: " << OfficeEnvironment::office.Why();
    // The office gets the extension built beside the tests, as a user installs it.
    if (OfficeEnvironment::office.Profile().empty()) {
      // The add-in the office starts inherits its settings and data folders from here: a
      // folder of the test's own, never the user's.
      std::string& folders = OfficeEnvironment::folders;
      if (folders.empty()) {
        char name[] = "/tmp/tf-calc-addin-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folders = name;
      }
      setenv("TALLYFRAME_CONFIG", (folders + "/preferences.ini").c_str(), 1);
      setenv("TALLYFRAME_MACHINE_CONFIG", (folders + "/machine.ini").c_str(), 1);
      setenv("TALLYFRAME_DATA", (folders + "/data").c_str(), 1);
      OfficeEnvironment::started = OfficeEnvironment::office.Start({std::string(test::BinaryDir()) + "/tallyframe.oxt"});
    }
    ASSERT_TRUE(OfficeEnvironment::started) << OfficeEnvironment::office.Why();
    const char* program = std::getenv("TF_CALC_PROGRAM");
    ASSERT_NE(program, nullptr) << "TF_CALC_PROGRAM names tallyframe-calc";
    runner.SetProgram(program);
    app = std::make_shared<CalcApplication>(OfficeEnvironment::office.Context(), true);
    book = app->AddWorkbook();
    sheet = book->WorksheetAt(1);
    sheet->SetName("Sales");
    // A small sales table: a header row and twelve rows of two numeric columns and a text.
    Block data(13, 3);
    data(1, 1) = Variant("Region");
    data(1, 2) = Variant("Amount");
    data(1, 3) = Variant("Qty");
    for (int r = 2; r <= 13; ++r) {
      data(r, 1) = Variant(r % 2 ? "North" : "South");
      data(r, 2) = Variant(100.0 * (r - 1));
      data(r, 3) = Variant(static_cast<double>(r % 5));
    }
    sheet->SetValues({1, 1, 13, 3}, data);
  }
  // The documents stay open until the office ends: a hidden document that a second UNO client
  // has worked on brings the headless office down when it is closed (in its clipboard check).
  test::ProgramResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), {"--office", OfficeEnvironment::office.Connection()});
    return runner.Run(args);
  }
  static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
  static bool SameCells(const Block& a, const Block& b) {
    if (a.Rows() != b.Rows() || a.Cols() != b.Cols()) return false;
    for (int r = 1; r <= a.Rows(); ++r)
      for (int c = 1; c <= a.Cols(); ++c)
        if (!(a(r, c) == b(r, c))) return false;
    return true;
  }
  // Dispatches the command line as the menu does, with the program's options; the state the
  // dispatch reports (-1 when nothing came within the time) and what the command said.
  sal_Int16 Dispatch(const std::string& commandLine, const std::vector<std::string>& options, std::string& said) {
    auto* calcBook = dynamic_cast<CalcWorkbook*>(book.get());
    css::uno::Reference<css::frame::XModel> model(calcBook->Uno(), css::uno::UNO_QUERY_THROW);
    css::uno::Reference<css::frame::XDispatchProvider> frame(model->getCurrentController()->getFrame(), css::uno::UNO_QUERY_THROW);
    css::util::URL url;
    url.Complete = rtl::OStringToOUString(rtl::OString((std::string("tallyframe:") + commandLine).c_str()), RTL_TEXTENCODING_UTF8);
    css::util::URLTransformer::create(OfficeEnvironment::office.Context())->parseStrict(url);
    css::uno::Reference<css::frame::XNotifyingDispatch> dispatch(frame->queryDispatch(url, "", 0), css::uno::UNO_QUERY_THROW);
    css::uno::Sequence<rtl::OUString> words(static_cast<sal_Int32>(options.size()));
    for (std::size_t i = 0; i < options.size(); ++i) words.getArray()[i] = rtl::OStringToOUString(rtl::OString(options[i].c_str()), RTL_TEXTENCODING_UTF8);
    css::uno::Sequence<css::beans::PropertyValue> arguments(1);
    arguments.getArray()[0].Name = "Arguments";
    arguments.getArray()[0].Value <<= words;
    rtl::Reference<tf::test::DispatchResultWaiter> listener(new tf::test::DispatchResultWaiter);
    dispatch->dispatchWithNotification(url, arguments, css::uno::Reference<css::frame::XDispatchResultListener>(listener.get()));
    sal_Int16 state = -1;
    if (!listener->Wait(std::chrono::seconds(120), state, said)) return -1;
    return state;
  }
  // The row whose first cell is the label, in the first column of the sheet's used range.
  static Variant ValueBeside(const host::WorksheetPtr& s, const std::string& label, int col) {
    Block b = s->GetValues(s->UsedArea());
    for (int r = 1; r <= b.Rows(); ++r)
      if (b(r, 1) == Variant(label)) return b(r, col);
    return Variant();
  }

  test::ProgramRunner runner;
  void TearDown() override {
    sheet.reset();
    book.reset();
    app.reset();
  }

  std::shared_ptr<CalcApplication> app;
  host::WorkbookPtr book;
  host::WorksheetPtr sheet;
};

TEST_F(CalcAddIn, StatsWritesItsResultSheetIntoTheOfficeDocument) {
  test::ProgramResult r = Run({"--set", "lstColumns=Amount,Qty", "Stats"});
  ASSERT_EQ(r.status, 0) << r.All();
  host::WorksheetPtr result = book->FindWorksheet("Stats Sales");
  ASSERT_NE(result, nullptr) << r.All();
  EXPECT_EQ(ValueBeside(result, "ColumnName", 2), Variant("Amount"));
  EXPECT_EQ(ValueBeside(result, "NetValue", 2), Variant(7800.0));  // 100 + 200 + ... + 1200
  EXPECT_EQ(ValueBeside(result, "TotalItems", 3), Variant(12.0));
  EXPECT_EQ(book->WorksheetAt(1)->Name(), "Sales");  // the data sheet is untouched
  EXPECT_EQ(sheet->GetValues({13, 2, 13, 2})(1, 1), Variant(1200.0));
}

TEST_F(CalcAddIn, ADialogRefusesWithItsMessageAndChangesNothing) {
  test::ProgramResult r = Run({"Stats"});
  EXPECT_EQ(r.status, 1) << r.All();
  EXPECT_TRUE(Has(r.All(), "You have not selected any columns to analyze.")) << r.All();
  EXPECT_EQ(book->WorksheetCount(), 1);
  r = Run({"--set", "lstColumns=Nowhere", "Stats"});
  EXPECT_EQ(r.status, 2) << r.All();
  EXPECT_TRUE(Has(r.All(), "Nowhere")) << r.All();
  r = Run({"NoSuchCommand"});
  EXPECT_NE(r.status, 0) << r.All();
  EXPECT_EQ(book->WorksheetCount(), 1);
}

TEST_F(CalcAddIn, SortToANewSheetAndInPlace) {
  test::ProgramResult r = Run({"--set", "cmbPSortCol=Amount", "--set", "chkNewSheet=1", "--set", "lstColumns=Region,Amount,Qty", "Sort"});
  ASSERT_EQ(r.status, 0) << r.All();
  host::WorksheetPtr sorted = book->FindWorksheet("Sorted Sales");
  ASSERT_NE(sorted, nullptr) << r.All();
  EXPECT_EQ(sorted->GetValues({2, 2, 2, 2})(1, 1), Variant(100.0));
  EXPECT_TRUE(sorted->GetComment(1, 1).has_value());  // the description comment on A1
  EXPECT_EQ(sheet->GetValues({2, 2, 2, 2})(1, 1), Variant(100.0));  // the source keeps its order

  r = Run({"--sheet", "Sales", "--set", "cmbPSortCol=Qty", "--set", "chkNewSheet=0", "Sort"});
  ASSERT_EQ(r.status, 0) << r.All();
  Block qty = sheet->GetValues({2, 3, 13, 3});
  for (int i = 2; i <= 12; ++i) EXPECT_LE(qty(i - 1, 1).Number(), qty(i, 1).Number()) << "row " << i;
  EXPECT_EQ(sheet->GetValues({1, 1, 1, 3})(1, 2), Variant("Amount"));  // the header stays on top
}

TEST_F(CalcAddIn, TaggingMarksTheSelectedRows) {
  test::ProgramResult r = Run({"--sheet", "Sales", "--select", "B3:B4", "TagCells"});
  ASSERT_EQ(r.status, 0) << r.All();
  Block b = sheet->GetValues(sheet->UsedArea());
  ASSERT_GT(b.Cols(), 3) << "no tag column was added\n" << r.All();
  const int tag = b.Cols();
  EXPECT_FALSE(b(3, tag).IsEmpty());
  EXPECT_FALSE(b(4, tag).IsEmpty());
  EXPECT_TRUE(b(5, tag).IsEmpty());
}

TEST_F(CalcAddIn, TheInstalledMenuIsTitledInEnglishAndFrench) {
  auto context = OfficeEnvironment::office.Context();
  EXPECT_EQ(MenuTitleIn(context, "en-US", "tallyframe:Stats"), "~Descriptive Statistics...");
  EXPECT_EQ(MenuTitleIn(context, "fr", "tallyframe:Stats"), "~Statistiques descriptives...");
  EXPECT_EQ(MenuTitleIn(context, "fr", "tallyframe:Duplicates"), "~Doublons...");
  // A language the database does not translate into shows the English titles.
  EXPECT_EQ(MenuTitleIn(context, "de", "tallyframe:Stats"), "~Descriptive Statistics...");
}

TEST_F(CalcAddIn, AMacroRecordedFromTheMenuReplaysOnTheOpenDocument) {
  using css::frame::DispatchResultState::SUCCESS;
  std::string said;
  // Record: the macro dialog's Record, a sort in place by Qty, then Stop.
  ASSERT_EQ(Dispatch("Macros", {"--press", "cmdRecord_Click", "--answer", "SortByQty"}, said), SUCCESS) << said;
  ASSERT_EQ(Dispatch("Sort", {"--sheet", "Sales", "--set", "cmbPSortCol=Qty", "--set", "chkNewSheet=0"}, said), SUCCESS) << said;
  ASSERT_EQ(Dispatch("Macros", {"--press", "cmdStopRecording_Click", "--press", "cmdClose_Click"}, said), SUCCESS) << said;
  const Block sorted = sheet->GetValues({1, 1, 13, 3});

  // The table back in its first order; the macro sorts it again, the same way.
  Block original(12, 3);
  for (int r = 2; r <= 13; ++r) {
    original(r - 1, 1) = Variant(r % 2 ? "North" : "South");
    original(r - 1, 2) = Variant(100.0 * (r - 1));
    original(r - 1, 3) = Variant(static_cast<double>(r % 5));
  }
  sheet->SetValues({2, 1, 13, 3}, original);
  ASSERT_FALSE(SameCells(sheet->GetValues({1, 1, 13, 3}), sorted));
  ASSERT_EQ(Dispatch("Macros", {"--set", "lstMacros=SortByQty", "--press", "cmdRun_Click"}, said), SUCCESS) << said;
  EXPECT_TRUE(SameCells(sheet->GetValues({1, 1, 13, 3}), sorted)) << said;
}

TEST_F(CalcAddIn, TheMenusUrlRunsTheCommandThroughTheExtensionsProtocolHandler) {
  auto* calcBook = dynamic_cast<CalcWorkbook*>(book.get());
  auto context = OfficeEnvironment::office.Context();
  css::uno::Reference<css::frame::XModel> model(calcBook->Uno(), css::uno::UNO_QUERY_THROW);
  css::uno::Reference<css::frame::XDispatchProvider> frame(model->getCurrentController()->getFrame(), css::uno::UNO_QUERY_THROW);
  css::util::URL url;
  url.Complete = "tallyframe:Stats";
  css::util::URLTransformer::create(context)->parseStrict(url);
  css::uno::Reference<css::frame::XNotifyingDispatch> dispatch(frame->queryDispatch(url, "", 0), css::uno::UNO_QUERY);
  ASSERT_TRUE(dispatch.is()) << "the extension's protocol handler does not answer tallyframe: URLs";

  rtl::Reference<tf::test::DispatchResultWaiter> listener(new tf::test::DispatchResultWaiter);
  css::beans::PropertyValue options;
  options.Name = "Arguments";
  css::uno::Sequence<rtl::OUString> words(2);
  words.getArray()[0] = "--set";
  words.getArray()[1] = "lstColumns=Amount";
  options.Value <<= words;
  css::uno::Sequence<css::beans::PropertyValue> arguments(1);
  arguments.getArray()[0] = options;
  dispatch->dispatchWithNotification(url, arguments, css::uno::Reference<css::frame::XDispatchResultListener>(listener.get()));
  sal_Int16 state = -1;
  std::string said;
  ASSERT_TRUE(listener->Wait(std::chrono::seconds(120), state, said)) << "the command did not finish";
  ASSERT_EQ(state, css::frame::DispatchResultState::SUCCESS) << said;
  host::WorksheetPtr result = book->FindWorksheet("Stats Sales");
  ASSERT_NE(result, nullptr) << said;
  EXPECT_EQ(ValueBeside(result, "NetValue", 2), Variant(7800.0));

  // A refused command reports FAILURE with the dialog's message.
  rtl::Reference<tf::test::DispatchResultWaiter> refused(new tf::test::DispatchResultWaiter);
  dispatch->dispatchWithNotification(url, css::uno::Sequence<css::beans::PropertyValue>(),
                                     css::uno::Reference<css::frame::XDispatchResultListener>(refused.get()));
  ASSERT_TRUE(refused->Wait(std::chrono::seconds(120), state, said));
  EXPECT_EQ(state, css::frame::DispatchResultState::FAILURE);
  EXPECT_TRUE(Has(said, "You have not selected any columns to analyze.")) << said;

  // Both commands were served by one resident program, which ends with the office.
  const std::string profile = OfficeEnvironment::office.Profile();
  const std::vector<int> resident = ResidentPrograms(profile);
  EXPECT_EQ(resident.size(), 1u);
  dispatch.clear();
  frame.clear();
  model.clear();
  sheet.reset();
  book.reset();
  app.reset();
  OfficeEnvironment::office.Stop();
  for (int i = 0; i < 100 && !ResidentPrograms(profile).empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(ResidentPrograms(profile).empty()) << "the resident program outlived its office";
}

}  // namespace
}  // namespace tf::calc

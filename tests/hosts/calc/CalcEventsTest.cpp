// The office's events reach the add-in's handlers: a real office sends the selection, sheet
// activation and document events to the listener; a double-click (which a headless office
// cannot be given with a mouse) is handed to the listener as the office hands it over.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <com/sun/star/awt/MouseButton.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexContainer.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>
#include <cppuhelper/implbase2.hxx>
#include <rtl/ref.hxx>

#include "OfficeProcess.h"
#include "addin/host/ApplicationEvents.h"
#include "addin/host/Range.h"
#include "addin/host/CommandBar.h"
#include "addin/host/CommandBarControl.h"
#include "addin/host/CommandBarControls.h"
#include "addin/host/CommandBars.h"
#include "hosts/calc/CalcApplication.h"
#include "hosts/calc/CalcContextMenu.h"
#include "hosts/calc/CalcEvents.h"
#include "hosts/calc/CalcWorkbook.h"
#include "hosts/calc/CalcWorksheet.h"
#include "hosts/calc/UnoValues.h"

namespace tf::calc {
namespace {

namespace uno = css::uno;

// What the add-in's handlers were given, in order ("DoubleClick Sales!B3"); the office's threads
// call in, hence the lock.
class Recorder : public host::ApplicationEvents {
 public:
  bool cancelDoubleClick = false;
  void SheetBeforeDoubleClick(const host::WorksheetPtr& sheet, const host::Range& target, bool& cancel) override {
    Add("DoubleClick " + sheet->Name() + "!" + target.Address());
    cancel = cancelDoubleClick;
  }
  bool cancelRightClick = false;
  void SheetBeforeRightClick(const host::WorksheetPtr& sheet, const host::Range& target, bool& cancel) override {
    Add("RightClick " + sheet->Name() + "!" + target.Address());
    cancel = cancelRightClick;
  }
  void SheetSelectionChange(const host::WorksheetPtr& sheet, const host::Range& target) override {
    Add("Selection " + sheet->Name() + "!" + target.Address());
  }
  void SheetActivate(const host::WorksheetPtr& sheet) override { Add("Activate " + sheet->Name()); }
  void NewWorkbook(const host::WorkbookPtr&) override { Add("NewWorkbook"); }
  void WorkbookBeforeClose(const host::WorkbookPtr&, bool&) override { Add("BeforeClose"); }

  // True once an entry equal to `what` came, within the time.
  bool WaitFor(const std::string& what) {
    for (int i = 0; i < 100; ++i) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& e : events_)
          if (e == what) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  std::vector<std::string> Events() {
    std::lock_guard<std::mutex> lock(mutex_);
    return events_;
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.clear();
  }

 private:
  void Add(std::string e) {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.push_back(std::move(e));
  }
  std::mutex mutex_;
  std::vector<std::string> events_;
};

class CalcEventsTest : public ::testing::Test {
 protected:
  // The office starts once and ends with the executable, after the other suites' tests.
  static void SetUpTestSuite() {
    if (!tried) started = office.Start();
    tried = true;
  }

 public:
  static void Stop() { office.Stop(); }

 protected:
  void SetUp() override {
    if (!test::OfficeInstalled()) GTEST_SKIP() << "LibreOffice is not installed: " << office.Why();
    ASSERT_TRUE(started) << office.Why();
    app = std::make_shared<CalcApplication>(office.Context(), true);
    app->Subscribe(&recorder);
    book = app->AddWorkbook();
    book->WorksheetAt(1)->SetName("Sales");
    book->AddWorksheet(nullptr, book->WorksheetAt(1))->SetName("Other");
    book->WorksheetAt(1)->Activate();
    events = new CalcEvents(app, session);
    events->Attach();
    recorder.Clear();
  }
  void TearDown() override {
    if (events.is()) events->Detach();
    if (app) app->Unsubscribe(&recorder);
    if (book && book->Exists()) book->Close(false);
  }
  uno::Reference<css::frame::XController> View() {
    uno::Reference<css::frame::XModel> model(dynamic_cast<CalcWorkbook&>(*book).Uno(), uno::UNO_QUERY_THROW);
    return model->getCurrentController();
  }
  css::awt::EnhancedMouseEvent Click(int clicks, int row, int col) {
    css::awt::EnhancedMouseEvent e;
    e.Source = View();
    e.Buttons = css::awt::MouseButton::LEFT;
    e.ClickCount = clicks;
    e.Target = dynamic_cast<CalcWorksheet&>(*book->WorksheetAt(1)).Uno()->getCellByPosition(col - 1, row - 1);
    return e;
  }

  static inline test::OfficeProcess office;
  static inline bool started = false;
  static inline bool tried = false;
  std::recursive_mutex session;
  Recorder recorder;
  std::shared_ptr<CalcApplication> app;
  host::WorkbookPtr book;
  rtl::Reference<CalcEvents> events;
};

// The office makes its context-menu container from the menu it is about to show, which a headless
// office never does; this stands in for it with the same interfaces: an index container that
// makes its entries, separators and sub-menus as property sets naming their service.
class MenuEntry : public cppu::WeakImplHelper2<css::beans::XPropertySet, css::lang::XServiceInfo> {
 public:
  explicit MenuEntry(rtl::OUString service) : service_(std::move(service)) {}
  uno::Reference<css::beans::XPropertySetInfo> SAL_CALL getPropertySetInfo() override { return nullptr; }
  void SAL_CALL setPropertyValue(const rtl::OUString& name, const uno::Any& value) override { values_[name] = value; }
  uno::Any SAL_CALL getPropertyValue(const rtl::OUString& name) override {
    auto it = values_.find(name);
    return it == values_.end() ? uno::Any() : it->second;
  }
  void SAL_CALL addPropertyChangeListener(const rtl::OUString&, const uno::Reference<css::beans::XPropertyChangeListener>&) override {}
  void SAL_CALL removePropertyChangeListener(const rtl::OUString&, const uno::Reference<css::beans::XPropertyChangeListener>&) override {}
  void SAL_CALL addVetoableChangeListener(const rtl::OUString&, const uno::Reference<css::beans::XVetoableChangeListener>&) override {}
  void SAL_CALL removeVetoableChangeListener(const rtl::OUString&, const uno::Reference<css::beans::XVetoableChangeListener>&) override {}
  rtl::OUString SAL_CALL getImplementationName() override { return service_; }
  sal_Bool SAL_CALL supportsService(const rtl::OUString& name) override { return name == service_; }
  uno::Sequence<rtl::OUString> SAL_CALL getSupportedServiceNames() override { return uno::Sequence<rtl::OUString>(&service_, 1); }

 private:
  rtl::OUString service_;
  std::map<rtl::OUString, uno::Any> values_;
};

class MenuContainer : public cppu::WeakImplHelper2<css::container::XIndexContainer, css::lang::XMultiServiceFactory> {
 public:
  void SAL_CALL insertByIndex(sal_Int32 index, const uno::Any& element) override {
    items_.insert(items_.begin() + index, element);
  }
  void SAL_CALL removeByIndex(sal_Int32 index) override { items_.erase(items_.begin() + index); }
  void SAL_CALL replaceByIndex(sal_Int32 index, const uno::Any& element) override { items_.at(static_cast<std::size_t>(index)) = element; }
  sal_Int32 SAL_CALL getCount() override { return static_cast<sal_Int32>(items_.size()); }
  uno::Any SAL_CALL getByIndex(sal_Int32 index) override { return items_.at(static_cast<std::size_t>(index)); }
  uno::Type SAL_CALL getElementType() override { return cppu::UnoType<css::beans::XPropertySet>::get(); }
  sal_Bool SAL_CALL hasElements() override { return !items_.empty(); }
  uno::Reference<uno::XInterface> SAL_CALL createInstance(const rtl::OUString& service) override {
    if (service == "com.sun.star.ui.ActionTriggerContainer") return static_cast<cppu::OWeakObject*>(new MenuContainer);
    return static_cast<cppu::OWeakObject*>(new MenuEntry(service));
  }
  uno::Reference<uno::XInterface> SAL_CALL createInstanceWithArguments(const rtl::OUString& service, const uno::Sequence<uno::Any>&) override {
    return createInstance(service);
  }
  uno::Sequence<rtl::OUString> SAL_CALL getAvailableServiceNames() override { return uno::Sequence<rtl::OUString>(); }

 private:
  std::vector<uno::Any> items_;
};

// The office's context menu as the interceptor left it: one line per entry, "-" for a separator,
// "Text -> URL" for a command, "Text {" ... "}" around a sub-menu.
std::vector<std::string> MenuLines(const uno::Reference<css::container::XIndexAccess>& menu) {
  std::vector<std::string> out;
  for (sal_Int32 i = 0; i < menu->getCount(); ++i) {
    uno::Reference<css::lang::XServiceInfo> info(menu->getByIndex(i), uno::UNO_QUERY_THROW);
    EXPECT_TRUE(info->supportsService("com.sun.star.ui.ActionTriggerSeparator") || info->supportsService("com.sun.star.ui.ActionTrigger"));
    if (info->supportsService("com.sun.star.ui.ActionTriggerSeparator")) {
      out.push_back("-");
      continue;
    }
    uno::Reference<css::beans::XPropertySet> entry(info, uno::UNO_QUERY_THROW);
    rtl::OUString text, url;
    entry->getPropertyValue("Text") >>= text;
    uno::Reference<css::container::XIndexAccess> sub;
    entry->getPropertyValue("SubContainer") >>= sub;
    if (sub.is()) {
      out.push_back(FromOUString(text) + " {");
      for (const std::string& line : MenuLines(sub)) out.push_back("  " + line);
      out.push_back("}");
    } else {
      entry->getPropertyValue("CommandURL") >>= url;
      out.push_back(FromOUString(text) + " -> " + FromOUString(url));
    }
  }
  return out;
}

TEST_F(CalcEventsTest, TheContextMenuGetsTheAddInsEntriesAfterItsHandlersHeardTheRightClick) {
  // The add-in's share of the cell menu, as its menus build it, beside the host's own entries.
  host::CommandBarControls& cell = app->CommandBars().Find("Cell")->Controls();
  const std::int32_t builtIn = cell.Count();
  host::CommandBarControlPtr popup = cell.Add(host::ControlType::Popup);
  popup->SetCaption("&Tallyframe");
  host::CommandBarControlPtr tag = popup->Controls().Add(host::ControlType::Button);
  tag->SetCaption("&Tag Selected Rows");
  tag->SetParameter("TagCells");
  host::CommandBarControlPtr link = cell.Add(host::ControlType::Button);
  link->SetCaption(" Original && Source");
  link->SetParameter("@Book 1!Sales");
  link->SetBeginGroup(true);
  host::CommandBarControlPtr hidden = cell.Add(host::ControlType::Button);
  hidden->SetCaption("Hidden");
  hidden->SetVisible(false);
  cell.Add(host::ControlType::Popup)->SetCaption("Empty");

  book->WorksheetAt(1)->Range("B2:B4").Select();
  recorder.Clear();
  auto menuFor = [] { return uno::Reference<css::container::XIndexContainer>(new MenuContainer); };
  uno::Reference<css::container::XIndexContainer> menu = menuFor();
  css::ui::ContextMenuExecuteEvent event;
  event.ActionTriggerContainer = menu;
  event.Selection.set(View(), uno::UNO_QUERY_THROW);
  rtl::Reference<CalcContextMenu> interceptor(new CalcContextMenu(app, session));
  EXPECT_EQ(interceptor->notifyContextMenuExecute(event), css::ui::ContextMenuInterceptorAction_EXECUTE_MODIFIED);
  EXPECT_EQ(recorder.Events(), std::vector<std::string>{"RightClick Sales!$B$2:$B$4"});
  EXPECT_EQ(MenuLines(uno::Reference<css::container::XIndexAccess>(menu, uno::UNO_QUERY_THROW)), (std::vector<std::string>{"-", "~Tallyframe {", "  ~Tag Selected Rows -> tallyframe:TagCells", "}", "-",
                                                       " Original & Source -> tallyframe:%40Book%201%21Sales"}));
  EXPECT_EQ(cell.Count(), builtIn + 4);  // the add-in's bar is read, not changed

  // A handler's cancel keeps the menu shut; whole columns take the column menu, here empty.
  recorder.cancelRightClick = true;
  event.ActionTriggerContainer = menuFor();
  EXPECT_EQ(interceptor->notifyContextMenuExecute(event), css::ui::ContextMenuInterceptorAction_CANCELLED);
  recorder.cancelRightClick = false;
  book->WorksheetAt(1)->Range("C:D").Select();
  EXPECT_EQ(interceptor->notifyContextMenuExecute(event), css::ui::ContextMenuInterceptorAction_IGNORED);
  EXPECT_EQ(event.ActionTriggerContainer->getCount(), 0);
}

class StopOffice : public ::testing::Environment {
 public:
  void TearDown() override;
};

TEST_F(CalcEventsTest, ADoubleClickOnACellReachesTheHandlersAndTheirCancelStopsTheOffice) {
  EXPECT_TRUE(events->mousePressed(Click(1, 3, 2)));  // a single click is the office's alone
  EXPECT_TRUE(recorder.Events().empty());
  EXPECT_TRUE(events->mousePressed(Click(2, 3, 2)));
  recorder.cancelDoubleClick = true;
  EXPECT_FALSE(events->mousePressed(Click(2, 1, 4)));  // cancelled: the office does not edit
  EXPECT_EQ(recorder.Events(), (std::vector<std::string>{"DoubleClick Sales!$B$3", "DoubleClick Sales!$D$1"}));

  // While a command of another thread holds the session, the click is let through, not waited for.
  std::lock_guard<std::recursive_mutex> held(session);
  recorder.Clear();
  auto other = std::async(std::launch::async, [&] { return events->mousePressed(Click(2, 5, 5)); });
  ASSERT_EQ(other.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "the event waited for the command";
  EXPECT_TRUE(other.get());
  EXPECT_TRUE(recorder.Events().empty());
}

TEST_F(CalcEventsTest, TheOfficesSelectionAndSheetChangesReachTheHandlers) {
  uno::Reference<css::sheet::XSpreadsheetView> view(View(), uno::UNO_QUERY_THROW);
  auto other = dynamic_cast<CalcWorksheet&>(*book->Worksheet("Other")).Uno();
  view->setActiveSheet(other);
  EXPECT_TRUE(recorder.WaitFor("Activate Other")) << ::testing::PrintToString(recorder.Events());
  uno::Reference<css::view::XSelectionSupplier>(view, uno::UNO_QUERY_THROW)
      ->select(uno::Any(other->getCellRangeByName("B2:C4")));
  EXPECT_TRUE(recorder.WaitFor("Selection Other!$B$2:$C$4")) << ::testing::PrintToString(recorder.Events());

  // After Detach nothing more arrives.
  events->Detach();
  recorder.Clear();
  view->setActiveSheet(dynamic_cast<CalcWorksheet&>(*book->Worksheet("Sales")).Uno());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(recorder.Events().empty()) << ::testing::PrintToString(recorder.Events());
}

TEST_F(CalcEventsTest, DocumentsTheOfficeMakesAndClosesAreAnnounced) {
  // A document made in the office, not by the add-in: the office's event is the only news of it.
  auto second = std::make_shared<CalcApplication>(office.Context(), true);
  host::WorkbookPtr made = second->AddWorkbook();
  EXPECT_TRUE(recorder.WaitFor("NewWorkbook")) << ::testing::PrintToString(recorder.Events());
  made->Close(false);
  EXPECT_TRUE(recorder.WaitFor("BeforeClose")) << ::testing::PrintToString(recorder.Events());

  // While a command runs, the add-in's own document work is announced by the host calls alone.
  recorder.Clear();
  host::WorkbookPtr own;
  {
    std::lock_guard<std::recursive_mutex> command(session);
    events->SetCommandRunning(true);
    own = second->AddWorkbook();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    events->SetCommandRunning(false);
  }
  EXPECT_TRUE(recorder.Events().empty()) << ::testing::PrintToString(recorder.Events());
  own->Close(false);
}

void StopOffice::TearDown() { CalcEventsTest::Stop(); }
[[maybe_unused]] auto* const kStop = ::testing::AddGlobalTestEnvironment(new StopOffice);

}  // namespace
}  // namespace tf::calc

// The office's events reach the add-in's handlers: a real office sends the selection, sheet
// activation and document events to the listener; a double-click (which a headless office
// cannot be given with a mouse) is handed to the listener as the office hands it over.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <com/sun/star/awt/MouseButton.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>
#include <rtl/ref.hxx>

#include "OfficeProcess.h"
#include "addin/host/ApplicationEvents.h"
#include "addin/host/Range.h"
#include "hosts/calc/CalcApplication.h"
#include "hosts/calc/CalcEvents.h"
#include "hosts/calc/CalcWorkbook.h"
#include "hosts/calc/CalcWorksheet.h"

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

/*
 * The fixture behind the Calc look tests: one Xvfb display and one office per process, started
 * lazily by the first case's SetUp and kept in a gtest global environment, with each case getting
 * a fresh workbook whose first sheet is "Sales". The helpers reach the office's windows through
 * the accessibility tree of the toolkit's top windows. They find dialogs, buttons and text there
 * and click component centres with xdotool on the virtual display. Commands go out as tallyframe:
 * URLs through the frame's dispatch provider, and the active sheet and selection are read back
 * through the controller. Polling goes through WaitUntil; SetUp must have run before anything that
 * touches book, Frame or Controller.
 */
#include "CalcLookFixture.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

#include <com/sun/star/accessibility/AccessibleRole.hpp>
#include <com/sun/star/accessibility/AccessibleStateType.hpp>
#include <com/sun/star/accessibility/XAccessible.hpp>
#include <com/sun/star/accessibility/XAccessibleComponent.hpp>
#include <com/sun/star/accessibility/XAccessibleStateSet.hpp>
#include <com/sun/star/accessibility/XAccessibleTable.hpp>
#include <com/sun/star/accessibility/XAccessibleText.hpp>
#include <com/sun/star/awt/Toolkit.hpp>
#include <com/sun/star/awt/XExtendedToolkit.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/frame/DispatchResultState.hpp>
#include <com/sun/star/frame/XDispatchProvider.hpp>
#include <com/sun/star/frame/XDispatchResultListener.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XNotifyingDispatch.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/util/URLTransformer.hpp>
#include <com/sun/star/util/XModifiable.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>
#include <cppuhelper/implbase1.hxx>
#include <rtl/ref.hxx>

#include "TestPaths.h"
#include "apps/calc/DispatchResultWaiter.h"
#include "addin/host/Range.h"
#include "base/Address.h"
#include "hosts/calc/CalcWorkbook.h"
#include "hosts/calc/UnoValues.h"

namespace tf::calc {

namespace a11y = css::accessibility;
namespace uno = css::uno;
using uno::Reference;

namespace {

// The display and the office of the executable, started by the first case and ended after
// the last (or when the process ends).
struct LookEnvironment : ::testing::Environment {
  // Static inline members hold one display and one office shared by every case, so TearDown here
  // stops them only once, after the last case.
  static inline VirtualDisplay display;
  static inline test::OfficeProcess office;
  // tried makes the start run at most once; started records whether it worked, so after a failed
  // start each later case fails with why instead of starting again.
  static inline bool tried = false;
  static inline bool started = false;
  static inline std::string why;
  static inline std::string folders;  // the add-in's settings and data, the test's own
  // The office is stopped before the display it draws on; remove_all takes an error_code so a
  // folder that cannot be deleted does not throw during teardown.
  void TearDown() override {
    office.Stop();
    display.Stop();
    std::error_code ec;
    if (!folders.empty()) std::filesystem::remove_all(folders, ec);
  }
};
// Registered during static initialization, before any case runs; gtest takes ownership of the
// environment, and the pointer itself is never read.
[[maybe_unused]] auto* const kLook = ::testing::AddGlobalTestEnvironment(new LookEnvironment);

}  // namespace

std::string S(const rtl::OUString& s) { return FromOUString(s); }

// A context with no state set counts as not showing; c itself must not be null, as it is
// dereferenced at once.
bool Showing(const AccessibleContext& c) {
  Reference<a11y::XAccessibleStateSet> states = c->getAccessibleStateSet();
  return states.is() && states->contains(a11y::AccessibleStateType::SHOWING);
}

// Depth-first search in preorder: the root is tested before the depth check, so depth 0 tests only
// the root, and each level down lowers depth by one. A null root or child yields nothing.
AccessibleContext Find(const AccessibleContext& root, const ContextTest& test, int depth) {
  if (!root.is()) return nullptr;
  if (test(root)) return root;
  if (depth == 0) return nullptr;
  // A sheet's grid counts every cell of the sheet as its child: it is not walked.
  if (root->getAccessibleRole() == a11y::AccessibleRole::TABLE) return nullptr;
  const sal_Int32 n = root->getAccessibleChildCount();
  // At most the first 400 children of any node are visited.
  for (sal_Int32 i = 0; i < n && i < 400; ++i) {
    Reference<a11y::XAccessible> child = root->getAccessibleChild(i);
    if (!child.is()) continue;
    if (auto found = Find(child->getAccessibleContext(), test, depth - 1); found.is()) return found;
  }
  return nullptr;
}

// Lists only the window's direct children, at most 50, as "role:name " with the role as its
// number; used to explain failed lookups in assertion messages.
std::string Describe(const AccessibleContext& window) {
  std::string out;
  const sal_Int32 n = window.is() ? window->getAccessibleChildCount() : 0;
  for (sal_Int32 i = 0; i < n && i < 50; ++i) {
    Reference<a11y::XAccessible> child = window->getAccessibleChild(i);
    if (!child.is()) continue;
    AccessibleContext c = child->getAccessibleContext();
    out += std::to_string(c->getAccessibleRole()) + ":" + S(c->getAccessibleName()) + " ";
  }
  return out;
}

// Matches by substring, first on the accessible name and then on the text of any context offering
// XAccessibleText; an empty text matches every context.
ContextTest ShowsText(const std::string& text) {
  return [text](const AccessibleContext& c) {
    if (S(c->getAccessibleName()).find(text) != std::string::npos) return true;
    Reference<a11y::XAccessibleText> t(c, uno::UNO_QUERY);
    return t.is() && S(t->getText()).find(text) != std::string::npos;
  };
}

// The role must be equal and the name need only contain namePart, so an empty namePart accepts any
// name with that role.
ContextTest Role(sal_Int16 role, const std::string& namePart) {
  return [role, namePart](const AccessibleContext& c) {
    return c->getAccessibleRole() == role && S(c->getAccessibleName()).find(namePart) != std::string::npos;
  };
}

VirtualDisplay& CalcLook::Display() { return LookEnvironment::display; }
test::OfficeProcess& CalcLook::Office() { return LookEnvironment::office; }

// Missing LibreOffice, its X11 plug-in or Xvfb skips the case, while missing xdotool or import
// fails it, since the cases cannot click or take screenshots without them.
void CalcLook::SetUp() {
  if (!test::OfficeInstalled()) GTEST_SKIP() << "LibreOffice is not installed";
  if (!std::filesystem::exists("/usr/lib/libreoffice/program/libvclplug_genlo.so"))
    GTEST_SKIP() << "LibreOffice has no X11 window system here (only the -nogui office is installed)";
  if (!std::filesystem::exists("/usr/bin/Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
  ASSERT_TRUE(std::filesystem::exists("/usr/bin/xdotool")) << "xdotool is needed to click (scripts/install-deps.sh)";
  ASSERT_TRUE(std::filesystem::exists("/usr/bin/import")) << "ImageMagick's import is needed for screenshots";
  if (!LookEnvironment::tried) {
    LookEnvironment::tried = true;
    // The add-in the office starts inherits its settings and data folders from here: a folder
    // of the test's own, never the user's.
    char name[] = "/tmp/tf-calc-look-XXXXXX";
    // mkdtemp replaces the XXXXXX in name itself, so name then holds the created folder's path.
    ASSERT_NE(mkdtemp(name), nullptr);
    LookEnvironment::folders = name;
    // Set before Office().Start so the office process, and the add-in it loads, inherits them;
    // overwrite is 1, replacing any value from the caller's environment.
    setenv("TALLYFRAME_CONFIG", (LookEnvironment::folders + "/preferences.ini").c_str(), 1);
    setenv("TALLYFRAME_MACHINE_CONFIG", (LookEnvironment::folders + "/machine.ini").c_str(), 1);
    setenv("TALLYFRAME_DATA", (LookEnvironment::folders + "/data").c_str(), 1);
    if (!Display().Start()) {
      LookEnvironment::why = "Xvfb did not start";
    } else {
      Office().SetDisplay(Display().Name());
      LookEnvironment::started = Office().Start({std::string(test::BinaryDir()) + "/tallyframe.oxt"});
      if (!LookEnvironment::started) LookEnvironment::why = Office().Why();
    }
  }
  // Checked in every case, so after a failed start each case fails with the recorded reason.
  ASSERT_TRUE(LookEnvironment::started) << LookEnvironment::why;
  shots = std::string(test::BinaryDir()) + "/tests/apps/calc/look";
  std::filesystem::create_directories(shots);
  app = std::make_shared<CalcApplication>(Office().Context(), false);
  book = app->AddWorkbook();
  sheet = book->WorksheetAt(1);
  sheet->SetName("Sales");
  // Rows 2 to 7: Region is "South" for even rows and "North" for odd, Amount is 10*(r-1) giving 10
  // to 60, and Qty is r giving 2 to 7.
  Block data(7, 3);
  data(1, 1) = Variant("Region");
  data(1, 2) = Variant("Amount");
  data(1, 3) = Variant("Qty");
  for (int r = 2; r <= 7; ++r) {
    data(r, 1) = Variant(r % 2 ? "North" : "South");
    data(r, 2) = Variant(10.0 * (r - 1));
    data(r, 3) = Variant(static_cast<double>(r));
  }
  sheet->SetValues({1, 1, 7, 3}, data);
  // Leaves the cursor on A1, so each case starts from the same selection.
  sheet->Range("A1").Select();
}

// A screenshot is taken only when the display has a name, i.e. it was started. Marking the
// document unmodified lets Close(false) end it without a prompt, and both steps swallow exceptions
// so a broken office cannot fail teardown. The shared pointers are then dropped sheet first, then
// book, then app.
void CalcLook::TearDown() {
  // What the screen showed when a check failed, for the one who reads the report.
  if (HasFailure() && !Display().Name().empty()) Screenshot("calc-failure-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".png");
  // The case's workbook goes: closed unchanged, so the office asks nothing about it.
  if (auto* calcBook = dynamic_cast<CalcWorkbook*>(book.get())) {
    try {
      Reference<css::util::XModifiable>(calcBook->Uno(), uno::UNO_QUERY_THROW)->setModified(false);
    } catch (const uno::Exception&) {
    }
    try {
      book->Close(false);
    } catch (const std::exception&) {
    } catch (const uno::Exception&) {
    }
  }
  sheet.reset();
  book.reset();
  app.reset();
}

// Expects book to be the CalcWorkbook from SetUp; the model's current controller is the view the
// cases inspect.
Reference<css::frame::XController> CalcLook::Controller() {
  auto* calcBook = dynamic_cast<CalcWorkbook*>(book.get());
  Reference<css::frame::XModel> model(calcBook->Uno(), uno::UNO_QUERY_THROW);
  return model->getCurrentController();
}

Reference<css::frame::XFrame> CalcLook::Frame() { return Controller()->getFrame(); }

// A new toolkit is asked on each call, so the list reflects the windows open right now; windows
// with no accessible context are left out.
std::vector<AccessibleContext> CalcLook::TopWindows() {
  std::vector<AccessibleContext> out;
  Reference<css::awt::XExtendedToolkit> toolkit(css::awt::Toolkit::create(Office().Context()), uno::UNO_QUERY_THROW);
  // The toolkit's list of top windows is marked deprecated, but UNO offers no other way to
  // reach a dialog that another process opened.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  for (sal_Int32 i = 0; i < toolkit->getTopWindowCount(); ++i) {
    Reference<a11y::XAccessible> a(toolkit->getTopWindow(i), uno::UNO_QUERY);
    if (a.is() && a->getAccessibleContext().is()) out.push_back(a->getAccessibleContext());
  }
#pragma GCC diagnostic pop
  return out;
}

// Returns the first showing top window whose role matches and whose name contains title, or null.
AccessibleContext CalcLook::ShownWindow(sal_Int16 role, const std::string& title) {
  for (const auto& w : TopWindows())
    if (w->getAccessibleRole() == role && Showing(w) && S(w->getAccessibleName()).find(title) != std::string::npos)
      return w;
  return nullptr;
}

// Polls ShownWindow for the default time of WaitUntil and returns null if no such window showed in
// time.
AccessibleContext CalcLook::WaitForWindow(sal_Int16 role, const std::string& title) {
  AccessibleContext found;
  WaitUntil([&] {
    found = ShownWindow(role, title);
    return found.is();
  });
  return found;
}

// Windows of role FRAME are passed over, so only dialogs and other windows count; with seconds 0
// the windows are looked at once, which is how the cancel test polls between its clicks.
AccessibleContext CalcLook::WaitForWindowShowing(const std::string& text, int seconds) {
  AccessibleContext found;
  WaitUntil(
      [&] {
        for (const auto& w : TopWindows())
          if (Showing(w) && w->getAccessibleRole() != a11y::AccessibleRole::FRAME && Find(w, ShowsText(text)).is()) {
            found = w;
            return true;
          }
        return false;
      },
      seconds);
  return found;
}

// With 30 seconds, done is called about every 200 ms plus its own running time until it returns
// true or the deadline passes; an exception from done counts as not done.
bool CalcLook::WaitUntil(const std::function<bool()>& done, int seconds) {
  // Looked at once at least, even with no time given.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    try {
      if (done()) return true;
    } catch (const uno::Exception&) {
      // A window that went while it was looked at: looked at again.
    }
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
}

// Clicks the component's centre: at (100, 200) with size 80x24 it goes to (140, 212). A failed
// xdotool run fails the case but only returns from Click, so the caller goes on.
void CalcLook::Click(const AccessibleContext& c) {
  Reference<a11y::XAccessibleComponent> component(c, uno::UNO_QUERY_THROW);
  const css::awt::Point at = component->getLocationOnScreen();
  const css::awt::Size size = component->getSize();
  ASSERT_EQ(Display().Run({"xdotool", "mousemove", std::to_string(at.X + size.Width / 2),
                           std::to_string(at.Y + size.Height / 2), "click", "1"}),
            0);
}

// The old file is removed first, so the existence check proves a new shot; an image of 2000 bytes
// or less counts as empty.
void CalcLook::Screenshot(const std::string& name) {
  // The office paints after it has shown a window: let it finish.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  const std::string path = shots + "/" + name;
  std::filesystem::remove(path);
  ASSERT_EQ(Display().Run({"import", "-window", "root", path}), 0);
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_GT(std::filesystem::file_size(path), 2000u) << path;
}

namespace {

// The command line follows the "tallyframe:" scheme; parseStrict fills the URL's other parts from
// Complete.
css::util::URL CommandUrl(const Reference<uno::XComponentContext>& context, const std::string& commandLine) {
  css::util::URL url;
  url.Complete = ToOUString("tallyframe:" + commandLine);
  css::util::URLTransformer::create(context)->parseStrict(url);
  return url;
}

// No options give no arguments; otherwise one property named "Arguments" carries the words in
// order, e.g. {"--set", "x=1"} becomes Arguments = ["--set", "x=1"].
uno::Sequence<css::beans::PropertyValue> Arguments(const std::vector<std::string>& options) {
  if (options.empty()) return {};
  uno::Sequence<rtl::OUString> words(static_cast<sal_Int32>(options.size()));
  for (std::size_t i = 0; i < options.size(); ++i) words.getArray()[i] = ToOUString(options[i]);
  uno::Sequence<css::beans::PropertyValue> arguments(1);
  arguments.getArray()[0].Name = "Arguments";
  arguments.getArray()[0].Value <<= words;
  return arguments;
}

}  // namespace

// Returns once dispatch returns, without waiting for the command's result, so the caller can work
// with a dialog the command opens.
void CalcLook::DispatchFromMenu(const std::string& commandLine, const std::vector<std::string>& options) {
  const css::util::URL url = CommandUrl(Office().Context(), commandLine);
  Reference<css::frame::XDispatchProvider> provider(Frame(), uno::UNO_QUERY_THROW);
  Reference<css::frame::XDispatch> dispatch = provider->queryDispatch(url, "", 0);
  ASSERT_TRUE(dispatch.is()) << "the extension's protocol handler does not answer tallyframe: URLs";
  dispatch->dispatch(url, Arguments(options));
}

// The dispatch must offer notification, or the query throws. The rtl::Reference keeps the listener
// alive until Wait ends. True only for SUCCESS; said carries the result text, or a timeout message
// after 120 s.
bool CalcLook::DispatchAndWait(const std::string& commandLine, const std::vector<std::string>& options,
                               std::string& said) {
  const css::util::URL url = CommandUrl(Office().Context(), commandLine);
  Reference<css::frame::XDispatchProvider> provider(Frame(), uno::UNO_QUERY_THROW);
  Reference<css::frame::XNotifyingDispatch> dispatch(provider->queryDispatch(url, "", 0), uno::UNO_QUERY_THROW);
  rtl::Reference<tf::test::DispatchResultWaiter> listener(new tf::test::DispatchResultWaiter);
  dispatch->dispatchWithNotification(url, Arguments(options),
                                     Reference<css::frame::XDispatchResultListener>(listener.get()));
  sal_Int16 state = -1;
  if (!listener->Wait(std::chrono::seconds(120), state, said)) {
    said = "the command did not finish within 120 s";
    return false;
  }
  return state == css::frame::DispatchResultState::SUCCESS;
}

// row and col are 1-based and turned into the table's 0-based indices. Find's test always returns
// false, so it visits every node down to depth 20 and collects each showing grid; the first pane
// giving the cell a positive size supplies its centre.
bool CalcLook::CellOnScreen(int row, int col, css::awt::Point& at) {
  Reference<a11y::XAccessible> window(Frame()->getContainerWindow(), uno::UNO_QUERY_THROW);
  // The active sheet's grid: one table per pane the view shows (frozen header rows are a pane
  // of their own); the cell is in the pane where it has a size.
  std::vector<AccessibleContext> grids;
  Find(window->getAccessibleContext(), [&](const AccessibleContext& c) {
    if (c->getAccessibleRole() == a11y::AccessibleRole::TABLE && Showing(c)) grids.push_back(c);
    return false;
  }, 20);
  for (const AccessibleContext& grid : grids) {
    Reference<a11y::XAccessibleTable> table(grid, uno::UNO_QUERY);
    if (!table.is()) continue;
    Reference<a11y::XAccessible> cell = table->getAccessibleCellAt(row - 1, col - 1);
    if (!cell.is()) continue;
    Reference<a11y::XAccessibleComponent> component(cell->getAccessibleContext(), uno::UNO_QUERY);
    if (!component.is()) continue;
    const css::awt::Size size = component->getSize();
    if (size.Width <= 0 || size.Height <= 0) continue;
    const css::awt::Point corner = component->getLocationOnScreen();
    at.X = corner.X + size.Width / 2;
    at.Y = corner.Y + size.Height / 2;
    return true;
  }
  return false;
}

// lastClick is shared by all calls in the process; on the first call it is the clock's epoch, so
// no wait happens. Then two clicks 60 ms apart make the double-click.
void CalcLook::DoubleClickCell(int row, int col) {
  css::awt::Point at;
  ASSERT_TRUE(WaitUntil([&] { return CellOnScreen(row, col, at); }, 30))
      << "the grid does not show " << ColumnLetters(col) << row;
  // Clicks closer together than the office's multi-click time count as a third and fourth click,
  // and an event that comes while the add-in still handles the last one is dropped: leave a gap.
  static std::chrono::steady_clock::time_point lastClick;
  std::this_thread::sleep_until(lastClick + std::chrono::milliseconds(1500));
  lastClick = std::chrono::steady_clock::now();
  ASSERT_EQ(Display().Run({"xdotool", "mousemove", std::to_string(at.X), std::to_string(at.Y), "click", "--repeat", "2",
                           "--delay", "60", "1"}),
            0);
}

// Right-clicks the cell's centre with button 3, with no gap kept from earlier clicks.
void CalcLook::RightClickCell(int row, int col) {
  css::awt::Point at;
  ASSERT_TRUE(WaitUntil([&] { return CellOnScreen(row, col, at); }, 30))
      << "the grid does not show " << ColumnLetters(col) << row;
  ASSERT_EQ(Display().Run({"xdotool", "mousemove", std::to_string(at.X), std::to_string(at.Y), "click", "3"}), 0);
}

// Asks the controller's view for its active sheet, which can differ from the sheet the cases last
// wrote to.
std::string CalcLook::ActiveSheetName() {
  Reference<css::sheet::XSpreadsheetView> view(Controller(), uno::UNO_QUERY_THROW);
  return S(Reference<css::container::XNamed>(view->getActiveSheet(), uno::UNO_QUERY_THROW)->getName());
}

// Anything not one range gives "(not one range)". Whole rows give "3:4" for 0-based rows 2 and 3;
// otherwise a single cell gives "B2" and a block gives e.g. "A3:C4", with columns turned 1-based
// for ColumnLetters.
std::string CalcLook::SelectionAddress() {
  Reference<css::view::XSelectionSupplier> view(Controller(), uno::UNO_QUERY_THROW);
  Reference<css::sheet::XCellRangeAddressable> range(view->getSelection(), uno::UNO_QUERY);
  if (!range.is()) return "(not one range)";
  const css::table::CellRangeAddress a = range->getRangeAddress();
  // Whole rows as the add-in writes them ("3:4"); the office's last column depends on its version.
  if (a.StartColumn == 0 && a.EndColumn >= 1023)
    return std::to_string(a.StartRow + 1) + ":" + std::to_string(a.EndRow + 1);
  std::string text = ColumnLetters(a.StartColumn + 1) + std::to_string(a.StartRow + 1);
  if (a.EndColumn != a.StartColumn || a.EndRow != a.StartRow)
    text += ":" + ColumnLetters(a.EndColumn + 1) + std::to_string(a.EndRow + 1);
  return text;
}

}  // namespace tf::calc

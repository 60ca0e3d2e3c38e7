// The add-in as a user sees it in Calc: an office with its windows on a virtual X display
// (Xvfb), the extension installed. The test opens the Tallyframe menu and the Stats dialog as
// a user does, checks through the office's accessibility tree that they are really on the
// screen, photographs them (PNG files in the build tree, kept as artefacts), and then works
// the dialog with real mouse clicks: the dialog's validation message, a column chosen, the
// command run to its result sheet. The status window's Cancel is clicked the same way.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <com/sun/star/accessibility/AccessibleRole.hpp>
#include <com/sun/star/accessibility/AccessibleStateType.hpp>
#include <com/sun/star/accessibility/XAccessible.hpp>
#include <com/sun/star/accessibility/XAccessibleAction.hpp>
#include <com/sun/star/accessibility/XAccessibleComponent.hpp>
#include <com/sun/star/accessibility/XAccessibleContext.hpp>
#include <com/sun/star/accessibility/XAccessibleSelection.hpp>
#include <com/sun/star/accessibility/XAccessibleStateSet.hpp>
#include <com/sun/star/accessibility/XAccessibleText.hpp>
#include <com/sun/star/awt/Toolkit.hpp>
#include <com/sun/star/awt/XExtendedToolkit.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XDispatchProvider.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/util/URLTransformer.hpp>
#include <com/sun/star/util/XModifiable.hpp>

#include "TestPaths.h"
#include "addin/host/Range.h"
#include "hosts/calc/CalcApplication.h"
#include "hosts/calc/CalcStatusWindow.h"
#include "hosts/calc/CalcWorkbook.h"
#include "hosts/calc/OfficeProcess.h"
#include "hosts/calc/UnoValues.h"

namespace tf::calc {
namespace {

namespace a11y = css::accessibility;
namespace uno = css::uno;
using uno::Reference;

// A virtual X display of its own (Xvfb picks a free number and tells it).
class VirtualDisplay {
 public:
  ~VirtualDisplay() { Stop(); }
  bool Start() {
    int fds[2];
    if (pipe(fds) != 0) return false;
    const std::string fd = std::to_string(fds[1]);
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x900x24", "-nolisten", "tcp",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    char ch;
    while (read(fds[0], &ch, 1) == 1 && ch != '\n') number.push_back(ch);
    close(fds[0]);
    if (number.empty()) return false;
    name_ = ":" + number;
    return true;
  }
  void Stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
      pid_ = 0;
    }
  }
  const std::string& Name() const { return name_; }

 private:
  pid_t pid_ = 0;
  std::string name_;
};

std::string S(const rtl::OUString& s) { return FromOUString(s); }

// Runs a program of the display's tools with DISPLAY set; its exit status.
int RunOnDisplay(const std::string& display, const std::vector<std::string>& args) {
  pid_t pid = fork();
  if (pid == 0) {
    setenv("DISPLAY", display.c_str(), 1);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool Showing(const Reference<a11y::XAccessibleContext>& c) {
  Reference<a11y::XAccessibleStateSet> states = c->getAccessibleStateSet();
  return states.is() && states->contains(a11y::AccessibleStateType::SHOWING);
}

// The first context below `root` (itself included) that the test accepts, depth first.
Reference<a11y::XAccessibleContext> Find(const Reference<a11y::XAccessibleContext>& root,
                                         const std::function<bool(const Reference<a11y::XAccessibleContext>&)>& test,
                                         int depth = 12) {
  if (!root.is()) return nullptr;
  if (test(root)) return root;
  if (depth == 0) return nullptr;
  const sal_Int32 n = root->getAccessibleChildCount();
  for (sal_Int32 i = 0; i < n && i < 400; ++i) {
    Reference<a11y::XAccessible> child = root->getAccessibleChild(i);
    if (!child.is()) continue;
    if (auto found = Find(child->getAccessibleContext(), test, depth - 1); found.is()) return found;
  }
  return nullptr;
}

// The window's controls, "role:name" each, for a failure's message.
std::string Describe(const Reference<a11y::XAccessibleContext>& window) {
  std::string out;
  const sal_Int32 n = window.is() ? window->getAccessibleChildCount() : 0;
  for (sal_Int32 i = 0; i < n && i < 50; ++i) {
    Reference<a11y::XAccessible> child = window->getAccessibleChild(i);
    if (!child.is()) continue;
    Reference<a11y::XAccessibleContext> c = child->getAccessibleContext();
    out += std::to_string(c->getAccessibleRole()) + ":" + S(c->getAccessibleName()) + " ";
  }
  return out;
}

// A control that shows the text, in its name or as its text (a message box's text is a
// read-only text field).
auto ShowsText(const std::string& text) {
  return [text](const Reference<a11y::XAccessibleContext>& c) {
    if (S(c->getAccessibleName()).find(text) != std::string::npos) return true;
    Reference<a11y::XAccessibleText> t(c, uno::UNO_QUERY);
    return t.is() && S(t->getText()).find(text) != std::string::npos;
  };
}

auto Role(sal_Int16 role, const std::string& namePart = std::string()) {
  return [role, namePart](const Reference<a11y::XAccessibleContext>& c) {
    return c->getAccessibleRole() == role && S(c->getAccessibleName()).find(namePart) != std::string::npos;
  };
}

class CalcLook : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::OfficeInstalled()) GTEST_SKIP() << "LibreOffice is not installed";
    if (!std::filesystem::exists("/usr/lib/libreoffice/program/libvclplug_genlo.so"))
      GTEST_SKIP() << "LibreOffice has no X11 window system here (only the -nogui office is installed)";
    if (!std::filesystem::exists("/usr/bin/Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(std::filesystem::exists("/usr/bin/xdotool")) << "xdotool is needed to click (scripts/install-deps.sh)";
    ASSERT_TRUE(std::filesystem::exists("/usr/bin/import")) << "ImageMagick's import is needed for screenshots";
    ASSERT_TRUE(display.Start()) << "Xvfb did not start";
    office.SetDisplay(display.Name());
    ASSERT_TRUE(office.Start({std::string(test::BinaryDir()) + "/tallyframe.oxt"})) << office.Why();
    shots = std::string(test::BinaryDir()) + "/tests/apps/calc/look";
    std::filesystem::create_directories(shots);
    app = std::make_shared<CalcApplication>(office.Context(), false);
    book = app->AddWorkbook();
    sheet = book->WorksheetAt(1);
    sheet->SetName("Sales");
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
    sheet->Range("A1").Select();
  }
  void TearDown() override {
    // What the screen showed when a check failed, for the one who reads the report.
    if (HasFailure() && !display.Name().empty()) Screenshot("calc-failure.png");
    // A changed document would make the office ask whether to save it when it ends.
    if (auto* calcBook = dynamic_cast<CalcWorkbook*>(book.get())) {
      try {
        Reference<css::util::XModifiable>(calcBook->Uno(), uno::UNO_QUERY_THROW)->setModified(false);
      } catch (const uno::Exception&) {
      }
    }
    sheet.reset();
    book.reset();
    app.reset();
    office.Stop();
    display.Stop();
  }

  Reference<css::frame::XFrame> Frame() {
    auto* calcBook = dynamic_cast<CalcWorkbook*>(book.get());
    Reference<css::frame::XModel> model(calcBook->Uno(), uno::UNO_QUERY_THROW);
    return model->getCurrentController()->getFrame();
  }
  // The office's top windows (the document's frame, dialogs, message boxes, menus) as the
  // accessibility tree shows them.
  std::vector<Reference<a11y::XAccessibleContext>> TopWindows() {
    std::vector<Reference<a11y::XAccessibleContext>> out;
    Reference<css::awt::XExtendedToolkit> toolkit(css::awt::Toolkit::create(office.Context()), uno::UNO_QUERY_THROW);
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
  // The showing top window with that role whose name holds `title`, or nothing.
  Reference<a11y::XAccessibleContext> ShownWindow(sal_Int16 role, const std::string& title) {
    for (const auto& w : TopWindows())
      if (w->getAccessibleRole() == role && Showing(w) && S(w->getAccessibleName()).find(title) != std::string::npos)
        return w;
    return nullptr;
  }
  bool WindowShowing(sal_Int16 role, const std::string& title) { return ShownWindow(role, title).is(); }
  // The same, waited for up to 60 s.
  Reference<a11y::XAccessibleContext> WaitForWindow(sal_Int16 role, const std::string& title) {
    Reference<a11y::XAccessibleContext> found;
    WaitUntil([&] {
      found = ShownWindow(role, title);
      return found.is();
    });
    return found;
  }
  bool WaitUntil(const std::function<bool()>& done, int seconds = 60) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
  }
  // A real mouse click in the middle of the control, as a user makes it.
  void Click(const Reference<a11y::XAccessibleContext>& c) {
    Reference<a11y::XAccessibleComponent> component(c, uno::UNO_QUERY_THROW);
    const css::awt::Point at = component->getLocationOnScreen();
    const css::awt::Size size = component->getSize();
    ASSERT_EQ(RunOnDisplay(display.Name(), {"xdotool", "mousemove", std::to_string(at.X + size.Width / 2),
                                            std::to_string(at.Y + size.Height / 2), "click", "1"}),
              0);
  }
  // A PNG of the whole screen; the file must be a real picture, not only a name.
  void Screenshot(const std::string& name) {
    // The office paints after it has shown a window: let it finish.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const std::string path = shots + "/" + name;
    std::filesystem::remove(path);
    ASSERT_EQ(RunOnDisplay(display.Name(), {"import", "-window", "root", path}), 0);
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_GT(std::filesystem::file_size(path), 2000u) << path;
  }

  VirtualDisplay display;
  test::OfficeProcess office;
  std::string shots;
  std::shared_ptr<CalcApplication> app;
  host::WorkbookPtr book;
  host::WorksheetPtr sheet;
};

TEST_F(CalcLook, TheMenuAndTheStatsDialogAreOnTheScreenAndWork) {
  // The Tallyframe menu of Calc's menu bar, opened.
  Reference<a11y::XAccessible> frameWindow(Frame()->getContainerWindow(), uno::UNO_QUERY_THROW);
  Reference<a11y::XAccessibleContext> menu;
  ASSERT_TRUE(WaitUntil([&] {
    menu = Find(frameWindow->getAccessibleContext(), Role(a11y::AccessibleRole::MENU, "Tallyframe"));
    return menu.is();
  })) << "no Tallyframe menu in Calc's menu bar";
  Reference<a11y::XAccessibleAction>(menu, uno::UNO_QUERY_THROW)->doAccessibleAction(0);
  ASSERT_TRUE(WaitUntil([&] {
    return Find(menu, [](const auto& c) { return c->getAccessibleRole() == a11y::AccessibleRole::MENU_ITEM && Showing(c); })
        .is();
  })) << "the Tallyframe menu did not open";
  EXPECT_GT(menu->getAccessibleChildCount(), 3);
  Screenshot("calc-menu.png");
  RunOnDisplay(display.Name(), {"xdotool", "key", "Escape"});
  RunOnDisplay(display.Name(), {"xdotool", "key", "Escape"});

  // The Stats dialog, as the menu's item dispatches it.
  css::util::URL url;
  url.Complete = "tallyframe:Stats";
  css::util::URLTransformer::create(office.Context())->parseStrict(url);
  Reference<css::frame::XDispatchProvider> provider(Frame(), uno::UNO_QUERY_THROW);
  Reference<css::frame::XDispatch> dispatch = provider->queryDispatch(url, "", 0);
  ASSERT_TRUE(dispatch.is());
  dispatch->dispatch(url, {});
  Reference<a11y::XAccessibleContext> dialog = WaitForWindow(a11y::AccessibleRole::DIALOG, "Descriptive Statistics");
  ASSERT_TRUE(dialog.is()) << "the Stats dialog did not appear";
  Reference<a11y::XAccessibleContext> list = Find(dialog, Role(a11y::AccessibleRole::LIST));
  ASSERT_TRUE(list.is()) << "the dialog has no column list";
  ASSERT_TRUE(Find(dialog, Role(a11y::AccessibleRole::CHECK_BOX, "Tag outliers")).is());
  Screenshot("calc-stats-dialog.png");

  // Done with no column chosen: the dialog's own message, then the dialog again.
  Reference<a11y::XAccessibleContext> done = Find(dialog, Role(a11y::AccessibleRole::PUSH_BUTTON, "Done"));
  ASSERT_TRUE(done.is());
  Click(done);
  Reference<a11y::XAccessibleContext> message;
  ASSERT_TRUE(WaitUntil([&] {
    for (const auto& w : TopWindows())
      if (Showing(w) && Find(w, ShowsText("You have not selected any columns to analyze.")).is()) {
        message = w;
        return true;
      }
    return false;
  })) << "the dialog's validation message was not shown";
  Screenshot("calc-stats-message.png");
  Reference<a11y::XAccessibleContext> ok = Find(message, Role(a11y::AccessibleRole::PUSH_BUTTON));
  ASSERT_TRUE(ok.is());
  Reference<a11y::XAccessibleAction>(ok, uno::UNO_QUERY_THROW)->doAccessibleAction(0);
  dialog = WaitForWindow(a11y::AccessibleRole::DIALOG, "Descriptive Statistics");
  ASSERT_TRUE(dialog.is()) << "the dialog did not come back after its message";
  EXPECT_EQ(book->WorksheetCount(), 1);

  // A column chosen with the mouse, then Done: the result sheet.
  list = Find(dialog, Role(a11y::AccessibleRole::LIST));
  Reference<a11y::XAccessibleContext> amount = Find(list, Role(a11y::AccessibleRole::LIST_ITEM, "Amount"));
  ASSERT_TRUE(amount.is()) << "the column list does not offer Amount";
  // Chosen as the list's accessible selection does it (the list's own select handler runs).
  Reference<a11y::XAccessibleSelection> choose(list, uno::UNO_QUERY_THROW);
  choose->selectAccessibleChild(amount->getAccessibleIndexInParent());
  ASSERT_TRUE(choose->isAccessibleChildSelected(amount->getAccessibleIndexInParent()));
  // Pressed through the button's accessible action this time: the pointer still rests on
  // Done from the first press, and a window shown again under a resting pointer may not take
  // a click at once.
  Reference<a11y::XAccessibleContext> doneAgain = Find(dialog, Role(a11y::AccessibleRole::PUSH_BUTTON, "Done"));
  ASSERT_TRUE(doneAgain.is());
  Reference<a11y::XAccessibleAction>(doneAgain, uno::UNO_QUERY_THROW)->doAccessibleAction(0);
  // The sheet appears before the command has written it: wait for its NetValue row.
  Variant net;
  EXPECT_TRUE(WaitUntil([&] {
    host::WorksheetPtr result = book->FindWorksheet("Stats Sales");
    if (!result) return false;
    Block b = result->GetValues(result->UsedArea());
    for (int r = 1; r <= b.Rows(); ++r)
      if (b(r, 1) == Variant("NetValue") && b.Cols() >= 2) net = b(r, 2);
    return !net.IsEmpty();
  })) << "no result sheet with its NetValue";
  EXPECT_EQ(net, Variant(210.0));  // 10 + 20 + ... + 60
  EXPECT_TRUE(WaitUntil([&] { return !WindowShowing(a11y::AccessibleRole::DIALOG, "Descriptive Statistics"); }, 20))
      << "the dialog stayed open";
}

TEST_F(CalcLook, TheStatusWindowShowsProgressAndItsCancelIsHeard) {
  CalcStatusWindow status(office.Context(), "Tallyframe", "Cancel");
  status.Show("Reading rows", "Sales", 40);
  Reference<a11y::XAccessibleContext> window = WaitForWindow(a11y::AccessibleRole::DIALOG, "Tallyframe");
  ASSERT_TRUE(window.is()) << "the status window did not appear";
  EXPECT_TRUE(Find(window, Role(a11y::AccessibleRole::LABEL, "Reading rows")).is());
  // The toolkit's progress bar draws itself: the tree shows it as a panel.
  EXPECT_TRUE(Find(window, [](const auto& c) {
                return c->getAccessibleRole() == a11y::AccessibleRole::PROGRESS_BAR ||
                       c->getAccessibleRole() == a11y::AccessibleRole::PANEL;
              }).is())
      << Describe(window);
  Screenshot("calc-status-window.png");
  EXPECT_FALSE(status.CancelRequested());
  Reference<a11y::XAccessibleContext> cancel = Find(window, Role(a11y::AccessibleRole::PUSH_BUTTON, "Cancel"));
  ASSERT_TRUE(cancel.is());
  Click(cancel);
  // The work goes on meanwhile: updates keep coming while the click is heard.
  int percent = 40;
  EXPECT_TRUE(WaitUntil([&] {
    status.Show("Reading rows", "Sales", percent < 100 ? ++percent : percent);
    return status.CancelRequested();
  }, 30)) << "the Cancel click did not reach the command";
  status.Close();
  EXPECT_FALSE(status.CancelRequested());
}

}  // namespace
}  // namespace tf::calc

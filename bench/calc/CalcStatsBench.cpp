// Stats inside LibreOffice Calc, timed as a user meets it: a "tallyframe:Stats" dispatch through
// the extension's protocol handler, as the menu sends it, until the handler reports the result
// sheet finished. The office must be running with the extension installed (run_calc_vs_embedded.sh
// starts one with a fresh profile); this program makes the workbook there, stores a copy as
// .xlsx for the embedded engine's run, then times the runs.
//
//   calc_stats_bench --office pipe,name=NAME [--oxt tallyframe.oxt] [--rows 65536] [--cols 16]
//                    [--runs 5] [--xlsx data.xlsx]
// Prints one line a run and the median, in seconds. The first run also starts the resident
// program of the extension; it is reported apart and left out of the median.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <com/sun/star/beans/NamedValue.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/deployment/ExtensionManager.hpp>
#include <com/sun/star/frame/DispatchResultState.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XDispatchProvider.hpp>
#include <com/sun/star/frame/XDispatchResultListener.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XNotifyingDispatch.hpp>
#include <com/sun/star/task/XAbortChannel.hpp>
#include <com/sun/star/task/XInteractionApprove.hpp>
#include <com/sun/star/task/XInteractionHandler.hpp>
#include <com/sun/star/ucb/XCommandEnvironment.hpp>
#include <com/sun/star/util/URLTransformer.hpp>
#include <cppuhelper/implbase1.hxx>
#include <cppuhelper/implbase2.hxx>
#include <rtl/ref.hxx>

#include "OfficeConnection.h"
#include "addin/host/Worksheet.h"
#include "base/RandomGenerator.h"
#include "hosts/calc/CalcApplication.h"
#include "hosts/calc/CalcWorkbook.h"

namespace {

namespace uno = css::uno;
using rtl::OUString;

OUString U(const std::string& s) { return OUString(s.data(), static_cast<sal_Int32>(s.size()), RTL_TEXTENCODING_UTF8); }
std::string S(const OUString& s) { return rtl::OUStringToOString(s, RTL_TEXTENCODING_UTF8).getStr(); }

// Says yes to the office's questions while it installs the extension, as a user clicking OK.
class Approver : public cppu::WeakImplHelper2<css::ucb::XCommandEnvironment, css::task::XInteractionHandler> {
 public:
  uno::Reference<css::task::XInteractionHandler> SAL_CALL getInteractionHandler() override { return this; }
  uno::Reference<css::ucb::XProgressHandler> SAL_CALL getProgressHandler() override { return nullptr; }
  void SAL_CALL handle(const uno::Reference<css::task::XInteractionRequest>& request) override {
    for (const auto& c : request->getContinuations()) {
      uno::Reference<css::task::XInteractionApprove> approve(c, uno::UNO_QUERY);
      if (approve.is()) {
        approve->select();
        return;
      }
    }
  }
};

class ResultListener : public cppu::WeakImplHelper1<css::frame::XDispatchResultListener> {
 public:
  void SAL_CALL dispatchFinished(const css::frame::DispatchResultEvent& event) override {
    std::lock_guard<std::mutex> lock(mutex_);
    ok_ = event.State == css::frame::DispatchResultState::SUCCESS;
    OUString text;
    event.Result >>= text;
    said_ = S(text);
    done_ = true;
    cv_.notify_all();
  }
  void SAL_CALL disposing(const css::lang::EventObject&) override {}
  bool Wait(std::chrono::seconds limit, bool& ok, std::string& said) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!cv_.wait_for(lock, limit, [&] { return done_; })) return false;
    ok = ok_;
    said = said_;
    return true;
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool done_ = false, ok_ = false;
  std::string said_;
};

struct Options {
  std::string office, oxt, xlsx;
  int rows = 65536, cols = 16, runs = 5;
};

int Fail(const std::string& why) {
  std::cerr << "calc_stats_bench: " << why << '\n';
  return 1;
}

// The data sheet: a header row C1..Cn and rows of amounts with cents, the same on every run.
void MakeData(const tf::host::WorksheetPtr& sheet, int rows, int cols) {
  tf::RandomGenerator random(7);
  tf::Block header(1, cols);
  for (int c = 1; c <= cols; ++c) {
    std::string name = "C";  // appended: GCC 12 warns falsely on "lit" + string
    name += std::to_string(c);
    header(1, c) = tf::Variant(name);
  }
  sheet->SetValues({1, 1, 1, cols}, header);
  constexpr int kBlock = 8192;
  for (int first = 1; first <= rows; first += kBlock) {
    const int n = std::min(kBlock, rows - first + 1);
    tf::Block block(n, cols);
    for (int r = 1; r <= n; ++r)
      for (int c = 1; c <= cols; ++c) block(r, c) = tf::Variant(std::round((random.NextDouble() * 20000.0 - 5000.0) * 100.0) / 100.0);
    sheet->SetValues({first + 1, 1, first + n, cols}, block);
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::cout << "usage: calc_stats_bench --office CONNECTION [--oxt FILE] [--rows N] [--cols N] [--runs N] [--xlsx FILE]\n";
      return 0;
    }
    if (i + 1 >= argc) return Fail(a + " needs a value");
    const std::string v = argv[++i];
    if (a == "--office") o.office = v;
    else if (a == "--oxt") o.oxt = v;
    else if (a == "--xlsx") o.xlsx = v;
    else if (a == "--rows") o.rows = std::atoi(v.c_str());
    else if (a == "--cols") o.cols = std::atoi(v.c_str());
    else if (a == "--runs") o.runs = std::atoi(v.c_str());
    else return Fail("unknown option " + a + " (--office, --oxt, --rows, --cols, --runs, --xlsx)");
  }
  if (o.office.empty()) return Fail("--office is needed");
  if (o.rows < 1 || o.cols < 1 || o.runs < 1) return Fail("--rows, --cols and --runs must be at least 1");

  uno::Reference<uno::XComponentContext> local;
  int status = 0;
  try {
    uno::Reference<uno::XComponentContext> context = tf::app::ConnectToOffice(o.office, local);
    if (!o.oxt.empty())
      css::deployment::ExtensionManager::get(context)->addExtension(
          U("file://" + o.oxt), uno::Sequence<css::beans::NamedValue>(), "user",
          uno::Reference<css::task::XAbortChannel>(), new Approver);
    auto app = std::make_shared<tf::calc::CalcApplication>(context, true);
    tf::host::WorkbookPtr book = app->AddWorkbook();
    tf::host::WorksheetPtr sheet = book->WorksheetAt(1);
    sheet->SetName("Data");
    auto t0 = std::chrono::steady_clock::now();
    MakeData(sheet, o.rows, o.cols);
    std::printf("workbook: %d rows x %d numeric columns, made in %.2f s\n", o.rows, o.cols,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    if (!o.xlsx.empty()) {
      // A copy for the embedded engine; the document itself stays a new, unsaved one.
      auto* calcBook = dynamic_cast<tf::calc::CalcWorkbook*>(book.get());
      calcBook->SaveAs(o.xlsx);
    }

    auto* calcBook = dynamic_cast<tf::calc::CalcWorkbook*>(book.get());
    uno::Reference<css::frame::XModel> model(calcBook->Uno(), uno::UNO_QUERY_THROW);
    uno::Reference<css::frame::XDispatchProvider> frame(model->getCurrentController()->getFrame(), uno::UNO_QUERY_THROW);
    css::util::URL url;
    url.Complete = "tallyframe:Stats";
    css::util::URLTransformer::create(context)->parseStrict(url);
    uno::Reference<css::frame::XNotifyingDispatch> dispatch(frame->queryDispatch(url, "", 0), uno::UNO_QUERY);
    if (!dispatch.is()) throw std::runtime_error("the office has no handler of tallyframe: URLs (is the extension installed?)");
    std::string columns = "lstColumns=";
    for (int c = 1; c <= o.cols; ++c) {
      if (c > 1) columns += ',';
      columns += 'C';
      columns += std::to_string(c);
    }
    uno::Sequence<OUString> words(4);
    words.getArray()[0] = "--sheet";
    words.getArray()[1] = "Data";
    words.getArray()[2] = "--set";
    words.getArray()[3] = U(columns);
    uno::Sequence<css::beans::PropertyValue> arguments(1);
    arguments.getArray()[0].Name = "Arguments";
    arguments.getArray()[0].Value <<= words;

    std::vector<double> times;
    for (int run = 0; run <= o.runs; ++run) {
      // Each run makes its result sheet anew, as on a fresh workbook.
      if (tf::host::WorksheetPtr old = book->FindWorksheet("Stats Data")) old->Delete();
      rtl::Reference<ResultListener> listener(new ResultListener);
      const auto start = std::chrono::steady_clock::now();
      dispatch->dispatchWithNotification(url, arguments, uno::Reference<css::frame::XDispatchResultListener>(listener.get()));
      bool ok = false;
      std::string said;
      if (!listener->Wait(std::chrono::seconds(600), ok, said)) throw std::runtime_error("Stats did not finish within 600 s");
      const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (!ok) throw std::runtime_error("Stats failed: " + said);
      tf::host::WorksheetPtr result = book->FindWorksheet("Stats Data");
      if (!result) throw std::runtime_error("Stats reported success but made no sheet \"Stats Data\"");
      // The result has a column a data column: a run that read fewer columns is not counted.
      if (result->UsedArea().ColCount() < o.cols + 1) throw std::runtime_error("the result sheet lacks columns");
      if (run == 0) {
        std::printf("calc first run (starts the resident program): %.3f s\n", secs);
      } else {
        std::printf("calc run %d: %.3f s\n", run, secs);
        times.push_back(secs);
      }
      std::fflush(stdout);
    }
    std::sort(times.begin(), times.end());
    const double median = times.size() % 2 ? times[times.size() / 2] : (times[times.size() / 2 - 1] + times[times.size() / 2]) / 2;
    std::printf("calc median: %.3f s\n", median);
    book->Close(false);
  } catch (const std::exception& e) {
    status = Fail(e.what());
  } catch (const uno::Exception& e) {
    status = Fail(S(e.Message));
  }
  tf::app::DisconnectFromOffice(local);
  return status;
}

#include "OfficeProcess.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/beans/NamedValue.hpp>
#include <com/sun/star/deployment/DeploymentException.hpp>
#include <com/sun/star/deployment/ExtensionManager.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/task/XAbortChannel.hpp>
#include <com/sun/star/ucb/XCommandEnvironment.hpp>
#include <com/sun/star/task/XInteractionApprove.hpp>
#include <com/sun/star/task/XInteractionHandler.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <cppuhelper/implbase2.hxx>
#include <rtl/bootstrap.hxx>

extern char** environ;

namespace tf::test {

namespace {
constexpr const char* kProgramDir = "/usr/lib/libreoffice/program";

// Says yes to the office's questions while it installs an extension, as a user clicking OK.
class Approver : public cppu::WeakImplHelper2<css::ucb::XCommandEnvironment, css::task::XInteractionHandler> {
 public:
  css::uno::Reference<css::task::XInteractionHandler> SAL_CALL getInteractionHandler() override { return this; }
  css::uno::Reference<css::ucb::XProgressHandler> SAL_CALL getProgressHandler() override { return nullptr; }
  void SAL_CALL handle(const css::uno::Reference<css::task::XInteractionRequest>& request) override {
    for (const auto& c : request->getContinuations()) {
      css::uno::Reference<css::task::XInteractionApprove> approve(c, css::uno::UNO_QUERY);
      if (approve.is()) {
        approve->select();
        return;
      }
    }
  }
};

rtl::OUString U(const std::string& s) { return rtl::OUString::createFromAscii(s.c_str()); }

}  // namespace

bool OfficeInstalled() { return std::filesystem::exists(std::string(kProgramDir) + "/soffice.bin"); }

bool OfficeProcess::Start(const std::vector<std::string>& extensions) {
  if (!OfficeInstalled()) {
    why_ = "LibreOffice is not installed (no /usr/lib/libreoffice/program/soffice.bin)";
    return false;
  }
  char folder[] = "/tmp/tf-office-XXXXXX";
  if (!mkdtemp(folder)) {
    why_ = "no temporary folder for the office profile";
    return false;
  }
  profile_ = folder;
  const std::string profileUrl = "-env:UserInstallation=file://" + profile_;
  pipe_ = "tf-office-" + std::to_string(getpid());
  const std::string& pipe = pipe_;
  std::vector<std::string> args = {std::string(kProgramDir) + "/soffice.bin", "--headless", "--invisible", "--nologo",
                                   "--norestore", "--nodefault", "--nolockcheck", profileUrl,
                                   "--accept=pipe,name=" + pipe + ";urp;StarOffice.ComponentContext"};
  // On a display: windows of the office's own X11 toolkit, which the accessibility tree and
  // a screenshot can see.
  std::vector<std::string> env;
  if (!display_.empty()) {
    args.erase(args.begin() + 1, args.begin() + 3);  // --headless --invisible
    for (char** e = environ; *e; ++e) {
      std::string v = *e;
      if (v.rfind("DISPLAY=", 0) != 0 && v.rfind("SAL_USE_VCLPLUGIN=", 0) != 0) env.push_back(v);
    }
    env.push_back("DISPLAY=" + display_);
    env.push_back("SAL_USE_VCLPLUGIN=gen");
  }
  std::vector<char*> argv, envp;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  // The office ends with the test process, even when that one crashes.
  auto spawn = [&]() -> pid_t {
    pid_t parent = getpid();
    pid_t child = fork();
    if (child == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (getppid() != parent) _exit(1);
      if (env.empty()) execv(argv[0], argv.data());
      else execve(argv[0], argv.data(), envp.data());
      _exit(127);
    }
    return child;
  };
  pid_ = spawn();
  if (pid_ < 0) {
    why_ = "the office could not be started";
    pid_ = 0;
    return false;
  }
  try {
    // The runtime's own types and the office API's, which the bridge needs to map its calls.
    rtl::Bootstrap::set(U("URE_MORE_TYPES"), U(std::string("file://") + kProgramDir + "/types/offapi.rdb"));
    css::uno::Reference<css::uno::XComponentContext> local =
        cppu::defaultBootstrap_InitialComponentContext(U(std::string("file://") + kProgramDir + "/unorc"));
    auto resolver = css::bridge::UnoUrlResolver::create(local);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (std::chrono::steady_clock::now() < deadline) {
      try {
        context_.set(resolver->resolve(U("uno:pipe,name=" + pipe + ";urp;StarOffice.ComponentContext")),
                     css::uno::UNO_QUERY_THROW);
        // Extensions go into the fresh profile through the office's extension manager, as
        // "unopkg add" does (which refuses to run as root, as CI runs).
        for (const auto& oxt : extensions) {
          css::uno::Reference<css::deployment::XExtensionManager> manager = css::deployment::ExtensionManager::get(context_);
          manager->addExtension(U("file://" + oxt), css::uno::Sequence<css::beans::NamedValue>(), U("user"),
                                css::uno::Reference<css::task::XAbortChannel>(),
                                new Approver);
        }
        return true;
      } catch (const css::connection::NoConnectException&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
      }
      // A fresh profile makes the office set itself up and ask to be started again (status
      // 81), as its launcher would do.
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        if (WIFEXITED(status) && WEXITSTATUS(status) == 81) {
          pid_ = spawn();
          continue;
        }
        pid_ = 0;
        why_ = "the office ended while starting (status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")";
        Stop();
        return false;
      }
    }
    why_ = "the office did not answer on its pipe within 90 seconds";
  } catch (const css::deployment::DeploymentException& e) {
    // The reason is the exception the office carries inside.
    css::uno::Exception cause;
    why_ = "cannot install the extension: " + std::string(rtl::OUStringToOString(e.Message, RTL_TEXTENCODING_UTF8).getStr());
    if (e.Cause >>= cause) why_ += ": " + std::string(rtl::OUStringToOString(cause.Message, RTL_TEXTENCODING_UTF8).getStr());
  } catch (const css::uno::Exception& e) {
    why_ = "cannot connect to the office or install the extension: " + std::string(rtl::OUStringToOString(e.Message, RTL_TEXTENCODING_UTF8).getStr());
  }
  Stop();
  return false;
}

void OfficeProcess::Stop() {
  if (context_.is()) {
    // An office on a display can be held by a question of its own (a changed document, a
    // window left open by a failed check) and never answer terminate; it is killed after a
    // while, which makes the pending call fail, so a test run always ends.
    std::atomic<bool> answered{false};
    std::thread ask([this, &answered] {
      try {
        css::frame::Desktop::create(context_)->terminate();
      } catch (const css::uno::Exception&) {
        // The bridge goes down with the office; that is the expected end.
      }
      answered = true;
    });
    for (int i = 0; i < 300 && !answered; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!answered && pid_ > 0) kill(pid_, SIGKILL);
    ask.join();
    context_.clear();
  }
  if (pid_ > 0) {
    int status = 0;
    for (int i = 0; i < 100 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (waitpid(pid_, &status, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
    pid_ = 0;
  }
  if (!profile_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(profile_, ec);
    profile_.clear();
  }
}

}  // namespace tf::test

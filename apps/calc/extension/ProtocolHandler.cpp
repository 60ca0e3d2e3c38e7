// The extension's component: the protocol handler of "tallyframe:" URLs. The menu, the toolbar
// and macros dispatch "tallyframe:COMMANDLINE"; the handler runs the add-in on the document in
// the program tallyframe-calc, which the extension carries, connected back to this office over
// a pipe that the handler opens on first use. The add-in thus runs beside the office, not inside
// it: a fault of a command cannot take the user's documents down with the office.
//
// A dispatch with notification reports the program's end: SUCCESS or FAILURE, with what the
// program said as the result. Options of the program (--set, --press, --answer ...) come as the
// dispatch argument "Arguments" (a sequence of texts).

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <com/sun/star/awt/MessageBoxButtons.hpp>
#include <com/sun/star/awt/Toolkit.hpp>
#include <com/sun/star/awt/XMessageBox.hpp>
#include <com/sun/star/awt/XMessageBoxFactory.hpp>
#include <com/sun/star/awt/XWindowPeer.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/bridge/BridgeFactory.hpp>
#include <com/sun/star/bridge/XInstanceProvider.hpp>
#include <com/sun/star/connection/Acceptor.hpp>
#include <com/sun/star/container/NoSuchElementException.hpp>
#include <com/sun/star/deployment/PackageInformationProvider.hpp>
#include <com/sun/star/frame/DispatchResultEvent.hpp>
#include <com/sun/star/frame/DispatchResultState.hpp>
#include <com/sun/star/frame/XDispatchProvider.hpp>
#include <com/sun/star/frame/XNotifyingDispatch.hpp>
#include <com/sun/star/lang/XInitialization.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/lang/XSingleComponentFactory.hpp>
#include <com/sun/star/registry/XRegistryKey.hpp>
#include <cppuhelper/factory.hxx>
#include <uno/lbnames.h>
#include <cppuhelper/implbase1.hxx>
#include <cppuhelper/implbase4.hxx>
#include <cppuhelper/implementationentry.hxx>
#include <cppuhelper/supportsservice.hxx>
#include <osl/file.hxx>
#include <osl/process.h>
#include <rtl/uri.hxx>

namespace {

namespace uno = css::uno;
using rtl::OUString;
using uno::Reference;

constexpr const char* kImplementation = "org.tallyframe.calc.ProtocolHandler";
constexpr const char* kExtensionId = "org.tallyframe.calc";

std::string S(const OUString& s) { return rtl::OUStringToOString(s, RTL_TEXTENCODING_UTF8).getStr(); }
OUString U(const std::string& s) { return OUString(s.data(), static_cast<sal_Int32>(s.size()), RTL_TEXTENCODING_UTF8); }

// Hands the office's context to the program that connects over the pipe.
class ContextProvider : public cppu::WeakImplHelper1<css::bridge::XInstanceProvider> {
 public:
  explicit ContextProvider(Reference<uno::XComponentContext> context) : context_(std::move(context)) {}
  Reference<uno::XInterface> SAL_CALL getInstance(const OUString& name) override {
    if (name == "StarOffice.ComponentContext") return context_;
    throw css::container::NoSuchElementException(name);
  }

 private:
  Reference<uno::XComponentContext> context_;
};

// The office's pipe for the program, opened once per office process on the first dispatch.
std::string OpenPipe(const Reference<uno::XComponentContext>& context) {
  static std::once_flag once;
  static std::string name = std::string("tallyframe-") + std::to_string(getuid()) + "-" + std::to_string(getpid());
  std::call_once(once, [&] {
    Reference<css::connection::XAcceptor> acceptor = css::connection::Acceptor::create(context);
    Reference<css::bridge::XBridgeFactory2> bridges = css::bridge::BridgeFactory::create(context);
    Reference<css::bridge::XInstanceProvider> provider(new ContextProvider(context));
    // The pipe lives in the user's own temporary folder of the office; only this user reaches it.
    std::thread([acceptor, bridges, provider] {
      const OUString description = U(std::string("pipe,name=") + name);
      for (;;) {
        try {
          Reference<css::connection::XConnection> connection = acceptor->accept(description);
          if (!connection.is()) break;
          bridges->createBridge(OUString(), "urp", connection, provider);
        } catch (const uno::Exception&) {
          break;
        }
      }
    }).detach();
  });
  return std::string("pipe,name=") + name;
}

uno::Sequence<OUString> ServiceNames() {
  uno::Sequence<OUString> names(1);
  names.getArray()[0] = "com.sun.star.frame.ProtocolHandler";
  return names;
}

class ProtocolHandler
    : public cppu::WeakImplHelper4<css::frame::XDispatchProvider, css::frame::XNotifyingDispatch,
                                  css::lang::XInitialization, css::lang::XServiceInfo> {
 public:
  explicit ProtocolHandler(Reference<uno::XComponentContext> context) : context_(std::move(context)) {}

  // XInitialization: the frame the handler serves; nothing of it is needed.
  void SAL_CALL initialize(const uno::Sequence<uno::Any>&) override {}

  // XServiceInfo
  OUString SAL_CALL getImplementationName() override { return OUString::createFromAscii(kImplementation); }
  sal_Bool SAL_CALL supportsService(const OUString& name) override { return cppu::supportsService(this, name); }
  uno::Sequence<OUString> SAL_CALL getSupportedServiceNames() override { return ServiceNames(); }

  // XDispatchProvider
  Reference<css::frame::XDispatch> SAL_CALL queryDispatch(const css::util::URL& url, const OUString&, sal_Int32) override {
    if (url.Complete.startsWith("tallyframe:")) return this;
    return nullptr;
  }
  uno::Sequence<Reference<css::frame::XDispatch>> SAL_CALL queryDispatches(
      const uno::Sequence<css::frame::DispatchDescriptor>& requests) override {
    uno::Sequence<Reference<css::frame::XDispatch>> out(requests.getLength());
    for (sal_Int32 i = 0; i < requests.getLength(); ++i)
      out.getArray()[i] = queryDispatch(requests[i].FeatureURL, requests[i].FrameName, requests[i].SearchFlags);
    return out;
  }

  // XDispatch
  void SAL_CALL dispatch(const css::util::URL& url, const uno::Sequence<css::beans::PropertyValue>& args) override {
    dispatchWithNotification(url, args, nullptr);
  }
  void SAL_CALL addStatusListener(const Reference<css::frame::XStatusListener>&, const css::util::URL&) override {}
  void SAL_CALL removeStatusListener(const Reference<css::frame::XStatusListener>&, const css::util::URL&) override {}

  // XNotifyingDispatch
  void SAL_CALL dispatchWithNotification(const css::util::URL& url, const uno::Sequence<css::beans::PropertyValue>& args,
                                         const Reference<css::frame::XDispatchResultListener>& listener) override {
    // The command line is the URL's path, written with %-escapes where a URL needs them.
    OUString encoded = url.Complete.copy(static_cast<sal_Int32>(std::char_traits<char>::length("tallyframe:")));
    std::string commandLine = S(rtl::Uri::decode(encoded, rtl_UriDecodeWithCharset, RTL_TEXTENCODING_UTF8));
    std::vector<std::string> arguments;
    for (const css::beans::PropertyValue& p : args) {
      uno::Sequence<OUString> list;
      if (p.Name == "Arguments" && (p.Value >>= list))
        for (const OUString& a : list) arguments.push_back(S(a));
    }
    std::string extension;
    try {
      OUString location = css::deployment::PackageInformationProvider::get(context_)->getPackageLocation(
          OUString::createFromAscii(kExtensionId));
      OUString path;
      osl::FileBase::getSystemPathFromFileURL(location, path);
      extension = S(path);
    } catch (const uno::Exception&) {
    }
    if (extension.empty()) {
      Notify(listener, false, "Tallyframe: the extension's folder was not found.");
      return;
    }
    std::string connection;
    try {
      connection = OpenPipe(context_);
    } catch (const uno::Exception& e) {
      Notify(listener, false, std::string("Tallyframe: the office could not open its pipe: ") + S(e.Message));
      return;
    }
    std::vector<std::string> argv = {"--office", connection};
    // A plain dispatch without options is the user's choice in the office (menu, toolbar): the
    // dialog, questions and progress are shown there. A caller that waits for the result
    // drives the command itself.
    if (arguments.empty() && !listener.is()) argv.push_back("--interactive");
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    argv.push_back(commandLine);
    Reference<ProtocolHandler> self(this);
    // The program calls back into the office while it runs, so the office's thread must not
    // wait for it: a thread of its own does, and reports the end.
    std::thread([self, listener, extension, argv] {
      std::string said;
      bool ok = self->RunProgram(extension, argv, said);
      self->Notify(listener, ok, said);
    }).detach();
  }

 private:
  // Runs the extension's program with the arguments; what it wrote to standard error in `said`.
  bool RunProgram(const std::string& extension, const std::vector<std::string>& argv, std::string& said) {
    OUString program;
    const std::string path = extension + "/bin/tallyframe-calc";
    // The office unpacks an extension without the files' modes: the program is made runnable
    // for its owner, the user whose extension it is.
    ::chmod(path.c_str(), 0700);
    osl::FileBase::getFileURLFromSystemPath(U(path), program);
    std::vector<rtl_uString*> args;
    std::vector<OUString> keep;
    for (const std::string& a : argv) keep.push_back(U(a));
    for (OUString& k : keep) args.push_back(k.pData);
    // The program's folder (tally.dat, the language database) is the extension's data folder.
    OUString home = U(std::string("TALLYFRAME_HOME=") + extension + "/data");
    rtl_uString* env[] = {home.pData};
    oslProcess process = nullptr;
    oslFileHandle errorPipe = nullptr;
    oslProcessError rc = osl_executeProcess_WithRedirectedIO(program.pData, args.data(), static_cast<sal_uInt32>(args.size()),
                                                           osl_Process_NORMAL, nullptr, nullptr, env, 1, &process,
                                                           nullptr, nullptr, &errorPipe);
    if (rc != osl_Process_E_None) {
      said = std::string("Tallyframe: the program ") + extension + "/bin/tallyframe-calc could not be started.";
      return false;
    }
    char buffer[4096];
    sal_uInt64 got = 0;
    while (osl_readFile(errorPipe, buffer, sizeof buffer, &got) == osl_File_E_None && got > 0)
      said.append(buffer, static_cast<std::size_t>(got));
    osl_closeFile(errorPipe);
    osl_joinProcess(process);
    oslProcessInfo info;
    info.Size = sizeof info;
    osl_getProcessInfo(process, osl_Process_EXITCODE, &info);
    osl_freeProcessHandle(process);
    return info.Code == 0;
  }

  void Notify(const Reference<css::frame::XDispatchResultListener>& listener, bool ok, const std::string& said) {
    if (!listener.is()) {
      // From the menu: what the command said is shown to the user in a message box.
      if (!said.empty()) ShowMessage(ok, said);
      return;
    }
    try {
      css::frame::DispatchResultEvent event;
      event.Source = static_cast<cppu::OWeakObject*>(this);
      event.State = ok ? css::frame::DispatchResultState::SUCCESS : css::frame::DispatchResultState::FAILURE;
      event.Result <<= U(said);
      listener->dispatchFinished(event);
    } catch (const uno::Exception&) {
    }
  }

  void ShowMessage(bool ok, const std::string& said) {
    try {
      Reference<css::frame::XDesktop2> desktop = css::frame::Desktop::create(context_);
      Reference<css::frame::XFrame> frame = desktop->getCurrentFrame();
      if (!frame.is()) return;
      Reference<css::awt::XWindowPeer> parent(frame->getContainerWindow(), uno::UNO_QUERY);
      Reference<css::awt::XMessageBoxFactory> boxes(css::awt::Toolkit::create(context_), uno::UNO_QUERY_THROW);
      Reference<css::awt::XMessageBox> box = boxes->createMessageBox(
          parent, ok ? css::awt::MessageBoxType_INFOBOX : css::awt::MessageBoxType_WARNINGBOX,
          css::awt::MessageBoxButtons::BUTTONS_OK, "Tallyframe", U(said));
      box->execute();
    } catch (const uno::Exception&) {
    }
  }

  Reference<uno::XComponentContext> context_;
};

Reference<uno::XInterface> SAL_CALL Create(const Reference<uno::XComponentContext>& context) {
  return static_cast<cppu::OWeakObject*>(new ProtocolHandler(context));
}

OUString SAL_CALL ImplementationName() { return OUString::createFromAscii(kImplementation); }

uno::Sequence<OUString> SAL_CALL ServiceNamesOfFactory() { return ServiceNames(); }

const cppu::ImplementationEntry kEntries[] = {
    {Create, ImplementationName, ServiceNamesOfFactory, cppu::createSingleComponentFactory, nullptr, 0},
    {nullptr, nullptr, nullptr, nullptr, nullptr, 0}};

}  // namespace

extern "C" SAL_DLLPUBLIC_EXPORT void* SAL_CALL component_getFactory(const char* name, void* serviceManager, void* registryKey) {
  return cppu::component_getFactoryHelper(name, serviceManager, registryKey, kEntries);
}

extern "C" SAL_DLLPUBLIC_EXPORT void SAL_CALL component_getImplementationEnvironment(const char** envTypeName, uno_Environment**) {
  *envTypeName = CPPU_CURRENT_LANGUAGE_BINDING_NAME;
}

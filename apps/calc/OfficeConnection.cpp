/*
 * Bootstraps this process's UNO runtime from the office's installation and resolves the office's
 * component context through a URP connection, retrying while the office is not yet listening.
 * Every UNO failure comes out as std::runtime_error. DisconnectFromOffice disposes the local
 * context that the connection filled in.
 */
#include "OfficeConnection.h"

#include <chrono>
#include <stdexcept>
#include <thread>

#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <rtl/bootstrap.hxx>

namespace tf::app {

namespace {
constexpr const char* kProgramDir = "/usr/lib/libreoffice/program";

rtl::OUString U(const std::string& s) { return rtl::OUString(s.data(), static_cast<sal_Int32>(s.size()), RTL_TEXTENCODING_UTF8); }
std::string S(const rtl::OUString& s) { return rtl::OUStringToOString(s, RTL_TEXTENCODING_UTF8).getStr(); }
}  // namespace

css::uno::Reference<css::uno::XComponentContext> ConnectToOffice(const std::string& connection,
                                                                 css::uno::Reference<css::uno::XComponentContext>& local) {
  // The connection is placed between "uno:" and ";urp;", so a semicolon in it would split the URL.
  if (connection.find(';') != std::string::npos)
    throw std::runtime_error(std::string("the connection \"") + connection + "\" must be one part, such as pipe,name=tallyframe");
  try {
    // The runtime's own types and the office API's, which the bridge needs to map calls.
    rtl::Bootstrap::set(U("URE_MORE_TYPES"), U(std::string("file://") + kProgramDir + "/types/offapi.rdb"));
    local = cppu::defaultBootstrap_InitialComponentContext(U(std::string("file://") + kProgramDir + "/unorc"));
    auto resolver = css::bridge::UnoUrlResolver::create(local);
    // The office may still be opening its pipe (the extension opens it on the first command).
    for (int attempt = 0;; ++attempt) {
      try {
        css::uno::Reference<css::uno::XComponentContext> office(
            resolver->resolve(U(std::string("uno:") + connection + ";urp;StarOffice.ComponentContext")), css::uno::UNO_QUERY_THROW);
        return office;
      } catch (const css::connection::NoConnectException&) {
        // Attempts run from 0 to 40 with 250 ms between them: 41 tries over about ten seconds
        // before the last NoConnectException is rethrown to the outer catch.
        if (attempt >= 40) throw;
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
      }
    }
  } catch (const css::uno::Exception& e) {
    throw std::runtime_error(std::string("cannot connect to LibreOffice at ") + connection + ": " + S(e.Message));
  }
}

void DisconnectFromOffice(css::uno::Reference<css::uno::XComponentContext>& local) {
  css::uno::Reference<css::lang::XComponent> component(local, css::uno::UNO_QUERY);
  // The caller's reference is cleared before dispose, and a failing dispose is ignored.
  local.clear();
  if (component.is()) {
    try {
      component->dispose();
    } catch (const css::uno::Exception&) {
    }
  }
}

}  // namespace tf::app

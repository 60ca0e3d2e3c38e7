#pragma once
// Runs a call into the office and turns what UNO throws into the host's error, named after the
// operation, so the add-in sees the same kind of refusal from every host.

#include <string>

#include <com/sun/star/uno/Exception.hpp>

#include "addin/host/HostError.h"
#include "hosts/calc/UnoValues.h"

namespace tf::calc {

template <typename F>
auto Office(const char* what, F&& call) -> decltype(call()) {
  try {
    return call();
  } catch (const host::HostError&) {
    throw;
  } catch (const css::uno::Exception& e) {
    std::string reason = FromOUString(e.Message);
    std::string message = std::string(what) + " failed in LibreOffice Calc";
    if (!reason.empty()) message.append(": ").append(reason);
    throw host::HostError(message);
  }
}

}  // namespace tf::calc

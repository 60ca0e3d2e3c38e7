#pragma once
// The connection to a running LibreOffice: the UNO runtime of this process bootstrapped from the
// office's installation, and the office's component context reached over a pipe or socket
// ("pipe,name=tallyframe" or "socket,host=localhost,port=2002").

#include <string>

#include <com/sun/star/uno/XComponentContext.hpp>

namespace tf::app {

// The office's context; throws std::runtime_error naming the connection and the reason.
// `local` receives this process's own context, to be disposed (DisconnectFromOffice) before
// the process ends, so that the bridge's threads stop before the runtime's caches go away.
css::uno::Reference<css::uno::XComponentContext> ConnectToOffice(const std::string& connection,
                                                                 css::uno::Reference<css::uno::XComponentContext>& local);
void DisconnectFromOffice(css::uno::Reference<css::uno::XComponentContext>& local);

}  // namespace tf::app

#pragma once
// The toolkit's message box over the office's window: the one way the add-in's messages and
// yes/no questions reach a user of Calc.

#include <string>

#include <com/sun/star/uno/XComponentContext.hpp>

namespace tf::calc {

enum class MessageKind { Info, Warning, Question };

// buttons: css::awt::MessageBoxButtons (BUTTONS_OK ...); the answer as
// css::awt::MessageBoxResults (CANCEL 0, OK 1, YES 2, NO 3). Throws host::HostError when the
// office refuses to show it.
short ShowMessageBox(const css::uno::Reference<css::uno::XComponentContext>& context, MessageKind kind, sal_Int32 buttons,
                     const std::string& title, const std::string& text);

}  // namespace tf::calc

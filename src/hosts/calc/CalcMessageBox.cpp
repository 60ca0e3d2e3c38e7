/*
 * Shows a modal toolkit message box for the add-in and returns the button the user chose. It
 * parents the box to the window of the office's current frame when there is one. The message kind
 * picks the box's icon type, and the button set and the result codes pass through unchanged.
 */
#include "hosts/calc/CalcMessageBox.h"

#include <com/sun/star/awt/Toolkit.hpp>
#include <com/sun/star/awt/XMessageBox.hpp>
#include <com/sun/star/awt/XMessageBoxFactory.hpp>
#include <com/sun/star/awt/XWindowPeer.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XFrame.hpp>

#include "hosts/calc/OfficeCall.h"

namespace tf::calc {

namespace uno = css::uno;

short ShowMessageBox(const uno::Reference<uno::XComponentContext>& context, MessageKind kind, sal_Int32 buttons,
                     const std::string& title, const std::string& text) {
  // When the desktop has no current frame, or its container window cannot be queried as a peer,
  // parent stays empty and the box is created without a parent window.
  return Office("Showing a message", [&] {
    uno::Reference<css::awt::XWindowPeer> parent;
    uno::Reference<css::frame::XFrame> frame = css::frame::Desktop::create(context)->getCurrentFrame();
    if (frame.is()) parent.set(frame->getContainerWindow(), uno::UNO_QUERY);
    uno::Reference<css::awt::XMessageBoxFactory> boxes(css::awt::Toolkit::create(context), uno::UNO_QUERY_THROW);
    // Only Warning and Question get their own box types; Info, and any other value, falls back to
    // the information box.
    const css::awt::MessageBoxType type = kind == MessageKind::Warning    ? css::awt::MessageBoxType_WARNINGBOX
                                          : kind == MessageKind::Question ? css::awt::MessageBoxType_QUERYBOX
                                                                          : css::awt::MessageBoxType_INFOBOX;
    uno::Reference<css::awt::XMessageBox> box =
        boxes->createMessageBox(parent, type, buttons, ToOUString(title), ToOUString(text));
    // execute blocks until the user closes the box and returns the button pressed, for example 2
    // for Yes with BUTTONS_YES_NO.
    return box->execute();
  });
}

}  // namespace tf::calc

#pragma once
// The constants of the host's command bars (menus, toolbars, context menus), with the host's
// own numbers so that code and macros written against the host keep their meaning.

#include <cstdint>

namespace tf::host {

// Control kinds (msoControlButton ...).
enum class ControlType : std::int32_t { Custom = 0, Button = 1, Edit = 2, DropDown = 3, ComboBox = 4, Popup = 10 };

// The pressed look of a button (msoButtonUp, msoButtonDown).
enum class ButtonState : std::int32_t { Up = 0, Down = -1, Mixed = 2 };

// Where a command bar sits (msoBarLeft ...). A menu bar and the context menus are bars too.
enum class BarPosition : std::int32_t { Left = 0, Top = 1, Right = 2, Bottom = 3, Floating = 4, Popup = 5, MenuBar = 6 };

// The icon number of the host's check-mark picture.
constexpr std::int32_t kFaceIdCheckMark = 1087;

}  // namespace tf::host

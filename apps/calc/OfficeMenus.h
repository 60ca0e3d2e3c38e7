#pragma once
// Keeps the office's menu bar and toolbars in step with the add-in's menus: the first call
// takes the menus as the add-in built them at start, each later call writes them into the
// office when the add-in rebuilt them since. A refusal of the office is told on standard error;
// the command's own outcome stands.

namespace tf::calc {
class CalcApplication;
class CalcMenus;
}  // namespace tf::calc

namespace tf::app {

void UpdateOfficeMenus(calc::CalcMenus& menus, calc::CalcApplication& app);

}  // namespace tf::app

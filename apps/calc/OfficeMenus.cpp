/*
 * Passes the office's command bars to CalcMenus::Update and catches std::exception, so a failed
 * rebuild is only written to standard error.
 */
#include "OfficeMenus.h"

#include <exception>
#include <iostream>

#include "hosts/calc/CalcApplication.h"
#include "hosts/calc/CalcMenus.h"

namespace tf::app {

void UpdateOfficeMenus(calc::CalcMenus& menus, calc::CalcApplication& app) {
  try {
    menus.Update(app.CommandBars());
  } catch (const std::exception& e) {
    std::cerr << "tallyframe-calc: the office's menus were not rebuilt: " << e.what() << '\n';
  }
}

}  // namespace tf::app

#pragma once
// The worksheet's block operations take areas that lie on the sheet (Range checks that for its
// callers). Code that calls them directly with computed areas checks first, so a bad row or
// column number becomes a host error naming the area instead of undefined behaviour.

#include <string>

#include "addin/host/Area.h"
#include "addin/host/HostError.h"
#include "base/Address.h"

namespace tf {

inline const host::Area& CheckedArea(const host::Area& area) {
  if (!area.IsValid()) {
    throw host::HostError("The range R" + std::to_string(area.row1) + "C" + std::to_string(area.col1) + ":R" +
                          std::to_string(area.row2) + "C" + std::to_string(area.col2) + " lies outside the sheet");
  }
  return area;
}

}  // namespace tf

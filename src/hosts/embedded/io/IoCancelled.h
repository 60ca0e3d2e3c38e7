#pragma once
// A load or save stopped because its progress callback asked to stop; turned into a
// FileResult with `cancelled` set at the file layer's entry points.

#include <stdexcept>

namespace tf::embedded::io {

class IoCancelled : public std::runtime_error {
 public:
  IoCancelled() : std::runtime_error("cancelled") {}
};

}  // namespace tf::embedded::io

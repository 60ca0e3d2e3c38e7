#pragma once
// The host object the benchmark programs set properties on, and a runner for program files.

#include <string>

#include "script/vbs/BoundObject.h"
#include "script/vbs/Engine.h"

namespace tf::vbs::bench {

// A host object with one read-write property, Value, as a dialog control has.
Ref<BoundObject> MakeHost(Value& storage);

// Reads a program file; empty when it cannot be read.
std::string ReadProgram(const std::string& path);

}  // namespace tf::vbs::bench

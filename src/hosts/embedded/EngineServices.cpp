/*
 * Holds the process-wide engine services in one function-local static. The setters change that
 * instance, and Defaults hands out a copy of its current state.
 */
#include "hosts/embedded/EngineServices.h"

#include <utility>

namespace tf::embedded {

namespace {
EngineServices& Installed() {
  static EngineServices services;
  return services;
}
}  // namespace

EngineServices EngineServices::Defaults() { return Installed(); }
void EngineServices::SetDefaultFileIo(WorkbookFileIo* io) { Installed().fileIo = io; }
void EngineServices::SetDefaultFormulaFactory(FormulaServiceFactory factory) { Installed().formulas = std::move(factory); }

}  // namespace tf::embedded

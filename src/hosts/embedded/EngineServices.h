#pragma once
// What the embedded engine gets from the libraries built on top of it: the formula service
// factory and the file layer. They depend on the engine, so they cannot be linked into it;
// instead the program (or a test) installs them once at start-up, before it creates the
// application:
//
//   tf::embedded::EngineServices::SetDefaultFileIo(&myFileIo);
//   tf::embedded::EngineServices::SetDefaultFormulaFactory(MakeMyFormulaService);
//   auto app = tf::embedded::CreateEmbeddedApplication();  // takes EngineServices::Defaults()
//
// A test that wants a bare engine passes an empty EngineServices instead.

#include "hosts/embedded/FormulaService.h"
#include "hosts/embedded/WorkbookFileIo.h"

namespace tf::embedded {

struct EngineServices {
  WorkbookFileIo* fileIo = nullptr;    // not owned; must outlive the application
  FormulaServiceFactory formulas;      // empty: no calculation

  // The services installed for the process (empty until installed).
  static EngineServices Defaults();
  static void SetDefaultFileIo(WorkbookFileIo* io);
  static void SetDefaultFormulaFactory(FormulaServiceFactory factory);
};

}  // namespace tf::embedded

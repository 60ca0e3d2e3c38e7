#include "addin/commands/AllForms.h"

#include "addin/FormFactory.h"

namespace tf {

void RegisterAllForms() {
  // One call per subsystem folder that owns dialogs (each registers its own keys).
}

}  // namespace tf

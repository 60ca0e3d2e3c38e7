#include "addin/host/HostError.h"

// HostError is header-only; this unit anchors the library until the interface's own sources
// (Range and its helpers) are added beside it.

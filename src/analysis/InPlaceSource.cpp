#include "analysis/InPlaceSource.h"

namespace tf {

namespace {
InPlaceSource* gSource = nullptr;
}

InPlaceSource::~InPlaceSource() = default;

InPlaceSource* CurrentInPlaceSource() { return gSource; }

InPlaceSourceScope::InPlaceSourceScope(InPlaceSource& source) : previous_(gSource) { gSource = &source; }

InPlaceSourceScope::~InPlaceSourceScope() { gSource = previous_; }

}  // namespace tf

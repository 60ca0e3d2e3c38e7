#pragma once
// The pattern matching of base/TextPatterns.h (wildcards, VB's Like), under the formula
// engine's names.

#include "base/TextPatterns.h"

namespace tf::formula {

using tf::HasWildcards;
using tf::LikeMatch;
using tf::LikeResult;
using tf::WildcardMatch;

}  // namespace tf::formula

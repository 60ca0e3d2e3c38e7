#pragma once
// The phonetic code of the tfSoundEx worksheet function, from base/TextPatterns.h.

#include "base/TextPatterns.h"

namespace tf::formula {

using tf::SoundEx;

}  // namespace tf::formula

#pragma once
// The four-character phonetic code of the tfSoundEx worksheet function ("Robert" -> "R163"):
// letters are coded by sound, repeats and vowels dropped, the first letter kept. Empty when
// the text holds no letter A-Z.

#include <string>
#include <string_view>

namespace tf::formula {

std::string SoundEx(std::string_view text);

}  // namespace tf::formula

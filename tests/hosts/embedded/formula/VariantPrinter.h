#pragma once
// Lets GoogleTest show a Variant as "Double 3" or "String \"abc\"" in failure messages.

#include <ostream>
#include <string>

#include "base/Convert.h"
#include "base/Variant.h"

namespace tf {

inline void PrintTo(const Variant& v, std::ostream* os) {
  std::string text = v.IsString() ? "\"" + v.Text() + "\"" : DisplayText(v);
  if (v.IsBoolean()) text = v.Bool() ? "TRUE" : "FALSE";
  *os << v.TypeName() << " " << text;
}

}  // namespace tf

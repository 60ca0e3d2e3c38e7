#pragma once
// The fields of a criteria record (clsQBE) by name, in record order: what the recorded
// query lines write, the script's query object binds and the dialog's criteria panel shows.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "query/clsQBE.h"

namespace tf {

enum class QBEFieldKind { Flag, Text, Whole, Date };

struct QBEField {
  const char* name;  // "bItemsContaining", "ItemsContaining" ...
  QBEFieldKind kind;
  std::variant<bool clsQBE::*, std::string clsQBE::*, std::int32_t clsQBE::*, double clsQBE::*> member;
};

// Every field after Column, in record order.
const std::vector<QBEField>& QBEFieldList();

}  // namespace tf

#include "base/TypedColumn.h"

#include <string_view>
#include <unordered_map>

namespace tf {

void TypedColumn::Reset(std::size_t n) {
  kind.assign(n, kEmpty);
  number.assign(n, 0.0);
  text.assign(n, 0);
  texts.clear();
}

Variant TypedColumn::ValueAt(std::size_t i) const {
  switch (kind[i]) {
    case kNumber: return Variant(number[i]);
    case kDate: return Variant::Date(number[i]);
    case kText: return Variant(texts[text[i]]);
    case kBoolean: return Variant(number[i] != 0.0);
    case kError: return Variant::Error(static_cast<ErrorCode>(static_cast<int>(number[i])));
    case kEmpty: break;
  }
  return Variant();
}

TypedColumn TypedColumn::FromBlock(const Block& values, std::int32_t col) {
  TypedColumn out;
  const auto n = static_cast<std::size_t>(values.Rows());
  out.Reset(n);
  // Keyed by views into the block, which outlives the loop (the texts' own vector may move).
  std::unordered_map<std::string_view, std::uint32_t> ids;
  for (std::size_t i = 0; i < n; ++i) {
    const Variant& v = values(static_cast<std::int32_t>(i) + 1, col);
    switch (v.Type()) {
      case VarType::Double:
      case VarType::Currency:
        out.kind[i] = kNumber;
        out.number[i] = v.Number();
        break;
      case VarType::Date:
        out.kind[i] = kDate;
        out.number[i] = v.Number();
        break;
      case VarType::String: {
        const auto [it, added] = ids.try_emplace(v.Text(), static_cast<std::uint32_t>(out.texts.size()));
        if (added) out.texts.emplace_back(v.Text());
        out.kind[i] = kText;
        out.text[i] = it->second;
        break;
      }
      case VarType::Boolean:
        out.kind[i] = kBoolean;
        out.number[i] = v.Bool() ? 1.0 : 0.0;
        break;
      case VarType::Error:
        out.kind[i] = kError;
        out.number[i] = static_cast<double>(static_cast<int>(v.Error()));
        break;
      default: break;
    }
  }
  return out;
}

}  // namespace tf

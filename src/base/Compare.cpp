#include "base/Compare.h"

#include <cstdint>
#include <limits>

#include "base/Convert.h"
#include "base/Text.h"

namespace tf {

namespace {

// NaN (never stored in a cell, but computable) sorts after every number and equals itself, so
// that the order stays a strict weak order and sorting stays well defined.
inline int Sign(double a, double b) {
  if (a < b) return -1;
  if (a > b) return 1;
  if (a == b) return 0;
  const bool na = a != a;
  const bool nb = b != b;
  return na == nb ? 0 : (na ? 1 : -1);
}

// One leading apostrophe off, then blanks off both ends.
std::string_view Normalise(std::string_view s) {
  if (!s.empty() && s.front() == '\'') s.remove_prefix(1);
  return TrimView(s);
}

}  // namespace

int CompareValues(const Variant& a, const Variant& b, bool normaliseText) {
  const VarType ta = a.Type();
  const VarType tb = b.Type();
  // Numbers first: they are by far the most common keys.
  if (ta == VarType::Double && tb == VarType::Double) return Sign(a.Number(), b.Number());
  if (ta == VarType::String && tb == VarType::String) {
    if (normaliseText) return CompareUpperCase(Normalise(a.Text()), Normalise(b.Text()));
    return CompareNoCase(a.Text(), b.Text());
  }
  // Errors come last of all, ordered by code among themselves.
  if (ta == VarType::Error || tb == VarType::Error) {
    if (ta != VarType::Error) return -1;
    if (tb != VarType::Error) return 1;
    const int ea = static_cast<int>(a.Error());
    const int eb = static_cast<int>(b.Error());
    return ea < eb ? -1 : (ea > eb ? 1 : 0);
  }
  if (ta == VarType::String) return 1;
  if (tb == VarType::String) return -1;
  // Empty, numbers, currency, dates and booleans by magnitude (Number() is 0 for Empty).
  if (ta == VarType::Currency && tb == VarType::Currency) {
    const std::int64_t ca = a.CurrencyScaled();
    const std::int64_t cb = b.CurrencyScaled();
    return ca < cb ? -1 : (ca > cb ? 1 : 0);
  }
  return Sign(a.Number(), b.Number());
}

bool ValuesEqual(const Variant& a, const Variant& b) { return CompareValues(a, b) == 0; }

Variant VariantAdd(const Variant& sum, const Variant& value) {
  double add = 0;
  switch (value.Type()) {
    case VarType::Empty:
    case VarType::Error: return sum;
    case VarType::String: {
      const auto parsed = ParseNumber(value.Text());
      if (!parsed) return sum;
      add = *parsed;
      break;
    }
    case VarType::Currency:
      if (sum.IsCurrency() || sum.IsEmpty()) {
        // Currency plus currency stays exact while it fits.
        const std::int64_t s = sum.CurrencyScaled();
        const std::int64_t v = value.CurrencyScaled();
        std::int64_t r = 0;
        if (!__builtin_add_overflow(s, v, &r)) return Variant::Currency(r);
      }
      add = value.Number();
      break;
    default: add = value.Number(); break;
  }
  double base = 0;
  switch (sum.Type()) {
    case VarType::Empty: break;
    case VarType::String: {
      const auto parsed = ParseNumber(sum.Text());
      base = parsed ? *parsed : 0.0;
      break;
    }
    case VarType::Error: break;
    default: base = sum.Number(); break;
  }
  return Variant(base + add);
}

}  // namespace tf

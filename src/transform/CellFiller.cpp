/*
 * Produces the values of a fill, one per call to Next, following the kind chosen in the options. A
 * counter of values already given drives the series, and the one shared generator drives the
 * random kinds. NumberFormat gives one format per kind, while FormatOf gives a format per value
 * for random items.
 */
#include "transform/CellFiller.h"

#include <cmath>

#include "base/Convert.h"
#include "base/Rounding.h"

namespace tf {

// Decimals above 4 are capped: 2 gives "0.00", 7 gives "0.0000", and 0 or less gives "0".
std::string DecimalsFormat(int decimals) {
  if (decimals <= 0) return "0";
  return "0." + std::string(static_cast<std::size_t>(std::min(decimals, 4)), '0');
}

CellFiller::CellFiller(FillOptions options, RandomGenerator& random) : o_(std::move(options)), random_(random) {}

Variant CellFiller::Next() {
  // The counter moves on every call, fixed kinds included; k is the index of this value, so 1 + 3
  // × 0.1 at 1 decimal gives 1.3 for the fourth.
  const std::int64_t k = count_++;
  switch (o_.kind) {
    case FillKind::FixedText: return Variant(o_.text);
    case FillKind::FixedNumber: return Variant(o_.start);
    case FillKind::FixedDate: return Variant::Date(o_.start);
    case FillKind::IncrementalNumber:
      // From the start each time, so that a long series does not gather rounding drift.
      return Variant(RoundHalfEven(o_.start + static_cast<double>(k) * o_.increment, o_.decimals));
    case FillKind::IncrementalDate: return Variant::Date(o_.start + static_cast<double>(k) * o_.increment);
    case FillKind::RandomNumber:
      return Variant(RoundHalfEven(o_.start + random_.NextDouble() * (o_.end - o_.start), o_.decimals));
    case FillKind::RandomDate: {
      // Both ends are floored to whole days: start 10.7 and end 13.2 give days 10 to 13.
      const double first = std::floor(o_.start);
      const auto days = static_cast<std::int64_t>(std::floor(o_.end) - first);
      return Variant::Date(first + static_cast<double>(random_.NextInteger(0, days)));
    }
    case FillKind::RandomItems: {
      const auto pick = [&](const std::vector<Variant>& items) -> Variant {
        if (items.empty()) return Variant();
        return items[static_cast<std::size_t>(random_.NextInteger(0, static_cast<std::int64_t>(items.size()) - 1))];
      };
      // A single list keeps the item's own type, so a date can take the date format through
      // FormatOf. With several lists, their display texts are joined into one text.
      if (o_.itemLists.size() == 1) return pick(o_.itemLists.front());
      std::string joined;
      for (std::size_t j = 0; j < o_.itemLists.size(); ++j) {
        if (j > 0) joined += o_.separator;
        joined += DisplayText(pick(o_.itemLists[j]));
      }
      return Variant(std::move(joined));
    }
  }
  // Reached only for a kind outside the enum.
  return Variant();
}

std::string CellFiller::NumberFormat(const std::string& dateFormat) const {
  switch (o_.kind) {
    case FillKind::FixedDate:
    case FillKind::IncrementalDate:
    case FillKind::RandomDate: return dateFormat;
    case FillKind::IncrementalNumber:
    case FillKind::RandomNumber: return DecimalsFormat(o_.decimals);
    default: return "General";
  }
}

std::string CellFiller::FormatOf(const Variant& value, const std::string& dateFormat) {
  return value.IsDate() ? dateFormat : std::string("General");
}

}  // namespace tf

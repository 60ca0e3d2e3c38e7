#include "hosts/embedded/ColumnFitter.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "base/Convert.h"
#include "base/Format.h"
#include "base/Text.h"
#include "base/TextOrder.h"
#include "hosts/embedded/Book.h"
#include "hosts/embedded/CellText.h"
#include "hosts/embedded/Sheet.h"
#include "hosts/embedded/TextMetrics.h"

namespace tf::embedded {

namespace {
constexpr std::size_t kNumberSlots = 4096;  // a power of two
// Whole numbers below this show in the general format as their digits alone.
constexpr double kPlainWhole = 1e15;

bool IsGeneralCode(std::string_view c) {
  return c.empty() || EqualsNoCase(c, "general") || EqualsNoCase(c, "general number");
}

bool IsPlaceholder(char c) { return c == '0' || c == '#'; }

// One section of digit placeholders with thousands separators between them, and decimals all
// "0": the shown text of a value is its sign, then its rounded whole part, then a fixed number
// of decimals, so a larger magnitude never shows narrower.
bool IsFixedNumberCode(std::string_view c) {
  const std::size_t point = c.find('.');
  const std::string_view whole = c.substr(0, point);
  if (whole.empty() || !IsPlaceholder(whole.front()) || !IsPlaceholder(whole.back())) return false;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    if (IsPlaceholder(whole[i])) continue;
    if (whole[i] != ',' || !IsPlaceholder(whole[i + 1])) return false;
  }
  if (point == std::string_view::npos) return true;
  const std::string_view decimals = c.substr(point + 1);
  return !decimals.empty() && decimals.find_first_not_of('0') == std::string_view::npos;
}
}  // namespace

ColumnFitter::ColumnFitter(const Sheet& sheet)
    : sheet_(sheet), styles_(sheet.Parent().styles), strings_(sheet.Parent().strings), numbers_(kNumberSlots) {}

const ColumnFitter::StyleInfo& ColumnFitter::Info(StyleId style) {
  if (style >= info_.size()) info_.resize(static_cast<std::size_t>(style) + 1);
  StyleInfo& info = info_[style];
  if (!info.known) {
    const std::string& code = styles_.FormatCode(styles_.Get(style).numberFormat);
    const std::string_view trimmed = TrimView(code);
    const bool date = styles_.IsDateStyle(style);
    info.known = true;
    info.textSection = code.find('@') != std::string::npos;
    info.generalNumber = !date && IsGeneralCode(trimmed);
    info.monotone = !date && IsFixedNumberCode(trimmed);
    info.digitWidth = TextWidth("0", styles_.Get(style).font);
  }
  return info;
}

double ColumnFitter::Measure(const Cell& cell, const StyleInfo& info) const {
  const CellStyle& style = styles_.Get(cell.style);
  if (cell.kind == CellKind::Number && info.generalNumber) return TextWidth(GeneralNumberText(cell.number), style.font);
  return TextWidth(DisplayText(sheet_.ValueOf(cell), styles_.FormatCode(style.numberFormat)), style.font);
}

double ColumnFitter::Width(const Cell& cell) {
  const StyleInfo& info = Info(cell.style);
  if (cell.kind == CellKind::String && !info.textSection) {
    const std::uint64_t key = (static_cast<std::uint64_t>(cell.string) << 32) | cell.style;
    auto it = textWidths_.find(key);
    if (it == textWidths_.end()) {
      it = textWidths_.emplace(key, TextWidth(strings_.Get(cell.string), styles_.Get(cell.style).font)).first;
    }
    return it->second;
  }
  if (cell.kind != CellKind::Number) return Measure(cell, info);
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(cell.number);
  const std::uint64_t h = (bits ^ (static_cast<std::uint64_t>(cell.style) << 40)) * 0x9E3779B97F4A7C15ull;
  NumberSlot& slot = numbers_[static_cast<std::size_t>(h >> 52) & (kNumberSlots - 1)];
  if (slot.used && slot.bits == bits && slot.style == cell.style) return slot.width;
  slot.used = true;
  slot.bits = bits;
  slot.style = cell.style;
  slot.width = Measure(cell, info);
  return slot.width;
}

void ColumnFitter::Begin() {
  ranges_.clear();
  widest_ = -1.0;
}

void ColumnFitter::Add(const Cell& cell) {
  if (cell.kind == CellKind::Number) {
    const StyleInfo& info = Info(cell.style);
    const double v = cell.number;
    if (info.monotone || (info.generalNumber && std::fabs(v) < kPlainWhole && v == std::trunc(v))) {
      // Whole numbers of a general style and fixed formats are never in one style together.
      auto it = std::find_if(ranges_.begin(), ranges_.end(), [&](const Range& r) { return r.style == cell.style; });
      if (it == ranges_.end()) {
        ranges_.push_back(Range{cell.style, v, v});
      } else {
        it->low = std::min(it->low, v);
        it->high = std::max(it->high, v);
      }
      return;
    }
    if (info.generalNumber && widest_ >= 0.0) {
      // The general format shows at most 15 significant digits: between 1E-4 and 1E+15 a
      // fraction takes no more than 15 digits and a point (after "0." and up to three zeros
      // below 1), and a sign. Once the column is that wide already, such a cell cannot widen it.
      const double a = std::fabs(v);
      double digits = 0.0;
      if (a >= 1.0 && a < kPlainWhole) digits = 15.0 + 0.45;
      else if (a >= 1e-4 && a < 1.0) digits = 1.0 + 0.45 + 3.0 + 15.0;
      if (digits > 0.0) {
        if (v < 0) digits += 0.62;
        const double bound = (digits + 0.01) * info.digitWidth;
        if (widest_ >= bound) return;
      }
    }
  }
  widest_ = std::max(widest_, Width(cell));
}

double ColumnFitter::Widest() {
  for (const Range& r : ranges_) {
    widest_ = std::max(widest_, Width(Cell::Number(r.low, r.style)));
    widest_ = std::max(widest_, Width(Cell::Number(r.high, r.style)));
  }
  ranges_.clear();
  return widest_;
}

}  // namespace tf::embedded

/*
 * Keeps a workbook's number-format codes and cell styles in append-only vectors, each paired with
 * a hash map from value to id, so equal values always get the same id. The constructor seeds id 0
 * of both tables. InternFormat stores a date flag for each new format. Intern copies that flag,
 * and whether the format is "@", onto each new style. Formats should therefore be interned before
 * the styles that refer to them.
 */
#include "hosts/embedded/StylePool.h"

#include <functional>

#include "base/Format.h"

namespace tf::embedded {

namespace {
// Folds v into h using the golden-ratio constant and two shifts of h, so the same values mixed in
// a different order give a different hash.
void Mix(std::size_t& h, std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); }

void MixColor(std::size_t& h, const Color& c) {
  Mix(h, static_cast<std::size_t>(c.kind));
  Mix(h, c.rgb);
  Mix(h, static_cast<std::size_t>(c.index));
  Mix(h, std::hash<double>()(c.tint));
}
}  // namespace

// Starts from the format id, then folds in the font, the fill, all five border lines, the
// alignment and the protection flags. Boolean flags are packed into one word per group so a single
// Mix covers them. A collision only costs the map an equality comparison.
std::size_t StylePool::StyleHash::operator()(const CellStyle& s) const {
  std::size_t h = s.numberFormat;
  Mix(h, std::hash<std::string>()(s.font.name));
  Mix(h, std::hash<double>()(s.font.size));
  Mix(h, (s.font.bold ? 1u : 0u) | (s.font.italic ? 2u : 0u) | (s.font.strikethrough ? 4u : 0u) |
             (s.font.superscript ? 8u : 0u) | (s.font.subscript ? 16u : 0u) | (s.font.outline ? 32u : 0u) |
             (s.font.shadow ? 64u : 0u) | (static_cast<unsigned>(s.font.underline) << 8));
  MixColor(h, s.font.color);
  Mix(h, static_cast<std::size_t>(s.fill.pattern));
  MixColor(h, s.fill.color);
  MixColor(h, s.fill.patternColor);
  for (const BorderLine* b : {&s.borders.left, &s.borders.right, &s.borders.top, &s.borders.bottom, &s.borders.diagonal}) {
    Mix(h, static_cast<std::size_t>(b->style));
    MixColor(h, b->color);
  }
  Mix(h, static_cast<std::size_t>(s.alignment.horizontal) | (static_cast<std::size_t>(s.alignment.vertical) << 4) |
             (s.alignment.wrapText ? 256u : 0u) | (s.alignment.shrinkToFit ? 512u : 0u));
  // Indent and rotation share one word. For example, indent 2 and rotation 45 give 2045.
  Mix(h, static_cast<std::size_t>(s.alignment.indent) * 1000 + static_cast<std::size_t>(s.alignment.rotation));
  Mix(h, (s.locked ? 1u : 0u) | (s.formulaHidden ? 2u : 0u) | (s.quotePrefix ? 4u : 0u));
  return h;
}

// "General" must be interned first so it gets format id 0. Intern reads the format tables when it
// sets the default style's date and text flags.
StylePool::StylePool() {
  InternFormat("General");
  Intern(CellStyle{});
}

void StylePool::SetDefaultFont(const Font& font) {
  // Does nothing once any other style exists or when the font is already the same. The map entry
  // is erased before the change and re-added after it, because a key hashed by its old value would
  // no longer be found.
  if (styles_.size() != 1 || styles_[0].font == font) return;
  styleIds_.erase(styles_[0]);
  styles_[0].font = font;
  styleIds_.emplace(styles_[0], 0);
}

std::uint32_t StylePool::InternFormat(std::string_view code) {
  auto it = formatIds_.find(std::string(code));
  if (it != formatIds_.end()) return it->second;
  const auto id = static_cast<std::uint32_t>(formats_.size());
  formats_.emplace_back(code);
  // Computed once per format, so IsDateStyle never has to reparse the code.
  dateFormat_.push_back(IsDateFormatCode(code) ? 1 : 0);
  formatIds_.emplace(std::string(code), id);
  return id;
}

std::uint32_t StylePool::Intern(const CellStyle& style) {
  auto it = styleIds_.find(style);
  if (it != styleIds_.end()) return it->second;
  const auto id = static_cast<std::uint32_t>(styles_.size());
  styles_.push_back(style);
  // A format id beyond the table takes format 0's flags; the style itself keeps its own id.
  const std::uint32_t fmt = style.numberFormat < formats_.size() ? style.numberFormat : 0;
  dateStyle_.push_back(dateFormat_[fmt]);
  textStyle_.push_back(formats_[fmt] == "@" ? 1 : 0);
  styleIds_.emplace(style, id);
  return id;
}

}  // namespace tf::embedded

/*
 * Converts model colours (automatic, RGB, legacy palette index, theme colour with tint) into
 * 0xRRGGBB, into the host's long colour and colour index, and back. Every conversion resolves
 * through ResolveRgb and two fixed tables, a 56-entry palette and a 12-entry theme. Going back
 * from a long colour always yields an RGB colour, and from an index a palette colour. The
 * nearest-entry search lets any colour be shown as a host index.
 */
#include "hosts/embedded/Palette.h"

#include <algorithm>
#include <cmath>

#include "addin/host/Constants.h"

namespace tf::embedded {

namespace {
// The default palette, host colour indexes 1..56 (the file's indexed colours 8..63).
constexpr std::uint32_t kPalette[56] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
    0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF,
    0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000,
    0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966,
    0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};

// The default Office theme, in the file's theme order (light 1, dark 1, light 2, dark 2,
// accents 1-6, hyperlink, followed hyperlink).
constexpr std::uint32_t kTheme[12] = {0xFFFFFF, 0x000000, 0xE7E6E6, 0x44546A, 0x4472C4, 0xED7D31,
                                      0xA5A5A5, 0xFFC000, 0x5B9BD5, 0x70AD47, 0x0563C1, 0x954F72};

// A negative tint darkens each channel toward 0 and a positive one lightens it toward 255. For
// example, channel 68 with tint 0.4 gives 68 + 187 * 0.4 = 142.8, rounded to 143.
std::uint32_t ApplyTint(std::uint32_t rgb, double tint) {
  if (tint == 0.0) return rgb;
  auto channel = [&](int shift) {
    double v = static_cast<double>((rgb >> shift) & 0xFF);
    v = tint < 0 ? v * (1.0 + tint) : v + (255.0 - v) * tint;
    // The channel is rounded and clamped to 0..255, then put back in its byte position.
    return static_cast<std::uint32_t>(std::clamp(std::lround(v), 0L, 255L)) << shift;
  };
  return channel(16) | channel(8) | channel(0);
}
}  // namespace

std::uint32_t ResolveRgb(const Color& color, ColorRole role) {
  switch (color.kind) {
    // An automatic colour has no RGB of its own, so the role decides: white for a fill, black for
    // text and lines.
    case Color::Kind::Auto: return role == ColorRole::Fill ? 0xFFFFFF : 0x000000;
    case Color::Kind::Rgb: return color.rgb;
    // Indexes 0..7 reuse the first eight palette entries. 65 gives white, and 64, negative indexes
    // and any index above 65 give black.
    case Color::Kind::Indexed:
      if (color.index >= 8 && color.index < 64) return kPalette[color.index - 8];
      if (color.index >= 0 && color.index < 8) return kPalette[color.index];
      if (color.index == 65) return 0xFFFFFF;  // system background
      return 0x000000;                         // 64: system foreground
    case Color::Kind::Theme:
      // A theme index outside 0..11 gives black, and that colour's tint is ignored.
      if (color.index >= 0 && color.index < 12) return ApplyTint(kTheme[color.index], color.tint);
      return 0x000000;
  }
  // Reached only for a kind value outside the enum.
  return 0;
}

double HostColor(const Color& color, ColorRole role) {
  const std::uint32_t rgb = ResolveRgb(color, role);
  const std::uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  // Red sits in the low byte: 0xFF0000 (red) gives 255, 0x0000FF (blue) gives 16711680.
  return static_cast<double>(r + g * 256 + b * 65536);
}

std::int32_t HostColorIndex(const Color& color) {
  if (color.kind == Color::Kind::Auto) return host::xlAutomatic;
  if (color.kind == Color::Kind::Indexed) {
    // File indexes 8..63 map to host 1..56, and 0..7 map to host 1..8.
    if (color.index >= 8 && color.index < 64) return color.index - 7;
    if (color.index >= 0 && color.index < 8) return color.index + 1;
    // Other indexes, such as the system colours 64 and 65, have no palette place and report
    // automatic.
    return host::xlAutomatic;
  }
  // RGB and theme colours go to the palette entry at the least squared RGB distance.
  const std::uint32_t rgb = ResolveRgb(color, ColorRole::Text);
  std::int32_t best = 1;
  long bestDist = -1;
  for (int i = 0; i < 56; ++i) {
    const long dr = static_cast<long>((rgb >> 16) & 0xFF) - static_cast<long>((kPalette[i] >> 16) & 0xFF);
    const long dg = static_cast<long>((rgb >> 8) & 0xFF) - static_cast<long>((kPalette[i] >> 8) & 0xFF);
    const long db = static_cast<long>(rgb & 0xFF) - static_cast<long>(kPalette[i] & 0xFF);
    const long d = dr * dr + dg * dg + db * db;
    // The strict < keeps the first of equally near entries, so ties go to the lowest host index.
    if (bestDist < 0 || d < bestDist) {
      bestDist = d;
      best = i + 1;
    }
  }
  return best;
}

Color FromHostColor(double hostColor) {
  // The value is rounded and clamped to 0..0xFFFFFF, so negative or oversized inputs give black or
  // the maximum.
  const auto v = static_cast<std::uint32_t>(std::clamp(std::llround(hostColor), 0LL, 0xFFFFFFLL));
  // The low byte is red, reversing HostColor; 255 gives Color::FromRgb(0xFF0000).
  const std::uint32_t r = v & 0xFF, g = (v >> 8) & 0xFF, b = (v >> 16) & 0xFF;
  return Color::FromRgb((r << 16) | (g << 8) | b);
}

bool FromHostColorIndex(std::int32_t index, Color& out) {
  if (index == host::xlAutomatic) {
    out = Color::Auto();
    return true;
  }
  // Indexes outside 1..56 leave out unchanged and return false.
  if (index < 1 || index > 56) return false;
  // Host index 1 becomes file index 8, the inverse of HostColorIndex.
  out = Color::FromIndex(index + 7);
  return true;
}

}  // namespace tf::embedded

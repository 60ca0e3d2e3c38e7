#pragma once
// The formatting of a cell as plain data: number format, font, fill, borders, alignment and
// protection. Styles are interned per workbook (StylePool) and cells refer to them by id.
// Enumerations follow the .xlsx vocabulary (what a file stores); the host interface maps them
// to the object model's constants (xlContinuous, xlThin, ...).

#include <cstdint>
#include <string>

namespace tf::embedded {

// A colour: automatic, an RGB value, an index into the 56-colour legacy palette (plus the
// system indexes 64/65 a file may carry), or a theme colour with a tint. The engine keeps what
// a file says; the host interface reports RGB (resolving indexes through the default palette
// and themes through the default Office theme).
struct Color {
  enum class Kind : std::uint8_t { Auto, Rgb, Indexed, Theme };
  Kind kind = Kind::Auto;
  std::uint32_t rgb = 0;   // 0xRRGGBB when kind is Rgb
  // Indexed: the file's indexed colour (0..63; 8..63 are the host's colour indexes 1..56,
  // 64/65 the system foreground/background). Theme: the file's theme index (0 light 1,
  // 1 dark 1, 2 light 2, 3 dark 2, 4..9 accents, 10/11 hyperlinks).
  std::int16_t index = 0;
  double tint = 0.0;       // -1..1, Theme only

  static Color Auto() { return {}; }
  static Color FromRgb(std::uint32_t rgb) { return {Kind::Rgb, rgb & 0xFFFFFFu, 0, 0.0}; }
  static Color FromIndex(int index) { return {Kind::Indexed, 0, static_cast<std::int16_t>(index), 0.0}; }
  static Color FromTheme(int theme, double tint) { return {Kind::Theme, 0, static_cast<std::int16_t>(theme), tint}; }
  bool operator==(const Color&) const = default;
};

enum class Underline : std::uint8_t { None, Single, Double, SingleAccounting, DoubleAccounting };

struct Font {
  std::string name = "Calibri";
  double size = 11.0;
  bool bold = false;
  bool italic = false;
  bool strikethrough = false;
  bool superscript = false;
  bool subscript = false;
  bool outline = false;
  bool shadow = false;
  Underline underline = Underline::None;
  Color color;  // Auto: the window text colour (black)
  int family = 2;  // the file's font family number (2 swiss); kept for the writer
  bool operator==(const Font&) const = default;
};

// The .xlsx pattern types.
enum class FillPattern : std::uint8_t {
  None, Solid, MediumGray, DarkGray, LightGray, DarkHorizontal, DarkVertical, DarkDown, DarkUp,
  DarkGrid, DarkTrellis, LightHorizontal, LightVertical, LightDown, LightUp, LightGrid,
  LightTrellis, Gray125, Gray0625
};

// Interior: `color` is what the host calls Interior.Color (the cell's fill colour; the .xlsx
// fgColor of a solid fill, the bgColor of a patterned one) and `patternColor` is
// Interior.PatternColor (the fgColor of a patterned fill).
struct Fill {
  FillPattern pattern = FillPattern::None;
  Color color;
  Color patternColor;
  bool operator==(const Fill&) const = default;
};

// The .xlsx border styles.
enum class BorderStyle : std::uint8_t {
  None, Thin, Medium, Dashed, Dotted, Thick, Double, Hair, MediumDashed, DashDot,
  MediumDashDot, DashDotDot, MediumDashDotDot, SlantDashDot
};

struct BorderLine {
  BorderStyle style = BorderStyle::None;
  Color color;
  bool operator==(const BorderLine&) const = default;
};

struct Borders {
  BorderLine left, right, top, bottom, diagonal;
  bool diagonalUp = false;
  bool diagonalDown = false;
  bool operator==(const Borders&) const = default;
};

enum class HAlign : std::uint8_t { General, Left, Center, Right, Fill, Justify, CenterContinuous, Distributed };
enum class VAlign : std::uint8_t { Bottom, Top, Center, Justify, Distributed };

struct Alignment {
  HAlign horizontal = HAlign::General;
  VAlign vertical = VAlign::Bottom;
  bool wrapText = false;
  bool shrinkToFit = false;
  std::int16_t indent = 0;
  std::int16_t rotation = 0;     // degrees 0..180 as .xlsx stores them, 255 for vertical text
  std::uint8_t readingOrder = 0;  // 0 context, 1 left-to-right, 2 right-to-left
  bool operator==(const Alignment&) const = default;
};

struct CellStyle {
  std::uint32_t numberFormat = 0;  // id in the StylePool's number-format table; 0 is "General"
  Font font;
  Fill fill;
  Borders borders;
  Alignment alignment;
  bool locked = true;        // protection: the cell cannot change on a protected sheet
  bool formulaHidden = false;
  bool quotePrefix = false;  // the cell's text was entered with a leading apostrophe
  bool operator==(const CellStyle&) const = default;
};

// Differential formatting of a conditional format rule: only the parts that are set apply.
struct DiffStyle {
  bool hasNumberFormat = false;
  std::string numberFormat;
  bool hasBold = false, bold = false;
  bool hasItalic = false, italic = false;
  bool hasUnderline = false;
  Underline underline = Underline::None;
  bool hasStrikethrough = false, strikethrough = false;
  bool hasFontColor = false;
  Color fontColor;
  bool hasFill = false;
  Fill fill;
  bool hasBorders = false;
  Borders borders;
  bool operator==(const DiffStyle&) const = default;
};

}  // namespace tf::embedded

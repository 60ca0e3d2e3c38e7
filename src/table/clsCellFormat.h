#pragma once
// The complete formatting of one cell (font, fill, borders, alignment, number format, row
// height and more), captured from a range so it can be applied elsewhere, or stored as one
// record in a text file (the saved formats of the templates data file) and loaded back.
//
// Properties are held as the host reports them (an empty value where the host reports none)
// and addressed by Prop. The two identifying values are the format's name and the address of
// the cell it was taken from.
//
// Record: a line "clsCellFormat", then one line per property in Prop order. Each line is a
// type letter and the value: "E" (empty), "N<number>", "D<date serial>", "C<currency x
// 10000>", "B1"/"B0", "X<error number>", "S<text>" with "\\", "\n" and "\r" escaped by a
// backslash. Numbers are written with 17 significant digits, so they load back exactly.

#include <array>
#include <istream>
#include <ostream>
#include <string>

#include "addin/host/Range.h"
#include "base/Variant.h"

namespace tf {

class clsCellFormat {
 public:
  enum Prop : int {
    Name, Source,
    AddIndent,
    // Four values per border edge, edge by edge: left, top, bottom, right.
    LeftLineStyle, LeftWeight, LeftColorIndex, LeftColor,
    TopLineStyle, TopWeight, TopColorIndex, TopColor,
    BottomLineStyle, BottomWeight, BottomColorIndex, BottomColor,
    RightLineStyle, RightWeight, RightColorIndex, RightColor,
    // Fill.
    InteriorColor, InteriorColorIndex, InteriorPattern, InteriorPatternColor, InteriorPatternColorIndex,
    InteriorTintAndShade,
    // Font.
    FontName, FontStyle, FontSize, FontBold, FontItalic, FontUnderline, FontStrikethrough, FontSuperscript,
    FontSubscript, FontOutline, FontShadow, FontColorIndex, FontColor,
    // The rest.
    FormulaHidden, HorizontalAlignment, IndentLevel, NumberFormat, NumberFormatLocal, Orientation, ReadingOrder,
    ShrinkToFit, VerticalAlignment, WrapText, RowHeight,
    kPropCount
  };

  static constexpr const char* kRecordTag = "clsCellFormat";

  clsCellFormat();
  clsCellFormat(const clsCellFormat& other);
  clsCellFormat& operator=(const clsCellFormat& other) = default;
  ~clsCellFormat();

  const Variant& Get(Prop p) const { return values_[static_cast<std::size_t>(p)]; }
  void Set(Prop p, Variant value) { values_[static_cast<std::size_t>(p)] = std::move(value); }
  bool operator==(const clsCellFormat& other) const { return values_ == other.values_; }

  // Reads every property from the range's first cell (a host error leaves that one empty).
  void LoadFromRange(const host::Range& range);
  // Sets every stored property on the range; empty properties are left alone and a property
  // the host refuses is skipped.
  void ApplyFormat(const host::Range& range) const;
  // Writes the record (lines ending in "\n").
  void SaveToFile(std::ostream& out) const;
  // Reads one record written by SaveToFile. False, with this format unchanged, when the next
  // line is not "clsCellFormat" or the record is incomplete or malformed.
  bool LoadFromFile(std::istream& in);

 private:
  std::array<Variant, kPropCount> values_;
};

}  // namespace tf

/*
 * Captures a cell's formatting as one value per property, applies it again to a range, and saves
 * or loads it as a text record. kBindings ties most properties to a host style property and a
 * border edge. LoadFromRange reads through that table, and ApplyFormat writes through it in an
 * order that respects how the host's properties affect each other. A record is a tag line followed
 * by one encoded line per property, each a type letter and its text, and it is read back all or
 * nothing.
 */
#include "table/clsCellFormat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "addin/TraceLog.h"
#include "addin/host/HostError.h"

namespace tf {

namespace {

using host::BorderIndex;
using host::StyleProperty;

// One property's host counterpart; edge is All for every property that is not part of a border.
struct Binding {
  clsCellFormat::Prop prop;
  StyleProperty style;
  BorderIndex edge;
};

// Properties that map one to one onto a host style property.
constexpr Binding kBindings[] = {
    {clsCellFormat::LeftLineStyle, StyleProperty::BorderLineStyle, BorderIndex::EdgeLeft},
    {clsCellFormat::LeftWeight, StyleProperty::BorderWeight, BorderIndex::EdgeLeft},
    {clsCellFormat::LeftColorIndex, StyleProperty::BorderColorIndex, BorderIndex::EdgeLeft},
    {clsCellFormat::LeftColor, StyleProperty::BorderColor, BorderIndex::EdgeLeft},
    {clsCellFormat::TopLineStyle, StyleProperty::BorderLineStyle, BorderIndex::EdgeTop},
    {clsCellFormat::TopWeight, StyleProperty::BorderWeight, BorderIndex::EdgeTop},
    {clsCellFormat::TopColorIndex, StyleProperty::BorderColorIndex, BorderIndex::EdgeTop},
    {clsCellFormat::TopColor, StyleProperty::BorderColor, BorderIndex::EdgeTop},
    {clsCellFormat::BottomLineStyle, StyleProperty::BorderLineStyle, BorderIndex::EdgeBottom},
    {clsCellFormat::BottomWeight, StyleProperty::BorderWeight, BorderIndex::EdgeBottom},
    {clsCellFormat::BottomColorIndex, StyleProperty::BorderColorIndex, BorderIndex::EdgeBottom},
    {clsCellFormat::BottomColor, StyleProperty::BorderColor, BorderIndex::EdgeBottom},
    {clsCellFormat::RightLineStyle, StyleProperty::BorderLineStyle, BorderIndex::EdgeRight},
    {clsCellFormat::RightWeight, StyleProperty::BorderWeight, BorderIndex::EdgeRight},
    {clsCellFormat::RightColorIndex, StyleProperty::BorderColorIndex, BorderIndex::EdgeRight},
    {clsCellFormat::RightColor, StyleProperty::BorderColor, BorderIndex::EdgeRight},
    {clsCellFormat::InteriorColor, StyleProperty::InteriorColor, BorderIndex::All},
    {clsCellFormat::InteriorColorIndex, StyleProperty::InteriorColorIndex, BorderIndex::All},
    {clsCellFormat::InteriorPattern, StyleProperty::InteriorPattern, BorderIndex::All},
    {clsCellFormat::InteriorPatternColor, StyleProperty::InteriorPatternColor, BorderIndex::All},
    {clsCellFormat::InteriorPatternColorIndex, StyleProperty::InteriorPatternColorIndex, BorderIndex::All},
    {clsCellFormat::FontName, StyleProperty::FontName, BorderIndex::All},
    {clsCellFormat::FontStyle, StyleProperty::FontStyle, BorderIndex::All},
    {clsCellFormat::FontSize, StyleProperty::FontSize, BorderIndex::All},
    {clsCellFormat::FontBold, StyleProperty::FontBold, BorderIndex::All},
    {clsCellFormat::FontItalic, StyleProperty::FontItalic, BorderIndex::All},
    {clsCellFormat::FontUnderline, StyleProperty::FontUnderline, BorderIndex::All},
    {clsCellFormat::FontStrikethrough, StyleProperty::FontStrikethrough, BorderIndex::All},
    {clsCellFormat::FontSuperscript, StyleProperty::FontSuperscript, BorderIndex::All},
    {clsCellFormat::FontSubscript, StyleProperty::FontSubscript, BorderIndex::All},
    {clsCellFormat::FontOutline, StyleProperty::FontOutline, BorderIndex::All},
    {clsCellFormat::FontShadow, StyleProperty::FontShadow, BorderIndex::All},
    {clsCellFormat::FontColorIndex, StyleProperty::FontColorIndex, BorderIndex::All},
    {clsCellFormat::FontColor, StyleProperty::FontColor, BorderIndex::All},
    {clsCellFormat::FormulaHidden, StyleProperty::FormulaHidden, BorderIndex::All},
    {clsCellFormat::HorizontalAlignment, StyleProperty::HorizontalAlignment, BorderIndex::All},
    {clsCellFormat::IndentLevel, StyleProperty::IndentLevel, BorderIndex::All},
    {clsCellFormat::NumberFormat, StyleProperty::NumberFormat, BorderIndex::All},
    {clsCellFormat::Orientation, StyleProperty::Orientation, BorderIndex::All},
    {clsCellFormat::ReadingOrder, StyleProperty::ReadingOrder, BorderIndex::All},
    {clsCellFormat::ShrinkToFit, StyleProperty::ShrinkToFit, BorderIndex::All},
    {clsCellFormat::VerticalAlignment, StyleProperty::VerticalAlignment, BorderIndex::All},
    {clsCellFormat::WrapText, StyleProperty::WrapText, BorderIndex::All},
};

// Properties with no entry (Source, AddIndent, InteriorTintAndShade, NumberFormatLocal, RowHeight)
// give nullptr, so the setter in ApplyFormat ignores them.
const Binding* BindingOf(clsCellFormat::Prop p) {
  for (const Binding& b : kBindings) {
    if (b.prop == p) return &b;
  }
  return nullptr;
}

std::string NumberText(double x) {
  char buf[40];
  // Seventeen significant digits are enough for strtod to read the same double back.
  std::snprintf(buf, sizeof buf, "%.17g", x);
  return buf;
}

// The type letter, then the text.
std::string Tagged(char tag, const std::string& text) {
  std::string out(1, tag);
  out += text;
  return out;
}

// Each value becomes one line: a type letter, then its text; for example 12.5 becomes "N12.5" and
// true becomes "B1".
std::string Encode(const Variant& v) {
  switch (v.Type()) {
    case VarType::Empty: return "E";
    // Numbers and dates share the same text form and differ only in the letter, so a date reads
    // back as a date.
    case VarType::Double: return Tagged('N', NumberText(v.Number()));
    case VarType::Date: return Tagged('D', NumberText(v.Number()));
    // Currency is written as its scaled integer, so no digits are lost through a double.
    case VarType::Currency: return Tagged('C', std::to_string(v.CurrencyScaled()));
    case VarType::Boolean: return v.Bool() ? "B1" : "B0";
    // An error value is written as its numeric code.
    case VarType::Error: return Tagged('X', std::to_string(static_cast<int>(v.Error())));
    case VarType::String: {
      std::string out = "S";
      for (char c : v.Text()) {
        if (c == '\\') {
          // Doubling backslashes and escaping line breaks keeps each value on one line, and Decode
          // undoes it exactly.
          out += "\\\\";
        } else if (c == '\n') {
          out += "\\n";
        } else if (c == '\r') {
          out += "\\r";
        } else {
          out += c;
        }
      }
      return out;
    }
  }
  // Reached only for a type the switch does not list; such a value is saved as empty.
  return "E";
}

std::optional<double> ParseDouble(const std::string& text) {
  // Empty text is refused, because strtod would read nothing and return 0.
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const double x = std::strtod(text.c_str(), &end);
  // Anything left after the number, such as trailing letters or spaces, refuses the line.
  if (end != text.c_str() + text.size()) return std::nullopt;
  return x;
}

std::optional<Variant> Decode(const std::string& line) {
  if (line.empty()) return std::nullopt;
  // The first character is the type letter, and rest is the encoded text after it.
  const std::string rest = line.substr(1);
  switch (line[0]) {
    // E must stand alone; E followed by anything is refused.
    case 'E': return rest.empty() ? std::optional<Variant>(Variant()) : std::nullopt;
    case 'N': {
      auto x = ParseDouble(rest);
      return x ? std::optional<Variant>(Variant(*x)) : std::nullopt;
    }
    case 'D': {
      auto x = ParseDouble(rest);
      return x ? std::optional<Variant>(Variant::Date(*x)) : std::nullopt;
    }
    case 'C': {
      char* end = nullptr;
      const long long scaled = std::strtoll(rest.c_str(), &end, 10);
      // The empty check and the end check together demand one whole integer and nothing else.
      if (rest.empty() || end != rest.c_str() + rest.size()) return std::nullopt;
      return Variant::Currency(scaled);
    }
    case 'B':
      // Only "1" and "0" are booleans; anything else after B is refused.
      if (rest == "1") return Variant(true);
      if (rest == "0") return Variant(false);
      return std::nullopt;
    case 'X': {
      char* end = nullptr;
      const long code = std::strtol(rest.c_str(), &end, 10);
      // Codes are accepted from 0 up to GettingData and refused outside that range.
      if (rest.empty() || end != rest.c_str() + rest.size() || code < 0 ||
          code > static_cast<long>(ErrorCode::GettingData)) {
        return std::nullopt;
      }
      return Variant::Error(static_cast<ErrorCode>(code));
    }
    case 'S': {
      std::string text;
      for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '\\') {
          text += rest[i];
          continue;
        }
        // A backslash at the very end has no escape letter, so the line is refused.
        if (++i >= rest.size()) return std::nullopt;
        if (rest[i] == '\\') {
          text += '\\';
        } else if (rest[i] == 'n') {
          text += '\n';
        } else if (rest[i] == 'r') {
          text += '\r';
        } else {
          // Any other escape letter refuses the line, which keeps Decode the exact inverse of
          // Encode.
          return std::nullopt;
        }
      }
      return Variant(std::move(text));
    }
    default: return std::nullopt;
  }
}

bool ReadLine(std::istream& in, std::string& line) {
  if (!std::getline(in, line)) return false;
  // Drops the carriage return of a CRLF line end, so files with either line ending read alike.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

}  // namespace

clsCellFormat::clsCellFormat() { Log("+clsCellFormat"); }
// Copies only the values and logs like the default constructor, so each object logs one creation
// and one destruction.
clsCellFormat::clsCellFormat(const clsCellFormat& other) : values_(other.values_) { Log("+clsCellFormat"); }
clsCellFormat::~clsCellFormat() { Log("-clsCellFormat"); }

void clsCellFormat::LoadFromRange(const host::Range& range) {
  // Only the range's top-left cell is read.
  const host::Range cell = range.Cells(1, 1);
  // All values are cleared first, so a property the host does not report stays empty instead of
  // keeping an earlier load's value.
  for (Variant& v : values_) v = Variant();
  try {
    // A failing address leaves Source empty; each step below catches host errors on its own, so
    // one unreadable property does not stop the rest.
    values_[Source] = Variant(cell.Address(false, false, true));
  } catch (const host::HostError&) {
  }
  values_[AddIndent] = Variant(false);         // the host has no automatic indent
  values_[InteriorTintAndShade] = Variant(0);  // nor tints: colours are exact
  for (const Binding& b : kBindings) {
    try {
      // A property for which the host returns no value stays empty, and ApplyFormat later skips
      // it.
      if (std::optional<Variant> v = cell.Style(b.style, b.edge)) values_[b.prop] = std::move(*v);
    } catch (const host::HostError&) {
    }
  }
  // The local number format is copied from the number format, not read from the host.
  values_[NumberFormatLocal] = values_[NumberFormat];
  try {
    if (std::optional<double> h = cell.RowHeight()) values_[RowHeight] = Variant(*h);
  } catch (const host::HostError&) {
  }
}

void clsCellFormat::ApplyFormat(const host::Range& range) const {
  // Sets one bound property; empty values and unbound properties are skipped, and a host refusal
  // is swallowed so the remaining properties still apply.
  auto set = [&](Prop p) {
    const Variant& v = values_[static_cast<std::size_t>(p)];
    const Binding* b = BindingOf(p);
    if (v.IsEmpty() || b == nullptr) return;
    try {
      range.SetStyle(b->style, v, b->edge);
    } catch (const host::HostError&) {
    }
  };
  set(NumberFormat);
  for (Prop p : {HorizontalAlignment, VerticalAlignment, WrapText, ShrinkToFit, IndentLevel, Orientation,
                 ReadingOrder, FormulaHidden}) {
    set(p);
  }
  // A colour by its index, then exactly; an automatic (or no) colour has only its index, as
  // setting the colour would make it a fixed one.
  auto setColor = [&](Prop index, Prop color) {
    set(index);
    const Variant& i = values_[static_cast<std::size_t>(index)];
    // An empty index is taken as 0 for the test below.
    const int n = i.IsEmpty() ? 0 : static_cast<int>(i.Number());
    // The exact colour is set only when the index is neither automatic nor none.
    if (n != host::xlAutomatic && n != host::xlColorIndexNone) set(color);
  };
  // The font: its style first, so the bold and italic flags have the last word.
  for (Prop p : {FontName, FontStyle, FontSize, FontBold, FontItalic, FontUnderline, FontStrikethrough,
                 FontSuperscript, FontSubscript, FontOutline, FontShadow}) {
    set(p);
  }
  setColor(FontColorIndex, FontColor);
  // The fill: without a pattern there is no fill at all, and setting a colour would make one.
  const Variant& pattern = values_[InteriorPattern];
  // An explicit no-pattern clears the fill through its colour index; the pattern and colours are
  // then not set.
  if (!pattern.IsEmpty() && static_cast<int>(pattern.Number()) == host::xlPatternNone) {
    try {
      range.SetStyle(StyleProperty::InteriorColorIndex, Variant(host::xlColorIndexNone));
    } catch (const host::HostError&) {
    }
  } else {
    set(InteriorPattern);
    // Otherwise the pattern, when stored, goes first, then the fill colour and the pattern colour,
    // each by index and then exactly.
    setColor(InteriorColorIndex, InteriorColor);
    setColor(InteriorPatternColorIndex, InteriorPatternColor);
  }
  // Each border edge: a missing line only clears the edge.
  const Prop edges[4][4] = {{LeftLineStyle, LeftWeight, LeftColorIndex, LeftColor},
                            {TopLineStyle, TopWeight, TopColorIndex, TopColor},
                            {BottomLineStyle, BottomWeight, BottomColorIndex, BottomColor},
                            {RightLineStyle, RightWeight, RightColorIndex, RightColor}};
  for (const auto& edge : edges) {
    const Variant& style = values_[edge[0]];
    // An edge with no stored line style is left untouched, even when its weight or colour is
    // stored.
    if (style.IsEmpty()) continue;
    set(edge[0]);
    // A no-line edge gets only its line style; its weight and colour are not set.
    if (static_cast<int>(style.Number()) == host::xlLineStyleNone) continue;
    set(edge[1]);
    setColor(edge[2], edge[3]);
  }
  // The row height goes last and only when one was read.
  if (!values_[RowHeight].IsEmpty()) {
    try {
      range.SetRowHeight(values_[RowHeight].Number());
    } catch (const host::HostError&) {
    }
  }
}

void clsCellFormat::SaveToFile(std::ostream& out) const {
  // The tag line comes first, then one value line per property in property order.
  out << kRecordTag << '\n';
  for (const Variant& v : values_) out << Encode(v) << '\n';
}

bool clsCellFormat::LoadFromFile(std::istream& in) {
  std::string line;
  // A missing or different first line refuses the record.
  if (!ReadLine(in, line) || line != kRecordTag) return false;
  // Values are decoded into a separate array, so a bad or short record leaves the current format
  // unchanged, although the stream has moved past the lines read.
  std::array<Variant, kPropCount> loaded;
  for (Variant& v : loaded) {
    if (!ReadLine(in, line)) return false;
    std::optional<Variant> value = Decode(line);
    if (!value) return false;
    v = std::move(*value);
  }
  values_ = std::move(loaded);
  return true;
}

}  // namespace tf

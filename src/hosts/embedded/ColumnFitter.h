#pragma once
// Finds the widest shown value of a column for AutoFit: the same width as the largest
// TextWidth(DisplayText(value, format)) over its cells, without formatting every cell of a long
// column. What each style shows with is looked up once; the width of a value already measured
// in a style (a text by its id, a number by its bits) comes from a cache; and numbers whose
// shown width can only grow with their magnitude (fixed formats such as "#,##0.00", whole
// numbers in the general format) are measured only at the largest and the smallest value of
// their style: every digit is equally wide, so no value between them shows wider. A general
// fraction is skipped once the column is as wide as any such fraction can show.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "hosts/embedded/Cell.h"

namespace tf::embedded {

class Sheet;
class StylePool;
class StringPool;

class ColumnFitter {
 public:
  explicit ColumnFitter(const Sheet& sheet);

  // A new column.
  void Begin();
  // A cell of the column that has a value.
  void Add(const Cell& cell);
  // The widest shown value added since Begin, in digit widths of the default font; negative
  // when nothing was added.
  double Widest();

  // The shown width of one cell.
  double Width(const Cell& cell);

 private:
  struct StyleInfo {
    bool known = false;
    bool textSection = false;    // "@" in the format: texts go through the format
    bool generalNumber = false;  // numbers show as GeneralNumberText
    bool monotone = false;       // a fixed numeric format: wider only with more digits
    double digitWidth = 1.0;     // of the style's font
  };
  const StyleInfo& Info(StyleId style);
  double Measure(const Cell& cell, const StyleInfo& info) const;

  const Sheet& sheet_;
  const StylePool& styles_;
  const StringPool& strings_;
  std::vector<StyleInfo> info_;
  std::unordered_map<std::uint64_t, double> textWidths_;  // (string id, style) measured once
  // Numbers: a direct-mapped cache, so a column of repeated values is formatted once per value
  // and a column of distinct values pays only a probe.
  struct NumberSlot {
    std::uint64_t bits = 0;
    StyleId style = 0;
    bool used = false;
    double width = 0.0;
  };
  std::vector<NumberSlot> numbers_;
  // The column's numbers measured by their extremes, per style.
  struct Range {
    StyleId style;
    double low;
    double high;
  };
  std::vector<Range> ranges_;
  double widest_ = -1.0;
};

}  // namespace tf::embedded

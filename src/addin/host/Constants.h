#pragma once
// The host object model's constants, with the host's own numeric values, so that code and
// macros written against the host (xlShiftUp, xlAscending, xlSheetVeryHidden ...) keep their
// meaning. Style values travel through Range::Style as Variants holding these numbers.

#include <cstdint>

namespace tf::host {

enum class Shift : std::int32_t { Auto = 0, Down = -4121, ToRight = -4161, Up = -4162, ToLeft = -4159 };

enum class SortOrder : std::int32_t { Ascending = 1, Descending = 2 };
enum class SortHeader : std::int32_t { Guess = 0, Yes = 1, No = 2 };
enum class SortOrientation : std::int32_t { Rows = 1 /* top to bottom */, Columns = 2 /* left to right */ };

enum class SheetVisibility : std::int32_t { Visible = -1, Hidden = 0, VeryHidden = 2 };

// SpecialCells types and the value kinds of constants / formulas (sum of flags).
enum class SpecialCellType : std::int32_t {
  Blanks = 4, Constants = 2, Formulas = -4123, Visible = 12, LastCell = 11, Comments = -4144,
  SameFormatConditions = -4173, AllFormatConditions = -4172
};
constexpr std::int32_t kSpecialNumbers = 1;
constexpr std::int32_t kSpecialTextValues = 2;
constexpr std::int32_t kSpecialLogical = 4;
constexpr std::int32_t kSpecialErrors = 16;
constexpr std::int32_t kSpecialAllValues = 23;

enum class PasteType : std::int32_t {
  All = -4104, Values = -4163, Formats = -4122, Formulas = -4123, Comments = -4144,
  ColumnWidths = 8, ValuesAndNumberFormats = 12, AllExceptBorders = 7
};

enum class FindLookIn : std::int32_t { Values = -4163, Formulas = -4123, Comments = -4144 };
enum class LookAt : std::int32_t { Whole = 1, Part = 2 };
enum class SearchOrder : std::int32_t { ByRows = 1, ByColumns = 2 };
enum class SearchDirection : std::int32_t { Next = 1, Previous = 2 };

// Range.End directions.
enum class Direction : std::int32_t { Up = -4162, Down = -4121, ToLeft = -4159, ToRight = -4161 };

enum class Calculation : std::int32_t { Automatic = -4105, Manual = -4135, SemiAutomatic = 2 };

// Auto-filter operators.
enum class FilterOperator : std::int32_t { And = 1, Or = 2 };

// Format condition types and comparison operators.
enum class FormatConditionType : std::int32_t { CellValue = 1, Expression = 2 };
enum class FormatConditionOperator : std::int32_t {
  None = 0, Between = 1, NotBetween = 2, Equal = 3, NotEqual = 4, Greater = 5, Less = 6,
  GreaterEqual = 7, LessEqual = 8
};

// Border edges (Range.Borders(index)); All is the whole collection (edges and inside lines).
enum class BorderIndex : std::int32_t {
  All = 0, DiagonalDown = 5, DiagonalUp = 6, EdgeLeft = 7, EdgeTop = 8, EdgeBottom = 9, EdgeRight = 10,
  InsideVertical = 11, InsideHorizontal = 12
};

// Numeric style values.
constexpr std::int32_t xlNone = -4142;
constexpr std::int32_t xlAutomatic = -4105;          // also xlColorIndexAutomatic
constexpr std::int32_t xlColorIndexNone = -4142;
// Horizontal alignment
constexpr std::int32_t xlHAlignGeneral = 1, xlHAlignLeft = -4131, xlHAlignCenter = -4108, xlHAlignRight = -4152,
                       xlHAlignFill = 5, xlHAlignJustify = -4130, xlHAlignCenterAcrossSelection = 7,
                       xlHAlignDistributed = -4117;
// Vertical alignment
constexpr std::int32_t xlVAlignTop = -4160, xlVAlignCenter = -4108, xlVAlignBottom = -4107, xlVAlignJustify = -4130,
                       xlVAlignDistributed = -4117;
// Underline
constexpr std::int32_t xlUnderlineStyleNone = -4142, xlUnderlineStyleSingle = 2, xlUnderlineStyleDouble = -4119,
                       xlUnderlineStyleSingleAccounting = 4, xlUnderlineStyleDoubleAccounting = 5;
// Interior patterns
constexpr std::int32_t xlPatternSolid = 1, xlPatternNone = -4142, xlPatternGray50 = -4125, xlPatternGray75 = -4126,
                       xlPatternGray25 = -4124, xlPatternHorizontal = -4128, xlPatternVertical = -4166,
                       xlPatternDown = -4121, xlPatternUp = -4162, xlPatternChecker = 9, xlPatternSemiGray75 = 10,
                       xlPatternLightHorizontal = 11, xlPatternLightVertical = 12, xlPatternLightDown = 13,
                       xlPatternLightUp = 14, xlPatternGrid = 15, xlPatternCrissCross = 16, xlPatternGray16 = 17,
                       xlPatternGray8 = 18;
// Border line styles and weights
constexpr std::int32_t xlContinuous = 1, xlDash = -4115, xlDashDot = 4, xlDashDotDot = 5, xlDot = -4118,
                       xlDouble = -4119, xlSlantDashDot = 13, xlLineStyleNone = -4142;
constexpr std::int32_t xlHairline = 1, xlThin = 2, xlMedium = -4138, xlThick = 4;
// Reading order
constexpr std::int32_t xlContext = -5002, xlLTR = -5003, xlRTL = -5004;

}  // namespace tf::host

// The uniform look of result sheets and the tag highlighting.

#include <algorithm>

#include "addin/ProgramState.h"
#include "addin/Ui.h"
#include "addin/host/HostError.h"
#include "addin/host/Window.h"
#include "addin/modPerUser.h"
#include "base/Address.h"
#include "base/Text.h"
#include "resources/Messages.h"
#include "table/AreaCheck.h"
#include "table/CellComment.h"
#include "table/TableHost.h"
#include "table/TableSettings.h"
#include "table/clsWorksheetSchema.h"

namespace tf {

using host::Area;
using host::HostError;
using host::StyleProperty;

namespace {
// The height given to the header and data rows when the header is made bold.
constexpr double kTableRowHeight = 12.75;
constexpr int kRuleBorderColorIndex = 16;  // grey of the default palette

// A text inside a formula's string literal: quotes doubled.
std::string FormulaText(std::string_view text) { return ReplaceAll(text, "\"", "\"\""); }

// The format of one highlighting rule; a host error leaves the rest of the rule as it is.
void SetRuleFormat(host::Worksheet& sheet, std::int32_t rule, bool bold, int fontColorIndex, int fillColorIndex) {
  // Each property is set on its own and a refused one is skipped, so one failure does not stop the
  // rest; edge All serves the non-border properties.
  auto set = [&](StyleProperty p, const Variant& v, host::BorderIndex edge = host::BorderIndex::All) {
    try {
      sheet.SetFormatConditionStyle(rule, p, v, edge);
    } catch (const HostError&) {
    }
  };
  set(StyleProperty::FontBold, Variant(bold));
  set(StyleProperty::FontColorIndex, Variant(fontColorIndex));
  set(StyleProperty::InteriorPattern, Variant(host::xlPatternSolid));
  set(StyleProperty::InteriorColorIndex, Variant(fillColorIndex));
  set(StyleProperty::InteriorPatternColorIndex, Variant(fillColorIndex));
  // A thin grey line on each of the four edges of the matched cells.
  for (host::BorderIndex edge : {host::BorderIndex::EdgeLeft, host::BorderIndex::EdgeTop,
                                 host::BorderIndex::EdgeBottom, host::BorderIndex::EdgeRight}) {
    set(StyleProperty::BorderLineStyle, Variant(host::xlContinuous), edge);
    set(StyleProperty::BorderWeight, Variant(host::xlHairline), edge);
    set(StyleProperty::BorderColorIndex, Variant(kRuleBorderColorIndex), edge);
  }
}
}  // namespace

// Maps 0 decimals to General and 1 to 4 to a thousands-separated format with that many places; any
// other count, negative or above 4, gives no format, and FormatSheet then leaves that column's
// format as it is.
std::optional<std::string> clsWorksheetSchema::NumberFormatForDecimals(int decimals) {
  switch (decimals) {
    case 0: return std::string("General");
    case 1: return std::string("#,##0.0");
    case 2: return std::string("#,##0.00");
    case 3: return std::string("#,##0.000");
    case 4: return std::string("#,##0.0000");
    default: return std::nullopt;
  }
}

void clsWorksheetSchema::ConditionalFormat() {
  // Does nothing when there is no tag column or no data row.
  if (tagColumn_ == 0 || lastRow_ < 2) return;
  host::Worksheet& sheet = Sheet();
  const std::string letters = ColumnLetters(tagColumn_);
  // A double quote in the mark is doubled so it stays inside the formula's string literal.
  const std::string mark = FormulaText(TagMark());
  // The rules test the tag cell of their own row; they colour the whole row or only the tag
  // cell, as the preference "TagEntireRow" says.
  const Area target = gState().bTagEntireRow ? Area{2, 1, lastRow_, columns_} : Area{2, tagColumn_, lastRow_, tagColumn_};
  // Removing every rule in the table first keeps repeated calls from piling up rules.
  sheet.DeleteFormatConditions(TableArea());
  // The formula is written for row 2, the first row of target, with only the column fixed, so the
  // host shifts the row for each cell: with tag column C, row 7 tests $C7.
  const std::int32_t tagged = sheet.AddFormatCondition(target, host::FormatConditionType::Expression,
                                                       host::FormatConditionOperator::None,
                                                       "=$" + letters + "2=\"" + mark + "\"", std::string());
  SetRuleFormat(sheet, tagged, modPerUser::TaggedFontWeight() != 0, modPerUser::TaggedFontColorIndex(),
                modPerUser::TaggedInteriorColorIndex());
  // The opposite test, so the untagged rows get the user's untagged look.
  const std::int32_t untagged = sheet.AddFormatCondition(target, host::FormatConditionType::Expression,
                                                         host::FormatConditionOperator::None,
                                                         "=$" + letters + "2<>\"" + mark + "\"", std::string());
  SetRuleFormat(sheet, untagged, modPerUser::UnTaggedFontWeight() != 0, modPerUser::UnTaggedFontColorIndex(),
                modPerUser::UnTaggedInteriorColorIndex());
}

void clsWorksheetSchema::FormatSheet(std::int32_t headerRow, std::int32_t firstColumn, bool freezePanes,
                                     const std::string& comment, bool highlightTags, bool boldHeader,
                                     bool pageOptions, bool showProgress) {
  Ui& ui = CurrentUi();
  const std::string title = Msg(2717, "Formatting Output Sheet...");
  if (showProgress) ui.StatusShow(title);
  // Closes the status form on every exit from the method, an exception included.
  struct Close {
    bool on;
    ~Close() {
      if (on) CurrentUi().StatusClose();
    }
  } close{showProgress};

  host::Worksheet& sheet = Sheet();
  host::Application& app = HostApp();
  sheet.Activate();
  headerRow = std::max(headerRow, 1);
  firstColumn = std::max(firstColumn, 1);
  // Last sheet column of the table: firstColumn 3 and five columns give 7.
  const std::int32_t lastCol = firstColumn + std::max(columns_, 1) - 1;

  // Panes are frozen only for a header in row 1 and unfrozen only for another header row when
  // freezing is off; the other two cases leave the window as it is.
  if (freezePanes && headerRow == 1) {
    app.Goto(R1C1Address(headerRow, firstColumn), true);
    sheet.SelectAreas({CheckedArea(Area::Cell(headerRow + 1, firstColumn))}, headerRow + 1, firstColumn);
    if (host::WindowPtr window = app.ActiveWindow()) {
      // Turning the freeze off and on again moves it to the cell just selected, just under the
      // header.
      window->SetFreezePanes(false);
      window->SetFreezePanes(true);
    }
  } else if (!freezePanes && headerRow != 1) {
    if (host::WindowPtr window = app.ActiveWindow()) window->SetFreezePanes(false);
  }

  if (!comment.empty()) AddCellComment(sheet.Cell(headerRow, firstColumn), comment);

  if (boldHeader) {
    sheet.SetStyle(CheckedArea(Area{headerRow, firstColumn, headerRow, lastCol}), StyleProperty::FontBold, Variant(true));
    sheet.SetRowHeight(1, std::max(lastRow_, headerRow), kTableRowHeight);
  }
  // Old rules go before the columns are formatted; ConditionalFormat adds the tag rules back at
  // the end.
  if (highlightTags && sheet.FormatConditionCount(TableArea()) > 0) sheet.DeleteFormatConditions(TableArea());

  const std::int32_t firstData = headerRow + 1;
  for (std::int32_t c = 1; c <= columns_; ++c) {
    // Table column c is written to sheet column target while its type and decimals still come from
    // c: with firstColumn 3, table column 1 is formatted in sheet column 3.
    const std::int32_t target = firstColumn + c - 1;
    if (showProgress) ui.StatusShow(title, std::to_string(c) + Msg(2718, " Columns Formatted."));
    std::optional<std::string> format;
    switch (iColTypes(c)) {
      case kColText: format = "General"; break;
      case kColNumber: format = NumberFormatForDecimals(iColDecs(c)); break;
      case kColDate: format = OutputDateFormat(); break;
      default: break;  // undetermined, or the tag column: left as it is
    }
    // Number formats are set only on data rows, and only when there are some.
    if (format && lastRow_ >= firstData) {
      sheet.SetStyle(CheckedArea(Area{firstData, target, lastRow_, target}), StyleProperty::NumberFormat,
                     Variant(*format));
    }
    // Every column is autofitted, whether it got a format or not.
    sheet.AutoFitColumns(CheckedArea(Area::Columns(target, target)));
  }

  if (highlightTags) ConditionalFormat();
  if (pageOptions) {
    sheet.SetPageText(1, "&A");               // centre header: the sheet's name
    sheet.SetPageText(4, "Page &P of &N");    // centre footer: page numbers
  }
  // Leaves the header's first cell selected.
  sheet.SelectAreas({Area::Cell(headerRow, firstColumn)}, headerRow, firstColumn);
}

}  // namespace tf

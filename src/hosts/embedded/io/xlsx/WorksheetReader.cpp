#include "hosts/embedded/io/xlsx/WorksheetReader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "base/Address.h"
#include "base/DateSerial.h"
#include "base/Text.h"
#include "hosts/embedded/io/xlsx/ColumnWidth.h"
#include "hosts/embedded/io/xlsx/FormulaText.h"
#include "hosts/embedded/io/xlsx/OoxmlText.h"
#include "hosts/embedded/io/xlsx/StylesReader.h"

namespace tf::embedded::io {

namespace {

std::string Thousands(std::int64_t n) {
  std::string digits = std::to_string(n);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::int32_t CellValueOperator(std::string_view op) {
  static const std::pair<std::string_view, std::int32_t> kOps[] = {
      {"between", 1},     {"notBetween", 2}, {"equal", 3},
      {"notEqual", 4},    {"greaterThan", 5}, {"lessThan", 6},
      {"greaterThanOrEqual", 7}, {"lessThanOrEqual", 8},
  };
  for (const auto& [name, value] : kOps) {
    if (name == op) return value;
  }
  return 0;
}

std::string_view FilterOperatorText(std::string_view op) {
  if (op == "lessThan") return "<";
  if (op == "lessThanOrEqual") return "<=";
  if (op == "notEqual") return "<>";
  if (op == "greaterThanOrEqual") return ">=";
  if (op == "greaterThan") return ">";
  return "=";
}

}  // namespace

WorksheetReader::WorksheetReader(Sheet& sheet, const Relationships& rels, const SheetReadContext& context,
                                 std::uint64_t partBytes)
    : sheet_(sheet), rels_(rels), context_(context), partBytes_(partBytes) {}

bool WorksheetReader::StyleOf(const char* s, std::uint32_t& style) {
  const auto& xfs = *context_.xfStyles;
  style = xfs.empty() ? 0 : xfs[0];
  if (s == nullptr) return true;
  // Plain digits, the form every writer uses, without a detour through a string view.
  std::int64_t index = 0;
  const char* p = s;
  while (*p >= '0' && *p <= '9' && index < (1ll << 40)) index = index * 10 + (*p++ - '0');
  const bool plain = p != s && *p == '\0';
  if (!plain && TrimView(s).empty()) return true;  // s="": the default format, as other programs read it
  if ((!plain && !ParseInt(s, index)) || index < 0 || index >= static_cast<std::int64_t>(xfs.size())) {
    // A format the styles part does not define (or a file without one): the default format,
    // as other spreadsheet programs open it, and said once.
    if (xfs.empty() && index == 0 && plain) return true;
    if (!sawUndefinedStyle_) {
      sawUndefinedStyle_ = true;
      NotKept("cells that refer to cell formats the file does not define (such as \"" + std::string(s).substr(0, 20) +
              "\") were given the default format");
    }
  } else {
    style = xfs[static_cast<std::size_t>(index)];
  }
  return true;
}

void WorksheetReader::Reserve(const XmlAttrs& a) {
  Area area;
  if (!ParseAreaRef(a.View("ref"), area) || area.IsEntireColumns() || area.IsEntireRows()) return;
  // The dimension is only a hint: reserve for it when it is in proportion to the part's size
  // (a cell takes at least 10 bytes of XML), so a lying dimension cannot claim memory.
  const std::int64_t cells = static_cast<std::int64_t>(area.row2) * area.ColCount();
  if (cells <= 0 || static_cast<std::uint64_t>(cells) > partBytes_ / 10 + 1024) return;
  if (*context_.cellSlots + cells > context_.limits->maxCellSlots) return;
  for (std::int32_t c = area.col1; c <= area.col2; ++c) sheet_.MutableColumn(c).reserve(static_cast<std::size_t>(area.row2));
}

void WorksheetReader::Start(std::string_view name, const XmlAttrs& a) {
  // Inside an element being read, its own handler; at the top, the handler of the section.
  if (skipDepth_ > 0) return StartSkipped(name);
  if (inSheetData_) return StartInSheetData(name, a);
  if (inFilterColumn_) return StartInFilterColumn(name, a);
  if (inRule_) return StartInRule(name);
  if (inSheetView_) {
    if (name == "pane") StartPane(a);
    else if (name == "selection") StartSelection(a);
    return;
  }
  if (inCols_) {
    if (name == "col") StartCol(a);
    return;
  }
  if (inHeaderFooter_) return StartInHeaderFooter(name);

  using Handler = void (WorksheetReader::*)(std::string_view, const XmlAttrs&);
  static const std::pair<std::string_view, Handler> kSections[] = {
      {"sheetData", &WorksheetReader::StartSheetData},
      {"dimension", &WorksheetReader::StartSheetProperties},
      {"sheetPr", &WorksheetReader::StartSheetProperties},
      {"tabColor", &WorksheetReader::StartSheetProperties},
      {"pageSetUpPr", &WorksheetReader::StartSheetProperties},
      {"sheetFormatPr", &WorksheetReader::StartSheetProperties},
      {"sheetView", &WorksheetReader::StartSheetViewSection},
      {"cols", &WorksheetReader::StartCols},
      {"sheetProtection", &WorksheetReader::StartProtection},
      {"autoFilter", &WorksheetReader::StartFilter},
      {"filterColumn", &WorksheetReader::StartFilter},
      {"sortState", &WorksheetReader::StartFilter},
      {"mergeCell", &WorksheetReader::StartMergeCell},
      {"conditionalFormatting", &WorksheetReader::StartConditionalFormatting},
      {"cfRule", &WorksheetReader::StartConditionalFormatting},
      {"hyperlink", &WorksheetReader::StartHyperlinkSection},
      {"pageSetup", &WorksheetReader::StartPageLayout},
      {"headerFooter", &WorksheetReader::StartPageLayout},
      {"rowBreaks", &WorksheetReader::StartPageLayout},
      {"colBreaks", &WorksheetReader::StartPageLayout},
      {"brk", &WorksheetReader::StartPageLayout},
      {"pageMargins", &WorksheetReader::StartPageLayout},
      {"printOptions", &WorksheetReader::StartPageLayout},
      {"legacyDrawing", &WorksheetReader::StartDrawings},
      {"drawing", &WorksheetReader::StartDrawings},
      {"legacyDrawingHF", &WorksheetReader::StartDrawings},
      {"picture", &WorksheetReader::StartDrawings},
      {"tablePart", &WorksheetReader::StartTablePart},
  };
  for (const auto& [section, handler] : kSections) {
    if (section == name) return (this->*handler)(name, a);
  }
  StartUnkept(name);
}

void WorksheetReader::StartSkipped(std::string_view name) {
  ++skipDepth_;
  if (inExtList_ && skipDepth_ == 3) {
    if (name == "conditionalFormattings") NotKept("conditional formats of the newer kinds (data bars, icon sets, ...) were not kept");
    else if (name == "dataValidations") NotKept("data validation rules were not kept");
    else if (name == "sparklineGroups") NotKept("sparklines were not kept");
    else if (name == "slicerList") NotKept("slicers were not kept");
    else if (name == "protectedRanges") NotKept("protected ranges were not kept");
    else if (name == "ignoredErrors") NotKept("settings for ignored error indicators were not kept");
    else NotKept("extension data of newer spreadsheet versions (" + std::string(name) + ") was not kept");
  }
}

void WorksheetReader::StartInSheetData(std::string_view name, const XmlAttrs& a) {
  // The elements of every cell first, by their one letter.
  if (name.size() == 1) {
    switch (name[0]) {
      case 'c': StartCell(a); return;
      case 'v':
        if (inCell_) {
          inValue_ = true;
          parser_->CaptureText();
        }
        return;
      case 'f':
        if (inCell_) StartFormula(a);
        return;
      case 't':
        if (inInline_ && !inPhonetic_) {
          inInlineText_ = true;
          parser_->CaptureText();
        }
        return;
      case 'r':
        if (inInline_) NotKept("character formatting within cell texts (rich text) was not kept; the texts were");
        return;
      default: return;
    }
  }
  if (name == "row") {
    StartRow(a);
  } else if (name == "is") {
    if (inCell_) {
      inInline_ = true;
      inline_.clear();
    }
  } else if (name == "rPh") {
    inPhonetic_ = true;
  }
}

void WorksheetReader::StartInFilterColumn(std::string_view name, const XmlAttrs& a) {
  if (name == "filter") {
    filterValues_.emplace_back(a.View("val"));
  } else if (name == "filters") {
    filterBlank_ = XmlBool(a.Get("blank"), false);
  } else if (name == "customFilters") {
    customAnd_ = XmlBool(a.Get("and"), false);
  } else if (name == "customFilter") {
    customFilters_.push_back(std::string(FilterOperatorText(a.View("operator"))) + std::string(a.View("val")));
  } else if (name == "dateGroupItem" || name == "top10" || name == "dynamicFilter" || name == "colorFilter" ||
             name == "iconFilter") {
    filterUnkept_ = true;
  }
}

void WorksheetReader::StartInRule(std::string_view name) {
  if (name == "formula") {
    inRuleFormula_ = true;
    parser_->CaptureText();
  } else if (name == "colorScale" || name == "dataBar" || name == "iconSet" || name == "extLst") {
    Skip();
  }
}

void WorksheetReader::StartInHeaderFooter(std::string_view name) {
  // Headers of first and even pages are read only to tell whether they held anything: many
  // writers put empty ones into every file.
  parser_->CaptureText();
}

void WorksheetReader::StartSheetData(std::string_view, const XmlAttrs&) { inSheetData_ = true; }

void WorksheetReader::StartSheetProperties(std::string_view name, const XmlAttrs& a) {
  if (name == "dimension") {
    Reserve(a);
  } else if (name == "sheetPr") {
    if (const char* code = a.Get("codeName")) sheet_.codeName = code;
  } else if (name == "tabColor") {
    if (const char* rgb = a.Get("rgb")) {
      std::string_view v(rgb);
      if (v.size() == 8) v.remove_prefix(2);
      std::uint32_t value = 0;
      bool ok = v.size() == 6;
      for (char ch : v) {
        const int h = (ch >= '0' && ch <= '9') ? ch - '0' : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10 : (ch >= 'A' && ch <= 'F') ? ch - 'A' + 10 : -1;
        if (h < 0) ok = false;
        value = value * 16 + static_cast<std::uint32_t>(h < 0 ? 0 : h);
      }
      if (ok) sheet_.tabColor = Color::FromRgb(value);
    } else if (const char* theme = a.Get("theme")) {
      double tint = 0.0;
      if (const char* t = a.Get("tint")) ParseDouble(t, tint);
      sheet_.tabColor = Color::FromTheme(static_cast<int>(std::clamp<std::int64_t>(IntAttr(theme, 0), 0, 11)), std::clamp(tint, -1.0, 1.0));
    } else if (const char* indexed = a.Get("indexed")) {
      sheet_.tabColor = Color::FromIndex(static_cast<int>(std::clamp<std::int64_t>(IntAttr(indexed, 64), 0, 255)));
    }
  } else if (name == "pageSetUpPr") {
    fitToPage_ = XmlBool(a.Get("fitToPage"), false);
  } else if (name == "sheetFormatPr") {
    double v = 0.0;
    if (ParseDouble(a.View("defaultRowHeight"), v) && v > 0.0 && v <= 409.5) sheet_.defaultRowHeight = v;
    if (ParseDouble(a.View("defaultColWidth"), v) && v > 0.0 && v <= 255.0) {
      sheet_.defaultColWidth = CharsFromFileWidth(v);
    } else if (ParseDouble(a.View("baseColWidth"), v) && v > 0.0 && v <= 255.0) {
      sheet_.defaultColWidth = CharsFromBaseWidth(v);
    }
    if (XmlBool(a.Get("zeroHeight"), false)) NotKept("the hiding of all unused rows was not kept");
  }
}

void WorksheetReader::StartSheetViewSection(std::string_view, const XmlAttrs& a) {
  if (sawSheetView_) {
    Skip();  // the views of further workbook windows
  } else {
    sawSheetView_ = true;
    inSheetView_ = true;
    StartSheetView(a);
  }
}

void WorksheetReader::StartCols(std::string_view, const XmlAttrs&) { inCols_ = true; }

void WorksheetReader::StartProtection(std::string_view, const XmlAttrs& a) {
  SheetProtection& p = sheet_.protection;
  p.contents = XmlBool(a.Get("sheet"), false);
  p.objects = XmlBool(a.Get("objects"), false);
  p.scenarios = XmlBool(a.Get("scenarios"), false);
  if (const char* v = a.Get("password")) p.legacyHash = v;
  if (const char* v = a.Get("algorithmName")) p.algorithm = v;
  if (const char* v = a.Get("hashValue")) p.hashValue = v;
  if (const char* v = a.Get("saltValue")) p.saltValue = v;
  p.spinCount = static_cast<std::uint32_t>(std::clamp<std::int64_t>(IntAttr(a.Get("spinCount"), 0), 0, 10000000));
  static const char* const kOthers[] = {"formatCells", "formatColumns", "formatRows", "insertColumns", "insertRows",
                                        "insertHyperlinks", "deleteColumns", "deleteRows", "selectLockedCells",
                                        "sort", "autoFilter", "pivotTables", "selectUnlockedCells"};
  for (const char* other : kOthers) {
    if (a.Has(other)) {
      NotKept("the detailed permissions of sheet protection were not kept (the protection itself was)");
      break;
    }
  }
}

void WorksheetReader::StartFilter(std::string_view name, const XmlAttrs& a) {
  if (name == "autoFilter") {
    Area area;
    if (ParseAreaRef(a.View("ref"), area)) {
      sheet_.autoFilter = AutoFilter{};
      sheet_.autoFilter->range = area;
    }
  } else if (name == "filterColumn") {
    inFilterColumn_ = true;
    filterColumn_ = FilterColumn{};
    filterColumn_.field = static_cast<std::int32_t>(std::clamp<std::int64_t>(IntAttr(a.Get("colId"), 0), 0, kMaxCols - 1)) + 1;
    filterValues_.clear();
    customFilters_.clear();
    filterBlank_ = customAnd_ = filterUnkept_ = false;
  } else if (name == "sortState") {
    NotKept("the record of the last sort (sort state) was not kept");
    Skip();
  }
}

void WorksheetReader::StartMergeCell(std::string_view, const XmlAttrs& a) {
  Area area;
  if (ParseAreaRef(a.View("ref"), area)) sheet_.merged.push_back(area);
}

void WorksheetReader::StartConditionalFormatting(std::string_view name, const XmlAttrs& a) {
  if (name == "conditionalFormatting") {
    cfAreas_.clear();
    if (!ParseSqref(a.View("sqref"), cfAreas_)) cfAreas_.clear();
  } else {
    inRule_ = true;
    ruleType_ = a.View("type");
    ruleOperator_ = a.View("operator");
    ruleDxf_ = IntAttr(a.Get("dxfId"), -1);
    rulePriority_ = static_cast<std::int32_t>(std::clamp<std::int64_t>(IntAttr(a.Get("priority"), 1), 1, 1 << 30));
    ruleStop_ = XmlBool(a.Get("stopIfTrue"), false);
    ruleFormulas_.clear();
  }
}

void WorksheetReader::StartHyperlinkSection(std::string_view, const XmlAttrs& a) { StartHyperlink(a); }

void WorksheetReader::StartPageLayout(std::string_view name, const XmlAttrs& a) {
  if (name == "pageSetup") {
    sheet_.page.landscape = a.View("orientation") == "landscape";
    sheet_.page.paperSize = static_cast<std::int32_t>(std::clamp<std::int64_t>(IntAttr(a.Get("paperSize"), 0), 0, 1000));
    if (fitToPage_) {
      sheet_.page.fitToWidth = static_cast<std::int32_t>(std::clamp<std::int64_t>(IntAttr(a.Get("fitToWidth"), 1), 0, 32767));
      sheet_.page.fitToHeight = static_cast<std::int32_t>(std::clamp<std::int64_t>(IntAttr(a.Get("fitToHeight"), 1), 0, 32767));
    }
  } else if (name == "headerFooter") {
    inHeaderFooter_ = true;
  } else if (name == "rowBreaks" || name == "colBreaks") {
    inColBreaks_ = name == "colBreaks";
  } else if (name == "brk") {
    // A break after row (column) id, kept as the break before id + 1.
    const std::int64_t id = IntAttr(a.Get("id"), 0);
    if (inColBreaks_ && id >= 1 && id < kMaxCols) sheet_.page.colBreaks.push_back(static_cast<std::int32_t>(id + 1));
    if (!inColBreaks_ && id >= 1 && id < kMaxRows) sheet_.page.rowBreaks.push_back(static_cast<std::int32_t>(id + 1));
  } else if (name == "pageMargins") {
    PageSetup& page = sheet_.page;
    const std::pair<const char*, double*> kMargins[] = {{"left", &page.leftMargin},     {"right", &page.rightMargin},
                                                         {"top", &page.topMargin},       {"bottom", &page.bottomMargin},
                                                         {"header", &page.headerMargin}, {"footer", &page.footerMargin}};
    for (const auto& [attr, field] : kMargins) {
      double v = 0.0;
      if (ParseDouble(a.View(attr), v) && v >= 0.0 && v < 50.0) *field = v;
    }
  } else if (name == "printOptions") {
    for (const char* opt : {"gridLines", "headings", "horizontalCentered", "verticalCentered"}) {
      if (XmlBool(a.Get(opt), false)) {
        NotKept("print options (grid lines, headings, centring) were not kept");
        break;
      }
    }
  }
}

void WorksheetReader::StartDrawings(std::string_view name, const XmlAttrs& a) {
  if (name == "legacyDrawing") {
    if (const Relationship* r = rels_.ById(a.View("id")); r != nullptr && !r->external) vmlPart_ = r->target;
  } else if (name == "drawing") {
    NotKept("charts, pictures and shapes were not kept");
  } else if (name == "legacyDrawingHF") {
    NotKept("pictures in headers and footers were not kept");
  } else if (name == "picture") {
    NotKept("the sheet background picture was not kept");
  }
}

void WorksheetReader::StartTablePart(std::string_view, const XmlAttrs& a) {
  const Relationship* r = rels_.ById(a.View("id"));
  if (r == nullptr || r->external) {
    NotKept("tables whose part is missing from the file were not kept; their cells were");
    return;
  }
  tableParts_.push_back(r->target);
}

void WorksheetReader::StartUnkept(std::string_view name) {
  if (name == "dataValidations") {
    NotKept("data validation rules were not kept");
    Skip();
  } else if (name == "oleObjects" || name == "controls" || name == "AlternateContent") {
    NotKept("embedded objects and form controls were not kept");
    Skip();
  } else if (name == "customSheetViews") {
    NotKept("custom views were not kept");
    Skip();
  } else if (name == "scenarios") {
    NotKept("scenarios were not kept");
    Skip();
  } else if (name == "protectedRanges") {
    NotKept("protected ranges were not kept");
    Skip();
  } else if (name == "ignoredErrors") {
    NotKept("settings for ignored error indicators were not kept");
    Skip();
  } else if (name == "dataConsolidate" || name == "smartTags" || name == "cellWatches" || name == "webPublishItems") {
    NotKept(std::string(name) + " settings were not kept");
    Skip();
  } else if (name == "extLst") {
    inExtList_ = true;
    Skip();
  }
  // Anything else (sheetViews, phoneticPr, sheetCalcPr, outlinePr ...) has no effect on what the
  // sheet holds or shows here.
}

void WorksheetReader::End(std::string_view name) {
  if (skipDepth_ > 0) {
    if (--skipDepth_ == 0) inExtList_ = false;
    return;
  }
  if (inSheetData_) {
    if (name.size() == 1) {
      switch (name[0]) {
        case 'v':
          if (inValue_) {
            parser_->TakeTextInto(value_);
            hasValue_ = true;
            inValue_ = false;
          }
          return;
        case 'c':
          if (inCell_) EndCell();
          return;
        case 'f':
          if (inFormula_) {
            formulaText_ = parser_->TakeText();
            inFormula_ = false;
          }
          return;
        case 't':
          if (inInlineText_) {
            inline_ += parser_->TakeText();
            inInlineText_ = false;
          }
          return;
        default: return;
      }
    }
    if (name == "is") {
      inInline_ = false;
    } else if (name == "rPh") {
      inPhonetic_ = false;
    } else if (name == "sheetData") {
      inSheetData_ = false;
    }
    return;
  }
  if (inFilterColumn_) {
    if (name == "filterColumn") EndFilterColumn();
    return;
  }
  if (inRule_) {
    if (name == "formula" && inRuleFormula_) {
      ruleFormulas_.emplace_back(parser_->TakeText());
      inRuleFormula_ = false;
    } else if (name == "cfRule") {
      EndRule();
    }
    return;
  }
  if (inSheetView_) {
    if (name == "sheetView") inSheetView_ = false;
    return;
  }
  if (inCols_) {
    if (name == "cols") inCols_ = false;
    return;
  }
  if (inHeaderFooter_) {
    if (name == "oddHeader" || name == "oddFooter") {
      const std::string text(parser_->TakeText());
      PageSetup& p = sheet_.page;
      if (name == "oddHeader") {
        p.headerText = text;
        SplitHeaderFooter(text, p.leftHeader, p.centerHeader, p.rightHeader);
      } else {
        p.footerText = text;
        SplitHeaderFooter(text, p.leftFooter, p.centerFooter, p.rightFooter);
      }
    } else if (name == "headerFooter") {
      inHeaderFooter_ = false;
    } else if (!parser_->TakeText().empty()) {
      NotKept("headers and footers for first or even pages were not kept");
    }
    return;
  }
}

void WorksheetReader::StartRow(const XmlAttrs& a) {
  // A row of the common kind carries only its number (and the columns it spans): read in one
  // pass, without looking up each attribute it might have.
  const char* r = nullptr;
  bool others = false;
  for (const char** at = a.Raw(); *at != nullptr; at += 2) {
    const char* name = at[0];
    if (name[0] == 'r' && name[1] == '\0') r = at[1];
    else if (!(std::strcmp(name, "spans") == 0 || std::strcmp(name, "x14ac:dyDescent") == 0)) others = true;
  }
  if (others) r = a.Get("r");
  if (r != nullptr) {
    std::int64_t n = 0;
    if (!ParseInt(r, n) || n < 1) {
      Fail("the row number \"" + std::string(r) + "\" is not valid");
      return;
    }
    if (n > kMaxRows) {
      Fail("row " + Thousands(n) + " is beyond the last row of a sheet (" + Thousands(kMaxRows) + ")");
      return;
    }
    row_ = static_cast<std::int32_t>(n);
  } else {
    if (row_ >= kMaxRows) {
      Fail("it has more rows than a sheet can hold (" + Thousands(kMaxRows) + ")");
      return;
    }
    ++row_;
  }
  lastCol_ = 0;
  if (!others) return;
  const bool custom = XmlBool(a.Get("customHeight"), false);
  const bool hidden = XmlBool(a.Get("hidden"), false);
  const bool customFormat = XmlBool(a.Get("customFormat"), false);
  const std::int64_t level = IntAttr(a.Get("outlineLevel"), 0);
  // A height without the custom flag is the one the writing program measured (wrapped texts,
  // larger fonts): kept as read when it differs from the sheet's default. A height beyond the
  // format's tallest row is capped to it.
  double height = 0.0;
  const bool hasHeight = ParseDouble(a.View("ht"), height) && height >= 0.0;
  height = std::min(height, 409.5);
  const bool measured = hasHeight && !custom && std::fabs(height - sheet_.defaultRowHeight) > 1e-9;
  if (!custom && !measured && !hidden && !customFormat && level == 0) return;
  RowInfo& info = sheet_.MutableRow(row_);
  if (hasHeight && (custom || measured)) info.height = height;
  info.customHeight = custom && hasHeight;
  info.hidden = hidden;
  info.outlineLevel = static_cast<std::uint8_t>(std::clamp<std::int64_t>(level, 0, 7));
  if (customFormat) {
    std::uint32_t style = 0;
    if (!StyleOf(a.Get("s"), style)) return;
    info.hasStyle = style != 0;
    info.style = style;
  }
}

void WorksheetReader::StartCell(const XmlAttrs& a) {
  if (row_ == 0) row_ = 1;  // a <c> before any <row r>: tolerate as row 1
  // One pass over the attributes: this runs for every cell.
  const char* r = nullptr;
  const char* styleIndex = nullptr;
  const char* t = nullptr;
  bool dynamicArray = false;
  for (const char** at = a.Raw(); *at != nullptr; at += 2) {
    const char* name = at[0];
    if (name[0] != '\0' && name[1] == '\0') {
      if (name[0] == 'r') r = at[1];
      else if (name[0] == 's') styleIndex = at[1];
      else if (name[0] == 't') t = at[1];
    } else if (name[0] == 'v' && name[1] == 'm' && name[2] == '\0') {
      NotKept("linked data types and pictures in cells were kept as the values they show");
    } else if (name[0] == 'c' && name[1] == 'm' && name[2] == '\0') {
      dynamicArray = true;
    } else if (XmlAttrs::Matches(name, "r")) {
      r = at[1];
    } else if (XmlAttrs::Matches(name, "s")) {
      styleIndex = at[1];
    } else if (XmlAttrs::Matches(name, "t")) {
      t = at[1];
    }
  }
  if (r != nullptr) {
    // "B12" read in place (the common form); anything else through the general parser.
    std::int32_t row = 0, col = 0;
    const char* p = r;
    while (*p >= 'A' && *p <= 'Z' && p - r < 3) col = col * 26 + (*p++ - 'A' + 1);
    const char* digits = p;
    while (*p >= '0' && *p <= '9' && p - digits < 7) row = row * 10 + (*p++ - '0');
    const bool quick = p != digits && digits != r && *p == '\0' && row >= 1 && row <= kMaxRows && col <= kMaxCols;
    if (!quick && !ParseCellRef(r, row, col)) {
      std::size_t letters = 0;
      while (r[letters] != '\0' && std::isalpha(static_cast<unsigned char>(r[letters]))) ++letters;
      std::int64_t n = 0;
      if (letters > 0 && ParseInt(r + letters, n) && n > kMaxRows) {
        Fail("cell " + std::string(r) + " is beyond the last row of a sheet (" + Thousands(kMaxRows) + ")");
      } else {
        Fail("the cell reference \"" + std::string(r) + "\" is not valid");
      }
      return;
    }
    col_ = col;
    if (row != row_) row_ = row;  // a cell outside its <row>: its own reference wins
  } else {
    col_ = lastCol_ + 1;
    if (col_ > kMaxCols) {
      Fail("row " + std::to_string(row_) + " has more cells than a sheet has columns (" + Thousands(kMaxCols) + ")");
      return;
    }
  }
  lastCol_ = col_;
  if (!StyleOf(styleIndex, cellStyle_)) return;
  if (t == nullptr || t[0] == 'n') type_ = 'n';
  else if (t[0] == 's' && t[1] == '\0') type_ = 's';
  else if (t[0] == 's') type_ = 'r';  // "str": the text result of a formula
  else if (t[0] == 'i') type_ = 'i';  // "inlineStr"
  else if (t[0] == 'b') type_ = 'b';
  else if (t[0] == 'e') type_ = 'e';
  else if (t[0] == 'd') type_ = 'd';
  else {
    Fail("cell " + std::string(r ? r : "") + " has the unknown type \"" + t + "\"");
    return;
  }
  inCell_ = true;
  hasValue_ = false;
  hasFormula_ = false;
  dynamicArray_ = dynamicArray;
  inline_.clear();
}

bool WorksheetReader::KeptAsRun(std::int32_t row, std::int32_t col, std::uint32_t style) {
  // Only far below the column's last record, where a record would cost every slot between:
  // a formatted empty row must cost its format, not a slot per cell above it.
  constexpr std::int32_t kFar = 1024;
  if (row - static_cast<std::int32_t>(sheet_.Column(col).size()) <= kFar) return false;
  auto it = sheet_.blankRuns.find(row);
  if (it == sheet_.blankRuns.end()) {
    sheet_.blankRuns.emplace(row, BlankRun{col, col, style});
    return true;
  }
  BlankRun& run = it->second;
  if (run.style != style || col != run.last + 1) return false;
  run.last = col;
  return true;
}

void WorksheetReader::StartFormula(const XmlAttrs& a) {
  hasFormula_ = true;
  inFormula_ = true;
  formulaType_ = a.View("t");
  formulaRef_ = a.View("ref");
  formulaSi_ = IntAttr(a.Get("si"), -1);
  formulaText_.clear();
  parser_->CaptureText();
}

void WorksheetReader::EndCell() {
  inCell_ = false;
  const std::int32_t row = row_, col = col_;
  auto here = [&] { return CellAddress(row, col); };

  // An empty <v/> (as some writers put in formula cells they did not calculate) is no value;
  // only a text result can be empty.
  if (hasValue_ && type_ != 'r' && TrimView(value_).empty()) hasValue_ = false;
  Cell rec;
  if (type_ == 'i') {
    // An empty inline text is a blank cell, as spreadsheet programs read it.
    DecodeEscapes(inline_);
    rec = inline_.empty() ? Cell::Blank(cellStyle_) : Cell::String(OwnText(inline_), cellStyle_);
  } else if (!hasValue_) {
    rec = Cell::Blank(cellStyle_);
  } else {
    switch (type_) {
      case 'n': {
        double v = 0.0;
        const CellNumber read = ParseCellNumber(value_, v);
        if (read == CellNumber::NotANumber) {
          Fail("cell " + here() + " holds \"" + value_.substr(0, 40) + "\", which is not a number");
          return;
        }
        if (read == CellNumber::TooLarge) {
          // One cell the engine cannot hold is that cell's error, not a refused workbook.
          if (!sawTooLarge_) {
            sawTooLarge_ = true;
            NotKept("numbers beyond the largest a cell can hold were read as #NUM! errors (the first in cell " + here() +
                    ": " + std::string(TrimView(value_).substr(0, 40)) + ")");
          }
          rec = Cell::Error(ErrorCode::Num, cellStyle_);
          break;
        }
        rec = Cell::Number(v, cellStyle_);
        break;
      }
      case 's': {
        std::int64_t index = 0;
        const auto& sst = *context_.sharedStrings;
        if (!ParseInt(value_, index) || index < 0 || index >= static_cast<std::int64_t>(sst.size())) {
          Fail("cell " + here() + " refers to shared text " + value_.substr(0, 20) + ", but the shared-text table has " +
               std::to_string(sst.size()) + " entries");
          return;
        }
        rec = Cell::String(sst[static_cast<std::size_t>(index)], cellStyle_);
        break;
      }
      case 'r':
        DecodeEscapes(value_);
        rec = Cell::String(OwnText(value_), cellStyle_);
        break;
      case 'b': {
        const std::string_view v = TrimView(value_);
        rec = Cell::Boolean(v == "1" || v == "true" || v == "TRUE", cellStyle_);
        break;
      }
      case 'e': {
        ErrorCode code = ErrorCode::NA;
        if (!ParseErrorText(TrimView(value_), code)) {
          NotKept("error values unknown here (such as #FIELD! or #BLOCKED!) were read as #VALUE!");
          code = ErrorCode::Value;
        }
        rec = Cell::Error(code, cellStyle_);
        break;
      }
      case 'd': {
        const auto serial = ParseIsoDateTime(value_);
        if (!serial) {
          Fail("cell " + here() + " holds \"" + value_.substr(0, 40) + "\", which is not an ISO 8601 date");
          return;
        }
        rec = Cell::Number(sheet_.Parent().date1904 ? *serial - kDate1904Offset : *serial, cellStyle_);
        break;
      }
      default:
        rec = Cell::Blank(cellStyle_);
    }
  }

  if (rec.kind == CellKind::Blank && !hasFormula_ && KeptAsRun(row, col, rec.style)) return;
  // Place the record; columns are dense, so the budget counts every slot up to the row.
  std::vector<Cell>& column = sheet_.MutableColumn(col);
  const auto had = static_cast<std::int64_t>(column.size());
  if (had < row) {
    if (!ClaimSlots(row - had)) {
      Fail("it holds more cells than the limit of " + Thousands(context_.limits->maxCellSlots) +
           " allows (reached at cell " + here() + ")");
      return;
    }
    // The cell after the column's last, as rows come in order: appended, with no slot to
    // clear first.
    if (had + 1 == row) column.push_back(rec);
    else column.resize(static_cast<std::size_t>(row));
  }
  Cell& slot = column[static_cast<std::size_t>(row - 1)];
  if (had >= row) {
    if (slot.HasFormula()) sheet_.RemoveFormula(row, col);
    slot = rec;
  } else if (had + 1 != row) {
    slot = rec;
  }

  if (!hasFormula_) return;
  // Shared formulas stay shared where the workbook can calculate them (and so give each cell
  // its own text when asked).
  if (formulaType_ == "shared" && sheet_.Parent().Formulas() != nullptr && KeepShared(row, col, slot)) return;
  std::string text;
  Formula formula;
  if (formulaType_ == "shared") {
    if (!formulaText_.empty()) {
      text = StripFuturePrefixes(formulaText_);
      if (formulaSi_ >= 0 && text.size() <= context_.limits->maxFormulaBytes) shared_[formulaSi_] = SharedFormula{row, col, text};
    } else {
      auto it = shared_.find(formulaSi_);
      if (it == shared_.end()) {
        NotKept("formulas that refer to a missing shared formula were kept as values");
        return;
      }
      text = ShiftFormula(it->second.text, row - it->second.row, col - it->second.col);
    }
  } else if (formulaType_ == "array") {
    if (formulaText_.empty()) return;
    text = StripFuturePrefixes(formulaText_);
    Area area = Area::Cell(row, col);
    if (!formulaRef_.empty() && !ParseAreaRef(formulaRef_, area)) area = Area::Cell(row, col);
    formula.array = true;
    formula.arrayArea = area;
    // A dynamic array is calculated and spills again, and is saved as a dynamic array.
    formula.spill = dynamicArray_;
  } else if (formulaType_ == "dataTable") {
    NotKept("what-if data tables were kept as their values");
    return;
  } else {
    if (formulaText_.empty()) return;
    text = StripFuturePrefixes(formulaText_);
  }
  if (text.size() > context_.limits->maxFormulaBytes) {
    NotKept("formulas longer than the host allows were kept as their values");
    return;
  }
  *context_.formulaBytes += text.size() + 1;
  if (*context_.formulaBytes > context_.limits->maxAllFormulaBytes) {
    Fail("its formulas take more than " + Thousands(static_cast<std::int64_t>(context_.limits->maxAllFormulaBytes)) + " bytes");
    return;
  }
  formula.text.reserve(text.size() + 1);
  formula.text = '=';
  formula.text += text;
  formula.cached = hasValue_ || type_ == 'i';
  slot.flags |= kCellHasFormula;
  sheet_.formulas[CellPos{row, col}] = std::move(formula);
}

void WorksheetReader::StartCol(const XmlAttrs& a) {
  const std::int64_t first = IntAttr(a.Get("min"), 0);
  const std::int64_t last = IntAttr(a.Get("max"), 0);
  if (first < 1 || last < first || first > kMaxCols) {
    Fail("a column entry spans the columns " + std::to_string(first) + " to " + std::to_string(last) + ", which is not valid");
    return;
  }
  ColInfo info;
  double fileWidth = 0.0;
  const bool hasWidth = ParseDouble(a.View("width"), fileWidth) && fileWidth >= 0.0 && fileWidth <= 255.0;
  info.hidden = XmlBool(a.Get("hidden"), false);
  if (hasWidth) {
    info.width = CharsFromFileWidth(fileWidth);
    // A hidden column stored with width 0 has lost its width: it takes the default on showing.
    info.customWidth = !(info.hidden && info.width == 0.0) && std::fabs(info.width - sheet_.defaultColWidth) > 1e-9;
    if (!info.customWidth) info.width = 0.0;
  }
  info.outlineLevel = static_cast<std::uint8_t>(std::clamp<std::int64_t>(IntAttr(a.Get("outlineLevel"), 0), 0, 7));
  if (const char* s = a.Get("style")) {
    std::uint32_t style = 0;
    if (!StyleOf(s, style)) return;
    info.hasStyle = style != 0;
    info.style = style;
  }
  if (info.IsDefault()) return;
  const auto end = static_cast<std::int32_t>(std::min<std::int64_t>(last, kMaxCols));
  // Column entries may overlap; a file that repeats wide ones endlessly is refused.
  columnEntries_ += end - first + 1;
  if (columnEntries_ > 64ll * kMaxCols) {
    Fail("it has more column entries than a sheet has columns, many times over");
    return;
  }
  for (auto c = static_cast<std::int32_t>(first); c <= end; ++c) sheet_.MutableCol(c) = info;
}

void WorksheetReader::StartSheetView(const XmlAttrs& a) {
  SheetView& v = sheet_.view;
  v.showGridLines = XmlBool(a.Get("showGridLines"), true);
  v.showHeadings = XmlBool(a.Get("showRowColHeaders"), true);
  v.showZeros = XmlBool(a.Get("showZeros"), true);
  v.showFormulas = XmlBool(a.Get("showFormulas"), false);
  v.rightToLeft = XmlBool(a.Get("rightToLeft"), false);
  v.tabSelected = XmlBool(a.Get("tabSelected"), false);
  v.showPageBreaks = a.View("view") == "pageBreakPreview";
  v.zoom = static_cast<std::int32_t>(std::clamp<std::int64_t>(IntAttr(a.Get("zoomScale"), 100), 10, 400));
  std::int32_t r = 0, c = 0;
  if (ParseCellRef(a.View("topLeftCell"), r, c)) v.topLeft = CellPos{r, c};
}

void WorksheetReader::StartPane(const XmlAttrs& a) {
  SheetView& v = sheet_.view;
  const std::string_view state = a.View("state");
  double x = 0.0, y = 0.0;
  ParseDouble(a.View("xSplit"), x);
  ParseDouble(a.View("ySplit"), y);
  v.frozen = state == "frozen" || state == "frozenSplit";
  const double limit = v.frozen ? static_cast<double>(kMaxRows) : 1e7;
  v.splitRows = static_cast<std::int32_t>(std::clamp(y, 0.0, limit));
  v.splitCols = static_cast<std::int32_t>(std::clamp(x, 0.0, v.frozen ? static_cast<double>(kMaxCols) : 1e7));
  std::int32_t r = 0, c = 0;
  if (ParseCellRef(a.View("topLeftCell"), r, c)) v.paneTopLeft = CellPos{r, c};
  else v.paneTopLeft = CellPos{v.splitRows + 1, v.splitCols + 1};
  activePane_ = a.View("activePane");
  if (activePane_.empty()) activePane_ = "topLeft";
}

void WorksheetReader::StartSelection(const XmlAttrs& a) {
  // One selection per pane: keep the active pane's.
  std::string_view pane = a.View("pane");
  if (pane.empty()) pane = "topLeft";
  const std::string_view wanted = activePane_.empty() ? std::string_view("topLeft") : std::string_view(activePane_);
  if (pane != wanted) return;
  SheetView& v = sheet_.view;
  std::int32_t r = 0, c = 0;
  if (ParseCellRef(a.View("activeCell"), r, c)) v.activeCell = CellPos{r, c};
  std::vector<Area> areas;
  if (ParseSqref(a.View("sqref"), areas)) v.selection = std::move(areas);
  else v.selection = {Area::Cell(v.activeCell.row, v.activeCell.col)};
}

void WorksheetReader::StartHyperlink(const XmlAttrs& a) {
  if (sheet_.hyperlinks.size() >= 65530) {
    NotKept("hyperlinks beyond the 65,530 a sheet can hold were not kept");
    return;
  }
  Hyperlink link;
  if (!ParseAreaRef(a.View("ref"), link.area)) return;
  if (const char* id = a.Get("id")) {
    const Relationship* r = rels_.ById(id);
    if (r == nullptr) {
      NotKept("hyperlinks whose target is missing from the file were not kept");
      return;
    }
    link.address = r->target;
  }
  link.subAddress = a.View("location");
  link.display = a.View("display");
  link.tooltip = a.View("tooltip");
  DecodeEscapes(link.display);
  DecodeEscapes(link.tooltip);
  if (link.address.empty() && link.subAddress.empty()) return;
  sheet_.hyperlinks.push_back(std::move(link));
}

void WorksheetReader::EndFilterColumn() {
  inFilterColumn_ = false;
  if (!sheet_.autoFilter) return;
  if (filterUnkept_) {
    NotKept("auto-filter criteria by date groups, top items, dynamic ranges, colours or icons were not kept");
    return;
  }
  std::vector<std::string> criteria;
  std::int32_t op = 1;
  if (!customFilters_.empty()) {
    criteria = customFilters_;
    if (criteria.size() == 2) op = customAnd_ ? 1 : 2;
  } else {
    for (const std::string& v : filterValues_) criteria.push_back("=" + v);
    if (filterBlank_) criteria.push_back("=");
    if (criteria.size() == 2) op = 2;
  }
  if (criteria.empty()) return;
  if (criteria.size() > 2) {
    NotKept("auto-filter criteria with more than two values were not kept (the rows stay hidden as they were)");
    return;
  }
  filterColumn_.criteria1 = criteria[0];
  if (criteria.size() == 2) filterColumn_.criteria2 = criteria[1];
  filterColumn_.op = op;
  sheet_.autoFilter->columns.push_back(filterColumn_);
}

void WorksheetReader::EndRule() {
  inRule_ = false;
  if (cfAreas_.empty()) return;
  // Each rule keeps its own copy of the areas: bound the copies a sheet may make.
  cfAreaCopies_ += static_cast<std::int64_t>(cfAreas_.size());
  if (cfAreaCopies_ > (4ll << 20)) {
    NotKept("conditional formats beyond the millions of areas a sheet can sensibly hold were not kept");
    return;
  }
  ConditionalFormat cf;
  cf.areas = cfAreas_;
  cf.priority = rulePriority_;
  cf.stopIfTrue = ruleStop_;
  if (ruleDxf_ >= 0) {
    const auto& dxfs = *context_.dxfs;
    if (ruleDxf_ < static_cast<std::int64_t>(dxfs.size())) cf.format = dxfs[static_cast<std::size_t>(ruleDxf_)];
    else NotKept("the formatting of conditional formats that refer to a missing format was not kept");
  }
  if (ruleType_ == "expression") {
    if (ruleFormulas_.empty()) return;
    cf.type = 2;
  } else if (ruleType_ == "cellIs") {
    cf.type = 1;
    cf.op = CellValueOperator(ruleOperator_);
    if (ruleFormulas_.empty() || cf.op == 0) return;
  } else if (!ruleFormulas_.empty() && ruleType_ != "top10" && ruleType_ != "aboveAverage" &&
             ruleType_ != "uniqueValues" && ruleType_ != "duplicateValues") {
    // Text, blank, error and date-period rules carry the formula that decides them.
    NotKept("conditional formats on texts, blanks, errors or dates were kept as formula rules");
    cf.type = 2;
  } else {
    NotKept("conditional formats other than formula and cell-value rules (colour scales, data bars, icon sets, "
            "top items, averages, duplicates) were not kept");
    return;
  }
  cf.formula1 = "=" + StripFuturePrefixes(ruleFormulas_[0]);
  if (ruleFormulas_.size() > 1) cf.formula2 = "=" + StripFuturePrefixes(ruleFormulas_[1]);
  sheet_.conditionalFormats.push_back(std::move(cf));
}

bool WorksheetReader::KeepShared(std::int32_t row, std::int32_t col, Cell& slot) {
  CellPos origin{row, col};
  const std::string* text = nullptr;
  if (!formulaText_.empty()) {
    std::string master = StripFuturePrefixes(formulaText_);
    if (formulaSi_ < 0 || master.size() > context_.limits->maxFormulaBytes) return false;
    *context_.formulaBytes += master.size() + 1;
    if (*context_.formulaBytes > context_.limits->maxAllFormulaBytes) {
      Fail("its formulas take more than " + Thousands(static_cast<std::int64_t>(context_.limits->maxAllFormulaBytes)) + " bytes");
      return true;
    }
    SharedFormula& s = shared_[formulaSi_];
    s = SharedFormula{row, col, std::move(master)};
    text = &s.text;
  } else {
    auto it = shared_.find(formulaSi_);
    if (it == shared_.end()) return false;
    origin = CellPos{it->second.row, it->second.col};
    text = &it->second.text;
  }
  const bool cached = hasValue_ || type_ == 'i';
  PendingRun& run = pendingRuns_[col];
  if (run.si == formulaSi_ && run.lastRow == row - 1 && run.origin == origin) {
    run.lastRow = row;
    run.cached = run.cached && cached;
  } else {
    FlushRun(col);
    PendingRun& next = pendingRuns_[col];
    next.si = formulaSi_;
    next.firstRow = next.lastRow = row;
    next.cached = cached;
    next.origin = origin;
    next.text = "=";
    next.text += *text;
  }
  slot.flags |= kCellHasFormula | kCellSharedFormula;
  return true;
}

void WorksheetReader::FlushRun(std::int32_t col) {
  auto it = pendingRuns_.find(col);
  if (it == pendingRuns_.end() || it->second.si < 0) return;
  PendingRun run = std::move(it->second);
  pendingRuns_.erase(it);
  sheet_.SetSharedFormula(col, run.firstRow, run.lastRow, std::move(run.text), run.origin, run.cached);
}

bool WorksheetReader::ClaimSlots(std::int64_t n) {
  if (n <= claimedSlots_) {
    claimedSlots_ -= n;
    return true;
  }
  // Slots are taken from the workbook's count a batch at a time (one update of the shared
  // counter per batch, not per cell); near the limit only what the cell needs, so the limit
  // is reached at the same cell as counted one by one.
  constexpr std::int64_t kBatch = 1 << 16;
  const std::int64_t need = n - claimedSlots_;
  const std::int64_t limit = context_.limits->maxCellSlots;
  std::int64_t seen = context_.cellSlots->load();
  for (;;) {
    std::int64_t take = need + kBatch;
    if (seen + take > limit) take = need;
    if (seen + take > limit) return false;
    if (context_.cellSlots->compare_exchange_weak(seen, seen + take)) {
      claimedSlots_ += take - n;
      return true;
    }
  }
}

void WorksheetReader::ReturnSlots() {
  if (claimedSlots_ > 0) *context_.cellSlots -= claimedSlots_;
  claimedSlots_ = 0;
}

void WorksheetReader::Finish() {
  ReturnSlots();
  while (!pendingRuns_.empty()) FlushRun(pendingRuns_.begin()->first);
  // Rows hidden inside a filtered auto-filter range are the filter's, not the user's.
  if (sheet_.autoFilter && !sheet_.autoFilter->columns.empty()) {
    const Area& range = sheet_.autoFilter->range;
    for (std::int32_t r = range.row1 + 1; r <= std::min(range.row2, sheet_.RowSlots()); ++r) {
      RowInfo& info = sheet_.MutableRow(r);
      if (info.hidden) {
        info.hidden = false;
        info.filtered = true;
      }
    }
  }
  // Columns grown one row at a time overshoot their capacity; give the excess back.
  for (auto& column : sheet_.Columns()) {
    if (column.capacity() > column.size() + column.size() / 4 + 16) column.shrink_to_fit();
  }
}

}  // namespace tf::embedded::io

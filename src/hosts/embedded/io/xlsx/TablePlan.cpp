#include "hosts/embedded/io/xlsx/TablePlan.h"

#include <set>

#include "base/Address.h"
#include "base/Text.h"
#include "hosts/embedded/io/xlsx/FormulaText.h"
#include "hosts/embedded/io/xlsx/OoxmlText.h"

namespace tf::embedded::io {

namespace {

std::string Upper(std::string_view text) { return ToUpper(text); }

// The table styles every spreadsheet program has: TableStyleLight1..21, Medium1..28, Dark1..11.
bool IsBuiltInStyle(std::string_view name) {
  const std::pair<std::string_view, int> kKinds[] = {{"TableStyleLight", 21}, {"TableStyleMedium", 28}, {"TableStyleDark", 11}};
  for (const auto& [prefix, count] : kKinds) {
    if (name.substr(0, prefix.size()) != prefix) continue;
    std::int64_t n = 0;
    return ParseInt(name.substr(prefix.size()), n) && n >= 1 && n <= count;
  }
  return false;
}

}  // namespace

TablePlan::TablePlan(const Book& book, WarningList& warnings)
    : warnings_(warnings), kept_(static_cast<std::size_t>(book.SheetCount())) {
  std::set<std::string> names;
  for (const DefinedName& n : book.names) names.insert(Upper(n.name));
  for (std::int32_t i = 0; i < book.SheetCount(); ++i) {
    const Sheet& sheet = book.SheetAt(i);
    std::vector<const Table*> keptHere;
    for (std::size_t t = 0; t < sheet.tables.size(); ++t) {
      const Table& table = sheet.tables[t];
      std::string why = Why(sheet, table, keptHere);
      if (why.empty() && !names.insert(Upper(table.name)).second) why = "its name is taken by another table or a defined name";
      if (why.empty()) {
        kept_[static_cast<std::size_t>(i)].push_back(t);
        keptHere.push_back(&table);
        keptNames_.insert(Upper(table.name));
        if (!table.styleName.empty() && !IsBuiltInStyle(table.styleName)) {
          warnings.Add("the workbook's own table styles were not kept (tables show without a style)", sheet.Name());
        }
        continue;
      }
      warnings.Add("table \"" + table.name + "\" could not be kept (" + why +
                       "); formulas that referred to it now refer to plain cell ranges",
                   sheet.Name());
      dropped_.emplace(Upper(table.name), Dropped{&sheet, &table});
    }
  }
}

std::string TablePlan::Why(const Sheet& sheet, const Table& table, const std::vector<const Table*>& keptSoFar) const {
  const Area& r = table.range;
  if (table.name.empty()) return "it has no name";
  if (!r.IsValid() || r.IsEntireColumns() || r.IsEntireRows()) return "its range is not a block of the sheet";
  if (r.RowCount() < (table.headerRow ? 1 : 0) + (table.totalsRow ? 1 : 0) + 1) return "it has no data row";
  if (static_cast<std::int32_t>(table.columns.size()) != r.ColCount()) return "its columns no longer match its range";
  std::set<std::string> seen;
  for (std::size_t k = 0; k < table.columns.size(); ++k) {
    const std::string& name = table.columns[k].name;
    if (name.empty() || !seen.insert(Upper(name)).second) return "its column names are empty or repeated";
    if (!table.headerRow) continue;
    const Cell& cell = sheet.At(r.row1, r.col1 + static_cast<std::int32_t>(k));
    if (cell.kind != CellKind::String || cell.HasFormula() || sheet.TextOf(cell) != name) {
      return "its header row no longer holds its column names";
    }
  }
  for (const Table* other : keptSoFar) {
    if (other->range.Intersects(r)) return "it overlaps another table";
  }
  for (const Area& m : sheet.merged) {
    if (m.Intersects(r)) return "merged cells lie in it";
  }
  return {};
}

std::string TablePlan::Plain(std::string_view formula, const Sheet* sheet, std::int32_t row, std::int32_t col) const {
  std::string named;
  if (sheet != nullptr && row > 0 && col > 0 && formula.find('[') != std::string_view::npos) {
    for (const Table& t : sheet->tables) {
      if (!t.range.Contains(row, col)) continue;
      named = NameBareStructuredRefs(formula, t.name);
      formula = named;
      break;
    }
  }
  return ReplaceStructuredRefs(formula, [&](const StructuredRef& ref) -> std::optional<std::string> {
    const std::string name = Upper(ref.table);
    if (keptNames_.count(name) != 0) return std::nullopt;
    const auto it = dropped_.find(name);
    if (it == dropped_.end()) {
      if (!saidGone_) {
        saidGone_ = true;
        warnings_.Add("formulas that referred to tables no longer in the workbook (such as \"" + ref.table + "\") now show #REF!");
      }
      return std::string("#REF!");
    }
    const Table& t = *it->second.table;
    Area cells;
    ErrorCode error = ErrorCode::Ref;
    if (!TableRefCells(t, ref, row, cells, error)) return std::string("#REF!");
    const std::int32_t row1 = cells.row1, col1 = cells.col1, row2 = cells.row2, col2 = cells.col2;
    const bool relativeRow = ref.thisRow && !ref.all && !ref.headers && !ref.totals && !ref.data;
    std::string text = CellAddress(row1, col1, !relativeRow, true);
    if (row2 != row1 || col2 != col1) {
      // Appended in two steps: ":" + std::string&& trips GCC 12's -Wrestrict false positive.
      text += ':';
      text += CellAddress(row2, col2, !relativeRow, true);
    }
    if (it->second.sheet != sheet) text = QuoteSheetName(it->second.sheet->Name()) + "!" + text;
    return text;
  });
}

std::string TablePlan::PartXml(const Table& table, const Sheet& sheet, std::int32_t id) const {
  const Area& r = table.range;
  std::string x =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<table xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" " +
      XmlAttr("id", std::to_string(id)) + XmlAttr("name", table.name) + XmlAttr("displayName", table.name) +
      XmlAttr("ref", AreaRef(r));
  if (!table.headerRow) x += "headerRowCount=\"0\" ";
  if (table.totalsRow) x += "totalsRowCount=\"1\" ";
  else x += "totalsRowShown=\"0\" ";
  if (!table.comment.empty()) x += XmlAttr("comment", table.comment);
  x.back() = '>';
  if (table.autoFilter && table.headerRow) {
    // The filter covers the header and the data, not the totals row.
    x += "<autoFilter " + XmlAttr("ref", AreaRef(Area{r.row1, r.col1, r.row2 - (table.totalsRow ? 1 : 0), r.col2})) + "/>";
  }
  x += "<tableColumns count=\"" + std::to_string(table.columns.size()) + "\">";
  for (std::size_t k = 0; k < table.columns.size(); ++k) {
    const TableColumn& c = table.columns[k];
    x += "<tableColumn " + XmlAttr("id", std::to_string(k + 1)) + XmlAttr("name", c.name);
    if (!c.totalsFunction.empty()) x += XmlAttr("totalsRowFunction", c.totalsFunction);
    if (!c.totalsLabel.empty()) x += XmlAttr("totalsRowLabel", c.totalsLabel);
    if (c.calculatedFormula.empty() && (c.totalsFormula.empty() || c.totalsFunction != "custom")) {
      x.back() = '/';
      x += ">";
      continue;
    }
    x.back() = '>';
    if (!c.calculatedFormula.empty()) {
      x += "<calculatedColumnFormula>" + XmlEscape(AddFuturePrefixes(Plain(c.calculatedFormula, &sheet, table.range.row1, table.range.col1))) + "</calculatedColumnFormula>";
    }
    if (!c.totalsFormula.empty() && c.totalsFunction == "custom") {
      x += "<totalsRowFormula>" + XmlEscape(AddFuturePrefixes(Plain(c.totalsFormula, &sheet, table.range.row1, table.range.col1))) + "</totalsRowFormula>";
    }
    x += "</tableColumn>";
  }
  x += "</tableColumns>";
  if (IsBuiltInStyle(table.styleName)) {
    x += "<tableStyleInfo " + XmlAttr("name", table.styleName) + XmlAttr("showFirstColumn", table.showFirstColumn ? "1" : "0") +
         XmlAttr("showLastColumn", table.showLastColumn ? "1" : "0") + XmlAttr("showRowStripes", table.showRowStripes ? "1" : "0") +
         XmlAttr("showColumnStripes", table.showColumnStripes ? "1" : "0");
    x.back() = '/';
    x += ">";
  }
  return x + "</table>";
}

}  // namespace tf::embedded::io

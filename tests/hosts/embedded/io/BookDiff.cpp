/*
 * Compares two Books field by field and returns one readable message per difference, or an empty
 * list when nothing differs. DiffBooks checks workbook-level settings, runs DiffSheets on each
 * pair of sheets with the same index, then checks names and document properties, gathering every
 * finding in a single Differ. Before styles are compared, Normal replaces each non-Auto colour
 * with the RGB that ResolveRgb gives for its role. Two colours written differently but resolving
 * alike therefore compare equal. Filter columns and conditional formats are sorted before pairing,
 * while other lists are paired by index.
 */
#include "BookDiff.h"

#include <algorithm>
#include <sstream>

#include "base/Address.h"
#include "hosts/embedded/Palette.h"

namespace tf::embedded::io::test {

namespace {

// Auto colours are kept unchanged; every other kind becomes the plain RGB that ResolveRgb gives
// for the given role.
Color Shown(const Color& c, ColorRole role) {
  return c.kind == Color::Kind::Auto ? c : Color::FromRgb(ResolveRgb(c, role));
}

// Works on a copy and returns it. The number format id is zeroed because DiffSheets compares the
// format code text separately, so books that number the same code differently are not reported.
CellStyle Normal(CellStyle s) {
  s.font.color = Shown(s.font.color, ColorRole::Text);
  s.fill.color = Shown(s.fill.color, ColorRole::Fill);
  s.fill.patternColor = Shown(s.fill.patternColor, ColorRole::Text);
  for (BorderLine* l : {&s.borders.left, &s.borders.right, &s.borders.top, &s.borders.bottom, &s.borders.diagonal}) {
    l->color = Shown(l->color, ColorRole::Text);
  }
  s.numberFormat = 0;  // compared by code
  return s;
}

// Applies the same colour normalisation to a conditional format's style, which has no number
// format id to clear.
DiffStyle Normal(DiffStyle d) {
  d.fontColor = Shown(d.fontColor, ColorRole::Text);
  d.fill.color = Shown(d.fill.color, ColorRole::Fill);
  d.fill.patternColor = Shown(d.fill.patternColor, ColorRole::Text);
  for (BorderLine* l : {&d.borders.left, &d.borders.right, &d.borders.top, &d.borders.bottom, &d.borders.diagonal}) {
    l->color = Shown(l->color, ColorRole::Text);
  }
  return d;
}

// Writes the type name, a colon and the value. Errors appear as their integer code, and numbers
// use 17 significant digits so values differing only in the last bit print differently.
std::string Show(const Variant& v) {
  std::ostringstream o;
  o << v.TypeName() << ":";
  if (v.IsString()) o << v.Text();
  else if (v.IsError()) o << static_cast<int>(v.Error());
  else o.precision(17), o << v.Number();
  return o.str();
}

std::string AreaText(const Area& a) { return RangeAddress(a.row1, a.col1, a.row2, a.col2); }

// Collects messages in out. Same reports only the label, which suits types with no text form,
// while Text and Num also show both values.
class Differ {
 public:
  std::vector<std::string> out;
  template <class T>
  void Same(const std::string& what, const T& x, const T& y) {
    if (!(x == y)) out.push_back(what + " differs");
  }
  void Text(const std::string& what, const std::string& x, const std::string& y) {
    if (x != y) out.push_back(what + ": \"" + x + "\" vs \"" + y + "\"");
  }
  void Num(const std::string& what, double x, double y) {
    // to_string keeps six decimals, so two close numbers found different by the exact != may still
    // print alike.
    if (x != y) out.push_back(what + ": " + std::to_string(x) + " vs " + std::to_string(y));
  }
};

void DiffSheets(Differ& d, const Sheet& a, const Sheet& b) {
  // Every message starts with sheet a's name, so a sheet renamed in b is labelled with its name in
  // a.
  const std::string n = "sheet " + a.Name() + ": ";
  d.Text(n + "name", a.Name(), b.Name());
  d.Same(n + "visibility", a.visibility, b.visibility);
  // Scans to the larger of the two column counts, and in each column to the longer of its two
  // lengths, so a cell present in only one book is still visited.
  const std::int32_t cols = std::max(a.ColumnSlots(), b.ColumnSlots());
  for (std::int32_t c = 1; c <= cols; ++c) {
    const std::int32_t rows = static_cast<std::int32_t>(std::max(a.Column(c).size(), b.Column(c).size()));
    for (std::int32_t r = 1; r <= rows; ++r) {
      const Cell& x = a.At(r, c);
      const Cell& y = b.At(r, c);
      const std::string at = n + CellAddress(r, c) + " ";
      // Cells unused in both books are skipped; a cell used in either book is compared in full.
      if (!x.IsUsed() && !y.IsUsed()) continue;
      if (a.ValueOf(x) != b.ValueOf(y)) d.out.push_back(at + "value " + Show(a.ValueOf(x)) + " vs " + Show(b.ValueOf(y)));
      d.Text(at + "number format", a.Parent().styles.NumberFormatOf(x.style), b.Parent().styles.NumberFormatOf(y.style));
      if (!(Normal(a.Parent().styles.Get(x.style)) == Normal(b.Parent().styles.Get(y.style)))) d.out.push_back(at + "format differs");
      const Formula* fx = a.FindFormula(r, c);
      const Formula* fy = b.FindFormula(r, c);
      // A formula present in only one book is reported once. The array area is checked only when
      // a's formula is an array, since a mismatch in the flag itself is reported just before.
      if ((fx == nullptr) != (fy == nullptr)) {
        d.out.push_back(at + "formula present in one only");
      } else if (fx != nullptr) {
        d.Text(at + "formula", fx->text, fy->text);
        d.Same(at + "formula cached", fx->cached, fy->cached);
        d.Same(at + "array", fx->array, fy->array);
        if (fx->array) d.Same(at + "array area", fx->arrayArea, fy->arrayArea);
      }
    }
  }
  // Rows and then columns run to the larger slot count of the two sheets, like the cell scan.
  const std::int32_t rowSlots = std::max(a.RowSlots(), b.RowSlots());
  for (std::int32_t r = 1; r <= rowSlots; ++r) {
    d.Num(n + "height of row " + std::to_string(r), a.RowHeight(r), b.RowHeight(r));
    d.Same(n + "custom height of row " + std::to_string(r), a.Row(r).customHeight, b.Row(r).customHeight);
    d.Same(n + "hidden row " + std::to_string(r), a.IsRowHidden(r), b.IsRowHidden(r));
  }
  const std::int32_t colSlots = std::max(a.ColSlots(), b.ColSlots());
  for (std::int32_t c = 1; c <= colSlots; ++c) {
    d.Num(n + "width of column " + std::to_string(c), a.ColumnWidth(c), b.ColumnWidth(c));
    d.Same(n + "hidden column " + std::to_string(c), a.IsColumnHidden(c), b.IsColumnHidden(c));
  }
  // Runs are looked up in b by row, so a run that exists only in b shows up only through this
  // count message.
  if (a.blankRuns.size() != b.blankRuns.size()) d.out.push_back(n + "runs of formatted empty cells differ in number");
  for (const auto& [row, run] : a.blankRuns) {
    auto it = b.blankRuns.find(row);
    if (it == b.blankRuns.end() || it->second.first != run.first || it->second.last != run.last ||
        !(Normal(a.Parent().styles.Get(run.style)) == Normal(b.Parent().styles.Get(it->second.style)))) {
      d.out.push_back(n + "run of formatted empty cells in row " + std::to_string(row) + " differs");
    }
  }
  d.Num(n + "default row height", a.defaultRowHeight, b.defaultRowHeight);
  d.Num(n + "default column width", a.defaultColWidth, b.defaultColWidth);
  // Comments are looked up by position, so extra comments in b show up only through the count.
  if (a.comments.size() != b.comments.size()) d.out.push_back(n + "comment count differs");
  for (const auto& [pos, c] : a.comments) {
    auto it = b.comments.find(pos);
    if (it == b.comments.end()) {
      d.out.push_back(n + "comment at " + CellAddress(pos.row, pos.col) + " missing");
      continue;
    }
    d.Text(n + "comment text", c.text, it->second.text);
    d.Text(n + "comment author", c.author, it->second.author);
    d.Same(n + "comment visible", c.visible, it->second.visible);
  }
  // Hyperlinks are paired by index only when the counts match, so the same links stored in another
  // order are reported.
  if (a.hyperlinks.size() != b.hyperlinks.size()) {
    d.out.push_back(n + "hyperlink count differs");
  } else {
    for (std::size_t i = 0; i < a.hyperlinks.size(); ++i) {
      const Hyperlink& x = a.hyperlinks[i];
      const Hyperlink& y = b.hyperlinks[i];
      d.Text(n + "hyperlink area", AreaText(x.area), AreaText(y.area));
      d.Text(n + "hyperlink address", x.address, y.address);
      d.Text(n + "hyperlink place", x.subAddress, y.subAddress);
      d.Text(n + "hyperlink tip", x.tooltip, y.tooltip);
    }
  }
  d.Same(n + "merged cells", a.merged, b.merged);
  // Tables are paired by index. Their columns are compared up to the shorter list, since a
  // difference in length is already reported as the column count.
  if (a.tables.size() != b.tables.size()) {
    d.out.push_back(n + "table count differs");
  } else {
    for (std::size_t i = 0; i < a.tables.size(); ++i) {
      const Table& x = a.tables[i];
      const Table& y = b.tables[i];
      const std::string t = n + "table " + x.name + " ";
      d.Text(t + "name", x.name, y.name);
      d.Text(t + "range", AreaText(x.range), AreaText(y.range));
      d.Same(t + "header row", x.headerRow, y.headerRow);
      d.Same(t + "totals row", x.totalsRow, y.totalsRow);
      d.Same(t + "filter", x.autoFilter, y.autoFilter);
      d.Text(t + "style", x.styleName, y.styleName);
      d.Same(t + "stripes", x.showRowStripes, y.showRowStripes);
      d.Same(t + "column count", x.columns.size(), y.columns.size());
      for (std::size_t k = 0; k < std::min(x.columns.size(), y.columns.size()); ++k) {
        d.Text(t + "column", x.columns[k].name, y.columns[k].name);
        d.Text(t + "totals function", x.columns[k].totalsFunction, y.columns[k].totalsFunction);
        d.Text(t + "totals label", x.columns[k].totalsLabel, y.columns[k].totalsLabel);
        d.Text(t + "calculated formula", x.columns[k].calculatedFormula, y.columns[k].calculatedFormula);
      }
    }
  }
  if (a.autoFilter.has_value() != b.autoFilter.has_value()) {
    d.out.push_back(n + "auto-filter present in one only");
  } else if (a.autoFilter) {
    d.Same(n + "auto-filter range", a.autoFilter->range, b.autoFilter->range);
    // Criteria are compared by column: their order means nothing.
    auto byField = [](std::vector<FilterColumn> v) {
      std::stable_sort(v.begin(), v.end(), [](const FilterColumn& x, const FilterColumn& y) { return x.field < y.field; });
      return v;
    };
    const auto ca = byField(a.autoFilter->columns);
    const auto cb = byField(b.autoFilter->columns);
    if (ca.size() != cb.size()) {
      d.out.push_back(n + "auto-filter criteria count differs");
    } else {
      for (std::size_t i = 0; i < ca.size(); ++i) {
        const FilterColumn& x = ca[i];
        const FilterColumn& y = cb[i];
        d.Same(n + "filter field", x.field, y.field);
        d.Text(n + "filter criteria 1", x.criteria1, y.criteria1);
        d.Text(n + "filter criteria 2", x.criteria2, y.criteria2);
        d.Same(n + "filter operator", x.op, y.op);
      }
    }
  }
  // Rules are compared in the order of their priority (the numbers themselves may be renumbered).
  auto byPriority = [](std::vector<ConditionalFormat> v) {
    std::stable_sort(v.begin(), v.end(), [](const ConditionalFormat& x, const ConditionalFormat& y) { return x.priority < y.priority; });
    return v;
  };
  // Priorities set the order only and are never compared: rules with priorities 1 and 2 in a match
  // rules with 5 and 9 in b if the rules themselves agree.
  const auto ra = byPriority(a.conditionalFormats);
  const auto rb = byPriority(b.conditionalFormats);
  if (ra.size() != rb.size()) {
    d.out.push_back(n + "conditional format count differs");
  } else {
    for (std::size_t i = 0; i < ra.size(); ++i) {
      const ConditionalFormat& x = ra[i];
      const ConditionalFormat& y = rb[i];
      d.Same(n + "rule areas", x.areas, y.areas);
      d.Same(n + "rule type", x.type, y.type);
      d.Same(n + "rule operator", x.op, y.op);
      d.Text(n + "rule formula 1", x.formula1, y.formula1);
      d.Text(n + "rule formula 2", x.formula2, y.formula2);
      d.Same(n + "rule stop", x.stopIfTrue, y.stopIfTrue);
      if (!(Normal(x.format) == Normal(y.format))) d.out.push_back(n + "rule format differs");
    }
  }
  d.Same(n + "frozen", a.view.frozen, b.view.frozen);
  d.Same(n + "split rows", a.view.splitRows, b.view.splitRows);
  d.Same(n + "split columns", a.view.splitCols, b.view.splitCols);
  // The pane corner is checked only when a is frozen; a mismatch in the frozen flag is already
  // reported on the line above.
  if (a.view.frozen) d.Same(n + "pane top left", a.view.paneTopLeft, b.view.paneTopLeft);
  d.Same(n + "grid lines", a.view.showGridLines, b.view.showGridLines);
  d.Same(n + "zeros", a.view.showZeros, b.view.showZeros);
  d.Same(n + "formulas shown", a.view.showFormulas, b.view.showFormulas);
  d.Same(n + "headings", a.view.showHeadings, b.view.showHeadings);
  d.Same(n + "right to left", a.view.rightToLeft, b.view.rightToLeft);
  d.Same(n + "zoom", a.view.zoom, b.view.zoom);
  // Tab colours also go through Shown, resolved in the text role.
  d.Same(n + "tab colour", Shown(a.tabColor, ColorRole::Text), Shown(b.tabColor, ColorRole::Text));
  d.Same(n + "protection", a.protection.contents, b.protection.contents);
  d.Same(n + "protected objects", a.protection.objects, b.protection.objects);
  d.Text(n + "protection hash", a.protection.legacyHash, b.protection.legacyHash);
  d.Text(n + "protection algorithm", a.protection.algorithm, b.protection.algorithm);
  d.Text(n + "protection hash value", a.protection.hashValue, b.protection.hashValue);
  d.Text(n + "left header", a.page.leftHeader, b.page.leftHeader);
  d.Text(n + "centre header", a.page.centerHeader, b.page.centerHeader);
  d.Text(n + "right header", a.page.rightHeader, b.page.rightHeader);
  d.Text(n + "left footer", a.page.leftFooter, b.page.leftFooter);
  d.Text(n + "centre footer", a.page.centerFooter, b.page.centerFooter);
  d.Text(n + "right footer", a.page.rightFooter, b.page.rightFooter);
  d.Same(n + "landscape", a.page.landscape, b.page.landscape);
  d.Same(n + "paper", a.page.paperSize, b.page.paperSize);
  d.Same(n + "row breaks", a.page.rowBreaks, b.page.rowBreaks);
  d.Num(n + "left margin", a.page.leftMargin, b.page.leftMargin);
  d.Num(n + "top margin", a.page.topMargin, b.page.topMargin);
  d.Num(n + "header margin", a.page.headerMargin, b.page.headerMargin);
  d.Num(n + "footer margin", a.page.footerMargin, b.page.footerMargin);
}

}  // namespace

// If the sheet counts differ, this returns at once with only that message, because everything
// below pairs sheets by index.
std::vector<std::string> DiffBooks(const Book& a, const Book& b) {
  Differ d;
  d.Same("sheet count", a.SheetCount(), b.SheetCount());
  if (a.SheetCount() != b.SheetCount()) return d.out;
  d.Same("active sheet", a.activeSheet, b.activeSheet);
  d.Same("1904 dates", a.date1904, b.date1904);
  d.Same("structure protection", a.protection.structure, b.protection.structure);
  d.Text("workbook password hash", a.protection.legacyHash, b.protection.legacyHash);
  d.Same("VBA project", a.vbaProject, b.vbaProject);
  // A book without a theme of its own is written with the standard one.
  if (!a.themePart.empty()) d.Same("theme part", a.themePart, b.themePart);
  // Only style 0's font is compared at book level; every other style is checked through the cells
  // that use it.
  if (!(a.styles.Get(0).font == b.styles.Get(0).font)) d.out.push_back("default font differs");
  d.Same("links to other workbooks", a.externalLinks.size(), b.externalLinks.size());
  // Link parts are compared up to the shorter list; a difference in length is already reported
  // just above.
  for (std::size_t i = 0; i < std::min(a.externalLinks.size(), b.externalLinks.size()); ++i) {
    d.Same("link part", a.externalLinks[i].part, b.externalLinks[i].part);
    d.Same("link relationships", a.externalLinks[i].rels, b.externalLinks[i].rels);
  }
  for (std::int32_t i = 0; i < a.SheetCount(); ++i) DiffSheets(d, a.SheetAt(i), b.SheetAt(i));
  if (a.names.size() != b.names.size()) {
    d.out.push_back("defined name count differs");
  } else {
    // Names are paired by index, so order matters. Scope is compared by sheet name, with empty
    // text when SheetById finds no sheet, so matching sheet names count as the same scope whatever
    // their ids.
    for (std::size_t i = 0; i < a.names.size(); ++i) {
      d.Text("name", a.names[i].name, b.names[i].name);
      d.Text("name " + a.names[i].name + " refers to", a.names[i].refersTo, b.names[i].refersTo);
      d.Same("name " + a.names[i].name + " hidden", a.names[i].hidden, b.names[i].hidden);
      d.Text("name " + a.names[i].name + " comment", a.names[i].comment, b.names[i].comment);
      const Sheet* sa = a.SheetById(a.names[i].scopeSheet);
      const Sheet* sb = b.SheetById(b.names[i].scopeSheet);
      d.Text("name " + a.names[i].name + " scope", sa ? sa->Name() : "", sb ? sb->Name() : "");
    }
  }
  const DocumentProperties& p = a.properties;
  const DocumentProperties& q = b.properties;
  d.Text("title", p.title, q.title);
  d.Text("subject", p.subject, q.subject);
  d.Text("author", p.author, q.author);
  d.Text("keywords", p.keywords, q.keywords);
  d.Text("comments", p.comments, q.comments);
  d.Text("last author", p.lastAuthor, q.lastAuthor);
  d.Text("category", p.category, q.category);
  d.Text("status", p.contentStatus, q.contentStatus);
  d.Text("revision", p.revision, q.revision);
  d.Text("company", p.company, q.company);
  d.Text("manager", p.manager, q.manager);
  d.Text("hyperlink base", p.hyperlinkBase, q.hyperlinkBase);
  d.Text("template", p.templateName, q.templateName);
  // The created time is compared only when a's value is a date, while modified and last printed
  // are always compared.
  if (p.created.IsDate()) d.Same("created", p.created, q.created);
  d.Same("modified", p.modified, q.modified);
  d.Same("last printed", p.lastPrinted, q.lastPrinted);
  if (p.custom.size() != q.custom.size()) {
    d.out.push_back("custom property count differs");
  } else {
    // Custom properties are paired by index; a value mismatch is reported without printing the
    // values.
    for (std::size_t i = 0; i < p.custom.size(); ++i) {
      d.Text("custom property", p.custom[i].name, q.custom[i].name);
      if (p.custom[i].value != q.custom[i].value) d.out.push_back("custom property " + p.custom[i].name + " value differs");
    }
  }
  return d.out;
}

}  // namespace tf::embedded::io::test

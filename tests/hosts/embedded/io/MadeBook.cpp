// A workbook made through the model with one of everything the writer has to carry, shared by
// the round-trip and outside-client tests.
#include "TestFiles.h"

#include "base/DateSerial.h"
#include "hosts/embedded/Book.h"

namespace tf::embedded::io::test {

namespace {
// Each style starts as a default CellStyle with only its number format set through InternFormat.
// `edit` then changes it when one is given, and the result goes to b.styles.Intern, whose id the
// cells and columns below use. `edit` is a plain function pointer, so every lambda passed here
// must capture nothing.
StyleId StyleWith(Book& b, const std::string& format, void (*edit)(CellStyle&) = nullptr) {
  CellStyle s;
  s.numberFormat = b.styles.InternFormat(format);
  if (edit) edit(s);
  return b.styles.Intern(s);
}

}  // namespace

std::unique_ptr<Book> MakeBook() {
  auto book = std::make_unique<Book>();
  Book& b = *book;
  Sheet& s = b.AddSheet("Data");
  const StyleId date = StyleWith(b, "m/d/yyyy");
  const StyleId money = StyleWith(b, "#,##0.00");
  // One style sets font, fill, both border sides, alignment and the locked flag together. A single
  // cell (A1, and the blank A8) therefore carries nearly every style field with a value other than
  // the default.
  const StyleId fancy = StyleWith(b, "General", [](CellStyle& c) {
    c.font.bold = true;
    c.font.italic = true;
    c.font.name = "Arial";
    c.font.size = 12;
    c.font.underline = Underline::Double;
    c.font.color = Color::FromRgb(0x1F4E79);
    c.fill.pattern = FillPattern::Solid;
    c.fill.color = Color::FromRgb(0xFFF2CC);
    c.borders.bottom = {BorderStyle::Medium, Color::FromRgb(0xFF0000)};
    c.borders.left = {BorderStyle::Thin, Color::Auto()};
    c.alignment.horizontal = HAlign::Center;
    c.alignment.vertical = VAlign::Top;
    c.alignment.wrapText = true;
    c.alignment.rotation = 135;
    c.locked = false;
  });
  // This fill mixes colour kinds: a theme colour with a tint for the fill and an indexed colour
  // for the pattern. The RGB colours elsewhere make the third kind.
  const StyleId patterned = StyleWith(b, "0.0%", [](CellStyle& c) {
    c.fill.pattern = FillPattern::LightGrid;
    c.fill.color = Color::FromTheme(4, 0.4);
    c.fill.patternColor = Color::FromIndex(10);
    c.alignment.indent = 2;
    c.alignment.horizontal = HAlign::Left;
  });
  // D2 holds the text "00123" with this style, so the text format and the quote-prefix flag both
  // travel with a value that looks like a number.
  const StyleId quoted = StyleWith(b, "@", [](CellStyle& c) { c.quotePrefix = true; });
  s.SetText(1, 1, "Vendor", fancy);
  s.SetText(1, 2, "Amount");
  s.SetText(1, 3, "Date");
  s.SetText(1, 4, "Note");
  // A comma, doubled-up quotes and a line break in one value must all be escaped to survive CSV
  // and XML.
  s.SetText(2, 1, "Acme, \"Ltd\"\nsecond line");
  s.SetNumber(2, 2, 1234.5678, money);
  s.SetNumber(2, 3, DateSerial(2024, 2, 29), date);
  s.SetText(2, 4, "00123", quoted);
  s.SetNumber(3, 2, 0.125, patterned);
  s.SetBoolean(3, 3, false);
  s.SetError(3, 4, ErrorCode::NA);
  s.SetText(3, 1, "");  // an empty text is a value
  // The tab, the control character and a run in the format's own _xHHHH_ escape form all have to
  // be written so that they read back as the same text.
  s.SetText(4, 1, "tab\there _x0041_ \x01 ctrl");
  // Formulas with results of every type, one never calculated, and an array formula.
  s.SetNumber(5, 2, 1236.5678);
  // Each formula's result is stored in the cell before SetFormula, and the flag is true wherever
  // one was stored. For example, B5 holds 1236.5678 = B2 (1234.5678) + 2. Only F5 gets false and
  // has no stored value.
  s.SetFormula(5, 2, "=B2+2", true);
  s.SetText(5, 3, "Acme");
  s.SetFormula(5, 3, "=LEFT(A2,4)", true);
  s.SetBoolean(5, 4, true);
  s.SetFormula(5, 4, "=B2>0", true);
  s.SetError(5, 5, ErrorCode::Div0);
  s.SetFormula(5, 5, "=1/0", true);
  s.SetFormula(5, 6, "=B2*3", false);
  s.SetNumber(6, 2, 2469.1356);
  // The array result is spread over B6:B7: 2469.1356 = 1234.5678 × 2 and 0.25 = 0.125 × 2. The
  // array flag and area are set on the entry that SetFormula made.
  s.SetFormula(6, 2, "=B2:B3*2", true);
  s.formulas[{6, 2}].array = true;
  s.formulas[{6, 2}].arrayArea = Area{6, 2, 7, 2};
  s.SetNumber(7, 2, 0.25);
  s.SetText(6, 3, "x");
  s.SetFormula(6, 3, "=STDEV.S(B2:B3)&\"\"", true);
  // A cell with a format but no value.
  s.SetBlank(8, 1, fancy);

  // Row 9 is hidden here, then set back to visible and marked filtered below. It ends up as a row
  // hidden by the filter, not by hand.
  s.MutableRow(2).customHeight = true;
  s.MutableRow(2).height = 31.5;
  s.MutableRow(9).hidden = true;
  s.MutableCol(1).customWidth = true;
  s.MutableCol(1).width = 24.57;
  s.MutableCol(5).hidden = true;
  s.MutableCol(6).customWidth = true;
  // A custom width of 0.5 keeps a column almost closed while it stays visible. Column G instead
  // carries only a style.
  s.MutableCol(6).width = 0.5;
  s.MutableCol(7).hasStyle = true;
  s.MutableCol(7).style = money;
  // The two comments differ in author, line breaks and the third flag, so each of these must
  // round-trip.
  s.comments[{1, 1}] = Comment{"Ann", "Check vendor\nnames", true};
  s.comments[{2, 2}] = Comment{"", "no author", false};
  // One link is external, with a query string and a tooltip, on D1. The other is internal, points
  // into the hidden sheet and spans D2:D3.
  s.hyperlinks.push_back(Hyperlink{Area::Cell(1, 4), "https://example.com/path?q=1", "", "", "tip"});
  s.hyperlinks.push_back(Hyperlink{Area{2, 4, 3, 4}, "", "Hidden!A1", "", ""});
  s.merged.push_back(Area{10, 1, 11, 3});
  s.autoFilter = AutoFilter{Area{1, 1, 9, 4}, {FilterColumn{2, ">5", "<=10", 1}, FilterColumn{1, "=Acme", "=Globex", 2}}};
  s.MutableRow(9).hidden = false;
  s.MutableRow(9).filtered = true;
  // There are two rules with different formatting. The expression rule sets bold, a solid fill and
  // a font colour at priority 1. The second rule covers two separate areas with two bounds, italic
  // text, a patterned fill with its own pattern colour and a top border, and sets stopIfTrue.
  ConditionalFormat expr;
  expr.areas = {Area{2, 1, 9, 4}};
  expr.type = 2;
  expr.formula1 = "=$B2>1000";
  expr.format.hasBold = true;
  expr.format.bold = true;
  expr.format.hasFill = true;
  expr.format.fill.pattern = FillPattern::Solid;
  expr.format.fill.color = Color::FromRgb(0xFFC7CE);
  expr.format.hasFontColor = true;
  expr.format.fontColor = Color::FromRgb(0x9C0006);
  expr.priority = 1;
  s.conditionalFormats.push_back(expr);
  ConditionalFormat between;
  between.areas = {Area{2, 2, 9, 2}, Area{2, 5, 9, 5}};
  between.type = 1;
  between.op = 1;
  between.formula1 = "=1";
  between.formula2 = "=10";
  between.format.hasItalic = true;
  between.format.italic = true;
  between.format.hasFill = true;
  between.format.fill.pattern = FillPattern::LightGray;
  between.format.fill.color = Color::FromRgb(0xDDEBF7);
  between.format.fill.patternColor = Color::FromRgb(0x1F4E79);
  between.format.hasBorders = true;
  between.format.borders.top = {BorderStyle::Thin, Color::FromRgb(0x808080)};
  between.priority = 2;
  between.stopIfTrue = true;
  s.conditionalFormats.push_back(between);
  s.view.frozen = true;
  s.view.splitRows = 1;
  s.view.splitCols = 1;
  s.view.paneTopLeft = CellPos{2, 2};
  s.view.zoom = 120;
  s.view.showGridLines = false;
  s.view.showFormulas = true;
  s.view.showHeadings = false;
  s.tabColor = Color::FromRgb(0x00B050);
  // Data is protected with a legacy hash. "Secret sheet" below uses the algorithm, hash, salt and
  // spin-count fields instead, so both kinds are written.
  s.protection.contents = true;
  s.protection.objects = true;
  s.protection.scenarios = true;
  s.protection.legacyHash = "CC1A";
  s.page.landscape = true;
  s.page.paperSize = 9;
  s.page.leftHeader = "Audit &D";
  s.page.centerHeader = "Payables";
  s.page.rightFooter = "Page &P of &N";
  s.page.rowBreaks = {21};
  s.page.leftMargin = 0.25;
  s.page.topMargin = 1.0;
  s.page.headerMargin = 0.5;
  s.page.footerMargin = 0.4;
  s.defaultRowHeight = 16.5;

  Sheet& hidden = b.AddSheet("Hidden");
  hidden.page.footerMargin = 0.6;  // a distance without a footer
  hidden.visibility = SheetVisibility::Hidden;
  hidden.SetNumber(1, 1, 42);
  hidden.defaultColWidth = 12.0;
  // This sheet is very hidden rather than hidden, and its protection fields are copied as given
  // without being read.
  Sheet& secret = b.AddSheet("Secret sheet");
  secret.visibility = SheetVisibility::VeryHidden;
  secret.SetText(1, 1, "very hidden");
  secret.protection.contents = true;
  secret.protection.algorithm = "SHA-512";
  secret.protection.hashValue = "YWJjZGVmZ2g=";
  secret.protection.saltValue = "c2FsdA==";
  secret.protection.spinCount = 100000;

  // The third field is 0 for the first two names and a sheet's Id for the last two, giving both
  // workbook and sheet scopes. Only LocalList sets the flag, and only Rate has a comment.
  b.names.push_back(DefinedName{"Rate", "=0.2", 0, false, "VAT rate"});
  b.names.push_back(DefinedName{"Amounts", "=Data!$B$2:$B$9", 0, false, ""});
  b.names.push_back(DefinedName{"LocalList", "='Secret sheet'!$A$1:$A$3", secret.Id(), true, ""});
  b.names.push_back(DefinedName{"_xlnm.Print_Area", "=Data!$A$1:$D$9", s.Id(), false, ""});
  // The ampersand and the angle brackets in these properties must be escaped in the XML.
  b.properties.title = "Payables & receipts";
  b.properties.subject = "Audit";
  b.properties.author = "Ann";
  b.properties.lastAuthor = "Bob";
  b.properties.keywords = "ap; 2024";
  b.properties.comments = "Made <by> tests";
  b.properties.category = "Finance";
  b.properties.contentStatus = "Draft";
  b.properties.revision = "3";
  b.properties.company = "Acme";
  b.properties.manager = "Cy";
  // The creation date has a time part, and the custom properties cover four Variant kinds: text,
  // number, boolean and date.
  b.properties.created = Variant::Date(DateSerial(2024, 3, 1) + TimeSerial(9, 30, 0));
  b.properties.modified = Variant::Date(DateSerial(2024, 3, 2));
  b.properties.custom.push_back(CustomProperty{"Client", Variant("Globex")});
  b.properties.custom.push_back(CustomProperty{"Year", Variant(2024.0)});
  b.properties.custom.push_back(CustomProperty{"Final", Variant(true)});
  b.properties.custom.push_back(CustomProperty{"Due", Variant::Date(DateSerial(2024, 6, 30))});
  b.protection.structure = true;
  b.protection.legacyHash = "ABCD";
  b.activeSheet = 0;
  return book;
}

}  // namespace tf::embedded::io::test

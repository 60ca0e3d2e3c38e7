/*
 * Builds in-memory workbook packages for tests: a theme taken from the writer's own output, a
 * styles part keyed to theme colours, a workbook with a table and structured references, one that
 * reads another workbook through a link, and one that combines all of these. Each builder starts
 * from MinimalWorkbook's parts and then overwrites parts by name or adds them with AddPart, which
 * is given the part that refers, a relationship id, a type, a target and the new part's name and
 * content. OwnTheme needs a scratch directory because it saves a book and reads the theme back.
 * KeptWorkbook adds the theme text it is given unchanged.
 */
#include "KeptWorkbook.h"

#include "TestFiles.h"
#include "hosts/embedded/Book.h"
#include "hosts/embedded/io/FileLayer.h"
#include "hosts/embedded/io/xlsx/OoxmlText.h"

namespace tf::embedded::io::test {

// A complete theme part (the writer's own, as every file we write carries one) with another
// first accent colour and another body font.
std::string OwnTheme(const ScratchDir& dir) {
  // A one-sheet book is saved only to get the writer's theme part; a failed save yields an empty
  // string.
  Book b;
  b.AddSheet("S");
  if (!FileLayer().Save(b, dir.File("plain.xlsx"), {}).ok) return {};
  std::string theme = ReadPart(dir.File("plain.xlsx"), "xl/theme/theme1.xml");
  // The marker is 27 characters long, so accent + 27 is the first of the six hex digits of the
  // first accent colour.
  const std::size_t accent = theme.find("<a:accent1><a:srgbClr val=\"");
  if (accent == std::string::npos) return {};
  theme.replace(accent + 27, 6, "123456");
  // The marker is 32 characters long up to the typeface's opening quote, and the 7 characters
  // after it are the old typeface name, replaced by a longer one.
  const std::size_t minor = theme.find("<a:minorFont><a:latin typeface=\"Calibri\"");
  if (minor == std::string::npos) return {};
  theme.replace(minor + 32, 7, "Aptos Narrow");
  return theme;
}

std::string ThemedStyles() {
  // Fonts 0 and 2 take theme colours and font 0 follows the minor scheme; the first two fills are
  // the none and gray125 patterns, so the solid theme fill is index 2. The four cell formats map
  // style 1 to font 1, style 2 to font 2 and style 3 to fill 2.
  return "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><fonts count=\"3\">"
         "<font><sz val=\"12\"/><color theme=\"1\"/><name val=\"Aptos Narrow\"/><family val=\"2\"/><scheme val=\"minor\"/></font>"
         "<font><sz val=\"11\"/><color theme=\"1\"/><name val=\"Calibri\"/><family val=\"2\"/></font>"
         "<font><b/><sz val=\"12\"/><color theme=\"4\" tint=\"0.39997558519241921\"/><name val=\"Aptos Narrow\"/><family val=\"2\"/></font>"
         "</fonts><fills count=\"3\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill>"
         "<fill><patternFill patternType=\"solid\"><fgColor theme=\"5\" tint=\"-0.249977111117893\"/></patternFill></fill></fills>"
         "<borders count=\"1\"><border/></borders><cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
         "<cellXfs count=\"4\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/><xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\"/>"
         "<xf numFmtId=\"0\" fontId=\"2\" fillId=\"0\" borderId=\"0\"/><xf numFmtId=\"0\" fontId=\"0\" fillId=\"2\" borderId=\"0\"/></cellXfs>"
         "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles></styleSheet>";
}

// A sheet "Data" with the table "Sales" over A1:C5: a header row, three data rows, a totals
// row, a calculated column; formulas and a name that refer to it.
Parts TableWorkbook() {
  Parts parts = MinimalWorkbook();
  parts["xl/workbook.xml"] =
      "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
      "<sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
      "<definedNames><definedName name=\"Amounts\">Sales[Amount]</definedName></definedNames></workbook>";
  // Builds one data row: region as inline text in A, amount in B, and in C the calculated column's
  // formula with twice the amount as its cached value.
  auto row = [](int r, const std::string& region, double amount) {
    const std::string n = std::to_string(r);
    return "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"inlineStr\"><is><t>" + region + "</t></is></c><c r=\"B" + n + "\"><v>" +
           NumberText(amount) + "</v></c><c r=\"C" + n + "\"><f>Sales[[#This Row],[Amount]]*2</f><v>" + NumberText(amount * 2) + "</v></c></row>";
  };
  // The totals row caches 400, the sum of 100, 250 and 50; the formulas use the table's display
  // name "Sales", not its name "Table1".
  parts["xl/worksheets/sheet1.xml"] = SheetXml(
      "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Region</t></is></c><c r=\"B1\" t=\"inlineStr\"><is><t>Amount</t></is></c>"
      "<c r=\"C1\" t=\"inlineStr\"><is><t>Double</t></is></c></row>" +
          row(2, "East", 100) + row(3, "West", 250) + row(4, "North", 50) +
          "<row r=\"5\"><c r=\"A5\" t=\"inlineStr\"><is><t>Total</t></is></c><c r=\"B5\"><f>SUBTOTAL(109,Sales[Amount])</f><v>400</v></c></row>"
          "<row r=\"7\"><c r=\"E7\"><f>SUM(Sales[Amount])/COUNT(Sales[[#Data],[Amount]:[Double]])</f><v>100</v></c></row>",
      "<tableParts count=\"1\"><tablePart r:id=\"rId7\"/></tableParts>");
  // The table spans A1:C5 with one totals row, so its filter range A1:C4 leaves row 5 out; the
  // relationship id rId7 matches the sheet's tablePart.
  AddPart(parts, "xl/worksheets/sheet1.xml", "rId7", "table", "../tables/table1.xml", "xl/tables/table1.xml",
         "<table xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" id=\"1\" name=\"Table1\" displayName=\"Sales\" "
                "ref=\"A1:C5\" totalsRowCount=\"1\"><autoFilter ref=\"A1:C4\"/><tableColumns count=\"3\">"
         "<tableColumn id=\"1\" name=\"Region\" totalsRowLabel=\"Total\"/><tableColumn id=\"2\" name=\"Amount\" totalsRowFunction=\"sum\"/>"
         "<tableColumn id=\"3\" name=\"Double\"><calculatedColumnFormula>Sales[[#This Row],[Amount]]*2</calculatedColumnFormula></tableColumn>"
         "</tableColumns><tableStyleInfo name=\"TableStyleMedium9\" showFirstColumn=\"0\" showLastColumn=\"0\" showRowStripes=\"1\" "
                "showColumnStripes=\"0\"/></table>");
  return parts;
}

// A workbook whose A1 and the name "Rate" read a cell of another workbook through a link.
const char* const kLinkPart =
    "<externalLink xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><externalBook r:id=\"rId1\"><sheetNames>"
    "<sheetName val=\"Rates\"/></sheetNames><sheetDataSet><sheetData sheetId=\"0\"><row r=\"1\"><cell r=\"A1\"><v>0.25</v></cell></row>"
    "</sheetData></sheetDataSet></externalBook></externalLink>";

Parts LinkedWorkbook(bool withPart) {
  // A1 caches 0.5, twice the 0.25 the link part holds for Rates!A1; B1 caches A1+1, 1.5.
  Parts parts = MinimalWorkbook("<row r=\"1\"><c r=\"A1\"><f>[1]Rates!$A$1*2</f><v>0.5</v></c><c r=\"B1\"><f>A1+1</f><v>1.5</v></c></row>");
  parts["xl/workbook.xml"] =
      "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
      "<sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets><externalReferences><externalReference r:id=\"rId5\"/>"
      "</externalReferences><definedNames><definedName name=\"Rate\">[1]Rates!$A$1</definedName></definedNames></workbook>";
  AddPart(parts, "xl/workbook.xml", "rId5", "externalLink", "externalLinks/externalLink1.xml", "xl/externalLinks/externalLink1.xml",
                kLinkPart);
  parts["xl/externalLinks/_rels/externalLink1.xml.rels"] =
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/externalLinkPath\" Target=\"rates.xlsx\" "
      "TargetMode=\"External\"/></Relationships>";
  // Without the part, the workbook's reference and the link's relationships remain, leaving a link
  // whose part is missing.
  if (!withPart) parts.erase("xl/externalLinks/externalLink1.xml");
  return parts;
}

Parts KeptWorkbook(const std::string& theme) {
  // The table workbook's sheet "Data" with a formula through the link, and a sheet "Look" with
  // the theme's colours, fonts and row heights.
  Parts parts = TableWorkbook();
  std::string& data = parts["xl/worksheets/sheet1.xml"];
  // Row 8 goes in before the end of sheetData so the sheet's rows stay in order after row 7.
  data.insert(data.find("</sheetData>"), "<row r=\"8\"><c r=\"E8\"><f>[1]Rates!$A$1*2</f><v>0.5</v></c></row>");
  // Replaces the table workbook's part to list both sheets, the external reference rId5 and both
  // names.
  parts["xl/workbook.xml"] =
      "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
      "<sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"Look\" sheetId=\"2\" r:id=\"rId2\"/></sheets>"
      "<externalReferences><externalReference r:id=\"rId5\"/></externalReferences><definedNames>"
      "<definedName name=\"Amounts\">Sales[Amount]</definedName><definedName name=\"Rate\">[1]Rates!$A$1</definedName>"
      "</definedNames></workbook>";
  // B1 to D1 use styles 1 to 3; row 2 has a height without customHeight while row 3's is marked
  // custom, and the tab colour and default row height come from the third argument.
  AddPart(parts, "xl/workbook.xml", "rId2", "worksheet", "worksheets/sheet2.xml", "xl/worksheets/sheet2.xml",
          SheetXml("<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\" s=\"1\"><v>2</v></c><c r=\"C1\" s=\"2\"><v>3</v></c>"
                   "<c r=\"D1\" s=\"3\"><v>4</v></c></row>"
                   "<row r=\"2\" ht=\"30\"><c r=\"A2\" t=\"inlineStr\"><is><t>wrapped\ntext</t></is></c></row>"
                   "<row r=\"3\" ht=\"500\" customHeight=\"1\"><c r=\"A3\"><v>3</v></c></row>",
                   "", "<sheetPr><tabColor theme=\"4\"/></sheetPr><sheetFormatPr defaultRowHeight=\"15.75\"/>"));
  // The linked workbook is built only to copy its link relationships part.
  const Parts linked = LinkedWorkbook(true);
  AddPart(parts, "xl/workbook.xml", "rId5", "externalLink", "externalLinks/externalLink1.xml", "xl/externalLinks/externalLink1.xml",
          kLinkPart);
  parts["xl/externalLinks/_rels/externalLink1.xml.rels"] = linked.at("xl/externalLinks/_rels/externalLink1.xml.rels");
  // The theme text is added as given, with no check that it is not empty.
  AddPart(parts, "xl/workbook.xml", "rId8", "theme", "theme/theme1.xml", "xl/theme/theme1.xml", theme);
  AddPart(parts, "xl/workbook.xml", "rId9", "styles", "styles.xml", "xl/styles.xml", ThemedStyles());
  return parts;
}

}  // namespace tf::embedded::io::test

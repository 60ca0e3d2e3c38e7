// A workbook package that holds one of everything the reader keeps (and a few things it does
// not), shared by the reader and round-trip tests.
#include "TestFiles.h"

namespace tf::embedded::io::test {

namespace {
// This is only the opening element. Every user appends Rel entries and closes it with
// "</Relationships>".
const char* kRels = "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
// The relationship type is appended to the officeDocument relationships namespace. Types from the
// package namespace, such as core-properties in _rels/.rels, are therefore written out by hand.
// Ids and targets go in unescaped.
std::string Rel(const std::string& id, const std::string& type, const std::string& target, bool external = false) {
  return "<Relationship Id=\"" + id + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/" + type +
         "\" Target=\"" + target + "\"" + (external ? " TargetMode=\"External\"" : "") + "/>";
}

// Styles: xf 1 a built-in date (14), xf 2 a custom date code, xf 3 bold red text with a
// yellow fill and a thin border, xf 4 a custom number code.
const char* kStyles =
    "<?xml version=\"1.0\"?><styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<numFmts count=\"2\"><numFmt numFmtId=\"164\" formatCode=\"yyyy\\-mm\\-dd\"/><numFmt numFmtId=\"165\" formatCode=\"#,##0.000\"/></numFmts>"
    "<fonts count=\"2\"><font><sz val=\"11\"/><color theme=\"1\"/><name val=\"Calibri\"/><family val=\"2\"/><scheme val=\"minor\"/></font>"
    "<font><b/><i/><sz val=\"14\"/><color rgb=\"FFFF0000\"/><name val=\"Arial\"/></font></fonts>"
    "<fills count=\"3\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill>"
    "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FFFFFF00\"/><bgColor indexed=\"64\"/></patternFill></fill></fills>"
    "<borders count=\"2\"><border><left/><right/><top/><bottom/><diagonal/></border>"
    "<border><left style=\"thin\"><color indexed=\"8\"/></left><right/><top/><bottom style=\"double\"/><diagonal/></border></borders>"
    "<cellXfs count=\"5\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
    "<xf numFmtId=\"14\" fontId=\"0\" fillId=\"0\" borderId=\"0\" applyNumberFormat=\"1\"/>"
    "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
    "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"2\" borderId=\"1\"><alignment horizontal=\"center\" wrapText=\"1\" textRotation=\"45\"/>"
    "<protection locked=\"0\"/></xf>"
    "<xf numFmtId=\"165\" fontId=\"0\" fillId=\"0\" borderId=\"0\" quotePrefix=\"1\"/></cellXfs>"
    "<dxfs count=\"1\"><dxf><font><b/><color rgb=\"FF9C0006\"/></font><fill><patternFill><bgColor rgb=\"FFFFC7CE\"/></patternFill></fill></dxf></dxfs>"
    "</styleSheet>";

// Strings 0 to 2 are used by A1, B1 and D1. The second has two runs, one of them bold, plus a
// phonetic run. The third holds a character in the _xHHHH_ escape form.
const char* kSst =
    "<?xml version=\"1.0\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"3\" uniqueCount=\"3\">"
    "<si><t>Vendor</t></si>"
    "<si><r><rPr><b/></rPr><t>Rich </t></r><r><t xml:space=\"preserve\">text</t></r><rPh sb=\"0\" eb=\"1\"><t>PHONETIC</t></rPh></si>"
    "<si><t>line_x000D_break</t></si></sst>";

}  // namespace

Parts RichWorkbook() {
  // Row 1 holds shared, inline and escaped strings. Row 2 has a number, a boolean, an error, two
  // styled date serials, an ISO date with t="d", a formatted value, and a styled cell with no
  // value. The master shared formula in A3 caches 3703.5 = 1234.5 × 2 + 1234.5, and A4 and A5
  // reuse it through si 0 with empty formulas. E3 has a formula with no cached value, and rows 6
  // to 8 are absent.
  const std::string data =
      "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c><c r=\"C1\" t=\"inlineStr\"><is><t>inline</t></is></c>"
      "<c r=\"D1\" t=\"s\"><v>2</v></c></row>"
      "<row r=\"2\" ht=\"30\" customHeight=\"1\"><c r=\"A2\"><v>1234.5</v></c><c r=\"B2\" t=\"b\"><v>1</v></c><c r=\"C2\" t=\"e\"><v>#DIV/0!</v></c>"
      "<c r=\"D2\" s=\"1\"><v>45292</v></c><c r=\"E2\" t=\"d\"><v>2024-01-05T12:00:00</v></c><c r=\"F2\" s=\"2\"><v>45000</v></c>"
      "<c r=\"G2\" s=\"3\"><v>7</v></c><c r=\"H2\" s=\"4\"/></row>"
      "<row r=\"3\"><c r=\"A3\"><f t=\"shared\" ref=\"A3:A5\" si=\"0\">A2*2+$A$2</f><v>3703.5</v></c>"
      "<c r=\"B3\" t=\"str\"><f>_xlfn.CONCAT(\"a\",\"b\")</f><v>ab</v></c>"
      "<c r=\"C3\" t=\"b\"><f>A2&gt;0</f><v>1</v></c><c r=\"D3\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c><c r=\"E3\"><f>A2+1</f></c></row>"
      "<row r=\"4\" hidden=\"1\"><c r=\"A4\"><f t=\"shared\" si=\"0\"/><v>1</v></c><c r=\"B4\"><f t=\"array\" ref=\"B4:B5\">A3:A4*2</f><v>10</v></c></row>"
      "<row r=\"5\"><c r=\"A5\"><f t=\"shared\" si=\"0\"/><v>2</v></c><c r=\"B5\"><v>20</v></c></row>"
      "<row r=\"9\"><c r=\"C9\"><v>1</v></c></row>";
  // Column ranges are given as min/max. Column 1 has a custom width, columns 2 and 3 share one
  // hidden entry, and column 4 is narrow with style 3. The view freezes one row and one column and
  // keeps two selections.
  const std::string before =
      "<sheetPr codeName=\"Sheet1\"><tabColor rgb=\"FF00B050\"/></sheetPr><dimension ref=\"A1:H9\"/>"
      "<sheetViews><sheetView tabSelected=\"1\" zoomScale=\"85\" showGridLines=\"0\" workbookViewId=\"0\">"
      "<pane ySplit=\"1\" xSplit=\"1\" topLeftCell=\"B2\" activePane=\"bottomRight\" state=\"frozen\"/>"
      "<selection pane=\"topRight\" activeCell=\"B1\" sqref=\"B1\"/><selection pane=\"bottomRight\" activeCell=\"C3\" sqref=\"C3:D4\"/>"
      "</sheetView></sheetViews><sheetFormatPr defaultRowHeight=\"15\"/>"
      "<cols><col min=\"1\" max=\"1\" width=\"13.7109375\" customWidth=\"1\"/><col min=\"2\" max=\"3\" width=\"9.140625\" hidden=\"1\"/>"
      "<col min=\"4\" max=\"4\" width=\"0.85546875\" customWidth=\"1\" style=\"3\"/></cols>";
  // In the format, colId counts from zero, so the filter applies to column B. The page break id is
  // 20, and the header uses the &L, &C and &R sections. The r:id values here must match the
  // sheet's rels part.
  const std::string after =
      "<sheetProtection password=\"CC1A\" sheet=\"1\" objects=\"1\" scenarios=\"1\"/>"
      "<autoFilter ref=\"A1:D5\"><filterColumn colId=\"1\"><customFilters and=\"1\"><customFilter operator=\"greaterThan\" val=\"5\"/>"
      "<customFilter operator=\"lessThanOrEqual\" val=\"10\"/></customFilters></filterColumn></autoFilter>"
      "<mergeCells count=\"1\"><mergeCell ref=\"F5:G6\"/></mergeCells>"
      "<conditionalFormatting sqref=\"A2:A5 C2:C5\"><cfRule type=\"expression\" dxfId=\"0\" priority=\"2\"><formula>$A2&gt;100</formula></cfRule>"
      "<cfRule type=\"cellIs\" dxfId=\"0\" priority=\"1\" operator=\"between\"><formula>1</formula><formula>10</formula></cfRule>"
      "<cfRule type=\"dataBar\" priority=\"3\"><dataBar><cfvo type=\"min\"/><cfvo type=\"max\"/><color rgb=\"FF638EC6\"/></dataBar></cfRule>"
      "</conditionalFormatting>"
      "<hyperlinks><hyperlink ref=\"A1\" r:id=\"rId1\" tooltip=\"site\"/><hyperlink ref=\"B1:C1\" location=\"'Other sheet'!A1\" display=\"Go\"/></hyperlinks>"
      "<pageSetup orientation=\"landscape\" paperSize=\"9\"/><headerFooter><oddHeader>&amp;LLeft&amp;CTitle &amp;P&amp;RRight</oddHeader></headerFooter>"
      "<rowBreaks count=\"1\"><brk id=\"20\" max=\"16383\" man=\"1\"/></rowBreaks>"
      "<legacyDrawing r:id=\"rId3\"/>"
      "<tableParts count=\"1\"><tablePart r:id=\"rId4\"/></tableParts>";
  Parts p = MinimalWorkbook();
  p["xl/worksheets/sheet1.xml"] = SheetXml(data, after, before);
  // rId1, rId3 and rId4 are named by the sheet's hyperlink, legacyDrawing and tablePart. The
  // comments part is reached only through rId2 in this rels part.
  p["xl/worksheets/_rels/sheet1.xml.rels"] = std::string(kRels) + Rel("rId1", "hyperlink", "https://example.com/a?b=1", true) +
                                             Rel("rId2", "comments", "../comments1.xml") + Rel("rId3", "vmlDrawing", "../drawings/vmlDrawing1.vml") +
                                             Rel("rId4", "table", "../tables/table1.xml") + "</Relationships>";
  // authorId indexes the authors list, so A1 is by Bob (1) and C2 by Ann (0). A1's text starts
  // with a bold "Bob:" run.
  p["xl/comments1.xml"] =
      "<?xml version=\"1.0\"?><comments xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><authors><author>Ann</author><author>Bob</author></authors>"
      "<commentList><comment ref=\"A1\" authorId=\"1\"><text><r><rPr><b/></rPr><t>Bob:</t></r><r><t xml:space=\"preserve\">\nCheck this</t></r></text></comment>"
      "<comment ref=\"C2\" authorId=\"0\"><text><t>Hidden note</t></text></comment></commentList></comments>";
  // x:Row and x:Column count from zero, so the shapes sit on A1 and C2, matching the comments.
  // Only the first shape has x:Visible.
  p["xl/drawings/vmlDrawing1.vml"] =
      "<xml xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:x=\"urn:schemas-microsoft-com:office:excel\">"
      "<v:shape><x:ClientData ObjectType=\"Note\"><x:Visible/><x:Row>0</x:Row><x:Column>0</x:Column></x:ClientData></v:shape>"
      "<v:shape><x:ClientData ObjectType=\"Note\"><x:Row>1</x:Row><x:Column>2</x:Column></x:ClientData></v:shape></xml>";
  p["xl/styles.xml"] = kStyles;
  p["xl/sharedStrings.xml"] = kSst;
  // With date1904 set, the serials in row 2 are counted from the 1904 base. activeTab and
  // localSheetId are positions in the sheets list. Tab 2 is therefore "Secret", while 0 and 1 are
  // Data and "Other sheet". The fourth sheet is a chartsheet.
  p["xl/workbook.xml"] =
      "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><workbookPr date1904=\"1\" codeName=\"ThisWorkbook\"/>"
      "<workbookProtection lockStructure=\"1\" workbookPassword=\"ABCD\"/>"
      "<bookViews><workbookView activeTab=\"2\" firstSheet=\"0\"/></bookViews><sheets>"
      "<sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"Other sheet\" sheetId=\"2\" state=\"hidden\" r:id=\"rId2\"/>"
      "<sheet name=\"Secret\" sheetId=\"5\" state=\"veryHidden\" r:id=\"rId5\"/><sheet name=\"Chart1\" sheetId=\"6\" r:id=\"rId6\"/></sheets>"
      "<definedNames><definedName name=\"_xlnm._FilterDatabase\" localSheetId=\"0\" hidden=\"1\">Data!$A$1:$D$5</definedName>"
      "<definedName name=\"Rate\" comment=\"VAT\">0.2</definedName>"
      "<definedName name=\"Local\" localSheetId=\"1\" hidden=\"1\">'Other sheet'!$A$1:$B$2</definedName>"
      "<definedName name=\"_xlnm.Print_Area\" localSheetId=\"0\">Data!$A$1:$H$9</definedName></definedNames></workbook>";
  // These ids are scoped to this rels part, so rId3 and rId4 mean something other than in the
  // sheet's rels. One target is absolute, from the package root, and one has a percent-encoded
  // space that resolves to the part "sheet 3.xml" added below.
  p["xl/_rels/workbook.xml.rels"] = std::string(kRels) + Rel("rId1", "worksheet", "worksheets/sheet1.xml") +
                                    Rel("rId2", "worksheet", "/xl/worksheets/sheet2.xml") + Rel("rId5", "worksheet", "worksheets/sheet%203.xml") +
                                    Rel("rId6", "chartsheet", "chartsheets/sheet1.xml") + Rel("rId3", "styles", "styles.xml") +
                                    Rel("rId4", "sharedStrings", "sharedStrings.xml") + "</Relationships>";
  p["xl/worksheets/sheet2.xml"] = SheetXml("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
  p["xl/worksheets/sheet 3.xml"] = SheetXml("");
  p["xl/chartsheets/sheet1.xml"] = "<chartsheet/>";
  // The core-properties type lives in the package namespace, not the officeDocument one, so it is
  // written out instead of going through Rel.
  p["_rels/.rels"] = std::string(kRels) + Rel("rId1", "officeDocument", "xl/workbook.xml") +
                     "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" Target=\"docProps/core.xml\"/>"
                     + Rel("rId3", "extended-properties", "docProps/app.xml") + Rel("rId4", "custom-properties", "docProps/custom.xml") +
                     "</Relationships>";
  p["docProps/core.xml"] =
      "<?xml version=\"1.0\"?><cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
      "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
      "<dc:title>Payables</dc:title><dc:creator>Ann</dc:creator><cp:lastModifiedBy>Bob</cp:lastModifiedBy><cp:keywords>audit</cp:keywords>"
      "<dcterms:created xsi:type=\"dcterms:W3CDTF\">2024-03-01T09:30:00Z</dcterms:created></cp:coreProperties>";
  // The company name is stored escaped as "Acme &amp; Co" and must read back as "Acme & Co".
  p["docProps/app.xml"] =
      "<?xml version=\"1.0\"?><Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\">"
      "<Application>Microsoft Excel</Application><Company>Acme &amp; Co</Company><Manager>Cy</Manager></Properties>";
  // Three custom properties, one each of the text, 4-byte integer and boolean types, with pid
  // numbers starting at 2.
  p["docProps/custom.xml"] =
      "<?xml version=\"1.0\"?><Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/custom-properties\" "
      "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">"
      "<property fmtid=\"{D5CDD505-2E9C-101B-9397-08002B2CF9AE}\" pid=\"2\" name=\"Client\"><vt:lpwstr>Globex</vt:lpwstr></property>"
      "<property fmtid=\"{D5CDD505-2E9C-101B-9397-08002B2CF9AE}\" pid=\"3\" name=\"Year\"><vt:i4>2024</vt:i4></property>"
      "<property fmtid=\"{D5CDD505-2E9C-101B-9397-08002B2CF9AE}\" pid=\"4\" name=\"Final\"><vt:bool>true</vt:bool></property></Properties>";
  return p;
}


}  // namespace tf::embedded::io::test

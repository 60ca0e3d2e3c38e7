// Reading .xlsx packages: every cell type with its cached results, formulas (shared ones
// expanded), styles that make dates, and the sheet and workbook parts the engine keeps.
#include <gtest/gtest.h>

#include <algorithm>

#include "TestFiles.h"
#include "hosts/embedded/Book.h"
#include "hosts/embedded/io/FileLayer.h"
#include "TestPaths.h"

namespace tf::embedded::io {
namespace {

using test::MinimalWorkbook;
using test::Parts;
using test::ScratchDir;
using test::SheetXml;

// Holds a book created along with the struct, which the load fills in place, together with the
// load's result, so a test can check both what was read and what was reported.
struct Loaded {
  std::unique_ptr<Book> book = std::make_unique<Book>();
  FileResult result;
};

// Writes the parts as a zip named book.xlsx in a fresh scratch directory and loads it before
// returning, so every check runs on the book already filled; the file name becomes the book's
// name, as the last check of the sheet-parts test shows.
Loaded LoadParts(const Parts& parts, const ReadLimits& limits = {}) {
  ScratchDir dir;
  const std::string path = dir.File("book.xlsx");
  test::WriteZip(path, parts);
  Loaded out;
  out.result = FileLayer(limits).Load(path, *out.book, {});
  return out;
}

// True when at least one warning contains the fragment anywhere in its text; false when there are
// no warnings at all, since any_of over an empty range is false.
bool HasWarning(const FileResult& r, const std::string& fragment) {
  return std::any_of(r.warnings.begin(), r.warnings.end(), [&](const std::string& w) { return w.find(fragment) != std::string::npos; });
}

// Cell positions are given as row then column: FindFormula(3, 1) is A3, and its formula refers to
// A2, the row above.
TEST(XlsxReaderTest, ReadsEveryCellTypeWithFormulasAndCachedResults) {
  Loaded l = LoadParts(test::RichWorkbook());
  ASSERT_TRUE(l.result.ok) << l.result.message;
  const Book& b = *l.book;
  const Sheet& s = b.SheetAt(0);
  EXPECT_EQ(s.Value(1, 1), Variant("Vendor"));
  EXPECT_EQ(s.Value(1, 2), Variant("Rich text"));  // runs joined, phonetic guide left out
  EXPECT_EQ(s.Value(1, 3), Variant("inline"));
  EXPECT_EQ(s.Value(1, 4), Variant("line\rbreak"));
  EXPECT_EQ(s.Value(2, 1), Variant(1234.5));
  EXPECT_EQ(s.Value(2, 2), Variant(true));
  EXPECT_EQ(s.Value(2, 3), Variant::Error(ErrorCode::Div0));
  // 1904 dates: the engine reports them in the 1900 system.
  EXPECT_EQ(s.Value(2, 4), Variant::Date(45292 + 1462));
  EXPECT_TRUE(s.Value(2, 6).IsDate());
  EXPECT_EQ(b.styles.NumberFormatOf(s.At(2, 6).style), "yyyy\\-mm\\-dd");
  // An ISO date cell keeps the day it names, stored as a 1904 serial.
  EXPECT_DOUBLE_EQ(s.At(2, 5).number + 1462, 45296.5);

  ASSERT_NE(s.FindFormula(3, 1), nullptr);
  EXPECT_EQ(s.FindFormula(3, 1)->text, "=A2*2+$A$2");
  // The master in A3 refers to A2; each following row moves the relative A2 down by one (A3, then
  // A4), while the absolute $A$2 stays the same.
  EXPECT_EQ(s.FindFormula(4, 1)->text, "=A3*2+$A$2");  // shared formula moved to each cell
  EXPECT_EQ(s.FindFormula(5, 1)->text, "=A4*2+$A$2");
  EXPECT_EQ(s.Value(5, 1), Variant(2.0));
  EXPECT_EQ(s.FindFormula(3, 2)->text, "=CONCAT(\"a\",\"b\")");
  EXPECT_EQ(s.Value(3, 2), Variant("ab"));
  EXPECT_EQ(s.Value(3, 3), Variant(true));  // cached boolean result
  EXPECT_EQ(s.Value(3, 4), Variant::Error(ErrorCode::Div0));
  // A formula with no value in the file is marked uncached, so the engine calculates it rather
  // than trusting a result.
  EXPECT_FALSE(s.FindFormula(3, 5)->cached);  // no result in the file: to be calculated
  const Formula* array = s.FindFormula(4, 2);
  ASSERT_NE(array, nullptr);
  EXPECT_TRUE(array->array);
  // The array formula anchored at B4 covers B4:B5; the value checked next is from B5, a cell of
  // the array other than its anchor.
  EXPECT_EQ(array->arrayArea, (Area{4, 2, 5, 2}));
  EXPECT_EQ(s.Value(5, 2), Variant(20.0));
  // The used area runs from A1 to H9, rows 1 to 9 and columns 1 to 8.
  EXPECT_EQ(s.UsedArea(), (Area{1, 1, 9, 8}));
}

TEST(XlsxReaderTest, ReadsStylesRowsColumnsAndView) {
  Loaded l = LoadParts(test::RichWorkbook());
  ASSERT_TRUE(l.result.ok) << l.result.message;
  const Book& b = *l.book;
  const Sheet& s = b.SheetAt(0);
  const CellStyle& st = b.styles.Get(s.At(2, 7).style);
  EXPECT_TRUE(st.font.bold);
  EXPECT_TRUE(st.font.italic);
  EXPECT_EQ(st.font.name, "Arial");
  EXPECT_EQ(st.font.size, 14);
  EXPECT_EQ(st.font.color, Color::FromRgb(0xFF0000));
  EXPECT_EQ(st.fill.pattern, FillPattern::Solid);
  EXPECT_EQ(st.fill.color, Color::FromRgb(0xFFFF00));
  EXPECT_EQ(st.borders.left.style, BorderStyle::Thin);
  // An indexed border color stays an index and is not turned into an RGB value.
  EXPECT_EQ(st.borders.left.color, Color::FromIndex(8));
  EXPECT_EQ(st.borders.bottom.style, BorderStyle::Double);
  EXPECT_EQ(st.alignment.horizontal, HAlign::Center);
  EXPECT_TRUE(st.alignment.wrapText);
  EXPECT_EQ(st.alignment.rotation, 45);
  EXPECT_FALSE(st.locked);
  EXPECT_TRUE(b.styles.Get(s.At(2, 8).style).quotePrefix);
  // A cell using the file's default format gets style 0, the engine's default, rather than a copy
  // of it.
  EXPECT_EQ(s.At(1, 1).style, 0u);  // the file's default format is the engine's default

  EXPECT_DOUBLE_EQ(s.ColumnWidth(1), 13.0);
  EXPECT_TRUE(s.IsColumnHidden(2));
  EXPECT_TRUE(s.IsColumnHidden(3));
  EXPECT_DOUBLE_EQ(s.ColumnWidth(4), 0.5);
  EXPECT_DOUBLE_EQ(s.RowHeight(2), 30.0);
  // Row 4 is hidden inside a filtered range: the filter hid it.
  EXPECT_TRUE(s.Row(4).filtered);
  EXPECT_FALSE(s.Row(4).hidden);

  EXPECT_TRUE(s.view.frozen);
  EXPECT_EQ(s.view.splitRows, 1);
  EXPECT_EQ(s.view.splitCols, 1);
  // One frozen row and one frozen column put the first scrolling cell at B2.
  EXPECT_EQ(s.view.paneTopLeft, (CellPos{2, 2}));
  EXPECT_EQ(s.view.activeCell, (CellPos{3, 3}));
  EXPECT_EQ(s.view.selection.front(), (Area{3, 3, 4, 4}));
  EXPECT_FALSE(s.view.showGridLines);
  EXPECT_EQ(s.view.zoom, 85);
  EXPECT_EQ(s.tabColor, Color::FromRgb(0x00B050));
  EXPECT_EQ(s.codeName, "Sheet1");
}

TEST(XlsxReaderTest, ReadsSheetPartsWorkbookPartsAndProperties) {
  Loaded l = LoadParts(test::RichWorkbook());
  ASSERT_TRUE(l.result.ok) << l.result.message;
  const Book& b = *l.book;
  const Sheet& s = b.SheetAt(0);

  ASSERT_EQ(s.comments.size(), 2u);
  EXPECT_EQ(s.comments.at({1, 1}).author, "Bob");
  // The comment text keeps the author's name line that the file stores in front of it.
  EXPECT_EQ(s.comments.at({1, 1}).text, "Bob:\nCheck this");
  EXPECT_TRUE(s.comments.at({1, 1}).visible);
  EXPECT_FALSE(s.comments.at({2, 3}).visible);

  ASSERT_EQ(s.hyperlinks.size(), 2u);
  EXPECT_EQ(s.hyperlinks[0].address, "https://example.com/a?b=1");
  EXPECT_EQ(s.hyperlinks[0].tooltip, "site");
  // The second link covers B1:C1 and points to a place inside the workbook instead of an address.
  EXPECT_EQ(s.hyperlinks[1].area, (Area{1, 2, 1, 3}));
  EXPECT_EQ(s.hyperlinks[1].subAddress, "'Other sheet'!A1");
  EXPECT_EQ(s.hyperlinks[1].display, "Go");

  ASSERT_EQ(s.merged.size(), 1u);
  EXPECT_EQ(s.merged[0], (Area{5, 6, 6, 7}));
  ASSERT_TRUE(s.autoFilter.has_value());
  EXPECT_EQ(s.autoFilter->range, (Area{1, 1, 5, 4}));
  ASSERT_EQ(s.autoFilter->columns.size(), 1u);
  EXPECT_EQ(s.autoFilter->columns[0].field, 2);
  EXPECT_EQ(s.autoFilter->columns[0].criteria1, ">5");
  EXPECT_EQ(s.autoFilter->columns[0].criteria2, "<=10");
  EXPECT_EQ(s.autoFilter->columns[0].op, 1);

  // The file has three conditional formats; only two are read, and the one left out gets a
  // warning, which the loop at the end of this test checks.
  ASSERT_EQ(s.conditionalFormats.size(), 2u);  // the data bar is not kept
  const ConditionalFormat& expr = s.conditionalFormats[0];
  EXPECT_EQ(expr.type, 2);
  EXPECT_EQ(expr.formula1, "=$A2>100");
  EXPECT_EQ(expr.areas.size(), 2u);
  EXPECT_TRUE(expr.format.hasBold);
  EXPECT_EQ(expr.format.fill.color, Color::FromRgb(0xFFC7CE));
  EXPECT_EQ(s.conditionalFormats[1].type, 1);
  EXPECT_EQ(s.conditionalFormats[1].op, 1);
  EXPECT_EQ(s.conditionalFormats[1].formula2, "=10");

  EXPECT_TRUE(s.protection.contents);
  EXPECT_EQ(s.protection.legacyHash, "CC1A");
  EXPECT_TRUE(s.page.landscape);
  EXPECT_EQ(s.page.paperSize, 9);
  EXPECT_EQ(s.page.leftHeader, "Left");
  EXPECT_EQ(s.page.centerHeader, "Title &P");
  EXPECT_EQ(s.page.rightHeader, "Right");
  // Page breaks are kept as the row numbers after which a page ends.
  EXPECT_EQ(s.page.rowBreaks, std::vector<std::int32_t>{21});

  // Sheets: the chart sheet is left out, with a warning; visibility and the active tab stay.
  ASSERT_EQ(b.SheetCount(), 3);
  EXPECT_EQ(b.SheetAt(1).Name(), "Other sheet");
  EXPECT_EQ(b.SheetAt(1).visibility, SheetVisibility::Hidden);
  EXPECT_EQ(b.SheetAt(2).visibility, SheetVisibility::VeryHidden);
  // The active tab named in the file is very hidden, so the first visible sheet, index 0, becomes
  // active.
  EXPECT_EQ(b.activeSheet, 0);  // the active tab was very hidden: the first visible sheet instead
  EXPECT_TRUE(b.date1904);
  EXPECT_EQ(b.codeName, "ThisWorkbook");
  EXPECT_TRUE(b.protection.structure);
  EXPECT_EQ(b.protection.legacyHash, "ABCD");

  // The auto-filter's hidden defined name is rebuilt from the filter itself, so only the three
  // other names are kept.
  ASSERT_EQ(b.names.size(), 3u);  // the filter's hidden name is derived, not kept
  EXPECT_EQ(b.names[0].name, "Rate");
  EXPECT_EQ(b.names[0].refersTo, "=0.2");
  EXPECT_EQ(b.names[0].comment, "VAT");
  EXPECT_EQ(b.names[1].scopeSheet, b.SheetAt(1).Id());
  EXPECT_TRUE(b.names[1].hidden);
  EXPECT_EQ(b.names[2].name, "_xlnm.Print_Area");

  EXPECT_EQ(b.properties.title, "Payables");
  EXPECT_EQ(b.properties.author, "Ann");
  EXPECT_EQ(b.properties.lastAuthor, "Bob");
  EXPECT_EQ(b.properties.company, "Acme & Co");
  EXPECT_TRUE(b.properties.created.IsDate());
  // Custom properties keep their types: a string, a number and a boolean.
  ASSERT_EQ(b.properties.custom.size(), 3u);
  EXPECT_EQ(b.properties.custom[0].value, Variant("Globex"));
  EXPECT_EQ(b.properties.custom[1].value, Variant(2024.0));
  EXPECT_EQ(b.properties.custom[2].value, Variant(true));

  // Each fragment must occur in some warning; the order of the warnings does not matter.
  for (const char* expected : {"chart sheets were not kept", "tables whose part is missing", "conditional formats other than",
                               "rich text"}) {
    EXPECT_TRUE(HasWarning(l.result, expected)) << expected;
  }
  EXPECT_EQ(b.name, "book.xlsx");
}

// Cells with no r attribute take the column after the cell before them, and a row with no r takes
// the row after the one before: B1 holds 2, and the cell after C2 is D2, which holds 4.
TEST(XlsxReaderTest, CellsWithoutReferencesFollowTheirNeighbours) {
  Loaded l = LoadParts(MinimalWorkbook("<row><c><v>1</v></c><c><v>2</v></c></row><row><c r=\"C2\"><v>3</v></c><c><v>4</v></c></row>"));
  ASSERT_TRUE(l.result.ok) << l.result.message;
  const Sheet& s = l.book->SheetAt(0);
  EXPECT_EQ(s.Value(1, 2), Variant(2.0));
  EXPECT_EQ(s.Value(2, 4), Variant(4.0));
}

// Excel stores a width as characters plus padding: 9.140625 - 8.43 = 0.710625 and 20 - 19.29 =
// 0.71, so both are read back as the width the user sees.
TEST(XlsxReaderTest, ColumnWidthsReadAsTheHostShowsThem) {
  // Widths written by Excel (with padding) and by tools that write plain character counts.
  Parts p = MinimalWorkbook();
  p["xl/worksheets/sheet1.xml"] = SheetXml("", "", "<cols><col min=\"1\" max=\"1\" width=\"9.140625\"/><col min=\"2\" max=\"2\" width=\"20\" customWidth=\"1\"/>"
                                                  "<col min=\"3\" max=\"3\" width=\"0\" hidden=\"1\" customWidth=\"1\"/></cols>");
  Loaded l = LoadParts(p);
  ASSERT_TRUE(l.result.ok) << l.result.message;
  const Sheet& s = l.book->SheetAt(0);
  // A padded width equal to the standard one is not counted as a custom width.
  EXPECT_FALSE(s.Col(1).customWidth);  // the standard width
  EXPECT_DOUBLE_EQ(s.ColumnWidth(1), 8.43);
  EXPECT_DOUBLE_EQ(s.ColumnWidth(2), 19.29);
  EXPECT_TRUE(s.IsColumnHidden(3));
  // A hidden column of width 0 is hidden and not given a custom width, so showing it again brings
  // back the standard width.
  EXPECT_FALSE(s.Col(3).customWidth);
}

TEST(XlsxReaderTest, TheSampleWorkbookReadsWhole) {
  Book book;
  const FileResult r = FileLayer().Load(std::string(tf::test::SourceDir()) + "/data/sample.xlsx", book, {});
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();
  ASSERT_EQ(book.SheetCount(), 4);
  EXPECT_EQ(book.SheetAt(0).Name(), "Invoices");
  EXPECT_EQ(book.SheetAt(3).visibility, SheetVisibility::Hidden);
  const Sheet& invoices = book.SheetAt(0);
  EXPECT_EQ(invoices.Value(1, 6), Variant("Amount"));
  EXPECT_TRUE(invoices.Value(2, 4).IsDate());
  EXPECT_TRUE(invoices.view.frozen);
  ASSERT_TRUE(invoices.autoFilter.has_value());
  // Account numbers kept as text stay strings, so their leading zeros are not lost as they would
  // be in a number.
  EXPECT_EQ(book.SheetAt(2).Value(2, 5).Type(), VarType::String);  // bank accounts keep their zeros
  EXPECT_EQ(book.SheetAt(1).FindFormula(2, 9)->text, "=G2*H2");
}

// Files that other spreadsheet programs open, and so must we: each loads, with the warning
// given, and its one cell reads as expected.
TEST(XlsxReaderTest, OpensWhatOtherProgramsOpen) {
  // Replaces the workbook relationships with one that lists only the sheet, plus whatever is
  // passed, so no styles part is reachable unless a case adds a relationship to it; A1 names
  // format 3 either way.
  auto withoutStyles = [](const std::string& rels) {
    Parts p = MinimalWorkbook("<row r=\"1\"><c r=\"A1\" s=\"3\"><v>7</v></c></row>");
    p["xl/_rels/workbook.xml.rels"] =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>" +
        rels + "</Relationships>";
    return p;
  };
  struct Case {
    const char* what;
    Parts parts;
    Variant a1;
    // With nullptr the load must give no warning at all.
    const char* warning;  // nullptr: none expected
  };
  const Case cases[] = {
      {"a styles relationship to a missing part",
       withoutStyles("<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
                     "Target=\"styles.xml\"/>"),
       Variant(7.0), "styles part xl/styles.xml is missing"},
      {"no styles part, cells naming formats", withoutStyles(""), Variant(7.0), "cell formats the file does not define"},
      {"an empty style attribute", MinimalWorkbook("<row r=\"1\"><c r=\"A1\" s=\"\"><v>7</v></c></row>"), Variant(7.0), nullptr},
      {"a number beyond a double", MinimalWorkbook("<row r=\"1\"><c r=\"A1\"><v>1E+309</v></c><c r=\"B1\"><v>2</v></c></row>"),
       Variant::Error(ErrorCode::Num), "A1: 1E+309"},
      {"a number too small to hold", MinimalWorkbook("<row r=\"1\"><c r=\"A1\"><v>-1e-400</v></c></row>"), Variant(0.0), nullptr},
      {"an empty inline text", MinimalWorkbook("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t/></is></c></row>"), Variant(), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Loaded l = LoadParts(c.parts);
    ASSERT_TRUE(l.result.ok) << l.result.message;
    // Each case holds one checked cell, so only A1 is compared.
    EXPECT_EQ(l.book->SheetAt(0).Value(1, 1), c.a1);
    if (c.warning != nullptr) {
      EXPECT_TRUE(HasWarning(l.result, c.warning)) << (l.result.warnings.empty() ? "" : l.result.warnings.front());
    } else {
      EXPECT_TRUE(l.result.warnings.empty()) << l.result.warnings.front();
    }
  }
  // An empty inline text is a blank cell: not counted as a value, still in the used range.
  Loaded blank = LoadParts(MinimalWorkbook("<row r=\"2\"><c r=\"B2\" t=\"inlineStr\"><is><t></t></is></c></row>"));
  ASSERT_TRUE(blank.result.ok);
  EXPECT_EQ(blank.book->SheetAt(0).At(2, 2).kind, CellKind::Blank);
}

TEST(XlsxReaderTest, OpensAZipWhoseLocalHeadersDisagreeInDetail) {
  // Local headers with other times than the central directory, as some writers leave them
  // (unzip -t passes such a file).
  ScratchDir dir;
  const std::string path = dir.File("times.xlsx");
  test::WriteZip(path, MinimalWorkbook("<row r=\"1\"><c r=\"A1\"><v>5</v></c></row>"));
  std::string zip = test::ReadFile(path);
  int headers = 0;
  // The bound makes sure the 30 fixed bytes of a local file header fit after position i before it
  // is changed.
  for (std::size_t i = 0; i + 30 < zip.size(); ++i) {
    if (zip.compare(i, 4, "PK\x03\x04") != 0) continue;
    // In a local file header the last-modified time begins at offset 10, after the 4-byte
    // signature and the 2-byte version, flags and method fields; XOR with 0x21 changes it without
    // touching the central directory's copy.
    zip[i + 10] = static_cast<char>(zip[i + 10] ^ 0x21);  // the modification time
    ++headers;
  }
  // If no signature had been found the file would be unchanged and the test would prove nothing.
  ASSERT_GT(headers, 0);
  test::WriteFile(path, zip);
  Book book;
  const FileResult r = FileLayer().Load(path, book, {});
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(book.SheetAt(0).Value(1, 1), Variant(5.0));
}

TEST(XlsxReaderTest, SaysWhatItDoesNotKeep) {
  struct Case {
    const char* sheetData;
    const char* after;
    const char* warning;
  };
  // Each case puts into a minimal sheet something the reader does not keep, either among the cells
  // or after them, and expects a warning naming it.
  const Case cases[] = {
      {"", "<dataValidations count=\"1\"><dataValidation type=\"list\" sqref=\"A1\"><formula1>\"a,b\"</formula1></dataValidation></dataValidations>",
       "data validation rules"},
      {"<row r=\"1\"><c r=\"A1\" vm=\"1\" t=\"e\"><v>#VALUE!</v></c></row>", "", "linked data types"},
      {"<row r=\"1\"><c r=\"A1\" t=\"e\"><v>#FIELD!</v></c></row>", "", "#FIELD!"},
      {"", "<drawing r:id=\"rId9\"/>", "charts, pictures and shapes"},
      {"", "<extLst><ext uri=\"{x}\"><x14:sparklineGroups xmlns:x14=\"x\"/></ext></extLst>", "sparklines"},
      {"", "<pageSetup orientation=\"portrait\"/><headerFooter differentFirst=\"1\"><firstHeader>x</firstHeader></headerFooter>", "first or even pages"},
      {"", "<sheetProtection sheet=\"1\" formatCells=\"0\"/>", "permissions of sheet protection"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.warning);
    Loaded l = LoadParts(MinimalWorkbook(c.sheetData, c.after));
    ASSERT_TRUE(l.result.ok) << l.result.message;
    EXPECT_TRUE(HasWarning(l.result, c.warning));
  }
  // Empty headers of first and even pages (which some writers put into every file) lose nothing.
  Loaded clean = LoadParts(MinimalWorkbook("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>",
                                           "<headerFooter><oddHeader>&amp;CP&amp;&amp;G</oddHeader><evenHeader></evenHeader>"
                                           "<evenFooter/><firstHeader></firstHeader><firstFooter></firstFooter></headerFooter>"));
  EXPECT_TRUE(clean.result.warnings.empty()) << clean.result.warnings.front();
}

}  // namespace
}  // namespace tf::embedded::io

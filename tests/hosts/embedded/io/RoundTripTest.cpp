// Writing and reading back: a workbook saved and opened again is equal in everything the
// engine keeps, and a save never damages the file that was there.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

#include "BookDiff.h"
#include "TestFiles.h"
#include "base/DateSerial.h"
#include "hosts/embedded/Book.h"
#include "hosts/embedded/io/FileLayer.h"

namespace tf::embedded::io {
namespace {

using test::DiffBooks;
using test::ScratchDir;

std::string Lines(const std::vector<std::string>& v) {
  std::string out;
  for (const auto& s : v) out += "  " + s + "\n";
  return out;
}

bool HasWarning(const FileResult& r, const std::string& fragment) {
  return std::any_of(r.warnings.begin(), r.warnings.end(), [&](const std::string& w) { return w.find(fragment) != std::string::npos; });
}

StyleId StyleWith(Book& b, const std::string& format, void (*edit)(CellStyle&) = nullptr) {
  CellStyle s;
  s.numberFormat = b.styles.InternFormat(format);
  if (edit) edit(s);
  return b.styles.Intern(s);
}

// A workbook made through the model, with one of everything the writer has to carry.
std::unique_ptr<Book> MakeBook() {
  auto book = std::make_unique<Book>();
  Book& b = *book;
  Sheet& s = b.AddSheet("Data");
  const StyleId date = StyleWith(b, "m/d/yyyy");
  const StyleId money = StyleWith(b, "#,##0.00");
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
  const StyleId patterned = StyleWith(b, "0.0%", [](CellStyle& c) {
    c.fill.pattern = FillPattern::LightGrid;
    c.fill.color = Color::FromTheme(4, 0.4);
    c.fill.patternColor = Color::FromIndex(10);
    c.alignment.indent = 2;
    c.alignment.horizontal = HAlign::Left;
  });
  const StyleId quoted = StyleWith(b, "@", [](CellStyle& c) { c.quotePrefix = true; });
  s.SetText(1, 1, "Vendor", fancy);
  s.SetText(1, 2, "Amount");
  s.SetText(1, 3, "Date");
  s.SetText(1, 4, "Note");
  s.SetText(2, 1, "Acme, \"Ltd\"\nsecond line");
  s.SetNumber(2, 2, 1234.5678, money);
  s.SetNumber(2, 3, DateSerial(2024, 2, 29), date);
  s.SetText(2, 4, "00123", quoted);
  s.SetNumber(3, 2, 0.125, patterned);
  s.SetBoolean(3, 3, false);
  s.SetError(3, 4, ErrorCode::NA);
  s.SetText(3, 1, "");  // an empty text is a value
  s.SetText(4, 1, "tab\there _x0041_ \x01 ctrl");
  // Formulas with results of every type, one never calculated, and an array formula.
  s.SetNumber(5, 2, 1236.5678);
  s.SetFormula(5, 2, "=B2+2", true);
  s.SetText(5, 3, "Acme");
  s.SetFormula(5, 3, "=LEFT(A2,4)", true);
  s.SetBoolean(5, 4, true);
  s.SetFormula(5, 4, "=B2>0", true);
  s.SetError(5, 5, ErrorCode::Div0);
  s.SetFormula(5, 5, "=1/0", true);
  s.SetFormula(5, 6, "=B2*3", false);
  s.SetNumber(6, 2, 2469.1356);
  s.SetFormula(6, 2, "=B2:B3*2", true);
  s.formulas[{6, 2}].array = true;
  s.formulas[{6, 2}].arrayArea = Area{6, 2, 7, 2};
  s.SetNumber(7, 2, 0.25);
  s.SetText(6, 3, "x");
  s.SetFormula(6, 3, "=STDEV.S(B2:B3)&\"\"", true);
  s.SetBlank(8, 1, fancy);

  s.MutableRow(2).customHeight = true;
  s.MutableRow(2).height = 31.5;
  s.MutableRow(9).hidden = true;
  s.MutableCol(1).customWidth = true;
  s.MutableCol(1).width = 24.57;
  s.MutableCol(5).hidden = true;
  s.MutableCol(6).customWidth = true;
  s.MutableCol(6).width = 0.5;
  s.MutableCol(7).hasStyle = true;
  s.MutableCol(7).style = money;
  s.comments[{1, 1}] = Comment{"Ann", "Check vendor\nnames", true};
  s.comments[{2, 2}] = Comment{"", "no author", false};
  s.hyperlinks.push_back(Hyperlink{Area::Cell(1, 4), "https://example.com/path?q=1", "", "", "tip"});
  s.hyperlinks.push_back(Hyperlink{Area{2, 4, 3, 4}, "", "Hidden!A1", "", ""});
  s.merged.push_back(Area{10, 1, 11, 3});
  s.autoFilter = AutoFilter{Area{1, 1, 9, 4}, {FilterColumn{2, ">5", "<=10", 1}, FilterColumn{1, "=Acme", "=Globex", 2}}};
  s.MutableRow(9).hidden = false;
  s.MutableRow(9).filtered = true;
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
  Sheet& secret = b.AddSheet("Secret sheet");
  secret.visibility = SheetVisibility::VeryHidden;
  secret.SetText(1, 1, "very hidden");
  secret.protection.contents = true;
  secret.protection.algorithm = "SHA-512";
  secret.protection.hashValue = "abc+/=";
  secret.protection.saltValue = "c2FsdA==";
  secret.protection.spinCount = 100000;

  b.names.push_back(DefinedName{"Rate", "=0.2", 0, false, "VAT rate"});
  b.names.push_back(DefinedName{"Amounts", "=Data!$B$2:$B$9", 0, false, ""});
  b.names.push_back(DefinedName{"LocalList", "='Secret sheet'!$A$1:$A$3", secret.Id(), true, ""});
  b.names.push_back(DefinedName{"_xlnm.Print_Area", "=Data!$A$1:$D$9", s.Id(), false, ""});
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

struct Reloaded {
  std::unique_ptr<Book> book = std::make_unique<Book>();
  FileResult saved, loaded;
};

Reloaded SaveAndLoad(const Book& book, const std::string& path) {
  Reloaded r;
  FileLayer files;
  r.saved = files.Save(book, path, {});
  if (r.saved.ok) r.loaded = files.Load(path, *r.book, {});
  return r;
}

TEST(RoundTripTest, AWorkbookMadeInTheEngineComesBackEqual) {
  ScratchDir dir;
  auto book = MakeBook();
  Reloaded r = SaveAndLoad(*book, dir.File("made.xlsx"));
  ASSERT_TRUE(r.saved.ok) << r.saved.message;
  ASSERT_TRUE(r.loaded.ok) << r.loaded.message;
  EXPECT_TRUE(r.saved.warnings.empty()) << Lines(r.saved.warnings);
  EXPECT_TRUE(r.loaded.warnings.empty()) << Lines(r.loaded.warnings);
  const auto diff = DiffBooks(*book, *r.book);
  EXPECT_TRUE(diff.empty()) << Lines(diff);
}

TEST(RoundTripTest, AFileReadAndWrittenTwiceKeepsWhatItHad) {
  ScratchDir dir;
  test::WriteZip(dir.File("rich.xlsx"), test::RichWorkbook());
  FileLayer files;
  Book first;
  ASSERT_TRUE(files.Load(dir.File("rich.xlsx"), first, {}).ok);
  Reloaded second = SaveAndLoad(first, dir.File("second.xlsx"));
  ASSERT_TRUE(second.saved.ok) << second.saved.message;
  ASSERT_TRUE(second.loaded.ok) << second.loaded.message;
  auto diff = DiffBooks(first, *second.book);
  EXPECT_TRUE(diff.empty()) << Lines(diff);
  // A second save changes nothing either: no width grows, no format drifts.
  Reloaded third = SaveAndLoad(*second.book, dir.File("third.xlsx"));
  ASSERT_TRUE(third.loaded.ok) << third.loaded.message;
  diff = DiffBooks(*second.book, *third.book);
  EXPECT_TRUE(diff.empty()) << Lines(diff);
}

TEST(RoundTripTest, DatesOfThe1904SystemStayTheSameDays) {
  ScratchDir dir;
  Book b;
  b.date1904 = true;
  Sheet& s = b.AddSheet("S");
  s.SetValue(1, 1, Variant::Date(DateSerial(2024, 1, 5)));
  s.Slot(1, 1).style = StyleWith(b, "yyyy-mm-dd");
  Reloaded r = SaveAndLoad(b, dir.File("d1904.xlsx"));
  ASSERT_TRUE(r.loaded.ok) << r.loaded.message;
  EXPECT_TRUE(r.book->date1904);
  EXPECT_EQ(r.book->SheetAt(0).Value(1, 1), Variant::Date(DateSerial(2024, 1, 5)));
}

TEST(RoundTripTest, MacrosSurviveAnXlsmAndAreReportedWhenAnXlsxCannotHoldThem) {
  ScratchDir dir;
  Book b;
  b.AddSheet("S").codeName = "Sheet1";
  b.codeName = "ThisWorkbook";
  b.vbaProject = std::string("\xD0\xCF\x11\xE0 fake project bytes \0\1\2", 26);
  Reloaded m = SaveAndLoad(b, dir.File("macros.xlsm"));
  ASSERT_TRUE(m.loaded.ok) << m.saved.message << m.loaded.message;
  EXPECT_EQ(m.book->vbaProject, b.vbaProject);
  EXPECT_EQ(m.book->codeName, "ThisWorkbook");
  Reloaded x = SaveAndLoad(b, dir.File("plain.xlsx"));
  ASSERT_TRUE(x.loaded.ok);
  EXPECT_TRUE(HasWarning(x.saved, "save as .xlsm"));
  EXPECT_TRUE(x.book->vbaProject.empty());
}

TEST(RoundTripTest, OverlongTextsAreCutWithAWarning) {
  ScratchDir dir;
  Book b;
  b.AddSheet("S").SetText(1, 1, std::string(40000, 'x'));
  Reloaded r = SaveAndLoad(b, dir.File("long.xlsx"));
  ASSERT_TRUE(r.loaded.ok);
  EXPECT_TRUE(HasWarning(r.saved, "32,767"));
  EXPECT_EQ(r.book->SheetAt(0).Value(1, 1).Text().size(), 32767u);
}

TEST(RoundTripTest, CsvCarriesValuesOfTheActiveSheet) {
  ScratchDir dir;
  auto book = MakeBook();
  FileLayer files;
  const std::string path = dir.File("data.csv");
  const FileResult saved = files.Save(*book, path, {});
  ASSERT_TRUE(saved.ok) << saved.message;
  EXPECT_TRUE(HasWarning(saved, "only the active sheet \"Data\""));
  Book back;
  const FileResult loaded = files.Load(path, back, {});
  ASSERT_TRUE(loaded.ok) << loaded.message;
  const Sheet& s = back.SheetAt(0);
  EXPECT_EQ(s.Name(), "data");
  EXPECT_EQ(s.Value(2, 1), Variant("Acme, \"Ltd\"\nsecond line"));
  EXPECT_EQ(s.Value(2, 2), Variant(1234.5678));
  EXPECT_EQ(s.Value(2, 3), Variant::Date(DateSerial(2024, 2, 29)));
  EXPECT_EQ(s.Value(2, 4), Variant("00123"));
  EXPECT_EQ(s.Value(3, 3), Variant(false));
  EXPECT_EQ(s.Value(3, 4), Variant::Error(ErrorCode::NA));
  EXPECT_EQ(s.Value(5, 3), Variant("Acme"));  // a formula's result
  EXPECT_EQ(s.Value(5, 4), Variant(true));
}

// ---- Saving never damages the file that was there --------------------------------------

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(RoundTripTest, AFailedOrCancelledSaveLeavesTheOldFileAsItWas) {
  ScratchDir dir;
  const std::string target = dir.File("keep.xlsx");
  test::WriteFile(target, "the user's file");
  auto book = MakeBook();
  FileLayer files;

  // Cancelled half way.
  const FileResult cancelled = files.Save(*book, target, [](double f) { return f < 0.5; });
  EXPECT_FALSE(cancelled.ok);
  EXPECT_TRUE(cancelled.cancelled);
  EXPECT_EQ(test::ReadFile(target), "the user's file");

  // A sheet name the file format cannot hold fails the save.
  book->SheetAt(1).SetName("bad[name]");
  const FileResult failed = files.Save(*book, target, {});
  EXPECT_FALSE(failed.ok);
  EXPECT_NE(failed.message.find(target), std::string::npos) << failed.message;
  EXPECT_NE(failed.message.find("bad[name]"), std::string::npos) << failed.message;
  EXPECT_EQ(test::ReadFile(target), "the user's file");
  EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"keep.xlsx"});  // no temporary file left

  // A read-only file is refused, a missing folder named.
  book->SheetAt(1).SetName("Hidden");
  ::chmod(target.c_str(), 0444);
  if (::geteuid() != 0) {
    const FileResult readOnly = files.Save(*book, target, {});
    EXPECT_FALSE(readOnly.ok);
    EXPECT_NE(readOnly.message.find("read-only"), std::string::npos) << readOnly.message;
  }
  const FileResult noFolder = files.Save(*book, dir.File("missing/out.xlsx"), {});
  EXPECT_FALSE(noFolder.ok);
  EXPECT_NE(noFolder.message.find("does not exist"), std::string::npos) << noFolder.message;
  const FileResult badType = files.Save(*book, dir.File("out.ods"), {});
  EXPECT_FALSE(badType.ok);
  EXPECT_NE(badType.message.find(".ods"), std::string::npos) << badType.message;

  // And a good save replaces the file, keeping its permissions.
  ::chmod(target.c_str(), 0640);
  const FileResult ok = files.Save(*book, target, {});
  ASSERT_TRUE(ok.ok) << ok.message;
  struct stat st {};
  ::stat(target.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"keep.xlsx"});
}

}  // namespace
}  // namespace tf::embedded::io

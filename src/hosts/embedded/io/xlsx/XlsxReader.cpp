/*
 * Reads an .xlsx package into a Book in a fixed order. It starts with the workbook part and its
 * relationships, then reads styles, theme, shared texts, macros and links to other workbooks, and
 * then every worksheet part. After that come each sheet's tables and comments, then the names and
 * settings that refer to sheets, and last the document properties. Warnings gather in one
 * WarningList, and each sheet's own list is merged in workbook order. Progress is measured against
 * the declared sizes of the shared-text and sheet parts, and IoCancelled is thrown when the
 * callback declines. A file that cannot be read raises IoError with a reason phrased about the
 * file ("it has two sheets named ...").
 */
#include "hosts/embedded/io/xlsx/XlsxReader.h"

#include <atomic>
#include <map>

#include "base/Text.h"
#include "hosts/embedded/Palette.h"
#include "hosts/embedded/io/xlsx/CommentsReader.h"
#include "hosts/embedded/io/xlsx/DocPropsReader.h"
#include "hosts/embedded/io/xlsx/FormulaText.h"
#include "hosts/embedded/io/IoCancelled.h"
#include "hosts/embedded/io/IoError.h"
#include "hosts/embedded/io/package/Relationships.h"
#include "hosts/embedded/io/xlsx/PartPipeline.h"
#include "hosts/embedded/io/xlsx/SharedStringsReader.h"
#include "hosts/embedded/io/xlsx/SheetReads.h"
#include "hosts/embedded/io/xlsx/StylesReader.h"
#include "hosts/embedded/io/xlsx/TableReader.h"
#include "hosts/embedded/io/xlsx/ThemeReader.h"
#include "hosts/embedded/io/xlsx/VmlNotesReader.h"
#include "hosts/embedded/io/WarningList.h"
#include "hosts/embedded/io/xlsx/WorkbookPartReader.h"
#include "hosts/embedded/io/xlsx/WorksheetReader.h"

namespace tf::embedded::io {

namespace {

// 64 << 20 is 67,108,864 bytes (64 MiB), the bound passed to ReadAll for each part kept as raw
// bytes.
constexpr std::uint64_t kSmallPartBytes = 64ull << 20;

// A part that is kept as its text only needs to be well-formed XML within the limits.
class WellFormed : public XmlPartReader {
 public:
  // Both handlers ignore everything, so parsing through this reader only applies the parser's
  // well-formedness checks and limits.
  void Start(std::string_view, const XmlAttrs&) override {}
  void End(std::string_view) override {}
};

// Wraps a name in double quotes for messages; quotes inside the name are not escaped.
std::string Quoted(std::string_view name) {
  std::string out;
  out.reserve(name.size() + 2);
  out += '"';
  out += name;
  out += '"';
  return out;
}

// Why a zip without a workbook part is not a workbook, as precisely as the parts tell.
[[noreturn]] void NotAWorkbook(const Package& package) {
  // The checks run in order, so a package with both OpenDocument markers and a Word part is
  // reported as OpenDocument. The last throw covers any other zip.
  if (!package.Find("mimetype").empty() || !package.Find("content.xml").empty()) {
    throw IoError("it is an OpenDocument file (such as .ods), not an .xlsx workbook; save it as .xlsx first");
  }
  if (!package.Find("word/document.xml").empty()) throw IoError("it is a Word document, not a workbook");
  if (!package.Find("ppt/presentation.xml").empty()) throw IoError("it is a PowerPoint presentation, not a workbook");
  throw IoError("it is a zip package without a workbook part, so not an .xlsx workbook");
}

// Returns true as soon as any style's font, fill, pattern, or left, right, top or bottom border
// colour is a theme colour.
bool UsesThemeColors(const StylePool& styles) {
  for (std::uint32_t i = 0; i < styles.Size(); ++i) {
    const CellStyle& s = styles.Get(i);
    for (const Color* c : {&s.font.color, &s.fill.color, &s.fill.patternColor, &s.borders.left.color,
                           &s.borders.right.color, &s.borders.top.color, &s.borders.bottom.color}) {
      if (c->kind == Color::Kind::Theme) return true;
    }
  }
  return false;
}

}  // namespace

void XlsxReader::Read(Book& book, const FileProgress& progress, std::vector<std::string>& warningLines) {
  WarningList warnings;
  const int depth = limits_.maxDepth;

  // ---- The workbook part --------------------------------------------------------------
  const Relationships rootRels = Relationships::Load(package_, "", depth);
  std::string workbookPart;
  if (const Relationship* r = rootRels.FirstOfType("officeDocument"); r != nullptr && !r->external) workbookPart = r->target;
  if (workbookPart.empty() || package_.Find(workbookPart).empty()) {
    if (!package_.Find("xl/workbook.xml").empty()) workbookPart = "xl/workbook.xml";
    else NotAWorkbook(package_);
  }
  // The name is replaced by what Find returns for it, and the suffix check and every later load
  // use that name.
  workbookPart = package_.Find(workbookPart);
  // The suffix is compared case-insensitively, so a target ending in .BIN is refused too.
  if (workbookPart.size() > 4 && ToLower(workbookPart.substr(workbookPart.size() - 4)) == ".bin") {
    throw IoError("it is an Excel binary workbook (.xlsb), which cannot be read; save it as .xlsx first");
  }
  WorkbookPart wb;
  {
    WorkbookPartReader reader(wb, warnings);
    reader.ParsePart(package_, workbookPart, "the workbook part", depth);
  }
  if (wb.sheets.empty()) throw IoError("its workbook part lists no sheets");
  // The sheet count is checked against the limit before any sheet is made.
  if (wb.sheets.size() > limits_.maxSheets) {
    throw IoError("it has " + std::to_string(wb.sheets.size()) + " sheets, more than the limit of " + std::to_string(limits_.maxSheets));
  }
  book.date1904 = wb.date1904;
  book.codeName = wb.codeName;
  book.protection = wb.protection;
  const Relationships wbRels = Relationships::Load(package_, workbookPart, depth);

  // What the progress bar measures: the shared texts and the sheets, by their sizes.
  std::uint64_t total = 0, done = 0;
  // total sums the declared size of the shared-text part and of every listed sheet's target, chart
  // sheets included, even though chart sheet parts are never read.
  const Relationship* sstRel = wbRels.FirstOfType("sharedStrings");
  if (sstRel != nullptr) total += package_.DeclaredSize(sstRel->target);
  for (const auto& e : wb.sheets) {
    if (const Relationship* r = wbRels.ById(e.relId)) total += package_.DeclaredSize(r->target);
  }
  // Reports base plus the bytes done in the current part, as a fraction of total capped at 1.0.
  // Nothing is reported when total is zero or no callback was given, and a false return from the
  // callback cancels the read.
  auto report = [&](std::uint64_t partDone, std::uint64_t base) {
    if (progress && total > 0 && !progress(std::min(1.0, static_cast<double>(base + partDone) / static_cast<double>(total)))) {
      throw IoCancelled();
    }
  };

  // ---- Styles, theme and shared texts -----------------------------------------------------
  std::vector<std::uint32_t> xfStyles;
  std::vector<DiffStyle> dxfs;
  // A styles relationship whose target is absent only warns. Without any internal styles
  // relationship, the book keeps its default styles and xfStyles stays empty.
  if (const Relationship* r = wbRels.FirstOfType("styles"); r != nullptr && !r->external && package_.Find(r->target).empty()) {
    // Other programs open such a file with default formats; so do we, and say so.
    warnings.Add("its styles part " + r->target + " is missing: cells have the default format");
  } else if (r != nullptr && !r->external) {
    StylesReader reader(book.styles, warnings);
    reader.ParsePart(package_, r->target, "the styles part", depth);
    reader.Finish();
    xfStyles = reader.XfStyles();
    dxfs = reader.Dxfs();
  }
  if (const Relationship* r = wbRels.FirstOfType("theme"); r != nullptr && !r->external && !package_.Find(r->target).empty()) {
    ThemeReader theme;
    theme.ParsePart(package_, r->target, "the theme part", depth);
    // The part is kept as it is, unless it refers to parts of its own (pictures of fills).
    if (Relationships::Load(package_, r->target, depth).All().empty()) {
      book.themePart = package_.ReadAll(package_.Find(r->target), kSmallPartBytes);
    }
    bool differs = false;
    // Compares the 12 theme colour slots found in the part with the standard theme's colours. The
    // warning needs three things: the theme was dropped, a colour really differs, and at least one
    // style uses a theme colour.
    for (int i = 0; i < 12; ++i) {
      if (theme.found[i] && theme.colors[i] != ResolveRgb(Color::FromTheme(i, 0.0), ColorRole::Text)) differs = true;
    }
    if (book.themePart.empty() && differs && UsesThemeColors(book.styles)) {
      warnings.Add("the workbook's own colour theme was not kept: theme colours now show as in the standard Office theme");
    }
  }
  std::vector<std::uint32_t> sharedStrings;
  if (sstRel != nullptr && !sstRel->external) {
    // Unlike a missing styles part, a missing shared-text part is an error, since cells refer to
    // its entries by index.
    if (package_.Find(sstRel->target).empty()) throw IoError("its shared-text part " + sstRel->target + " is missing");
    const std::uint64_t size = package_.DeclaredSize(sstRel->target);
    SharedStringsReader reader(book.strings, warnings, size);
    reader.ParsePart(package_, sstRel->target, "the shared-text part", depth, [&](std::uint64_t n) { report(n, done); });
    // done advances by the declared size, so the sheets' progress starts after the shared texts.
    done += size;
    sharedStrings = std::move(reader.Ids());
  }
  if (const Relationship* r = wbRels.FirstOfType("vbaProject"); r != nullptr && !r->external && !package_.Find(r->target).empty()) {
    book.vbaProject = package_.ReadAll(r->target, kSmallPartBytes);
    // Any relationship of the VBA part is taken as its signature, which is dropped.
    if (!Relationships::Load(package_, r->target, depth).All().empty()) {
      warnings.Add("the digital signature of the macros was not kept (the macros were)");
    }
  }
  if (wbRels.FirstOfType("connections") != nullptr) warnings.Add("data connections were not kept");
  // Links to other workbooks are kept as their parts are (with the values formulas last read
  // through them); when one cannot be, formulas that use links keep their last values instead.
  bool linksKept = true;
  // The first link that is unlisted, external, of another type or absent from the package stops
  // the loop. Everything kept so far is then cleared below, so links are kept all or none.
  for (const std::string& id : wb.externalLinks) {
    const Relationship* r = wbRels.ById(id);
    if (r == nullptr || r->external || r->type != "externalLink" || package_.Find(r->target).empty()) {
      linksKept = false;
      break;
    }
    ExternalLink link;
    WellFormed check;
    // The part is parsed only to prove it well-formed before its bytes are kept. Its relationships
    // part, when present, is likewise loaded as a check and then kept as bytes.
    check.ParsePart(package_, r->target, "a link to another workbook", depth);
    link.part = package_.ReadAll(package_.Find(r->target), kSmallPartBytes);
    if (const std::string rels = package_.Find(RelsPartOf(package_.Find(r->target))); !rels.empty()) {
      Relationships::Load(package_, package_.Find(r->target), depth);  // well-formed, or refused
      link.rels = package_.ReadAll(rels, kSmallPartBytes);
    }
    book.externalLinks.push_back(std::move(link));
  }
  if (!linksKept) {
    book.externalLinks.clear();
    warnings.Add("links to other workbooks were not kept (formulas that use them keep their last values)");
  }

  // ---- Sheets ------------------------------------------------------------------------------
  // First the list, in one pass: names, relationships and the sheets made in order. Then the
  // worksheet parts are read (side by side when there are several), and last what each sheet
  // refers to, sheet by sheet in order, so warnings and text ids come out as a read in one
  // pass would give them.
  std::vector<WarningList> entryWarnings(wb.sheets.size());
  // Indexed by position in the workbook's sheet list, so the warnings about chart and macro sheets
  // can later be merged between the worksheets' own warnings.
  std::vector<SheetJob> jobs;
  std::vector<std::uint32_t> sheetIds(wb.sheets.size(), 0);  // by position in the workbook part
  for (std::size_t i = 0; i < wb.sheets.size(); ++i) {
    const WorkbookPart::SheetEntry& e = wb.sheets[i];
    if (e.name.empty()) throw IoError("sheet " + std::to_string(i + 1) + " of its workbook part has no name");
    if (book.FindSheet(e.name) != nullptr) throw IoError("it has two sheets named " + Quoted(e.name));
    const Relationship* rel = wbRels.ById(e.relId);
    if (rel == nullptr || rel->external) {
      throw IoError("sheet " + Quoted(e.name) + " refers to the relationship " + Quoted(e.relId) + ", which is missing");
    }
    if (rel->type == "chartsheet") {
      // Listed among the sheets before the worksheet read next (its position now, its id below).
      if (book.CheckSheetName(e.name).empty()) {
        book.chartSheets.push_back({e.name, static_cast<std::uint32_t>(book.SheetCount())});
      }
      entryWarnings[i].Add("chart sheets were not kept", e.name);
      continue;
    }
    if (rel->type != "worksheet") {
      entryWarnings[i].Add("dialog and macro sheets were not kept", e.name);
      continue;
    }
    const std::string part = package_.Find(rel->target);
    if (part.empty()) throw IoError("the part " + rel->target + " of sheet " + Quoted(e.name) + " is missing");
    SheetJob job;
    job.entry = i;
    job.rels = Relationships::Load(package_, part, depth);
    // Sheets are added here in list order, before any part is read, so sheet ids and positions
    // follow the workbook part.
    Sheet& sheet = book.AddSheet(e.name);
    sheet.visibility = e.visibility;
    sheetIds[i] = sheet.Id();
    job.sheet = &sheet;
    job.part = part;
    job.label = "sheet " + Quoted(e.name);
    job.size = package_.DeclaredSize(part);
    jobs.push_back(std::move(job));
  }

  std::atomic<std::int64_t> cellSlots{0};
  std::atomic<std::uint64_t> formulaBytes{0};
  SheetReadContext context;
  context.sharedStrings = &sharedStrings;
  context.xfStyles = &xfStyles;
  context.dxfs = &dxfs;
  context.limits = &limits_;
  context.cellSlots = &cellSlots;
  context.formulaBytes = &formulaBytes;
  context.texts = &book.strings;
  // Sheets are read in parallel only when all four conditions hold: more than one worksheet, a
  // package that allows parallel reads, more than one thread, and fewer shared texts than
  // kSheetTextFlag. The last condition keeps shared-text ids from ever carrying the flag that
  // marks a sheet's own texts.
  const bool sideBySide = jobs.size() > 1 && package_.ParallelReads() && PartPipeline::Threads() > 1 &&
                          sharedStrings.size() < kSheetTextFlag;
  if (sideBySide) {
    SheetReads(package_, depth, context).ReadSideBySide(jobs, [&](std::uint64_t n) { report(n, done); });
  } else {
    // When sheets are read one after another, each sheet's progress starts from the bytes of the
    // parts before it.
    for (SheetJob& job : jobs) {
      SheetReads(package_, depth, context).ReadOne(job, [&](std::uint64_t n) { report(n, done); });
      done += job.size;
    }
  }

  // jobs follow the workbook list in order, so one cursor matches each job to its entry. Positions
  // without a job (chart, dialog or macro sheets) only add their warnings.
  std::size_t nextJob = 0;
  for (std::size_t i = 0; i < wb.sheets.size(); ++i) {
    warnings.Merge(entryWarnings[i]);
    if (nextJob >= jobs.size() || jobs[nextJob].entry != i) continue;
    SheetJob& job = jobs[nextJob++];
    warnings.Merge(job.warnings);
    SheetReads::TakeTexts(job, book.strings);
    Sheet& sheet = *job.sheet;
    const WorkbookPart::SheetEntry& e = wb.sheets[i];
    const Relationships& sheetRels = job.rels;

    // A missing or incomplete table is dropped with a warning; its cells were already read with
    // the sheet.
    for (const std::string& tablePart : job.tableParts) {
      if (package_.Find(tablePart).empty()) {
        warnings.Add("tables whose part is missing from the file were not kept; their cells were", e.name);
        continue;
      }
      Table table;
      TableReader tableReader(table, warnings, e.name);
      tableReader.ParsePart(package_, tablePart, "a table of sheet " + Quoted(e.name), depth);
      if (!tableReader.Valid()) {
        warnings.Add("tables whose part does not describe them whole were not kept; their cells were", e.name);
        continue;
      }
      sheet.tables.push_back(std::move(table));
    }
    if (const Relationship* c = sheetRels.FirstOfType("comments"); c != nullptr && !c->external) {
      if (package_.Find(c->target).empty()) {
        warnings.Add("comments whose part is missing from the file were not kept", e.name);
      } else {
        CommentsReader comments(sheet);
        comments.ParsePart(package_, c->target, "the comments of sheet " + Quoted(e.name), depth);
        std::string vml = job.vmlPart;
        // The VML part found while reading the sheet wins; otherwise the sheet's first internal
        // vmlDrawing relationship is used.
        if (vml.empty()) {
          if (const Relationship* v = sheetRels.FirstOfType("vmlDrawing"); v != nullptr && !v->external) vml = v->target;
        }
        // Shapes are read only when there are comments to take their shown or hidden flag.
        if (!vml.empty() && !package_.Find(vml).empty() && !sheet.comments.empty()) {
          // Hand-made VML is often not well-formed; only the shown/hidden flag is lost then.
          try {
            VmlNotesReader notes(sheet);
            notes.ParsePart(package_, vml, "the comment shapes of sheet " + Quoted(e.name), depth);
          } catch (const IoError&) {
            warnings.Add("whether comments are always shown could not be read; they are hidden", e.name);
          }
        }
      }
    }
    if (sheetRels.FirstOfType("threadedComment") != nullptr) {
      warnings.Add("threaded comments were kept as plain comments (replies in one text)", e.name);
    }
    if (sheetRels.FirstOfType("pivotTable") != nullptr) warnings.Add("pivot tables were not kept; their cells were", e.name);
    if (sheetRels.FirstOfType("printerSettings") != nullptr) warnings.Add("printer-specific settings were not kept", e.name);
    if (sheetRels.FirstOfType("queryTable") != nullptr) warnings.Add("query tables were not kept; their cells were", e.name);
  }
  // Checked only after every entry is processed, so a book with only chart or macro sheets is
  // refused here.
  if (book.SheetCount() == 0) throw IoError("it has no worksheets (only chart or macro sheets, which are not read)");
  for (ChartSheet& c : book.chartSheets) {
    // Turns the stored position into the id of the sheet now at that position; a chart sheet after
    // the last worksheet gets 0.
    const auto position = static_cast<std::int32_t>(c.beforeSheetId);
    c.beforeSheetId = position < book.SheetCount() ? book.SheetAt(position).Id() : 0;
  }
  // Once links are dropped, formulas that refer to them are removed and their cells keep their
  // cached values. Shared-formula runs that use a link are first expanded over their column's
  // rows, so their cells are found in formulas and removed with the rest. Positions are collected
  // before anything is removed, so no map is changed while it is iterated.
  if (!linksKept) {
    for (std::int32_t i = 0; i < book.SheetCount(); ++i) {
      Sheet& sheet = book.SheetAt(i);
      std::vector<CellPos> linked;
      std::vector<Area> linkedRuns;
      for (const auto& [key, run] : sheet.sharedFormulas) {
        if (UsesExternalLink(run.text)) linkedRuns.push_back(Area{run.firstRow, key.first, run.lastRow, key.first});
      }
      for (const Area& a : linkedRuns) sheet.ExpandSharedFormulas(a);
      for (const auto& [pos, f] : sheet.formulas) {
        if (UsesExternalLink(f.text)) linked.push_back(pos);
      }
      for (const CellPos& pos : linked) sheet.RemoveFormula(pos.row, pos.col);
    }
  }

  // ---- Workbook settings that refer to sheets ---------------------------------------------
  auto positionOf = [&](std::int64_t listIndex) -> std::int32_t {
    // Maps an index into the workbook's sheet list to a position in the book. It gives -1 when the
    // index is out of range or no sheet has the recorded id.
    if (listIndex < 0 || listIndex >= static_cast<std::int64_t>(sheetIds.size())) return -1;
    const Sheet* s = book.SheetById(sheetIds[static_cast<std::size_t>(listIndex)]);
    return s == nullptr ? -1 : book.IndexOf(*s);
  };
  std::int32_t active = positionOf(wb.activeTab);
  // An active tab that is missing or not visible is replaced by the first visible sheet, or by the
  // first sheet when none is visible.
  if (active < 0 || book.SheetAt(active).visibility != SheetVisibility::Visible) {
    active = 0;
    for (std::int32_t i = 0; i < book.SheetCount(); ++i) {
      if (book.SheetAt(i).visibility == SheetVisibility::Visible) {
        active = i;
        break;
      }
    }
  }
  book.activeSheet = active;
  // A -1 from positionOf is clamped to 0.
  book.firstVisibleTab = std::max(0, positionOf(wb.firstSheet));
  for (const WorkbookPart::Name& n : wb.names) {
    if (n.name.empty() || EqualsNoCase(n.name, "_xlnm._FilterDatabase")) continue;  // the writer derives it
    DefinedName d;
    d.name = n.name;
    // Names are stored with a leading = and with future-function prefixes stripped from their
    // text.
    d.refersTo = '=';
    d.refersTo += StripFuturePrefixes(n.text);
    if (!linksKept && UsesExternalLink(n.text)) continue;  // it would point at a link that is gone
    d.hidden = n.hidden;
    d.comment = n.comment;
    // A name scoped to a sheet that was not kept as a worksheet is dropped with a warning;
    // otherwise its scope is stored as that sheet's id.
    if (n.localSheet >= 0) {
      const std::int32_t pos = positionOf(n.localSheet);
      if (pos < 0) {
        warnings.Add("names that belong to sheets which were not kept were not kept");
        continue;
      }
      d.scopeSheet = book.SheetAt(pos).Id();
    }
    book.names.push_back(std::move(d));
  }

  // ---- Document properties ------------------------------------------------------------------
  const std::pair<const char*, DocPropsReader::Kind> kProps[] = {{"core-properties", DocPropsReader::Kind::Core},
                                                                 {"extended-properties", DocPropsReader::Kind::App},
                                                                 {"custom-properties", DocPropsReader::Kind::Custom}};
  // Each property part is optional, so an absent, external or missing target is skipped.
  for (const auto& [type, kind] : kProps) {
    const Relationship* r = rootRels.FirstOfType(type);
    if (r == nullptr || r->external || package_.Find(r->target).empty()) continue;
    DocPropsReader reader(kind, book.properties, warnings);
    reader.ParsePart(package_, package_.Find(r->target), "the document properties", depth);
  }

  // A last report of 1.0 lets the callback cancel even after everything has been read.
  if (progress && !progress(1.0)) throw IoCancelled();
  warningLines = warnings.Lines();
}

}  // namespace tf::embedded::io

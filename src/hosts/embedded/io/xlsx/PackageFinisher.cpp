/*
 * Finishes an xlsx package that libxlsxwriter has already written, by editing its parts in place
 * through a PackageEditor. Finish drives the whole job in a fixed order. External links are added
 * first, so their relationship ids can go into the workbook part. The workbook, document property,
 * style and comment parts are then rewritten. Next AddTables writes the table parts and records
 * their ids in the SheetPatch entries. Each sheet is then patched by PatchSheetPart and cut around
 * its sheetData, so PartPipeline can stream the cell rows, and the shared texts, from the
 * SheetDataWriter block by block before Commit. The patch methods walk an XmlPatcher forward,
 * copying, skipping and emitting text, so their steps follow the order elements appear in each
 * part.
 */
#include "hosts/embedded/io/xlsx/PackageFinisher.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/Address.h"
#include "base/DateSerial.h"
#include "hosts/embedded/io/IoError.h"
#include "hosts/embedded/io/package/PackageEditor.h"
#include "hosts/embedded/io/xlsx/FormulaText.h"
#include "hosts/embedded/io/xlsx/OoxmlText.h"
#include "hosts/embedded/io/xlsx/PartPipeline.h"
#include "hosts/embedded/io/xml/XmlPatcher.h"

namespace tf::embedded::io {

namespace {

// A part of more cells (or shared texts) than this, some 70 MB of XML and more, is compressed
// block by block instead of held whole: a sheet at the row limit would otherwise hold its
// whole text, several times the memory of its values.
constexpr std::int64_t kWholePartCells = 2'000'000;

}  // namespace

// The steps follow the order these elements have in a sheet part, because the patcher is only
// walked forward. Any missing element throws IoError rather than producing a sheet that was only
// half patched.
std::string PackageFinisher::PatchSheetPart(std::string_view xml, const SheetPatch& patch) {
  XmlPatcher p(xml);
  auto lost = [](const char* what) { return IoError(std::string("the written sheet could not be finished (") + what + ")"); };
  if (!patch.tabColor.empty()) {
    // The whole written tabColor element is replaced by one carrying the sheet's own attributes.
    if (!p.SeekTo("<tabColor ")) throw lost("no tab colour");
    const std::size_t end = p.Rest().find("/>");
    if (end == std::string_view::npos) throw lost("the tab colour is cut short");
    p.Skip(end + 2);
    p.Emit("<tabColor " + patch.tabColor + "/>");
  }
  if (!patch.dimension.empty()) {
    if (!p.SeekTo("<dimension ref=\"")) throw lost("no dimension");
    // The search starts at offset 16, the length of `<dimension ref="`. Skipping up to the closing
    // quote replaces only the value and keeps the quote and the rest of the element.
    const std::size_t end = p.Rest().find('"', 16);
    if (end == std::string_view::npos) throw lost("the dimension is cut short");
    p.Skip(end);
    p.Emit("<dimension ref=\"" + patch.dimension);
  }
  if (!patch.viewAttrs.empty()) {
    if (!p.SeekTo("<sheetView ")) throw lost("no sheet view");
    // 11 is the length of "<sheetView ". The extra attributes are inserted right after the element
    // name and keep the written ones.
    p.Copy(11);
    p.Emit(patch.viewAttrs);
  }
  if (patch.defaultColWidth > 0.0 || patch.defaultRowHeight > 0.0) {
    if (!p.SeekTo("<sheetFormatPr ")) throw lost("no sheet format");
    const std::size_t end = p.Rest().find("/>");
    if (end == std::string_view::npos) throw lost("the sheet format is cut short");
    // The element's text, without its "/>", is copied and edited as a string. The "/>" is left in
    // the input, so the written element keeps its own close.
    std::string element(p.Rest().substr(0, end));
    p.Skip(end);
    if (patch.defaultRowHeight > 0.0) {
      const std::size_t at = element.find("defaultRowHeight=\"");
      const std::size_t close = at == std::string::npos ? at : element.find('"', at + 18);
      if (close == std::string::npos) throw lost("no default row height");
      // 18 is the length of `defaultRowHeight="`. Only the value between the quotes is replaced. A
      // missing attribute leaves `at` at npos, which makes `close` npos and the call throw.
      element.replace(at + 18, close - at - 18, NumberText(patch.defaultRowHeight));
    }
    if (patch.defaultColWidth > 0.0) element += " " + XmlAttr("defaultColWidth", NumberText(patch.defaultColWidth));
    p.Emit(element);
  }
  if (!patch.protectionAttrs.empty()) {
    if (!p.SeekTo("<sheetProtection ")) throw lost("no protection");
    // 17 is the length of "<sheetProtection ". The attributes are placed just after the name, as
    // for the sheet view.
    p.Copy(17);
    p.Emit(patch.protectionAttrs);
  }
  for (const auto& [first, whole] : patch.linkRefs) {
    // The closing quote in the needle keeps "A1" from matching "A10". Each written hyperlink ref
    // of `first` is widened to `whole`, in the order linkRefs lists them.
    const std::string needle = "<hyperlink ref=\"" + first + "\"";
    if (!p.SeekTo(needle)) throw lost("a hyperlink is missing");
    p.Skip(needle.size());
    p.Emit("<hyperlink ref=\"" + whole + "\"");
  }
  if (!patch.pageMargins.empty() || !patch.headerFooter.empty()) {
    if (!p.SeekTo("<pageMargins ")) throw lost("no page margins");
    const std::size_t end = p.Rest().find("/>");
    if (end == std::string_view::npos) throw lost("the page margins are cut short");
    // With only a header or footer to add, the written margins are copied unchanged.
    if (patch.pageMargins.empty()) {
      p.Copy(end + 2);
    } else {
      p.Skip(end + 2);
      p.Emit(patch.pageMargins);
    }
    // headerFooter comes after pageSetup in a sheet, so a written pageSetup is copied before the
    // header and footer are emitted.
    if (p.Rest().substr(0, 10) == "<pageSetup") {
      const std::size_t setupEnd = p.Rest().find("/>");
      if (setupEnd == std::string_view::npos) throw lost("the page setup is cut short");
      p.Copy(setupEnd + 2);
    }
    p.Emit(patch.headerFooter);
  }
  if (!patch.tableParts.empty()) {
    // The last part of a sheet but its extensions.
    std::string parts = "<tableParts count=\"" + std::to_string(patch.tableParts.size()) + "\">";
    for (const std::string& id : patch.tableParts) parts += "<tablePart r:id=\"" + id + "\"/>";
    parts += "</tableParts>";
    if (!p.SeekTo("<extLst") && !p.SeekTo("</worksheet>")) throw lost("no end");
    p.Emit(parts);
  }
  return p.Finish();
}

std::string PackageFinisher::PatchStylesPart(std::string_view xml) const {
  auto lost = [] { return IoError("the written styles could not be finished"); };
  std::string text(xml);
  if (!styles_.defaultFont.empty()) {
    // Font 0 is the default font, which the "Normal" style and every unformatted cell use.
    XmlPatcher p(text);
    // The first <font> after <fonts is font 0. It is replaced whole, from "<font>" through
    // "</font>", which is 7 characters long.
    if (!p.SeekTo("<fonts ") || !p.SeekTo("<font>")) throw lost();
    const std::size_t end = p.Rest().find("</font>");
    if (end == std::string_view::npos) throw lost();
    p.Skip(end + 7);
    p.Emit(styles_.defaultFont);
    text = p.Finish();
  }
  if (!styles_.quoteXfs.empty()) {
    // Each cell format with a quote prefix: its <xf> in cellXfs, by index.
    std::vector<std::int32_t> xfs = styles_.quoteXfs;
    // The patcher only moves forward, so indexes are sorted. Duplicates are dropped because a
    // repeated index would skip the walk and insert the attribute at the wrong place.
    std::sort(xfs.begin(), xfs.end());
    xfs.erase(std::unique(xfs.begin(), xfs.end()), xfs.end());
    XmlPatcher p(text);
    if (!p.SeekTo("<cellXfs")) throw lost();
    // The walk starts before the first <xf>. For indexes {0, 2}, one step reaches xf 0 and two
    // more reach xf 2. Copy(1) moves past the current "<" so the next seek finds the next <xf>.
    std::int32_t index = -1;
    for (std::int32_t want : xfs) {
      while (index < want) {
        p.Copy(1);
        if (!p.SeekTo("<xf ")) throw lost();
        ++index;
      }
      // Copying "<xf " puts the attribute first among the element's attributes.
      p.Copy(4);
      p.Emit("quotePrefix=\"1\" ");
    }
    text = p.Finish();
  }
  if (!styles_.themeColors.empty()) {
    // The stand-in RGB values of theme colours become the theme colours again.
    XmlPatcher p(text);
    while (p.SeekTo("rgb=\"")) {
      // The eight characters after `rgb="` are compared with each listed value, and a closing
      // quote must follow at offset 13.
      const std::string_view value = p.Rest().substr(5, 8);
      const auto it = std::find_if(styles_.themeColors.begin(), styles_.themeColors.end(),
                                   [&](const auto& c) { return c.first == value; });
      if (it == styles_.themeColors.end() || p.Rest().substr(13, 1) != "\"") {
        // Copying past `rgb="` lets the next seek move on, so an unmatched colour cannot be found
        // again and loop forever.
        p.Copy(5);
        continue;
      }
      // 14 characters cover `rgb="` plus the eight-digit value and its quote, and the whole
      // attribute gives way to the replacement text.
      p.Skip(14);
      p.Emit(it->second);
    }
    text = p.Finish();
  }
  return text;
}

std::vector<std::string> PackageFinisher::AddExternalLinks(PackageEditor& editor) const {
  std::vector<std::string> ids;
  for (std::size_t i = 0; i < book_.externalLinks.size(); ++i) {
    const ExternalLink& link = book_.externalLinks[i];
    // Link parts are numbered from 1 in book order. The returned relationship ids keep that order
    // for the externalReferences that PatchWorkbookPart writes.
    const std::string name = "externalLink" + std::to_string(i + 1) + ".xml";
    editor.Put("xl/externalLinks/" + name, link.part);
    if (!link.rels.empty()) editor.Put("xl/externalLinks/_rels/" + name + ".rels", link.rels);
    ids.push_back(AddPart(editor, "xl/_rels/workbook.xml.rels", "/xl/externalLinks/" + name, "externalLinks/" + name,
                          "http://schemas.openxmlformats.org/officeDocument/2006/relationships/externalLink",
                          "application/vnd.openxmlformats-officedocument.spreadsheetml.externalLink+xml"));
  }
  return ids;
}

std::string PackageFinisher::PatchWorkbookPart(std::string_view xml, const std::vector<std::string>& links) const {
  XmlPatcher p(xml);
  auto lost = [](const char* what) { return IoError(std::string("the written workbook part could not be finished (") + what + ")"); };
  // workbookPr: the 1904 flag and the code name, then the workbook protection after it.
  if (!p.SeekTo("<workbookPr")) throw lost("no workbookPr");
  // The written workbookPr is dropped whole and rebuilt from the book's settings.
  const std::size_t end = p.Rest().find("/>");
  if (end == std::string_view::npos) throw lost("workbookPr");
  std::string pr = "<workbookPr ";
  if (book_.date1904) pr += "date1904=\"1\" ";
  // A code name is written only for a macro-enabled file that carries a VBA project. When the book
  // has none, "ThisWorkbook" is used instead.
  if (!book_.codeName.empty() && macroEnabled_ && !book_.vbaProject.empty()) pr += XmlAttr("codeName", book_.codeName);
  else if (macroEnabled_ && !book_.vbaProject.empty()) pr += "codeName=\"ThisWorkbook\" ";
  pr += "defaultThemeVersion=\"124226\"/>";
  p.Skip(end + 2);
  p.Emit(pr);
  const BookProtection& bp = book_.protection;
  // workbookProtection is emitted right after workbookPr and only when structure or windows is
  // locked. The legacy hash and the algorithm hash may each be present or absent.
  if (bp.structure || bp.windows) {
    std::string e = "<workbookProtection ";
    if (!bp.legacyHash.empty()) e += XmlAttr("workbookPassword", bp.legacyHash);
    if (!bp.algorithm.empty()) {
      e += XmlAttr("workbookAlgorithmName", bp.algorithm) + XmlAttr("workbookHashValue", bp.hashValue) +
           XmlAttr("workbookSaltValue", bp.saltValue) + XmlAttr("workbookSpinCount", std::to_string(bp.spinCount));
    }
    if (bp.structure) e += "lockStructure=\"1\" ";
    if (bp.windows) e += "lockWindows=\"1\" ";
    e += "/>";
    p.Emit(e);
  }
  // Very hidden sheets: libxlsxwriter wrote them as hidden.
  for (std::int32_t i = 0; i < book_.SheetCount(); ++i) {
    if (book_.SheetAt(i).visibility != SheetVisibility::VeryHidden) continue;
    // Written sheet ids are taken as position + 1. Sheets are visited in order, which suits the
    // forward-only patcher.
    if (!p.SeekTo("sheetId=\"" + std::to_string(i + 1) + "\"")) throw lost("a sheet is missing");
    const std::string_view rest = p.Rest();
    const std::size_t state = rest.find("state=\"hidden\"");
    // The state must belong to this sheet's own element, before its "/>". Otherwise the hidden
    // state found belongs to a later sheet.
    if (state == std::string_view::npos || state > rest.find("/>")) continue;  // it was the active one
    // Copy up to the attribute, then drop the 14 characters of `state="hidden"` and write the
    // very-hidden state in their place.
    p.Copy(state);
    p.Skip(14);
    p.Emit("state=\"veryHidden\"");
  }
  // Defined names: the book's own, and the hidden filter range of each auto-filter.
  if (!p.SeekTo("</sheets>")) throw lost("no sheets");
  // 9 is the length of "</sheets>". externalReferences and definedNames follow the sheets in the
  // workbook part.
  p.Copy(9);
  if (!links.empty()) {
    std::string refs = "<externalReferences>";
    for (const std::string& id : links) refs += "<externalReference r:id=\"" + id + "\"/>";
    p.Emit(refs + "</externalReferences>");
  }
  std::string names;
  for (std::int32_t i = 0; i < book_.SheetCount(); ++i) {
    const Sheet& s = book_.SheetAt(i);
    // The filter range is written with absolute references, and localSheetId is the sheet's
    // position.
    if (!s.autoFilter || !s.autoFilter->range.IsValid()) continue;
    const Area& a = s.autoFilter->range;
    names += "<definedName name=\"_xlnm._FilterDatabase\" localSheetId=\"" + std::to_string(i) + "\" hidden=\"1\">" +
             XmlEscape(QuoteSheetName(s.Name()) + "!" + RangeAddress(a.row1, a.col1, a.row2, a.col2, true)) + "</definedName>";
  }
  for (const DefinedName& n : book_.names) {
    if (n.name.empty()) continue;
    std::string e = "<definedName " + XmlAttr("name", n.name);
    if (n.scopeSheet != 0) {
      const Sheet* s = book_.SheetById(n.scopeSheet);
      // A name whose scope sheet no longer exists is left out.
      if (s == nullptr) continue;
      e += XmlAttr("localSheetId", std::to_string(book_.IndexOf(*s)));
    }
    if (n.hidden) e += "hidden=\"1\" ";
    if (!n.comment.empty()) e += XmlAttr("comment", n.comment);
    std::string_view body = n.refersTo;
    if (!body.empty() && body.front() == '=') body.remove_prefix(1);
    // This replaces the trailing space that XmlAttr left, so `<definedName name="X" ` becomes
    // `<definedName name="X">`.
    e.back() = '>';
    // The leading '=' is removed at 796. The formula then passes through tables_.Plain and gets
    // its _xlfn. and _xlpm. prefixes put back before it is escaped.
    e += XmlEscape(AddFuturePrefixes(tables_.Plain(body, nullptr, 0))) + "</definedName>";
    names += e;
  }
  // libxlsxwriter's own block (written for its names) gives way to the complete one.
  if (p.Rest().substr(0, 14) == "<definedNames>") {
    const std::size_t close = p.Rest().find("</definedNames>");
    if (close == std::string_view::npos) throw lost("definedNames");
    // 15 is the length of "</definedNames>". libxlsxwriter's block is dropped even when `names` is
    // empty, so no name is written twice.
    p.Skip(close + 15);
  }
  if (!names.empty()) p.Emit("<definedNames>" + names + "</definedNames>");
  return p.Finish();
}

std::string PackageFinisher::CorePart() const {
  const DocumentProperties& d = book_.properties;
  std::string x =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
      "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
      "xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">";
  auto element = [&](const char* tag, const std::string& value) {
    if (!value.empty()) x += std::string("<") + tag + ">" + XmlEscape(value) + "</" + tag + ">";
  };
  // With `always` set, a missing date is filled with the current time; otherwise nothing is
  // written for it.
  auto date = [&](const char* tag, const Variant& value, bool always) {
    double serial = 0;
    if (value.IsNumber()) serial = value.Number();
    else if (always) serial = NowSerial();
    else return;
    x += std::string("<") + tag + " xsi:type=\"dcterms:W3CDTF\">" + IsoDateTime(serial) + "</" + tag + ">";
  };
  element("dc:title", d.title);
  element("dc:subject", d.subject);
  element("dc:creator", d.author);
  element("cp:keywords", d.keywords);
  element("dc:description", d.comments);
  element("cp:lastModifiedBy", d.lastAuthor);
  element("cp:revision", d.revision);
  if (d.lastPrinted.IsNumber()) x += "<cp:lastPrinted>" + IsoDateTime(d.lastPrinted.Number()) + "</cp:lastPrinted>";
  // A created date is always written; a modified date only when the book has one.
  date("dcterms:created", d.created, true);
  date("dcterms:modified", d.modified, false);
  element("cp:category", d.category);
  element("cp:contentStatus", d.contentStatus);
  x += "</cp:coreProperties>";
  return x;
}

std::string PackageFinisher::AppPart() const {
  const DocumentProperties& d = book_.properties;
  // The same count sizes both the heading pair and the vector of sheet names, and it must equal
  // the number of lpstr entries written.
  const std::string count = std::to_string(book_.SheetCount());
  std::string x =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\" "
      "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">";
  x += "<Application>" + XmlEscape(d.application.empty() ? "Microsoft Excel" : d.application) + "</Application>";
  x += "<DocSecurity>0</DocSecurity><ScaleCrop>false</ScaleCrop>";
  x += "<HeadingPairs><vt:vector size=\"2\" baseType=\"variant\"><vt:variant><vt:lpstr>Worksheets</vt:lpstr></vt:variant>"
       "<vt:variant><vt:i4>" + count + "</vt:i4></vt:variant></vt:vector></HeadingPairs>";
  x += "<TitlesOfParts><vt:vector size=\"" + count + "\" baseType=\"lpstr\">";
  for (std::int32_t i = 0; i < book_.SheetCount(); ++i) x += "<vt:lpstr>" + XmlEscape(book_.SheetAt(i).Name()) + "</vt:lpstr>";
  x += "</vt:vector></TitlesOfParts>";
  if (!d.manager.empty()) x += "<Manager>" + XmlEscape(d.manager) + "</Manager>";
  if (!d.company.empty()) x += "<Company>" + XmlEscape(d.company) + "</Company>";
  x += "<LinksUpToDate>false</LinksUpToDate><SharedDoc>false</SharedDoc>";
  if (!d.hyperlinkBase.empty()) x += "<HyperlinkBase>" + XmlEscape(d.hyperlinkBase) + "</HyperlinkBase>";
  x += "<HyperlinksChanged>false</HyperlinksChanged>";
  x += "<AppVersion>" + XmlEscape(d.appVersion.empty() ? "12.0000" : d.appVersion) + "</AppVersion>";
  if (!d.templateName.empty()) x += "<Template>" + XmlEscape(d.templateName) + "</Template>";
  x += "</Properties>";
  return x;
}

std::string PackageFinisher::AddPart(PackageEditor& editor, const std::string& rels, const std::string& partName,
                                     const std::string& target, const std::string& type, const std::string& contentType,
                                     bool external) {
  // A relationships part that does not exist yet starts empty, which makes the first id rId1.
  std::string relsText = editor.Has(rels) ? editor.Read(rels)
                                          : "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                                            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                            "</Relationships>";
  // A new id past the written ones ("rId1" ...).
  long highest = 0;
  // 7 is the length of `Id="rId`, so strtol reads the number after it. With rId1 and rId3 present,
  // the new id is rId4.
  for (std::size_t at = relsText.find("Id=\"rId"); at != std::string::npos; at = relsText.find("Id=\"rId", at + 1)) {
    highest = std::max(highest, std::strtol(relsText.c_str() + at + 7, nullptr, 10));
  }
  const std::string id = "rId" + std::to_string(highest + 1);
  const std::size_t close = relsText.rfind("</Relationships>");
  if (close == std::string::npos) throw IoError("the written relationships " + rels + " could not be finished");
  // XmlAttr's trailing space separates the last attribute from TargetMode when `external` is set.
  relsText.insert(close, "<Relationship " + XmlAttr("Id", id) + XmlAttr("Type", type) + XmlAttr("Target", target) +
                             (external ? "TargetMode=\"External\"" : "") + "/>");
  editor.Put(rels, std::move(relsText));
  // An empty content type adds the relationship only, with no Override entry.
  if (!contentType.empty()) {
    std::string types = editor.Read("[Content_Types].xml");
    const std::size_t end = types.rfind("</Types>");
    if (end == std::string::npos) throw IoError("the written content types could not be finished");
    types.insert(end, "<Override " + XmlAttr("PartName", partName) + XmlAttr("ContentType", contentType) + "/>");
    editor.Put("[Content_Types].xml", std::move(types));
  }
  return id;
}

void PackageFinisher::AddSharedTextsPart(PackageEditor& editor) {
  // libxlsxwriter writes no shared-text part (its texts would be inline): ours is added.
  AddPart(editor, "xl/_rels/workbook.xml.rels", "/xl/sharedStrings.xml", "sharedStrings.xml",
          "http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings",
          "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml");
}

void PackageFinisher::AddTables(PackageEditor& editor, std::vector<SheetPatch>& patches) const {
  // Table numbers run across the whole workbook, while each relationship goes into its own sheet's
  // rels part. The ids land in `patches`, so this must run before PatchSheetPart.
  std::int32_t id = 0;
  for (std::int32_t i = 0; i < book_.SheetCount(); ++i) {
    const Sheet& sheet = book_.SheetAt(i);
    for (std::size_t t : tables_.Kept(i)) {
      const std::string name = "table" + std::to_string(++id) + ".xml";
      editor.Put("xl/tables/" + name, tables_.PartXml(sheet.tables[t], sheet, id));
      patches[static_cast<std::size_t>(i)].tableParts.push_back(
          AddPart(editor, "xl/worksheets/_rels/sheet" + std::to_string(i + 1) + ".xml.rels", "/xl/tables/" + name, "../tables/" + name,
                  "http://schemas.openxmlformats.org/officeDocument/2006/relationships/table",
                  "application/vnd.openxmlformats-officedocument.spreadsheetml.table+xml"));
    }
  }
}

bool PackageFinisher::CommentsNeedPreserve() const {
  for (std::int32_t i = 0; i < book_.SheetCount(); ++i) {
    for (const auto& [pos, comment] : book_.SheetAt(i).comments) {
      if (NeedsPreserve(comment.text)) return true;
    }
  }
  return false;
}

std::string PackageFinisher::PreserveTexts(std::string_view xml) {
  // libxlsxwriter writes comment texts as plain <t> elements: readers may trim their blanks.
  XmlPatcher p(xml);
  // Each <t> element is checked on its own, and one left unclosed ends the pass with the rest
  // copied as is.
  while (p.SeekTo("<t>")) {
    const std::string_view rest = p.Rest();
    const std::size_t end = rest.find("</t>");
    if (end == std::string_view::npos) break;
    if (NeedsPreserve(rest.substr(3, end - 3))) {
      // "<t>" is three characters. Copying it unchanged instead still moves the patcher on, so the
      // loop advances.
      p.Skip(3);
      p.Emit("<t xml:space=\"preserve\">");
    } else {
      p.Copy(3);
    }
  }
  return p.Finish();
}

void PackageFinisher::Finish(const std::string& path, std::vector<SheetPatch>& patches, const SheetDataWriter& cells,
                             const FileProgress& progress) {
  PackageEditor editor(path);
  // Links come first, because their relationship ids go into the workbook part.
  const std::vector<std::string> links = AddExternalLinks(editor);
  editor.Put("xl/workbook.xml", PatchWorkbookPart(editor.Read("xl/workbook.xml"), links));
  editor.Put("docProps/core.xml", CorePart());
  editor.Put("docProps/app.xml", AppPart());
  if (!styles_.Empty()) editor.Put("xl/styles.xml", PatchStylesPart(editor.Read("xl/styles.xml")));
  if (styles_.keepTheme) editor.Put("xl/theme/theme1.xml", book_.themePart);
  // With a VBA project the content type is presumably already macro-enabled, so only the plain
  // main type is swapped here.
  if (macroEnabled_ && book_.vbaProject.empty()) {
    // An .xlsm must say so in its content types even without macros.
    std::string types = editor.Read("[Content_Types].xml");
    const std::string plain = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
    const std::size_t at = types.find(plain);
    if (at != std::string::npos) types.replace(at, plain.size(), "application/vnd.ms-excel.sheet.macroEnabled.main+xml");
    editor.Put("[Content_Types].xml", std::move(types));
  }
  if (CommentsNeedPreserve()) {
    // Comment parts are numbered from 1, and the loop stops at the first number with no part.
    for (int n = 1; editor.Has("xl/comments" + std::to_string(n) + ".xml"); ++n) {
      const std::string part = "xl/comments" + std::to_string(n) + ".xml";
      editor.Put(part, PreserveTexts(editor.Read(part)));
    }
  }
  // Tables are added before the sheet loop, because PatchSheetPart writes the tableParts ids that
  // AddTables collects.
  AddTables(editor, patches);
  // The large parts: each sheet with its cells in the place of libxlsxwriter's sheetData, and
  // the shared texts, made on all cores.
  std::vector<PipelinePart> parts;
  for (std::size_t i = 0; i < patches.size(); ++i) {
    const auto sheet = static_cast<std::int32_t>(i);
    const std::string part = "xl/worksheets/sheet" + std::to_string(i + 1) + ".xml";
    patches[i].dimension = cells.Dimension(sheet);
    const std::string xml = PatchSheetPart(editor.Read(part), patches[i]);
    // The patch is spent once its sheet is patched, and clearing it frees its strings.
    patches[i] = SheetPatch{};
    const std::size_t start = xml.find("<sheetData");
    const std::size_t open = start == std::string::npos ? start : xml.find('>', start);
    if (open == std::string::npos) throw IoError("the written sheet could not be finished (no sheetData)");
    std::size_t end = open + 1;
    // A self-closing <sheetData/> ends at its own '>'. Otherwise the cut runs through
    // "</sheetData>", which is 12 characters long.
    if (xml[open - 1] != '/') {
      end = xml.find("</sheetData>", open);
      if (end == std::string::npos) throw IoError("the written sheet could not be finished (the sheetData is cut short)");
      end += 12;
    }
    PipelinePart p;
    p.part = part;
    // The written sheetData is dropped. head and tail frame the rows that the pipeline formats in
    // its place.
    p.head = xml.substr(0, start) + "<sheetData>";
    p.tail = "</sheetData>" + xml.substr(end);
    const std::int32_t lastRow = cells.LastRow(sheet);
    const std::int32_t rowsPerBlock = cells.RowsPerBlock(sheet);
    // Rounds up. With 2500 rows and 1000 rows per block there are 3 blocks, and block 2 covers
    // rows 2001 to 2500. A sheet with no rows has no blocks.
    p.blocks = (lastRow + rowsPerBlock - 1) / rowsPerBlock;
    p.weight = static_cast<std::int64_t>(lastRow) * std::max<std::int64_t>(1, cells.ColumnCount(sheet));
    // With 100,000 rows and 30 columns, the weight is 3,000,000, which is above kWholePartCells,
    // so the part is compressed block by block.
    p.inPieces = p.weight > kWholePartCells;
    // The lambdas capture `cells` by reference. That holds because the pipeline runs before Finish
    // returns.
    p.format = [&cells, sheet, lastRow, rowsPerBlock](std::int64_t block, std::string& out) {
      const auto first = static_cast<std::int32_t>(block * rowsPerBlock + 1);
      cells.FormatRows(sheet, first, std::min(lastRow, first + rowsPerBlock - 1), out);
    };
    parts.push_back(std::move(p));
  }
  if (cells.TextCount() > 0) {
    AddSharedTextsPart(editor);
    constexpr std::size_t kTextsPerBlock = 16384;
    PipelinePart p;
    p.part = "xl/sharedStrings.xml";
    p.head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
             "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"" +
             std::to_string(cells.TextUses()) + "\" uniqueCount=\"" + std::to_string(cells.TextCount()) + "\">";
    p.tail = "</sst>";
    // Rounds up. 40,000 texts make 3 blocks of 16,384, and block 2 starts at text 32,768.
    p.blocks = static_cast<std::int64_t>((cells.TextCount() + kTextsPerBlock - 1) / kTextsPerBlock);
    p.weight = static_cast<std::int64_t>(cells.TextCount());
    p.inPieces = p.weight > kWholePartCells;
    p.format = [&cells](std::int64_t block, std::string& out) {
      const auto first = static_cast<std::size_t>(block) * kTextsPerBlock;
      cells.FormatTexts(first, first + kTextsPerBlock, out);
    };
    parts.push_back(std::move(p));
  }
  PartPipeline(progress, 0.1, 0.95).Run(parts, editor);
  // Commit comes last, after every part has been put.
  editor.Commit();
}

}  // namespace tf::embedded::io

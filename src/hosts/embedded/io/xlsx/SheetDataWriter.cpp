#include "hosts/embedded/io/xlsx/SheetDataWriter.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "base/Address.h"
#include "base/Text.h"
#include "hosts/embedded/io/xlsx/FormulaText.h"
#include "hosts/embedded/io/xlsx/OoxmlText.h"

namespace tf::embedded::io {

namespace {

constexpr std::size_t kMaxCellText = 32767;    // characters a cell can hold
constexpr double kMaxRowHeight = 409.5;        // points, the tallest row the format has
constexpr std::uint32_t kNoText = 0xFFFFFFFFu;
constexpr StringId kCachedIds = 1u << 26;      // string ids remembered by number; others by text

std::uint64_t Key(std::int32_t r, std::int32_t c) { return (static_cast<std::uint64_t>(r) << 32) | static_cast<std::uint32_t>(c); }

void AppendInt(std::string& out, std::int64_t v) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

void AppendNumber(std::string& out, double v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);  // the shortest text that reads back exactly
  out.append(buf, r.ptr);
}

// Texts without anything to escape (the common case) are copied as they are.
void AppendEscaped(std::string& out, std::string_view text) {
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c < 0x20 && ch != '\t' && ch != '\n') || ch == '&' || ch == '<' || ch == '>' || ch == '"' || ch == '_') {
      out += XmlEscape(text);
      return;
    }
  }
  out.append(text);
}

}  // namespace

std::int32_t SheetDataWriter::Xf(StyleId style) {
  if (style == 0) return 0;
  if (style < xfs_.size() && xfs_[style] >= 0) return xfs_[style];
  if (style >= xfs_.size()) xfs_.resize(static_cast<std::size_t>(style) + 1, -1);
  lxw_format* f = formats_.Format(style);
  xfs_[style] = f == nullptr ? 0 : lxw_format_get_xf_index(f);
  return xfs_[style];
}

std::uint32_t SheetDataWriter::TextIndex(const Sheet& sheet, const Cell& cell) {
  ++textUses_;
  const StringId id = cell.string;
  if (id < kCachedIds && id < textOfId_.size() && textOfId_[id] != kNoText) return textOfId_[id];
  const std::string_view text = sheet.TextOf(cell);
  const auto [it, added] = textIndex_.try_emplace(text, static_cast<std::uint32_t>(texts_.size()));
  if (added) {
    texts_.push_back(text);
    if (text.size() > kMaxCellText && CharCount(text) > kMaxCellText) {
      warnings_.Add("texts longer than 32,767 characters (the most a cell can hold) were cut to that length", sheet.Name());
    }
  }
  if (id < kCachedIds) {
    if (id >= textOfId_.size()) textOfId_.resize(std::max<std::size_t>(static_cast<std::size_t>(id) + 1, textOfId_.size() * 2), kNoText);
    textOfId_[id] = it->second;
  }
  return it->second;
}

std::string SheetDataWriter::FormulaCell(const Sheet& sheet, std::int32_t r, std::int32_t c, const Cell& cell, std::int32_t xf) {
  const Formula* f = sheet.FindFormula(r, c);
  const SharedFormula* run = f == nullptr ? sheet.FindSharedFormula(r, c) : nullptr;
  std::string e = "<c r=\"" + CellAddress(r, c) + "\"";
  if (xf != 0) {
    e += " s=\"";
    AppendInt(e, xf);
    e += "\"";
  }
  // A shared run's text is written once, on its first cell.
  const bool follower = run != nullptr && r != run->firstRow;
  const std::string formulaText = f != nullptr || follower ? std::string() : sheet.FormulaText(r, c);
  std::string_view body = f != nullptr ? std::string_view(f->text) : std::string_view(formulaText);
  if (!body.empty() && body.front() == '=') body.remove_prefix(1);
  const std::string text = follower ? std::string() : AddFuturePrefixes(tables_.Plain(body, &sheet, r, c));
  const bool cached = f != nullptr ? f->cached : run != nullptr && run->cached;
  const bool hasResult = cached && cell.kind != CellKind::Blank && cell.kind != CellKind::None;
  std::string type, value;
  if (hasResult) {
    switch (cell.kind) {
      case CellKind::Number:
        if (std::isfinite(cell.number)) {
          AppendNumber(value, cell.number);
        } else {
          warnings_.Add("values that are not finite numbers (infinite or undefined results) were written as #NUM! errors", sheet.Name());
          type = "e";
          value = "#NUM!";
        }
        break;
      case CellKind::String:
        type = "str";
        AppendEscaped(value, sheet.TextOf(cell));
        break;
      case CellKind::Boolean:
        type = "b";
        value = cell.boolean ? "1" : "0";
        break;
      case CellKind::Error:
        type = "e";
        value = std::string(ErrorText(cell.error));
        break;
      default: break;
    }
  }
  if (!type.empty()) e += " t=\"" + type + "\"";
  // A dynamic array carries the cell metadata that marks it as one (the workbook's metadata
  // part, whose first cell entry is the dynamic-array property).
  if (f != nullptr && f->array && f->spill) e += " cm=\"1\"";
  e += ">";
  if (run != nullptr && run->lastRow > run->firstRow) {
    const auto key = std::make_pair(c, run->firstRow);
    auto index = sharedIndex_.find(key);
    if (index == sharedIndex_.end()) index = sharedIndex_.emplace(key, static_cast<std::int32_t>(sharedIndex_.size())).first;
    e += "<f t=\"shared\"";
    if (!follower) e += " ref=\"" + AreaRef(Area{run->firstRow, c, run->lastRow, c}) + "\"";
    e += " si=\"";
    AppendInt(e, index->second);
    if (follower) {
      e += "\"/>";
    } else {
      e += "\">";
      AppendEscaped(e, text);
      e += "</f>";
    }
  } else {
    e += f != nullptr && f->array ? "<f t=\"array\" ref=\"" + AreaRef(f->arrayArea) + "\">" : std::string("<f>");
    AppendEscaped(e, text);
    e += "</f>";
  }
  if (hasResult && (!value.empty() || type == "str")) e += "<v>" + value + "</v>";
  e += "</c>";
  return e;
}

SheetDataWriter::SheetDataWriter(const Book& book, XlsxFormats& formats, const TablePlan& tables, WarningList& warnings)
    : book_(book), formats_(formats), tables_(tables), warnings_(warnings) {
  xfs_.assign(1, 0);  // the default style is xf 0
  defaultXf_ = lxw_format_get_xf_index(formats_.DefaultFormat());
  std::int32_t maxCol = 0;
  sheets_.resize(static_cast<std::size_t>(book.SheetCount()));
  for (std::int32_t i = 0; i < book.SheetCount(); ++i) {
    const Sheet& sheet = book.SheetAt(i);
    SheetCells& sc = sheets_[static_cast<std::size_t>(i)];
    sharedIndex_.clear();  // shared formulas are numbered per sheet
    auto extend = [&](std::int32_t r, std::int32_t c1, std::int32_t c2) {
      if (sc.row1 == 0) {
        sc.row1 = sc.row2 = r;
        sc.col1 = c1;
        sc.col2 = c2;
      } else {
        sc.row1 = std::min(sc.row1, r);
        sc.row2 = std::max(sc.row2, r);
        sc.col1 = std::min(sc.col1, c1);
        sc.col2 = std::max(sc.col2, c2);
      }
      sc.lastRow = std::max(sc.lastRow, r);
    };
    const auto& rows = sheet.RowInfos();
    for (std::size_t r = 0; r < rows.size(); ++r) {
      if (rows[r].IsDefault()) continue;
      sc.lastRow = std::max(sc.lastRow, static_cast<std::int32_t>(r + 1));
      if (rows[r].hasStyle) Xf(rows[r].style);
    }
    bool notFinite = false;
    for (std::int32_t c = 1; c <= sheet.ColumnSlots(); ++c) {
      const std::vector<Cell>& column = sheet.Column(c);
      if (column.empty()) continue;
      sc.columns.push_back(c);
      const bool colStyled = sheet.Col(c).hasStyle;
      for (std::size_t k = 0; k < column.size(); ++k) {
        const Cell& cell = column[k];
        if (cell.kind == CellKind::None) continue;
        const auto r = static_cast<std::int32_t>(k + 1);
        const std::int32_t xf = Xf(cell.style);
        if (cell.HasFormula() && (cell.HasSharedFormula() || sheet.FindFormula(r, c) != nullptr)) {
          sc.formulaCells.emplace(Key(r, c), FormulaCell(sheet, r, c, cell, xf));
        } else if (cell.kind == CellKind::String) {
          TextIndex(sheet, cell);
        } else if (cell.kind == CellKind::Number && !std::isfinite(cell.number)) {
          notFinite = true;
        } else if (cell.kind == CellKind::Blank && cell.style == 0 && !colStyled &&
                   !(k < rows.size() && rows[k].hasStyle)) {
          continue;  // nothing to write: no value, no format of its own
        }
        extend(r, c, c);
      }
    }
    if (notFinite) {
      warnings_.Add("values that are not finite numbers (infinite or undefined results) were written as #NUM! errors", sheet.Name());
    }
    for (const auto& [r, run] : sheet.blankRuns) {
      if (run.style != 0) Xf(run.style);
      if (run.first >= 1 && run.last >= run.first) extend(r, run.first, run.last);
    }
    maxCol = std::max({maxCol, sc.col2, sheet.ColumnSlots()});
  }
  letters_.reserve(static_cast<std::size_t>(maxCol));
  for (std::int32_t c = 1; c <= maxCol; ++c) letters_.push_back("<c r=\"" + ColumnLetters(c));
}

std::string SheetDataWriter::Dimension(std::int32_t sheet) const {
  const SheetCells& sc = sheets_[static_cast<std::size_t>(sheet)];
  if (sc.row1 == 0) return "A1";
  if (sc.row1 == sc.row2 && sc.col1 == sc.col2) return CellAddress(sc.row1, sc.col1);
  return CellAddress(sc.row1, sc.col1) + ":" + CellAddress(sc.row2, sc.col2);
}

void SheetDataWriter::AppendRef(std::string& out, std::int32_t col, std::string_view rowText) const {
  out += letters_[static_cast<std::size_t>(col - 1)];
  out += rowText;
  out += '"';
}

void SheetDataWriter::FormatRows(std::int32_t sheetIndex, std::int32_t first, std::int32_t last, std::string& out) const {
  const SheetCells& sc = sheets_[static_cast<std::size_t>(sheetIndex)];
  const Sheet& sheet = book_.SheetAt(sheetIndex);
  const auto& rows = sheet.RowInfos();
  std::vector<const std::vector<Cell>*> columns;
  std::vector<std::uint8_t> colStyled;
  columns.reserve(sc.columns.size());
  for (std::int32_t c : sc.columns) {
    columns.push_back(&sheet.Column(c));
    colStyled.push_back(sheet.Col(c).hasStyle ? 1 : 0);
  }
  // Room for the block's likely size (some 28 bytes a cell), within reason for sparse sheets.
  const std::size_t likely = static_cast<std::size_t>(last - first + 1) * (16 + 28 * columns.size());
  out.reserve(out.size() + std::min<std::size_t>(likely, std::size_t{8} << 20));
  auto run = sheet.blankRuns.lower_bound(first);
  char rowBuf[16];
  for (std::int32_t r = first; r <= last; ++r) {
    const auto ri = static_cast<std::size_t>(r - 1);
    const RowInfo* info = ri < rows.size() && !rows[ri].IsDefault() ? &rows[ri] : nullptr;
    const BlankRun* blanks = nullptr;
    if (run != sheet.blankRuns.end() && run->first == r) {
      blanks = &run->second;
      ++run;
    }
    const std::size_t rowStart = out.size();
    const auto rowEnd = std::to_chars(rowBuf, rowBuf + sizeof rowBuf, r).ptr;
    const std::string_view rowText(rowBuf, static_cast<std::size_t>(rowEnd - rowBuf));
    out += "<row r=\"";
    out += rowText;
    out += '"';
    if (info != nullptr) {
      if (info->hasStyle) {
        out += " s=\"";
        AppendInt(out, XfOf(info->style));
        out += "\" customFormat=\"1\"";
      }
      // A height set by the user (custom) or measured by the program that wrote the file
      // (kept as read, so wrapped texts are not clipped); the format's tallest row at most.
      if (info->customHeight || info->height > 0.0) {
        out += " ht=\"";
        AppendNumber(out, std::min(info->height, kMaxRowHeight));
        out += info->customHeight ? "\" customHeight=\"1\"" : "\"";
      }
      if (info->IsHidden()) out += " hidden=\"1\"";
      if (info->outlineLevel > 0) {
        out += " outlineLevel=\"";
        AppendInt(out, info->outlineLevel);
        out += '"';
      }
    }
    out += '>';
    const std::size_t cellsStart = out.size();
    const bool rowStyled = info != nullptr && info->hasStyle;
    // The row's formatted empty cells, where no record takes their place, in column order
    // among the records.
    std::int32_t nextBlank = blanks != nullptr ? std::max(blanks->first, 1) : std::numeric_limits<std::int32_t>::max();
    auto blanksBefore = [&](std::int32_t limit) {
      for (; blanks != nullptr && nextBlank <= blanks->last && nextBlank < limit; ++nextBlank) {
        if (sheet.At(r, nextBlank).kind != CellKind::None) continue;
        AppendRef(out, nextBlank, rowText);
        const std::int32_t xf = blanks->style != 0 ? XfOf(blanks->style) : defaultXf_;
        if (xf != 0) {
          out += " s=\"";
          AppendInt(out, xf);
          out += '"';
        }
        out += "/>";
      }
    };
    for (std::size_t k = 0; k < columns.size(); ++k) {
      const std::vector<Cell>& column = *columns[k];
      if (column.size() <= ri) continue;
      const Cell& cell = column[ri];
      if (cell.kind == CellKind::None) continue;
      const std::int32_t c = sc.columns[k];
      blanksBefore(c);
      if (cell.HasFormula()) {
        if (const auto it = sc.formulaCells.find(Key(r, c)); it != sc.formulaCells.end()) {
          out += it->second;
          continue;
        }
      }
      if (cell.kind == CellKind::Blank && cell.style == 0 && !rowStyled && colStyled[k] == 0) continue;
      AppendRef(out, c, rowText);
      const std::int32_t xf = XfOf(cell.style);
      if (xf != 0) {
        out += " s=\"";
        AppendInt(out, xf);
        out += '"';
      }
      switch (cell.kind) {
        case CellKind::Number:
          if (std::isfinite(cell.number)) {
            out += "><v>";
            AppendNumber(out, cell.number);
            out += "</v></c>";
          } else {
            out += " t=\"e\"><v>#NUM!</v></c>";
          }
          break;
        case CellKind::String: {
          const StringId id = cell.string;
          std::uint32_t index = id < textOfId_.size() ? textOfId_[id] : kNoText;
          if (index == kNoText) index = textIndex_.find(sheet.TextOf(cell))->second;
          out += " t=\"s\"><v>";
          AppendInt(out, index);
          out += "</v></c>";
          break;
        }
        case CellKind::Boolean:
          out += cell.boolean ? " t=\"b\"><v>1</v></c>" : " t=\"b\"><v>0</v></c>";
          break;
        case CellKind::Error:
          out += " t=\"e\"><v>";
          out += ErrorText(cell.error);
          out += "</v></c>";
          break;
        default:
          out += "/>";
          break;
      }
    }
    blanksBefore(std::numeric_limits<std::int32_t>::max());
    if (out.size() == cellsStart) {
      if (info == nullptr) {
        out.resize(rowStart);  // nothing in the row: no element
      } else {
        out.back() = '/';
        out += '>';
      }
    } else {
      out += "</row>";
    }
  }
}

void SheetDataWriter::FormatTexts(std::size_t first, std::size_t last, std::string& out) const {
  for (std::size_t i = first; i < last && i < texts_.size(); ++i) {
    std::string_view text = texts_[i];
    std::string cut;
    if (text.size() > kMaxCellText && CharCount(text) > kMaxCellText) {
      cut = LeftChars(text, kMaxCellText);
      text = cut;
    }
    if (text.empty()) {
      out += "<si><t/></si>";
      continue;
    }
    out += NeedsPreserve(text) ? "<si><t xml:space=\"preserve\">" : "<si><t>";
    AppendEscaped(out, text);
    out += "</t></si>";
  }
}

}  // namespace tf::embedded::io

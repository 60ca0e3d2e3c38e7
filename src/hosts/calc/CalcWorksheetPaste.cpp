// Copying a block of cells with a choice of what travels (values, formulas, formats,
// comments, column widths), within a document and between two. The office's own copy moves
// everything at once, so only a whole copy within one document uses it; the other kinds are
// read from the source in blocks and written to the target in blocks: cell contents as one
// array, formats as one property set per group of equally formatted cells.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <com/sun/star/beans/PropertyAttribute.hpp>
#include <com/sun/star/beans/XMultiPropertySet.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/beans/XPropertySetInfo.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/lang/Locale.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeMovement.hpp>
#include <com/sun/star/sheet/XSheetCellRangeContainer.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/sheet/XSheetOperation.hpp>
#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/XUniqueCellFormatRangesSupplier.hpp>
#include <com/sun/star/util/XNumberFormats.hpp>
#include <com/sun/star/util/XNumberFormatsSupplier.hpp>

#include "addin/host/HostError.h"
#include "hosts/calc/CalcWorkbook.h"
#include "hosts/calc/CalcWorksheet.h"
#include "hosts/calc/OfficeCall.h"
#include "hosts/calc/UnoValues.h"

namespace tf::calc {

namespace uno = css::uno;
namespace sheet = css::sheet;
namespace table = css::table;
namespace beans = css::beans;
using uno::Reference;
using uno::UNO_QUERY_THROW;

namespace {

bool IsBorderProperty(const OUString& name) {
  return name.indexOf("Border") >= 0 || name.startsWith("Diagonal");
}

// Properties that name objects of the source document (rules, validations) or describe the
// cell rather than its look: they do not travel with a format copy.
bool IsFormatProperty(const beans::Property& p) {
  if (p.Attributes & beans::PropertyAttribute::READONLY) return false;
  const OUString& n = p.Name;
  return !(n.startsWith("Validation") || n.startsWith("ConditionalFormat") || n == "NumberingRules" ||
           n == "UserDefinedAttributes" || n == "CellStyle" || n == "NumberFormat");
}

// One group of equally formatted cells: where it is and how it looks.
struct FormatGroup {
  std::vector<table::CellRangeAddress> where;
  OUString style;
  sal_Int32 numberFormat = -1;
  uno::Sequence<OUString> names;
  uno::Sequence<uno::Any> values;
};

std::vector<FormatGroup> ReadFormats(const Reference<table::XCellRange>& range, bool all, bool borders) {
  std::vector<FormatGroup> out;
  Reference<sheet::XUniqueCellFormatRangesSupplier> supplier(range, UNO_QUERY_THROW);
  Reference<css::container::XIndexAccess> groups = supplier->getUniqueCellFormatRanges();
  uno::Sequence<OUString> names;
  for (sal_Int32 i = 0; i < groups->getCount(); ++i) {
    Reference<sheet::XSheetCellRanges> ranges(groups->getByIndex(i), UNO_QUERY_THROW);
    Reference<beans::XPropertySet> props(ranges, UNO_QUERY_THROW);
    FormatGroup g;
    const uno::Sequence<table::CellRangeAddress> seq = ranges->getRangeAddresses();
    g.where.assign(seq.begin(), seq.end());
    g.numberFormat = props->getPropertyValue("NumberFormat").get<sal_Int32>();
    if (all) {
      props->getPropertyValue("CellStyle") >>= g.style;
      if (!names.hasElements()) {
        // The same service answers for every group: its list of properties is read once.
        std::vector<OUString> list;
        for (const beans::Property& p : props->getPropertySetInfo()->getProperties()) {
          if (IsFormatProperty(p) && (borders || !IsBorderProperty(p.Name))) list.push_back(p.Name);
        }
        std::sort(list.begin(), list.end());
        names = uno::Sequence<OUString>(list.data(), static_cast<sal_Int32>(list.size()));
      }
      g.names = names;
      g.values = Reference<beans::XMultiPropertySet>(ranges, UNO_QUERY_THROW)->getPropertyValues(names);
    }
    out.push_back(std::move(g));
  }
  return out;
}

// The key in `to` of number format `key` of `from`: keys belong to a document.
sal_Int32 NumberFormatIn(const Reference<sheet::XSpreadsheetDocument>& from, sal_Int32 key,
                         const Reference<sheet::XSpreadsheetDocument>& to) {
  if (from == to) return key;
  Reference<css::util::XNumberFormats> source =
      Reference<css::util::XNumberFormatsSupplier>(from, UNO_QUERY_THROW)->getNumberFormats();
  Reference<beans::XPropertySet> format = source->getByKey(key);
  OUString code;
  css::lang::Locale locale;
  format->getPropertyValue("FormatString") >>= code;
  format->getPropertyValue("Locale") >>= locale;
  Reference<css::util::XNumberFormats> target =
      Reference<css::util::XNumberFormatsSupplier>(to, UNO_QUERY_THROW)->getNumberFormats();
  sal_Int32 found = target->queryKey(code, locale, false);
  return found >= 0 ? found : target->addNew(code, locale);
}

void WriteFormats(const std::vector<FormatGroup>& groups, const Reference<sheet::XSpreadsheetDocument>& from,
                  const Reference<sheet::XSpreadsheetDocument>& to, sal_Int16 sheet, sal_Int32 dr, sal_Int32 dc) {
  Reference<css::lang::XMultiServiceFactory> factory(to, UNO_QUERY_THROW);
  for (const FormatGroup& g : groups) {
    Reference<sheet::XSheetCellRangeContainer> target(factory->createInstance("com.sun.star.sheet.SheetCellRanges"),
                                                      UNO_QUERY_THROW);
    uno::Sequence<table::CellRangeAddress> moved(static_cast<sal_Int32>(g.where.size()));
    auto* out = moved.getArray();
    for (std::size_t i = 0; i < g.where.size(); ++i) {
      table::CellRangeAddress a = g.where[i];
      a.Sheet = sheet;
      a.StartRow += dr;
      a.EndRow += dr;
      a.StartColumn += dc;
      a.EndColumn += dc;
      out[i] = a;
    }
    target->addRangeAddresses(moved, false);
    Reference<beans::XPropertySet> props(target, UNO_QUERY_THROW);
    if (!g.style.isEmpty()) {
      // A style the target document lacks leaves the target's style; the hard formats below
      // still give the cells their look.
      try {
        props->setPropertyValue("CellStyle", uno::Any(g.style));
      } catch (const uno::Exception&) {
      }
    }
    if (g.names.hasElements()) {
      try {
        Reference<beans::XMultiPropertySet>(target, UNO_QUERY_THROW)->setPropertyValues(g.names, g.values);
      } catch (const uno::Exception&) {
        // One refused property must not cost the others.
        for (sal_Int32 i = 0; i < g.names.getLength(); ++i) {
          if (!g.values[i].hasValue()) continue;
          try {
            props->setPropertyValue(g.names[i], g.values[i]);
          } catch (const uno::Exception&) {
          }
        }
      }
    }
    props->setPropertyValue("NumberFormat", uno::Any(NumberFormatIn(from, g.numberFormat, to)));
  }
}

}  // namespace

void CalcWorksheet::CopyTo(const host::Area& source, host::Worksheet& destination, std::int32_t destRow,
                           std::int32_t destCol, host::PasteType what) {
  using PT = host::PasteType;
  auto* dest = dynamic_cast<CalcWorksheet*>(&destination);
  if (!dest) throw host::HostError("The destination is not a sheet of LibreOffice Calc.");
  const host::Area target{destRow, destCol, destRow + source.RowCount() - 1, destCol + source.ColCount() - 1};
  if (!target.IsValid()) throw host::HostError("The copy does not fit on the destination sheet.");
  switch (what) {
    case PT::All: case PT::Values: case PT::Formats: case PT::Formulas: case PT::Comments:
    case PT::ColumnWidths: case PT::ValuesAndNumberFormats: case PT::AllExceptBorders: break;
    default:
      std::string message = "Unknown kind of paste ";
      message.append(std::to_string(static_cast<std::int32_t>(what)))
          .append(": choose All, Values, Formats, Formulas, Comments, ColumnWidths, ValuesAndNumberFormats or "
                  "AllExceptBorders.");
      throw host::HostError(message);
  }
  const auto fromBook = Book();
  const auto toBook = dest->Book();
  const bool sameBook = fromBook == toBook;
  if (sameBook && what == PT::All) {
    Office("Copy", [&] {
      Reference<sheet::XCellRangeMovement>(sheet_, UNO_QUERY_THROW)
          ->copyRange(table::CellAddress(dest->Position(), destCol - 1, destRow - 1), ToAddress(Position(), source));
    });
    return;
  }
  if (sameBook && what == PT::Formulas) {
    // The office's copy moves the relative references as a paste does; what it brings beside
    // the cells (formats, comments) is put back as the target had it.
    std::vector<FormatGroup> looks =
        Office("Reading formats", [&] { return ReadFormats(dest->RangeOf(target), true, true); });
    std::vector<host::CommentInfo> notes;
    for (host::CommentInfo& c : dest->Comments()) {
      if (target.Contains(c.row, c.col)) notes.push_back(std::move(c));
    }
    Office("Copy", [&] {
      Reference<sheet::XCellRangeMovement>(sheet_, UNO_QUERY_THROW)
          ->copyRange(table::CellAddress(dest->Position(), destCol - 1, destRow - 1), ToAddress(Position(), source));
      WriteFormats(looks, toBook->Document(), toBook->Document(), dest->Position(), 0, 0);
    });
    dest->DeleteComments(target);
    for (const host::CommentInfo& c : notes) dest->SetComment(c.row, c.col, c.text);
    return;
  }
  const bool values = what == PT::All || what == PT::Values || what == PT::Formulas ||
                      what == PT::ValuesAndNumberFormats || what == PT::AllExceptBorders;
  const bool formulas = what == PT::All || what == PT::Formulas || what == PT::AllExceptBorders;
  const bool formats = what == PT::All || what == PT::Formats || what == PT::AllExceptBorders;
  const bool numberFormats = what == PT::ValuesAndNumberFormats;
  const bool comments = what == PT::All || what == PT::Comments || what == PT::AllExceptBorders;
  const bool widths = what == PT::ColumnWidths || (what == PT::All && source.IsEntireColumns());

  // Everything is read before anything is written, so that a copy onto an overlapping place
  // reads the cells as they were. Entire rows or columns are read only where cells are used.
  host::Area block = source;
  const bool anyCells = ClipToUsed(source, block);
  const std::int32_t dr = destRow - source.row1, dc = destCol - source.col1;
  Block contents;
  if (values && anyCells) contents = formulas ? GetFormulas(block) : GetValues(block);
  std::vector<FormatGroup> groups;
  if ((formats || numberFormats) && (anyCells || !(source.IsEntireRows() || source.IsEntireColumns()))) {
    // Formats reach beyond the used cells; entire rows or columns are read where cells are used.
    const host::Area styled = source.IsEntireRows() || source.IsEntireColumns() ? block : source;
    groups = Office("Reading formats", [&] { return ReadFormats(RangeOf(styled), formats, what != PT::AllExceptBorders); });
  }
  std::vector<host::CommentInfo> notes;
  if (comments) {
    for (host::CommentInfo& c : Comments()) {
      if (source.Contains(c.row, c.col)) notes.push_back(std::move(c));
    }
  }
  std::vector<double> widthsRead;
  if (widths) {
    for (std::int32_t c = source.col1; c <= source.col2; ++c) widthsRead.push_back(ColumnWidth(c));
  }

  // Values first clear what the target held in the whole block: cells empty in the source
  // come out empty, as the host's paste leaves them.
  if (values) {
    const host::Area written{block.row1 + dr, block.col1 + dc, block.row2 + dr, block.col2 + dc};
    host::Area rest;
    if (dest->ClipToUsed(target, rest)) {
      Office("Clearing the target", [&] {
        Reference<sheet::XSheetOperation>(dest->RangeOf(rest), UNO_QUERY_THROW)
            ->clearContents(sheet::CellFlags::VALUE | sheet::CellFlags::DATETIME | sheet::CellFlags::STRING |
                            sheet::CellFlags::FORMULA);
      });
    }
    // The office drops a cell's comment with its contents: the target's comments are put
    // back, as a paste of values leaves them.
    std::vector<host::CommentInfo> kept;
    for (host::CommentInfo& c : dest->Comments()) {
      if (target.Contains(c.row, c.col)) kept.push_back(std::move(c));
    }
    if (anyCells) {
      if (formulas) dest->SetFormulas(written, contents);
      else dest->SetValues(written, contents);
    }
    for (const host::CommentInfo& c : kept) {
      if (!dest->GetComment(c.row, c.col)) dest->SetComment(c.row, c.col, c.text);
    }
  }
  if (!groups.empty()) {
    Office("Copying formats", [&] {
      WriteFormats(groups, fromBook->Document(), toBook->Document(), dest->Position(), dr, dc);
    });
  }
  if (comments) {
    if (what != PT::AllExceptBorders) dest->DeleteComments(target);
    for (const host::CommentInfo& c : notes) dest->SetComment(c.row + dr, c.col + dc, c.text);
  }
  if (widths) {
    for (std::size_t i = 0; i < widthsRead.size(); ++i) {
      const auto col = static_cast<std::int32_t>(destCol + static_cast<std::int32_t>(i));
      dest->SetColumnWidth(col, col, widthsRead[i]);
    }
  }
}

}  // namespace tf::calc

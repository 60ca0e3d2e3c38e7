// The sheet's auto-filter over the office's unnamed database range of the sheet. Criteria are
// read as the host reads them: "value" or "=value" (equal), "<>value", ">value", "<value",
// ">=value", "<=value"; "=" alone matches empty cells and "<>" alone cells that are not
// empty; * and ? are wildcards in texts (~ escapes them). The office evaluates its filter
// entries with AND before OR, so the criteria of every column are laid out as a sum of
// products: each term holds one alternative of every filtered column.

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/sheet/FilterConnection.hpp>
#include <com/sun/star/sheet/FilterOperator2.hpp>
#include <com/sun/star/sheet/TableFilterField2.hpp>
#include <com/sun/star/sheet/XDatabaseRange.hpp>
#include <com/sun/star/sheet/XSheetFilterDescriptor2.hpp>
#include <com/sun/star/sheet/XUnnamedDatabaseRanges.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/util/XRefreshable.hpp>

#include "addin/host/HostError.h"
#include "hosts/calc/CalcWorkbook.h"
#include "hosts/calc/CalcWorksheet.h"
#include "hosts/calc/OfficeCall.h"
#include "hosts/calc/UnoValues.h"

namespace tf::calc {

namespace uno = css::uno;
namespace sheet = css::sheet;
namespace beans = css::beans;
using uno::Reference;
using uno::UNO_QUERY;
using uno::UNO_QUERY_THROW;

namespace {

using Entry = sheet::TableFilterField2;

// Entries are compared without their Connection, so one alternative that Layout repeats under AND
// in one term and under OR in another still counts as the same alternative when it is read back.
bool SameTest(const Entry& a, const Entry& b) {
  return a.Field == b.Field && a.Operator == b.Operator && a.IsNumeric == b.IsNumeric &&
         a.NumericValue == b.NumericValue && a.StringValue == b.StringValue;
}

// A '~' skips the character after it, so "a~*b" has no wildcard while "a*b" does. The check stops
// at the first unescaped '*' or '?'.
bool HasWildcards(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '~') ++i;
    else if (text[i] == '*' || text[i] == '?') return true;
  }
  return false;
}

// A wildcard pattern as a whole-text regular expression.
std::string WildcardRegex(const std::string& text) {
  // Anchored at both ends, the pattern must match the whole cell text. For example, "a*b?" becomes
  // "^a.*b.$", and "~*x" becomes "^\*x$".
  std::string out = "^";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // A '~' with nothing after it fails this test and is copied as a plain '~' by the last branch.
    if (c == '~' && i + 1 < text.size()) {
      const char next = text[++i];
      // The escaped character may itself be '*' or '?', so those are in this list and come out as
      // literals.
      if (std::string_view("\\^$.|?*+()[]{}").find(next) != std::string_view::npos) out += '\\';
      out += next;
    } else if (c == '*') {
      out += ".*";
    } else if (c == '?') {
      out += '.';
    } else {
      // '*' and '?' are missing from this list because the branches above have already turned them
      // into wildcards.
      if (std::string_view("\\^$.|+()[]{}").find(c) != std::string_view::npos) out += '\\';
      out += c;
    }
  }
  out += '$';
  return out;
}

bool ParseNumber(const std::string& text, double& value) {
  if (text.empty()) return false;
  std::size_t used = 0;
  try {
    // std::stod throws on text with no number at all and on overflow. Both cases end here as "not
    // a number".
    value = std::stod(text, &used);
  } catch (const std::exception&) {
    return false;
  }
  // The whole operand must be consumed, and the value must be finite. For example, "12abc" stops
  // after 2 of 5 characters, so it is treated as text.
  return used == text.size() && std::isfinite(value);
}

// One criterion as an office filter entry; `regex` is set when the entry needs regular
// expressions (a wildcard pattern).
Entry ToEntry(sal_Int32 field, const std::string& criterion, bool& regex) {
  Entry e;
  e.Field = field;
  e.Connection = sheet::FilterConnection_AND;
  std::string operand = criterion;
  e.Operator = sheet::FilterOperator2::EQUAL;
  // The two-character prefixes must come before "=", ">" and "<". Otherwise ">=5" would match ">"
  // and leave "=5" as the operand.
  static const std::pair<const char*, sal_Int32> kOps[] = {
      {"<>", sheet::FilterOperator2::NOT_EQUAL}, {">=", sheet::FilterOperator2::GREATER_EQUAL},
      {"<=", sheet::FilterOperator2::LESS_EQUAL}, {"=", sheet::FilterOperator2::EQUAL},
      {">", sheet::FilterOperator2::GREATER}, {"<", sheet::FilterOperator2::LESS}};
  for (const auto& [prefix, op] : kOps) {
    if (operand.rfind(prefix, 0) == 0) {
      e.Operator = op;
      operand.erase(0, std::char_traits<char>::length(prefix));
      break;
    }
  }
  // A bare "=" becomes EMPTY and a bare "<>" becomes NOT_EMPTY. A bare ">" or "<" keeps its
  // operator with an empty string.
  if (operand.empty() && (e.Operator == sheet::FilterOperator2::EQUAL || e.Operator == sheet::FilterOperator2::NOT_EQUAL)) {
    e.Operator = e.Operator == sheet::FilterOperator2::EQUAL ? sheet::FilterOperator2::EMPTY : sheet::FilterOperator2::NOT_EMPTY;
    return e;
  }
  double number = 0;
  // A numeric operand also keeps its text in StringValue, next to the parsed number.
  if (ParseNumber(operand, number)) {
    e.IsNumeric = true;
    e.NumericValue = number;
    e.StringValue = ToOUString(operand);
    return e;
  }
  // Wildcards apply only to equal and not-equal tests. For example, ">a*" compares against the
  // text "a*" as it is.
  const bool equality = e.Operator == sheet::FilterOperator2::EQUAL || e.Operator == sheet::FilterOperator2::NOT_EQUAL;
  if (equality && HasWildcards(operand)) {
    // `regex` is only ever set here, never cleared. It collects across every ToEntry call that
    // shares one flag.
    regex = true;
    e.StringValue = ToOUString(WildcardRegex(operand));
  } else {
    e.StringValue = ToOUString(operand);
  }
  return e;
}

// A filtered column: its alternatives, each a list of entries that must all hold.
using Alternatives = std::vector<std::vector<Entry>>;

// The columns' criteria back from the office's entries (the layout this file writes).
std::map<sal_Int32, Alternatives> ReadColumns(const uno::Sequence<Entry>& entries) {
  // A new term starts at each OR entry. The first entry opens a term whatever its Connection is.
  std::vector<std::vector<Entry>> terms;
  for (const Entry& e : entries) {
    if (terms.empty() || e.Connection == sheet::FilterConnection_OR) terms.emplace_back();
    terms.back().push_back(e);
  }
  std::map<sal_Int32, Alternatives> out;
  for (const auto& term : terms) {
    // Within one term, the entries of each field form that field's alternative. Duplicates are
    // dropped, so the product of columns written by Layout folds back into its factors. For
    // example, (A=x AND B=z) OR (A=y AND B=z) reads back as A: [x], [y] and B: [z].
    std::map<sal_Int32, std::vector<Entry>> byField;
    for (const Entry& e : term) byField[e.Field].push_back(e);
    for (auto& [field, list] : byField) {
      Alternatives& alts = out[field];
      const bool known = std::any_of(alts.begin(), alts.end(), [&](const std::vector<Entry>& a) {
        return a.size() == list.size() && std::equal(a.begin(), a.end(), list.begin(), SameTest);
      });
      if (!known) alts.push_back(list);
    }
  }
  return out;
}

// This builds the Cartesian product of the columns' alternatives, in field order. It starts from
// one empty term, so a map with no columns yields no entries. For example, a column with 2
// alternatives and a column with 3 alternatives give 6 terms.
uno::Sequence<Entry> Layout(const std::map<sal_Int32, Alternatives>& columns) {
  std::vector<std::vector<Entry>> terms{{}};
  for (const auto& [field, alts] : columns) {
    std::vector<std::vector<Entry>> next;
    for (const auto& term : terms) {
      for (const auto& alt : alts) {
        std::vector<Entry> t = term;
        t.insert(t.end(), alt.begin(), alt.end());
        next.push_back(std::move(t));
      }
    }
    terms = std::move(next);
  }
  std::vector<Entry> out;
  for (auto& term : terms) {
    for (std::size_t i = 0; i < term.size(); ++i) {
      // The first entry of every term except the first is joined by OR, and all other entries by
      // AND. Because the office binds AND before OR, each term holds together as one product.
      term[i].Connection = i == 0 && !out.empty() ? sheet::FilterConnection_OR : sheet::FilterConnection_AND;
      out.push_back(term[i]);
    }
  }
  return uno::Sequence<Entry>(out.data(), static_cast<sal_Int32>(out.size()));
}

Reference<sheet::XUnnamedDatabaseRanges> SheetRanges(const Reference<sheet::XSpreadsheetDocument>& doc) {
  return Reference<sheet::XUnnamedDatabaseRanges>(
      Reference<beans::XPropertySet>(doc, UNO_QUERY_THROW)->getPropertyValue("UnnamedDatabaseRanges"), UNO_QUERY_THROW);
}

// The sheet's range when it carries filter buttons.
Reference<sheet::XDatabaseRange> FilterRange(const Reference<sheet::XSpreadsheetDocument>& doc, sal_Int16 sheet) {
  Reference<sheet::XUnnamedDatabaseRanges> ranges = SheetRanges(doc);
  // An empty reference means the sheet has no unnamed range, or one without filter buttons.
  // Callers treat both as "no auto-filter".
  if (!ranges->hasByTable(sheet)) return {};
  Reference<sheet::XDatabaseRange> range(ranges->getByTable(sheet), UNO_QUERY);
  if (!range.is()) return {};
  bool buttons = false;
  // If the property does not hold a bool, `buttons` stays false.
  Reference<beans::XPropertySet>(range, UNO_QUERY_THROW)->getPropertyValue("AutoFilter") >>= buttons;
  return buttons ? range : Reference<sheet::XDatabaseRange>();
}

// The office keeps rows hidden by a filter it is told to drop: they are shown here.
void ShowRows(const Reference<sheet::XSpreadsheet>& sheet, const Reference<sheet::XDatabaseRange>& range) {
  // Every row of the data area is made visible, header row included.
  const css::table::CellRangeAddress a = range->getDataArea();
  Reference<css::table::XColumnRowRange> rows(
      sheet->getCellRangeByPosition(a.StartColumn, a.StartRow, a.EndColumn, a.EndRow), UNO_QUERY_THROW);
  Reference<beans::XPropertySet>(rows->getRows(), UNO_QUERY_THROW)->setPropertyValue("IsVisible", uno::Any(true));
}

// With ContainsHeader set, the first row of the area is taken as headings and never filtered out.
// UseRegularExpressions covers every text entry of the descriptor, so a single flag serves all
// columns. refresh makes the office run the filter again; an empty sequence removes all criteria.
void Apply(const Reference<sheet::XDatabaseRange>& range, const uno::Sequence<Entry>& entries, bool regex) {
  Reference<sheet::XSheetFilterDescriptor2> descriptor(range->getFilterDescriptor(), UNO_QUERY_THROW);
  Reference<beans::XPropertySet> props(descriptor, UNO_QUERY_THROW);
  props->setPropertyValue("ContainsHeader", uno::Any(true));
  props->setPropertyValue("IsCaseSensitive", uno::Any(false));
  props->setPropertyValue("UseRegularExpressions", uno::Any(regex));
  descriptor->setFilterFields2(entries);
  Reference<css::util::XRefreshable>(range, UNO_QUERY_THROW)->refresh();
}

// Regular expressions stay on only if the descriptor already had them and some entry still holds a
// pattern opened with "^", as WildcardRegex writes it.
bool AnyRegex(const uno::Sequence<Entry>& entries, bool was) {
  return was && std::any_of(entries.begin(), entries.end(), [](const Entry& e) { return e.StringValue.startsWith("^"); });
}

}  // namespace

void CalcWorksheet::AutoFilter(const host::Area& area, std::int32_t field, const std::string& criteria1,
                               host::FilterOperator op, const std::string& criteria2) {
  // `field` counts from 1 within the area, not within the sheet.
  if (field < 1 || field > area.ColCount()) {
    std::string message = "AutoFilter: field ";
    message.append(std::to_string(field)).append(" is outside the range (1 to ");
    message.append(std::to_string(area.ColCount())).append(").");
    throw host::HostError(message);
  }
  // The operator is checked even when criteria2 is empty and the operator goes unused.
  if (op != host::FilterOperator::And && op != host::FilterOperator::Or) {
    std::string message = "AutoFilter: unknown operator ";
    message.append(std::to_string(static_cast<std::int32_t>(op))).append(": choose And or Or.");
    throw host::HostError(message);
  }
  auto book = Book();
  Office("AutoFilter", [&] {
    const sal_Int16 pos = Position();
    Reference<sheet::XDatabaseRange> range = FilterRange(book->Document(), pos);
    std::map<sal_Int32, Alternatives> columns;
    bool regex = false;
    // The stored criteria of the other columns are kept only when the filter covers exactly the
    // requested area.
    if (range.is() && FromAddress(range->getDataArea()) == area) {
      Reference<sheet::XSheetFilterDescriptor2> d(range->getFilterDescriptor(), UNO_QUERY_THROW);
      const uno::Sequence<Entry> old = d->getFilterFields2();
      bool oldRegex = false;
      Reference<beans::XPropertySet>(d, UNO_QUERY_THROW)->getPropertyValue("UseRegularExpressions") >>= oldRegex;
      columns = ReadColumns(old);
      regex = AnyRegex(old, oldRegex);
    } else {
      // The sheet has one unnamed range, and setByTable points it at the new address. The old
      // range's criteria are cleared and its rows are shown first, so no rows stay hidden outside
      // the new area.
      if (range.is()) {  // another range's filter gives way, showing its rows
        Apply(range, {}, false);
        ShowRows(sheet_, range);
      }
      Reference<sheet::XUnnamedDatabaseRanges> ranges = SheetRanges(book->Document());
      ranges->setByTable(ToAddress(pos, area));
      range.set(ranges->getByTable(pos), UNO_QUERY_THROW);
      Reference<beans::XPropertySet>(range, UNO_QUERY_THROW)->setPropertyValue("AutoFilter", uno::Any(true));
    }
    // The office's Field is the zero-based column offset within the range.
    const sal_Int32 f = field - 1;
    // Erasing first means that a call with both criteria empty removes only this column's filter.
    columns.erase(f);
    if (!criteria1.empty() || !criteria2.empty()) {
      Alternatives alts;
      std::vector<Entry> first;
      if (!criteria1.empty()) first.push_back(ToEntry(f, criteria1, regex));
      if (!criteria2.empty()) {
        Entry second = ToEntry(f, criteria2, regex);
        // With Or and both criteria, the column gets two alternatives. For example, ">5" and "<2"
        // give [[>5],[<2]]. With And, or with only criteria2, the result is one alternative
        // holding all entries, such as [[>5,<2]].
        if (op == host::FilterOperator::Or && !first.empty()) alts.push_back({second});
        else first.push_back(second);
      }
      // criteria1's alternative goes to the front. When criteria1 is empty but criteria2 is not,
      // this list holds criteria2's entry.
      alts.insert(alts.begin(), first);
      columns[f] = std::move(alts);
    }
    // `regex` combines the state read back from the old filter with any wildcard pattern in the
    // new criteria.
    Apply(range, Layout(columns), regex);
  });
}

// This is true whenever the buttons are present, even when no criteria are set.
bool CalcWorksheet::AutoFilterMode() const {
  auto book = Book();
  return Office("AutoFilterMode", [&] { return FilterRange(book->Document(), Position()).is(); });
}

std::optional<host::Area> CalcWorksheet::AutoFilterArea() const {
  auto book = Book();
  return Office("AutoFilterArea", [&]() -> std::optional<host::Area> {
    Reference<sheet::XDatabaseRange> range = FilterRange(book->Document(), Position());
    if (!range.is()) return std::nullopt;
    return FromAddress(range->getDataArea());
  });
}

// This is true only when the button-bearing range also holds at least one filter entry.
bool CalcWorksheet::FilterMode() const {
  auto book = Book();
  return Office("FilterMode", [&] {
    Reference<sheet::XDatabaseRange> range = FilterRange(book->Document(), Position());
    if (!range.is()) return false;
    return Reference<sheet::XSheetFilterDescriptor2>(range->getFilterDescriptor(), UNO_QUERY_THROW)
        ->getFilterFields2()
        .hasElements();
  });
}

// Unlike RemoveAutoFilter, this throws when the sheet has no filter buttons.
void CalcWorksheet::ShowAllData() {
  auto book = Book();
  Office("ShowAllData", [&] {
    Reference<sheet::XDatabaseRange> range = FilterRange(book->Document(), Position());
    if (!range.is()) {
      std::string message = "ShowAllData: the sheet ";
      message.append(Name()).append(" has no filter.");
      throw host::HostError(message);
    }
    // The criteria go and the rows they hid come back; the buttons stay.
    Apply(range, {}, false);
    ShowRows(sheet_, range);
  });
}

// Without a filter there is nothing to do. Otherwise the criteria are cleared and the rows shown
// before the buttons go off; the unnamed range itself stays.
void CalcWorksheet::RemoveAutoFilter() {
  auto book = Book();
  Office("RemoveAutoFilter", [&] {
    Reference<sheet::XDatabaseRange> range = FilterRange(book->Document(), Position());
    if (!range.is()) return;
    Apply(range, {}, false);
    ShowRows(sheet_, range);
    Reference<beans::XPropertySet>(range, UNO_QUERY_THROW)->setPropertyValue("AutoFilter", uno::Any(false));
  });
}

}  // namespace tf::calc

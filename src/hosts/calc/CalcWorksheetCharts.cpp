// Embedded charts of a Calc sheet. The office's table chart is made once over the first series'
// values, then its data is laid out series by series through the chart model, so each series
// gets exactly its own values, categories and name whatever shape the blocks have.

#include <com/sun/star/awt/Rectangle.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/chart/XAxisXSupplier.hpp>
#include <com/sun/star/chart/XAxisYSupplier.hpp>
#include <com/sun/star/chart/XChartDocument.hpp>
#include <com/sun/star/chart2/ScaleData.hpp>
#include <com/sun/star/chart2/Symbol.hpp>
#include <com/sun/star/chart2/SymbolStyle.hpp>
#include <com/sun/star/chart2/XChartDocument.hpp>
#include <com/sun/star/chart2/XChartTypeContainer.hpp>
#include <com/sun/star/chart2/XCoordinateSystem.hpp>
#include <com/sun/star/chart2/XCoordinateSystemContainer.hpp>
#include <com/sun/star/chart2/XDataSeries.hpp>
#include <com/sun/star/chart2/XDataSeriesContainer.hpp>
#include <com/sun/star/chart2/XDiagram.hpp>
#include <com/sun/star/chart2/data/XDataProvider.hpp>
#include <com/sun/star/chart2/data/XDataSink.hpp>
#include <com/sun/star/chart2/data/XDataSource.hpp>
#include <com/sun/star/chart2/data/XLabeledDataSequence.hpp>
#include <com/sun/star/chart2/data/XTextualDataSequence.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/document/XEmbeddedObjectSupplier.hpp>
#include <com/sun/star/drawing/XShape.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/table/XTableChart.hpp>
#include <com/sun/star/table/XTableCharts.hpp>
#include <com/sun/star/table/XTableChartsSupplier.hpp>

#include <cmath>

#include "addin/host/HostError.h"
#include "base/Address.h"
#include "hosts/calc/CalcApplication.h"
#include "hosts/calc/CalcWorkbook.h"
#include "hosts/calc/CalcWorksheet.h"
#include "hosts/calc/OfficeCall.h"
#include "hosts/calc/UnoValues.h"

namespace tf::calc {

namespace uno = css::uno;
namespace chart2 = css::chart2;
using css::beans::XPropertySet;
using uno::Reference;
using uno::UNO_QUERY_THROW;

namespace {

// A point is 1/72 inch and an inch is 2540 hundredths of a millimetre, so one hundredth of a
// millimetre is 72/2540 of a point.
constexpr double kPointsPerHmm = 72.0 / 2540.0;
// Divides, then rounds to the nearest whole unit: 72 points become 2540, and 10 points become
// 352.78, rounded to 353.
sal_Int32 PointsToHmm(double points) { return static_cast<sal_Int32>(std::lround(points / kPointsPerHmm)); }

bool KnownType(host::ChartType type) {
  return type == host::ChartType::ColumnClustered || type == host::ChartType::Line || type == host::ChartType::LineMarkers;
}

// "'Sheet name'.$B$2:$B$10", the form the office's chart data provider reads.
std::string RangeText(const std::string& sheet, const host::Area& a) {
  std::string quoted = "'";
  for (char c : sheet) {
    quoted += c;
    // A quote inside the name is doubled so that the name stays one quoted token: Q1's data
    // becomes 'Q1''s data'.
    if (c == '\'') quoted += '\'';
  }
  quoted += "'.";
  quoted.append(RangeAddress(a.row1, a.col1, a.row2, a.col2, true));
  return quoted;
}

// Reads back what the office answers for a range: "$Sheet1.$B$2:$B$10", "$'My sheet'.$B$2",
// or with the sheet repeated after the colon. Sheet names may hold dots, addresses never do.
bool ParseRangeText(const std::string& text, std::string& sheet, host::Area& area) {
  std::string t = text;
  if (!t.empty() && t[0] == '$') t.erase(0, 1);
  size_t pos = 0;
  // Quoted name: characters are taken up to a lone quote, and each doubled quote adds a single
  // quote, so 'Q1''s data' gives Q1's data.
  if (!t.empty() && t[0] == '\'') {
    sheet.clear();
    for (pos = 1; pos < t.size(); ++pos) {
      if (t[pos] == '\'') {
        if (pos + 1 < t.size() && t[pos + 1] == '\'') {
          sheet += '\'';
          ++pos;
          continue;
        }
        break;
      }
      sheet += t[pos];
    }
    // Steps past the closing quote onto what must be the dot; with no closing quote, pos ends past
    // the text and the check below returns false.
    ++pos;
  } else {
    pos = t.find('.');
    if (pos == std::string::npos) return false;
    // The last dot before the first '$' of the address ends the name.
    size_t addr = t.find(".$");
    // For My.Sheet.$B$2 the first dot is at 2 but '.$' is at 8, so the name is My.Sheet; with no
    // '.$' at all, the first dot ends the name.
    if (addr != std::string::npos) pos = addr;
    sheet = t.substr(0, pos);
  }
  // sheet may already be written when false comes back here or below; area is written only on
  // success.
  if (pos >= t.size() || t[pos] != '.') return false;
  std::string rest = t.substr(pos + 1);
  size_t colon = rest.find(':');
  if (colon != std::string::npos) {
    size_t dot = rest.rfind('.');
    // A dot after the colon means the sheet was repeated for the end cell: $B$2:$Sheet1.$B$10
    // keeps what follows the last dot and becomes $B$2:$B$10.
    if (dot != std::string::npos && dot > colon) rest = rest.substr(0, colon + 1) + rest.substr(dot + 1);
  }
  auto ref = ParseA1(rest);
  if (!ref) return false;
  area = {ref->first.row, ref->first.col, ref->last.row, ref->last.col};
  return true;
}

Reference<css::table::XTableCharts> ChartsOf(const Reference<css::sheet::XSpreadsheet>& sheet) {
  return Reference<css::table::XTableChartsSupplier>(sheet, UNO_QUERY_THROW)->getCharts();
}

// Creates an office service by name through the context's service manager; callers wrap the result
// with UNO_QUERY_THROW, so an object without the wanted interface throws there.
Reference<uno::XInterface> Make(const Reference<uno::XComponentContext>& context, const char* service) {
  return context->getServiceManager()->createInstanceWithContext(OUString::createFromAscii(service), context);
}

Reference<chart2::data::XLabeledDataSequence> Labeled(const Reference<uno::XComponentContext>& context,
                                                      const Reference<chart2::data::XDataSequence>& values,
                                                      const Reference<chart2::data::XDataSequence>& label) {
  Reference<chart2::data::XLabeledDataSequence> out(Make(context, "com.sun.star.chart2.data.LabeledDataSequence"), UNO_QUERY_THROW);
  out->setValues(values);
  if (label.is()) out->setLabel(label);
  return out;
}

Reference<chart2::data::XDataSequence> Sequence(const Reference<chart2::data::XDataProvider>& provider, const std::string& range,
                                               const char* role) {
  Reference<chart2::data::XDataSequence> seq = provider->createDataSequenceByRangeRepresentation(ToOUString(range));
  // The Role tells the chart what a sequence is for; this file uses values-y, label and
  // categories.
  Reference<XPropertySet>(seq, UNO_QUERY_THROW)->setPropertyValue("Role", uno::Any(OUString::createFromAscii(role)));
  return seq;
}

Reference<chart2::XCoordinateSystem> FirstCoordinates(const Reference<chart2::XChartDocument>& doc) {
  Reference<chart2::XCoordinateSystemContainer> coords(doc->getFirstDiagram(), UNO_QUERY_THROW);
  // Element 0 of the first diagram's coordinate systems is where AddChart puts its chart type and
  // categories, and where Charts reads them back.
  return coords->getCoordinateSystems()[0];
}

void SetTitle(const Reference<XPropertySet>& owner, const char* hasProperty, const Reference<uno::XInterface>& title,
              const std::string& text) {
  // The Has flag follows whether there is text, so an empty text switches the title off; the text
  // itself is written only when there is some and the title object exists.
  owner->setPropertyValue(OUString::createFromAscii(hasProperty), uno::Any(!text.empty()));
  if (!text.empty() && title.is()) Reference<XPropertySet>(title, UNO_QUERY_THROW)->setPropertyValue("String", uno::Any(ToOUString(text)));
}

std::string TitleText(const Reference<XPropertySet>& owner, const char* hasProperty, const Reference<uno::XInterface>& title) {
  // Gives an empty string both when the title is switched off and when there is no title object.
  if (!owner->getPropertyValue(OUString::createFromAscii(hasProperty)).get<bool>() || !title.is()) return {};
  return FromOUString(Reference<XPropertySet>(title, UNO_QUERY_THROW)->getPropertyValue("String").get<OUString>());
}

}  // namespace

std::int32_t CalcWorksheet::AddChart(const host::ChartSpec& spec) {
  if (!KnownType(spec.type)) {
    throw host::HostError("Unknown chart type " + std::to_string(static_cast<int>(spec.type)) +
                          " (column clustered 51, line 4, line with markers 65)");
  }
  if (spec.series.empty()) throw host::HostError("A chart needs at least one series");
  if (!spec.placement.IsValid()) throw host::HostError("The chart's place lies outside the sheet");
  auto book = Book();
  std::string own = Name();
  // Every series' sheet and blocks are checked before the office is asked for anything.
  std::vector<std::string> sheets;
  for (const host::ChartSeries& s : spec.series) {
    std::string name = s.sheet.empty() ? own : s.sheet;
    if (!book->FindWorksheet(name)) throw host::HostError("The chart's series refers to a sheet that does not exist: " + name);
    for (const host::Area* a : {&s.values, &s.categories}) {
      // Categories with all four corners 0 mean none; values get no such exemption and must always
      // be a valid area.
      bool blank = a == &s.categories && a->row1 == 0 && a->col1 == 0 && a->row2 == 0 && a->col2 == 0;
      // Values B2:B10 are 9 rows by 1 column and pass; B2:C10 is 9 by 2 and is refused.
      if (!blank && (!a->IsValid() || (a->RowCount() != 1 && a->ColCount() != 1)))
        throw host::HostError(std::string("The chart's series ") + (a == &s.values ? "values" : "categories") +
                              " must be one row or one column of cells");
    }
    sheets.push_back(name);
  }
  auto app = book->App();
  if (!app) throw host::HostError("The office of this workbook is gone.", host::HostError::kObjectRequired);
  const Reference<uno::XComponentContext>& context = app->Context();
  // Called only for its check: on a deleted sheet it throws before the office is touched, and the
  // position itself is not used.
  Position();
  return Office("Adding a chart", [&] {
    Reference<css::table::XTableCharts> charts = ChartsOf(sheet_);
    std::string name;
    // Takes the lowest free Chart n: with Chart 1 and Chart 3 present, the new chart is Chart 2.
    for (int n = 1;; ++n) {
      name = "Chart " + std::to_string(n);
      if (!charts->hasByName(ToOUString(name))) break;
    }
    const host::Area& p = spec.placement;
    double left = ColumnLeft(p.col1), top = RowTop(p.row1);
    // The right edge is the next column's left edge, except at the sheet's last column, which has
    // no next column, so its width is added instead; the bottom is found the same way with rows.
    double right = p.col2 < kMaxCols ? ColumnLeft(p.col2 + 1) : left + ColumnWidth(p.col2);
    double bottom = p.row2 < kMaxRows ? RowTop(p.row2 + 1) : top + RowHeight(p.row2);
    // A placement 144 points wide gives a width of 144 / (72/2540) = 5080 hundredths of a
    // millimetre.
    css::awt::Rectangle rect(PointsToHmm(left), PointsToHmm(top), PointsToHmm(right - left), PointsToHmm(bottom - top));
    const host::Area& v = spec.series.front().values;
    auto first = book->Worksheet(sheets.front());
    // Host rows, columns and sheets count from 1 and the office's address counts from 0, hence
    // each -1; this first chart covers only the first series' values, and its data is replaced
    // below.
    css::table::CellRangeAddress firstRange(static_cast<sal_Int16>(first->Index() - 1), v.col1 - 1, v.row1 - 1, v.col2 - 1, v.row2 - 1);
    uno::Sequence<css::table::CellRangeAddress> ranges(&firstRange, 1);
    charts->addNewByName(ToOUString(name), rect, ranges, false, false);

    Reference<css::document::XEmbeddedObjectSupplier> embedded(charts->getByName(ToOUString(name)), UNO_QUERY_THROW);
    Reference<chart2::XChartDocument> doc(embedded->getEmbeddedObject(), UNO_QUERY_THROW);
    Reference<chart2::data::XDataProvider> provider = doc->getDataProvider();

    // The series, each with its own values, name and (on the category axis) categories.
    Reference<chart2::XChartType> type(Make(context, spec.type == host::ChartType::ColumnClustered
                                                         ? "com.sun.star.chart2.ColumnChartType"
                                                         : "com.sun.star.chart2.LineChartType"),
                                       UNO_QUERY_THROW);
    uno::Sequence<Reference<chart2::XDataSeries>> series(static_cast<sal_Int32>(spec.series.size()));
    Reference<chart2::data::XLabeledDataSequence> categories;
    for (size_t i = 0; i < spec.series.size(); ++i) {
      const host::ChartSeries& s = spec.series[i];
      Reference<chart2::XDataSeries> one(Make(context, "com.sun.star.chart2.DataSeries"), UNO_QUERY_THROW);
      Reference<chart2::data::XDataSequence> label;
      if (!s.name.empty()) {
        // A name of its own rather than a cell: the provider reads a quoted text as a literal.
        std::string literal = "\"";
        // Each double quote in the name is doubled: Size "A" becomes "Size ""A""".
        for (char c : s.name) {
          literal += c;
          if (c == '"') literal += '"';
        }
        literal += '"';
        label = Sequence(provider, literal, "label");
      }
      // Each series gets one labeled sequence: its values, as values-y on its own sheet, with the
      // literal name as label when there is one.
      Reference<chart2::data::XLabeledDataSequence> values = Labeled(context, Sequence(provider, RangeText(sheets[i], s.values), "values-y"), label);
      Reference<chart2::data::XDataSink>(one, UNO_QUERY_THROW)->setData(uno::Sequence<Reference<chart2::data::XLabeledDataSequence>>(&values, 1));
      if (spec.type != host::ChartType::ColumnClustered) {
        chart2::Symbol symbol;
        // Both line kinds use the one line chart type; only this per-series Symbol sets them
        // apart, AUTO giving markers and NONE leaving a plain line.
        symbol.Style = spec.type == host::ChartType::LineMarkers ? chart2::SymbolStyle_AUTO : chart2::SymbolStyle_NONE;
        Reference<XPropertySet>(one, UNO_QUERY_THROW)->setPropertyValue("Symbol", uno::Any(symbol));
      }
      series.getArray()[i] = one;
      // Only the first series with a valid categories area sets the axis categories; the
      // categories of later series are not read.
      if (!categories.is() && s.categories.IsValid())
        categories = Labeled(context, Sequence(provider, RangeText(sheets[i], s.categories), "categories"), nullptr);
    }
    Reference<chart2::XDataSeriesContainer>(type, UNO_QUERY_THROW)->setDataSeries(series);
    Reference<chart2::XCoordinateSystem> coords = FirstCoordinates(doc);
    // The new type, carrying all the series, replaces every chart type of the coordinate system,
    // so what addNewByName built from the first series' range is dropped.
    Reference<chart2::XChartTypeContainer>(coords, UNO_QUERY_THROW)->setChartTypes(uno::Sequence<Reference<chart2::XChartType>>(&type, 1));
    if (categories.is()) {
      // Dimension 0, index 0 is the category axis; its scale data is read, given the categories
      // and written back whole.
      Reference<chart2::XAxis> axis = coords->getAxisByDimension(0, 0);
      chart2::ScaleData scale = axis->getScaleData();
      scale.Categories = categories;
      axis->setScaleData(scale);
    }

    // Titles and legend through the office's simpler chart interface.
    Reference<css::chart::XChartDocument> old(doc, UNO_QUERY_THROW);
    Reference<XPropertySet> docProps(old, UNO_QUERY_THROW);
    SetTitle(docProps, "HasMainTitle", old->getTitle(), spec.title);
    docProps->setPropertyValue("HasLegend", uno::Any(spec.legend));
    Reference<XPropertySet> diagram(old->getDiagram(), UNO_QUERY_THROW);
    // The axis-title flags are switched on here, before the title objects are fetched on the next
    // lines; SetTitle then sets the same flags again along with the text.
    diagram->setPropertyValue("HasXAxisTitle", uno::Any(!spec.categoryTitle.empty()));
    diagram->setPropertyValue("HasYAxisTitle", uno::Any(!spec.valueTitle.empty()));
    SetTitle(diagram, "HasXAxisTitle", Reference<css::chart::XAxisXSupplier>(diagram, UNO_QUERY_THROW)->getXAxisTitle(), spec.categoryTitle);
    SetTitle(diagram, "HasYAxisTitle", Reference<css::chart::XAxisYSupplier>(diagram, UNO_QUERY_THROW)->getYAxisTitle(), spec.valueTitle);
    return static_cast<std::int32_t>(charts->getElementNames().getLength());
  });
}

std::vector<host::ChartSpec> CalcWorksheet::Charts() const {
  // Throws for a deleted sheet before any office call; Name is read beforehand so that series
  // sheets can be compared with it.
  Position();
  std::string own = Name();
  return Office("Reading charts", [&] {
    std::vector<host::ChartSpec> out;
    Reference<css::container::XIndexAccess> charts(ChartsOf(sheet_), UNO_QUERY_THROW);
    for (sal_Int32 i = 0, n = charts->getCount(); i < n; ++i) {
      Reference<css::document::XEmbeddedObjectSupplier> embedded(charts->getByIndex(i), UNO_QUERY_THROW);
      Reference<chart2::XChartDocument> doc(embedded->getEmbeddedObject(), UNO_QUERY_THROW);
      host::ChartSpec spec;
      Reference<css::chart::XChartDocument> old(doc, UNO_QUERY_THROW);
      Reference<XPropertySet> docProps(old, UNO_QUERY_THROW);
      spec.title = TitleText(docProps, "HasMainTitle", old->getTitle());
      spec.legend = docProps->getPropertyValue("HasLegend").get<bool>();
      Reference<XPropertySet> diagram(old->getDiagram(), UNO_QUERY_THROW);
      spec.categoryTitle = TitleText(diagram, "HasXAxisTitle", Reference<css::chart::XAxisXSupplier>(diagram, UNO_QUERY_THROW)->getXAxisTitle());
      spec.valueTitle = TitleText(diagram, "HasYAxisTitle", Reference<css::chart::XAxisYSupplier>(diagram, UNO_QUERY_THROW)->getYAxisTitle());

      Reference<chart2::XCoordinateSystem> coords = FirstCoordinates(doc);
      host::Area categories{};
      std::string categorySheet;
      // The category axis is shared, so every series read below gets this same categories area.
      Reference<chart2::data::XLabeledDataSequence> cats = coords->getAxisByDimension(0, 0)->getScaleData().Categories;
      // Left as host::Area{} when the chart has no categories or their range text does not parse.
      if (cats.is() && cats->getValues().is()) ParseRangeText(FromOUString(cats->getValues()->getSourceRangeRepresentation()), categorySheet, categories);
      uno::Sequence<Reference<chart2::XChartType>> types = Reference<chart2::XChartTypeContainer>(coords, UNO_QUERY_THROW)->getChartTypes();
      if (types.getLength() > 0) {
        // Only the first chart type is read, and any type other than the line type is reported as
        // ColumnClustered.
        bool line = types[0]->getChartType() == "com.sun.star.chart2.LineChartType";
        spec.type = line ? host::ChartType::Line : host::ChartType::ColumnClustered;
        for (const auto& s : Reference<chart2::XDataSeriesContainer>(types[0], UNO_QUERY_THROW)->getDataSeries()) {
          host::ChartSeries series;
          if (line) {
            chart2::Symbol symbol;
            // A single series of a line chart with any symbol other than NONE is enough to report
            // the whole chart as LineMarkers.
            if ((Reference<XPropertySet>(s, UNO_QUERY_THROW)->getPropertyValue("Symbol") >>= symbol) &&
                symbol.Style != chart2::SymbolStyle_NONE)
              spec.type = host::ChartType::LineMarkers;
          }
          // Values and label come from the series' first labeled sequence, which is where AddChart
          // puts them.
          auto data = Reference<chart2::data::XDataSource>(s, UNO_QUERY_THROW)->getDataSequences();
          if (data.getLength() > 0) {
            std::string sheet;
            if (data[0]->getValues().is())
              ParseRangeText(FromOUString(data[0]->getValues()->getSourceRangeRepresentation()), sheet, series.values);
            // A series on this chart's own sheet gets an empty sheet name, the form AddChart takes
            // for the own sheet, so a spec read here can be passed back unchanged.
            series.sheet = sheet == own ? std::string() : sheet;
            Reference<chart2::data::XTextualDataSequence> label(data[0]->getLabel(), uno::UNO_QUERY);
            if (label.is()) {
              for (const OUString& part : label->getTextualData()) series.name += FromOUString(part);
            }
          }
          series.categories = categories;
          spec.series.push_back(std::move(series));
        }
      }
      out.push_back(std::move(spec));
    }
    return out;
  });
}

void CalcWorksheet::DeleteCharts() {
  Position();
  Office("Deleting charts", [&] {
    Reference<css::table::XTableCharts> charts = ChartsOf(sheet_);
    // getElementNames returns its own list, taken before the first removal, so removing charts
    // while looping over it skips none.
    for (const OUString& name : charts->getElementNames()) charts->removeByName(name);
  });
}

}  // namespace tf::calc

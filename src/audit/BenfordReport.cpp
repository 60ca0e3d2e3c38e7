/*
 * Writes digital-analysis results for one column to a worksheet through modXLWriter's row cursor,
 * which the constructor starts at firstRow. Each output method writes a two-row header (the test
 * title with the column name, then the subset title) followed by caption and data rows, formats
 * column ranges by row numbers, and may queue a chart spec. In condensed mode digit tests also
 * queue row ranges to hide. Finish must come last: it flushes and closes the writer, then hides
 * rows, adds charts and autofits columns.
 */
#include "audit/BenfordReport.h"

#include <cmath>

#include "base/Format.h"
#include "resources/Messages.h"
#include "table/modXLWriter.h"

namespace tf {

namespace {

// The alignment argument given to wksFormatCol for right-aligned cells.
constexpr std::int32_t kAlignRight = -4152;  // xlHAlignRight
// Each chart spans 16 rows, from its table's title row down.
constexpr std::int32_t kChartRows = 16;
constexpr const char* kProportion = "#.00000";
constexpr const char* kPercent = "#0.00\"%\"";

// NaN or infinite values become an empty cell instead of a number.
Variant Num(double v) { return std::isfinite(v) ? Variant(v) : Variant(); }

struct DigitTestText {
  const char* title;
  const char* caption;  // the first caption cell
  const char* chartTitle;
  // For a condensed table, rows strictly between the rows of these two digits are hidden, and
  // those two rows keep a "[hidden rows]" label.
  int hideFrom;  // the labelled rows of a condensed table (0: not condensed)
  int hideTo;
};

DigitTestText TextOf(modBenford::DigitTest test) {
  using modBenford::DigitTest;
  switch (test) {
    case DigitTest::First: return {"First Digit Test", "Digit", "First Digit Test for ", 0, 0};
    case DigitTest::Second: return {"Second Digit Test", "Digit", "Second Digit Test for ", 0, 0};
    case DigitTest::FirstTwo: return {"First Two Digits Test", "Digits", "First 2 Digits Test for ", 13, 96};
    case DigitTest::FirstThree: return {"First Three Digits Test", "Digits", "First 3 Digits Test for ", 103, 996};
    case DigitTest::LastTwo: return {"Last Two Digits Test", "Digits", "Last 2 Digit Test for ", 3, 96};
  }
  return {"", "", "", 0, 0};
}

// The message id is the base plus the test's enum value; 1210 gives the titles and 1223 the chart
// titles.
int MessageOf(modBenford::DigitTest test, int base) { return base + static_cast<int>(test); }

}  // namespace

BenfordReport::BenfordReport(host::WorksheetPtr sheet, std::int32_t firstRow, std::string columnName, bool condensed,
                             bool charts)
    : sheet_(std::move(sheet)), column_(std::move(columnName)), condensed_(condensed), charts_(charts) {
  // The writer keeps its cursor in module state, so one report is written at a time until Finish.
  modXLWriter::wksInit(firstRow, sheet_);
}

std::int32_t BenfordReport::CurrentRow() const { return modXLWriter::wksCurrentRow(); }

void BenfordReport::Cell(std::int32_t column, const Variant& value) { modXLWriter::wksWriteCell(column, value); }

void BenfordReport::NextRow() { modXLWriter::wksNextRow(); }

void BenfordReport::Bold(std::int32_t firstColumn, std::int32_t lastColumn) {
  modXLWriter::wksFormatRow(CurrentRow(), firstColumn, lastColumn, true);
}

void BenfordReport::FormatColumn(std::int32_t column, std::int32_t firstRow, std::int32_t lastRow,
                                 const std::string& format) {
  if (lastRow >= firstRow) modXLWriter::wksFormatCol(column, firstRow, lastRow, std::nullopt, std::nullopt, format);
}

void BenfordReport::benfordTestOutputHeader(const std::string& title, const std::string& subsetTitle) {
  Cell(1, Variant(Msg(1200, "Digital Analysis: ") + title + Msg(1201, " for ") + column_));
  Bold(1, 1);
  NextRow();
  Cell(1, Variant(subsetTitle));
  NextRow();
}

void BenfordReport::benfordProfileTestOutput(const std::string& subsetTitle, const modBenford::ProfileResult& p) {
  benfordTestOutputHeader(Msg(1202, "Data Profile"), subsetTitle);
  const std::string percentOfTotal = Msg(1207, "% of Total");
  const std::string captions[] = {Msg(1203, "Details"), Msg(1204, "# of Items"), percentOfTotal,
                                  Msg(1206, "Total Value"), percentOfTotal};
  for (int i = 0; i < 5; ++i) Cell(2 + i, Variant(captions[i]));
  Bold(2, 6);
  NextRow();
  const std::int32_t first = CurrentRow();
  const char* bucketText[] = {"", "Items >= 10.00", "Items from 0.01 to 9.99", "Items = 0.00",
                              "Items from -0.01 to -9.99", "Items <= -10.00", "Items <= 50.00"};
  // Writes one bucket row: its count, its share of all items, its total and its share of the grand
  // total. A share is left blank when its divisor is 0.
  const auto bucketRow = [&](std::size_t b) {
    const modBenford::ProfileBucket& bucket = p.buckets[b];
    Cell(2, Variant(Msg(2554 + static_cast<int>(b), bucketText[b])));
    Cell(3, Num(bucket.count));
    Cell(4, p.n > 0 ? Num(100.0 * bucket.count / p.n) : Variant());
    Cell(5, Num(bucket.total));
    // No share of a grand total of 0.
    Cell(6, p.grandTotal != 0 ? Num(100.0 * bucket.total / p.grandTotal) : Variant());
    NextRow();
  };
  // Buckets 1 to 5 form the table and the chart. The totals row follows, then a blank row, then
  // bucket 6 on its own row.
  for (std::size_t b = 1; b <= 5; ++b) bucketRow(b);
  const std::int32_t lastBucket = CurrentRow() - 1;
  Cell(2, Variant(Msg(1208, "Totals")));
  Cell(3, Num(p.n));
  Cell(4, Variant(100.0));
  Cell(5, Num(p.grandTotal));
  Cell(6, Variant(100.0));
  NextRow();
  const std::int32_t totals = CurrentRow() - 1;
  NextRow();
  bucketRow(6);
  const std::int32_t last = CurrentRow() - 1;
  FormatColumn(3, first, last, "#,##0");
  FormatColumn(4, first, last, kPercent);
  FormatColumn(5, first, last, "#,##0.00");
  // The percent format reaches only the totals row; the bucket-6 row below the blank row gets its
  // own format.
  FormatColumn(6, first, totals, kPercent);
  FormatColumn(6, last, last, "#.00\"%\"");
  if (charts_) {
    host::ChartSpec chart;
    chart.type = host::ChartType::ColumnClustered;
    chart.title = Msg(1209, "Data Profile for ") + column_;
    // The chart covers only the five bucket rows, not the totals or bucket 6.
    chart.series.push_back({Msg(1204, "# of Items"), std::string(), host::Area{first, 2, lastBucket, 2},
                            host::Area{first, 3, lastBucket, 3}});
    chart.legend = false;
    // first - 3 is the header's title row: title, subset title and caption row sit above the first
    // data row. Columns 8 to 15 keep the chart beside the table.
    chart.placement = host::Area{first - 3, 8, first - 3 + kChartRows - 1, 15};
    chartSpecs_.push_back(chart);
  }
}

void BenfordReport::DigitTestOutput(const std::string& subsetTitle, const modBenford::DigitTestResult& r) {
  const DigitTestText text = TextOf(r.test);
  benfordTestOutputHeader(Msg(MessageOf(r.test, 1210), text.title), subsetTitle);
  Cell(2, Variant(Msg(r.test == modBenford::DigitTest::First || r.test == modBenford::DigitTest::Second ? 1215 : 1216,
                      text.caption)));
  Cell(3, Variant(Msg(1217, "Actual")));
  Cell(4, Variant(Msg(1218, "Benford")));
  Cell(5, Variant(Msg(1219, "Difference")));
  Bold(2, 5);
  NextRow();
  const std::int32_t first = CurrentRow();
  std::int32_t hideFrom = 0;
  for (const modBenford::DigitRow& row : r.rows) {
    // Only tests with a hide range are condensed.
    if (condensed_ && text.hideFrom != 0 && (row.digit == text.hideFrom || row.digit == text.hideTo)) {
      Cell(1, Variant(Msg(1220, "[hidden rows]")));
      // Hiding starts on the row after the labelled one. For the two-digit test (digits 10 to 99)
      // the rows for 14 to 95 are hidden and 10 to 13 and 96 to 99 stay visible.
      if (row.digit == text.hideFrom) hideFrom = CurrentRow() + 1;
      // The range ends on the row before this labelled row and is applied in Finish.
      if (row.digit == text.hideTo) hidden_.emplace_back(hideFrom, CurrentRow() - 1);
    }
    Cell(2, Variant(static_cast<double>(row.digit)));
    Cell(3, Num(row.actual));
    Cell(4, Num(row.expected));
    Cell(5, Num(row.difference));
    NextRow();
  }
  const std::int32_t last = CurrentRow() - 1;
  for (std::int32_t c = 3; c <= 5; ++c) FormatColumn(c, first, last, kProportion);
  Cell(4, Variant(Msg(1221, "MAD:")));
  Cell(5, Num(r.mad));
  // The MAD row is bold, with seven decimals.
  modXLWriter::wksFormatRow(CurrentRow(), 4, 5, true, std::nullopt, std::string("#.0000000"));
  NextRow();
  Cell(4, Variant(Msg(1222, "Conformity:")));
  // Conformity is judged from this test's MAD.
  Cell(5, Variant(ConformityText(modBenford::ConformityOf(r.test, r.mad))));
  NextRow();
  NextRow();
  if (charts_) {
    host::ChartSpec chart;
    chart.type = host::ChartType::LineMarkers;
    chart.title = Msg(MessageOf(r.test, 1223), text.chartTitle) + column_;
    chart.categoryTitle = Msg(1228, "Digit");
    chart.valueTitle = Msg(1229, "Proportion");
    chart.series.push_back({Msg(1217, "Actual"), std::string(), host::Area{first, 2, last, 2}, host::Area{first, 3, last, 3}});
    chart.series.push_back({Msg(1218, "Benford"), std::string(), host::Area{first, 2, last, 2}, host::Area{first, 4, last, 4}});
    chart.placement = host::Area{first - 3, 8, first - 3 + kChartRows - 1, 15};
    chartSpecs_.push_back(chart);
  }
}

std::string BenfordReport::ConformityText(modBenford::Conformity conformity) {
  switch (conformity) {
    case modBenford::Conformity::Close: return Msg(1230, "Close conformity");
    case modBenford::Conformity::Acceptable: return Msg(1231, "Acceptable conformity");
    case modBenford::Conformity::Marginal: return Msg(1232, "Marginally acceptable conformity");
    case modBenford::Conformity::Nonconformity: return Msg(1233, "Nonconformity");
    case modBenford::Conformity::NoRange: return Msg(1234, "No published range for this test");
  }
  return std::string();
}

void BenfordReport::benfordNumberDuplicationTestOutput(const std::string& subsetTitle,
                                                       const std::vector<modBenford::DuplicateRecord>& top) {
  benfordTestOutputHeader(Msg(1235, "Number Duplication Test"), subsetTitle);
  const std::int32_t captionRow = CurrentRow();
  Cell(2, Variant(Msg(1236, "Rank")));
  Cell(3, Variant(Msg(1237, "Amount")));
  Cell(4, Variant(Msg(1238, "Count")));
  Bold(2, 4);
  NextRow();
  const std::int32_t first = CurrentRow();
  // Ranks count from 1 in the order of the given records.
  double rank = 0;
  for (const modBenford::DuplicateRecord& r : top) {
    Cell(2, Variant(++rank));
    Cell(3, Num(r.amount));
    Cell(4, Num(r.count));
    NextRow();
  }
  const std::int32_t last = CurrentRow() - 1;
  FormatColumn(3, first, last, "#,###.0000");
  FormatColumn(4, first, last, "#,###");
  // Right-aligns the caption row and data in columns 2 to 4.
  for (std::int32_t c = 2; c <= 4; ++c) modXLWriter::wksFormatCol(c, captionRow, last, std::nullopt, kAlignRight);
  NextRow();
}

void BenfordReport::benfordSubsetNFFTestOutput(const std::string& subsetTitle, const modBenford::NffResult& nff) {
  benfordTestOutputHeader(Msg(1239, "Number Frequency Factor"), subsetTitle);
  Cell(2, Variant(Msg(1240, "NFF")));
  Cell(3, Num(nff.nff));
  Cell(4, Num(nff.duplications));
  Bold(2, 3);
  modXLWriter::wksFormatRow(CurrentRow(), 3, 3, std::nullopt, std::nullopt, std::string("#0.0000"));
  modXLWriter::wksFormatRow(CurrentRow(), 4, 4, std::nullopt, std::nullopt,
                            "#,###\"" + Msg(1241, " duplications") + "\"");
  NextRow();
}

void BenfordReport::benfordSubsetNumberDuplicationTestOutput(const std::string& subsetTitle,
                                                             const std::vector<double>& twice) {
  benfordTestOutputHeader(Msg(1242, "Subset Number Duplication"), subsetTitle);
  // No duplicated amounts gives a single note row instead of a table.
  if (twice.empty()) {
    Cell(2, Variant(Msg(1243, "No Duplicated Amounts")));
    NextRow();
    return;
  }
  Cell(2, Variant(Msg(1244, "Duplicated Amount(s)")));
  Bold(2, 2);
  NextRow();
  const std::int32_t first = CurrentRow();
  for (const double amount : twice) {
    Cell(2, Num(amount));
    NextRow();
  }
  FormatColumn(2, first, CurrentRow() - 1, "#,##0.00");
}

void BenfordReport::benfordSubsetRoundNumbersTestOutput(const std::string& subsetTitle,
                                                        const std::vector<double>& multiples, std::int32_t roundItems) {
  // Nothing is written when no item is round, not even the header.
  if (roundItems == 0) return;
  benfordTestOutputHeader(Msg(1245, "Round Number Test"), subsetTitle);
  Cell(2, Variant(Msg(1246, "Multiples:")));
  std::string list;
  for (const double m : multiples) {
    // Each multiple is formatted as a whole number and followed by a space.
    list += Format(m, "#");
    list += ' ';
  }
  Cell(3, Variant(list));
  Bold(2, 2);
  NextRow();
  Cell(2, Variant(Msg(1247, "# of rounded items:")));
  Cell(3, Num(roundItems));
  modXLWriter::wksFormatRow(CurrentRow(), 2, 3, true, std::nullopt, std::string("#,###"));
  NextRow();
}

void BenfordReport::benfordSubsetRSFTestOutput(const std::string& subsetTitle, std::optional<double> rsf) {
  benfordTestOutputHeader(Msg(1248, "Relative Size Factor"), subsetTitle);
  Cell(2, Variant(Msg(1249, "RSF")));
  // A second largest amount of 0 gives no ratio: said so instead of a number.
  Cell(3, rsf ? Num(*rsf) : Variant(Msg(1250, "n/a (second largest amount is 0)")));
  modXLWriter::wksFormatRow(CurrentRow(), 2, 3, true, std::nullopt, std::string("#,##0.0000"));
  NextRow();
}

void BenfordReport::benfordSubsetSSSTestOutput(const std::string& subsetTitle, const std::vector<std::string>& fields,
                                               const std::vector<modBenford::SameGroup>& groups) {
  benfordTestOutputHeader(Msg(1251, "Same-Same-Same Test"), subsetTitle);
  std::int32_t c = 2;
  for (const std::string& f : fields) Cell(c++, Variant(f));
  Cell(c, Variant(Msg(1238, "Count")));
  Bold(2, c);
  NextRow();
  // An empty result writes a note row; the count format below then covers no rows.
  if (groups.empty()) {
    Cell(2, Variant(Msg(1252, "No Matching Items")));
    NextRow();
  }
  const std::int32_t first = CurrentRow();
  for (const modBenford::SameGroup& g : groups) {
    c = 2;
    for (const std::string& k : g.keys) Cell(c++, Variant(k));
    Cell(c, Num(g.count));
    NextRow();
  }
  FormatColumn(5, first, CurrentRow() - 1, "#,##0");
  NextRow();
}

void BenfordReport::benfordSubsetSSDTestOutput(const std::string& subsetTitle, const std::vector<std::string>& fields,
                                               const std::vector<modBenford::SameGroup>& groups) {
  benfordTestOutputHeader(Msg(1253, "Same-Same-Different Test"), subsetTitle);
  // Missing field names or keys are written as empty cells rather than read past the end.
  Cell(2, Variant(fields.size() > 0 ? fields[0] : std::string()));
  Cell(3, Variant(fields.size() > 1 ? fields[1] : std::string()));
  Cell(4, Variant(Msg(1238, "Count")));
  Cell(5, Variant(Msg(1254, "Different ") + (fields.size() > 2 ? fields[2] : std::string())));
  Bold(2, 5);
  NextRow();
  if (groups.empty()) {
    Cell(2, Variant(Msg(1252, "No Matching Items")));
    NextRow();
  }
  const std::int32_t first = CurrentRow();
  for (const modBenford::SameGroup& g : groups) {
    Cell(2, Variant(g.keys.size() > 0 ? g.keys[0] : std::string()));
    Cell(3, Variant(g.keys.size() > 1 ? g.keys[1] : std::string()));
    Cell(4, Num(g.count));
    // Column 5 holds the group's number of distinct values of the third field.
    Cell(5, Num(g.distinct));
    NextRow();
  }
  FormatColumn(4, first, CurrentRow() - 1, "#,##0");
  FormatColumn(5, first, CurrentRow() - 1, "#,##0");
  NextRow();
}

void BenfordReport::Finish() {
  modXLWriter::wksFlush();
  modXLWriter::wksFinit();
  // Empty ranges, where the end is before the start, are skipped.
  for (const auto& [from, to] : hidden_) {
    if (to >= from) sheet_->SetRowsHidden(from, to, true);
  }
  for (host::ChartSpec& chart : chartSpecs_) {
    // A table that starts within the first three rows would place its chart above row 1, so the
    // chart is clamped to row 1.
    if (chart.placement.row1 < 1) chart.placement.row1 = 1;
    sheet_->AddChart(chart);
  }
  const host::Area used = sheet_->UsedArea();
  // Autofits columns 1 to the last used column, only when the sheet has used rows.
  if (used.row2 >= used.row1) sheet_->AutoFitColumns(host::Area{used.row1, 1, used.row2, used.col2});
}

}  // namespace tf

#include "hosts/embedded/io/xlsx/TableReader.h"

#include "hosts/embedded/io/xlsx/FormulaText.h"
#include "hosts/embedded/io/xlsx/OoxmlText.h"

namespace tf::embedded::io {

void TableReader::Start(std::string_view name, const XmlAttrs& a) {
  if (skipDepth_ > 0) {
    ++skipDepth_;
    return;
  }
  if (name == "table") {
    const std::string_view display = a.View("displayName");
    table_.name = display.empty() ? a.View("name") : display;
    sawRange_ = ParseAreaRef(a.View("ref"), table_.range);
    table_.headerRow = IntAttr(a.Get("headerRowCount"), 1) != 0;
    table_.totalsRow = IntAttr(a.Get("totalsRowCount"), 0) != 0;
    table_.comment = a.View("comment");
    for (const char* dxf : {"headerRowDxfId", "dataDxfId", "totalsRowDxfId", "headerRowBorderDxfId", "tableBorderDxfId",
                            "totalsRowBorderDxfId"}) {
      if (a.Has(dxf)) {
        NotKept("the formats tables give their parts were not kept (cells keep their own)");
        break;
      }
    }
    table_.autoFilter = false;
  } else if (name == "autoFilter") {
    table_.autoFilter = true;
  } else if (name == "filterColumn") {
    NotKept("filter criteria of tables were not kept (the rows stay hidden as they were)");
    skipDepth_ = 1;
  } else if (name == "sortState") {
    NotKept("the record of the last sort (sort state) was not kept");
    skipDepth_ = 1;
  } else if (name == "tableColumn") {
    TableColumn column;
    column.name = a.View("name");
    DecodeEscapes(column.name);
    column.totalsFunction = a.View("totalsRowFunction");
    column.totalsLabel = a.View("totalsRowLabel");
    DecodeEscapes(column.totalsLabel);
    if (a.Has("dataDxfId") || a.Has("headerRowDxfId") || a.Has("totalsRowDxfId")) {
      NotKept("the formats tables give their parts were not kept (cells keep their own)");
    }
    table_.columns.push_back(std::move(column));
    inColumn_ = true;
  } else if (inColumn_ && name == "calculatedColumnFormula") {
    inFormula_ = true;
    parser_->CaptureText();
  } else if (inColumn_ && name == "totalsRowFormula") {
    inTotalsFormula_ = true;
    parser_->CaptureText();
  } else if (name == "tableStyleInfo") {
    table_.styleName = a.View("name");
    table_.showFirstColumn = XmlBool(a.Get("showFirstColumn"), false);
    table_.showLastColumn = XmlBool(a.Get("showLastColumn"), false);
    table_.showRowStripes = XmlBool(a.Get("showRowStripes"), false);
    table_.showColumnStripes = XmlBool(a.Get("showColumnStripes"), false);
  } else if (name == "extLst") {
    NotKept("extension data of tables (such as their alternative text) was not kept");
    skipDepth_ = 1;
  }
}

void TableReader::End(std::string_view name) {
  if (skipDepth_ > 0) {
    --skipDepth_;
    return;
  }
  if (name == "tableColumn") {
    inColumn_ = false;
  } else if (inFormula_ && name == "calculatedColumnFormula") {
    table_.columns.back().calculatedFormula = StripFuturePrefixes(parser_->TakeText());
    inFormula_ = false;
  } else if (inTotalsFormula_ && name == "totalsRowFormula") {
    table_.columns.back().totalsFormula = StripFuturePrefixes(parser_->TakeText());
    inTotalsFormula_ = false;
  }
}

bool TableReader::Valid() const {
  return !table_.name.empty() && sawRange_ && !table_.range.IsEntireColumns() && !table_.range.IsEntireRows() &&
         static_cast<std::int32_t>(table_.columns.size()) == table_.range.ColCount();
}

}  // namespace tf::embedded::io

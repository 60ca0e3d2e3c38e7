#pragma once
// Reads a table part (a list object of a sheet): its name, range, header and totals rows,
// columns with their totals and calculated formulas, and style. What a table holds beyond that
// (filter criteria, formats of its parts, sort state) goes to the warning list.

#include <string>

#include "hosts/embedded/SheetParts.h"
#include "hosts/embedded/io/WarningList.h"
#include "hosts/embedded/io/xml/XmlPartReader.h"

namespace tf::embedded::io {

class TableReader : public XmlPartReader {
 public:
  TableReader(Table& table, WarningList& warnings, std::string sheetName)
      : table_(table), warnings_(warnings), sheetName_(std::move(sheetName)) {}

  void Start(std::string_view name, const XmlAttrs& attrs) override;
  void End(std::string_view name) override;

  // After the parse: whether the part described a table that can be kept (a name, a range and
  // one column per column of the range).
  bool Valid() const;

 private:
  void NotKept(std::string_view what) { warnings_.Add(what, sheetName_); }

  Table& table_;
  WarningList& warnings_;
  std::string sheetName_;
  bool sawRange_ = false;
  int skipDepth_ = 0;
  bool inColumn_ = false;
  bool inFormula_ = false;
  bool inTotalsFormula_ = false;
};

}  // namespace tf::embedded::io

#pragma once
// Writes the sheets of a book through libxlsxwriter, one after another: columns, row heights,
// hyperlinks and comments (the cells are SheetDataWriter's), merged areas, auto-filter, conditional formats,
// view, page setup and protection. Formulas lose their references to tables the plan drops. What libxlsxwriter cannot write goes into the sheet's
// SheetPatch for the package finisher.

#include <cstdint>
#include <map>
#include <string>

#include "hosts/embedded/Book.h"
#include "hosts/embedded/io/WarningList.h"
#include "hosts/embedded/io/xlsx/SheetPatch.h"
#include "hosts/embedded/io/xlsx/TablePlan.h"
#include "hosts/embedded/io/xlsx/XlsxFormats.h"

typedef struct lxw_worksheet lxw_worksheet;

namespace tf::embedded::io {

class SheetWriter {
 public:
  SheetWriter(const Book& book, bool macroEnabled, XlsxFormats& formats, const TablePlan& tables, WarningList& warnings)
      : book_(book), macroEnabled_(macroEnabled), formats_(formats), tables_(tables), warnings_(warnings) {}

  void Write(const Sheet& sheet, lxw_worksheet* ws, SheetPatch& patch);

 private:
  void WriteHyperlink(const Sheet& sheet, lxw_worksheet* ws, const Hyperlink& link, SheetPatch& patch, std::size_t& written);
  void WriteAutoFilter(const Sheet& sheet, lxw_worksheet* ws);
  void WriteComment(const Sheet& sheet, lxw_worksheet* ws, const CellPos& pos, const Comment& comment);
  void WriteConditionalFormats(const Sheet& sheet, lxw_worksheet* ws);
  void WriteView(const Sheet& sheet, lxw_worksheet* ws, SheetPatch& patch);
  void WritePage(const Sheet& sheet, lxw_worksheet* ws, SheetPatch& patch);
  void Check(int error, std::string_view what, std::string_view sheet);

  const Book& book_;
  bool macroEnabled_;
  XlsxFormats& formats_;
  const TablePlan& tables_;
  WarningList& warnings_;
  std::map<std::string, std::string> pending_;  // text copies libxlsxwriter keeps pointers to until close
};

}  // namespace tf::embedded::io

#pragma once
// Reads the workbook part: the sheets in order with their visibility and relationship ids,
// the 1904 date flag, the workbook's code name and protection, the active and first visible
// tab, the defined names as written (resolved to sheets by the caller) and the links to other
// workbooks.

#include <cstdint>
#include <string>
#include <vector>

#include "hosts/embedded/BookParts.h"
#include "hosts/embedded/SheetParts.h"
#include "hosts/embedded/io/WarningList.h"
#include "hosts/embedded/io/xml/XmlPartReader.h"

namespace tf::embedded::io {

struct WorkbookPart {
  struct SheetEntry {
    std::string name;
    std::string relId;
    SheetVisibility visibility = SheetVisibility::Visible;
  };
  struct Name {
    std::string name;
    std::string text;          // the formula, without "="
    std::int64_t localSheet = -1;  // position in `sheets`, -1 for the workbook
    bool hidden = false;
    std::string comment;
  };
  std::vector<SheetEntry> sheets;
  std::vector<Name> names;
  std::vector<std::string> externalLinks;  // relationship ids, in the order formulas number them
  bool date1904 = false;
  std::string codeName;
  BookProtection protection;
  std::int64_t activeTab = 0;
  std::int64_t firstSheet = 0;
};

class WorkbookPartReader : public XmlPartReader {
 public:
  WorkbookPartReader(WorkbookPart& out, WarningList& warnings) : out_(out), warnings_(warnings) {}
  void Start(std::string_view name, const XmlAttrs& attrs) override;
  void End(std::string_view name) override;

 private:
  WorkbookPart& out_;
  WarningList& warnings_;
  bool inName_ = false;
  bool sawView_ = false;
  int skipDepth_ = 0;
};

}  // namespace tf::embedded::io

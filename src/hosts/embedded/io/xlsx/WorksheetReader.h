#pragma once
// Reads one worksheet part into a Sheet: cells of every type with their formulas (shared
// formulas expanded to each cell, array formulas with their area) and cached results, rows and
// columns (heights, widths, hidden, formats), the view (frozen panes, display switches,
// selection), merged cells, hyperlinks, auto-filter, conditional formats, protection, page
// setup. What the sheet holds beyond that is reported through the warning list.

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "hosts/embedded/Book.h"
#include "hosts/embedded/io/ReadLimits.h"
#include "hosts/embedded/io/package/Relationships.h"
#include "hosts/embedded/io/WarningList.h"
#include "hosts/embedded/io/xml/XmlPartReader.h"

namespace tf::embedded::io {

// What a sheet is read with. The tables are only read, and the counters are atomic, so that
// several sheets can be read at once, each with its own warning list and texts.
struct SheetReadContext {
  const std::vector<std::uint32_t>* sharedStrings = nullptr;
  const std::vector<std::uint32_t>* xfStyles = nullptr;
  const std::vector<DiffStyle>* dxfs = nullptr;
  WarningList* warnings = nullptr;
  const ReadLimits* limits = nullptr;
  std::atomic<std::int64_t>* cellSlots = nullptr;  // records allocated so far in the workbook
  std::atomic<std::uint64_t>* formulaBytes = nullptr;  // formula text kept so far in the workbook
  // Where the texts the sheet holds itself (inline texts, text results of formulas) go, and
  // what is or-ed into their ids: the workbook's pool with 0, or a pool of the sheet's own
  // with kSheetTextFlag, whose ids are translated once the sheet is read (SheetTexts).
  StringPool* texts = nullptr;
  std::uint32_t textFlag = 0;
};

// Marks a text id of a sheet's own pool while sheets are read side by side; the ids of the
// shared-text table stay far below it.
constexpr std::uint32_t kSheetTextFlag = 0x80000000u;

class WorksheetReader : public XmlPartReader {
 public:
  WorksheetReader(Sheet& sheet, const Relationships& rels, const SheetReadContext& context, std::uint64_t partBytes);

  void Start(std::string_view name, const XmlAttrs& attrs) override;
  void End(std::string_view name) override;

  // After the parse: settles what needs the whole sheet (rows hidden by the filter).
  void Finish();
  // The VML part of the sheet's legacy drawing (comment boxes), empty when none.
  const std::string& VmlPart() const { return vmlPart_; }
  // The parts of the sheet's tables, in the order the sheet lists them.
  const std::vector<std::string>& TableParts() const { return tableParts_; }
  // Whether a cell got a text of context.texts (so ids with textFlag are in the sheet).
  bool KeptOwnTexts() const { return ownTexts_; }

 private:
  struct SharedFormula {
    std::int32_t row = 0, col = 0;
    std::string text;
  };

  // Start's handlers: inside an element being read, and one per section of the part.
  void StartSkipped(std::string_view name);
  void StartInSheetData(std::string_view name, const XmlAttrs& a);
  void StartInFilterColumn(std::string_view name, const XmlAttrs& a);
  void StartInRule(std::string_view name);
  void StartInHeaderFooter(std::string_view name);
  void StartSheetData(std::string_view name, const XmlAttrs& a);
  void StartSheetProperties(std::string_view name, const XmlAttrs& a);
  void StartSheetViewSection(std::string_view name, const XmlAttrs& a);
  void StartCols(std::string_view name, const XmlAttrs& a);
  void StartProtection(std::string_view name, const XmlAttrs& a);
  void StartFilter(std::string_view name, const XmlAttrs& a);
  void StartMergeCell(std::string_view name, const XmlAttrs& a);
  void StartConditionalFormatting(std::string_view name, const XmlAttrs& a);
  void StartHyperlinkSection(std::string_view name, const XmlAttrs& a);
  void StartPageLayout(std::string_view name, const XmlAttrs& a);
  void StartDrawings(std::string_view name, const XmlAttrs& a);
  void StartTablePart(std::string_view name, const XmlAttrs& a);
  void StartUnkept(std::string_view name);

  void StartCell(const XmlAttrs& a);
  void EndCell();
  void StartRow(const XmlAttrs& a);
  void StartCol(const XmlAttrs& a);
  void StartSheetView(const XmlAttrs& a);
  void StartPane(const XmlAttrs& a);
  void StartSelection(const XmlAttrs& a);
  void StartFormula(const XmlAttrs& a);
  // Keeps a formatted empty cell far below its column's records in the row's run; false when
  // it must be a record (near its column, or not next to the run in the row).
  bool KeptAsRun(std::int32_t row, std::int32_t col, std::uint32_t style);
  void EndFilterColumn();
  void EndRule();
  void StartHyperlink(const XmlAttrs& a);
  void Reserve(const XmlAttrs& a);
  bool StyleOf(const char* s, std::uint32_t& style);
  void NotKept(std::string_view what) { context_.warnings->Add(what, sheet_.Name()); }
  StringId OwnText(std::string_view text) {
    ownTexts_ = true;
    return context_.texts->Intern(text) | context_.textFlag;
  }
  void Skip() { skipDepth_ = 1; }
  void Fail(const std::string& reason) { parser_->Fail(reason); }

  Sheet& sheet_;
  const Relationships& rels_;
  SheetReadContext context_;
  std::uint64_t partBytes_;
  std::string vmlPart_;
  std::vector<std::string> tableParts_;
  bool ownTexts_ = false;

  // Where the parse is.
  int skipDepth_ = 0;
  bool inExtList_ = false;
  bool inSheetData_ = false;
  bool inCell_ = false;
  bool inValue_ = false;
  bool inFormula_ = false;
  bool inInline_ = false;
  bool inInlineText_ = false;
  bool inPhonetic_ = false;
  bool inCols_ = false;
  bool sawSheetView_ = false;
  bool inSheetView_ = false;
  bool fitToPage_ = false;
  bool sawTooLarge_ = false;
  bool sawUndefinedStyle_ = false;
  std::string activePane_;

  // The row and cell being read.
  std::int32_t row_ = 0;
  std::int32_t lastCol_ = 0;
  std::int32_t col_ = 0;
  std::uint32_t cellStyle_ = 0;
  char type_ = 'n';
  bool hasValue_ = false;
  std::string value_;
  std::string inline_;
  bool hasFormula_ = false;
  bool dynamicArray_ = false;  // the cell's formula spills (the cell carries cell metadata)
  std::string formulaType_;
  std::string formulaRef_;
  std::int64_t formulaSi_ = -1;
  std::string formulaText_;
  std::map<std::int64_t, SharedFormula> shared_;
  // Shared formula cells read so far down each column, kept as one run of the sheet.
  struct PendingRun {
    std::int64_t si = -1;
    std::int32_t firstRow = 0, lastRow = 0;
    bool cached = true;
    CellPos origin;
    std::string text;
  };
  std::map<std::int32_t, PendingRun> pendingRuns_;
  // Takes the shared formula of a cell into the run of its column; false leaves the cell to
  // be read formula by formula.
  bool KeepShared(std::int32_t row, std::int32_t col, Cell& slot);
  // Counts n more cell records against the workbook's limit; false when it would pass it.
  bool ClaimSlots(std::int64_t n);
  // Gives back slots claimed ahead and not used.
  void ReturnSlots();
  std::int64_t claimedSlots_ = 0;
  void FlushRun(std::int32_t col);

  // Auto-filter column and conditional-format rule being read.
  FilterColumn filterColumn_;
  std::vector<std::string> filterValues_;
  bool filterBlank_ = false;
  std::vector<std::string> customFilters_;
  bool customAnd_ = false;
  bool filterUnkept_ = false;
  bool inFilterColumn_ = false;
  std::vector<Area> cfAreas_;
  bool inRule_ = false;
  std::string ruleType_;
  std::string ruleOperator_;
  std::int64_t ruleDxf_ = -1;
  std::int32_t rulePriority_ = 1;
  bool ruleStop_ = false;
  std::vector<std::string> ruleFormulas_;
  bool inRuleFormula_ = false;
  bool inHeaderFooter_ = false;
  bool inColBreaks_ = false;
  std::int64_t columnEntries_ = 0;
  std::int64_t cfAreaCopies_ = 0;   // areas kept by conditional-format rules, for their bound  // column attributes set, for the bound on <col> ranges
};

}  // namespace tf::embedded::io

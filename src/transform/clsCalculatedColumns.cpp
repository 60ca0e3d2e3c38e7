/*
 * Rewrites user formulas that name columns into cell formulas for the first data row and fills new
 * columns with them. CellFormula copies quoted texts unchanged and replaces each bracketed header,
 * and each bare name that is a data column, with its row-2 address. Run adds one column per item
 * in order, fills it from row 2 to the last row and optionally keeps only the results. It then
 * reads the schema again so the next item can name the new column. Any host error deletes the
 * columns already added.
 */
#include "transform/clsCalculatedColumns.h"

#include <cctype>

#include "addin/TraceLog.h"
#include "addin/Ui.h"
#include "addin/host/HostError.h"
#include "base/Address.h"
#include "base/Text.h"
#include "resources/Messages.h"
#include "table/CellInput.h"
#include "table/clsWorksheetSchema.h"

namespace tf {

namespace {

// Bytes from 0x80 up start names too, so headers with non-ASCII UTF-8 letters are read as names.
bool NameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || static_cast<unsigned char>(c) >= 0x80; }
bool NamePart(char c) { return NameStart(c) || std::isdigit(static_cast<unsigned char>(c)) || c == '.'; }

std::int32_t DataColumn(const clsWorksheetSchema& schema, std::string_view name) {
  const std::int32_t c = schema.ColumnNumber(name);
  // Only data columns count, so a position past nDataCols is treated as no column.
  return c >= 1 && c <= schema.nDataCols() ? c : 0;
}

}  // namespace

clsCalculatedColumns::clsCalculatedColumns() { Log("+clsCalculatedColumns"); }

clsCalculatedColumns::~clsCalculatedColumns() { Log("-clsCalculatedColumns"); }

std::optional<std::string> clsCalculatedColumns::CellFormula(const std::string& formula, const clsWorksheetSchema& schema,
                                                             std::string& error, std::vector<std::int32_t>* used) {
  std::string_view in = TrimView(formula);
  if (!in.empty() && in.front() == '=') in.remove_prefix(1);
  if (Trim(in).empty()) {
    error = Msg(7450, "The formula is empty.");
    return std::nullopt;
  }
  std::string out = "=";
  std::size_t i = 0;
  while (i < in.size()) {
    const char c = in[i];
    if (c == '"' || c == '\'') {
      // Texts and quoted sheet names pass unchanged ("" inside a text is a quote).
      std::size_t j = i + 1;
      while (j < in.size()) {
        if (in[j] == c) {
          // A doubled quote is an escaped quote; an unterminated quote copies the rest of the
          // formula unchanged.
          if (j + 1 < in.size() && in[j + 1] == c) {
            j += 2;
            continue;
          }
          break;
        }
        ++j;
      }
      out.append(in.substr(i, j + 1 - i));
      i = j + 1;
      continue;
    }
    if (c == '[') {
      const std::size_t close = in.find(']', i);
      // Without a closing bracket the name is empty, and the error shows the rest of the formula.
      const std::string name = close == std::string_view::npos ? std::string() : Trim(in.substr(i + 1, close - i - 1));
      const std::int32_t col = name.empty() ? 0 : DataColumn(schema, name);
      if (col == 0) {
        error = Msg(7451, "The formula names a column that is not in the worksheet: ") +
                std::string(close == std::string_view::npos ? in.substr(i) : in.substr(i, close + 1 - i));
        return std::nullopt;
      }
      // Row 2 is the first data row, so "[Unit Price]" in column 3 becomes "C2".
      out += CellAddress(2, col);
      if (used) used->push_back(col);
      i = close + 1;
      continue;
    }
    // A name starts only after a non-name character, so in "2Price" the letters after the digit
    // stay plain text.
    if (NameStart(c) && (i == 0 || !NamePart(in[i - 1]))) {
      std::size_t j = i;
      while (j < in.size() && NamePart(in[j])) ++j;
      const std::string_view name = in.substr(i, j - i);
      std::size_t k = j;
      while (k < in.size() && in[k] == ' ') ++k;
      const bool function = k < in.size() && in[k] == '(';
      // A name just before or just after "!" belongs to a sheet reference and stays as written.
      const bool sheetName = (k < in.size() && in[k] == '!') || (i > 0 && in[i - 1] == '!');
      const std::int32_t col = function || sheetName ? 0 : DataColumn(schema, name);
      if (col > 0) {
        out += CellAddress(2, col);
        if (used) used->push_back(col);
      } else {
        // Names that are no data column, such as TRUE or a cell reference, pass through unchanged.
        out.append(name);
      }
      i = j;
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

bool clsCalculatedColumns::Run() {
  added_.clear();
  error_.clear();
  if (Source == nullptr || !Source->IsSheetOpen() || Items.empty()) {
    error_ = "nothing to add";
    return false;
  }
  Log("Begin: clsCalculatedColumns.Run");
  Ui& ui = CurrentUi();
  const host::WorksheetPtr sheet = Source->Worksheet();
  try {
    for (std::size_t i = 0; i < Items.size(); ++i) {
      const Item& item = Items[i];
      ui.StatusShow(Msg(7452, "Calculating ") + item.name, std::string(), static_cast<int>(100.0 * i / Items.size()));
      const std::optional<std::string> text = CellFormula(item.formula, *Source, error_);
      if (!text) throw host::HostError(error_);
      const std::int32_t last = Source->LastRow();
      const std::int32_t col = Source->CreateColumn(
          item.name, -1, "Tallyframe" + Msg(7453, " Calculated Column") + "\n" + *text + (AsValues ? Msg(7454, " (as values)") : ""));
      added_.push_back(col);
      // With no data rows the column gets only its header.
      if (last >= 2) {
        const host::Area cells{2, col, last, col};
        sheet->SetFormula(cells, *text);
        // Reading back the calculated values and writing them over the formulas fixes the results.
        if (AsValues) {
          Block values = sheet->GetValues(cells);
          QuoteTexts(values);
          sheet->SetValues(cells, values);
        }
      }
      Source->AutofitColumn(col);
      // Reading the sheet again makes the new column known, so a later item's formula can name it.
      if (!Source->Init(Source->WorkbookName(), Source->SheetName(), false, true)) {
        throw host::HostError("the worksheet could not be read again");
      }
    }
  } catch (const host::HostError& e) {
    error_ = e.what();
    Log({"*** Error: clsCalculatedColumns.Run: ", e.what()});
    // Nothing half-made stays: the columns added so far go again.
    try {
      // A failure to remove them is only logged; Run still reports the first error.
      Source->DeleteColumnsAt(added_);
    } catch (const host::HostError& again) {
      Log({"*** Error: clsCalculatedColumns.Run: the added columns could not be removed: ", again.what()});
    }
    added_.clear();
    return false;
  }
  Log("End: clsCalculatedColumns.Run");
  return true;
}

}  // namespace tf

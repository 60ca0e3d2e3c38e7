#pragma once
// A parsed formula, shared by every cell that holds it (a filled-down column holds one).
// Immutable: edits make a new Formula. Its references are stored relative to whichever cell
// it sits in, so the text it shows depends on that cell.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/embedded/formula/Ast.h"
#include "hosts/embedded/formula/CellSource.h"
#include "hosts/embedded/formula/ParseError.h"

namespace tf::formula {

class Formula;
using FormulaPtr = std::shared_ptr<const Formula>;

class Formula {
 public:
  // Reads formula text as written in cell (row, col). The leading "=" is optional. Nothing,
  // with the reason in error, when the text is not a formula; an unknown function is not an
  // error here (the cell shows #NAME?).
  static FormulaPtr Parse(std::string_view text, std::int32_t row, std::int32_t col, ParseError& error);
  // A formula made from an edited tree; it keeps no typed text.
  static FormulaPtr FromTree(Ast ast);
  // Formula text as the spreadsheet stores what a user typed: "=" first, the names of known
  // functions, references, TRUE / FALSE and error values in capitals; blanks, texts, sheet
  // names, defined names and other functions' names as typed.
  static std::string Normalized(std::string_view text);

  const Ast& Tree() const { return ast_; }

  // "=..." as the formula reads in cell (row, col): the text as typed when asked for the cell
  // it was typed in, otherwise written out from the tree.
  std::string Text(std::int32_t row, std::int32_t col) const;

  // Holds TODAY(), NOW(), RAND(), OFFSET() or INDIRECT(): its value may change without any
  // cell it names changing.
  bool IsVolatile() const { return volatile_; }
  // Holds SUBTOTAL or AGGREGATE, which other subtotals leave out.
  bool IsSubtotal() const { return subtotal_; }
  // Uses defined names.
  bool UsesNames() const { return usesNames_; }
  // The names of the functions it calls that this engine does not know, as written.
  std::vector<std::string> UnknownFunctions() const;
  // Holds a structured reference to a table ("Table1[Amount]", "[@Amount]"), whose cells
  // follow the table as it grows and shrinks.
  bool UsesTables() const { return usesTables_; }
  // Names a sheet in a reference or a sheet-scoped name ("Data!A1").
  bool NamesSheets() const { return namesSheets_; }

  // The cells the formula reads when it sits on sheet at (row, col), for dependency tracking:
  // its references (those whose address alone counts, as in ROW(A1), left out) and those of
  // the names it uses. References that cannot be resolved there are left out.
  void Precedents(const CellSource& source, int sheet, std::int32_t row, std::int32_t col,
                  std::vector<Area>& out, int depth = 0) const;

  // For a formula whose outermost call is HYPERLINK(link, ...): the link, evaluated in cell
  // (row, col). Nothing for other formulas or when the link is an error.
  std::optional<std::string> HyperlinkTarget(const CellSource& source, int sheet, std::int32_t row,
                                             std::int32_t col) const;

  // A number format that suits the result, as the spreadsheet applies one when a formula is
  // entered into a cell of the General format: "m/d/yyyy" when the outermost call is DATE or
  // TODAY, "m/d/yyyy h:mm" for NOW, "h:mm AM/PM" for TIME. Empty otherwise (EDATE, EOMONTH
  // and DATEVALUE give plain serials, as they do in the spreadsheet).
  std::string_view ResultFormatHint() const;

 private:
  explicit Formula(Ast ast);
  void Scan();

  Ast ast_;
  std::string source_;
  std::int32_t sourceRow_ = 0;
  std::int32_t sourceCol_ = 0;
  bool volatile_ = false;
  bool subtotal_ = false;
  bool usesNames_ = false;
  bool usesTables_ = false;
  bool namesSheets_ = false;
  std::vector<bool> addressOnly_;  // per reference: only its address is used
};

}  // namespace tf::formula

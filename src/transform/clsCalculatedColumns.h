#pragma once
// The engine of Add Calculated Columns: new columns at the end of the table (before a tag
// column) filled by a formula over the row. A formula names the row's cells by their column:
// "[Unit Price] * Quantity" — a header in brackets, or a header without blanks as a bare
// name (a name followed by "(" is a function, never a column). The host's formula engine
// calculates them; kept as formulas they follow later edits, as values they are fixed. A
// later formula may name an earlier new column. A formula the host refuses removes the
// columns added so far, so a failed run leaves the table as it was.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tf {

class clsWorksheetSchema;

class clsCalculatedColumns {
 public:
  struct Item {
    std::string name;
    std::string formula;  // as the user wrote it, with or without a leading "="
  };

  clsCalculatedColumns();
  ~clsCalculatedColumns();
  clsCalculatedColumns(const clsCalculatedColumns&) = delete;
  clsCalculatedColumns& operator=(const clsCalculatedColumns&) = delete;

  clsWorksheetSchema* Source = nullptr;
  std::vector<Item> Items;
  bool AsValues = false;

  // The formula of the first data row ("=C2*D2"); nullopt with why in `error` when it names a
  // column the table does not have or is empty.
  static std::optional<std::string> CellFormula(const std::string& formula, const clsWorksheetSchema& schema,
                                                std::string& error, std::vector<std::int32_t>* used = nullptr);

  // False (why in Error()) when a formula names no column of the table or the host refuses
  // one; nothing then stays added.
  bool Run();
  const std::vector<std::int32_t>& Added() const { return added_; }
  const std::string& Error() const { return error_; }

 private:
  std::vector<std::int32_t> added_;
  std::string error_;
};

}  // namespace tf

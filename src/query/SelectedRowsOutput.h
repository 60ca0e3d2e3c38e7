#pragma once
// What the selecting commands (Query By Example, Query By Formula, Match) do with the rows they
// select: copy them, with the header, to a new sheet named from a prefix and the source sheet,
// described by a comment; and/or tag them in the source sheet (tags already there stay) with
// the tag highlighting.

#include <cstdint>
#include <string>
#include <vector>

namespace tf {

class clsWorksheetSchema;

class SelectedRowsOutput {
 public:
  // flags are indexed by sheet row. False when the copy's sheet could not be made (the user has
  // been told); a host failure throws host::HostError.
  bool Write(clsWorksheetSchema& schema, const std::vector<bool>& flags, bool tag, bool copy,
             const std::string& sheetPrefix, const std::string& description);
  std::int32_t Copied() const { return copied_; }
  std::int32_t Tagged() const { return tagged_; }
  // The name of the sheet the rows were copied to (empty without a copy).
  const std::string& CopySheet() const { return copySheet_; }

 private:
  std::int32_t copied_ = 0;
  std::int32_t tagged_ = 0;
  std::string copySheet_;
};

}  // namespace tf

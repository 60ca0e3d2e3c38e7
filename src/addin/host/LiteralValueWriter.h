#pragma once
// Writing a block of values as literals: a text is stored as that very text, never read as a
// number, date, boolean, error value or formula (a leading apostrophe is part of it); numbers,
// dates, booleans and error values as Worksheet::SetValues stores them. An empty text is what
// an empty entry is: no value, or an empty text in a text-formatted cell.
//
// Commands whose results are values already (the clean-ups, conversions, formulas to values)
// write them so. A host whose worksheets can store literals directly offers this interface
// beside Worksheet; for any other host SetLiteralValues protects each text with the apostrophe
// typed input drops and writes through SetValues.

#include "addin/host/Area.h"
#include "base/Block.h"

namespace tf::host {

class Worksheet;

class LiteralValueWriter {
 public:
  virtual ~LiteralValueWriter() = default;
  // The block has the area's size (HostError otherwise); refusals as SetValues.
  virtual void SetLiteralValues(const Area& area, const Block& values) = 0;
};

// Writes the block to the area of the sheet as literal values, directly where the sheet is a
// LiteralValueWriter. Throws HostError when the block does not fit the area or the host refuses.
void SetLiteralValues(Worksheet& sheet, const Area& area, const Block& values);

// The same through SetValues and typed input alone, whatever the sheet offers.
void SetLiteralValuesAsTypedInput(Worksheet& sheet, const Area& area, const Block& values);

}  // namespace tf::host

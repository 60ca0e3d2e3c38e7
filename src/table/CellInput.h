#pragma once
// Writing texts so that they arrive as the same texts. The host enters every text written
// through Range.Value the way it enters what a user types: "00123" becomes the number 123,
// "1/2" or "Jan 5 2024" a date, "TRUE" a boolean, "=x" a formula. A text value read from a
// sheet or computed by a command must not change on its way to the output, so before a block
// is written every text that could be read as something else gets a leading apostrophe, which
// the host drops and which keeps the rest as text. Texts that start with a letter and hold no
// digit (the common case) are left alone without further checks.

#include <string_view>

#include "base/Block.h"
#include "base/Variant.h"

namespace tf {

// True when the host could enter the text as anything but that same text.
bool TextNeedsQuote(std::string_view text);

// The value to write for a cell value: a text that needs it gains the apostrophe.
Variant CellInput(const Variant& value);
void QuoteTexts(Variant& value);
void QuoteTexts(Block& block);

}  // namespace tf

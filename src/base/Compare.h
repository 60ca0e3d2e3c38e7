#pragma once
// The host's value comparison, used for sorting, grouping and matching, and VB addition.

#include "base/Variant.h"

namespace tf {

// The commands' value comparison (sorting keys, grouping, matching): values that are not text
// (numbers, currency and dates by magnitude, an empty cell as 0, booleans as -1/0) come
// before all text; texts compare case-insensitively, in the collation of base/TextOrder.h
// (accented letters with their base letter). Error values, which VB cannot compare,
// come after text and equal each other when their codes are equal. Returns -1, 0 or 1.
// With normaliseText, texts first lose one leading apostrophe, are trimmed and upper-cased,
// then compare code point by code point (no copy is made).
// (The host's own range sort orders differently; that order belongs to the engine's sort.)
int CompareValues(const Variant& a, const Variant& b, bool normaliseText = false);

// Equality as the commands use it: CompareValues(a, b) == 0.
bool ValuesEqual(const Variant& a, const Variant& b);

// Variant addition of a running sum and a cell: blanks add nothing, numbers, currency and
// dates add their magnitude, numeric text adds as its number, booleans as -1/0, text that
// cannot be added and errors are skipped (the sum is returned unchanged). An Empty sum with a
// number gives that number. The result is a Double, except that currency added to an Empty or
// Currency sum stays Currency (exact) while it fits. A sum that is not numeric itself (text,
// an error) counts as 0.
Variant VariantAdd(const Variant& sum, const Variant& value);

}  // namespace tf

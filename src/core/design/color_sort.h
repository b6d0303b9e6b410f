// The display order of the colour list.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/design/design.h"
#include "core/design/design_error.h"

namespace loomgate {

// A thread number as a signed 32-bit integer: leading spaces (the space character only), an
// optional sign, then decimal digits, or hexadecimal digits after "$", "x", "X", "0x" or "0X".
// Nothing may follow the digits; the value must fit the signed 32-bit range.
std::optional<std::int32_t> ParseColorNumber(std::string_view text);

// Orders two colour IDs' texts by UTF-16 code units (the texts are UTF-8); <0, 0 or >0.
int CompareUtf16Ordinal(std::string_view a, std::string_view b);

// Sorts the list in place into a strict total order of the model's entries: numeric colorIDs
// first, by value; then the others by ordinal comparison; ties by orderID, then by the colour.
// Throws ColorLookupError when an entry's colour is missing from the model.
void arrColorsSort(ColorSymbolList& list, const TStitch& model);
void arrColorsSort(ColorSymbolList& list, const ColorTable<TColorInfo>& colors);

}  // namespace loomgate

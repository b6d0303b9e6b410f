// A double as text with a fixed number of decimals and "." as separator, whatever the locale.
#pragma once

#include <string>

namespace loomgate {

// Appends `value` rounded to `decimals` places (0..20) in fixed notation, as std::to_chars
// with std::chars_format::fixed writes it; `value` must be finite.
void AppendFixed(std::string& out, double value, int decimals);

}  // namespace loomgate

#include "core/util/fixed_text.h"

#include <charconv>
#include <cstdio>

namespace loomgate {

void AppendFixed(std::string& out, double value, int decimals) {
    char buffer[352];  // the largest finite double with 20 decimals fits
#if defined(__cpp_lib_to_chars)
    const auto r =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    out.append(buffer, r.ptr);
#else
    // Standard libraries without floating-point to_chars (the WebAssembly build's libc++):
    // printf rounds the exact binary value the same way, and there the locale is always "C".
    const int n = std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    if (n > 0)
        out.append(buffer, static_cast<std::size_t>(n) < sizeof buffer ? static_cast<std::size_t>(n)
                                                                       : sizeof buffer - 1);
#endif
}

}  // namespace loomgate

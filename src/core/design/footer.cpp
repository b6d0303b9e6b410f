#include "core/design/footer.h"

#include <cmath>
#include <cstdio>

namespace loomgate {
namespace {

// A whole number held in a double; huge and non-finite values (from a damaged grid value)
// are written as printf writes them rather than converted to an integer type.
std::string FormatWhole(double value) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%.0f", value + 0.0);  // + 0.0 turns -0 into 0
    return buffer;
}

}  // namespace

std::string FormatShortestGeneral(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return buffer;
}

std::string FooterText(std::string_view fileName, const cscFile& design) {
    const double g = design.designGrid;
    const double w = design.width, h = design.height;
    std::string text(fileName);
    text += " (Colors: " + std::to_string(design.usedColors);
    text += ", Size: " + std::to_string(design.width) + "x" + std::to_string(design.height);
    text += "px/" + FormatWhole(std::ceil(w * g)) + "x" + FormatWhole(std::ceil(h * g));
    text += "mm, Grid: " + FormatShortestGeneral(g) + "mm)";
    return text;
}

}  // namespace loomgate

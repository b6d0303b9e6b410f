// The one-line summary of an opened design shown below the design page.
#pragma once

#include <string>
#include <string_view>

#include "core/design/design.h"

namespace loomgate {

// "rose.csd (Colors: 12, Size: 100x80px/250x200mm, Grid: 2.5mm)" for a design file named
// rose.csd with usedColors 12, 100 x 80 cells and designGrid 2.5. The millimetre sizes are the
// products rounded up; the grid is written in C's "%.15g" form.
std::string FooterText(std::string_view fileName, const cscFile& design);

// A double in C's "%.15g" form with "." as decimal separator (2.5 -> "2.5", 3 -> "3").
std::string FormatShortestGeneral(double value);

}  // namespace loomgate

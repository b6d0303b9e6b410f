// Our own OXS writer for tests: a design as the Open Cross Stitch document another pattern
// program would write for it. No OXS file from elsewhere is used.
#pragma once

#include <string>

#include "core/design/design.h"

namespace loomgate::testsupport {

// The document of design: its size, title and grid (as stitches per inch), the cloth (bg) as
// palette item 0 and each colour as item key + 1 ("DMC    310" from palette and number), cells
// as full stitches, quarter positions as petites, back stitches and French knots in cell units
// ("0.5" for odd half-cell points). Rhodes stitches are not written.
std::string WriteOxsDocument(const cscFile& design, const std::string& title = {});

// "Rose": 4 x 3 cells, six black (310) and two red (321), and one bead.
std::string MakeRoseOxsDocument();

}  // namespace loomgate::testsupport

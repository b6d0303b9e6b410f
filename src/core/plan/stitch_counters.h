// How many elements of each kind a design has in one colour (onlyColour true) or in any
// colour other than the background (onlyColour false). Elements whose colour equals
// model.BackGroundColor are never counted; cells and quarter positions whose colour index is
// -1 or not a key of design.Colors are skipped.
#pragma once

#include <cstdint>

#include "core/design/design.h"

namespace loomgate {

// Cells of Pixels within width x height.
std::int32_t CountCrosses(const cscFile& design, const TStitch& model, bool onlyColour,
                          TAlphaColor colour);
// Positions of QuarterStitchesPixels within 2*width x 2*height.
std::int32_t CountQuarterStitches(const cscFile& design, const TStitch& model, bool onlyColour,
                                  TAlphaColor colour);
// Entries of BackStitches.
std::int32_t CountBackStitches(const cscFile& design, const TStitch& model, bool onlyColour,
                               TAlphaColor colour);
// Segments of every matching Rhodes stitch.
std::int32_t CountRhodeStitches(const cscFile& design, const TStitch& model, bool onlyColour,
                                TAlphaColor colour);
// Entries of frenchKnots.
std::int32_t CountFrenchKnots(const cscFile& design, const TStitch& model, bool onlyColour,
                              TAlphaColor colour);

}  // namespace loomgate

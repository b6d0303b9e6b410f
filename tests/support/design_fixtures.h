// Designs built in code for tests, benchmarks and the bundled sample. Every builder returns a
// design in the form the reader produces for its format version (full cell map, a quarter map
// from version 4 on, keys 0..n-1 with orderID = key, counts 0, normalised symbol fonts), so
// ReadDesignBytes(WriteDesignBytes(d)) == d field by field.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/design/design.h"
#include "support/design_writer.h"

namespace loomgate::testsupport {

// An empty design of width x height cells in the given format version (0 to 10): header
// values filled as the version stores them, every cell -1, a quarter map of -1 from version 4
// on, no colours and no stitches.
cscFile MakeEmptyDesign(std::int32_t width, std::int32_t height, int version = 10);

// Appends a colour under the next free key (orderID = key) and returns it for further edits.
// The colour gets alpha 0xFF. From version 9 on it gets the palette "DMC", the series
// "Standard" and symbol data; below version 9 those stay empty or 0 as the reader leaves them.
TColorInfo& AddColor(cscFile& design, std::string id, std::string name, TAlphaColor rgb,
                     std::int32_t charID = -1);

// Sets a rectangle of cells (clipped to the design) to a colour index.
void FillCells(cscFile& design, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
               std::int32_t index);

// width x height cells (version 10) in two colours: the left half (rounded up) red "321", the
// right half blue "797".
cscFile MakeTwoColorDesign(std::int32_t width, std::int32_t height);

// The 60 x 60 flower of the bundled sample (version 10): five red petals with pink hearts, a
// yellow centre, a green stem and two leaves with quarter stitches along their edges, black
// back-stitch outlines around the petals, leaf veins, white French knots in the centre and a
// blue Rhodes stitch. It has a second black colour without a symbol (merged into the first in
// the colour table) and an unused colour.
cscFile MakeFlowerDesign();
DesignFileExtras MakeFlowerExtras();
// The bytes of samples/flower.csd.
std::vector<std::uint8_t> MakeFlowerSampleBytes();

// What MakeRandomDesign puts into a design besides its colours. A count of -1 means "scaled to
// the design size"; the element kinds the version cannot hold are left out.
struct RandomDesignOptions {
    int version = 10;
    std::int32_t regions = -1;  // rectangles and discs of one colour (-1: about 1 per 150 cells)
    double scatter = 0.03;      // share of cells set to a random colour (or emptied)
    double quarterStitches = 0.02;   // share of quarter positions of empty cells with a stitch
    std::int32_t backStitches = -1;  // short straight stitches (-1: width + height)
    std::int32_t frenchKnots = -1;   // (-1: (width + height) / 8)
    std::int32_t rhodes = -1;        // fans over 1 to 3 cells (-1: 1 + cells / 2500)
    bool sharedMatchColor = false;   // the last colour repeats the first one's matchColor
};

// A reproducible random design: the same arguments give the same design on every platform.
// colors may be 0 (then nothing is stitched). Colours have distinct matchColors (unless
// sharedMatchColor), mostly numeric thread numbers with a few like "B5200", and the palettes
// "DMC"/"Standard" and "Anchor"/"Metallic".
cscFile MakeRandomDesign(std::uint32_t seed, std::int32_t width, std::int32_t height,
                         std::int32_t colors, const RandomDesignOptions& options = {});

}  // namespace loomgate::testsupport

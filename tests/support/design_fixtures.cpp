/*
 * Builds designs for tests and benchmarks: an empty design with the settings and block headers
 * that its version carries, helpers to add colours and fill cells, a drawn flower sample using
 * every element kind, and random designs of any size. Random is a seeded generator with a fixed
 * sequence, so the same seed and options always give the same design, because MakeRandomDesign
 * draws every colour, region, scattered cell and stitch from one stream in a fixed order. The code
 * treats -1 in Pixels as an empty cell. Quarter stitches sit in a map of twice the width and
 * height, while back stitches, French knots and Rhodes stitches use points on a half-cell lattice:
 * even coordinates are cell corners and odd ones are cell middles.
 */
#include "support/design_fixtures.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "core/design/design_reader.h"

namespace loomgate::testsupport {
namespace {

// Copies the first four characters of a five-byte literal such as "MAIN"; the terminator is not
// copied, and every other header field keeps its default.
TBlockHeader Header(const char (&id)[5], std::uint8_t version = 1) {
    TBlockHeader h;
    for (int i = 0; i < 4; ++i) h.ID[i] = static_cast<std::uint8_t>(id[i]);
    h.version = version;
    return h;
}

// SplitMix64: a small generator whose output is the same everywhere (the standard
// distributions are not).
class Random {
  public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    // Each call advances the state by a fixed step and then mixes it, so the output depends only
    // on the seed and on how many calls came before.
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 <= result < bound (bound > 0).
    std::int32_t below(std::int32_t bound) {
        return static_cast<std::int32_t>(next() % static_cast<std::uint64_t>(bound));
    }
    // Inclusive at both ends: between(-2, 2) calls below(5) and returns -2 to 2.
    std::int32_t between(std::int32_t lo, std::int32_t hi) { return lo + below(hi - lo + 1); }
    // Keeps the top 53 bits of next() and scales them to a double in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) / 9007199254740992.0; }

  private:
    std::uint64_t state_;
};

TBackStitch Stitch(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                   TAlphaColor color) {
    TBackStitch s;
    s.FromPoint = {x1, y1};
    s.ToPoint = {x2, y2};
    s.Color = color;
    return s;
}

// A Rhodes stitch over size x size cells with its top-left cell at (cx, cy): segments through
// the middle joining opposite points of the border on the half-cell lattice.
TRhode Fan(std::int32_t cx, std::int32_t cy, std::int32_t size, TAlphaColor color) {
    TRhode r;
    r.width = size;
    r.height = size;
    r.color = color;
    // Cell (cx, cy) becomes lattice point (2cx, 2cy), and the fan spans n = 2 * size lattice
    // steps.
    const std::int32_t x0 = 2 * cx, y0 = 2 * cy, n = 2 * size;
    for (std::int32_t i = 0; i <= n; ++i) {
        // The first loop joins top points to bottom points in n + 1 segments; the second joins
        // right points to left points without the corners, which the first loop covers, in n - 1
        // segments. Size 1 gives 3 + 1 = 4 stitches, and size 3 gives 12.
        r.stitches.push_back(Stitch(x0 + i, y0, x0 + n - i, y0 + n, color));
    }
    for (std::int32_t j = 1; j < n; ++j) {
        r.stitches.push_back(Stitch(x0 + n, y0 + j, x0, y0 + n - j, color));
    }
    return r;
}

// Sets every cell whose centre lies within radius of (cx, cy), scanning the whole design each
// call; the centre is in cell units, so a disc centred on cell (x, y) uses x + 0.5 and y + 0.5.
void FillDisc(cscFile& d, double cx, double cy, double radius, std::int32_t index) {
    for (std::int32_t y = 0; y < d.height; ++y) {
        for (std::int32_t x = 0; x < d.width; ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            if (dx * dx + dy * dy <= radius * radius) d.Pixels.set(x, y, index);
        }
    }
}

// True when the point lies inside or on the axis-aligned ellipse with radii rx and ry.
bool InEllipse(double px, double py, double cx, double cy, double rx, double ry) {
    const double dx = (px - cx) / rx, dy = (py - cy) / ry;
    return dx * dx + dy * dy <= 1.0;
}

}  // namespace

cscFile MakeEmptyDesign(std::int32_t width, std::int32_t height, int version) {
    cscFile d;
    d.FileHeader = Header("LGFL");
    d.MainBlockHeader = Header("MAIN", static_cast<std::uint8_t>(version));
    d.colorsname = "DMC";
    d.CharsName = "Symbols";
    d.fontname = "KestrunArtSymbols200";
    d.fontstyle = 0;
    d.fontCharset = 2;
    d.fWhite = 0xFFFFFF;
    d.fBlack = 0;
    d.width = width;
    d.height = height;
    d.Title = "Design";
    d.Description = "Made by the Loomgate test support";
    d.tfontname = "Arial";
    d.tfontSize = 12;
    d.cfontname = "Arial";
    d.cfontSize = 9;
    // Each setting is given only from the version that first carries it; older versions keep the
    // defaults of cscFile.
    if (version >= 1) {
        d.stitchLen = 2.5;
        d.stitchBaseLen = 1.25;
    }
    if (version >= 2) d.bg = 0x00FFFFFF;
    if (version >= 3) d.stitchBackLen = 1.5;
    if (version >= 7) d.designGrid = 2.5;
    // Only version 10 and above gets a concrete save time; lower versions get
    // kUnknownSaveDateTime.
    d.SaveDateTime = version >= 10 ? "11.12.2026 09:30:00" : kUnknownSaveDateTime;
    if (version >= 8) {
        d.colorCompareMethod = 1;
        d.ditherMethod = 2;
        d.ditherStrength = 50;
        d.ditherThreshold = 128;
        d.ditherBrightDarkSoft = 3;
    }
    // Together with the next line: versions below 5 get a CHRS header and versions 5 and up get a
    // TITL header, while the character string is set only below version 9.
    if (version < 9) d.CharactersBlockHeader = Header("CHRS");
    if (version >= 5) d.CharactersBlockHeader = Header("TITL");
    if (version < 9) d.characters = "ABCDEFGH";
    // The colour block header has version 0 only for a version 0 design; MakeRandomDesign reads it
    // to choose numeric colour IDs.
    d.ColorsBlockHeader = Header("COLS", version >= 1 ? 1 : 0);
    d.PixelsBlockHeader = Header("PIXS");
    d.Pixels = CellMap(width, height);
    if (version >= 3) d.BackStitchesBlockHeader = Header("BACK");
    if (version >= 4) {
        d.QuarterStitchesBlockHeader = Header("QUAR");
        // Quarter stitches use a map of twice the width and height, with one entry per quarter
        // cell.
        d.QuarterStitchesPixels = CellMap(2 * width, 2 * height);
    }
    if (version >= 6) d.FrenchKnotsBlockHeader = Header("KNOT");
    if (version >= 8) d.RhodesBlockHeader = Header("RHOD");
    return d;
}

TColorInfo& AddColor(cscFile& design, std::string id, std::string name, TAlphaColor rgb,
                     std::int32_t charID) {
    // The new key is the current entry count, so colours added only through AddColor get keys 0,
    // 1, 2 in order, and orderID equals the key.
    const auto key = static_cast<std::int32_t>(design.Colors.size());
    TColorInfo c;
    c.colorName = std::move(name);
    c.colorID = std::move(id);
    // Forces the top byte to 0xFF and keeps the low 24 bits of rgb, so 0x2030C0 becomes
    // 0xFF2030C0.
    c.matchColor = 0xFF000000u | (rgb & 0x00FFFFFFu);
    c.charID = charID;
    c.orderID = key;
    if (design.MainBlockHeader.version >= 9) {
        c.colorPalette = "DMC";
        c.colorSeries = "Standard";
        c.colorType = 1;
        // Symbol codes cycle through 26 consecutive codes from 0x41 by charID; a negative charID
        // gives 0.
        c.symbolCode = static_cast<std::uint16_t>(charID >= 0 ? 0x41 + charID % 26 : 0);
        c.symbolFont = "KestrunArtSymbols200";
        c.symbolFontCharSet = 2;
        c.symbolWeight = 400;
        c.symbolColor = 0xFF000000u;
    }
    // Stores the entry and returns a reference to the stored copy, so callers can change its
    // fields after adding it.
    return design.Colors[key] = std::move(c);
}

void FillCells(cscFile& design, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
               std::int32_t index) {
    // Clips the rectangle to the design, so any part outside it, including negative x or y, is
    // ignored.
    for (std::int32_t yy = std::max(0, y); yy < std::min(design.height, y + h); ++yy) {
        for (std::int32_t xx = std::max(0, x); xx < std::min(design.width, x + w); ++xx) {
            design.Pixels.set(xx, yy, index);
        }
    }
}

cscFile MakeTwoColorDesign(std::int32_t width, std::int32_t height) {
    cscFile d = MakeEmptyDesign(width, height);
    AddColor(d, "321", "Red", 0xCC2020);
    AddColor(d, "797", "Blue", 0x2030C0);
    // The left half takes the extra column when the width is odd: width 5 gives columns 0 to 2 in
    // red and 3 to 4 in blue.
    FillCells(d, 0, 0, (width + 1) / 2, height, 0);
    FillCells(d, (width + 1) / 2, 0, width / 2, height, 1);
    return d;
}

cscFile MakeFlowerDesign() {
    // Version 10, so every versioned setting and the version 9 colour fields are filled in.
    cscFile d = MakeEmptyDesign(60, 60, 10);
    d.Title = "Flower";
    d.Description = "A flower with a stem and two leaves";
    d.usedColors = 9;
    AddColor(d, "310", "Black", 0x000000, 0);
    AddColor(d, "321", "Red", 0xC72B3B, 1);
    AddColor(d, "3705", "Melon Dark", 0xFF4958, 2);
    AddColor(d, "725", "Topaz", 0xFFC840, 3);
    AddColor(d, "702", "Kelly Green", 0x47A73F, 4);
    AddColor(d, "B5200", "Snow White", 0xFFFFFF, 5);
    // A second entry with the same ID and colour as key 0, but with charID -1 and its own symbol
    // font.
    AddColor(d, "310", "Black", 0x000000, -1).symbolFont = "Arial";
    auto& blue = AddColor(d, "1033", "Delft Blue", 0x4665A8, 7);
    blue.colorPalette = "Anchor";
    blue.colorSeries = "Marlitt";
    AddColor(d, "Ecru", "Ecru", 0xF0EADA, 8);
    // These names are the keys that the AddColor calls above produce in order; Ecru, key 8, has no
    // name and no cells.
    enum { Black = 0, Red, Pink, Yellow, Green, White, Black2, Blue };

    constexpr double kCx = 30, kCy = 22;
    // Stem and leaves.
    FillCells(d, 29, 30, 2, 28, Green);
    // Each leaf is given as centre x, centre y, radius x and radius y, in cell units.
    const double leaves[2][4] = {{22, 45, 6, 3}, {38, 50, 6, 3}};
    for (const auto& l : leaves) {
        for (std::int32_t y = 0; y < d.height; ++y) {
            for (std::int32_t x = 0; x < d.width; ++x) {
                if (InEllipse(x + 0.5, y + 0.5, l[0], l[1], l[2], l[3])) d.Pixels.set(x, y, Green);
            }
        }
    }
    // Quarter stitches where a leaf edge passes through an empty cell.
    for (std::int32_t qy = 0; qy < 2 * d.height; ++qy) {
        for (std::int32_t qx = 0; qx < 2 * d.width; ++qx) {
            // Only empty cells get quarter stitches. Each quarter is tested at its own centre (qx
            // = 1 gives px = 0.75) against the leaf enlarged by 0.6 cells, so quarters just
            // outside the filled cells are caught.
            if (d.Pixels.at(qx / 2, qy / 2) != -1) continue;
            const double px = qx / 2.0 + 0.25, py = qy / 2.0 + 0.25;
            for (const auto& l : leaves) {
                if (InEllipse(px, py, l[0], l[1], l[2] + 0.6, l[3] + 0.6)) {
                    d.QuarterStitchesPixels.set(qx, qy, Green);
                }
            }
        }
    }
    // Petals with pink hearts, then the centre on top.
    for (int i = 0; i < 5; ++i) {
        // Five petals 72 degrees apart on a circle of radius 10 around the centre; i = 0 gives
        // (30, 12).
        const double a = i * 2.0 * 3.14159265358979323846 / 5.0;
        const double px = kCx + 10 * std::sin(a), py = kCy - 10 * std::cos(a);
        // Pink is painted after red, and the yellow centre after all the petals, so later fills
        // cover earlier ones where they overlap; changing this order changes the picture.
        FillDisc(d, px, py, 7, Red);
        FillDisc(d, px, py, 3.5, Pink);
    }
    FillDisc(d, kCx, kCy, 5, Yellow);
    // Black outlines along every petal edge that borders an empty cell.
    const TAlphaColor black = d.Colors[Black].matchColor;
    for (std::int32_t y = 0; y < d.height; ++y) {
        for (std::int32_t x = 0; x < d.width; ++x) {
            const auto v = d.Pixels.at(x, y);
            if (v != Red && v != Pink) continue;
            // Cell (x, y) spans lattice points 2x to 2x + 2, and its edges are emitted in the
            // order top, right, bottom, left, each only when the neighbour on that side is empty.
            if (d.Pixels.at(x, y - 1) == -1)
                d.BackStitches.push_back(Stitch(2 * x, 2 * y, 2 * x + 2, 2 * y, black));
            if (d.Pixels.at(x + 1, y) == -1)
                d.BackStitches.push_back(Stitch(2 * x + 2, 2 * y, 2 * x + 2, 2 * y + 2, black));
            if (d.Pixels.at(x, y + 1) == -1)
                d.BackStitches.push_back(Stitch(2 * x + 2, 2 * y + 2, 2 * x, 2 * y + 2, black));
            if (d.Pixels.at(x - 1, y) == -1)
                d.BackStitches.push_back(Stitch(2 * x, 2 * y + 2, 2 * x, 2 * y, black));
        }
    }
    // Leaf veins in the second black (cell middles, diagonal).
    const TAlphaColor black2 = d.Colors[Black2].matchColor;
    // 2 * c + 1 is the middle of cell c, so this vein runs from the middle of cell (17, 46) to the
    // middle of (27, 44).
    d.BackStitches.push_back(Stitch(2 * 17 + 1, 2 * 46 + 1, 2 * 27 + 1, 2 * 44 + 1, black2));
    d.BackStitches.push_back(Stitch(2 * 33 + 1, 2 * 51 + 1, 2 * 43 + 1, 2 * 49 + 1, black2));
    // White French knots in the centre, on cell corners and in cell middles.
    const TAlphaColor white = d.Colors[White].matchColor;
    // These are half-cell coordinates: (60, 44) is the top-left corner of the centre cell (30,
    // 22), and odd pairs such as (57, 47) are cell middles.
    for (auto [x, y] : {std::pair{60, 44}, {56, 42}, {64, 42}, {57, 47}, {63, 47}, {61, 39}}) {
        d.frenchKnots.push_back(TFrenchKnot{{x, y}, white, 0});
    }
    // The fan covers columns 50 to 52 and rows 6 to 8.
    d.Rhodes.push_back(Fan(50, 6, 3, d.Colors[Blue].matchColor));
    return d;
}

DesignFileExtras MakeFlowerExtras() {
    DesignFileExtras extras;
    extras.title = "Flower";
    extras.comments = {"Sample design made by Loomgate's own generator",
                       "60 \xC3\x97 60 cells, stitched on 14-count Aida"};
    return extras;
}

std::vector<std::uint8_t> MakeFlowerSampleBytes() {
    return WriteDesignBytes(MakeFlowerDesign(), MakeFlowerExtras());
}

cscFile MakeRandomDesign(std::uint32_t seed, std::int32_t width, std::int32_t height,
                         std::int32_t colors, const RandomDesignOptions& options) {
    const int v = options.version;
    cscFile d = MakeEmptyDesign(width, height, v);
    Random rnd(0x5EED000000000000ull ^ seed);
    std::set<TAlphaColor> taken;
    for (std::int32_t k = 0; k < colors; ++k) {
        TAlphaColor rgb;
        do {
            rgb = static_cast<TAlphaColor>(rnd.next() & 0xFFFFFF);
        } while (!taken.insert(rgb).second);
        // With sharedMatchColor, the last colour reuses colour 0's matchColor, giving two entries
        // with one RGB value; this needs at least two colours.
        if (options.sharedMatchColor && k == colors - 1 && k > 0) rgb = d.Colors[0].matchColor;
        // A colour block of version 0 holds only numbers.
        const bool text = k % 5 == 4 && d.ColorsBlockHeader.version > 0;
        const std::string id = text ? "B" + std::to_string(5200 + k) : std::to_string(100 + 7 * k);
        // Every sixth colour (k = 5, 11, ...) gets charID -1.
        auto& c = AddColor(d, id, "Color " + std::to_string(k), rgb, k % 6 == 5 ? -1 : k);
        if (v >= 9 && k % 4 == 3) {
            c.colorPalette = "Anchor";
            c.colorSeries = "Metallic";
        }
    }
    const std::int64_t cells = std::int64_t{width} * height;
    // Returns before any draw that needs a colour or a cell, since below() requires a positive
    // bound.
    if (colors == 0 || cells == 0) return d;

    const std::int32_t regions =
        options.regions >= 0 ? options.regions : static_cast<std::int32_t>(1 + cells / 150);
    for (std::int32_t i = 0; i < regions; ++i) {
        const std::int32_t index = rnd.below(colors);
        // Each region is at most a quarter of the width and height, is placed anywhere, and is a
        // rectangle or a disc with equal chance; both fill helpers touch only cells inside the
        // design.
        const std::int32_t w = rnd.between(1, std::max(1, width / 4));
        const std::int32_t h = rnd.between(1, std::max(1, height / 4));
        const std::int32_t x = rnd.below(width), y = rnd.below(height);
        if (rnd.below(2) == 0) {
            FillCells(d, x, y, w, h, index);
        } else {
            FillDisc(d, x + 0.5, y + 0.5, std::min(w, h) / 2.0 + 0.5, index);
        }
    }
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            // One unit() draw is made for every cell, whether or not the cell is scattered; the
            // new value can be -1, which the later checks treat as empty.
            if (rnd.unit() < options.scatter) {
                d.Pixels.set(x, y, rnd.between(-1, colors - 1));
            }
        }
    }
    if (v >= 4 && options.quarterStitches > 0) {
        for (std::int32_t qy = 0; qy < 2 * height; ++qy) {
            for (std::int32_t qx = 0; qx < 2 * width; ++qx) {
                // Because of &&, the unit() draw happens only for empty cells, so the number of
                // draws, and every value drawn after this point, depends on the pixels set so far.
                if (d.Pixels.at(qx / 2, qy / 2) == -1 && rnd.unit() < options.quarterStitches) {
                    d.QuarterStitchesPixels.set(qx, qy, rnd.below(colors));
                }
            }
        }
    }
    // Returns the matchColor of a random existing colour; the early return guarantees that colors
    // is above 0.
    auto colorValue = [&] { return d.Colors[rnd.below(colors)].matchColor; };
    if (v >= 3) {
        // Versions 3 to 5 keep back stitches on cell corners (even points).
        const std::int32_t step = v <= 5 ? 2 : 1;
        // The default is width + height back stitches, so 500 x 500 gives 1000.
        const std::int32_t n = options.backStitches >= 0 ? options.backStitches : width + height;
        for (std::int32_t i = 0; i < n; ++i) {
            const std::int32_t fx = step * rnd.between(0, 2 * width / step);
            const std::int32_t fy = step * rnd.between(0, 2 * height / step);
            const std::int32_t tx = std::clamp(fx + step * rnd.between(-2, 2), 0, 2 * width);
            const std::int32_t ty = std::clamp(fy + step * rnd.between(-2, 2), 0, 2 * height);
            d.BackStitches.push_back(Stitch(fx, fy, tx, ty, colorValue()));
        }
    }
    if (v >= 6) {
        const std::int32_t n =
            options.frenchKnots >= 0 ? options.frenchKnots : (width + height) / 8;
        for (std::int32_t i = 0; i < n; ++i) {
            d.frenchKnots.push_back(TFrenchKnot{
                {rnd.between(0, 2 * width), rnd.between(0, 2 * height)}, colorValue(), 0});
        }
    }
    const std::int32_t rhodes =
        options.rhodes >= 0 ? options.rhodes : static_cast<std::int32_t>(1 + cells / 2500);
    for (std::int32_t i = 0; i < rhodes; ++i) {
        // Sizes run from 1 to 3, capped by the design so that tiny designs still fit, and the
        // top-left range 0 to width - size keeps the whole fan inside.
        const std::int32_t size = rnd.between(1, std::max(1, std::min({3, width, height})));
        d.Rhodes.push_back(
            Fan(rnd.between(0, width - size), rnd.between(0, height - size), size, colorValue()));
    }
    return d;
}

}  // namespace loomgate::testsupport

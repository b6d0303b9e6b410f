/*
 * Builds an Open Cross Stitch XML document for a design as one string. It writes, in order:
 * properties, a palette with the cloth at index 0 and each colour at key + 1, a full stitch per
 * coloured cell, back stitches, then quarter stitches and French knots as objects. Small helpers
 * format hex colours, turn half-cell coordinates into cell units and escape attribute text.
 * MakeRoseOxsDocument builds a small design with the fixtures and splices in a bead, which the
 * writer itself never emits.
 */
#include "support/oxs_writer.h"

#include <cstdio>
#include <sstream>

#include "support/design_fixtures.h"

namespace loomgate::testsupport {
namespace {

// Keeps the low 24 bits as six uppercase hex digits: 0xCC0000 gives "CC0000". The 8-byte buffer
// holds the six digits and the terminator.
std::string Hex(TAlphaColor color) {
    char text[8];
    std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(color & 0xFFFFFFu));
    return text;
}

// A half-cell lattice coordinate in cell units: 3 -> "1.5".
std::string Cells(std::int32_t half) {
    // Integer halving plus ".5" for an odd value: 4 gives "2", 3 gives "1.5".
    return std::to_string(half / 2) + (half % 2 != 0 ? ".5" : "");
}

// Escapes only &, < and ", which is enough for text placed inside double-quoted attributes.
std::string Escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace

std::string WriteOxsDocument(const cscFile& design, const std::string& title) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<chart>\n";
    out << "<properties oxsversion=\"1.0\" software=\"test\" chartwidth=\"" << design.width
        << "\" chartheight=\"" << design.height << "\" charttitle=\"" << Escaped(title) << "\"";
    // Omitted when designGrid is 0 or below, avoiding a division by zero. designGrid 2.54 gives
    // 10.
    if (design.designGrid > 0) out << " stitchesperinch=\"" << 25.4 / design.designGrid << "\"";
    out << " palettecount=\"" << design.Colors.size() << "\"/>\n<palette>\n";
    out << "<palette_item index=\"0\" number=\"cloth\" name=\"cloth\" color=\""
        << Hex(static_cast<TAlphaColor>(design.bg)) << "\"/>\n";
    for (const auto& [key, color] : design.Colors) {
        // The number joins palette and ID with four spaces, for example "DMC    310".
        out << "<palette_item index=\"" << key + 1 << "\" number=\""
            << Escaped(color.colorPalette + "    " + color.colorID) << "\" name=\""
            << Escaped(color.colorName) << "\" color=\"" << Hex(color.matchColor) << "\"";
        if (color.symbolCode != 0) out << " symbol=\"" << color.symbolCode << "\"";
        out << "/>\n";
    }
    out << "</palette>\n<fullstitches>\n";
    for (std::int32_t y = 0; y < design.height; ++y) {
        for (std::int32_t x = 0; x < design.width; ++x) {
            const std::int32_t index = design.Pixels.at(x, y);
            // Cells whose index names no colour, such as -1, get no stitch.
            if (design.colorOf(index) == nullptr) continue;
            out << "<stitch x=\"" << x << "\" y=\"" << y << "\" palindex=\"" << index + 1
                << "\"/>\n";
        }
    }
    out << "</fullstitches>\n<backstitches>\n";
    // Colour values back to palette indexes (the first colour of a value).
    const auto paletteIndex = [&](TAlphaColor color) {
        for (const auto& [key, info] : design.Colors) {
            if (info.matchColor == color) return key + 1;
        }
        return 9999;
    };
    for (const TBackStitch& s : design.BackStitches) {
        out << "<backstitch x1=\"" << Cells(s.FromPoint.X) << "\" y1=\"" << Cells(s.FromPoint.Y)
            << "\" x2=\"" << Cells(s.ToPoint.X) << "\" y2=\"" << Cells(s.ToPoint.Y)
            << "\" palindex=\"" << paletteIndex(s.Color) << "\" objecttype=\"backstitch\"/>\n";
    }
    out << "</backstitches>\n<ornaments_inc_knots_and_beads>\n";
    const CellMap& quarters = design.QuarterStitchesPixels;
    // The quarter map is indexed in half cells, so Cells turns x = 3 into "1.5".
    for (std::int32_t y = 0; y < quarters.height(); ++y) {
        for (std::int32_t x = 0; x < quarters.width(); ++x) {
            const std::int32_t index = quarters.at(x, y);
            if (design.colorOf(index) == nullptr) continue;
            out << "<object x1=\"" << Cells(x) << "\" y1=\"" << Cells(y) << "\" palindex=\""
                << index + 1 << "\" objecttype=\"quarter\"/>\n";
        }
    }
    for (const TFrenchKnot& knot : design.frenchKnots) {
        out << "<object x1=\"" << Cells(knot.Center.X) << "\" y1=\"" << Cells(knot.Center.Y)
            << "\" palindex=\"" << paletteIndex(knot.Color) << "\" objecttype=\"knot\"/>\n";
    }
    out << "</ornaments_inc_knots_and_beads>\n</chart>\n";
    return out.str();
}

std::string MakeRoseOxsDocument() {
    // Columns 0 to 1 of all three rows are Black (6 cells). Columns 2 to 3 of row 0 are Red (2
    // cells). The rest stay empty.
    cscFile design = MakeEmptyDesign(4, 3);
    AddColor(design, "310", "Black", 0x000000, 0);
    AddColor(design, "321", "Red", 0xCC0000, 1);
    FillCells(design, 0, 0, 2, 3, 0);
    FillCells(design, 2, 0, 2, 1, 1);
    std::string document = WriteOxsDocument(design, "Rose");
    // The bead goes just before the closing ornaments tag, at palette index 1, which is Black.
    document.insert(document.find("</ornaments_inc_knots_and_beads>"),
                    "<object x1=\"1.5\" y1=\"1.5\" palindex=\"1\" objecttype=\"bead\"/>");
    return document;
}

}  // namespace loomgate::testsupport

/*
 * Compares two designs field by field in a fixed order and returns a description of the first
 * field that differs, or an empty string when all compared fields are equal. A Differ object holds
 * the result string, and its field method writes only while that string is still empty, so the
 * first mismatch in call order wins. The header, map, color and stitch methods expand a compound
 * part into field calls with dotted names, and Show formats each side's value.
 * DescribeDesignDifference walks the headers, settings, colour table, cell maps and stitch lists,
 * comparing container sizes before their elements.
 */
#include "support/design_compare.h"

#include <sstream>

namespace loomgate::testsupport {
namespace {

// Strings are shown in quotes so that empty or blank values stay visible in the message.
std::string Show(const std::string& s) { return "\"" + s + "\""; }
template <typename T>
std::string Show(const T& v) {
    std::ostringstream out;
    // Unary plus promotes byte-sized integers, so an ID byte prints as a number rather than as a
    // character; it also means T must support unary plus, which is why strings and TPoint have
    // their own overloads.
    out << +v;
    return out.str();
}
std::string Show(const TPoint& p) { return "(" + Show(p.X) + ", " + Show(p.Y) + ")"; }

class Differ {
  public:
    template <typename T>
    void field(const std::string& name, const T& a, const T& b) {
        // Only the first mismatch is kept; later calls still build their name strings but leave
        // result alone. The test negates operator==, so T needs only equality.
        if (result.empty() && !(a == b)) result = name + ": " + Show(a) + " != " + Show(b);
    }
    void header(const std::string& name, const TBlockHeader& a, const TBlockHeader& b) {
        // The four ID bytes are compared one by one so that the message names the first byte that
        // differs.
        for (int i = 0; i < 4; ++i) field(name + ".ID[" + Show(i) + "]", a.ID[i], b.ID[i]);
        field(name + ".version", a.version, b.version);
        field(name + ".compression", a.compression, b.compression);
        field(name + ".subblocktype", a.subblocktype, b.subblocktype);
        field(name + ".unused", a.unused, b.unused);
        field(name + ".LLength", a.LLength, b.LLength);
        field(name + ".PLength", a.PLength, b.PLength);
    }
    void map(const std::string& name, const CellMap& a, const CellMap& b) {
        field(name + ".width", a.width(), b.width());
        field(name + ".height", a.height(), b.height());
        field(name + ".size", a.size(), b.size());
        // Width, height and size are compared first; if any of them differs, result is set and the
        // result.empty() guard stops the cell loop before at() is called with coordinates that b
        // may not have. Rows are walked from top to bottom, so the reported cell is the first
        // mismatch in row order.
        for (std::int32_t y = 0; y < a.height() && result.empty(); ++y) {
            for (std::int32_t x = 0; x < a.width(); ++x) {
                field(name + "(" + Show(x) + ", " + Show(y) + ")", a.at(x, y), b.at(x, y));
            }
        }
    }
    void color(const std::string& n, const TColorInfo& a, const TColorInfo& b) {
        field(n + ".colorName", a.colorName, b.colorName);
        field(n + ".colorID", a.colorID, b.colorID);
        field(n + ".colorCount", a.colorCount, b.colorCount);
        field(n + ".quarterStitchesCount", a.quarterStitchesCount, b.quarterStitchesCount);
        field(n + ".backStitchesCount", a.backStitchesCount, b.backStitchesCount);
        field(n + ".matchColor", a.matchColor, b.matchColor);
        field(n + ".charID", a.charID, b.charID);
        field(n + ".Ord", a.Ord, b.Ord);
        field(n + ".orderID", a.orderID, b.orderID);
        field(n + ".colorPalette", a.colorPalette, b.colorPalette);
        field(n + ".colorSeries", a.colorSeries, b.colorSeries);
        field(n + ".colorType", a.colorType, b.colorType);
        field(n + ".symbolCode", a.symbolCode, b.symbolCode);
        field(n + ".symbolFont", a.symbolFont, b.symbolFont);
        field(n + ".symbolFontCharSet", a.symbolFontCharSet, b.symbolFontCharSet);
        field(n + ".symbolWeight", a.symbolWeight, b.symbolWeight);
        field(n + ".symbolColor", a.symbolColor, b.symbolColor);
    }
    void stitch(const std::string& n, const TBackStitch& a, const TBackStitch& b) {
        field(n + ".FromPoint", a.FromPoint, b.FromPoint);
        field(n + ".ToPoint", a.ToPoint, b.ToPoint);
        field(n + ".Color", a.Color, b.Color);
        field(n + ".Index", a.Index, b.Index);
    }
    std::string result;
};

}  // namespace

std::string DescribeDesignDifference(const cscFile& a, const cscFile& b) {
    Differ d;
    // The order of these calls is the order of precedence in the report: a design that differs in
    // both its file header and its pixels reports the header.
    for (int i = 0; i < 4; ++i) d.field("Header[" + Show(i) + "]", a.Header[i], b.Header[i]);
    d.header("FileHeader", a.FileHeader, b.FileHeader);
    d.header("MainBlockHeader", a.MainBlockHeader, b.MainBlockHeader);
    d.field("colorsname", a.colorsname, b.colorsname);
    d.field("CharsName", a.CharsName, b.CharsName);
    d.field("fontname", a.fontname, b.fontname);
    d.field("fontstyle", a.fontstyle, b.fontstyle);
    d.field("fontCharset", a.fontCharset, b.fontCharset);
    d.field("usedColors", a.usedColors, b.usedColors);
    d.field("fWhite", a.fWhite, b.fWhite);
    d.field("fBlack", a.fBlack, b.fBlack);
    d.field("width", a.width, b.width);
    d.field("height", a.height, b.height);
    d.field("Title", a.Title, b.Title);
    d.field("Description", a.Description, b.Description);
    d.field("tfontname", a.tfontname, b.tfontname);
    d.field("tfontSize", a.tfontSize, b.tfontSize);
    d.field("TFontStyle", a.TFontStyle, b.TFontStyle);
    d.field("TFontCharset", a.TFontCharset, b.TFontCharset);
    d.field("cfontname", a.cfontname, b.cfontname);
    d.field("cfontSize", a.cfontSize, b.cfontSize);
    d.field("cfontStyle", a.cfontStyle, b.cfontStyle);
    d.field("cfontCharset", a.cfontCharset, b.cfontCharset);
    d.field("stitchLen", a.stitchLen, b.stitchLen);
    d.field("stitchBackLen", a.stitchBackLen, b.stitchBackLen);
    d.field("stitchBaseLen", a.stitchBaseLen, b.stitchBaseLen);
    d.field("designGrid", a.designGrid, b.designGrid);
    d.field("SaveDateTime", a.SaveDateTime, b.SaveDateTime);
    d.field("colorCompareMethod", a.colorCompareMethod, b.colorCompareMethod);
    d.field("ditherMethod", a.ditherMethod, b.ditherMethod);
    d.field("ditherStrength", a.ditherStrength, b.ditherStrength);
    d.field("ditherThreshold", a.ditherThreshold, b.ditherThreshold);
    d.field("ditherBrightDarkSoft", a.ditherBrightDarkSoft, b.ditherBrightDarkSoft);
    d.field("origPictureAvailable", a.origPictureAvailable, b.origPictureAvailable);
    d.field("ghostPictureAvailable", a.ghostPictureAvailable, b.ghostPictureAvailable);
    d.field("origPictureWidth", a.origPictureWidth, b.origPictureWidth);
    d.field("origPictureHeight", a.origPictureHeight, b.origPictureHeight);
    d.field("ghostPictureWidth", a.ghostPictureWidth, b.ghostPictureWidth);
    d.field("ghostPictureHeight", a.ghostPictureHeight, b.ghostPictureHeight);
    d.field("bg", a.bg, b.bg);
    d.header("CharactersBlockHeader", a.CharactersBlockHeader, b.CharactersBlockHeader);
    d.field("characters", a.characters, b.characters);
    d.header("ColorsBlockHeader", a.ColorsBlockHeader, b.ColorsBlockHeader);
    // A size mismatch is reported before any entry is compared, and the loop below stops at the
    // end of the shorter table, so it never steps past either one.
    d.field("Colors.size", a.Colors.size(), b.Colors.size());
    // Entries are paired by their position in iteration order, and the keys are compared as well,
    // so tables whose keys differ show up as a key mismatch.
    for (auto ia = a.Colors.begin(), ib = b.Colors.begin();
         ia != a.Colors.end() && ib != b.Colors.end(); ++ia, ++ib) {
        d.field("Colors key", ia->first, ib->first);
        // The name uses a's key; when the keys differ, the key line has already been reported and
        // this call changes nothing.
        d.color("Colors[" + Show(ia->first) + "]", ia->second, ib->second);
    }
    d.header("PixelsBlockHeader", a.PixelsBlockHeader, b.PixelsBlockHeader);
    d.map("Pixels", a.Pixels, b.Pixels);
    d.header("BackStitchesBlockHeader", a.BackStitchesBlockHeader, b.BackStitchesBlockHeader);
    d.header("QuarterStitchesBlockHeader", a.QuarterStitchesBlockHeader,
             b.QuarterStitchesBlockHeader);
    d.map("QuarterStitchesPixels", a.QuarterStitchesPixels, b.QuarterStitchesPixels);
    d.header("FrenchKnotsBlockHeader", a.FrenchKnotsBlockHeader, b.FrenchKnotsBlockHeader);
    d.field("frenchKnots.size", a.frenchKnots.size(), b.frenchKnots.size());
    // Knots are paired by index only up to the shorter list; a length difference has already been
    // reported by the size line above.
    for (std::size_t i = 0; i < a.frenchKnots.size() && i < b.frenchKnots.size(); ++i) {
        const std::string n = "frenchKnots[" + Show(i) + "]";
        d.field(n + ".Center", a.frenchKnots[i].Center, b.frenchKnots[i].Center);
        d.field(n + ".Color", a.frenchKnots[i].Color, b.frenchKnots[i].Color);
        d.field(n + ".Index", a.frenchKnots[i].Index, b.frenchKnots[i].Index);
    }
    d.header("RhodesBlockHeader", a.RhodesBlockHeader, b.RhodesBlockHeader);
    d.field("Rhodes.size", a.Rhodes.size(), b.Rhodes.size());
    for (std::size_t i = 0; i < a.Rhodes.size() && i < b.Rhodes.size(); ++i) {
        // Each Rhodes stitch compares its own fields, then the size of its stitch list, then the
        // stitches pairwise with the same helper that the back stitches use.
        const auto &ra = a.Rhodes[i], &rb = b.Rhodes[i];
        const std::string n = "Rhodes[" + Show(i) + "]";
        d.field(n + ".width", ra.width, rb.width);
        d.field(n + ".height", ra.height, rb.height);
        d.field(n + ".name", ra.name, rb.name);
        d.field(n + ".color", ra.color, rb.color);
        d.field(n + ".index", ra.index, rb.index);
        d.field(n + ".stitches.size", ra.stitches.size(), rb.stitches.size());
        for (std::size_t s = 0; s < ra.stitches.size() && s < rb.stitches.size(); ++s) {
            d.stitch(n + ".stitches[" + Show(s) + "]", ra.stitches[s], rb.stitches[s]);
        }
    }
    d.header("OrigPictureBlockHeader", a.OrigPictureBlockHeader, b.OrigPictureBlockHeader);
    d.header("GhostBitmapPictureBlockHeader", a.GhostBitmapPictureBlockHeader,
             b.GhostBitmapPictureBlockHeader);
    // Back stitches are compared last, after the picture block headers, although their own block
    // header is compared earlier, beside the pixels.
    d.field("BackStitches.size", a.BackStitches.size(), b.BackStitches.size());
    for (std::size_t i = 0; i < a.BackStitches.size() && i < b.BackStitches.size(); ++i) {
        d.stitch("BackStitches[" + Show(i) + "]", a.BackStitches[i], b.BackStitches[i]);
    }
    return d.result;
}

}  // namespace loomgate::testsupport

// The design model: one cross-stitch design in memory, its colours and its stitches.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/design/color_table.h"

namespace loomgate {

// 0xAARRGGBB.
using TAlphaColor = std::uint32_t;

struct TPoint {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TColorInfo {
    std::string colorName;
    std::string colorID;
    std::int32_t colorCount = 0;
    std::int32_t quarterStitchesCount = 0;
    std::int32_t backStitchesCount = 0;
    TAlphaColor matchColor = 0;
    std::int32_t charID = -1;
    std::int32_t Ord = 0;
    std::int32_t orderID = 0;
    std::string colorPalette;
    std::string colorSeries;
    std::uint16_t colorType = 0;
    std::uint16_t symbolCode = 0;
    std::string symbolFont;
    std::uint16_t symbolFontCharSet = 0;
    std::uint16_t symbolWeight = 0;
    TAlphaColor symbolColor = 0;
    friend bool operator==(const TColorInfo&, const TColorInfo&) = default;
};

struct TBackStitch {
    TPoint FromPoint;
    TPoint ToPoint;
    TAlphaColor Color = 0;
    std::int32_t Index = 0;
    friend bool operator==(const TBackStitch&, const TBackStitch&) = default;
};

struct TFrenchKnot {
    TPoint Center;
    TAlphaColor Color = 0;
    std::int32_t Index = 0;
    friend bool operator==(const TFrenchKnot&, const TFrenchKnot&) = default;
};

// Which diagonal of its cell a half or three-quarter stitch lies on: Forward is "/" (bottom-left to
// top-right), Backward "\".
enum class TPartDiagonal : std::uint8_t { None, Forward, Backward };
// The corner a quarter leg runs from to its cell's centre.
enum class TPartCorner : std::uint8_t { None, TopLeft, TopRight, BottomLeft, BottomRight };

// A half stitch (a diagonal of its cell), a three-quarter stitch (a diagonal and a quarter leg
// from a corner to the cell's centre) or a quarter leg alone (the second colour of a
// three-quarter stitch of two colours). Cell is in cells.
struct TPartStitch {
    TPoint Cell;
    TPartDiagonal Diagonal = TPartDiagonal::None;
    TPartCorner Leg = TPartCorner::None;
    TAlphaColor Color = 0;
    friend bool operator==(const TPartStitch&, const TPartStitch&) = default;
};

// A Rhodes stitch: a fan of straight segments in one colour. A value type: copying a
// design copies its Rhodes stitches.
struct TRhode {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<TBackStitch> stitches;
    std::string name;
    TAlphaColor color = 0;
    std::int32_t index = 0;
    bool original = false;

    friend bool operator==(const TRhode&, const TRhode&) = default;
};

struct TBlockHeader {
    std::array<std::uint8_t, 4> ID{};
    std::uint8_t version = 0;
    std::uint8_t compression = 0;
    std::uint8_t subblocktype = 0;
    std::uint8_t unused = 0;
    std::int32_t LLength = 0;
    std::int32_t PLength = 0;
    friend bool operator==(const TBlockHeader&, const TBlockHeader&) = default;
};

// A colour-index map over a lattice, stored densely: width x height values, -1 for
// "no stitch". Positions outside the stored area (and a map without entries) read as -1,
// which is how every consumer treats a missing entry.
class CellMap {
  public:
    CellMap() = default;
    CellMap(std::int32_t width, std::int32_t height)
        : width_(width),
          height_(height),
          values_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), -1) {}

    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }
    bool empty() const { return values_.empty(); }
    std::size_t size() const { return values_.size(); }

    bool inside(std::int32_t x, std::int32_t y) const {
        return x >= 0 && y >= 0 && x < width_ && y < height_;
    }
    std::int32_t at(std::int32_t x, std::int32_t y) const {
        return inside(x, y) ? values_[index(x, y)] : -1;
    }
    void set(std::int32_t x, std::int32_t y, std::int32_t value) {
        values_[index(x, y)] = static_cast<std::int16_t>(value);
    }
    const std::vector<std::int16_t>& values() const { return values_; }

    friend bool operator==(const CellMap&, const CellMap&) = default;

  private:
    std::size_t index(std::int32_t x, std::int32_t y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(x);
    }
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::vector<std::int16_t> values_;
};

// A design in memory. Created empty (every number 0, every string empty).
struct cscFile {
    std::array<std::uint8_t, 4> Header{};
    TBlockHeader FileHeader;
    TBlockHeader MainBlockHeader;
    std::string colorsname;
    std::string CharsName;
    std::string fontname;
    std::uint16_t fontstyle = 0;
    std::uint16_t fontCharset = 0;
    std::int32_t usedColors = 0;
    std::uint32_t fWhite = 0;
    std::uint32_t fBlack = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::string Title;
    std::string Description;
    std::string tfontname;
    std::int32_t tfontSize = 0;
    std::uint16_t TFontStyle = 0;
    std::uint16_t TFontCharset = 0;
    std::string cfontname;
    std::int32_t cfontSize = 0;
    std::uint16_t cfontStyle = 0;
    std::uint16_t cfontCharset = 0;
    double stitchLen = 0;
    double stitchBackLen = 0;
    double stitchBaseLen = 0;
    double designGrid = 0;
    std::string SaveDateTime;
    std::int32_t colorCompareMethod = 0;
    std::int32_t ditherMethod = 0;
    std::int32_t ditherStrength = 0;
    std::int32_t ditherThreshold = 0;
    std::int32_t ditherBrightDarkSoft = 0;
    std::int32_t origPictureAvailable = 0;
    std::int32_t ghostPictureAvailable = 0;
    std::int32_t origPictureWidth = 0;
    std::int32_t origPictureHeight = 0;
    std::int32_t ghostPictureWidth = 0;
    std::int32_t ghostPictureHeight = 0;
    std::int32_t bg = 0;  // background colour 0x00RRGGBB (alpha 0)
    TBlockHeader CharactersBlockHeader;
    std::string characters;
    TBlockHeader ColorsBlockHeader;
    std::map<std::int32_t, TColorInfo> Colors;  // colour index -> colour, ascending index
    TBlockHeader PixelsBlockHeader;
    CellMap Pixels;  // cell lattice
    TBlockHeader BackStitchesBlockHeader;
    TBlockHeader QuarterStitchesBlockHeader;
    CellMap QuarterStitchesPixels;  // quarter lattice; empty when the file has no quarter block
    TBlockHeader FrenchKnotsBlockHeader;
    std::vector<TFrenchKnot> frenchKnots;
    TBlockHeader RhodesBlockHeader;
    std::vector<TRhode> Rhodes;
    TBlockHeader OrigPictureBlockHeader;
    TBlockHeader GhostBitmapPictureBlockHeader;
    std::vector<TBackStitch> BackStitches;
    // Half and three-quarter stitches; only designs from other programs hold them.
    std::vector<TPartStitch> PartStitches;

    // The colour of a cell or quarter position, or nullptr when the index is -1 or not a key.
    const TColorInfo* colorOf(std::int32_t index) const {
        auto it = Colors.find(index);
        return it == Colors.end() ? nullptr : &it->second;
    }
};

struct TColorSymbols {
    TAlphaColor Color = 0;
    char16_t Symbol = 0;
    // SymbolBitmap is never filled; the model has no bitmap.
    friend bool operator==(const TColorSymbols&, const TColorSymbols&) = default;
};

// The symbol and palette model of the loaded design.
struct TStitch {
    std::string ffilename;
    std::int32_t fUsedColors = 0;
    std::string Title;
    std::vector<std::string> comment;
    TAlphaColor BackGroundColor = 0xFFFFFFFFu;
    ColorTable<TColorInfo> Colors;  // matchColor -> colour, in insertion order
};

// The list of the design's colours and symbols, in display order.
using ColorSymbolList = std::vector<TColorSymbols>;

}  // namespace loomgate

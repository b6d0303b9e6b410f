/*
 * Turns a cscFile and its extras into the bytes of a design file, in the format version given by
 * the design's main block header. DesignFileWriter first checks that this version can hold
 * everything in the design. It then writes the blocks in the order the file lays them out, feeding
 * each value into a ByteSink, which collects the little-endian bytes. Any DesignWriteError thrown
 * along the way discards the partial buffer. WriteDesignBytes builds a temporary writer per call,
 * and WriteDesignFile saves the finished bytes.
 */
#include "support/design_writer.h"

#include <bit>
#include <charconv>
#include <fstream>

#include "core/design/windows1252.h"

namespace loomgate::testsupport {
namespace {

// Grows one byte vector. take() moves it out, so it is called once, after the last write.
class ByteSink {
  public:
    void u8(std::uint8_t v) { bytes_.push_back(v); }
    void u16(std::uint16_t v) { little(v, 2); }
    void u32(std::uint32_t v) { little(v, 4); }
    // Two's complement reinterpretation: -1 goes out as FF FF FF FF.
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    // Writes the double's IEEE bit pattern, low byte first, 8 bytes.
    void f64(double v) { little(std::bit_cast<std::uint64_t>(v), 8); }
    void raw(const std::string& s) { bytes_.insert(bytes_.end(), s.begin(), s.end()); }
    std::vector<std::uint8_t> take() { return std::move(bytes_); }

  private:
    // Byte i is bits 8i to 8i+7: u16(0x1234) pushes 0x34, then 0x12.
    void little(std::uint64_t v, int count) {
        for (int i = 0; i < count; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    std::vector<std::uint8_t> bytes_;
};

class DesignFileWriter {
  public:
    DesignFileWriter(const cscFile& design, const DesignFileExtras& extras)
        : d_(design), extras_(extras), v_(design.MainBlockHeader.version) {}

    // The reader reads sequentially, so this order of blocks is the file layout. Each version gate
    // here must match the one in checkVersionHoldsEverything and the header fields.
    std::vector<std::uint8_t> write() {
        checkVersionHoldsEverything();
        writeHeader();
        // Below version 9 the symbols live in this characters block. From version 9 on, each
        // colour carries its own symbol data.
        if (v_ < 9) {
            blockHeader(d_.CharactersBlockHeader);
            string(d_.characters);
        }
        writeColors();
        blockHeader(d_.PixelsBlockHeader);
        cells(d_.Pixels, d_.width, d_.height);
        if (v_ >= 3) writeBackStitches();
        // The quarter map has two positions per cell in each direction, so it is 2*width by
        // 2*height.
        if (v_ >= 4) {
            blockHeader(d_.QuarterStitchesBlockHeader);
            cells(d_.QuarterStitchesPixels, 2 * d_.width, 2 * d_.height);
        }
        if (v_ >= 5) writeTitleBlock();
        if (v_ >= 6) writeFrenchKnots();
        // Older files end before the Rhodes block; it is needed when pictures follow it.
        if (v_ >= 8 || !d_.Rhodes.empty()) writeRhodes();
        // A picture is written only from version 8 on, and only when the header flag written
        // earlier says it is available.
        if (v_ >= 8 && d_.origPictureAvailable > 0) {
            blockHeader(d_.OrigPictureBlockHeader);
            picture(extras_.pictures.OriginalDownsizedBitmap, d_.width, d_.height, "source");
        }
        if (v_ >= 8 && d_.ghostPictureAvailable > 0) {
            blockHeader(d_.GhostBitmapPictureBlockHeader);
            picture(extras_.pictures.GhostBitmap, d_.ghostPictureWidth, d_.ghostPictureHeight,
                    "ghost");
        }
        return out_.take();
    }

  private:
    // For example, v_ = 5 gives "format version 5 cannot hold French knots".
    [[noreturn]] void refuse(const std::string& what) const {
        throw DesignWriteError("format version " + std::to_string(v_) + " cannot hold " + what);
    }

    // Runs before any byte is written, so a design its version cannot hold produces no output.
    // Colour keys must come out of iteration as 0, 1, 2, ... For keys {0, 2}, the second key
    // fails.
    void checkVersionHoldsEverything() const {
        if (v_ < 3 && !d_.BackStitches.empty()) refuse("back stitches");
        if (v_ < 4) {
            // Any quarter value other than -1 counts as a stitch the version would lose.
            for (auto v : d_.QuarterStitchesPixels.values()) {
                if (v != -1) refuse("quarter stitches");
            }
        }
        if (v_ < 5 && (!extras_.title.empty() || !extras_.comments.empty())) {
            refuse("a title block");
        }
        if (v_ < 6 && !d_.frenchKnots.empty()) refuse("French knots");
        std::int32_t expectedKey = 0;
        for (const auto& [key, color] : d_.Colors) {
            if (key != expectedKey++) refuse("color keys other than 0 to n - 1");
        }
    }

    // Fields the version does not store are skipped, not zeroed. For example, v_ = 2 writes
    // stitchLen, stitchBaseLen and bg, but not stitchBackLen. SaveDateTime (version 10) comes
    // before the version 8 group because that is where the layout puts it.
    void writeHeader() {
        for (auto b : d_.Header) out_.u8(b);
        blockHeader(d_.FileHeader);
        blockHeader(d_.MainBlockHeader);
        string(d_.colorsname);
        string(d_.CharsName);
        string(d_.fontname);
        out_.u16(d_.fontstyle);
        out_.u16(d_.fontCharset);
        out_.i32(d_.usedColors);
        out_.u32(d_.fWhite);
        out_.u32(d_.fBlack);
        out_.i32(d_.width);
        out_.i32(d_.height);
        string(d_.Title);
        string(d_.Description);
        string(d_.tfontname);
        out_.i32(d_.tfontSize);
        out_.u16(d_.TFontStyle);
        out_.u16(d_.TFontCharset);
        string(d_.cfontname);
        out_.i32(d_.cfontSize);
        out_.u16(d_.cfontStyle);
        out_.u16(d_.cfontCharset);
        if (v_ >= 1) {
            out_.f64(d_.stitchLen);
            out_.f64(d_.stitchBaseLen);
        }
        if (v_ >= 2) color(static_cast<TAlphaColor>(d_.bg));
        if (v_ >= 3) out_.f64(d_.stitchBackLen);
        if (v_ >= 7) out_.f64(d_.designGrid);
        if (v_ >= 10) string(d_.SaveDateTime);
        if (v_ >= 8) {
            // Eleven Int32s in this fixed order. The picture flags and sizes here decide which
            // picture blocks write() adds.
            for (std::int32_t value :
                 {d_.colorCompareMethod, d_.ditherMethod, d_.ditherStrength, d_.ditherThreshold,
                  d_.ditherBrightDarkSoft, d_.origPictureAvailable, d_.ghostPictureAvailable,
                  d_.origPictureWidth, d_.origPictureHeight, d_.ghostPictureWidth,
                  d_.ghostPictureHeight}) {
                out_.i32(value);
            }
        }
    }

    void writeColors() {
        blockHeader(d_.ColorsBlockHeader);
        out_.i32(static_cast<std::int32_t>(d_.Colors.size()));
        for (const auto& [key, c] : d_.Colors) {
            string(c.colorName);
            // The colour block header's own version, not the main version, picks text or Int32
            // thread numbers.
            if (d_.ColorsBlockHeader.version > 0) {
                string(c.colorID);
            } else {
                out_.i32(numberOf(c.colorID));
            }
            color(c.matchColor);
            out_.i32(c.charID);
            if (v_ >= 9) {
                string(c.colorPalette);
                string(c.colorSeries);
                out_.u16(c.colorType);
                out_.u16(c.symbolCode);
                string(c.symbolFont);
                out_.u16(c.symbolFontCharSet);
                out_.u16(c.symbolWeight);
                color(c.symbolColor);
            }
        }
    }

    // Accepts only canonical decimal numbers. "310" gives 310. "0310" fails because to_string
    // gives "310". "B5200" fails because parsing stops before the end. A value out of Int32 range
    // fails through ec.
    std::int32_t numberOf(const std::string& id) const {
        std::int32_t value = 0;
        const auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), value);
        if (ec != std::errc() || end != id.data() + id.size() || std::to_string(value) != id) {
            throw DesignWriteError("a color block of version 0 cannot hold the thread number \"" +
                                   id + "\"");
        }
        return value;
    }

    void writeBackStitches() {
        blockHeader(d_.BackStitchesBlockHeader);
        out_.i32(static_cast<std::int32_t>(d_.BackStitches.size()));
        // Versions 3 to 5 use cell-corner coordinates. From version 6 on, the half-cell lattice
        // points are written unchanged.
        const bool onCellCorners = v_ <= 5;
        for (const auto& s : d_.BackStitches) {
            if (onCellCorners) {
                cornerPoint(s.FromPoint);
                cornerPoint(s.ToPoint);
            } else {
                point(s.FromPoint);
                point(s.ToPoint);
            }
            color(s.Color);
        }
    }

    // Versions 3 to 5 store back stitch points on the cell corners (half the coordinates).
    void cornerPoint(const TPoint& p) {
        // (4, 6) is written as (2, 3). (3, 6) lies between corners and is refused.
        if (p.X % 2 != 0 || p.Y % 2 != 0) refuse("a back stitch point off the cell corners");
        out_.i32(p.X / 2);
        out_.i32(p.Y / 2);
    }

    // The title block reuses the characters block header.
    void writeTitleBlock() {
        blockHeader(d_.CharactersBlockHeader);
        string(extras_.title);
        out_.i32(static_cast<std::int32_t>(extras_.comments.size()));
        for (const auto& line : extras_.comments) string(line);
    }

    void writeFrenchKnots() {
        blockHeader(d_.FrenchKnotsBlockHeader);
        out_.i32(static_cast<std::int32_t>(d_.frenchKnots.size()));
        for (const auto& k : d_.frenchKnots) {
            point(k.Center);
            color(k.Color);
        }
    }

    // Each Rhodes entry: width, height, colour, stitch count, then From/To point pairs.
    void writeRhodes() {
        blockHeader(d_.RhodesBlockHeader);
        out_.i32(static_cast<std::int32_t>(d_.Rhodes.size()));
        for (const auto& r : d_.Rhodes) {
            out_.i32(r.width);
            out_.i32(r.height);
            color(r.color);
            out_.i32(static_cast<std::int32_t>(r.stitches.size()));
            for (const auto& s : r.stitches) {
                point(s.FromPoint);
                point(s.ToPoint);
            }
        }
    }

    // Row by row, y outer and x inner. The caller passes the size, so the same routine serves the
    // doubled quarter map.
    void cells(const CellMap& map, std::int32_t width, std::int32_t height) {
        for (std::int32_t y = 0; y < height; ++y) {
            for (std::int32_t x = 0; x < width; ++x) out_.i32(map.at(x, y));
        }
    }

    // The product is taken in size_t so a large width * height cannot overflow Int32. Each pixel
    // goes out as 4 little-endian bytes.
    void picture(const DesignPicture& p, std::int32_t width, std::int32_t height,
                 const char* which) {
        if (p.width != width || p.height != height ||
            p.pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
            throw DesignWriteError(std::string("the ") + which +
                                   " picture does not have the size the header gives");
        }
        for (auto pixel : p.pixels) out_.u32(pixel);
    }

    // The ID bytes, then four single bytes, then two Int32 lengths.
    void blockHeader(const TBlockHeader& h) {
        for (auto b : h.ID) out_.u8(b);
        out_.u8(h.version);
        out_.u8(h.compression);
        out_.u8(h.subblocktype);
        out_.u8(h.unused);
        out_.i32(h.LLength);
        out_.i32(h.PLength);
    }

    // The Int32 length prefix counts encoded bytes, which can differ from text.size(). Text that
    // fails to encode or exceeds kMaxDesignStringBytes throws.
    void string(const std::string& text) {
        const auto encoded = EncodeWindows1252(text);
        if (!encoded) throw DesignWriteError("the text \"" + text + "\" is not Windows-1252");
        if (encoded->size() > static_cast<std::size_t>(kMaxDesignStringBytes)) {
            throw DesignWriteError("a text of more than 10000 bytes cannot be stored");
        }
        out_.i32(static_cast<std::int32_t>(encoded->size()));
        out_.raw(*encoded);
    }

    // Windows colour order: red, green, blue, then an unused byte.
    void color(TAlphaColor c) {
        out_.u8(static_cast<std::uint8_t>(c >> 16));
        out_.u8(static_cast<std::uint8_t>(c >> 8));
        out_.u8(static_cast<std::uint8_t>(c));
        out_.u8(0);
    }

    void point(const TPoint& p) {
        out_.i32(p.X);
        out_.i32(p.Y);
    }

    // References only, so the design and extras must outlive the writer. WriteDesignBytes
    // guarantees this by using a temporary.
    const cscFile& d_;
    const DesignFileExtras& extras_;
    const int v_;
    ByteSink out_;
};

}  // namespace

std::vector<std::uint8_t> WriteDesignBytes(const cscFile& design, const DesignFileExtras& extras) {
    return DesignFileWriter(design, extras).write();
}

// All bytes are built before the file is opened, so a DesignWriteError leaves an existing file
// untouched. The single stream check after write also catches a failed open.
void WriteDesignFile(const std::filesystem::path& path, const cscFile& design,
                     const DesignFileExtras& extras) {
    const auto bytes = WriteDesignBytes(design, extras);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    if (!file) throw DesignWriteError("cannot write " + path.string());
}

}  // namespace loomgate::testsupport

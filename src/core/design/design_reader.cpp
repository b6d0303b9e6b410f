/*
 * Turns the bytes of a design file into a cscFile plus the file's title, comments and pictures.
 * DesignFileReader walks the bytes once, front to back, and the main block's version decides which
 * blocks and fields are present. Every bad length, count or size throws DesignReadError through
 * Damaged. Title, comments and pictures gather in ReadExtras and reach the caller only after the
 * whole read succeeds. ReadDesignFileBytes loads a regular file under a byte limit, and
 * ReadDesignFile chains the two.
 */
#include "core/design/design_reader.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>
#include <optional>
#include <utility>

#include "core/design/byte_cursor.h"
#include "core/design/windows1252.h"
#include "core/util/regular_file.h"
#include "core/util/file_names.h"

namespace loomgate {
namespace {

// Stitch and palette colours are read as 0x00RRGGBB and get this alpha; bg masks it off and keeps
// alpha 0.
constexpr TAlphaColor kOpaque = 0xFF000000u;

// Every damage message is kDamagedDesignText followed by the detail, often with the byte offset
// where it was found.
[[noreturn]] void Damaged(const std::string& what) {
    throw DesignReadError(kDamagedDesignText + what);
}

// Everything a read produces besides the design; committed only when the read succeeds.
struct ReadExtras {
    std::string title;
    std::vector<std::string> comments;
    std::optional<DesignPicture> original;
    std::optional<DesignPicture> ghost;
};

// The cursor in_ is never rewound, so a second read on the same reader would start where the first
// one stopped.
class DesignFileReader {
  public:
    explicit DesignFileReader(std::span<const std::uint8_t> bytes) : in_(bytes) {}

    // Example order for a version 4 file: header, characters block, colours, cells, back stitches
    // with doubled points, quarter map, Rhodes stitches; there is no title block, no French knots
    // and no picture.
    cscFile read(ReadExtras& extras) {
        if (in_.size() == 0) throw DesignReadError(kEmptyDesignText);
        cscFile design;
        readHeader(design);
        const int v = version(design);
        // Before version 9 a characters block follows the header; for versions 5 to 8
        // readTitleBlock later replaces this header with the title block's.
        if (v < 9) {
            design.CharactersBlockHeader = blockHeader();
            design.characters = string();
        }
        readColors(design, v);
        design.PixelsBlockHeader = blockHeader();
        design.Pixels = cellMap(design.width, design.height);
        requireBlockEnd("cell block");
        // Versions 3 to 5 get their back stitch points doubled, so a stored (3, 4) becomes (6, 8).
        if (v >= 3) readBackStitches(design, v <= 5);
        if (v >= 4) {
            design.QuarterStitchesBlockHeader = blockHeader();
            // The quarter map has twice as many positions in each direction: a 10 x 5 design reads
            // 20 x 10 values, 4 bytes each.
            design.QuarterStitchesPixels = cellMap(2 * design.width, 2 * design.height);
            requireBlockEnd("quarter stitch block");
        }
        if (v >= 5) readTitleBlock(design, extras);
        if (v >= 6) readFrenchKnots(design);
        readRhodes(design);
        // The original picture takes the design's cell size, not origPictureWidth and
        // origPictureHeight; the ghost takes its stored size, which readPictureSettings has
        // checked.
        if (v >= 8 && design.origPictureAvailable > 0) {
            design.OrigPictureBlockHeader = blockHeader();
            extras.original = picture(design.width, design.height);
        }
        if (v >= 8 && design.ghostPictureAvailable > 0) {
            design.GhostBitmapPictureBlockHeader = blockHeader();
            extras.ghost = picture(design.ghostPictureWidth, design.ghostPictureHeight);
        }
        return design;
    }

  private:
    static int version(const cscFile& design) { return design.MainBlockHeader.version; }

    // The cells (and from version 4 the quarter positions) must be in the file: a file that
    // ends before the last byte of such a block is cut off, not a design with empty cells.
    void requireBlockEnd(const char* block) {
        if (in_.offset() <= in_.size()) return;
        Damaged("the file ends at byte " + std::to_string(in_.size()) + ", before the end of its " +
                block + " at byte " + std::to_string(in_.offset()));
    }

    void readHeader(cscFile& d) {
        in_.raw(4);  // signature: any value is accepted and none is kept
        d.FileHeader = blockHeader();
        d.MainBlockHeader = blockHeader();
        const int v = version(d);
        d.colorsname = string();
        d.CharsName = string();
        d.fontname = string();
        d.fontstyle = in_.u16();
        d.fontCharset = in_.u16();
        d.usedColors = in_.i32();
        d.fWhite = in_.u32();
        d.fBlack = in_.u32();
        // Each side must lie in 0..kMaxDesignSide, and the cell count is multiplied in 64 bits, so
        // two large sides cannot overflow before the comparison.
        d.width = side("width", in_.i32());
        d.height = side("height", in_.i32());
        if (std::int64_t{d.width} * d.height > kMaxDesignCells) {
            Damaged(std::to_string(d.width) + " x " + std::to_string(d.height) +
                    " cells are above " + std::to_string(kMaxDesignCells));
        }
        d.Title = string();
        d.Description = string();
        d.tfontname = string();
        d.tfontSize = in_.i32();
        d.TFontStyle = in_.u16();
        d.TFontCharset = in_.u16();
        d.cfontname = string();
        d.cfontSize = in_.i32();
        d.cfontStyle = in_.u16();
        d.cfontCharset = in_.u16();
        if (v >= 1) {
            d.stitchLen = in_.f64();
            d.stitchBaseLen = in_.f64();
        }
        if (v >= 2) d.bg = static_cast<std::int32_t>(color() & 0x00FFFFFFu);
        if (v >= 3) d.stitchBackLen = in_.f64();
        if (v >= 7) d.designGrid = in_.f64();
        d.SaveDateTime = v >= 10 ? string() : kUnknownSaveDateTime;
        if (v >= 8) readPictureSettings(d);
    }

    void readPictureSettings(cscFile& d) {
        d.colorCompareMethod = in_.i32();
        d.ditherMethod = in_.i32();
        d.ditherStrength = in_.i32();
        d.ditherThreshold = in_.i32();
        d.ditherBrightDarkSoft = in_.i32();
        d.origPictureAvailable = in_.i32();
        d.ghostPictureAvailable = in_.i32();
        d.origPictureWidth = in_.i32();
        d.origPictureHeight = in_.i32();
        d.ghostPictureWidth = in_.i32();
        d.ghostPictureHeight = in_.i32();
        // Only a ghost picture that will be read has its size checked; a negative side would turn
        // into a huge unsigned count in picture.
        if (d.ghostPictureAvailable <= 0) return;
        const std::string size =
            std::to_string(d.ghostPictureWidth) + " x " + std::to_string(d.ghostPictureHeight);
        if (d.ghostPictureWidth < 0 || d.ghostPictureHeight < 0) {
            Damaged("negative ghost picture size " + size);
        }
        if (std::int64_t{d.ghostPictureWidth} * d.ghostPictureHeight > kMaxGhostPixels) {
            Damaged("ghost picture of " + size + " pixels is above " +
                    std::to_string(kMaxGhostPixels));
        }
    }

    void readColors(cscFile& d, int v) {
        d.ColorsBlockHeader = blockHeader();
        // A colours block above version 0 stores each colour number as text; version 0 stores an
        // int32, which is turned into decimal text.
        const bool numberAsText = d.ColorsBlockHeader.version > 0;
        const std::int32_t n = count("color count");
        // The loop stops at the end of the data, so a cut-off file gives fewer colours than its
        // count, with no error. Each colour is keyed and ordered by its position k, so the keys
        // run 0..n-1 without gaps.
        for (std::int32_t k = 0; k < n && !in_.atEnd(); ++k) {
            TColorInfo c;
            c.colorName = string();
            c.colorID = numberAsText ? string() : std::to_string(in_.i32());
            c.matchColor = kOpaque | color();
            c.charID = in_.i32();
            if (v >= 9) {
                c.colorPalette = string();
                c.colorSeries = string();
                c.colorType = in_.u16();
                c.symbolCode = in_.u16();
                c.symbolFont = normalisedSymbolFont(string());
                c.symbolFontCharSet = in_.u16();
                c.symbolWeight = in_.u16();
                c.symbolColor = kOpaque | color();
            }
            c.orderID = k;
            d.Colors.emplace(k, std::move(c));
        }
    }

    // Any font other than these two names, the empty name included, becomes Verdana.
    static std::string normalisedSymbolFont(std::string font) {
        if (font == "KestrunArtSymbols200" || font == "Arial") return font;
        return "Verdana";
    }

    void readBackStitches(cscFile& d, bool onCellCorners) {
        d.BackStitchesBlockHeader = blockHeader();
        const std::int32_t n = count("back stitch count");
        const std::int32_t scale = onCellCorners ? 2 : 1;
        for (std::int32_t i = 0; i < n && !in_.atEnd(); ++i) {
            TBackStitch s;
            s.FromPoint = point(scale);
            s.ToPoint = point(scale);
            s.Color = kOpaque | color();
            d.BackStitches.push_back(s);
        }
    }

    // The title and comments go to extras, not to the design.
    void readTitleBlock(cscFile& d, ReadExtras& extras) {
        d.CharactersBlockHeader = blockHeader();
        extras.title = string();
        const std::int32_t n = count("comment count");
        for (std::int32_t i = 0; i < n && !in_.atEnd(); ++i) extras.comments.push_back(string());
    }

    void readFrenchKnots(cscFile& d) {
        d.FrenchKnotsBlockHeader = blockHeader();
        const std::int32_t n = count("French knot count");
        for (std::int32_t i = 0; i < n && !in_.atEnd(); ++i) {
            TFrenchKnot knot;
            knot.Center = point(1);
            knot.Color = kOpaque | color();
            d.frenchKnots.push_back(knot);
        }
    }

    void readRhodes(cscFile& d) {
        d.RhodesBlockHeader = blockHeader();
        const std::int32_t n = count("Rhodes stitch count");
        for (std::int32_t i = 0; i < n && !in_.atEnd(); ++i) {
            TRhode rhode;
            // Width and height are kept unchecked. Each segment takes the Rhodes stitch's colour,
            // and name, index and original keep their defaults.
            rhode.width = in_.i32();
            rhode.height = in_.i32();
            rhode.color = kOpaque | color();
            const std::int32_t segments = count("Rhodes segment count");
            for (std::int32_t s = 0; s < segments && !in_.atEnd(); ++s) {
                TBackStitch segment;
                segment.FromPoint = point(1);
                segment.ToPoint = point(1);
                segment.Color = rhode.color;
                rhode.stitches.push_back(segment);
            }
            d.Rhodes.push_back(std::move(rhode));
        }
    }

    CellMap cellMap(std::int32_t width, std::int32_t height) {
        CellMap map(width, height);
        // Row by row, one 4-byte value per position. Only the low 16 bits count, so 0x0000FFFF and
        // 0xABCDFFFF both become -1, the map's empty entry.
        for (std::int32_t y = 0; y < height; ++y) {
            for (std::int32_t x = 0; x < width; ++x) {
                // The low 16 bits, read as a signed number, are the colour index.
                map.set(x, y, static_cast<std::int16_t>(in_.u32() & 0xFFFFu));
            }
        }
        return map;
    }

    // Reads width x height raw 32-bit pixels without reordering their bytes as color does; both
    // callers pass sizes already bounded by kMaxDesignCells or kMaxGhostPixels.
    DesignPicture picture(std::int32_t width, std::int32_t height) {
        DesignPicture p;
        p.width = width;
        p.height = height;
        const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        p.pixels.reserve(n);
        for (std::size_t i = 0; i < n; ++i) p.pixels.push_back(in_.u32());
        return p;
    }

    // A block header is 16 bytes: four ID bytes, four single bytes and two int32 lengths. The
    // lengths are kept but never move the cursor; positions follow only from the fields read.
    TBlockHeader blockHeader() {
        TBlockHeader h;
        for (auto& b : h.ID) b = in_.u8();
        h.version = in_.u8();
        h.compression = in_.u8();
        h.subblocktype = in_.u8();
        h.unused = in_.u8();
        h.LLength = in_.i32();
        h.PLength = in_.i32();
        return h;
    }

    // A text is an int32 byte length followed by that many Windows-1252 bytes, and a length of 0
    // gives an empty string. A reported offset is that of the length field.
    std::string string() {
        const std::size_t at = in_.offset();
        const std::int32_t n = in_.i32();
        if (n < 0)
            Damaged("negative text length " + std::to_string(n) + " at byte " + std::to_string(at));
        if (n > kMaxDesignStringBytes) {
            Damaged("text length " + std::to_string(n) + " at byte " + std::to_string(at) +
                    " is above " + std::to_string(kMaxDesignStringBytes));
        }
        return DecodeWindows1252(in_.raw(static_cast<std::size_t>(n)));
    }

    // A count is checked only for its sign; a large count is held in check by the callers' loops,
    // which stop at the end of the data.
    std::int32_t count(const char* what) {
        const std::size_t at = in_.offset();
        const std::int32_t n = in_.i32();
        if (n < 0) {
            Damaged(std::string("negative ") + what + " " + std::to_string(n) + " at byte " +
                    std::to_string(at));
        }
        return n;
    }

    static std::int32_t side(const char* what, std::int32_t value) {
        if (value < 0) Damaged(std::string("negative ") + what + " " + std::to_string(value));
        if (value > kMaxDesignSide) {
            Damaged(std::string(what) + " " + std::to_string(value) + " is above " +
                    std::to_string(kMaxDesignSide));
        }
        return value;
    }

    // A colour in Windows order (red, green, blue, ignored) as 0x00RRGGBB.
    TAlphaColor color() {
        const std::uint32_t raw = in_.u32();
        // Example: raw 0x00332211 gives r 0x11, g 0x22 and b 0x33, and returns 0x00112233.
        const std::uint32_t r = raw & 0xFF, g = (raw >> 8) & 0xFF, b = (raw >> 16) & 0xFF;
        return (r << 16) | (g << 8) | b;
    }

    TPoint point(std::int32_t scale) {
        // The product is taken in unsigned 32 bits, so a coordinate too large to double wraps
        // modulo 2^32 instead of overflowing a signed value.
        TPoint p;
        p.X = static_cast<std::int32_t>(static_cast<std::uint32_t>(in_.i32()) *
                                        static_cast<std::uint32_t>(scale));
        p.Y = static_cast<std::int32_t>(static_cast<std::uint32_t>(in_.i32()) *
                                        static_cast<std::uint32_t>(scale));
        return p;
    }

    ByteCursor in_;
};

std::string TooLargeMessage(std::uintmax_t size, std::uintmax_t limit) {
    return std::string(kDesignTooLargeText) + " " + std::to_string(size) + " bytes, at most " +
           std::to_string(limit);
}

}  // namespace

std::string DesignTooLargeMessage(std::uintmax_t size) {
    return TooLargeMessage(size, kMaxDesignFileBytes);
}

cscFile ReadDesignBytes(std::span<const std::uint8_t> bytes, TStitch& model,
                        DesignPictures& pictures) {
    if (bytes.size() > kMaxDesignFileBytes)
        throw DesignReadError(TooLargeMessage(bytes.size(), kMaxDesignFileBytes));
    // A throw leaves model and pictures unchanged. After a success the title is replaced, the
    // comments are appended to those already in model, and each picture is replaced only when the
    // file held one.
    ReadExtras extras;
    cscFile design = DesignFileReader(bytes).read(extras);
    model.Title = std::move(extras.title);
    for (auto& line : extras.comments) model.comment.push_back(std::move(line));
    if (extras.original) pictures.OriginalDownsizedBitmap = std::move(*extras.original);
    if (extras.ghost) pictures.GhostBitmap = std::move(*extras.ghost);
    return design;
}

std::vector<std::uint8_t> ReadDesignFileBytes(const std::filesystem::path& path,
                                              std::uintmax_t maxBytes) {
    const std::string quoted = "\"" + PathText(path) + "\"";
    auto fail = [&](const char* what, int error) {
        throw DesignReadError(std::string(what) + " " + quoted + ": " +
                              std::generic_category().message(error));
    };
    // Only a regular file is opened: a pipe or a device would never give a design's end.
    std::error_code ec;
    const FileHandle file = OpenRegularFile(path, ec);
    // OpenRegularFile reporting invalid_argument means the path is not a regular file, and that
    // case gets its own message; any other failure carries the system's error text.
    if (ec == std::errc::invalid_argument)
        throw DesignReadError(std::string(kCannotOpenDesignText) + " " + quoted + ": " +
                              kNotRegularFileText);
    if (!file) fail(kCannotOpenDesignText, ec.value());
    // The size is known before anything is read; the reading below stops at the limit too, for
    // a file that grows meanwhile.
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    // When the size cannot be queried, neither the early check nor the reserve happens, and only
    // the loop's check applies.
    if (!ec && size > maxBytes) throw DesignReadError(TooLargeMessage(size, maxBytes));
    std::vector<std::uint8_t> bytes;
    if (!ec) bytes.reserve(static_cast<std::size_t>(size));
    std::uint8_t chunk[65536];
    // Reads 64 KiB at a time. A short read ends the loop, at end of file or on an error, which
    // ferror tells apart. The limit is checked after each chunk, so the size in the message is the
    // amount read so far, at most 64 KiB above the limit.
    while (true) {
        // errno is cleared so that a value found after a failed read comes from fread; a failure
        // that sets none is reported as EIO.
        errno = 0;
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, file.get());
        bytes.insert(bytes.end(), chunk, chunk + got);
        if (bytes.size() > maxBytes) throw DesignReadError(TooLargeMessage(bytes.size(), maxBytes));
        if (got < sizeof chunk) break;
    }
    if (std::ferror(file.get())) fail(kCannotReadDesignText, errno != 0 ? errno : EIO);
    return bytes;
}

cscFile ReadDesignFile(const std::filesystem::path& path, TStitch& model,
                       DesignPictures& pictures) {
    return ReadDesignBytes(ReadDesignFileBytes(path, kMaxDesignFileBytes), model, pictures);
}

}  // namespace loomgate

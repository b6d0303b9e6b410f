/*
 * Decodes stitch files in the PES, PEC, JEF, VP3, DST, EXP and XXX layouts, plus INF thread lists,
 * into one common list of commands with absolute positions. Each decoder checks header fields
 * against what the stitch data implies and throws DecodeError, prefixed with the format name, at
 * the first mismatch. A Reader walks the bytes with bounds-checked little- and big-endian reads.
 * Each decoder adds relative moves into x and y, tracks an Extent of the positions reached, and
 * compares counts, extents and colour blocks once the data ends.
 */
#include "support/stitch_decoders.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

namespace loomgate::testsupport {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Holds only a reference to the bytes, so the vector must outlive the Reader. Every read advances
// pos_, and a read past the end throws through Fail, so decoders never test bounds before reading.
class Reader {
  public:
    Reader(const Bytes& b, const char* format) : b_(b), format_(format) {}

    std::size_t pos() const { return pos_; }
    std::size_t size() const { return b_.size(); }
    bool atEnd() const { return pos_ >= b_.size(); }
    void seek(std::size_t p) {
        // Seeking exactly to the end is allowed; only offsets past it fail.
        if (p > b_.size()) Fail("offset " + std::to_string(p) + " beyond the end");
        pos_ = p;
    }

    std::uint8_t u8() {
        if (pos_ >= b_.size()) Fail("unexpected end of file at offset " + std::to_string(pos_));
        return b_[pos_++];
    }
    std::int8_t i8() { return static_cast<std::int8_t>(u8()); }
    std::uint16_t u16le() {
        // The low byte is read in its own statement, so the byte order is fixed: bytes 34 12 give
        // 0x1234.
        const std::uint16_t lo = u8();
        return static_cast<std::uint16_t>(lo | (u8() << 8));
    }
    std::uint16_t u16be() {
        const std::uint16_t hi = u8();
        return static_cast<std::uint16_t>((hi << 8) | u8());
    }
    std::uint32_t u24le() {
        // Bytes 01 02 03 give 0x030201.
        const std::uint32_t lo = u16le();
        return lo | (std::uint32_t{u8()} << 16);
    }
    std::uint32_t u32le() {
        const std::uint32_t lo = u16le();
        return lo | (std::uint32_t{u16le()} << 16);
    }
    std::uint32_t u32be() {
        // Bytes 12 34 56 78 give 0x12345678.
        const std::uint32_t hi = u16be();
        return (hi << 16) | u16be();
    }
    std::int32_t i32le() { return static_cast<std::int32_t>(u32le()); }
    std::int32_t i32be() { return static_cast<std::int32_t>(u32be()); }
    std::int16_t i16be() { return static_cast<std::int16_t>(u16be()); }

    std::string text(std::size_t n) {
        std::string s;
        // Reads byte by byte, so a short file fails at the first missing byte with that byte's
        // offset.
        for (std::size_t i = 0; i < n; ++i) s += static_cast<char>(u8());
        return s;
    }

    // Reads the bytes of a hex-free literal and fails unless they match.
    void expect(std::initializer_list<std::uint8_t> want, const char* what) {
        for (std::uint8_t w : want) {
            // The offset is taken before each byte, so the message names the first byte that
            // differs.
            const std::size_t at = pos_;
            if (u8() != w)
                Fail(std::string(what) + " does not match at offset " + std::to_string(at));
        }
    }
    void expectText(std::string_view want, const char* what) {
        // Unlike expect, a mismatch reports the offset where the whole text starts.
        const std::size_t at = pos_;
        if (text(want.size()) != want)
            Fail(std::string(what) + " does not match at offset " + std::to_string(at));
    }

    [[noreturn]] void Fail(const std::string& why) const {
        // Throws DecodeError with the format name first, for example "JEF: date is not 14 digits".
        throw DecodeError(std::string(format_) + ": " + why);
    }

  private:
    const Bytes& b_;
    const char* format_;
    std::size_t pos_ = 0;
};

struct Extent {
    std::int64_t minX = 0, maxX = 0, minY = 0, maxY = 0;
    bool any = false;
    void add(std::int64_t x, std::int64_t y) {
        // The first point sets all four bounds; before any add, all bounds are 0 and any is false.
        if (!any) {
            minX = maxX = x;
            minY = maxY = y;
            any = true;
        }
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
};

void Check(const Reader& r, bool ok, const std::string& what) {
    if (!ok) r.Fail(what);
}

std::string Num(std::int64_t v) { return std::to_string(v); }

// ---- PES ----

std::int64_t SignExtend(std::int64_t v, int bits) {
    // Treats bit bits-1 as the sign. With 7 bits, 0x7F gives (127 ^ 64) - 64 = -1, while 0x3F
    // stays 63.
    const std::int64_t m = std::int64_t{1} << (bits - 1);
    return (v ^ m) - m;
}

// One coordinate: long form (flag bits in the high nibble) or 7-bit short form.
std::int64_t ReadPecValue(Reader& r, std::uint8_t first, std::uint8_t& flags) {
    // With the top bit set, the value spans 12 bits over two bytes and bits 4 to 6 are ORed into
    // flags. First byte 0x8F and next byte 0xF6 give 0xFF6, which is -10. Otherwise the single
    // byte is a 7-bit value.
    if (first & 0x80) {
        flags |= first & 0x70;
        return SignExtend(((first & 0x0F) << 8) | r.u8(), 12);
    }
    return SignExtend(first, 7);
}

// Expected bytes of the first four rows of every thumbnail; CheckBlankThumbnail reuses them
// mirrored for the last four rows.
const std::uint8_t kThumbnailRows[4][6] = {{0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
                                           {0xF0, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F},
                                           {0x08, 0x00, 0x00, 0x00, 0x00, 0x10},
                                           {0x04, 0x00, 0x00, 0x00, 0x00, 0x20}};

void CheckBlankThumbnail(Reader& r) {
    // 38 rows of 6 bytes, 228 bytes per thumbnail. Row r is compared with table row min(r, 37 -
    // r), so row 36 uses table row 1. Rows 4 to 33 must be 0x02, four zeros and 0x40.
    for (int row = 0; row < 38; ++row) {
        const int mirror = std::min(row, 37 - row);
        const std::uint8_t* want = mirror < 4 ? kThumbnailRows[mirror] : nullptr;
        for (int i = 0; i < 6; ++i) {
            const std::uint8_t side = i == 0 ? 0x02 : i == 5 ? 0x40 : 0x00;
            const std::uint8_t expected = want ? want[i] : side;
            if (r.u8() != expected) r.Fail("thumbnail row " + Num(row) + " is not the blank frame");
        }
    }
}

}  // namespace

const char* DecodedOpName(DecodedOp op) {
    switch (op) {
        case DecodedOp::Stitch: return "Stitch";
        case DecodedOp::Jump: return "Jump";
        case DecodedOp::Trim: return "Trim";
        case DecodedOp::ColorChange: return "ColorChange";
        case DecodedOp::End: return "End";
    }
    // Reached only for a value outside the five enumerators.
    return "?";
}

std::vector<std::size_t> StitchesWithoutNeedleDrop(const std::vector<DecodedCommand>& commands) {
    std::vector<std::size_t> unlaid;
    // The needle counts as up before the first command, with the position at (0, 0).
    bool needleDown = false;
    std::int64_t x = 0, y = 0;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const DecodedCommand& c = commands[i];
        if (c.op == DecodedOp::Stitch) {
            // A stitch is reported when it follows a jump, trim, colour change or the start, and
            // moves away from the previous position. For Jump (5,5), Stitch (5,5), Stitch (6,5),
            // Jump (9,9), Stitch (10,9), only index 4 is reported.
            if (!needleDown && (c.x != x || c.y != y)) unlaid.push_back(i);
            needleDown = true;
        } else if (c.op != DecodedOp::End) {
            needleDown = false;
        }
        x = c.x;
        y = c.y;
    }
    return unlaid;
}

std::string DescribeCommands(const std::vector<DecodedCommand>& commands) {
    std::string s;
    for (const DecodedCommand& c : commands) {
        s += DecodedOpName(c.op);
        // One line per command, such as "Jump 5 -3".
        s += ' ' + Num(c.x) + ' ' + Num(c.y) + '\n';
    }
    return s;
}

namespace {

// The PEC section from the reader's position to the end of the file.
DecodedStitchFile DecodePecSection(Reader& r, const Bytes& bytes) {
    DecodedStitchFile out;
    // Everything below is relative to the section start, which is offset 8 in a PEC file and 22 in
    // a PES file.
    const std::size_t sectionStart = r.pos();
    r.expectText("LA:MultiColors     \r", "PEC label");
    r.expectText(std::string(12, ' '), "PEC header");
    r.expect({0xFF, 0x00, 0x06, 0x26}, "PEC header");
    r.expectText(std::string(12, ' '), "PEC header");
    // The count byte holds the number of colour blocks minus one, so 0 means one block.
    const std::size_t blocks = std::size_t{r.u8()} + 1;
    for (std::size_t i = 0; i < blocks; ++i) out.colorIds.push_back(r.u8());
    r.expectText(std::string(463 - blocks, ' '), "PEC header padding");
    // 20 label bytes, 12 spaces, 4 fixed bytes, 12 spaces and the count byte make 49 bytes. The
    // blocks colour bytes plus 463 - blocks spaces bring the header to 512.
    Check(r, r.pos() == sectionStart + 512, "PEC header is not 512 bytes");

    const std::size_t blockStart = r.pos();
    r.expect({0x00, 0x00}, "stitch block start");
    // The block length counts from blockStart, the first of the two zero bytes, not from after the
    // length field.
    const std::uint32_t blockLength = r.u24le();
    r.expect({0x31, 0xFF, 0xF0}, "stitch block tag");
    const std::uint16_t width = r.u16le(), height = r.u16le();
    Check(r, r.u16le() == 480 && r.u16le() == 432, "stitch block constants 480, 432");
    const std::uint16_t originX = r.u16be(), originY = r.u16be();
    const std::size_t dataEnd = blockStart + blockLength;
    Check(r, dataEnd <= bytes.size(), "stitch block length beyond the file");

    std::int64_t x = 0, y = 0;
    Extent moved;
    bool toggle = false;
    std::size_t colorChanges = 0;
    // Runs to dataEnd even after FF; the check after the loop requires FF to be the last command.
    while (r.pos() < dataEnd) {
        const std::uint8_t b = r.u8();
        if (b == 0xFF) {
            out.commands.push_back({DecodedOp::End, x, y});
        } else if (b == 0xFE) {
            r.expect({0xB0}, "colour change");
            // The byte after FE B0 must alternate 0x02, 0x01, 0x02 and so on, starting with 0x02.
            Check(r, r.u8() == (toggle ? 0x01 : 0x02), "colour change toggle");
            toggle = !toggle;
            ++colorChanges;
            out.commands.push_back({DecodedOp::ColorChange, x, y});
        } else {
            std::uint8_t flags = 0;
            const std::int64_t dx = ReadPecValue(r, b, flags);
            // The y byte picks its own short or long form; both values OR their flags into the
            // same byte.
            const std::int64_t dy = ReadPecValue(r, r.u8(), flags);
            // Both values may carry the same flag, but a 0x20 on one and a 0x40 on the other give
            // 0x60 and fail.
            Check(r, flags == 0 || flags == 0x20 || flags == 0x40, "mixed move flags");
            x += dx;
            y += dy;
            // Only positions reached by moves enter the extent; the start (0, 0) does not, unlike
            // the JEF, VP3, DST and XXX decoders.
            moved.add(x, y);
            out.commands.push_back({flags == 0x20   ? DecodedOp::Jump
                                    : flags == 0x40 ? DecodedOp::Trim
                                                    : DecodedOp::Stitch,
                                    x, y});
        }
    }
    Check(r, r.pos() == dataEnd, "stitch data runs past the block length");
    Check(r, !out.commands.empty() && out.commands.back().op == DecodedOp::End,
          "stitch data does not end with FF");
    Check(r, colorChanges + 1 == blocks,
          "colour count byte says " + Num(blocks) + " blocks, data has " + Num(colorChanges + 1));
    // Width and height are the spans of the moved positions, e.g. x from -12 to 30 gives width 42.
    Check(r, width == moved.maxX - moved.minX && height == moved.maxY - moved.minY,
          "header extent " + Num(width) + " x " + Num(height) + " differs from the stitches' " +
              Num(moved.maxX - moved.minX) + " x " + Num(moved.maxY - moved.minY));
    // The origin fields carry the negated minimum position in their low 12 bits, under fixed high
    // bits.
    Check(r,
          originX == (0x9000 | (static_cast<std::uint32_t>(-moved.minX) & 0x0FFF)) &&
              originY == (0x9000 | (static_cast<std::uint32_t>(-moved.minY) & 0x0FFF)),
          "origin fields do not match the minimum position");
    // One thumbnail for the whole design and one per colour block.
    for (std::size_t i = 0; i < blocks + 1; ++i) CheckBlankThumbnail(r);
    r.expect({0x01, 0x05, 0x38, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20}, "trailer");
    Check(r, r.atEnd(), "bytes after the trailer");
    out.colorBlocks = blocks;
    return out;
}

}  // namespace

// 8 signature bytes, the 4-byte offset and 10 zero bytes end at offset 22, so the PEC section must
// follow immediately.
DecodedStitchFile DecodePes(const Bytes& bytes) {
    Reader r(bytes, "PES");
    r.expectText("#PES0001", "signature");
    Check(r, r.u32le() == 22, "PEC offset is not 22");
    r.expect({0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "signature padding");
    return DecodePecSection(r, bytes);
}

DecodedStitchFile DecodePec(const Bytes& bytes) {
    Reader r(bytes, "PEC");
    r.expectText("#PEC0001", "signature");
    return DecodePecSection(r, bytes);
}

// ---- JEF ----

namespace {

// The first bound that holds wins. A 400 x 600 extent fails the first test on height and gets 3;
// 1300 x 1500 gets 2; anything reaching 2000 on either axis gets 0.
std::int32_t JefHoopCodeFor(std::int64_t w, std::int64_t h) {
    if (w < 500 && h < 500) return 1;
    if (w < 1260 && h < 1100) return 3;
    if (w < 1400 && h < 2000) return 2;
    if (w < 2000 && h < 2000) return 4;
    return 0;
}

void CheckEdges(Reader& r, std::int64_t x, std::int64_t y) {
    // When either coordinate is negative, both values in the group must be -1. Each group holds
    // the same pair twice.
    const bool fits = x >= 0 && y >= 0;
    for (int k = 0; k < 2; ++k) {
        Check(r, r.i32le() == (fits ? x : -1) && r.i32le() == (fits ? y : -1), "hoop edge group");
    }
}

}  // namespace

DecodedStitchFile DecodeJef(const Bytes& bytes) {
    // Fields are read in order and never by seeking to dataOffset; the offset check below proves
    // the two agree.
    Reader r(bytes, "JEF");
    DecodedStitchFile out;
    const std::int32_t dataOffset = r.i32le();
    Check(r, r.i32le() == 20, "second field is not 20");
    // The 14 date characters are kept in the result and must all be digits.
    out.jefDate = r.text(14);
    Check(r,
          std::all_of(out.jefDate.begin(), out.jefDate.end(),
                      [](char c) { return c >= '0' && c <= '9'; }),
          "date is not 14 digits");
    r.expect({0, 0}, "bytes after the date");
    const std::int32_t n = r.i32le();
    // The fixed header is 116 bytes: 4+4+14+2+4+4+4, plus 16 for the half extents and 4 edge
    // groups of 16. The colour id table and the thread type table add 4 bytes per colour each, so
    // stitches start at 116 + 8n.
    Check(r, n >= 1 && dataOffset == 116 + 8 * n, "data offset does not match the colour count");
    const std::int32_t points = r.i32le();
    out.jefHoopCode = r.i32le();
    const std::int32_t halfW = r.i32le(), halfH = r.i32le();
    Check(r, r.i32le() == halfW && r.i32le() == halfH, "half extents repeated");
    // Half extents of 300 x 600 give 250 and -50 here, so this group must hold -1, -1 twice.
    CheckEdges(r, 550 - halfW, 550 - halfH);
    CheckEdges(r, 250 - halfW, 250 - halfH);
    CheckEdges(r, 700 - halfW, 1000 - halfH);
    CheckEdges(r, 700 - halfW, 1000 - halfH);
    for (std::int32_t i = 0; i < n; ++i) out.colorIds.push_back(r.i32le());
    for (std::int32_t i = 0; i < n; ++i) Check(r, r.i32le() == 13, "thread type is not 13");

    std::int64_t x = 0, y = 0;
    Extent all;
    // The extent includes the start point, so width and height always cover (0, 0).
    all.add(0, 0);
    std::size_t units = 0, colorChanges = 0;
    // Runs until 80 10; data without that end code fails when u8 reads past the end.
    for (;;) {
        const std::uint8_t b = r.u8();
        if (b != 0x80) {
            // Stored y grows in the other direction, so every y delta is negated.
            x += static_cast<std::int8_t>(b);
            y -= r.i8();
            // units counts two-byte pairs: a stitch is one, an 80 command is two, the closing 80
            // 10 is one.
            ++units;
            out.commands.push_back({DecodedOp::Stitch, x, y});
            all.add(x, y);
            continue;
        }
        const std::uint8_t cmd = r.u8();
        if (cmd == 0x10) {
            ++units;
            out.commands.push_back({DecodedOp::End, x, y});
            break;
        }
        const std::int64_t dx = r.i8();
        const std::int64_t dy = -std::int64_t{r.i8()};
        units += 2;
        if (cmd == 0x01) {
            Check(r, dx == 0 && dy == 0, "colour change that moves");
            ++colorChanges;
            out.commands.push_back({DecodedOp::ColorChange, x, y});
        } else if (cmd == 0x02) {
            const std::size_t at = r.pos();
            // A zero 80 02 move counts as a trim only when the next 8 bytes are two more zero 80
            // 02 moves. Otherwise it stays a plain jump, even a zero one.
            const bool trim = dx == 0 && dy == 0 && at + 8 <= bytes.size() &&
                              std::memcmp(&bytes[at], "\x80\x02\x00\x00\x80\x02\x00\x00", 8) == 0;
            if (trim) {
                r.seek(at + 8);
                // The two extra 4-byte moves add the 4 units that the reader skipped by seeking.
                units += 4;
                out.commands.push_back({DecodedOp::Trim, x, y});
            } else {
                x += dx;
                y += dy;
                out.commands.push_back({DecodedOp::Jump, x, y});
            }
        } else {
            r.Fail("unknown command 80 " + Num(cmd) + " at offset " + Num(r.pos() - 4));
        }
        all.add(x, y);
    }
    Check(r, r.atEnd(), "bytes after 80 10");
    Check(r, static_cast<std::size_t>(points) == units,
          "point count " + Num(points) + ", data has " + Num(units));
    Check(r, static_cast<std::size_t>(n) == colorChanges + 1,
          "colour count does not match the colour changes");
    const std::int64_t width = all.maxX - all.minX, height = all.maxY - all.minY;
    // Halves round down, so a width of 7 must be stored as 3.
    Check(r, halfW == width / 2 && halfH == height / 2, "half extents do not match the stitches");
    Check(r, out.jefHoopCode == JefHoopCodeFor(width, height),
          "hoop code does not match the extent");
    out.colorBlocks = colorChanges + 1;
    return out;
}

// ---- VP3 ----

namespace {

// A 16-bit big-endian byte length followed by that many bytes, taken as text.
std::string ReadText8(Reader& r) { return r.text(r.u16be()); }

void ExpectText16(Reader& r, std::string_view ascii, const char* what) {
    // The length field counts bytes, two per character, and each character must be preceded by a
    // zero byte.
    Check(r, r.u16be() == ascii.size() * 2, std::string(what) + " length");
    for (char c : ascii) r.expect({0x00, static_cast<std::uint8_t>(c)}, what);
}

// Expected both in the file header and in the design block.
constexpr std::string_view kProducer = "Produced by     Software Ltd";

// The tag and length of a nested block; returns the offset its length counts to.
std::size_t OpenBlock(Reader& r, std::uint8_t tag) {
    // The length counts from just after the length field, and the end offset it gives may not lie
    // beyond the file.
    r.expect({0x00, tag, 0x00}, "block tag");
    const std::uint32_t length = r.u32be();
    Check(r, r.pos() + length <= r.size(), "block length beyond the file");
    return r.pos() + length;
}

std::int64_t Whole(const Reader& r, std::int64_t v100, const char* what) {
    // Header and block coordinates are stored times 100; 1500 gives 15, while 1550 fails.
    Check(r, v100 % 100 == 0, std::string(what) + " is not whole tenths of a millimetre");
    return v100 / 100;
}

}  // namespace

DecodedStitchFile DecodeVp3(const Bytes& bytes) {
    Reader r(bytes, "VP3");
    DecodedStitchFile out;
    r.expectText("%vsm%", "signature");
    r.expect({0x00}, "signature");
    ExpectText16(r, kProducer, "producer");
    r.expect({0x00, 0x02, 0x00}, "file tag");
    const std::uint32_t fileLength = r.u32be();
    // The file length counts every byte after the field itself.
    Check(r, r.pos() + fileLength == bytes.size(), "file length field");
    ExpectText16(r, "", "file comment");
    // Header extremes are stored times 100, with y negated.
    const std::int64_t hMaxX = r.i32be(), hNegMinY = r.i32be(), hMinX = r.i32be(),
                       hNegMaxY = r.i32be();
    const std::uint32_t recordCount = r.u32be();
    r.expect({0x00}, "colour count high byte");
    const std::size_t k = r.u8();
    r.expect({0x0C, 0x00, 0x01}, "file header");

    const std::size_t designEnd = OpenBlock(r, 0x03);
    // The design centre, times 100; its y is negated to match the stitch data's direction.
    const std::int64_t cx100 = r.i32be(), cy100 = -std::int64_t{r.i32be()};
    r.expect({0, 0, 0}, "design block");
    const std::int64_t negHalfW = r.i32be(), halfW = r.i32be(), negHalfH = r.i32be(),
                       halfH = r.i32be();
    const std::int64_t w100 = r.i32be(), h100 = r.i32be();
    // The negated half sizes, the half sizes and the full sizes must agree, so an odd width cannot
    // be stored.
    Check(r, negHalfW == -halfW && negHalfH == -halfH && w100 == 2 * halfW && h100 == 2 * halfH,
          "design block sizes");
    ExpectText16(r, "", "design comment");
    r.expect({0x64, 0x64}, "design block");
    Check(r, r.u32be() == 4096 && r.u32be() == 0 && r.u32be() == 0 && r.u32be() == 4096,
          "design block scale fields");
    r.expectText("xxPP", "design block");
    r.expect({0x01, 0x00}, "design block");
    ExpectText16(r, kProducer, "producer");
    Check(r, r.u16be() == k, "colour block count differs from the header");

    std::int64_t x = 0, y = 0;
    Extent all;
    all.add(0, 0);
    std::size_t counted = 0;
    for (std::size_t block = 0; block < k; ++block) {
        // Each block after the first is preceded by a ColorChange, which also counts as a record.
        if (block > 0) {
            out.commands.push_back({DecodedOp::ColorChange, x, y});
            ++counted;
        }
        const std::size_t colorEnd = OpenBlock(r, 0x05);
        // Block starts are stored relative to the centre and times 100; adding cx100 first makes
        // the start absolute.
        const std::int64_t firstX = Whole(r, std::int64_t{r.i32be()} + cx100, "block start x");
        const std::int64_t firstY = Whole(r, -std::int64_t{r.i32be()} + cy100, "block start y");
        Check(r, block > 0 || (firstX == 0 && firstY == 0),
              "first colour block does not start at the origin");
        r.expect({0x01, 0x00}, "thread block");
        DecodedThread t;
        // Three bytes in R, G, B order packed as 0xRRGGBB.
        t.rgb = std::uint32_t{r.u8()} << 16;
        t.rgb |= std::uint32_t{r.u8()} << 8;
        t.rgb |= r.u8();
        r.expect({0x00, 0x00, 0x00, 0x05, 0x28}, "thread block");
        t.threadNo = ReadText8(r);
        t.colorName = ReadText8(r);
        t.paletteName = ReadText8(r);
        out.threads.push_back(t);
        // The block's stored displacement from its first to its last position, checked after the
        // stitches.
        const std::int64_t dispX = Whole(r, r.i32be(), "displacement x");
        const std::int64_t dispY = -Whole(r, r.i32be(), "displacement y");

        const std::size_t stitchEnd = OpenBlock(r, 0x01);
        r.expect({0x0A, 0xF6, 0x00}, "stitch block");
        const std::int64_t prevX = x, prevY = y;
        // Each block restarts at its own stored start, not at the position where the previous
        // block ended.
        x = firstX;
        y = firstY;
        bool empty = true;
        while (r.pos() < stitchEnd) {
            empty = false;
            const std::uint8_t b = r.u8();
            if (b != 0x80) {
                x += static_cast<std::int8_t>(b);
                // Stitch y deltas are taken as stored; only the header, start and displacement
                // values are negated.
                y += r.i8();
                out.commands.push_back({DecodedOp::Stitch, x, y});
            } else {
                const std::uint8_t cmd = r.u8();
                if (cmd == 0x01) {
                    // Long jumps use signed 16-bit big-endian deltas and must be followed by 80
                    // 02.
                    x += r.i16be();
                    y += r.i16be();
                    r.expect({0x80, 0x02}, "jump end");
                    out.commands.push_back({DecodedOp::Jump, x, y});
                } else if (cmd == 0x03) {
                    // 80 03 is the End only as the very last bytes of the last block; anywhere
                    // else it is a trim.
                    const bool end = block + 1 == k && r.pos() == stitchEnd;
                    out.commands.push_back({end ? DecodedOp::End : DecodedOp::Trim, x, y});
                } else {
                    r.Fail("unknown command 80 " + Num(cmd) + " at offset " + Num(r.pos() - 2));
                }
            }
            // Every command but the End is a record and enters the extent.
            if (out.commands.back().op != DecodedOp::End) {
                ++counted;
                all.add(x, y);
            }
        }
        Check(r, r.pos() == stitchEnd, "stitch data runs past its block length");
        // An empty block has displacement 0 and must start at the origin, so its stored
        // displacement has to be zero.
        const std::int64_t lastX = empty ? 0 : x, lastY = empty ? 0 : y;
        Check(r, !empty || (firstX == 0 && firstY == 0),
              "empty colour block does not start at the origin");
        if (empty) {  // nothing sewn: the needle stays where the previous block left it
            x = prevX;
            y = prevY;
        }
        // The check is on a block's own stitches, e.g. a start of (4, 0) with a last point of (10,
        // 3) needs a displacement of (6, 3).
        Check(r, lastX - firstX == dispX && lastY - firstY == dispY, "colour block displacement");
        r.expect({0x00}, "colour block end");
        Check(r, r.pos() == colorEnd, "colour block length");
    }
    Check(r, r.pos() == designEnd && r.atEnd(), "design block length");
    Check(r, recordCount == counted,
          "record count " + Num(recordCount) + ", data has " + Num(counted));
    Check(r,
          hMaxX == all.maxX * 100 && hNegMinY == -all.minY * 100 && hMinX == all.minX * 100 &&
              hNegMaxY == -all.maxY * 100,
          "header extremes do not match the stitches");
    // x from -10 to 30 gives w100 4000 and cx100 = 3000 - 2000 = 1000, the midpoint times 100.
    Check(r, w100 == (all.maxX - all.minX) * 100 && h100 == (all.maxY - all.minY) * 100,
          "design size does not match the stitches");
    Check(r, cx100 == all.maxX * 100 - w100 / 2 && cy100 == all.maxY * 100 - h100 / 2,
          "design centre does not match the stitches");
    out.colorBlocks = k;
    return out;
}

// ---- DST ----

namespace {

// One balanced ternary component of a record: bits (byte, +bit, -bit) for 1, 3, 9, 27, 81.
std::int64_t Ternary(const std::uint8_t (&b)[3], const int (&bits)[5][3]) {
    // Each digit adds its weight when its plus bit is set and subtracts it when its minus bit is
    // set, so the five digits span -121 to 121. Plus bits set for the 1 and 9 digits give 10.
    std::int64_t v = 0, weight = 1;
    for (const auto& d : bits) {
        if (b[d[0]] & (1u << d[1])) v += weight;
        if (b[d[0]] & (1u << d[2])) v -= weight;
        weight *= 3;
    }
    return v;
}

constexpr int kDstX[5][3] = {{0, 0, 1}, {1, 0, 1}, {0, 2, 3}, {1, 2, 3}, {2, 2, 3}};
constexpr int kDstY[5][3] = {{0, 7, 6}, {1, 7, 6}, {0, 5, 4}, {1, 5, 4}, {2, 5, 4}};

// "ST:" and its value up to the carriage return, the value read as a number (spaces allowed).
std::int64_t HeaderNumber(Reader& r, std::string_view key, std::size_t width) {
    r.expectText(key, "header key");
    const std::string text = r.text(width);
    r.expect({0x0D}, "header line end");
    // Leading spaces, an optional sign and more spaces may precede the digits, but nothing may
    // follow them. " -  7" in a width of 5 gives -7, while "7    " fails on the first space after
    // the digit.
    std::size_t at = 0;
    while (at < text.size() && text[at] == ' ') ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
        while (at < text.size() && text[at] == ' ') ++at;
    }
    Check(r, at < text.size(), std::string(key) + " has no number");
    std::int64_t v = 0;
    for (; at < text.size(); ++at) {
        Check(r, text[at] >= '0' && text[at] <= '9', std::string(key) + " is not a number");
        v = v * 10 + (text[at] - '0');
    }
    return negative ? -v : v;
}

}  // namespace

DecodedStitchFile DecodeDst(const Bytes& bytes) {
    Reader r(bytes, "DST");
    DecodedStitchFile out;
    r.expectText("LA:", "label");
    // The 16-character label is kept with its trailing spaces removed.
    out.label = r.text(16);
    r.expect({0x0D}, "label end");
    while (!out.label.empty() && out.label.back() == ' ') out.label.pop_back();
    const std::int64_t records = HeaderNumber(r, "ST:", 7);
    const std::int64_t colorChanges = HeaderNumber(r, "CO:", 3);
    const std::int64_t plusX = HeaderNumber(r, "+X:", 5), minusX = HeaderNumber(r, "-X:", 5);
    const std::int64_t plusY = HeaderNumber(r, "+Y:", 5), minusY = HeaderNumber(r, "-Y:", 5);
    const std::int64_t ax = HeaderNumber(r, "AX:", 6), ay = HeaderNumber(r, "AY:", 6);
    Check(r, HeaderNumber(r, "MX:", 6) == 0 && HeaderNumber(r, "MY:", 6) == 0, "MX, MY not 0");
    r.expectText("PD:******\r", "PD");
    r.expect({0x1A}, "header end");
    // Label 20, ST 11, CO 7, four extents of 9, four A and M fields of 10, PD 10 and the end byte
    // add up to 125.
    Check(r, r.pos() == 125, "header fields are not 125 bytes");
    while (r.pos() < 512) Check(r, r.u8() == 0x20, "header padding is not spaces");
    // Records start at 512 and are 3 bytes each.
    Check(r, (bytes.size() - 512) % 3 == 0, "records are not 3 bytes each");

    std::int64_t x = 0, y = 0, counted = 0, changes = 0;
    Extent all;
    all.add(0, 0);
    struct Raw {
        bool jump;
        std::int64_t dx, dy;
    };
    // Jumps are held back until the next non-jump record, so that the three-jump pattern can
    // become a single Trim.
    std::vector<Raw> pendingJumps;
    auto flushJumps = [&] {
        for (const Raw& j : pendingJumps) {
            x += j.dx;
            y += j.dy;
            all.add(x, y);
            out.commands.push_back({DecodedOp::Jump, x, y});
        }
        pendingJumps.clear();
    };
    bool ended = false;
    while (!r.atEnd()) {
        std::uint8_t b[3] = {r.u8(), r.u8(), r.u8()};
        // All three bytes are read before this check, so a record after the end record fails even
        // if it is the last one.
        Check(r, !ended, "records after the end record");
        const std::int64_t dx = Ternary(b, kDstX), dy = -Ternary(b, kDstY);
        // The two low bits must both be set; bits 6 and 7 choose stitch (0x03), jump (0x83) or
        // stop (0xC3).
        const std::uint8_t flags = b[2] & 0xC3;
        Check(r, (b[2] & 0x03) == 0x03, "record without its two set bits");
        if (b[2] == 0xF3) {
            Check(r, b[0] == 0 && b[1] == 0, "end record that moves");
            // Held jumps are emitted before the End, so none are lost.
            flushJumps();
            out.commands.push_back({DecodedOp::End, x, y});
            ended = true;
            continue;
        }
        // ST counts every record except the end record, including the three jumps of a trim.
        ++counted;
        if (flags == 0xC3) {
            Check(r, dx == 0 && dy == 0, "stop that moves");
            flushJumps();
            ++changes;
            out.commands.push_back({DecodedOp::ColorChange, x, y});
        } else if (flags == 0x83) {
            pendingJumps.push_back({true, dx, dy});
            // Three jumps of (2, 2), (-4, -4), (2, 2) that end where they began: a trim.
            const std::size_t n = pendingJumps.size();
            if (n >= 3 && pendingJumps[n - 3].dx == 2 && pendingJumps[n - 3].dy == 2 &&
                pendingJumps[n - 2].dx == -4 && pendingJumps[n - 2].dy == -4 &&
                pendingJumps[n - 1].dx == 2 && pendingJumps[n - 1].dy == 2) {
                // The three trim jumps add up to zero movement and are dropped; earlier held jumps
                // are emitted first, then the Trim at the unchanged position.
                pendingJumps.resize(n - 3);
                flushJumps();
                out.commands.push_back({DecodedOp::Trim, x, y});
            }
        } else {
            // b[2] is not masked here, so a stitch record must have bits 2 to 5 of its third byte
            // clear.
            Check(r, flags == 0x03, "unknown record flags " + Num(b[2]));
            flushJumps();
            x += dx;
            y += dy;
            all.add(x, y);
            out.commands.push_back({DecodedOp::Stitch, x, y});
        }
    }
    Check(r, ended, "no end record");
    Check(r, records == counted, "ST " + Num(records) + ", records " + Num(counted));
    Check(r, colorChanges == changes, "CO " + Num(colorChanges) + ", stops " + Num(changes));
    // y is stored negated, so +Y is the negated minimum y and -Y the maximum y.
    Check(r, plusX == all.maxX && minusX == -all.minX && plusY == -all.minY && minusY == all.maxY,
          "header extents do not match the stitches");
    // AX and AY hold the last position, with y negated back to the stored direction.
    Check(r, ax == x && ay == -y, "AX, AY are not the last point");
    out.colorBlocks = static_cast<std::size_t>(changes) + 1;
    return out;
}

// ---- EXP and INF ----

DecodedStitchFile DecodeExp(const Bytes& bytes) {
    Reader r(bytes, "EXP");
    DecodedStitchFile out;
    std::int64_t x = 0, y = 0;
    std::size_t changes = 0;
    while (!r.atEnd()) {
        const std::uint8_t b0 = r.u8(), b1 = r.u8();
        // Records are two bytes; any first byte other than 0x80 is a stitch with a signed x and a
        // negated y.
        if (b0 != 0x80) {
            x += static_cast<std::int8_t>(b0);
            y -= static_cast<std::int8_t>(b1);
            out.commands.push_back({DecodedOp::Stitch, x, y});
            continue;
        }
        if (b1 == 0x04) {
            x += r.i8();
            y -= r.i8();
            out.commands.push_back({DecodedOp::Jump, x, y});
        } else if (b1 == 0x01) {
            r.expect({0x00, 0x00}, "colour change move");
            // A colour change must be a zero move followed by 80 80 07 00.
            r.expect({0x80, 0x80, 0x07, 0x00}, "cut after the colour change");
            ++changes;
            out.commands.push_back({DecodedOp::ColorChange, x, y});
        } else if (b1 == 0x80) {
            // A trim is 80 80 07 00 followed by a zero 80 04 jump.
            r.expect({0x07, 0x00}, "trim code");
            r.expect({0x80, 0x04, 0x00, 0x00}, "jump in place after the trim");
            out.commands.push_back({DecodedOp::Trim, x, y});
        } else {
            r.Fail("unknown command 80 " + Num(b1) + " at offset " + Num(r.pos() - 2));
        }
    }
    // The data has no end code, so the End is added at the last position.
    out.commands.push_back({DecodedOp::End, x, y});
    out.colorBlocks = changes + 1;
    return out;
}

std::vector<DecodedThread> DecodeInf(const Bytes& bytes) {
    Reader r(bytes, "INF");
    // Two fixed big-endian words, then a length that counts everything after the first 8 bytes.
    Check(r, r.u32be() == 1 && r.u32be() == 8, "INF signature");
    Check(r, r.u32be() == bytes.size() - 8, "INF length field");
    const std::uint32_t n = r.u32be();
    std::vector<DecodedThread> threads;
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::size_t start = r.pos();
        // Each record's length field counts from its own first byte, so it includes the length and
        // number fields.
        const std::uint16_t length = r.u16be();
        Check(r, r.u16be() == i + 1, "INF record number");
        DecodedThread t;
        t.rgb = std::uint32_t{r.u8()} << 16;
        t.rgb |= std::uint32_t{r.u8()} << 8;
        t.rgb |= r.u8();
        // Record numbers and needle numbers both count from 1 and must equal each other.
        Check(r, r.u16be() == i + 1, "INF needle number");
        // The palette name comes first, then the colour name, each ending in a zero byte.
        for (std::string* text : {&t.paletteName, &t.colorName}) {
            for (char c; (c = static_cast<char>(r.u8())) != '\0';) *text += c;
        }
        Check(r, r.pos() - start == length, "INF record length");
        threads.push_back(t);
    }
    Check(r, r.atEnd(), "bytes after the last INF record");
    return threads;
}

// ---- XXX ----

DecodedStitchFile DecodeXxx(const Bytes& bytes) {
    Reader r(bytes, "XXX");
    DecodedStitchFile out;
    auto zeros = [&r](std::size_t n, const char* what) {
        for (std::size_t i = 0; i < n; ++i) Check(r, r.u8() == 0, what);
    };
    zeros(0x17, "header start");
    const std::uint32_t records = r.u32le();
    zeros(0x0C, "header");
    const std::uint32_t colors = r.u32le();
    Check(r, r.u16le() == 0, "header");
    const auto s16 = [&r] { return static_cast<std::int16_t>(r.u16le()); };
    const std::int64_t width = s16(), height = s16(), lastX = s16(), lastY = s16();
    const std::int64_t left = s16(), down = s16();
    // 0x42 + 4 + 0x73 = 185 zero bytes.
    zeros(0x42 + 4 + 0x73, "header");
    Check(r, r.u16le() == 0x20, "header field 0x20");
    zeros(8, "header");
    const std::uint32_t paletteAt = r.u32le();
    // 23 + 4 + 12 + 4 + 2 + 12 + 185 + 2 + 8 + 4 = 256, so the stitches begin at 0x100 and end
    // where the palette starts.
    Check(r, r.pos() == 0x100 && paletteAt >= 0x100 && paletteAt <= bytes.size(),
          "stitches' end offset");

    std::int64_t x = 0, y = 0;
    Extent all;
    all.add(0, 0);
    std::size_t counted = 0, changes = 0;
    while (r.pos() < paletteAt) {
        const std::uint8_t b0 = r.u8();
        ++counted;
        // 0x7D starts a long stitch with 16-bit deltas; 0x7F starts a command; any other byte
        // except 0x7E is a short stitch.
        if (b0 == 0x7D) {
            x += static_cast<std::int16_t>(r.u16le());
            y -= static_cast<std::int16_t>(r.u16le());
            out.commands.push_back({DecodedOp::Stitch, x, y});
        } else if (b0 == 0x7F) {
            const std::uint8_t code = r.u8();
            const std::int64_t dx = r.i8(), dy = -std::int64_t{r.i8()};
            if (code == 0x01) {
                x += dx;
                y += dy;
                out.commands.push_back({DecodedOp::Jump, x, y});
            } else {
                // Trims (03) and colour changes (08) must not move.
                Check(r, (code == 0x03 || code == 0x08) && dx == 0 && dy == 0,
                      "unknown command 7F " + Num(code));
                if (code == 0x08) ++changes;
                out.commands.push_back(
                    {code == 0x08 ? DecodedOp::ColorChange : DecodedOp::Trim, x, y});
            }
        } else {
            Check(r, b0 != 0x7E, "unexpected 7E");
            x += static_cast<std::int8_t>(b0);
            y -= r.i8();
            out.commands.push_back({DecodedOp::Stitch, x, y});
        }
        all.add(x, y);
    }
    Check(r, r.pos() == paletteAt, "stitches run past their end offset");
    out.commands.push_back({DecodedOp::End, x, y});
    // These 6 bytes follow the stitches, after the End has been added at the last position.
    r.expect({0x7F, 0x7F, 0x02, 0x14, 0x00, 0x00}, "end of the stitches");
    for (std::uint32_t i = 0; i < colors; ++i) {
        r.expect({0x00}, "colour entry");
        DecodedThread t;
        t.rgb = std::uint32_t{r.u8()} << 16;
        t.rgb |= std::uint32_t{r.u8()} << 8;
        t.rgb |= r.u8();
        out.threads.push_back(t);
    }
    // The colour table is padded with zero words up to 21 entries.
    for (std::uint32_t i = colors; i < 21; ++i) Check(r, r.u32le() == 0, "colour table padding");
    r.expect({0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x01}, "colour table end");
    Check(r, r.atEnd(), "bytes after the colour table");
    Check(r, records == counted, "record count " + Num(records) + ", data has " + Num(counted));
    Check(r, colors == changes + 1, "colour count does not match the colour changes");
    Check(r, width == all.maxX - all.minX && height == all.maxY - all.minY,
          "header extent does not match the stitches");
    Check(r, lastX == x && lastY == -y, "header's last point");
    // left is the negated minimum x and down the maximum y, both measured from the start point.
    Check(r, left == -all.minX && down == all.maxY, "header's extent from the start");
    out.colorBlocks = changes + 1;
    return out;
}

}  // namespace loomgate::testsupport

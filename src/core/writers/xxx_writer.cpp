/*
 * Turns a converted stitch plan into the bytes of an XXX file. ParseStitchRecords gives the
 * records, their extents and the colour-change count. WriteHeader fills the first 0x100 bytes and
 * WriteStitches emits each record through VisitRecordMoves; the 7F 7F 02 14 end group and the
 * colour table follow. The header's last four bytes are written as zero and then patched with the
 * offset of that end group, so the header must be written first and the patch must come after the
 * stitches.
 */
#include "core/writers/xxx_writer.h"

#include <cstdlib>
#include <string>

#include "core/writers/byte_writer.h"
#include "core/writers/converted_moves.h"
#include "core/writers/stitch_records.h"
#include "core/writers/write_error.h"

namespace loomgate {

namespace {

// Where the stitches begin, and the header field that says where they end.
constexpr std::size_t kStitchesOffset = 0x100;
// The header adds up to 0x17+4+0x0C+4+2+12+0x42+4+0x73+2+8 = 252 = 0xFC bytes before this field,
// and its four bytes end the header at 0x100.
constexpr std::size_t kPaletteOffsetField = 0xFC;
// Stitches with both components within this are written in two bytes.
constexpr std::int64_t kShortStitch = 123;
// The colour table holds at least this many entries.
constexpr std::size_t kPaletteEntries = 21;

// Out-of-range values throw; a negative value in range is kept in two's complement, so -1 is
// stored as 0xFFFF.
std::uint16_t Field16(std::int64_t v, const char* what) {
    if (v < -32768 || v > 32767) {
        throw WriteError(std::string("XXX files cannot hold a design ") + what + " of " +
                         std::to_string(v) + " tenths of a millimetre (at most 32767)");
    }
    return static_cast<std::uint16_t>(v);
}

void WriteCommand(ByteWriter& w, std::uint8_t code, std::int64_t dx, std::int64_t dy) {
    w.u8(0x7F);
    w.u8(code);
    w.u8(static_cast<std::uint8_t>(dx));
    // The y component is negated because the file's y points up, and each component is written as
    // a single byte.
    w.u8(static_cast<std::uint8_t>(-dy));
}

void WriteHeader(ByteWriter& w, const StitchRecords& r, std::size_t colors) {
    std::int64_t records = 0;
    TStitchRec last;
    for (const TStitchRec& rec : r.recs) {
        last = rec;
        // Every record but the end one is counted, and last ends as the final record, whose
        // position gives the end point.
        if (rec.Cmd != kRecEnd) ++records;
    }
    w.fill(0x17, 0x00);
    w.u32le(static_cast<std::uint32_t>(records));
    w.fill(0x0C, 0x00);
    w.u32le(static_cast<std::uint32_t>(colors));
    w.u16le(0);
    // Widened to 64 bits before subtracting, so a wide extent is caught by Field16 rather than
    // overflowing.
    w.u16le(Field16(static_cast<std::int64_t>(r.maxX) - r.minX, "width"));
    w.u16le(Field16(static_cast<std::int64_t>(r.maxY) - r.minY, "height"));
    // The last point and the extent from the start; the file's y points up.
    w.u16le(Field16(last.X, "end"));
    w.u16le(Field16(-static_cast<std::int64_t>(last.Y), "end"));
    w.u16le(Field16(-static_cast<std::int64_t>(r.minX), "extent"));
    w.u16le(Field16(r.maxY, "extent"));
    w.fill(0x42, 0x00);
    w.u16le(0);
    w.u16le(0);
    w.fill(0x73, 0x00);
    w.u16le(0x20);
    w.fill(0x08, 0x00);
    w.u32le(0);  // back-filled: where the stitches end
}

void WriteStitches(ByteWriter& w, const StitchPlan& plan, const StitchRecords& r) {
    VisitRecordMoves(plan, r, "XXX", kXxxMaxMove,
                     [&](const TStitchRec& rec, std::int64_t dx, std::int64_t dy) {
                         switch (rec.Cmd) {
                             case kRecStitch:
                                 // In the short form each component up to 123 becomes one byte
                                 // (0x85..0x7B), so the bytes 7D to 7F never open a short stitch.
                                 // Anything longer is 7D followed by two 16-bit little-endian
                                 // words, for example dx 124 gives 7D 7C 00.
                                 if (std::abs(dx) <= kShortStitch && std::abs(dy) <= kShortStitch) {
                                     w.u8(static_cast<std::uint8_t>(dx));
                                     w.u8(static_cast<std::uint8_t>(-dy));
                                 } else {
                                     w.u8(0x7D);
                                     w.i16le(static_cast<std::int16_t>(dx));
                                     w.i16le(static_cast<std::int16_t>(-dy));
                                 }
                                 break;
                             case kRecJump: WriteCommand(w, 0x01, dx, dy); break;
                             case kRecTrim: WriteCommand(w, 0x03, 0, 0); break;
                             case kRecColorChange: WriteCommand(w, 0x08, 0, 0); break;
                         }
                     });
}

void WriteColorTable(ByteWriter& w, const StitchColorList& colors) {
    w.u8(0x00);
    w.u8(0x00);
    for (const TStitchColorInfo& c : colors) {
        w.u8(0x00);
        w.u8(static_cast<std::uint8_t>(c.Stitch_AColor >> 16));
        w.u8(static_cast<std::uint8_t>(c.Stitch_AColor >> 8));
        w.u8(static_cast<std::uint8_t>(c.Stitch_AColor));
    }
    for (std::size_t i = colors.size(); i < kPaletteEntries; ++i) w.u32le(0);
    w.u32le(0xFFFFFF00u);
    w.u8(0x00);
    w.u8(0x01);
}

}  // namespace

std::vector<std::uint8_t> WriteXxxFile(const StitchPlan& plan, const StitchColorList& colors) {
    const StitchRecords r = ParseStitchRecords(plan, "XXX");
    CheckColorCount(colors.size(), r.colorChanges + 1);
    ByteWriter w;
    // Only a size hint: four bytes per record, the table at its minimum of 21 entries plus the
    // extra colours, and a small tail.
    w.reserve(kStitchesOffset + r.recs.size() * 4 + 4 * (colors.size() + kPaletteEntries) + 16);
    WriteHeader(w, r, colors.size());
    WriteStitches(w, plan, r);
    w.patch32le(kPaletteOffsetField, static_cast<std::uint32_t>(w.size()));
    const std::uint8_t end[] = {0x7F, 0x7F, 0x02, 0x14};
    w.raw(end, sizeof end);
    WriteColorTable(w, colors);
    return w.take();
}

}  // namespace loomgate

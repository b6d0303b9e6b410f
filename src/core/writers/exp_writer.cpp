/*
 * Writes an EXP stitch stream and the INF colour file beside it. WriteExpFile turns each record
 * handed out by VisitRecordMoves into two move bytes or a group led by 0x80. WriteInfFile checks
 * the colour list against the number of colour blocks, writes a header and one length-prefixed
 * record per colour, then back-fills the file length. Both build the file in a ByteWriter and
 * return its bytes.
 */
#include "core/writers/exp_writer.h"

#include <string>

#include "core/writers/byte_writer.h"
#include "core/writers/converted_moves.h"
#include "core/writers/stitch_records.h"
#include "core/writers/write_error.h"

namespace loomgate {

namespace {

constexpr std::int64_t kMaxByteMove = 127;
// The longest text of an INF record, its terminating zero not counted.
constexpr std::size_t kMaxInfText = 49;

void WriteMove(ByteWriter& w, std::int64_t dx, std::int64_t dy) {
    // Each component becomes one two's-complement byte, so -3 is written as 0xFD. y is negated, so
    // the file's y runs opposite to the plan's.
    w.u8(static_cast<std::uint8_t>(dx));
    w.u8(static_cast<std::uint8_t>(-dy));
}

void WriteCommand(ByteWriter& w, std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
    const std::uint8_t bytes[] = {a, b, c, d};
    w.raw(bytes, sizeof bytes);
}

// The thread as the machine shows it: "DMC 310 Black".
std::string InfText(const TStitchColorInfo& c) {
    std::string text;
    // Empty parts are skipped, so no leading or doubled space appears.
    for (const std::string* part : {&c.Orig_PaletteName, &c.Stitch_ThreadNo, &c.Stitch_ColorName}) {
        if (part->empty()) continue;
        if (!text.empty()) text += ' ';
        text += *part;
    }
    std::string ascii;
    // The text is cut to 49 bytes before the check, so a multi-byte character becomes one "?" per
    // byte.
    for (char ch : text.substr(0, kMaxInfText)) ascii += ch >= 0x20 && ch <= 0x7E ? ch : '?';
    return ascii;
}

void WriteZeroEnded(ByteWriter& w, const std::string& text) {
    w.ascii(text);
    w.u8(0x00);
}

}  // namespace

std::vector<std::uint8_t> WriteExpFile(const StitchPlan& plan) {
    const StitchRecords r = ParseStitchRecords(plan, "EXP");
    ByteWriter w;
    w.reserve(r.recs.size() * 4);
    VisitRecordMoves(plan, r, "EXP", kMaxByteMove,
                     [&](const TStitchRec& rec, std::int64_t dx, std::int64_t dy) {
                         switch (rec.Cmd) {
                             case kRecStitch: WriteMove(w, dx, dy); break;
                             case kRecJump:
                                 w.u8(0x80);
                                 w.u8(0x04);
                                 WriteMove(w, dx, dy);
                                 break;
                             case kRecTrim:
                                 // The trim code, then a jump that does not move.
                                 WriteCommand(w, 0x80, 0x80, 0x07, 0x00);
                                 WriteCommand(w, 0x80, 0x04, 0x00, 0x00);
                                 break;
                             case kRecColorChange:
                                 // The stop for the next thread, and the old thread cut.
                                 WriteCommand(w, 0x80, 0x01, 0x00, 0x00);
                                 WriteCommand(w, 0x80, 0x80, 0x07, 0x00);
                                 break;
                         }
                     });
    return w.take();
}

std::vector<std::uint8_t> WriteInfFile(const StitchPlan& plan, const StitchColorList& colors) {
    // One block comes before the first colour change, plus one for each change, so two ColorChange
    // lines give three blocks.
    std::size_t blocks = 1;
    for (const PlanLine& line : plan) {
        if (line.op == PlanOp::ColorChange) ++blocks;
    }
    CheckColorCount(colors.size(), blocks);
    ByteWriter w;
    w.u32be(1);
    w.u32be(8);
    w.u32be(0);  // back-filled: the file's length less 8
    w.u32be(static_cast<std::uint32_t>(colors.size()));
    std::uint16_t number = 1;
    for (const TStitchColorInfo& c : colors) {
        const std::string type = "RGB";
        const std::string text = InfText(c);
        // The record's length counts every byte of it, its own two included.
        w.u16be(static_cast<std::uint16_t>(2 + 2 + 3 + 2 + type.size() + 1 + text.size() + 1));
        w.u16be(number);
        // The colour's three low bytes are written from bits 16..23 down to bits 0..7.
        w.u8(static_cast<std::uint8_t>(c.Stitch_AColor >> 16));
        w.u8(static_cast<std::uint8_t>(c.Stitch_AColor >> 8));
        w.u8(static_cast<std::uint8_t>(c.Stitch_AColor));
        w.u16be(number);  // the needle
        WriteZeroEnded(w, type);
        WriteZeroEnded(w, text);
        ++number;
    }
    // Replaces the zero placeholder at offset 8 once the total is known; a 60-byte file gets 52.
    w.patch32be(8, static_cast<std::uint32_t>(w.size() - 8));
    return w.take();
}

}  // namespace loomgate

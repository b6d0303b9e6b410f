/*
 * Builds PES and PEC files, which share everything after their signature. MeasurePlan first checks
 * every move and finds the extent and the colour-change count, so limits are reported before any
 * byte is written. The PEC header with the colour indices follows, then the stitch block encoding
 * each plan line, the thumbnails and a fixed trailer. The signature callback is the only
 * difference between the two files; the PES one records kPecOffset, where the shared section
 * starts.
 */
#include "core/writers/pes_writer.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/writers/byte_writer.h"
#include "core/writers/converted_moves.h"
#include "core/writers/pec_thumbnails.h"
#include "core/writers/write_error.h"

namespace loomgate {

namespace {

// Equals the length WriteSignature writes: 8 text bytes, the 4-byte offset itself and 10 zero
// bytes.
constexpr std::size_t kPecOffset = 22;
constexpr std::size_t kMaxColorChanges = 255;
constexpr std::uint32_t kMaxBlockLength = 0xFFFFFF;

struct PesExtent {
    std::int64_t minX = 0, maxX = 0, minY = 0, maxY = 0;
    std::size_t colorChanges = 0;
};

// First pass: checks every move and measures the extremes of the positions reached after each
// move (the start point counts only when a move ends on it; a plan without moves measures 0).
PesExtent MeasurePlan(const StitchPlan& plan, const std::string& format) {
    PesExtent e;
    bool any = false;
    std::int64_t x = 0, y = 0;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const PlanLine& line = plan[i];
        if (line.op == PlanOp::ColorChange) {
            ++e.colorChanges;
            continue;
        }
        if (!line.isMove()) continue;
        const IntMove m = ReadConvertedMove(line, i);
        // The message is built only for a component out of range, and CheckMoveRange then reports
        // it.
        if (m.dx < -2048 || m.dx > 2047 || m.dy < -2048 || m.dy > 2047) {
            CheckMoveRange(m, -2048, 2047,
                           format + " files cannot hold a " + PlanOpKeyword(line.op), line, i);
        }
        x += m.dx;
        y += m.dy;
        if (!any) {
            e.minX = e.maxX = x;
            e.minY = e.maxY = y;
            any = true;
        }
        e.minX = std::min(e.minX, x);
        e.maxX = std::max(e.maxX, x);
        e.minY = std::min(e.minY, y);
        e.maxY = std::max(e.maxY, y);
    }
    return e;
}

void WriteSignature(ByteWriter& w) {
    w.ascii("#PES0001");
    w.u32le(kPecOffset);
    w.fill(10, 0x00);
}

void WritePecHeader(ByteWriter& w, const StitchColorList& colors) {
    w.ascii("LA:");
    w.ascii("MultiColors     ");
    w.u8(0x0D);
    w.fill(12, 0x20);
    w.u8(0xFF);
    w.u8(0x00);
    w.u8(6);   // thumbnail row length in bytes
    w.u8(38);  // thumbnail rows
    w.fill(12, 0x20);
    // colors is never empty here, since CheckColorCount has matched it to at least one colour
    // block, so size - 1 does not wrap.
    w.u8(static_cast<std::uint8_t>(colors.size() - 1));
    for (const TStitchColorInfo& c : colors) w.u8(static_cast<std::uint8_t>(c.Stitch_ID & 0xFF));
    // With at most 255 changes there are at most 256 colours, so 463 - size does not wrap. The
    // count byte and these 463 bytes follow 48 fixed bytes, which makes the header always 512
    // bytes.
    w.fill(463 - colors.size(), 0x20);
}

// 12-bit two's complement with the flag bits in the high nibble of the first byte.
void WriteLongForm(ByteWriter& w, std::int64_t v, std::uint8_t flag) {
    const auto t = static_cast<std::uint32_t>(v) & 0x0FFF;
    w.u8(static_cast<std::uint8_t>(0x80 | flag | ((t >> 8) & 0x0F)));
    w.u8(static_cast<std::uint8_t>(t & 0xFF));
}

// Values that fit are written as one byte each, the low 7 bits, so -5 becomes 0x7B; 63 or -64 take
// the two-byte long form.
bool FitsShortForm(std::int64_t v) { return v >= -63 && v <= 62; }

// The needle drop written after a jump or trim: only before a stitch that moves on both axes,
// or before a colour change. Jumps and trims in between leave it pending.
void EncodePecStitches(ByteWriter& w, const StitchPlan& plan) {
    bool pendingJump = false;
    bool colorToggle = false;
    bool ended = false;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const PlanLine& line = plan[i];
        switch (line.op) {
            case PlanOp::Stitch: {
                const IntMove m = ReadConvertedMove(line, i);
                if (pendingJump) {
                    if (m.dx != 0 && m.dy != 0) {
                        w.u8(0x00);
                        w.u8(0x00);
                    }
                    pendingJump = false;
                }
                if (FitsShortForm(m.dx) && FitsShortForm(m.dy)) {
                    w.u8(static_cast<std::uint8_t>(m.dx & 0x7F));
                    w.u8(static_cast<std::uint8_t>(m.dy & 0x7F));
                } else {
                    WriteLongForm(w, m.dx, 0x00);
                    WriteLongForm(w, m.dy, 0x00);
                }
                break;
            }
            case PlanOp::Jump:
            case PlanOp::Trim: {
                const IntMove m = ReadConvertedMove(line, i);
                // Both axes carry the flag, and either kind leaves a needle drop pending.
                const std::uint8_t flag = line.op == PlanOp::Jump ? 0x20 : 0x40;
                pendingJump = true;
                WriteLongForm(w, m.dx, flag);
                WriteLongForm(w, m.dy, flag);
                break;
            }
            case PlanOp::ColorChange:
                if (pendingJump) {
                    w.u8(0x00);
                    w.u8(0x00);
                    pendingJump = false;
                }
                w.u8(0xFE);
                w.u8(0xB0);
                // The byte after 0xFE 0xB0 alternates: 0x02 for the first colour change, 0x01 for
                // the second, and so on.
                w.u8(colorToggle ? 0x01 : 0x02);
                colorToggle = !colorToggle;
                break;
            case PlanOp::End:
                w.u8(0xFF);
                ended = true;
                break;
            case PlanOp::Hint: break;
        }
    }
    // A plan without an End line still gets its end marker, so readers stop here and not in
    // the thumbnails.
    if (!ended) w.u8(0xFF);
}

// Example: min = -150 gives 150 = 0x096, so the field is 0x9096.
std::uint16_t PecOriginField(std::int64_t min) {
    return static_cast<std::uint16_t>(0x9000 | (static_cast<std::uint32_t>(-min) & 0x0FFF));
}

// span is max - min and never negative, so only the upper limit needs a check.
std::uint16_t CheckedExtent(std::int64_t span, const char* what, const std::string& format) {
    if (span > 0xFFFF) {
        throw WriteError(format + " files cannot hold a design " + what + " of " +
                         std::to_string(span) + " tenths of a millimetre (at most 65535)");
    }
    return static_cast<std::uint16_t>(span);
}

void WriteStitchBlock(ByteWriter& w, const StitchPlan& plan, const PesExtent& e,
                      const std::string& format) {
    // The 24-bit length at start + 2 counts the whole block from its first byte, including these
    // 20 header bytes.
    const std::size_t start = w.size();
    w.u8(0x00);
    w.u8(0x00);
    w.u24le(44);  // back-filled below
    w.u8(0x31);
    w.u8(0xFF);
    w.u8(0xF0);
    w.u16le(CheckedExtent(e.maxX - e.minX, "width", format));
    w.u16le(CheckedExtent(e.maxY - e.minY, "height", format));
    w.u16le(480);
    w.u16le(432);
    w.u16be(PecOriginField(e.minX));
    w.u16be(PecOriginField(e.minY));
    EncodePecStitches(w, plan);
    const std::size_t length = w.size() - start;
    if (length > kMaxBlockLength) {
        throw WriteError(format + " files cannot hold this many stitches: the stitch data has " +
                         std::to_string(length) + " bytes (at most 16777215)");
    }
    w.patch24le(start + 2, static_cast<std::uint32_t>(length));
}

// The PEC section after the file's own signature: header, stitch block, thumbnails, trailer.
std::vector<std::uint8_t> WriteWithPecSection(const StitchPlan& plan, const StitchColorList& colors,
                                              bool pecThumbnails, const std::string& format,
                                              void (*signature)(ByteWriter& w)) {
    const PesExtent extent = MeasurePlan(plan, format);
    if (extent.colorChanges > kMaxColorChanges) {
        throw WriteError(format +
                         " files cannot hold more than 255 color changes (the stitch plan has " +
                         std::to_string(extent.colorChanges) + ")");
    }
    const std::size_t blocks = extent.colorChanges + 1;
    CheckColorCount(colors.size(), blocks);

    ByteWriter w;
    // Capacity estimate: the signature, the 512-byte header, the 20-byte block header, up to 4
    // bytes per plan line, the thumbnails and the 10-byte trailer.
    w.reserve(kPecOffset + 512 + 20 + plan.size() * 4 + (blocks + 1) * PecThumbnail().size() + 10);
    signature(w);
    WritePecHeader(w, colors);
    WriteStitchBlock(w, plan, extent, format);
    // Both branches write blocks + 1 thumbnails with the whole design first, so the layout after
    // the stitch block does not depend on the option.
    if (pecThumbnails) {
        for (const PecThumbnail& t : DrawPecThumbnails(plan)) w.raw(t.data(), t.size());
    } else {
        const PecThumbnail& blank = PecBlankThumbnail();
        for (std::size_t i = 0; i < blocks + 1; ++i) w.raw(blank.data(), blank.size());
    }
    constexpr std::uint8_t kTrailer[] = {0x01, 0x05, 0x38, 0x20, 0x20,
                                         0x20, 0x20, 0x20, 0x20, 0x20};
    w.raw(kTrailer, sizeof kTrailer);
    return w.take();
}

void WritePecSignature(ByteWriter& w) { w.ascii("#PEC0001"); }

}  // namespace

std::vector<std::uint8_t> WritePesFile(const StitchPlan& plan, const StitchColorList& colors,
                                       bool pecThumbnails) {
    return WriteWithPecSection(plan, colors, pecThumbnails, "PES", WriteSignature);
}

std::vector<std::uint8_t> WritePecFile(const StitchPlan& plan, const StitchColorList& colors,
                                       bool pecThumbnails) {
    // The bytes after the 8-byte signature are the same as those WritePesFile writes after its
    // 22-byte one.
    return WriteWithPecSection(plan, colors, pecThumbnails, "PEC", WritePecSignature);
}

}  // namespace loomgate

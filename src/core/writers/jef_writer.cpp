/*
 * Writes a JEF file: a header with the date, counts, hoop code, extents and hoop edge values, then
 * each colour's Stitch_ID, then 2-byte stitch units ending in 80 10. WriteJefFile parses the plan
 * into records once. Those records feed both the header, which needs the extents and the unit
 * count, and the stitch data. The count in the header must match what WriteStitchData emits, so
 * CountPoints and the switch there have to change together.
 */
#include "core/writers/jef_writer.h"

#include <cstdio>
#include <string>

#include "core/writers/converted_moves.h"
#include "core/writers/write_error.h"

namespace loomgate {

namespace {

constexpr std::int64_t kMaxByteMove = 127;

// "yyyymmddhhnnss"
std::string FormatJefDate(const JefDateTime& d) {
    // This is a range check per field, not a calendar check; second 60 is allowed.
    const bool valid = d.year >= 0 && d.year <= 9999 && d.month >= 1 && d.month <= 12 &&
                       d.day >= 1 && d.day <= 31 && d.hour >= 0 && d.hour <= 23 && d.minute >= 0 &&
                       d.minute <= 59 && d.second >= 0 && d.second <= 60;
    if (!valid) throw WriteError("Invalid date for the JEF header");
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d", d.year, d.month, d.day, d.hour,
                  d.minute, d.second);
    return buf;
}

// 2-byte units of the stitch data, the end marker included.
std::int64_t CountPoints(const StitchRecords& r) {
    // The count starts at 1 for the 80 10 end marker. A jump is 80 02 dx dy (2 units), and a trim
    // is three such 4-byte groups (6 units). Ten stitches and one trim give 1 + 10 + 6 = 17.
    std::int64_t n = 1;
    for (const TStitchRec& rec : r.recs) {
        switch (rec.Cmd) {
            case kRecStitch: n += 1; break;
            case kRecJump: n += 2; break;
            case kRecColorChange: n += 2; break;
            case kRecTrim: n += 6; break;
            default: break;
        }
    }
    return n;
}

void WriteHeader(ByteWriter& w, const StitchRecords& r, const StitchColorList& colors,
                 const JefDateTime& written) {
    const auto n = static_cast<std::int32_t>(colors.size());
    const std::int32_t width = r.maxX - r.minX;
    const std::int32_t height = r.maxY - r.minY;
    // Integer division truncates: a width of 301 gives 150.
    const std::int32_t halfW = width / 2;
    const std::int32_t halfH = height / 2;
    const std::int64_t points = CountPoints(r);
    if (points > INT32_MAX) throw WriteError("JEF files cannot hold this many stitches");

    // This is the offset of the stitch data: 116 fixed header bytes, then 4 bytes of Stitch_ID and
    // 4 bytes of the value 13 per colour. Three colours give 140.
    w.i32le(116 + 8 * n);
    w.i32le(20);
    w.ascii(FormatJefDate(written));
    w.u8(0x00);
    w.u8(0x00);
    w.i32le(n);
    w.i32le(static_cast<std::int32_t>(points));
    w.i32le(GetJefHoopCode(width, height));
    w.i32le(halfW);
    w.i32le(halfH);
    w.i32le(halfW);
    w.i32le(halfH);
    // Each pair is the first value less half the design. If either result is negative, both are
    // written as -1; halfW 600 gives 550 - 600 = -50.
    WriteJefHoopEdges(w, 550 - halfW, 550 - halfH);
    WriteJefHoopEdges(w, 250 - halfW, 250 - halfH);
    WriteJefHoopEdges(w, 700 - halfW, 1000 - halfH);
    WriteJefHoopEdges(w, 700 - halfW, 1000 - halfH);
    for (const TStitchColorInfo& c : colors) w.i32le(c.Stitch_ID);
    for (std::int32_t i = 0; i < n; ++i) w.i32le(13);
}

void WriteMove(ByteWriter& w, std::int64_t dx, std::int64_t dy) {
    w.u8(static_cast<std::uint8_t>(dx));
    w.u8(static_cast<std::uint8_t>(-dy));
}

void WriteStitchData(ByteWriter& w, const StitchPlan& plan, const StitchRecords& r) {
    VisitRecordMoves(plan, r, "JEF", kMaxByteMove,
                     [&](const TStitchRec& rec, std::int64_t dx, std::int64_t dy) {
                         switch (rec.Cmd) {
                             case kRecJump:
                                 w.u8(0x80);
                                 w.u8(0x02);
                                 WriteMove(w, dx, dy);
                                 break;
                             case kRecStitch: WriteMove(w, dx, dy); break;
                             case kRecColorChange:
                                 w.u8(0x80);
                                 w.u8(0x01);
                                 WriteMove(w, dx, dy);
                                 break;
                             case kRecTrim:
                                 for (int k = 0; k < 3; ++k) {
                                     w.u8(0x80);
                                     w.u8(0x02);
                                     w.u8(0x00);
                                     w.u8(0x00);
                                 }
                                 break;
                         }
                     });
}

}  // namespace

std::int32_t GetJefHoopCode(std::int32_t width, std::int32_t height) {
    // The tests run in this order and the first match wins: width 1300 with height 900 fails the
    // first two tests and gets 2.
    if (width < 500 && height < 500) return 1;
    if (width < 1260 && height < 1100) return 3;
    if (width < 1400 && height < 2000) return 2;
    if (width < 2000 && height < 2000) return 4;
    return 0;
}

void WriteJefHoopEdges(ByteWriter& w, std::int32_t x, std::int32_t y) {
    const bool fits = x >= 0 && y >= 0;
    for (int k = 0; k < 2; ++k) {
        w.i32le(fits ? x : -1);
        w.i32le(fits ? y : -1);
    }
}

std::vector<std::uint8_t> WriteJefFile(const StitchPlan& plan, const StitchColorList& colors,
                                       const JefDateTime& written) {
    const StitchRecords records = ParseStitchRecords(plan, "JEF");
    // A plan with n colour changes has n + 1 colour blocks.
    CheckColorCount(colors.size(), records.colorChanges + 1);
    ByteWriter w;
    w.reserve(116 + 8 * colors.size() + 4 * records.recs.size() + 2);
    WriteHeader(w, records, colors, written);
    WriteStitchData(w, plan, records);
    w.u8(0x80);
    w.u8(0x10);
    return w.take();
}

}  // namespace loomgate

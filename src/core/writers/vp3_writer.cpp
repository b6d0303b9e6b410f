/*
 * Writes VP3 files. ParseStitchRecords gives absolute positions, SplitColorLists cuts them at each
 * colour change, and the extent in thousandths of a millimetre centres the design. A file header
 * is followed by one design block that holds one colour block per list, each with its thread and a
 * stitch block. Every length field is written as zero and patched once its content is done, inner
 * blocks first. Plan y points down, so y values are written negated.
 */
#include "core/writers/vp3_writer.h"

#include <string>
#include <string_view>

#include "core/writers/byte_writer.h"
#include "core/writers/converted_moves.h"
#include "core/writers/stitch_records.h"
#include "core/writers/write_error.h"

namespace loomgate {

namespace {

constexpr std::string_view kProducer = "Produced by     Software Ltd";
constexpr std::size_t kMaxColorBlocks = 255;

// A 16-bit byte count, then the text in UTF-16BE (the texts here are ASCII).
void WriteText16(ByteWriter& w, std::string_view ascii) {
    // The count is in bytes, twice the number of characters, so two characters give 0x0004
    // followed by four bytes.
    w.u16be(static_cast<std::uint16_t>(ascii.size() * 2));
    for (char c : ascii) {
        w.u8(0x00);
        w.u8(static_cast<std::uint8_t>(c));
    }
}

// A 16-bit byte count, then the text in UTF-8.
void WriteText8(ByteWriter& w, const std::string& utf8) {
    if (utf8.size() > 0xFFFF) {
        throw WriteError("VP3 files cannot hold a thread text longer than 65535 bytes");
    }
    w.u16be(static_cast<std::uint16_t>(utf8.size()));
    w.ascii(utf8);
}

// Opens a block: its 3-byte tag, then a length field filled in by Close.
class Block {
  public:
    // The length counts only what follows the 4-byte field, so a block with 10 content bytes gets
    // 10. close must run after the last content byte; nothing else patches the field, as the class
    // has no destructor.
    Block(ByteWriter& w, std::uint8_t tag) : w_(w) {
        w_.u8(0x00);
        w_.u8(tag);
        w_.u8(0x00);
        at_ = w_.size();
        w_.u32be(0);
    }
    void close() { w_.patch32be(at_, static_cast<std::uint32_t>(w_.size() - at_ - 4)); }

  private:
    ByteWriter& w_;
    std::size_t at_ = 0;
};

struct Point {
    std::int64_t x = 0, y = 0;
};

// Geometry in thousandths of a millimetre.
struct Vp3Extent {
    std::int64_t w100 = 0, h100 = 0;    // W, H
    std::int64_t cx100 = 0, cy100 = 0;  // maxX - W/2, maxY - H/2
};

struct ColorList {
    std::size_t begin = 0, end = 0;  // record indices [begin, end)
};

// The colour change record itself joins no list: records Stitch, Stitch, ColorChange, Stitch, End
// give [0, 2) and [3, 5). n changes give n + 1 lists, back-to-back changes give an empty list, and
// the End record stays in the last list.
std::vector<ColorList> SplitColorLists(const StitchRecords& r) {
    std::vector<ColorList> lists(1);
    for (std::size_t i = 0; i < r.recs.size(); ++i) {
        if (r.recs[i].Cmd == kRecColorChange) {
            lists.back().end = i;
            lists.push_back({i + 1, i + 1});
        }
    }
    lists.back().end = r.recs.size();
    return lists;
}

void WriteThread(ByteWriter& w, const TStitchColorInfo& c) {
    w.u8(0x01);
    w.u8(0x00);
    // Writes the three low bytes of Stitch_AColor, highest first.
    w.u8(static_cast<std::uint8_t>(c.Stitch_AColor >> 16));
    w.u8(static_cast<std::uint8_t>(c.Stitch_AColor >> 8));
    w.u8(static_cast<std::uint8_t>(c.Stitch_AColor));
    for (std::uint8_t b : {0x00, 0x00, 0x00, 0x05, 0x28}) w.u8(b);
    WriteText8(w, c.Stitch_ThreadNo);
    WriteText8(w, c.Stitch_ColorName);
    WriteText8(w, c.Orig_PaletteName);
}

// Moves are measured from prev, the colour block's start point. A stitch is a pair of signed
// bytes, a jump is two 16-bit big-endian values between two markers, and Trim and End share one
// marker. Colour changes never reach this function, because SplitColorLists leaves them out.
void WriteStitches(ByteWriter& w, const StitchPlan& plan, const StitchRecords& r,
                   const ColorList& list, Point prev) {
    Block block(w, 0x01);
    w.u8(0x0A);
    w.u8(0xF6);
    w.u8(0x00);
    for (std::size_t i = list.begin; i < list.end; ++i) {
        const TStitchRec& rec = r.recs[i];
        const std::int64_t dx = rec.X - prev.x, dy = rec.Y - prev.y;
        prev = {rec.X, rec.Y};
        const std::size_t line = r.planLine[i];
        if (rec.Cmd == kRecStitch) {
            CheckMoveRange({dx, dy}, -127, 127, "VP3 files cannot hold a Stitch", plan[line], line);
            w.u8(static_cast<std::uint8_t>(dx));
            w.u8(static_cast<std::uint8_t>(dy));
        } else if (rec.Cmd == kRecJump) {
            CheckMoveRange({dx, dy}, -32768, 32767, "VP3 files cannot hold a Jump", plan[line],
                           line);
            w.u8(0x80);
            w.u8(0x01);
            w.i16be(static_cast<std::int16_t>(dx));
            w.i16be(static_cast<std::int16_t>(dy));
            w.u8(0x80);
            w.u8(0x02);
        } else if (rec.Cmd == kRecTrim || rec.Cmd == kRecEnd) {
            w.u8(0x80);
            w.u8(0x03);
        }
    }
    block.close();
}

void WriteColorBlock(ByteWriter& w, const StitchPlan& plan, const StitchRecords& r,
                     const ColorList& list, bool firstBlock, const Vp3Extent& e,
                     const TStitchColorInfo& color) {
    Point first, last;
    // The first block starts at the origin and later ones at their first record, whose own move is
    // therefore 0, 0. An empty list leaves both points at the origin.
    if (list.begin < list.end) {
        if (!firstBlock) first = {r.recs[list.begin].X, r.recs[list.begin].Y};
        last = {r.recs[list.end - 1].X, r.recs[list.end - 1].Y};
    }
    Block block(w, 0x05);
    // This is the start point relative to the design centre, with y negated: with cx100 = 10000
    // and first.x = 50 it is 5000 - 10000 = -5000.
    w.i32be(static_cast<std::int32_t>(first.x * 100 - e.cx100));
    w.i32be(static_cast<std::int32_t>(-(first.y * 100 - e.cy100)));
    WriteThread(w, color);
    w.i32be(static_cast<std::int32_t>((last.x - first.x) * 100));
    w.i32be(static_cast<std::int32_t>(-(last.y - first.y) * 100));
    WriteStitches(w, plan, r, list, first);
    w.u8(0x00);
    block.close();
}

void WriteDesignBlock(ByteWriter& w, const StitchPlan& plan, const StitchRecords& r,
                      const std::vector<ColorList>& lists, const StitchColorList& colors,
                      const Vp3Extent& e) {
    Block block(w, 0x03);
    w.i32be(static_cast<std::int32_t>(e.cx100));
    w.i32be(static_cast<std::int32_t>(-e.cy100));
    w.fill(3, 0x00);
    w.i32be(static_cast<std::int32_t>(-e.w100 / 2));
    w.i32be(static_cast<std::int32_t>(e.w100 / 2));
    w.i32be(static_cast<std::int32_t>(-e.h100 / 2));
    w.i32be(static_cast<std::int32_t>(e.h100 / 2));
    w.i32be(static_cast<std::int32_t>(e.w100));
    w.i32be(static_cast<std::int32_t>(e.h100));
    WriteText16(w, "");
    w.u8(0x64);
    w.u8(0x64);
    w.u32be(4096);
    w.u32be(0);
    w.u32be(0);
    w.u32be(4096);
    w.ascii("xxPP");
    w.u8(0x01);
    w.u8(0x00);
    WriteText16(w, kProducer);
    w.u16be(static_cast<std::uint16_t>(lists.size()));
    for (std::size_t i = 0; i < lists.size(); ++i) {
        // colors[i] is in range because CheckColorCount has matched colors to lists.
        WriteColorBlock(w, plan, r, lists[i], i == 0, e, colors[i]);
    }
    block.close();
}

}  // namespace

std::vector<std::uint8_t> WriteVp3File(const StitchPlan& plan, const StitchColorList& colors) {
    const StitchRecords r = ParseStitchRecords(plan, "VP3");
    const std::vector<ColorList> lists = SplitColorLists(r);
    // The count is written below as a single byte.
    if (lists.size() > kMaxColorBlocks) {
        throw WriteError("VP3 files cannot hold more than 255 color blocks (the stitch plan has " +
                         std::to_string(lists.size()) + ")");
    }
    CheckColorCount(colors.size(), lists.size());

    Vp3Extent e;
    // Example: minX = -100 and maxX = 300 give w100 = 40000 and cx100 = 30000 - 20000 = 10000,
    // which puts the centre at 100 tenths.
    e.w100 = (std::int64_t{r.maxX} - r.minX) * 100;
    e.h100 = (std::int64_t{r.maxY} - r.minY) * 100;
    e.cx100 = std::int64_t{r.maxX} * 100 - e.w100 / 2;
    e.cy100 = std::int64_t{r.maxY} * 100 - e.h100 / 2;
    std::size_t counted = r.recs.size();
    // A final End record is not counted in the header.
    if (!r.recs.empty() && r.recs.back().Cmd == kRecEnd) --counted;

    ByteWriter w;
    w.reserve(200 + 100 * lists.size() + 2 * r.recs.size());
    w.ascii("%vsm%");
    w.u8(0x00);
    WriteText16(w, kProducer);
    w.u8(0x00);
    w.u8(0x02);
    w.u8(0x00);
    const std::size_t fileLengthAt = w.size();
    w.u32be(0);
    WriteText16(w, "");
    // This is int32 arithmetic; kMaxRecordPosition keeps |v| * 100 at most 1,000,000,000, which
    // fits in 32 bits.
    w.i32be(r.maxX * 100);
    w.i32be(-r.minY * 100);
    w.i32be(r.minX * 100);
    w.i32be(-r.maxY * 100);
    w.u32be(static_cast<std::uint32_t>(counted));
    w.u8(0x00);
    w.u8(static_cast<std::uint8_t>(lists.size()));
    w.u8(0x0C);
    w.u8(0x00);
    w.u8(0x01);
    WriteDesignBlock(w, plan, r, lists, colors, e);
    // The file length counts the bytes after this field, up to the end of the file.
    w.patch32be(fileLengthAt, static_cast<std::uint32_t>(w.size() - fileLengthAt - 4));
    return w.take();
}

}  // namespace loomgate

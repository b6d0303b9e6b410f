#include "core/writers/dst_writer.h"

#include <cstdio>
#include <string>

#include "core/writers/byte_writer.h"
#include "core/writers/converted_moves.h"
#include "core/writers/stitch_records.h"
#include "core/writers/write_error.h"

namespace loomgate {

namespace {

constexpr std::size_t kHeaderSize = 512;
constexpr std::size_t kLabelSize = 16;

// The third byte's flags: every record has the two low bits set.
constexpr std::uint8_t kStitchFlags = 0x03;
constexpr std::uint8_t kJumpFlags = 0x83;
constexpr std::uint8_t kStopFlags = 0xC3;
constexpr std::uint8_t kEndFlags = 0xF3;

// The bits of one balanced ternary digit (weights 1, 3, 9, 27, 81): byte and bit for +1 and -1.
struct DigitBits {
    int byte;
    int plus;
    int minus;
};
constexpr DigitBits kXBits[] = {{0, 0, 1}, {1, 0, 1}, {0, 2, 3}, {1, 2, 3}, {2, 2, 3}};
constexpr DigitBits kYBits[] = {{0, 7, 6}, {1, 7, 6}, {0, 5, 4}, {1, 5, 4}, {2, 5, 4}};

// Adds v (within -121..121) to the record as five balanced ternary digits.
void EncodeTernary(std::uint8_t (&b)[3], std::int64_t v, const DigitBits (&bits)[5]) {
    for (const DigitBits& d : bits) {
        std::int64_t digit = ((v % 3) + 3) % 3;
        if (digit == 2) digit = -1;
        if (digit == 1) b[d.byte] |= static_cast<std::uint8_t>(1u << d.plus);
        if (digit == -1) b[d.byte] |= static_cast<std::uint8_t>(1u << d.minus);
        v = (v - digit) / 3;
    }
}

// A record of the plan's move (dx, dy), y pointing down; the file's y points up.
void WriteRecord(ByteWriter& w, std::int64_t dx, std::int64_t dy, std::uint8_t flags) {
    std::uint8_t b[3] = {0, 0, flags};
    EncodeTernary(b, dx, kXBits);
    EncodeTernary(b, -dy, kYBits);
    w.raw(b, 3);
}

std::string HeaderLabel(std::string_view label) {
    std::string text;
    for (char c : label.substr(0, kLabelSize)) {
        text += c >= 0x20 && c <= 0x7E ? c : '_';
    }
    return text.empty() ? "Untitled" : text;
}

// "%5d" of a value the field must hold.
std::string Field(const char* format, std::int64_t v, std::int64_t max, const char* what) {
    if (v < 0 || v > max) {
        throw WriteError(std::string("DST files cannot hold ") + what + " of " + std::to_string(v) +
                         " (at most " + std::to_string(max) + ")");
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, format, static_cast<long long>(v));
    return buf;
}

// "+    0": the sign, then the size in five places.
std::string Signed(std::int64_t v, const char* what) {
    return (v < 0 ? "-" : "+") + Field("%5lld", v < 0 ? -v : v, 99999, what);
}

struct Body {
    ByteWriter bytes;
    std::int64_t records = 0;  // before the end record
};

Body WriteRecords(const StitchPlan& plan, const StitchRecords& r) {
    Body body;
    ByteWriter& w = body.bytes;
    w.reserve(r.recs.size() * 3 + 3);
    VisitRecordMoves(plan, r, "DST", kDstMaxMove,
                     [&](const TStitchRec& rec, std::int64_t dx, std::int64_t dy) {
                         switch (rec.Cmd) {
                             case kRecStitch: WriteRecord(w, dx, dy, kStitchFlags); break;
                             case kRecJump: WriteRecord(w, dx, dy, kJumpFlags); break;
                             case kRecColorChange: WriteRecord(w, 0, 0, kStopFlags); break;
                             case kRecTrim:
                                 // Three jumps that end where they began.
                                 WriteRecord(w, 2, 2, kJumpFlags);
                                 WriteRecord(w, -4, -4, kJumpFlags);
                                 WriteRecord(w, 2, 2, kJumpFlags);
                                 body.records += 2;
                                 break;
                         }
                         ++body.records;
                     });
    WriteRecord(w, 0, 0, kEndFlags);
    return body;
}

}  // namespace

std::vector<std::uint8_t> WriteDstFile(const StitchPlan& plan, std::string_view label) {
    const StitchRecords r = ParseStitchRecords(plan, "DST");
    Body body = WriteRecords(plan, r);
    TStitchRec last;
    for (const TStitchRec& rec : r.recs) last = rec;

    ByteWriter w;
    w.reserve(kHeaderSize + body.bytes.size());
    std::string text = "LA:" + HeaderLabel(label);
    text.resize(3 + kLabelSize, ' ');
    text += '\r';
    text += "ST:" + Field("%7lld", body.records, 9999999, "this many records") + '\r';
    text +=
        "CO:" +
        Field("%3lld", static_cast<std::int64_t>(r.colorChanges), 999, "this many color changes") +
        '\r';
    // Extents from the start point; the file's y points up.
    text += "+X:" + Field("%5lld", r.maxX, 99999, "a design reaching this far") + '\r';
    text +=
        "-X:" +
        Field("%5lld", -static_cast<std::int64_t>(r.minX), 99999, "a design reaching this far") +
        '\r';
    text +=
        "+Y:" +
        Field("%5lld", -static_cast<std::int64_t>(r.minY), 99999, "a design reaching this far") +
        '\r';
    text += "-Y:" + Field("%5lld", r.maxY, 99999, "a design reaching this far") + '\r';
    // The last point from the start, then the last point of a previous file (there is none).
    text += "AX:" + Signed(last.X, "a last point this far") + '\r';
    text += "AY:" + Signed(-static_cast<std::int64_t>(last.Y), "a last point this far") + '\r';
    text += "MX:" + Signed(0, "") + '\r';
    text += "MY:" + Signed(0, "") + '\r';
    text += "PD:******\r";
    w.ascii(text);
    w.u8(0x1A);
    w.fill(kHeaderSize - w.size(), 0x20);
    const std::vector<std::uint8_t>& records = body.bytes.bytes();
    w.raw(records.data(), records.size());
    return w.take();
}

}  // namespace loomgate

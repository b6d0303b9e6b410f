// Decoders for the PES, PEC, JEF, VP3, DST, EXP (with its INF) and XXX files our writers produce,
// for tests: they read a file back into the absolute sequence of stitches, jumps, trims, colour
// changes and ends, and check the file's own bookkeeping on the way (lengths, counts, extents, end
// markers).
//
// Positions are absolute, in tenths of a millimetre, in plan orientation (x right, y down),
// measured from the start point of the plan (0, 0); each command carries the position after
// it. ColorChange, Trim and End keep the position.
//
// What each format makes of a plan, as seen through these decoders:
// - PES: every plan move is one command. A jump or trim followed by a stitch that moves on
//   both axes (or by a colour change) has an extra Stitch of (0, 0) before it: the needle drop
//   the format writes as 00 00. A plan without an End line still decodes with a final End.
// - JEF: a trim is written as three zero jumps; the decoder reads three zero jumps in a row as
//   one Trim (a plan's own zero-length Jump next to a trim is therefore not told apart). The
//   file always ends with an End.
// - VP3: the first command of every colour block after the first is stored relative to the
//   block's own start position, so its move from the previous block's last position is not
//   bounded by the format's limits; the decoder returns absolute positions all the same. Trims
//   and the end share one code; the last one of the last colour block is read as End.
// - PEC: the PES file's PEC section after its own signature, decoded as PES.
// - DST: a trim is written as the three jumps (2, 2), (-4, -4), (2, 2); the decoder reads them
//   as one Trim. A colour change is the stop record; the file ends with the end record.
// - EXP: a colour change is written with the cut after it (80 01 00 00 80 80 07 00) and read as
//   one ColorChange; a trim is the trim code and a jump in place, read as one Trim. The file has
//   no end marker: its end is read as End.
// - XXX: every plan move is one command; the end of the stitches is read as End.
//
// A machine lays a stitch's thread only when its needle went down where the stitch starts: after
// a stitch (one that stays in place included). After a jump, a trim or a colour change, and at
// the start of a file, the needle is up; the next stitch that moves only carries the thread to
// where the needle goes down first, at its end.
//
// Every decoder throws DecodeError with a description of the first inconsistency it finds.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace loomgate::testsupport {

class DecodeError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

enum class DecodedOp { Stitch, Jump, Trim, ColorChange, End };

const char* DecodedOpName(DecodedOp op);

struct DecodedCommand {
    DecodedOp op = DecodedOp::Stitch;
    std::int64_t x = 0;
    std::int64_t y = 0;
    friend bool operator==(const DecodedCommand&, const DecodedCommand&) = default;
};

struct DecodedThread {
    std::uint32_t rgb = 0;  // 0xRRGGBB
    std::string threadNo;
    std::string colorName;
    std::string paletteName;
    friend bool operator==(const DecodedThread&, const DecodedThread&) = default;
};

struct DecodedStitchFile {
    std::vector<DecodedCommand> commands;
    std::size_t colorBlocks = 0;         // colour changes + 1
    std::vector<std::int32_t> colorIds;  // PES: colour index bytes; JEF: colour codes; VP3: none
    std::vector<DecodedThread> threads;  // VP3, XXX: one per colour block (XXX: colours only)
    std::string jefDate;                 // JEF: the 14 date digits
    std::string label;                   // DST: the header's label, trailing spaces removed
    std::int32_t jefHoopCode = 0;        // JEF
};

DecodedStitchFile DecodePes(const std::vector<std::uint8_t>& bytes);
DecodedStitchFile DecodeJef(const std::vector<std::uint8_t>& bytes);
DecodedStitchFile DecodeVp3(const std::vector<std::uint8_t>& bytes);
DecodedStitchFile DecodePec(const std::vector<std::uint8_t>& bytes);
DecodedStitchFile DecodeDst(const std::vector<std::uint8_t>& bytes);
DecodedStitchFile DecodeExp(const std::vector<std::uint8_t>& bytes);
DecodedStitchFile DecodeXxx(const std::vector<std::uint8_t>& bytes);
// The threads of an EXP file's INF, one per record: rgb, paletteName (the colour type) and
// colorName (the thread's text).
std::vector<DecodedThread> DecodeInf(const std::vector<std::uint8_t>& bytes);

// The indices of the stitches that move without the needle down where they start: stitches a
// machine does not sew.
std::vector<std::size_t> StitchesWithoutNeedleDrop(const std::vector<DecodedCommand>& commands);

// "Stitch 10 20" per command, one a line: readable failure output for tests.
std::string DescribeCommands(const std::vector<DecodedCommand>& commands);

}  // namespace loomgate::testsupport

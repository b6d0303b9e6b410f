// Decoders for the PES, JEF and VP3 files our writers produce, for tests: they read a file
// back into the absolute sequence of stitches, jumps, trims, colour changes and ends, and
// check the file's own bookkeeping on the way (lengths, counts, extents, end markers).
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
    std::vector<DecodedThread> threads;  // VP3: one per colour block
    std::string jefDate;                 // JEF: the 14 date digits
    std::int32_t jefHoopCode = 0;        // JEF
};

DecodedStitchFile DecodePes(const std::vector<std::uint8_t>& bytes);
DecodedStitchFile DecodeJef(const std::vector<std::uint8_t>& bytes);
DecodedStitchFile DecodeVp3(const std::vector<std::uint8_t>& bytes);

// The indices of the stitches that move without the needle down where they start: stitches a
// machine does not sew.
std::vector<std::size_t> StitchesWithoutNeedleDrop(const std::vector<DecodedCommand>& commands);

// "Stitch 10 20" per command, one a line: readable failure output for tests.
std::string DescribeCommands(const std::vector<DecodedCommand>& commands);

}  // namespace loomgate::testsupport

// The point list of the JEF and VP3 writers: a converted plan turned into absolute positions
// with one command each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/plan/stitch_plan.h"

namespace loomgate {

// Cmd values.
enum : std::uint8_t {
    kRecStitch = 0,       // position after the move
    kRecJump = 1,         // position after the move
    kRecColorChange = 2,  // current position
    kRecTrim = 3,         // current position
    kRecEnd = 4,          // current position
};

struct TStitchRec {
    std::int32_t X = 0;  // absolute, tenths of a millimetre
    std::int32_t Y = 0;  // absolute, same unit, plan orientation (y down)
    std::uint8_t Cmd = kRecStitch;
    friend bool operator==(const TStitchRec&, const TStitchRec&) = default;
};

struct StitchRecords {
    std::vector<TStitchRec> recs;
    std::vector<std::size_t> planLine;  // index of the plan line each record comes from
    // Extremes over the origin and every record except End records.
    std::int32_t minX = 0, maxX = 0, minY = 0, maxY = 0;
    std::size_t colorChanges = 0;  // colour change records; colour blocks = this + 1
};

// Every position stays within this distance (tenths of a millimetre, 1 km) of the start, so
// extents and the VP3 fields in thousandths of a millimetre fit 32 bits.
constexpr std::int64_t kMaxRecordPosition = 10'000'000;

// Stitch and Jump add their move; ColorChange, Trim and End keep the position; the parse ends
// after the first End; Hint lines are skipped. Throws WriteError (naming `format`, e.g. "JEF")
// for a move line not in whole tenths, a Trim that moves, or a position beyond
// kMaxRecordPosition.
StitchRecords ParseStitchRecords(const StitchPlan& plan, std::string_view format);

}  // namespace loomgate

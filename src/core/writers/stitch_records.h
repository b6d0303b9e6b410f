// The point list of the JEF and VP3 writers: a converted plan turned into absolute positions
// with one command each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/plan/stitch_plan.h"
#include "core/writers/converted_moves.h"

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

// Calls visit(rec, dx, dy) for every record before the first End record, in order, with its move
// from the record before (the first from the origin). Throws WriteError for a Stitch or Jump
// component outside -maxMove..maxMove: "<format> files cannot hold a Stitch component outside
// ...", naming the plan line.
template <typename Visit>
void VisitRecordMoves(const StitchPlan& plan, const StitchRecords& r, std::string_view format,
                      std::int64_t maxMove, Visit visit) {
    std::int64_t px = 0, py = 0;
    for (std::size_t i = 0; i < r.recs.size(); ++i) {
        const TStitchRec& rec = r.recs[i];
        if (rec.Cmd == kRecEnd) return;
        const std::int64_t dx = rec.X - px, dy = rec.Y - py;
        px = rec.X;
        py = rec.Y;
        if (rec.Cmd == kRecStitch || rec.Cmd == kRecJump) {
            const std::size_t line = r.planLine[i];
            CheckMoveRange({dx, dy}, -maxMove, maxMove,
                           std::string(format) + " files cannot hold a " +
                               (rec.Cmd == kRecJump ? "Jump" : "Stitch"),
                           plan[line], line);
        }
        visit(rec, dx, dy);
    }
}

}  // namespace loomgate

// What a generation run wrote: per piece its files and numbers, and the run's totals.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/convert/plan_passes.h"
#include "core/run/piece_split.h"
#include "core/run/run_numbers.h"
#include "core/settings/settings_core.h"

namespace loomgate {

struct PieceReport {
    PieceRect rect;
    std::string stitchFile;  // full path
    std::string threadFile;  // full path; empty for a format without a thread file (EXP: .inf)
    std::string colorDoc;    // full path; empty for a format without colour document
    std::string preview;     // full path; empty when the run writes no previews
    bool written = false;    // false: the piece sews nothing of the design, no files
    PieceNumbers numbers;    // of the converted plan as it is written
    std::optional<PlanSize> size;  // millimetres; empty when its conversion failed
    PlanPoint start;               // where its stitch file begins: generated plan, sub-units
};

// A point of the design in millimetres from its top-left corner.
struct DesignPointMm {
    double x = 0;
    double y = 0;
};

// The point of the design that goes under the centre of the hoop when the piece is sewn: the
// middle of its stitch file's extent (numbers.middle from its start), back in the design's
// orientation when the piece is sewn turned left.
DesignPointMm HoopCentre(const PieceReport& piece, double usedCrossSize, bool rotateLeft);

// A rectangle of the design in millimetres from its top-left corner.
struct DesignRectMm {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

// Where the machine sews the piece: its stitch file's extent (numbers.size) around HoopCentre,
// in the design's orientation (width and height swapped when the piece is sewn turned left).
DesignRectMm StitchedArea(const PieceReport& piece, double usedCrossSize, bool rotateLeft);

struct GenerationResult {
    int total = 0;    // pieces of the split
    int written = 0;  // pieces whose files were written
    bool stopped = false;
    std::string resultText;  // empty when stopped
    std::vector<PieceReport> pieces;
    std::int32_t machineSpeed = kDefaultMachineSpeed;  // stitches a minute the estimates used
    SewingNumbers totals;                              // of the pieces written
    std::string worksheet;         // full path of the worksheet written after the pieces; or empty
    std::string worksheetFailure;  // why the worksheet asked for could not be written; or empty
    // Of a run that failed at a piece (its planning or its saving): the full path of that piece's
    // stitch file; empty otherwise.
    std::string failedPieceFile;
};

// Adds a piece to the result: its report, and for a written piece the count and the totals.
void AddPieceReport(GenerationResult& result, const PieceReport& piece);

// One thread the machine asks for: piece and colour block (both 0-based) and the block's thread.
struct SewnThread {
    int piece = 0;
    int block = 0;
    const TStitchColorInfo* color = nullptr;  // into the result's pieces
};

// The threads of the written pieces in the order they are sewn: piece by piece, block by block.
std::vector<SewnThread> ThreadsInSewingOrder(const GenerationResult& result);

}  // namespace loomgate

// The passes that bring a generated stitch plan (absolute sub-unit positions) into machine
// units (relative moves in tenths of a millimetre). Each pass returns the rewritten plan, or
// (passes 2, 4 and 7, one line for one line) rewrites the plan it is given; lines that are not
// move lines stay unchanged and in order. A move
// line whose numbers are not in the form a pass reads makes it throw ConvertError.
#pragma once

#include <cstdint>

#include "core/convert/machine_colors.h"
#include "core/plan/cross_motifs.h"  // SubUnitsPerCell: one sub-unit is a quarter cell edge
#include "core/plan/neighbor_sides.h"
#include "core/plan/stitch_plan.h"

namespace loomgate {

// Moves shorter than this on both axes (tenths of a millimetre) are detoured.
inline constexpr double kShortJumpThreshold = 100.0;

struct PlanExtent {
    int minX = 0;
    int maxX = 0;
    int minY = 0;
    int maxY = 0;
    int cx = 0;
    int cy = 0;
};

struct PlanPosition {
    int x = 0;
    int y = 0;
    friend bool operator==(const PlanPosition&, const PlanPosition&) = default;
};

// A point of the generated plan's lattice, in sub-units, not always on a lattice point.
struct PlanPoint {
    double x = 0;
    double y = 0;
    friend bool operator==(const PlanPoint&, const PlanPoint&) = default;
};

struct PlanSize {
    double width = 0;  // millimetres
    double height = 0;
};

// A point of a converted plan in millimetres from its start.
struct PlanMiddle {
    double x = 0;
    double y = 0;
};

// 1. Extremes of the move targets (all 0 without moves) and their centre, integer division.
PlanExtent GetPlanExtent(const StitchPlan& plan);

// 2. Absolute integer positions to moves relative to the previous position, starting at
// `start`; returns the last absolute position (the start when there is no move).
PlanPosition MakeRelative(StitchPlan& plan, PlanPosition start);

// 3. "Trim;0;0;" before every Jump whose nearest earlier line that is not a hint is a Stitch.
StitchPlan InsertTrims(const StitchPlan& plan);

// 4. Sub-units to tenths of a millimetre, six-decimal form: n / 4 * usedCrossSize * 10.
void ScaleToTenthMillimetres(StitchPlan& plan, double usedCrossSize);

// 5. Appends one straight stitch along every side in `neighbors` (top, right, bottom, left),
// `distanceMm` outside the piece of spanX x spanY sub-units whose top-left corner lies at
// (startX, startY) sub-units from the last position. Each side starts and ends at the last
// position.
StitchPlan AddCuttingFrame(const StitchPlan& plan, double startX, double startY, int spanX,
                           int spanY, double distanceMm, double usedCrossSize,
                           TNeighborSides neighbors);

// The middle of all a framed piece sews, where its stitch file begins so that a machine
// centres it in the hoop: of the extent of the generated plan's moves (`extent`, when `sews`)
// and of the frame lines AddCuttingFrame lays along `neighbors` around the piece of
// spanX x spanY sub-units at (0, 0), in tenths of a millimetre from the plan's (0, 0) (a
// sub-unit converted as ScaleToTenthMillimetres does). Without neighbours, the centre of
// `extent`.
PlanPoint FramedPieceMiddle(const PlanExtent& extent, bool sews, int spanX, int spanY,
                            double distanceMm, double usedCrossSize, TNeighborSides neighbors);

// Moves the start of the plan: adds (dx, dy) to its first move line (six-decimal form), so that
// everything after it lies (-dx, -dy) away from the start.
void ShiftFirstMove(StitchPlan& plan, double dx, double dy);

// 6. Replaces every jump shorter than 10 mm on both axes by a 10 mm jump towards the centre
// of the sewn area and a jump on to the target, when the first stays inside the sewn area.
StitchPlan DetourShortJumps(const StitchPlan& plan);

// 7. Six-decimal moves to whole tenths, halves to even, carrying the remainders.
void RoundWithCarry(StitchPlan& plan);

// The longest lock stitch, in tenths of a millimetre.
inline constexpr int kTieStitchLength = 10;

// 7a (only with lock stitches on). Every run of stitches (consecutive Stitch lines, hints
// between them included) begins with a tie-in, two stitches forth and back along its first
// stitch that moves, and ends with a tie-off, two stitches back and forth along its last one.
// Each lock stitch is at most kTieStitchLength long and its needle point lies on the stitch it
// follows (exactly where a lattice point of that stitch is near enough, else within half a
// tenth on each axis). Runs whose stitches all stay in place get none. Whole tenths in and out.
StitchPlan AddTieStitches(const StitchPlan& plan);

// 8. Cuts moves whose components exceed the limit of their kind into equal pieces, larger
// pieces first. maxGeneral limits stitches outside Rhodes sections, maxRhodes stitches inside
// them, both capped by the format; a limit below 1 that a move exceeds throws ConvertError.
StitchPlan LimitStitchLength(const StitchPlan& plan, int maxGeneral, int maxRhodes,
                             TStitchFileFormat format);

// 11, the last pass, after "End;". A machine lays a stitch's thread only from where its needle went
// down: after every Jump, Trim and ColorChange, the first Stitch that moves gets a stitch in place
// ("Stitch;0;0;") before it, the needle drop where the needle landed. A stitch in place there
// already is that drop. Hints and other lines stay as they are.
StitchPlan AddNeedleDrops(const StitchPlan& plan);

// 10. Extent of the positions reached from (0, 0) in millimetres (0 x 0 without moves).
PlanSize GetPlanSize(const StitchPlan& plan);
// The middle of that extent, in millimetres from (0, 0); (0, 0) without moves. A machine centres
// this point of a stitch file in the hoop.
PlanMiddle GetPlanMiddle(const StitchPlan& plan);

// The size as the window shows it: "96.0 x 131.3".
std::string FormatPlanSize(const PlanSize& size);

// ceil(mm * 10) in double precision, clamped to the int range: 5.7 gives 57.
int TenthsRoundedUp(double mm);

}  // namespace loomgate

#include "core/convert/plan_conversion.h"

#include <algorithm>
#include <cmath>

namespace loomgate {

TNeighborSides TurnNeighborSidesLeft(TNeighborSides sides) {
    TNeighborSides turned;
    if (sides.contains(nsTop)) turned.include(nsLeft);
    if (sides.contains(nsRight)) turned.include(nsTop);
    if (sides.contains(nsBottom)) turned.include(nsRight);
    if (sides.contains(nsLeft)) turned.include(nsBottom);
    return turned;
}

double CuttingFrameDistanceMm(const TSettingsCore& settings) {
    return settings.FAddFrameAround && settings.FAddFrameDistance ? kFrameDistanceMm : 0.0;
}

ConversionSettings MakeConversionSettings(const TSettingsCore& settings, TStitchFileFormat format,
                                          double usedCrossSize, int width, int height,
                                          bool rotateLeft, TNeighborSides neighbors) {
    ConversionSettings c;
    c.usedCrossSize = usedCrossSize;
    c.format = format;
    c.addFrameAround = settings.FAddFrameAround;
    c.frameDistanceMm = settings.FAddFrameDistance ? kFrameDistanceMm : 0.0;
    c.pieceWidth = rotateLeft ? height : width;
    c.pieceHeight = rotateLeft ? width : height;
    c.neighbors = rotateLeft ? TurnNeighborSidesLeft(neighbors) : neighbors;
    c.maxGeneral = TenthsRoundedUp(settings.FMaxStitchLengthGen);
    c.maxRhodes = TenthsRoundedUp(settings.FMaxStitchLengthRho);
    c.tieStitches = settings.FTieStitches;
    return c;
}

PlanSize ConvertStitchPlan(StitchPlan& plan, const ConversionSettings& settings, PlanPoint* start) {
    const PlanExtent extent = GetPlanExtent(plan);
    const bool sews =
        std::any_of(plan.begin(), plan.end(), [](const PlanLine& line) { return line.isMove(); });
    const int spanX = SubUnitsPerCell * settings.pieceWidth;
    const int spanY = SubUnitsPerCell * settings.pieceHeight;
    // The stitch file begins at the middle of all the piece sews: the centre of its moves, or
    // with frame lines the middle of the moves and the lines together. That start lies whole
    // tenths of a millimetre from the centre of the moves, so every later move keeps its
    // rounding.
    const bool frameLines = settings.addFrameAround && !settings.neighbors.empty();
    const double perSubUnit = settings.usedCrossSize * 10 / SubUnitsPerCell;  // tenths
    double shiftX = 0, shiftY = 0;
    if (frameLines) {
        const PlanPoint middle =
            FramedPieceMiddle(extent, sews, spanX, spanY, settings.frameDistanceMm,
                              settings.usedCrossSize, settings.neighbors);
        // The centre of the moves in tenths, as ScaleToTenthMillimetres converts sub-units.
        const double cx =
            static_cast<double>(extent.cx) / SubUnitsPerCell * settings.usedCrossSize * 10;
        const double cy =
            static_cast<double>(extent.cy) / SubUnitsPerCell * settings.usedCrossSize * 10;
        shiftX = std::nearbyint(cx - middle.x);
        shiftY = std::nearbyint(cy - middle.y);
    }
    const PlanPoint origin{extent.cx - shiftX / perSubUnit, extent.cy - shiftY / perSubUnit};
    if (start) *start = origin;
    const PlanPosition last = MakeRelative(plan, {extent.cx, extent.cy});
    plan = InsertTrims(plan);
    ScaleToTenthMillimetres(plan, settings.usedCrossSize);
    if (frameLines) ShiftFirstMove(plan, shiftX, shiftY);
    if (settings.addFrameAround) {
        // The sides start from the last position, or from the start of a plan without moves.
        const PlanPoint from =
            sews ? PlanPoint{static_cast<double>(last.x), static_cast<double>(last.y)} : origin;
        plan = AddCuttingFrame(plan, -from.x, -from.y, spanX, spanY, settings.frameDistanceMm,
                               settings.usedCrossSize, settings.neighbors);
    }
    plan = DetourShortJumps(plan);
    RoundWithCarry(plan);
    if (settings.tieStitches) plan = AddTieStitches(plan);
    plan = LimitStitchLength(plan, settings.maxGeneral, settings.maxRhodes, settings.format);
    AddEnd(plan);
    plan = AddNeedleDrops(plan);
    return GetPlanSize(plan);
}

}  // namespace loomgate

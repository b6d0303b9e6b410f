#include "core/convert/plan_conversion.h"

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

PlanSize ConvertStitchPlan(StitchPlan& plan, const ConversionSettings& settings,
                           PlanPosition* start) {
    const PlanExtent extent = GetPlanExtent(plan);
    if (start) *start = {extent.cx, extent.cy};
    const PlanPosition last = MakeRelative(plan, {extent.cx, extent.cy});
    plan = InsertTrims(plan);
    ScaleToTenthMillimetres(plan, settings.usedCrossSize);
    if (settings.addFrameAround) {
        plan = AddCuttingFrame(plan, -last.x, -last.y, SubUnitsPerCell * settings.pieceWidth,
                               SubUnitsPerCell * settings.pieceHeight, settings.frameDistanceMm,
                               settings.usedCrossSize, settings.neighbors);
    }
    plan = DetourShortJumps(plan);
    RoundWithCarry(plan);
    if (settings.tieStitches) plan = AddTieStitches(plan);
    plan = LimitStitchLength(plan, settings.maxGeneral, settings.maxRhodes, settings.format);
    AddEnd(plan);
    return GetPlanSize(plan);
}

}  // namespace loomgate

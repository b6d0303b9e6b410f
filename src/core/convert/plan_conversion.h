// The conversion of a generated plan into machine units: the passes in their order.
#pragma once

#include "core/convert/machine_colors.h"
#include "core/convert/plan_passes.h"
#include "core/plan/neighbor_sides.h"
#include "core/plan/stitch_plan.h"
#include "core/settings/settings_core.h"

namespace loomgate {

// The cutting frame keeps a quarter inch from the piece when its distance is on.
inline constexpr double kFrameDistanceMm = 6.3;

// How far outside each piece the cutting frame is sewn: 0 without the frame or its distance.
double CuttingFrameDistanceMm(const TSettingsCore& settings);

struct ConversionSettings {
    double usedCrossSize = 3.0;  // millimetres per cell edge
    TStitchFileFormat format = sffPES;
    bool addFrameAround = false;
    double frameDistanceMm = kFrameDistanceMm;
    // The piece as it is sewn (turned when "Rotate Left" is on): cells and adjoining sides.
    int pieceWidth = 0;
    int pieceHeight = 0;
    TNeighborSides neighbors;
    int maxGeneral = 57;  // tenths of a millimetre
    int maxRhodes = 90;
    bool tieStitches = false;  // lock stitches at the start and end of each run
};

// The sides of a piece after it is turned 90 degrees to the left: top becomes left, right
// becomes top, bottom becomes right, left becomes bottom.
TNeighborSides TurnNeighborSidesLeft(TNeighborSides sides);

// The conversion settings for a piece of width x height cells with the given neighbours in
// the unturned design.
ConversionSettings MakeConversionSettings(const TSettingsCore& settings, TStitchFileFormat format,
                                          double usedCrossSize, int width, int height,
                                          bool rotateLeft, TNeighborSides neighbors);

// Runs the passes on `plan` in order, "End;" and the needle drops last, and returns the size
// in millimetres. When a pass throws, `plan` holds the result of the last pass that completed.
// `start`, when given, receives the generated plan's position (sub-units) at which the
// converted moves begin: the centre of its extent, or for a piece with frame lines the middle
// of its extent and theirs together.
PlanSize ConvertStitchPlan(StitchPlan& plan, const ConversionSettings& settings,
                           PlanPoint* start = nullptr);

}  // namespace loomgate

// The PES writer: the short form of PES (signature and a pointer to the PEC section) followed
// by a complete PEC section (header, stitch block, blank thumbnails), for Brother machines.
#pragma once

#include <cstdint>
#include <vector>

#include "core/convert/machine_colors.h"
#include "core/plan/stitch_plan.h"

namespace loomgate {

// Builds the whole PES file from a converted plan (relative moves in whole tenths of a
// millimetre) and its colour list (one entry per colour block; the low byte of each Stitch_ID
// is the PEC colour index). Throws WriteError for a plan the format cannot hold: a move
// component outside -2048..2047, more than 255 colour changes, a colour list whose length
// differs from the number of colour blocks, an extent wider or higher than 65535, or stitch
// data longer than the 24-bit block length can describe.
// The thumbnails are empty frames, or with pecThumbnails the pictures of the sewn stitches
// (DrawPecThumbnails).
std::vector<std::uint8_t> WritePesFile(const StitchPlan& plan, const StitchColorList& colors,
                                       bool pecThumbnails = false);

// The PEC file, for Brother machines that read PEC without the PES wrapper: "#PEC0001" and then
// exactly the PES file's PEC section (everything from its offset 22 on), with the same colour
// indices, stitches and thumbnails. Throws as WritePesFile.
std::vector<std::uint8_t> WritePecFile(const StitchPlan& plan, const StitchColorList& colors,
                                       bool pecThumbnails = false);

}  // namespace loomgate

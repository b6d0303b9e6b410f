// The DST writer (Tajima), read by almost every embroidery machine: a 512-byte text header
// (label, counts, extents, the last point), then one 3-byte record per move in balanced
// ternary, colour changes as the format's stop, trims as three jumps that return to where they
// began (the sequence machines take for a trim), and the end record.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/plan/stitch_plan.h"

namespace loomgate {

// The longest move component a record holds: 1 + 3 + 9 + 27 + 81 tenths of a millimetre.
inline constexpr int kDstMaxMove = 121;

// Builds the whole DST file from a converted plan (relative moves in whole tenths of a
// millimetre). `label` is the design's name in the header: printable ASCII, other bytes written
// as "_", at most 16 bytes, "Untitled" when empty. DST holds no colours: the machine stops at
// every colour change and the thread to load comes from the thread list beside the file.
// Throws WriteError for a stitch or jump component outside -121..121, a Trim that moves, a move
// line not in whole tenths, or counts and extents wider than the header's fields.
std::vector<std::uint8_t> WriteDstFile(const StitchPlan& plan, std::string_view label);

}  // namespace loomgate

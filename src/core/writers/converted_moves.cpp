/*
 * Turns converted plan lines into integer moves and throws WriteError, quoting the line and its
 * 1-based number, when a move is not whole or lies outside a format's range. It also throws when
 * the colour list does not match the colour blocks.
 */
#include "core/writers/converted_moves.h"

#include <cmath>
#include <string>

#include "core/writers/write_error.h"

namespace loomgate {

namespace {

bool IsWholeNumber(double v) {
    // Far beyond anything a plan holds, and safely inside the 64-bit range (NaN and the
    // infinities fail the first test); whole when it casts back unchanged.
    return std::fabs(v) <= 1e15 && static_cast<double>(static_cast<std::int64_t>(v)) == v;
}

[[noreturn]] void ThrowNotConverted(const PlanLine& line, std::size_t index) {
    throw WriteError("The stitch plan is not converted to whole tenths of a millimetre: " +
                     DescribePlanLine(line, index));
}

std::string Counted(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string DescribePlanLine(const PlanLine& line, std::size_t index) {
    return RenderPlanLine(line) + " (line " + std::to_string(index + 1) + ")";
}

IntMove ReadConvertedMove(const PlanLine& line, std::size_t index) {
    // Both the form and the values must pass. A line in the six-decimal form is refused even when
    // its values are whole, and 12.5 fails because it casts back as 12.
    if (line.form != NumberForm::Integer || !IsWholeNumber(line.x) || !IsWholeNumber(line.y)) {
        ThrowNotConverted(line, index);
    }
    return {static_cast<std::int64_t>(line.x), static_cast<std::int64_t>(line.y)};
}

void CheckMoveRange(const IntMove& v, std::int64_t lo, std::int64_t hi, std::string_view what,
                    const PlanLine& line, std::size_t index) {
    // The bounds are inclusive: with -121..121, a component of 121 passes and 122 throws.
    if (v.dx < lo || v.dx > hi || v.dy < lo || v.dy > hi) {
        throw WriteError(std::string(what) + " component outside " + std::to_string(lo) + ".." +
                         std::to_string(hi) + ": " + DescribePlanLine(line, index));
    }
}

void CheckColorCount(std::size_t colorEntries, std::size_t colorBlocks) {
    if (colorEntries != colorBlocks) {
        // Counted uses the singular only for 1, giving for example "has 1 entry, but the stitch
        // plan has 3 color blocks".
        throw WriteError("The color list has " + Counted(colorEntries, "entry", "entries") +
                         ", but the stitch plan has " +
                         Counted(colorBlocks, "color block", "color blocks"));
    }
}

}  // namespace loomgate

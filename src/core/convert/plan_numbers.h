// Reading the numbers of a move line the way a pass expects them.
#pragma once

#include <cmath>
#include <limits>
#include <string>

#include "core/convert/convert_error.h"
#include "core/plan/stitch_plan.h"

namespace loomgate::plan_numbers {

// The number as it stands in the line's text.
inline std::string NumberText(const PlanLine& line, double v) {
    PlanLine probe = line;
    probe.x = v;
    const std::string text = RenderPlanLine(probe);
    const std::size_t first = text.find(';') + 1;
    return text.substr(first, text.find(';', first) - first);
}

// Throws the error of a field that is not an integer (kept out of line, off the hot path).
[[noreturn]] void ThrowNotAnInteger(const PlanLine& line, double v);

// An integer field: integer form, whole, within 32 bits.
inline int ReadInteger(const PlanLine& line, double v) {
    // In range first (NaN is not), so the cast is defined; whole when it casts back unchanged.
    const bool inRange =
        v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
    if (line.form != NumberForm::Integer || !inRange ||
        static_cast<double>(static_cast<int>(v)) != v) {
        ThrowNotAnInteger(line, v);
    }
    return static_cast<int>(v);
}

inline int ReadIntegerX(const PlanLine& line) { return ReadInteger(line, line.x); }
inline int ReadIntegerY(const PlanLine& line) { return ReadInteger(line, line.y); }

// A move line in six-decimal form; a value that prints as zero is written without a sign.
inline PlanLine SixDecimalMove(PlanOp op, double x, double y) {
    PlanLine line = MakeMove(op, x, y, NumberForm::SixDecimal);
    line.x += 0.0;
    line.y += 0.0;
    return line;
}

}  // namespace loomgate::plan_numbers

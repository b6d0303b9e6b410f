// The stitch plan: the ordered list of machine actions between the stitch computation,
// the conversion into machine units and the file writers.
//
// Lines are held as records; RenderPlanLine gives the exact text line of each record, and
// ParsePlanLine reads such a line back. A record in six-decimal form holds a value that
// "%.6f" would print and read back exactly (see RoundToSixDecimals).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/plan/plan_error.h"

namespace loomgate {

enum class PlanOp : std::uint8_t { Stitch, Jump, Trim, ColorChange, Hint, End };

enum class PlanHint : std::uint8_t { Stitch, Rhode, FrenchKnot, BackStitch, None };

// How the numbers of a move line are written: "%d" or "%.6f".
enum class NumberForm : std::uint8_t { Integer, SixDecimal };

struct PlanLine {
    PlanOp op = PlanOp::End;
    NumberForm form = NumberForm::Integer;
    PlanHint hint = PlanHint::None;  // Hint lines only
    double x = 0;                    // move lines only
    double y = 0;

    bool isMove() const { return op == PlanOp::Stitch || op == PlanOp::Jump || op == PlanOp::Trim; }
    friend bool operator==(const PlanLine&, const PlanLine&) = default;
};

using StitchPlan = std::vector<PlanLine>;

// The value "%.6f" prints for v, read back as a double.
double RoundToSixDecimals(double v);

// Move lines in the other number forms, as the conversion passes write them. (Inline: the
// passes and the routing make one per line.)
inline PlanLine MakeMove(PlanOp op, double x, double y, NumberForm form) {
    PlanLine line;
    line.op = op;
    line.form = form;
    if (form == NumberForm::SixDecimal) {
        line.x = RoundToSixDecimals(x);
        line.y = RoundToSixDecimals(y);
    } else {
        line.x = x;
        line.y = y;
    }
    return line;
}

inline void AddJump(StitchPlan& plan, int x, int y) {
    plan.push_back(MakeMove(PlanOp::Jump, x, y, NumberForm::Integer));
}
inline void AddStitch(StitchPlan& plan, int x, int y) {
    plan.push_back(MakeMove(PlanOp::Stitch, x, y, NumberForm::Integer));
}
void AddColorChange(StitchPlan& plan);
void AddEnd(StitchPlan& plan);
void AddHint(StitchPlan& plan, PlanHint kind);

const char* PlanOpKeyword(PlanOp op);
const char* PlanHintWord(PlanHint hint);

// "Stitch;12;-3;", "Jump;1.500000;-2.000000;", "Hint;Rhode;", "ColorChange;", "End;".
std::string RenderPlanLine(const PlanLine& line);
std::vector<std::string> RenderPlan(const StitchPlan& plan);

// Reads one line in the text format; throws PlanFormatError for anything else.
PlanLine ParsePlanLine(std::string_view text);
StitchPlan ParsePlan(const std::vector<std::string>& lines);

// The number of colour blocks: one more than the number of ColorChange lines.
std::size_t CountColorBlocks(const StitchPlan& plan);

}  // namespace loomgate

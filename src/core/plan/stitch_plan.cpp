/*
 * Converts stitch plans between PlanLine records and their ';'-separated text lines, and builds
 * the records the routing adds. Rendering writes the keyword, then the hint word or the two
 * coordinates in the record's number form, each followed by ';'. Parsing splits on ';', matches
 * each keyword to its exact field count, and rejects anything else with PlanFormatError. A record
 * parsed from a rendered line compares equal to the original, since both leave unused fields at
 * their defaults and six-decimal values are already rounded to what "%.6f" prints.
 */
#include "core/plan/stitch_plan.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace loomgate {

namespace {

std::string FormatNumber(double v, NumberForm form) {
    char buf[400];  // "%.6f" of the largest double takes 317 characters
    if (form == NumberForm::SixDecimal) {
        std::snprintf(buf, sizeof buf, "%.6f", v);
    } else {
        // A whole number as "%d" prints it: never "-0".
        std::snprintf(buf, sizeof buf, "%.0f", v == 0 ? 0.0 : v);
    }
    return buf;
}

// Splits at ';' only: "Stitch;12;-3;" gives "Stitch", "12", "-3", "".
std::vector<std::string_view> SplitFields(std::string_view text) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        std::size_t pos = text.find(';', start);
        if (pos == std::string_view::npos) {
            fields.push_back(text.substr(start));
            return fields;
        }
        fields.push_back(text.substr(start, pos - start));
        start = pos + 1;
    }
}

bool IsIntegerText(std::string_view s) {
    std::size_t i = (!s.empty() && s[0] == '-') ? 1 : 0;
    if (i >= s.size()) return false;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
    }
    return true;
}

bool IsSixDecimalText(std::string_view s) {
    std::size_t dot = s.find('.');
    if (dot == std::string_view::npos || s.size() - dot - 1 != 6) return false;
    if (!IsIntegerText(s.substr(0, dot))) return false;
    for (std::size_t i = dot + 1; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
    }
    return true;
}

// Only "-?digits" counts as Integer and "-?digits.dddddd" as SixDecimal, so "+1", "1e3", " 1" and
// "1.5" all throw; `form` tells the caller which one matched, for its mixed-form check.
double ParseNumber(std::string_view s, NumberForm& form, std::string_view line) {
    if (IsIntegerText(s)) {
        form = NumberForm::Integer;
    } else if (IsSixDecimalText(s)) {
        form = NumberForm::SixDecimal;
    } else {
        throw PlanFormatError("'" + std::string(s) + "' is not a valid number in plan line '" +
                              std::string(line) + "'");
    }
    return std::strtod(std::string(s).c_str(), nullptr);
}

}  // namespace

// Every other field keeps its PlanLine default, which ParsePlanLine also leaves in place, so a
// parsed "ColorChange;" compares equal to this record.
void AddColorChange(StitchPlan& plan) {
    PlanLine line;
    line.op = PlanOp::ColorChange;
    plan.push_back(line);
}

void AddEnd(StitchPlan& plan) {
    PlanLine line;
    line.op = PlanOp::End;
    plan.push_back(line);
}

void AddHint(StitchPlan& plan, PlanHint kind) {
    PlanLine line;
    line.op = PlanOp::Hint;
    line.hint = kind;
    plan.push_back(line);
}

const char* PlanOpKeyword(PlanOp op) {
    switch (op) {
        case PlanOp::Stitch: return "Stitch";
        case PlanOp::Jump: return "Jump";
        case PlanOp::Trim: return "Trim";
        case PlanOp::ColorChange: return "ColorChange";
        case PlanOp::Hint: return "Hint";
        case PlanOp::End: return "End";
    }
    // Reached only for a value outside the enumerators.
    return "";
}

const char* PlanHintWord(PlanHint hint) {
    switch (hint) {
        case PlanHint::Stitch: return "Stitch";
        case PlanHint::Rhode: return "Rhode";
        case PlanHint::FrenchKnot: return "FrenchKnot";
        case PlanHint::BackStitch: return "BackStitch";
        case PlanHint::None: return "None";
    }
    return "";
}

namespace {

double RoundToSixDecimalsByText(double v) {
    char buf[400];  // "%.6f" of the largest double takes 317 characters
    std::snprintf(buf, sizeof buf, "%.6f", v);
    return std::strtod(buf, nullptr);
}

}  // namespace

// Printing and reading back costs more than the rest of the conversion together, so the
// common case is computed: "%.6f" prints the exact value rounded to a whole number k of
// millionths, and reading k millionths back gives the double nearest to k / 10^6, which is
// what the division gives. fma yields the distance of v * 10^6 from k almost exactly; only
// values within a hair of a half millionth (and huge or non-finite ones) go through the text.
double RoundToSixDecimals(double v) {
    // The negated test also sends NaN and infinities to the text path, since every comparison with
    // NaN is false.
    if (!(std::fabs(v) < 1e9)) return RoundToSixDecimalsByText(v);
    const double k = std::nearbyint(v * 1e6);
    const double rest = std::fma(v, 1e6, -k);
    // A rest near ±0.5 means v * 10^6 lies close to a half, where nearbyint and "%.6f" could round
    // in different directions. Example: v = 0.25 gives k = 250000 and rest 0, so the result is
    // 250000 / 10^6 = 0.25.
    if (!(std::fabs(rest) < 0.5 - 1e-6)) return RoundToSixDecimalsByText(v);
    return k / 1e6;
}

std::string RenderPlanLine(const PlanLine& line) {
    std::string text = PlanOpKeyword(line.op);
    text += ';';
    // Only Hint and move lines carry a field; ColorChange and End render as "ColorChange;" and
    // "End;", which the parser reads as two fields with an empty second one.
    if (line.op == PlanOp::Hint) {
        text += PlanHintWord(line.hint);
        text += ';';
    } else if (line.isMove()) {
        text += FormatNumber(line.x, line.form);
        text += ';';
        text += FormatNumber(line.y, line.form);
        text += ';';
    }
    return text;
}

std::vector<std::string> RenderPlan(const StitchPlan& plan) {
    std::vector<std::string> lines;
    lines.reserve(plan.size());
    for (const PlanLine& line : plan) lines.push_back(RenderPlanLine(line));
    return lines;
}

PlanLine ParsePlanLine(std::string_view text) {
    // SplitFields always yields at least one field, so f[0] exists even for an empty line.
    const std::vector<std::string_view> f = SplitFields(text);
    PlanLine line;
    const std::string_view key = f[0];
    if (key == "ColorChange" && f.size() == 2 && f[1].empty()) {
        line.op = PlanOp::ColorChange;
        return line;
    }
    if (key == "End" && f.size() == 2 && f[1].empty()) {
        line.op = PlanOp::End;
        return line;
    }
    // An unknown hint word leaves the loop without returning and falls through to the final "not a
    // plan line" error.
    if (key == "Hint" && f.size() == 3 && f[2].empty()) {
        line.op = PlanOp::Hint;
        for (PlanHint h : {PlanHint::Stitch, PlanHint::Rhode, PlanHint::FrenchKnot,
                           PlanHint::BackStitch, PlanHint::None}) {
            if (f[1] == PlanHintWord(h)) {
                line.hint = h;
                return line;
            }
        }
    }
    // The trailing ';' produces the empty fourth field, so a move line without it, or with extra
    // fields, is rejected.
    if ((key == "Stitch" || key == "Jump" || key == "Trim") && f.size() == 4 && f[3].empty()) {
        line.op = key == "Stitch" ? PlanOp::Stitch : key == "Jump" ? PlanOp::Jump : PlanOp::Trim;
        NumberForm fx{}, fy{};
        line.x = ParseNumber(f[1], fx, text);
        line.y = ParseNumber(f[2], fy, text);
        // Both coordinates must share one form because a record holds only one, and rendering
        // would otherwise change the text of one of them.
        if (fx != fy)
            throw PlanFormatError("mixed number forms in plan line '" + std::string(text) + "'");
        line.form = fx;
        return line;
    }
    throw PlanFormatError("not a plan line: '" + std::string(text) + "'");
}

StitchPlan ParsePlan(const std::vector<std::string>& lines) {
    StitchPlan plan;
    plan.reserve(lines.size());
    for (const std::string& text : lines) plan.push_back(ParsePlanLine(text));
    return plan;
}

std::size_t CountColorBlocks(const StitchPlan& plan) {
    // Starts at 1, because the lines before the first ColorChange form a block; an empty plan
    // counts as one block.
    std::size_t n = 1;
    for (const PlanLine& line : plan) {
        if (line.op == PlanOp::ColorChange) ++n;
    }
    return n;
}

}  // namespace loomgate

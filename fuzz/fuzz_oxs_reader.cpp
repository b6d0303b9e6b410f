// Fuzzes the OXS reader on whole documents: it either throws one of the design layer's errors or
// returns a design that keeps the model's rules (cells and quarter positions of the size read,
// colour keys 0..n-1, every stitch inside the pattern), which the colour table then counts.
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <span>

#include "core/design/color_usage.h"
#include "core/design/oxs_reader.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "fuzz_oxs_reader: %s\n", what);
    std::abort();
}

bool InsideLattice(const loomgate::cscFile& d, loomgate::TPoint p) {
    return p.X >= 0 && p.Y >= 0 && p.X <= 2 * d.width && p.Y <= 2 * d.height;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace loomgate;
    TStitch model;
    OxsNotes notes;
    cscFile design;
    try {
        design = ReadOxsBytes(std::span<const std::uint8_t>(data, size), model, notes);
    } catch (const DesignError&) {
        return 0;
    }
    if (design.Pixels.size() != static_cast<std::size_t>(design.width) * design.height)
        Fail("cell map of the wrong size");
    if (design.QuarterStitchesPixels.size() != 4 * design.Pixels.size())
        Fail("quarter map of the wrong size");
    std::int32_t key = 0;
    for (const auto& [k, color] : design.Colors) {
        if (k != key++ || color.orderID != k) Fail("colour keys are not 0..n-1");
    }
    for (const std::int16_t value : design.Pixels.values()) {
        if (value != -1 && design.colorOf(value) == nullptr) Fail("a cell of no colour");
    }
    for (const TBackStitch& s : design.BackStitches) {
        if (!InsideLattice(design, s.FromPoint) || !InsideLattice(design, s.ToPoint))
            Fail("a line outside the pattern");
    }
    for (const TFrenchKnot& k : design.frenchKnots) {
        if (!InsideLattice(design, k.Center)) Fail("a knot outside the pattern");
    }
    BuildColorTable(design, model);
    ColorSymbolList list;
    CountColorUsage(design, model, list);
    return 0;
}

// Small designs built in code for the stitch planning tests.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/design/design.h"
#include "support/reference/grid.h"

namespace loomgate::plan_test {

using testsupport::TGrid;

inline constexpr TAlphaColor kRed = 0xFFCC2020u;
inline constexpr TAlphaColor kBlue = 0xFF2040C0u;
inline constexpr TAlphaColor kGreen = 0xFF20A040u;
inline constexpr TAlphaColor kBackground = 0x00FFFFF0u;

// A design of width x height empty cells (and an empty quarter lattice when withQuarters)
// whose colour indexes 0..n-1 carry the given colours; the model lists each colour once.
struct TestDesign {
    cscFile design;
    TStitch model;
};

inline TestDesign MakeDesign(int width, int height, const std::vector<TAlphaColor>& colors,
                             bool withQuarters = true) {
    TestDesign t;
    t.design.width = width;
    t.design.height = height;
    t.design.bg = static_cast<std::int32_t>(kBackground);
    t.design.Pixels = CellMap(width, height);
    if (withQuarters) t.design.QuarterStitchesPixels = CellMap(2 * width, 2 * height);
    for (std::size_t i = 0; i < colors.size(); ++i) {
        TColorInfo info;
        info.colorName = "Colour " + std::to_string(i);
        info.matchColor = colors[i];
        info.orderID = static_cast<std::int32_t>(i);
        t.design.Colors[static_cast<std::int32_t>(i)] = info;
        t.model.Colors.insert_or_assign(colors[i], info);
    }
    t.model.BackGroundColor = kBackground;
    return t;
}

// A grid of rows x cols from strings of '#' (1) and '.' (0): rows[i][j] is grid[i][j].
inline TGrid GridFromRows(const std::vector<std::string>& rows) {
    TGrid grid;
    for (const auto& row : rows) {
        std::vector<int> line;
        for (char c : row) line.push_back(c == '#' ? 1 : 0);
        grid.push_back(line);
    }
    return grid;
}

// A random grid of rows x cols in which each position is set with probability `fill`.
inline TGrid RandomGrid(std::mt19937& rng, int rows, int cols, double fill) {
    std::bernoulli_distribution set(fill);
    TGrid grid(static_cast<std::size_t>(rows), std::vector<int>(static_cast<std::size_t>(cols), 0));
    for (auto& row : grid) {
        for (auto& v : row) v = set(rng) ? 1 : 0;
    }
    return grid;
}

}  // namespace loomgate::plan_test

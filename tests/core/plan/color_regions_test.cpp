#include <gtest/gtest.h>

#include "core/design/crop.h"
#include "core/plan/color_regions.h"
#include "support/reference/grid_builders.h"
#include "support/design_fixtures.h"

namespace loomgate {
namespace {

using namespace testsupport;

std::vector<GridRegion> RegionsFromGrid(const cscFile& design, const TStitch& model,
                                        TAlphaColor color, bool full, bool rotateLeft) {
    TGrid grid;
    if (full) {
        BuildCrossGrid(design, model, color, grid);
    } else {
        BuildQuarterGrid(design, model, color, grid);
    }
    TurnGridForRouting(grid, rotateLeft);
    return FindRegions(grid);
}

void ExpectSameRegions(const std::vector<GridRegion>& actual,
                       const std::vector<GridRegion>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t k = 0; k < actual.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "region " << k);
        EXPECT_EQ(actual[k].rows, expected[k].rows);
        EXPECT_EQ(actual[k].cols, expected[k].cols);
        EXPECT_EQ(actual[k].cells, expected[k].cells);
    }
}

TStitch ModelOf(const cscFile& design, TAlphaColor background) {
    TStitch model;
    model.BackGroundColor = background;
    for (const auto& [index, info] : design.Colors)
        model.Colors.insert_or_assign(info.matchColor, info);
    return model;
}

// For every colour, both lattices and both turns, the regions from the sorted colour lists are
// those of the colour's built, turned and split grid: on whole designs, on a cropped piece
// (empty outside the source), with two colours sharing a matchColor, a background colour, an
// index that is not a colour, and a design without a quarter map. Asking twice gives the same.
TEST(ColorRegions, SameRegionsAsTheBuiltAndTurnedGrids) {
    struct Case {
        const char* name;
        cscFile design;
    };
    std::vector<Case> cases;
    for (std::uint32_t seed : {1u, 2u}) {
        testsupport::RandomDesignOptions options;
        options.sharedMatchColor = seed == 2;
        options.scatter = 0.1;
        options.quarterStitches = 0.1;
        cases.push_back({seed == 1 ? "random" : "shared matchColor",
                         testsupport::MakeRandomDesign(seed, 41, 29, 9, options)});
    }
    cases.push_back({"cropped past the edge", CropCsc(cases[0].design, 30, -3, 17, 13)});
    cscFile unknown = cases[0].design;
    unknown.Pixels.set(5, 7, 999);
    unknown.QuarterStitchesPixels.set(3, 4, 999);
    cases.push_back({"unknown index", unknown});
    cscFile noQuarters = cases[1].design;
    noQuarters.QuarterStitchesPixels = CellMap();
    cases.push_back({"no quarter map", noQuarters});

    for (const Case& c : cases) {
        const TStitch model = ModelOf(c.design, c.design.Colors.begin()->second.matchColor);
        for (bool rotateLeft : {false, true}) {
            ColorRegions regions(c.design, model, rotateLeft);
            for (const auto& [color, info] : model.Colors) {
                for (bool full : {true, false}) {
                    SCOPED_TRACE(testing::Message() << c.name << ", colour " << std::hex << color
                                                    << (full ? ", full" : ", quarter")
                                                    << (rotateLeft ? ", turned left" : ""));
                    const auto expected = RegionsFromGrid(c.design, model, color, full, rotateLeft);
                    ExpectSameRegions(regions.regions(color, full), expected);
                    ExpectSameRegions(regions.regions(color, full), expected);
                }
            }
            EXPECT_TRUE(regions.regions(model.BackGroundColor, true).empty());
            EXPECT_TRUE(regions.regions(0x12345678, false).empty());
        }
    }
}

}  // namespace
}  // namespace loomgate

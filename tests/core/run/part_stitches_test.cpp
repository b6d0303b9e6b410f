// Half and three-quarter stitches read from OXS documents, sewn, written as VP3 and decoded
// again: every leg lies on its diagonal or quarter leg and is sewn exactly once, in its own
// thread, in one run with the crosses of its colour it touches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/design/color_usage.h"
#include "core/design/oxs_reader.h"
#include "core/design/part_stitches.h"
#include "core/run/generation_run.h"
#include "support/read_file.h"
#include "support/stitch_decoders.h"
#include "support/temp_folder.h"

namespace loomgate {
namespace {

using testsupport::DecodedCommand;
using testsupport::DecodedOp;

// 6 x 4 cells; palette item 1 is black (2C3225), item 2 red (CB3B41).
std::string Document(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><chart><format comments01=\"test\"/>"
           "<properties oxsversion=\"1.0\" software=\"test\" chartheight=\"4\" chartwidth=\"6\" "
           "stitchesperinch=\"10\" palettecount=\"2\"/><palette>"
           "<palette_item index=\"0\" number=\"cloth\" name=\"cloth\" color=\"FFFFFF\"/>"
           "<palette_item index=\"1\" number=\"DMC 310\" name=\"Black\" color=\"2C3225\"/>"
           "<palette_item index=\"2\" number=\"DMC 321\" name=\"Red\" color=\"CB3B41\"/>"
           "</palette>" +
           body + "</chart>";
}

// A unit step of the sub-unit lattice (4 per cell edge): its lower-left end first when
// diagonal, its smaller end when straight.
using Step = std::tuple<int, int, int, int>;

Step MakeStep(int ax, int ay, int bx, int by) {
    if (std::make_pair(bx, by) < std::make_pair(ax, ay)) {
        std::swap(ax, bx);
        std::swap(ay, by);
    }
    return {ax, ay, bx, by};
}

// The unit steps of a straight line between lattice points; false when it is not along a
// row, a column or a diagonal.
bool AddSteps(int ax, int ay, int bx, int by, std::vector<Step>& out) {
    const int dx = bx - ax, dy = by - ay;
    if (dx != 0 && dy != 0 && std::abs(dx) != std::abs(dy)) return false;
    const int n = std::max(std::abs(dx), std::abs(dy));
    const int sx = (dx > 0) - (dx < 0), sy = (dy > 0) - (dy < 0);
    for (int t = 0; t < n; ++t) {
        out.push_back(MakeStep(ax + t * sx, ay + t * sy, ax + (t + 1) * sx, ay + (t + 1) * sy));
    }
    return true;
}

struct PartCase {
    const char* name;
    std::string body;
    std::size_t parts;  // part stitches the document holds
    bool rotateLeft = false;
};

class PartStitches : public ::testing::TestWithParam<PartCase> {
  protected:
    testsupport::TempFolder tempFolder_{"loomgate_parts"};
};

TEST_P(PartStitches, AreSewnOnTheirLegsOnceAndWithTheirCrosses) {
    const std::string text = Document(GetParam().body);
    TStitch model;
    OxsNotes notes;
    cscFile design = ReadOxsBytes({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
                                  model, notes);
    ASSERT_TRUE(notes.lines().empty());
    ASSERT_EQ(design.PartStitches.size(), GetParam().parts);
    ASSERT_TRUE(design.BackStitches.empty());
    ColorSymbolList colors;
    BuildColorTable(design, model);
    CountColorUsage(design, model, colors);

    TSettingsCore settings;
    settings.FMachineFrameSizeX = 100.0;
    settings.FMachineFrameSizeY = 100.0;
    GenerationHooks hooks;
    const GenerationRequest request{.design = design,
                                    .model = model,
                                    .settings = settings,
                                    .format = sffVP3,
                                    .rotateLeft = GetParam().rotateLeft,
                                    .usedCrossSize = 4.0,
                                    .designPath =  // 1 mm per sub-unit: 10 tenths
                                    (tempFolder_.path() / "parts.design").string(),
                                    .jefDate = JefDateTime{2026, 1, 2, 3, 4, 5}};
    const GenerationResult result = GenerateStitchFiles(request, hooks);
    ASSERT_EQ(result.pieces.size(), 1u);
    const testsupport::DecodedStitchFile file =
        testsupport::DecodeVp3(testsupport::ReadFileBytes(result.pieces[0].stitchFile));
    EXPECT_TRUE(testsupport::StitchesWithoutNeedleDrop(file.commands).empty());

    // What each colour should sew, in sub-units: its part stitches' legs, its crosses'
    // diagonals, and the corners of both (where the file's positions are anchored).
    struct Expected {
        std::map<Step, int> legs;  // step -> times it lies under the colour's legs
        std::set<Step> crosses;
    };
    std::map<std::uint32_t, Expected> expected;  // by 0xRRGGBB
    // A design point in sub-units as the plan has it ("Rotate Left" turns the cells left).
    const auto turned = [&](int x, int y) {
        return GetParam().rotateLeft ? std::make_pair(y, 4 * design.width - x)
                                     : std::make_pair(x, y);
    };
    const auto line = [&](int ax, int ay, int bx, int by, std::vector<Step>& out) {
        const auto [tax, tay] = turned(ax, ay);
        const auto [tbx, tby] = turned(bx, by);
        return AddSteps(tax, tay, tbx, tby, out);
    };
    int minX = 1 << 20, minY = 1 << 20;
    const auto corner = [&](int x, int y) {
        const auto [tx, ty] = turned(x, y);
        minX = std::min(minX, tx);
        minY = std::min(minY, ty);
    };
    for (const TPartStitch& part : design.PartStitches) {
        for (const TPartLeg& leg : PartStitchLegs(part)) {
            std::vector<Step> steps;
            ASSERT_TRUE(line(2 * leg.From.X, 2 * leg.From.Y, 2 * leg.To.X, 2 * leg.To.Y, steps));
            for (const Step& s : steps) ++expected[part.Color & 0xFFFFFF].legs[s];
            corner(2 * leg.From.X, 2 * leg.From.Y);
            corner(2 * leg.To.X, 2 * leg.To.Y);
        }
    }
    for (std::int32_t y = 0; y < design.height; ++y) {
        for (std::int32_t x = 0; x < design.width; ++x) {
            const TColorInfo* info = design.colorOf(design.Pixels.at(x, y));
            if (!info) continue;
            std::vector<Step> steps;
            line(4 * x, 4 * y, 4 * x + 4, 4 * y + 4, steps);
            line(4 * x, 4 * y + 4, 4 * x + 4, 4 * y, steps);
            expected[info->matchColor & 0xFFFFFF].crosses.insert(steps.begin(), steps.end());
            corner(4 * x, 4 * y);
        }
    }

    // The file's positions, from the plan's start, back on the lattice: the smallest stitched
    // position is the smallest corner.
    int fileMinX = 1 << 20, fileMinY = 1 << 20;
    for (const DecodedCommand& c : file.commands) {
        if (c.op != DecodedOp::Stitch) continue;
        ASSERT_EQ(c.x % 10, 0) << c.x;
        ASSERT_EQ(c.y % 10, 0) << c.y;
        fileMinX = std::min(fileMinX, static_cast<int>(c.x / 10));
        fileMinY = std::min(fileMinY, static_cast<int>(c.y / 10));
    }
    const int offX = minX - fileMinX, offY = minY - fileMinY;

    ASSERT_EQ(file.threads.size(), expected.size());
    std::size_t block = 0;
    std::map<std::uint32_t, std::map<Step, int>> sewn;
    std::map<std::uint32_t, int> runs;
    int prevX = 0, prevY = 0;
    bool inRun = false;
    for (const DecodedCommand& c : file.commands) {
        const int x = static_cast<int>(c.x / 10) + offX, y = static_cast<int>(c.y / 10) + offY;
        const std::uint32_t color = file.threads.at(block).rgb;
        if (c.op == DecodedOp::Stitch && (x != prevX || y != prevY)) {
            if (!inRun) ++runs[color];
            inRun = true;
            std::vector<Step> steps;
            EXPECT_TRUE(AddSteps(prevX, prevY, x, y, steps))
                << "a stitch to (" << x << ", " << y << ") off the lattice lines";
            for (const Step& s : steps) ++sewn[color][s];
        } else if (c.op != DecodedOp::Stitch) {
            inRun = false;
            if (c.op == DecodedOp::ColorChange) ++block;
        }
        prevX = x;
        prevY = y;
    }

    for (const auto& [color, want] : expected) {
        SCOPED_TRACE(::testing::Message() << "thread " << std::hex << color);
        EXPECT_EQ(runs[color], 1) << "every colour here is one group: one run";
        const std::map<Step, int>& got = sewn[color];
        for (const auto& [step, times] : want.legs) {
            const auto found = got.find(step);
            EXPECT_EQ(found == got.end() ? 0 : found->second, times)
                << "leg step (" << std::get<0>(step) << ',' << std::get<1>(step) << ")-("
                << std::get<2>(step) << ',' << std::get<3>(step) << ')';
        }
        for (const Step& step : want.crosses) EXPECT_GE(got.count(step), 1u);
        // Nothing else: only legs, crosses' diagonals and the edges of cells.
        for (const auto& [step, times] : got) {
            const auto [ax, ay, bx, by] = step;
            const bool cellEdge = (ax == bx && ax % 4 == 0) || (ay == by && ay % 4 == 0);
            EXPECT_TRUE(want.legs.count(step) || want.crosses.count(step) || cellEdge)
                << "a stray stitch (" << ax << ',' << ay << ")-(" << bx << ',' << by << ')';
        }
    }
    // Legs are sewn in their own thread only.
    for (const auto& [color, got] : sewn) {
        for (const auto& [other, want] : expected) {
            if (other == color) continue;
            for (const auto& [step, times] : want.legs) {
                EXPECT_FALSE(got.count(step) && !expected[color].crosses.count(step) &&
                             !expected[color].legs.count(step))
                    << "a leg of " << std::hex << other << " sewn in " << color;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PartStitches,
    ::testing::Values(
        PartCase{"LoneHalfForward",
                 "<partstitches><partstitch x=\"2\" y=\"1\" palindex1=\"1\" direction=\"3\"/>"
                 "</partstitches>",
                 1},
        PartCase{"LoneHalfBackward",
                 "<partstitches><partstitch x=\"2\" y=\"1\" palindex1=\"1\" direction=\"4\"/>"
                 "</partstitches>",
                 1},
        PartCase{"ThreeQuarterOneColor",
                 "<partstitches><partstitch x=\"2\" y=\"1\" palindex1=\"1\" palindex2=\"0\" "
                 "direction=\"2\"/></partstitches>",
                 1},
        PartCase{"ThreeQuarterTwoColors",
                 "<partstitches><partstitch x=\"2\" y=\"1\" palindex1=\"1\" palindex2=\"2\" "
                 "direction=\"1\"/></partstitches>",
                 2},
        PartCase{"HalfTouchingACross",
                 "<fullstitches><stitch x=\"1\" y=\"1\" palindex=\"1\"/></fullstitches>"
                 "<partstitches><partstitch x=\"2\" y=\"1\" palindex1=\"1\" direction=\"3\"/>"
                 "</partstitches>",
                 1},
        PartCase{"ThreeQuarterTouchingACross",
                 "<fullstitches><stitch x=\"1\" y=\"1\" palindex=\"1\"/></fullstitches>"
                 "<partstitches><partstitch x=\"2\" y=\"1\" palindex1=\"1\" palindex2=\"0\" "
                 "direction=\"1\"/></partstitches>",
                 1},
        // Two halves on either side of crosses: the run travels along the crosses between them.
        PartCase{"HalvesOnBothSidesOfCrosses",
                 "<fullstitches><stitch x=\"2\" y=\"1\" palindex=\"1\"/>"
                 "<stitch x=\"3\" y=\"1\" palindex=\"1\"/><stitch x=\"3\" y=\"2\" palindex=\"2\"/>"
                 "</fullstitches><partstitches>"
                 "<partstitch x=\"1\" y=\"1\" palindex1=\"1\" direction=\"3\"/>"
                 "<partstitch x=\"4\" y=\"1\" palindex1=\"1\" direction=\"4\"/>"
                 "<partstitch x=\"4\" y=\"2\" palindex1=\"2\" direction=\"4\"/>"
                 "</partstitches>",
                 3},
        // Three-quarter stitches of one colour touching each other and a cross.
        PartCase{"ThreeQuartersInARow",
                 "<fullstitches><stitch x=\"0\" y=\"0\" palindex=\"1\"/></fullstitches>"
                 "<partstitches>"
                 "<partstitch x=\"1\" y=\"0\" palindex1=\"1\" palindex2=\"0\" direction=\"2\"/>"
                 "<partstitch x=\"2\" y=\"0\" palindex1=\"1\" palindex2=\"0\" direction=\"2\"/>"
                 "</partstitches>",
                 2},
        // The same turned left with the cells.
        PartCase{"ThreeQuarterTouchingACrossTurned",
                 "<fullstitches><stitch x=\"1\" y=\"1\" palindex=\"1\"/></fullstitches>"
                 "<partstitches><partstitch x=\"2\" y=\"1\" palindex1=\"1\" palindex2=\"2\" "
                 "direction=\"1\"/></partstitches>",
                 2, true},
        PartCase{"HalvesOnBothSidesOfCrossesTurned",
                 "<fullstitches><stitch x=\"2\" y=\"1\" palindex=\"1\"/>"
                 "<stitch x=\"3\" y=\"1\" palindex=\"1\"/></fullstitches><partstitches>"
                 "<partstitch x=\"1\" y=\"1\" palindex1=\"1\" direction=\"3\"/>"
                 "<partstitch x=\"4\" y=\"1\" palindex1=\"1\" direction=\"4\"/>"
                 "</partstitches>",
                 2, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace loomgate

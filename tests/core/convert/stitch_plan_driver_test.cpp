/*
 * Runs CreateStitchPlan end to end on small designs built by plan_test::MakeDesign. The tests
 * check the plan's block structure, colour entries, size, progress values and how failures are
 * reported. DriverFixture holds the design, settings, format, replace list and a RecordingPreview.
 * Each Run rebuilds the replace list, packs everything into a StitchPlanContext with a progress
 * callback that records each value, and collects any failure text into `errors`. RecordingPreview
 * counts stitches and background clears. It can throw one of three exception kinds when a chosen
 * colour is drawn, so the tests can tell generation failures from conversion failures and from
 * errors that must propagate.
 */
#include "core/convert/stitch_plan_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/plan/plan_fixtures.h"

namespace loomgate {
namespace {

using Lines = std::vector<std::string>;
using plan_test::kBlue;
using plan_test::kGreen;
using plan_test::kRed;

// The lines of a plan that are not moves: its block structure.
Lines Skeleton(const StitchPlan& plan) {
    // Keeps hints, colour changes and End and drops moves, so block structure can be compared
    // without coordinates.
    Lines lines;
    for (const PlanLine& line : plan) {
        if (!line.isMove()) lines.push_back(RenderPlanLine(line));
    }
    return lines;
}

std::size_t CountStitches(const StitchPlan& plan) {
    std::size_t n = 0;
    // Only Stitch lines count; jumps and trims do not.
    for (const PlanLine& line : plan) n += line.op == PlanOp::Stitch ? 1 : 0;
    return n;
}

// What the preview throws when it draws a stitch of the colour `failOn`.
enum class PreviewFailure { OwnError, OutOfMemory, ProgrammingError };

class RecordingPreview : public PreviewSink {
  public:
    void ImagePreviewSetSize(int, int, bool, TAlphaColor) override {}
    // Records the background of every clear, so a test can check there was exactly one per run.
    void ClearStitchPreview(TAlphaColor background) override { clears.push_back(background); }
    void PreviewJump(int, int) override {}
    void PreviewStitch(int, int, TAlphaColor color) override {
        // Throws before counting, so `stitches` never includes the stitch that failed.
        if (color == failOn) {
            switch (failure) {
                case PreviewFailure::OwnError: throw LoomgateError("preview failed");
                case PreviewFailure::OutOfMemory: throw std::bad_alloc();
                case PreviewFailure::ProgrammingError: throw std::logic_error("broken assumption");
            }
        }
        ++stitches;
    }
    void PreviewMarkStart(TAlphaColor) override {}
    void PreviewMarkEnd(TAlphaColor) override {}

    std::vector<TAlphaColor> clears;
    int stitches = 0;
    // The colour whose stitch triggers `failure`.
    TAlphaColor failOn = 0;
    PreviewFailure failure = PreviewFailure::OwnError;
};

// A piece with its colours and everything the driver reads.
struct DriverFixture {
    explicit DriverFixture(int width, int height, std::vector<TAlphaColor> colors)
        : t(plan_test::MakeDesign(width, height, colors)) {
        // The used-colour count is taken from the list. NoProgressWithoutUsedColors later
        // overrides it to 0.
        t.model.fUsedColors = static_cast<std::int32_t>(colors.size());
        int i = 0;
        // In map iteration order each colour gets order number 310, 311, … with palette "DMC" and
        // series "Standard"; these come back as the Orig_ fields of the colour entries.
        for (auto& [col, info] : t.model.Colors) {
            info.colorID = std::to_string(310 + i);
            info.colorPalette = "DMC";
            info.colorSeries = "Standard";
            ++i;
        }
    }

    StitchPlanResult Run(TNeighborSides neighbors = {}) {
        // Rebuilt from the current format on every call, so a test may change format or settings
        // between runs of one fixture.
        CreateColorReplaceList(t.design, t.model, format, replace);
        StitchPlanContext ctx{t.design, t.model,    settings,
                              format,   rotateLeft, 3.0,
                              replace,  &preview,   [this](int p) { progress.push_back(p); }};
        StitchPlanResult result = CreateStitchPlan(ctx, neighbors);
        // Only non-empty failure texts are kept, and they accumulate across runs until cleared.
        if (!result.failure.empty()) errors.push_back(result.failure);
        return result;
    }

    void BackStitch(TAlphaColor c, TPoint from, TPoint to) {
        t.design.BackStitches.push_back({from, to, c, 0});
    }

    plan_test::TestDesign t;
    TSettingsCore settings;
    TStitchFileFormat format = sffPES;
    bool rotateLeft = false;
    ColorReplaceEntries replace;
    RecordingPreview preview;
    std::vector<int> progress;
    Lines errors;
};

TEST(CreateStitchPlan, OneCellIsOneClosedCrossRun) {
    DriverFixture f(1, 1, {kRed});
    f.t.design.Pixels.set(0, 0, 0);
    // Cell (0, 0) gets colour index 0, kRed.
    const StitchPlanResult r = f.Run();
    // Generated run Jump;0;0; Stitch;2;2; Stitch;0;4; Stitch;4;0; Stitch;2;2; Stitch;4;4;
    // Stitch;0;0;, taken from the centre (2, 2) at 7.5 tenths per sub-unit; the first jump
    // starts at the centre of the sewn area and gets a zero step; the needle goes down where
    // the jump landed.
    EXPECT_EQ(RenderPlan(r.plan),
              (Lines{"Hint;Stitch;", "Jump;0;0;", "Jump;-15;-15;", "Stitch;0;0;", "Stitch;15;15;",
                     "Stitch;-15;15;", "Stitch;30;-30;", "Stitch;-15;15;", "Stitch;15;15;",
                     "Stitch;-30;-30;", "Hint;None;", "End;"}));
    ASSERT_TRUE(r.size.has_value());
    EXPECT_EQ(FormatPlanSize(*r.size), "3.0 x 3.0");
    EXPECT_TRUE(r.generated);
    EXPECT_TRUE(r.converted);
    EXPECT_TRUE(f.errors.empty());
    EXPECT_EQ(f.preview.clears, (std::vector<TAlphaColor>{plan_test::kBackground}));
    // The preview draws the six stitches of the generated run, not the needle drop that conversion
    // adds.
    EXPECT_EQ(f.preview.stitches, 6);
    // With one used colour, the single block reports 50.
    EXPECT_EQ(f.progress, (std::vector<int>{50}));
}

TEST(CreateStitchPlan, ColorWithOnlyBackStitchesFormsOneBlockInTheSecondLoop) {
    DriverFixture f(2, 2, {kRed, kBlue});
    f.BackStitch(kBlue, {0, 0}, {2, 2});
    const StitchPlanResult r = f.Run();
    EXPECT_EQ(Skeleton(r.plan), (Lines{"Hint;BackStitch;", "Hint;None;", "End;"}));
    EXPECT_EQ(CountStitches(r.plan), 3u);  // the needle drop, the back stitch there and back
    ASSERT_EQ(r.StitchColorsFinallyUsed.size(), 1u);
    EXPECT_EQ(r.StitchColorsFinallyUsed[0].Orig_AColor, kBlue);
    EXPECT_EQ(f.progress, (std::vector<int>{25}));
}

TEST(CreateStitchPlan, CellsAndBackStitchesOfOneColorGiveTwoBlocks) {
    DriverFixture f(3, 1, {kRed, kBlue});
    f.t.design.Pixels.set(0, 0, 0);
    f.t.design.Pixels.set(2, 0, 1);
    f.BackStitch(kRed, {0, 0}, {4, 0});
    const StitchPlanResult r = f.Run();
    EXPECT_EQ(Skeleton(r.plan),
              (Lines{"Hint;Stitch;", "Hint;None;", "ColorChange;", "Hint;Stitch;", "Hint;None;",
                     "ColorChange;", "Hint;BackStitch;", "Hint;None;", "End;"}));
    ASSERT_EQ(r.StitchColorsFinallyUsed.size(), 3u);
    EXPECT_EQ(r.StitchColorsFinallyUsed.size(), CountColorBlocks(r.plan));
    EXPECT_EQ(r.StitchColorsFinallyUsed[0].Orig_AColor, kRed);
    EXPECT_EQ(r.StitchColorsFinallyUsed[1].Orig_AColor, kBlue);
    // The third block is red again, so its entry equals the first.
    EXPECT_EQ(r.StitchColorsFinallyUsed[2], r.StitchColorsFinallyUsed[0]);
    // Three blocks with two used colours report 25, 50 and 75.
    EXPECT_EQ(f.progress, (std::vector<int>{25, 50, 75}));
}

TEST(CreateStitchPlan, SpecialStitchesFollowTheSetting) {
    DriverFixture f(2, 2, {kRed, kGreen, kBlue});
    TRhode rhode;
    rhode.color = kGreen;
    rhode.stitches = {{{0, 0}, {4, 4}, 0, 0}, {{4, 0}, {0, 4}, 0, 0}};
    f.t.design.Rhodes.push_back(rhode);
    f.t.design.frenchKnots.push_back({{1, 1}, kBlue, 0});
    f.BackStitch(kRed, {0, 0}, {0, 2});

    const StitchPlanResult on = f.Run();
    EXPECT_EQ(Skeleton(on.plan),
              (Lines{"Hint;Rhode;", "Hint;None;", "ColorChange;", "Hint;FrenchKnot;", "Hint;None;",
                     "ColorChange;", "Hint;BackStitch;", "Hint;None;", "End;"}));
    EXPECT_EQ(on.StitchColorsFinallyUsed.size(), 3u);

    // Off: the Rhodes and knot colours still get their (empty) blocks and entries; back
    // stitches are sewn in any case.
    f.settings.FWriteBackStitches = false;
    const StitchPlanResult off = f.Run();
    EXPECT_EQ(Skeleton(off.plan),
              (Lines{"ColorChange;", "ColorChange;", "Hint;BackStitch;", "Hint;None;", "End;"}));
    ASSERT_EQ(off.StitchColorsFinallyUsed.size(), 3u);
    EXPECT_EQ(off.StitchColorsFinallyUsed[0].Orig_AColor, kGreen);
    EXPECT_EQ(off.StitchColorsFinallyUsed[1].Orig_AColor, kBlue);
    EXPECT_EQ(off.StitchColorsFinallyUsed[2].Orig_AColor, kRed);
    EXPECT_EQ(CountStitches(off.plan), 3u);  // the needle drop, the back stitch there and back
}

TEST(CreateStitchPlan, EmptyPieceGivesEndAlone) {
    DriverFixture f(4, 4, {kRed});
    StitchPlanResult r = f.Run();
    EXPECT_EQ(RenderPlan(r.plan), (Lines{"End;"}));
    EXPECT_TRUE(r.StitchColorsFinallyUsed.empty());
    // Even an empty piece reports a size.
    EXPECT_EQ(FormatPlanSize(*r.size), "0.0 x 0.0");
    EXPECT_TRUE(f.progress.empty());

    // The frame is still laid along the sides that adjoin other pieces.
    f.settings.FAddFrameAround = true;
    r = f.Run({nsBottom});
    // The frame adds moves but no hints or colour changes, so the skeleton stays End alone.
    EXPECT_EQ(Skeleton(r.plan), (Lines{"End;"}));
    EXPECT_GE(CountStitches(r.plan), 1u);
}

TEST(CreateStitchPlan, RotatedPieceGetsTheFrameOnTheTurnedSide) {
    DriverFixture f(3, 1, {kRed});
    for (int x = 0; x < 3; ++x) f.t.design.Pixels.set(x, 0, 0);
    f.rotateLeft = true;
    f.settings.FAddFrameAround = true;
    f.settings.FMaxStitchLengthGen = 300;  // keep the frame side whole
    // The piece's top side adjoins another piece; turned left, that side is on the left,
    // 3 cells (90 tenths) plus twice the quarter inch high.
    const StitchPlanResult r = f.Run({nsTop});
    const Lines lines = RenderPlan(r.plan);
    // 216 = 90 + 2 × 63, found as a vertical stitch and not as a horizontal one, so the frame lies
    // along a turned side.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Stitch;0;216;"), lines.end());
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "Stitch;216;0;"), lines.end());
    // One cell wide after the turn, plus the frame's distance on the left.
    EXPECT_EQ(FormatPlanSize(*r.size), "9.3 x 21.6");
}

TEST(CreateStitchPlan, ColorEntriesForEachFormat) {
    DriverFixture f(1, 1, {0xFFED171Fu});
    f.t.design.Pixels.set(0, 0, 0);
    f.t.model.Colors.find(0xFFED171Fu)->colorName = "Christmas Red";

    const StitchPlanResult pes = f.Run();
    ASSERT_EQ(pes.StitchColorsFinallyUsed.size(), 1u);
    TStitchColorInfo expected;
    expected.Stitch_ID = 5;
    expected.Stitch_AColor = 0xFFED171Fu;
    expected.Stitch_ColorName = "Red";
    expected.Stitch_ThreadNo = "015";
    expected.Orig_AColor = 0xFFED171Fu;
    expected.Orig_PaletteName = "DMC";
    expected.Orig_PaletteSeries = "Standard";
    expected.Orig_OrderNumber = "310";
    expected.Orig_ColorName = "Christmas Red";
    EXPECT_EQ(pes.StitchColorsFinallyUsed[0], expected);

    f.format = sffJEF;
    const StitchPlanResult jef = f.Run();
    expected.Stitch_ID = 33;  // Burnt Orange E3311F is the nearest JEF thread
    expected.Stitch_AColor = 0xFFE3311Fu;
    expected.Stitch_ColorName = "Burnt Orange";
    expected.Stitch_ThreadNo = "235";
    EXPECT_EQ(jef.StitchColorsFinallyUsed[0], expected);

    f.format = sffVP3;
    const StitchPlanResult vp3 = f.Run();
    // VP3 entries use the colour itself, cast to int32, as the ID, together with the model's own
    // name and order number.
    expected.Stitch_ID = static_cast<std::int32_t>(0xFFED171Fu);
    expected.Stitch_AColor = 0xFFED171Fu;
    expected.Stitch_ColorName = "Christmas Red";
    expected.Stitch_ThreadNo = "310";
    EXPECT_EQ(vp3.StitchColorsFinallyUsed[0], expected);

    // A colour missing from the replace list gets index -1, colour 0 and empty texts.
    const ColorReplaceEntries none;
    // With an empty replace list the lookup finds no entry for this colour.
    const TStitchColorInfo missing =
        MakeStitchColorInfo(0xFF123456u, *f.t.model.Colors.find(0xFFED171Fu), sffPES, none);
    EXPECT_EQ(missing.Stitch_ID, -1);
    EXPECT_EQ(missing.Stitch_AColor, 0u);
    EXPECT_EQ(missing.Stitch_ColorName, "");
    EXPECT_EQ(missing.Stitch_ThreadNo, "");
}

TEST(CreateStitchPlan, GenerationFailureIsReportedAndThePartialPlanConverted) {
    DriverFixture f(3, 1, {kRed, kBlue});
    f.t.design.Pixels.set(0, 0, 0);
    f.t.design.Pixels.set(2, 0, 1);
    // The red block is generated fully; drawing the first blue stitch throws.
    f.preview.failOn = kBlue;
    const StitchPlanResult r = f.Run();
    EXPECT_EQ(f.errors, (Lines{"Error while generating Stitch Plan: preview failed"}));
    EXPECT_FALSE(r.generated);
    EXPECT_TRUE(r.converted);
    EXPECT_EQ(r.StitchColorsFinallyUsed.size(), 2u);
    EXPECT_EQ(Skeleton(r.plan),
              (Lines{"Hint;Stitch;", "Hint;None;", "ColorChange;", "Hint;Stitch;", "End;"}));
}

TEST(CreateStitchPlan, OutOfMemoryIsAMessageOfItsOwnAndProgrammingErrorsPassThrough) {
    DriverFixture f(3, 1, {kRed, kBlue});
    f.t.design.Pixels.set(0, 0, 0);
    f.t.design.Pixels.set(2, 0, 1);
    f.preview.failOn = kBlue;
    f.preview.failure = PreviewFailure::OutOfMemory;
    const StitchPlanResult r = f.Run();
    // Out of memory gets its own message, without the generation prefix.
    EXPECT_EQ(f.errors, (Lines{"Not enough memory to generate the stitch plan"}));
    EXPECT_FALSE(r.generated);

    f.errors.clear();
    f.preview.failure = PreviewFailure::ProgrammingError;
    // A logic_error leaves Run itself, so nothing is recorded in `errors`.
    EXPECT_THROW(f.Run(), std::logic_error);
    EXPECT_TRUE(f.errors.empty());
}

TEST(CreateStitchPlan, ConversionFailureIsReportedAndLeavesNoSize) {
    DriverFixture f(1, 1, {kRed});
    f.t.design.Pixels.set(0, 0, 0);
    // 0 mm becomes a limit of 0 tenths, which the length-limit pass rejects.
    f.settings.FMaxStitchLengthGen = 0.0;
    const StitchPlanResult r = f.Run();
    EXPECT_EQ(
        f.errors,
        (Lines{"Error while converting Stitch Plan: The maximum stitch length is below 0.1 mm"}));
    EXPECT_TRUE(r.generated);
    EXPECT_FALSE(r.converted);
    EXPECT_FALSE(r.size.has_value());
    EXPECT_EQ(Skeleton(r.plan), (Lines{"Hint;Stitch;", "Hint;None;"}));  // rounded, not yet limited
}

TEST(CreateStitchPlan, NoProgressWithoutUsedColors) {
    DriverFixture f(1, 1, {kRed});
    f.t.design.Pixels.set(0, 0, 0);
    // With no used colours no progress is reported, while conversion still succeeds.
    f.t.model.fUsedColors = 0;
    const StitchPlanResult r = f.Run();
    EXPECT_TRUE(f.progress.empty());
    EXPECT_TRUE(r.converted);
}

}  // namespace
}  // namespace loomgate

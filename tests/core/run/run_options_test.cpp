// The optional extras of a run, seen in the files written: pictures in the PES thumbnails and
// lock stitches at every run's start and end; and files that stay exactly as they are without
// them, whatever the machine's speed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/run/generation_run.h"
#include "support/bench_designs.h"
#include "support/design_fixtures.h"
#include "support/stitch_decoders.h"
#include "support/temp_folder.h"

namespace loomgate {
namespace {

namespace fs = std::filesystem;
using testsupport::DecodedCommand;
using testsupport::DecodedOp;

std::vector<std::uint8_t> ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

constexpr std::size_t kThumbnailBytes = 228;
constexpr std::size_t kTrailerBytes = 10;

class RunOptions : public ::testing::Test {
  protected:
    // A 30 x 20 design of four colours with back stitches and French knots, no Rhodes stitches
    // (so every stitch has the general length limit), in one piece.
    RunOptions() {
        testsupport::RandomDesignOptions options;
        options.rhodes = 0;
        design_ = testsupport::CountDesign(testsupport::MakeRandomDesign(7, 30, 20, 4, options));
    }

    GenerationResult Run(TStitchFileFormat format, const std::string& name) {
        const GenerationRequest request{.design = design_.design,
                                        .model = design_.model,
                                        .settings = settings,
                                        .format = format,
                                        .designPath = (dir_ / (name + ".csd")).string(),
                                        .jefDate = JefDateTime{2026, 12, 11, 9, 30, 5}};
        return GenerateStitchFiles(request, GenerationHooks{});
    }

    std::vector<std::uint8_t> Written(TStitchFileFormat format, const std::string& name) {
        const GenerationResult result = Run(format, name);
        EXPECT_EQ(result.written, 1);
        return ReadBytes(result.pieces.at(0).stitchFile);
    }

    testsupport::CountedDesign design_;
    TSettingsCore settings;
    testsupport::TempFolder tempFolder_{"loomgate_options"};
    const fs::path dir_ = tempFolder_.path();
};

// With thumbnails, ties and the frame off, the files do not depend on the machine's speed; the
// thumbnails change only the thumbnails of a PES file.
TEST_F(RunOptions, SpeedChangesNoFileAndThumbnailsOnlyThePesThumbnails) {
    for (TStitchFileFormat format : {sffPES, sffJEF, sffVP3}) {
        SCOPED_TRACE(format);
        settings = TSettingsCore();
        const std::vector<std::uint8_t> plain = Written(format, "plain");
        for (std::int32_t speed : {100, 1500, 5}) {
            settings.FMachineSpeed = speed;
            EXPECT_EQ(Written(format, "speed"), plain) << speed;
        }
        settings.FPecThumbnails = true;
        const std::vector<std::uint8_t> pictured = Written(format, "pictured");
        if (format != sffPES) {
            EXPECT_EQ(pictured, plain);
            continue;
        }
        ASSERT_EQ(pictured.size(), plain.size());
        const std::size_t blocks = Run(format, "count").pieces[0].numbers.blocks.size();
        const std::size_t thumbnails =
            plain.size() - kTrailerBytes - (blocks + 1) * kThumbnailBytes;
        EXPECT_TRUE(std::equal(plain.begin(), plain.begin() + thumbnails, pictured.begin()));
        EXPECT_TRUE(
            std::equal(plain.end() - kTrailerBytes, plain.end(), pictured.end() - kTrailerBytes));
        // The picture of all colours is every block's picture together.
        std::vector<std::uint8_t> together(kThumbnailBytes, 0);
        for (std::size_t b = 1; b <= blocks; ++b) {
            const auto block = pictured.begin() + thumbnails + b * kThumbnailBytes;
            EXPECT_FALSE(std::equal(block, block + kThumbnailBytes,
                                    plain.begin() + thumbnails + b * kThumbnailBytes))
                << "block " << b << " has a picture";
            for (std::size_t i = 0; i < kThumbnailBytes; ++i) together[i] |= block[i];
        }
        EXPECT_TRUE(std::equal(together.begin(), together.end(), pictured.begin() + thumbnails));
    }
}

struct Point {
    std::int64_t x = 0, y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

double Length(Point a, Point b) { return std::hypot(double(b.x - a.x), double(b.y - a.y)); }

// Whether p lies on the stitch from a to b, to the half tenth that whole tenths allow.
bool OnStitch(Point p, Point a, Point b) {
    const double len = Length(a, b);
    if (len == 0) return p == a;
    const double dx = double(b.x - a.x) / len, dy = double(b.y - a.y) / len;
    const double along = double(p.x - a.x) * dx + double(p.y - a.y) * dy;
    const double across = std::fabs(double(p.x - a.x) * dy - double(p.y - a.y) * dx);
    return across <= 0.71 && along > 0 && along <= len + 1e-9;
}

// Every run of a decoded JEF file (consecutive stitches) that moves begins with a tie-in and
// ends with a tie-off: two stitches of at most 1 mm whose extra needle point lies on the run's
// first (last) stitch; no stitch exceeds the limit, and the run's numbers count four stitches
// more per run.
TEST_F(RunOptions, TiesAtEveryRunStartAndEndOfADecodedJef) {
    const GenerationResult off = Run(sffJEF, "untied");
    settings.FTieStitches = true;
    const GenerationResult on = Run(sffJEF, "tied");
    ASSERT_EQ(on.written, 1);
    const auto file = testsupport::DecodeJef(ReadBytes(on.pieces[0].stitchFile));

    const int limit = 57;  // the general 5.7 mm
    int runs = 0;
    Point at;
    const std::vector<DecodedCommand>& cmds = file.commands;
    for (std::size_t i = 0; i < cmds.size();) {
        if (cmds[i].op != DecodedOp::Stitch) {
            at = {cmds[i].x, cmds[i].y};
            ++i;
            continue;
        }
        std::vector<Point> pts = {at};
        for (; i < cmds.size() && cmds[i].op == DecodedOp::Stitch; ++i) {
            const Point p{cmds[i].x, cmds[i].y};
            EXPECT_LE(std::llabs(p.x - pts.back().x), limit);
            EXPECT_LE(std::llabs(p.y - pts.back().y), limit);
            pts.push_back(p);
        }
        at = pts.back();
        if (std::all_of(pts.begin(), pts.end(), [&](Point p) { return p == pts[0]; })) continue;
        ++runs;
        SCOPED_TRACE("run ending at command " + std::to_string(i));
        ASSERT_GE(pts.size(), 7u);
        // The needle goes down where the jump landed; from there the tie-in goes out along the
        // first stitch and back to the start.
        const Point start = pts[0];
        EXPECT_EQ(pts[1], start);
        EXPECT_EQ(pts[3], start);
        EXPECT_LE(Length(start, pts[2]), 10.0);
        EXPECT_GT(Length(start, pts[2]), 0.0);
        const auto first =
            std::find_if(pts.begin() + 4, pts.end(), [&](Point p) { return !(p == start); });
        ASSERT_NE(first, pts.end());
        EXPECT_TRUE(OnStitch(pts[2], start, *first));
        // Tie-off: back along the last stitch and forth to its end.
        const std::size_t e = pts.size() - 1;
        const Point end = pts[e];
        EXPECT_EQ(pts[e - 2], end);
        EXPECT_LE(Length(end, pts[e - 1]), 10.0);
        std::size_t k = e - 3;
        while (k > 0 && pts[k] == end) --k;
        EXPECT_TRUE(OnStitch(pts[e - 1], end, pts[k]));
    }
    EXPECT_GT(runs, 10);
    EXPECT_EQ(on.pieces[0].numbers.numbers.counts.stitches,
              off.pieces[0].numbers.numbers.counts.stitches + 4 * runs);
    EXPECT_EQ(on.pieces[0].numbers.numbers.counts.jumps,
              off.pieces[0].numbers.numbers.counts.jumps);
    EXPECT_EQ(on.pieces[0].numbers.numbers.counts.trims,
              off.pieces[0].numbers.numbers.counts.trims);
}

}  // namespace
}  // namespace loomgate

namespace loomgate {
namespace {

// FNV-1a, 64 bits.
std::uint64_t Fnv(std::uint64_t h, const std::uint8_t* data, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        h ^= data[i];
        h *= 0x100000001B3ull;
    }
    return h;
}

// The files of the large benchmark design (108 pieces, every kind of stitch) with the default
// settings, as the program wrote them before the thumbnail, lock stitch and speed settings
// existed (every run beginning with a needle drop): file names and bytes, in name order, hashed.
TEST(UnchangedFiles, LargeDesignWithTheOptionsOffAtAnySpeed) {
    const testsupport::CountedDesign large = testsupport::MakeLargeBenchDesign();
    const struct {
        TStitchFileFormat format;
        std::uint64_t hash;
    } cases[] = {{sffPES, 0x664CC7DA357367C3ull},
                 {sffJEF, 0xB0754B5374963033ull},
                 {sffVP3, 0xA6941874BB0A42A2ull}};
    for (const auto& c : cases) {
        for (std::int32_t speed : {600, 1500}) {
            SCOPED_TRACE(std::to_string(c.format) + " at " + std::to_string(speed));
            testsupport::TempFolder folder("loomgate_unchanged");
            TSettingsCore settings;
            settings.FMachineSpeed = speed;
            const GenerationRequest request{.design = large.design,
                                            .model = large.model,
                                            .settings = settings,
                                            .format = c.format,
                                            .designPath = (folder.path() / "large.csd").string()};
            ASSERT_EQ(GenerateStitchFiles(request, GenerationHooks{}).written, 108);
            std::vector<fs::path> files;
            for (const auto& e : fs::directory_iterator(folder.path())) files.push_back(e.path());
            std::sort(files.begin(), files.end());
            std::uint64_t h = 0xCBF29CE484222325ull;
            for (const fs::path& file : files) {
                const std::string name = file.filename().string();
                h = Fnv(h, reinterpret_cast<const std::uint8_t*>(name.data()), name.size());
                const std::vector<std::uint8_t> bytes = ReadBytes(file);
                h = Fnv(h, bytes.data(), bytes.size());
            }
            EXPECT_EQ(h, c.hash) << std::hex << h;
        }
    }
}

// Every stitch of the large design's 108 pieces starts where the needle went down, in every
// format, plain and with the cutting frame on the turned design.
TEST(NeedleDrops, EveryStitchOfTheLargeDesignIsLaid) {
    const testsupport::CountedDesign large = testsupport::MakeLargeBenchDesign();
    for (const TStitchFileFormat format : {sffPES, sffJEF, sffVP3}) {
        for (const bool framedAndTurned : {false, true}) {
            SCOPED_TRACE(std::to_string(format) + (framedAndTurned ? " framed, turned" : ""));
            testsupport::TempFolder folder("loomgate_drops");
            TSettingsCore settings;
            settings.FAddFrameAround = framedAndTurned;
            const GenerationRequest request{.design = large.design,
                                            .model = large.model,
                                            .settings = settings,
                                            .format = format,
                                            .rotateLeft = framedAndTurned,
                                            .designPath = (folder.path() / "large.csd").string()};
            const GenerationResult result = GenerateStitchFiles(request, GenerationHooks{});
            EXPECT_GE(result.written, 108);
            std::size_t unlaid = 0;
            for (const PieceReport& piece : result.pieces) {
                if (!piece.written) continue;
                const std::vector<std::uint8_t> bytes = ReadBytes(piece.stitchFile);
                const testsupport::DecodedStitchFile file =
                    format == sffPES   ? testsupport::DecodePes(bytes)
                    : format == sffJEF ? testsupport::DecodeJef(bytes)
                                       : testsupport::DecodeVp3(bytes);
                unlaid += testsupport::StitchesWithoutNeedleDrop(file.commands).size();
            }
            EXPECT_EQ(unlaid, 0u);
        }
    }
}

}  // namespace
}  // namespace loomgate

#include "core/run/generation_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <mutex>
#include <new>
#include <random>
#include <string>
#include <thread>
#include <vector>

#if !defined(_WIN32)
#include <unistd.h>
#endif

#include "core/convert/convert_error.h"
#include "core/design/design_reader.h"
#include "core/util/file_names.h"
#include "support/byte_fixtures.h"
#include "support/bench_designs.h"
#include "support/design_fixtures.h"
#include "support/design_writer.h"
#include "support/stitch_decoders.h"
#include "support/expect_throw.h"
#include "support/platform.h"
#include "support/temp_folder.h"

namespace loomgate {
namespace {

namespace fs = std::filesystem;
using testsupport::AddColor;
using testsupport::FillCells;
using testsupport::MakeEmptyDesign;
using testsupport::MakeTwoColorDesign;

// A design with its counted colour table, ready for a run.
struct Job : testsupport::CountedDesign {
    explicit Job(cscFile d) : CountedDesign(testsupport::CountDesign(std::move(d))) {}
    TSettingsCore settings;
};

std::vector<std::uint8_t> ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string ReadText(const fs::path& p) {
    const std::vector<std::uint8_t> bytes = ReadBytes(p);
    return {bytes.begin(), bytes.end()};
}

// Saves each piece only when `behind` more are queued (or at the end): one behind is the latest
// the saver of a run may save (two behind: one being written, one waiting, as the runner's), in
// one thread so that the order is fixed.
class OneBehindSaver : public PieceSaver {
  public:
    explicit OneBehindSaver(std::size_t behind = 1) : behind_(behind) {}
    void queue(std::function<void()> save) override {
        waiting_.push_back(std::move(save));
        while (waiting_.size() > behind_) RunFirst();
    }
    void wait() override {
        while (!waiting_.empty()) RunFirst();
        if (failure_) std::rethrow_exception(failure_);
    }
    int saved = 0;

  private:
    void RunFirst() {
        if (failure_) std::rethrow_exception(failure_);
        std::function<void()> save = std::move(waiting_.front());
        waiting_.erase(waiting_.begin());
        try {
            save();
            ++saved;
        } catch (...) {
            failure_ = std::current_exception();
            waiting_.clear();  // nothing after a failure is saved
            throw;
        }
    }
    std::size_t behind_;
    std::vector<std::function<void()>> waiting_;
    std::exception_ptr failure_;
};

// 0, 1, ..., count - 1.
std::vector<int> FirstPieces(int count) {
    std::vector<int> pieces(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) pieces[static_cast<std::size_t>(k)] = k;
    return pieces;
}

class GenerationRun : public ::testing::Test {
  protected:
    GenerationResult Run(const Job& job, TStitchFileFormat format, bool rotateLeft = false,
                         double crossSize = 3.0, const std::string& outputDir = "") {
        GenerationRequest request{.design = job.design,
                                  .model = job.model,
                                  .settings = job.settings,
                                  .format = format,
                                  .rotateLeft = rotateLeft,
                                  .usedCrossSize = crossSize,
                                  .designPath = PathText(dir_ / PathFromText(designName)),
                                  .outputDir = outputDir,
                                  .jefDate = JefDateTime{2026, 12, 11, 9, 30, 5},
                                  .dumpPlan = dumpPlan};
        GenerationHooks hooks;
        hooks.preview = preview;
        if (withPreview) {
            hooks.writePreview = [this](const ByteSink& sink) {
                ++previews;
                if (failPreview) throw FileSaveError("No space left on device");
                sink("png", 3);
                return true;
            };
        }
        hooks.pieceStarted = [this](int k, int total) {
            started.emplace_back(k, total);
            if (log) log->push_back("piece " + std::to_string(k) + "/" + std::to_string(total));
        };
        hooks.pieceSaved = [this](const PieceReport& piece) {
            const std::lock_guard lock(threadsMutex_);
            saved.push_back(piece.rect.index);
            if (piece.rect.index == stopAfterSaved) stop = true;
        };
        hooks.pieceFailed = [this](const std::string& stitchFile) { failedFile = stitchFile; };
        hooks.stopRequested = [this] { return stop.load(); };
        if (log) {
            hooks.progress = [this](int percent) {
                log->push_back("progress " + std::to_string(percent));
            };
        }
        if (saveBehind) hooks.saver = &saver;
        if (planAhead > 0) {
            hooks.planAhead = planAhead;
            hooks.previewAhead = previewAhead;
            hooks.startJob = [this](std::function<void()> job) {
                const std::lock_guard lock(threadsMutex_);
                threads_.emplace_back(std::move(job));
            };
        }
        struct Join {
            GenerationRun& run;
            ~Join() {
                for (std::thread& t : run.threads_) t.join();
                run.threads_.clear();
            }
        } join{*this};
        return GenerateStitchFiles(request, hooks);
    }

    // The file names in a folder, sorted.
    static std::vector<std::string> Files(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) {
            if (e.is_regular_file()) names.push_back(PathText(e.path().filename()));
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    void Touch(const std::string& name) { std::ofstream(dir_ / name) << "stale"; }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    testsupport::TempFolder tempFolder_{"loomgate_run"};
    const fs::path dir_ = tempFolder_.path();
    std::string designName = "rose.csd";
    bool withPreview = true;
    bool failPreview = false;  // the preview hook fails: no room left for it
    bool dumpPlan = false;
    PreviewSink* preview = nullptr;
    int previews = 0;  // pictures asked for
    std::vector<std::pair<int, int>> started;
    std::vector<int> saved;   // the pieces told as saved, in the order told
    std::string failedFile;   // told by a run that failed at a piece
    bool saveBehind = false;  // pieces saved one behind the planning
    OneBehindSaver saver;
    int stopAfterSaved = -1;  // stop once this piece is saved
    std::atomic<bool> stop{false};
    int planAhead = 0;  // > 0: pieces planned this many at once, each job on a thread of its own
    // With planAhead: the pictures drawn ahead.
    std::function<std::unique_ptr<AheadPreview>(int k, PreviewPoint start)> previewAhead;
    std::vector<std::string>* log = nullptr;  // pieces started and progress, in order
    std::mutex threadsMutex_;
    std::vector<std::thread> threads_;
};

TEST_F(GenerationRun, OnePiecePesWritesStitchFileDocumentAndPreview) {
    const Job job(MakeTwoColorDesign(40, 50));
    const GenerationResult result = Run(job, sffPES);

    EXPECT_EQ(result.total, 1);
    EXPECT_EQ(result.written, 1);
    EXPECT_FALSE(result.stopped);
    EXPECT_EQ(result.resultText, "1 file(s) saved: \nrose.pes\n(and color translation doc)");
    EXPECT_EQ(Files(dir_),
              (std::vector<std::string>{"rose.pes", "rose_Preview.png", "rose_pes.txt"}));
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(ReadBytes(dir_ / "rose_Preview.png"), (std::vector<std::uint8_t>{'p', 'n', 'g'}));
    EXPECT_EQ(started, (std::vector<std::pair<int, int>>{{0, 1}}));
    ASSERT_EQ(result.pieces.size(), 1u);
    EXPECT_EQ(result.pieces[0].stitchFile, Path("rose.pes"));
    EXPECT_TRUE(result.pieces[0].written);

    const testsupport::DecodedStitchFile pes = testsupport::DecodePes(ReadBytes(dir_ / "rose.pes"));
    EXPECT_EQ(pes.colorBlocks, 2u);
    // The document names the stitch file and lists one line per colour block.
    const auto doc = ReadBytes(dir_ / "rose_pes.txt");
    const std::string text(doc.begin(), doc.end());
    EXPECT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_NE(text.find("\r\nrose.pes\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("1. (pes"), std::string::npos) << text;
    EXPECT_NE(text.find(", 321, Red\r\n2. (pes"), std::string::npos) << text;
    EXPECT_NE(text.find(", 797, Blue\r\n"), std::string::npos) << text;
}

TEST_F(GenerationRun, SixPiecesAreNumberedRowByRow) {
    const Job job(MakeTwoColorDesign(100, 100));
    const GenerationResult result = Run(job, sffPES);

    EXPECT_EQ(result.total, 6);
    EXPECT_EQ(result.written, 6);
    EXPECT_EQ(result.resultText, "6 file(s) saved: \nrose_n.pes\n(and color translation doc)");
    std::vector<std::string> expected;
    for (int k = 0; k < 6; ++k) {
        const std::string stem = "rose_" + std::to_string(k);
        expected.insert(expected.end(), {stem + ".pes", stem + "_Preview.png", stem + "_pes.txt"});
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Files(dir_), expected);
    ASSERT_EQ(started.size(), 6u);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(started[k], std::make_pair(k, 6));
    ASSERT_EQ(result.pieces.size(), 6u);
    // Piece 2 is the right end of the first row: columns 86 to 99.
    EXPECT_EQ(result.pieces[2].rect,
              (PieceRect{2, 86, 0, 14, 60, TNeighborSides{nsLeft, nsBottom}}));
    EXPECT_EQ(result.pieces[2].stitchFile, Path("rose_2.pes"));
}

TEST_F(GenerationRun, RotateLeftSplitsTheTurnedHoop) {
    const Job job(MakeTwoColorDesign(100, 100));
    const GenerationResult result = Run(job, sffJEF, true);
    EXPECT_EQ(result.total, 6);
    EXPECT_EQ(result.resultText, "6 file(s) saved: \nrose_n.jef\n(and color translation doc)");
    ASSERT_EQ(result.pieces.size(), 6u);
    // 60 x 43 cells per piece, 2 across and 3 down.
    EXPECT_EQ(result.pieces[1].rect,
              (PieceRect{1, 60, 0, 40, 43, TNeighborSides{nsLeft, nsBottom}}));
    EXPECT_EQ(result.pieces[5].rect, (PieceRect{5, 60, 86, 40, 14, TNeighborSides{nsLeft, nsTop}}));
    EXPECT_TRUE(fs::exists(dir_ / "rose_5.jef"));
    EXPECT_TRUE(fs::exists(dir_ / "rose_5_jef.txt"));
}

// The cutting frame with its quarter-inch distance: every piece of the 100 x 100 design, frame
// included, fits the 130 x 180 mm hoop, turned too (the turned piece is sewn 130 wide).
TEST_F(GenerationRun, FramedPiecesFitTheHoop) {
    Job job(MakeTwoColorDesign(100, 100));
    job.settings.FAddFrameAround = true;
    job.settings.FAddFrameDistance = true;
    for (bool rotateLeft : {false, true}) {
        SCOPED_TRACE(rotateLeft ? "rotate left" : "not turned");
        const GenerationResult result = Run(job, sffPES, rotateLeft);
        ASSERT_EQ(result.total, 6);
        ASSERT_EQ(result.pieces.size(), 6u);
        for (const PieceReport& piece : result.pieces) {
            ASSERT_TRUE(piece.size.has_value());
            EXPECT_LE(piece.size->width, 130.0) << piece.rect.index;
            EXPECT_LE(piece.size->height, 180.0) << piece.rect.index;
            // Piece 0 has neighbours at its right and bottom: its frame spans both directions.
            if (piece.rect.index == 0) {
                EXPECT_NEAR(piece.size->width, 39 * 3.0 + 12.6, 0.05);
                EXPECT_NEAR(piece.size->height, 55 * 3.0 + 12.6, 0.05);
            }
        }
    }
}

TEST_F(GenerationRun, OnePieceWithTheFrameIsUnchanged) {
    Job job(MakeTwoColorDesign(43, 60));
    const GenerationResult plain = Run(job, sffPES);
    ASSERT_EQ(plain.total, 1);
    const std::vector<std::uint8_t> before = ReadBytes(dir_ / "rose.pes");
    job.settings.FAddFrameAround = true;
    const GenerationResult framed = Run(job, sffPES);
    ASSERT_EQ(framed.total, 1);
    EXPECT_EQ(framed.pieces[0].rect, plain.pieces[0].rect);
    EXPECT_EQ(ReadBytes(dir_ / "rose.pes"), before);
}

TEST_F(GenerationRun, HoopTooSmallForTheFrameWritesNothing) {
    Job job(MakeTwoColorDesign(10, 10));
    job.settings.FMachineFrameSizeX = 15.0;
    job.settings.FAddFrameAround = true;
    EXPECT_THROW_MESSAGE(Run(job, sffPES), GenerationError,
                         "Frame size too small for even one stitch");
    EXPECT_TRUE(Files(dir_).empty());
    job.settings.FAddFrameDistance = false;
    EXPECT_EQ(Run(job, sffPES).total, 2);
}

// A knot on the design's right edge, one on its bottom edge and one in its corner are sewn,
// in one piece and in the pieces that reach those edges.
TEST_F(GenerationRun, KnotsOnTheDesignsEdgesAreSewn) {
    cscFile d = MakeEmptyDesign(20, 10);
    AddColor(d, "321", "Red", 0xCC2020);
    AddColor(d, "B5200", "White", 0xFFFFFF);
    FillCells(d, 0, 0, 20, 10, 0);
    const TAlphaColor white = d.Colors[1].matchColor;
    d.frenchKnots = {{{40, 7}, white, 0}, {{13, 20}, white, 1}, {{40, 20}, white, 2}};
    Job job(std::move(d));
    // Each knot is one run of its own in the white block: the block's trims count them.
    const auto knotRuns = [](const PieceReport& piece) {
        const std::vector<BlockNumbers>& blocks = piece.numbers.blocks;
        return blocks.size() < 2 ? 0 : blocks[1].numbers.counts.trims + 1;
    };
    const GenerationResult whole = Run(job, sffJEF);
    ASSERT_EQ(whole.total, 1);
    EXPECT_EQ(knotRuns(whole.pieces[0]), 3);

    job.settings.FMachineFrameSizeX = 30.0;  // 10 cells: two pieces side by side
    const GenerationResult split = Run(job, sffJEF);
    ASSERT_EQ(split.total, 2);
    EXPECT_EQ(knotRuns(split.pieces[0]), 1);  // the bottom edge knot
    EXPECT_EQ(knotRuns(split.pieces[1]), 2);  // right edge and corner
}

TEST_F(GenerationRun, Vp3WritesNoDocumentAndRemovesAStaleOne) {
    Touch("rose_vp3.txt");
    const Job job(MakeTwoColorDesign(20, 20));
    const GenerationResult result = Run(job, sffVP3);
    EXPECT_EQ(result.resultText, "1 file(s) saved: \nrose.vp3");
    EXPECT_EQ(Files(dir_), (std::vector<std::string>{"rose.vp3", "rose_Preview.png"}));
    const testsupport::DecodedStitchFile vp3 = testsupport::DecodeVp3(ReadBytes(dir_ / "rose.vp3"));
    ASSERT_EQ(vp3.threads.size(), 2u);
    EXPECT_EQ(vp3.threads[0].rgb, 0xCC2020u);
    EXPECT_EQ(vp3.threads[1].threadNo, "797");
}

TEST_F(GenerationRun, APieceThatSewsNothingRemovesOnlyTheNamesTheRunWrites) {
    // 100 x 100 cells give six pieces; only pieces 0 and 5 hold cells. The empty piece 1 removes
    // the old files of the names this run writes; a plan text or preview of the user's, of a
    // name the run does not write, stays.
    const struct {
        const char* name;
        bool dump;
        bool preview;
        std::vector<std::string> kept;  // of piece 1's old files
    } cases[] = {
        {"previews, no plans", false, true, {"rose_1_plan.txt"}},
        {"previews and plans", true, true, {}},
        {"no previews, no plans", false, false, {"rose_1_Preview.png", "rose_1_plan.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        cscFile d = MakeEmptyDesign(100, 100);
        AddColor(d, "321", "Red", 0xCC2020);
        FillCells(d, 0, 0, 5, 5, 0);
        FillCells(d, 95, 95, 5, 5, 0);
        const Job job(std::move(d));
        for (const char* name :
             {"rose_1.pes", "rose_1_pes.txt", "rose_1_Preview.png", "rose_1_plan.txt"}) {
            Touch(name);
        }
        dumpPlan = c.dump;
        withPreview = c.preview;
        const GenerationResult result = Run(job, sffPES);

        EXPECT_EQ(result.total, 6);
        EXPECT_EQ(result.written, 2);
        EXPECT_EQ(result.resultText, "2 file(s) saved: \nrose_n.pes\n(and color translation doc)");
        std::vector<std::string> expected = c.kept;
        for (const char* stem : {"rose_0", "rose_5"}) {
            for (const std::string suffix : {".pes", "_pes.txt"}) expected.push_back(stem + suffix);
            if (c.preview) expected.push_back(std::string(stem) + "_Preview.png");
            if (c.dump) expected.push_back(std::string(stem) + "_plan.txt");
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Files(dir_), expected);
        for (const std::string& name : c.kept) EXPECT_EQ(ReadText(dir_ / name), "stale") << name;
        ASSERT_EQ(result.pieces.size(), 6u);
        for (int k = 0; k < 6; ++k) EXPECT_EQ(result.pieces[k].written, k == 0 || k == 5) << k;
    }
}

TEST_F(GenerationRun, FrenchKnotsAloneSewOnlyWithSpecialStitchesOn) {
    // Two pieces side by side (hoop 30 mm wide: 10 cells); the right piece holds one knot.
    cscFile d = MakeEmptyDesign(20, 10);
    AddColor(d, "321", "Red", 0xCC2020);
    AddColor(d, "B5200", "White", 0xFFFFFF);
    FillCells(d, 0, 0, 10, 10, 0);
    d.frenchKnots.push_back(TFrenchKnot{{30, 10}, d.Colors[1].matchColor, 0});
    Job job(std::move(d));
    job.settings.FMachineFrameSizeX = 30.0;

    for (bool special : {true, false}) {
        SCOPED_TRACE(special ? "special stitches on" : "special stitches off");
        job.settings.FWriteBackStitches = special;
        const GenerationResult result = Run(job, sffPES);
        ASSERT_EQ(result.total, 2);
        EXPECT_EQ(result.written, special ? 2 : 1);
        EXPECT_EQ(fs::exists(dir_ / "rose_1.pes"), special);
        EXPECT_EQ(fs::exists(dir_ / "rose_1_pes.txt"), special);
        EXPECT_TRUE(fs::exists(dir_ / "rose_0.pes"));
    }
}

TEST_F(GenerationRun, StopAfterTheFirstPieceEndsTheRun) {
    stopAfterSaved = 0;
    const Job job(MakeTwoColorDesign(100, 100));
    const GenerationResult result = Run(job, sffPES);
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.resultText, "");
    EXPECT_EQ(result.total, 6);
    EXPECT_EQ(result.written, 1);
    EXPECT_EQ(result.pieces.size(), 1u);
    EXPECT_EQ(Files(dir_),
              (std::vector<std::string>{"rose_0.pes", "rose_0_Preview.png", "rose_0_pes.txt"}));
}

TEST_F(GenerationRun, MoreThanSixtyFourColorsAreRefused) {
    for (int colors : {64, 65}) {
        SCOPED_TRACE(colors);
        cscFile d = MakeEmptyDesign(9, 8);
        for (int i = 0; i < colors; ++i) {
            AddColor(d, std::to_string(100 + i), "C" + std::to_string(i),
                     static_cast<TAlphaColor>(0x010203 * (i + 1)));
            d.Pixels.set(i % 9, i / 9, i);
        }
        const Job job(std::move(d));
        ASSERT_EQ(job.model.fUsedColors, colors);
        if (colors == 64) {
            EXPECT_EQ(Run(job, sffPES).written, 1);
            fs::remove_all(dir_);
            fs::create_directories(dir_);
            continue;
        }
        EXPECT_THROW_MESSAGE(
            Run(job, sffPES), GenerationError,
            "The design must not have more than 64 colors, for Stitch File generation");
        EXPECT_TRUE(Files(dir_).empty());
    }
}

TEST_F(GenerationRun, HoopSmallerThanOneCellWritesNothing) {
    Job job(MakeTwoColorDesign(10, 10));
    job.settings.FMachineFrameSizeX = 4.0;
    job.settings.FMachineFrameSizeY = 200.0;
    EXPECT_THROW_MESSAGE(Run(job, sffPES, false, 5.0), GenerationError,
                         "Frame size too small for even one stitch");
    EXPECT_TRUE(Files(dir_).empty());
    EXPECT_TRUE(started.empty());
}

TEST_F(GenerationRun, TwoRunsGiveIdenticalFiles) {
    testsupport::RandomDesignOptions options;
    Job job(testsupport::MakeRandomDesign(7, 60, 70, 9, options));
    job.settings.FAddFrameAround = true;
    for (TStitchFileFormat format : {sffPES, sffJEF, sffVP3}) {
        SCOPED_TRACE(static_cast<int>(format));
        const fs::path first = dir_ / "first", second = dir_ / "second";
        const GenerationResult a = Run(job, format, false, 3.0, first.string());
        const GenerationResult b = Run(job, format, false, 3.0, second.string());
        ASSERT_GT(a.written, 1);
        EXPECT_EQ(a.resultText, b.resultText);
        const std::vector<std::string> names = Files(first);
        ASSERT_EQ(names, Files(second));
        for (const std::string& name : names) {
            if (name.ends_with("_Preview.png")) continue;  // written by the hook
            EXPECT_EQ(
                testsupport::FirstByteDifference(ReadBytes(first / name), ReadBytes(second / name)),
                "")
                << name;
        }
        if (format == sffJEF) {
            const auto jef = testsupport::DecodeJef(ReadBytes(first / "rose_0.jef"));
            EXPECT_EQ(jef.jefDate, "20261211093005");
        }
        fs::remove_all(first);
        fs::remove_all(second);
    }
}

TEST_F(GenerationRun, MissingOutputFolderIsCreated) {
    const Job job(MakeTwoColorDesign(10, 10));
    const fs::path out = dir_ / "out" / "deeper";
    const GenerationResult result = Run(job, sffJEF, false, 3.0, out.string());
    EXPECT_EQ(result.resultText, "1 file(s) saved: \nrose.jef\n(and color translation doc)");
    EXPECT_EQ(Files(out),
              (std::vector<std::string>{"rose.jef", "rose_Preview.png", "rose_jef.txt"}));
    EXPECT_EQ(ReadBytes(out / "rose_Preview.png"), (std::vector<std::uint8_t>{'p', 'n', 'g'}));
    EXPECT_EQ(Files(dir_), std::vector<std::string>{});  // nothing beside the design
}

// Fails inside the plan of piece `failAt` (its first stage, the cleared preview), with one of the
// program's own errors or by running out of memory.
class FailingPreview : public PreviewSink {
  public:
    void ImagePreviewSetSize(int, int, bool, TAlphaColor) override { ++piece; }
    void ClearStitchPreview(TAlphaColor) override {
        if (piece != failAt) return;
        if (outOfMemory) throw std::bad_alloc();
        throw ConvertError("no room for the preview");
    }
    void PreviewJump(int, int) override {}
    void PreviewStitch(int, int, TAlphaColor) override {}
    void PreviewMarkStart(TAlphaColor) override {}
    void PreviewMarkEnd(TAlphaColor) override {}

    int piece = -1;
    int failAt = -1;
    bool outOfMemory = false;
};

TEST_F(GenerationRun, APieceWhosePlanFailsEndsTheRunAndKeepsItsOldFiles) {
    const struct {
        const char* name;
        int failAt;
        bool outOfMemory;
        double maxStitch;
        std::string message;
    } cases[] = {
        {"generation fails in piece 1", 1, false, 3.0,
         "Error while generating Stitch Plan: no room for the preview"},
        {"out of memory in piece 1", 1, true, 3.0, "Not enough memory to generate the stitch plan"},
        {"conversion fails in piece 0", -1, false, 0.0,
         "Error while converting Stitch Plan: The maximum stitch length is below 0.1 mm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        const int failing = c.failAt < 0 ? 0 : c.failAt;
        const std::string stale = "rose_" + std::to_string(failing);
        for (const std::string suffix : {".pes", "_pes.txt", "_Preview.png", "_plan.txt"})
            Touch(stale + suffix);
        FailingPreview failingPreview;
        failingPreview.failAt = c.failAt;
        failingPreview.outOfMemory = c.outOfMemory;
        preview = &failingPreview;
        dumpPlan = true;
        Job job(MakeTwoColorDesign(100, 100));
        job.settings.FMaxStitchLengthGen = c.maxStitch;
        EXPECT_THROW_MESSAGE(Run(job, sffPES), GenerationError, c.message);
        std::vector<std::string> expected;
        for (int k = 0; k <= failing; ++k) {
            const std::string stem = "rose_" + std::to_string(k);
            for (const std::string suffix : {".pes", "_pes.txt", "_Preview.png", "_plan.txt"}) {
                expected.push_back(stem + suffix);
                EXPECT_EQ(ReadText(dir_ / (stem + suffix)) == "stale", k == failing)
                    << stem + suffix;
            }
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Files(dir_), expected);
        EXPECT_EQ(started.back(), std::make_pair(failing, 6));
        // Exactly the pieces written before the failing one are told as saved.
        EXPECT_EQ(saved, FirstPieces(failing));
        started.clear();
        saved.clear();
    }
}

TEST_F(GenerationRun, APieceThatCannotBeWrittenCompletelyChangesNone) {
    const struct {
        const char* name;
        bool failPreview;
        bool previewIsFolder;
        std::string message;
    } cases[] = {
        {"no room for the preview", true, false, "No space left on device"},
        {"a folder where the preview goes", false, true,
         "Cannot save \"PREVIEW\": " + std::make_error_code(std::errc::is_a_directory).message()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        std::vector<std::string> names = {"rose.pes", "rose_pes.txt", "rose_plan.txt"};
        for (const std::string& name : names) Touch(name);
        if (c.previewIsFolder) {
            fs::create_directories(dir_ / "rose_Preview.png");
        } else {
            Touch("rose_Preview.png");
            names.push_back("rose_Preview.png");
        }
        std::sort(names.begin(), names.end());
        failPreview = c.failPreview;
        dumpPlan = true;
        const Job job(MakeTwoColorDesign(10, 10));
        std::string message = c.message;
        if (const auto at = message.find("PREVIEW"); at != std::string::npos)
            message.replace(at, 7, Path("rose_Preview.png"));
        EXPECT_THROW_MESSAGE(Run(job, sffPES), FileSaveError, message);
        EXPECT_EQ(Files(dir_), names);  // no temporary file left either
        for (const std::string& name : names) EXPECT_EQ(ReadText(dir_ / name), "stale") << name;
        EXPECT_EQ(saved, std::vector<int>{});  // the piece that was not written is not told
    }
}

TEST_F(GenerationRun, FoldersAtNamesTheRunDoesNotWriteStay) {
    // No plan dump asked for, no document for VP3 and no preview: these names are not written,
    // so folders of theirs neither stop the run nor go (an empty one included).
    withPreview = false;
    const std::vector<std::string> folders = {"rose_Preview.png", "rose_plan.txt", "rose_vp3.txt"};
    for (const std::string& name : folders) fs::create_directories(dir_ / name);
    const Job job(MakeTwoColorDesign(20, 20));
    const GenerationResult result = Run(job, sffVP3);
    EXPECT_EQ(result.written, 1);
    EXPECT_EQ(Files(dir_), std::vector<std::string>{"rose.vp3"});
    for (const std::string& name : folders) EXPECT_TRUE(fs::is_directory(dir_ / name)) << name;
}

TEST_F(GenerationRun, OutputsNeverReplaceTheDesign) {
    fs::create_directories(dir_ / "sub");
    struct Case {
        const char* design;
        TStitchFileFormat format;
        std::string outputDir;  // relative to the test folder; empty: the design's folder
    };
    std::vector<Case> cases{{"x.pes", sffPES, ""}, {"x.jef", sffJEF, "sub/.."}};
    if (testsupport::kSymbolicLinks) {
        fs::create_directory_symlink(dir_, dir_ / "same");
        cases.push_back({"x.vp3", sffVP3, "same"});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.design);
        designName = c.design;
        Touch(c.design);
        const Job job(MakeTwoColorDesign(10, 10));
        const std::string outputDir = c.outputDir.empty() ? "" : Path(c.outputDir);
        // The output named in the refusal: its folder as given, then the file's name.
        const std::string output = PathText(dir_ / c.outputDir / c.design);
        EXPECT_THROW_MESSAGE(Run(job, c.format, false, 3.0, outputDir), GenerationError,
                             "The output would replace the design file \"" + output + "\" itself");
        EXPECT_EQ(Files(dir_), std::vector<std::string>{c.design});
        EXPECT_EQ(ReadText(dir_ / c.design), "stale");
        EXPECT_EQ(previews, 0);
        fs::remove(dir_ / c.design);
    }
    // Another format of the same name is fine.
    designName = "x.pes";
    Touch("x.pes");
    EXPECT_EQ(Run(Job(MakeTwoColorDesign(10, 10)), sffJEF).written, 1);
    EXPECT_EQ(ReadText(dir_ / "x.pes"), "stale");
}

// The longest file name the folder holds: what the system says; 255 on Windows.
long FolderNameMax(const fs::path& folder) {
#if defined(_WIN32)
    (void)folder;
    return 255;
#else
    return ::pathconf(folder.c_str(), _PC_NAME_MAX);
#endif
}

TEST_F(GenerationRun, NamesTheFolderCannotHoldAreRefusedBeforeAnythingIsWritten) {
    const long nameMax = FolderNameMax(dir_);
    ASSERT_GT(nameMax, 20);
    const auto n = static_cast<std::size_t>(nameMax);
    const struct {
        std::size_t stem;
        bool preview;
        std::string refused;  // the name in the refusal; empty: the run writes its files
        TStitchFileFormat format = sffPES;
    } cases[] = {
        {n - 12, true, ""},
        {n - 11, true, "_Preview.png"},
        {n - 11, false, ""},
        {n - 8, false, ""},
        {n - 7, false, "_pes.txt"},
        {n - 4, false, "", sffVP3},  // "_vp3.txt" is only removed, never written
        {n - 3, false, ".vp3", sffVP3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.stem) + (c.preview ? " with preview" : " without preview"));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        const std::string stem(c.stem, 'r');
        designName = stem + ".csd";
        withPreview = c.preview;
        const Job job(MakeTwoColorDesign(10, 10));
        if (c.refused.empty()) {
            EXPECT_EQ(Run(job, c.format).written, 1);
            EXPECT_EQ(Files(dir_).size(), (c.preview ? 3u : 2u) - (c.format == sffVP3 ? 1u : 0u));
            continue;
        }
        const std::string name = stem + c.refused;
        EXPECT_THROW_MESSAGE(Run(job, c.format), GenerationError,
                             "File name too long for the output folder: \"" + name + "\" (" +
                                 std::to_string(name.size()) + " bytes, at most " +
                                 std::to_string(n) + ")");
        EXPECT_TRUE(Files(dir_).empty());
    }
}

TEST_F(GenerationRun, FileNamesKeepTheDesignsBytes) {
#if defined(_WIN32)
    GTEST_SKIP() << "names are bytes on POSIX systems only; UnicodeNames covers Windows";
#endif
    const struct {
        std::string design;
        std::string stem;
    } cases[] = {
        {"old\\rose.csd", "old\\rose"},  // "\" is an ordinary character here
        {"r\xE9se.csd", "r\xE9se"},      // Latin-1, not UTF-8
    };
    Touch("rose.pes");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stem);
        designName = c.design;
        const GenerationResult result = Run(Job(MakeTwoColorDesign(10, 10)), sffPES);
        EXPECT_EQ(result.resultText,
                  "1 file(s) saved: \n" + c.stem + ".pes\n(and color translation doc)");
        for (const std::string suffix : {".pes", "_pes.txt", "_Preview.png"})
            EXPECT_TRUE(fs::is_regular_file(dir_ / (c.stem + suffix))) << suffix;
        EXPECT_NE(ReadText(dir_ / (c.stem + "_pes.txt")).find("\r\n" + c.stem + ".pes\r\n"),
                  std::string::npos);
    }
    EXPECT_EQ(ReadText(dir_ / "rose.pes"), "stale");
}

// Designs named in any letters: read, and their files written beside them and into a folder
// named in the same letters, under the same letters. The run gets its paths as text (UTF-8 on
// Windows, where the file system's names are UTF-16); the files are looked for by the names
// the standard library makes of the UTF-8 letters.
struct UnicodeName {
    const char* label;
    std::u8string_view stem;
};

class GenerationRunUnicodeName : public GenerationRun,
                                 public ::testing::WithParamInterface<UnicodeName> {};

TEST_P(GenerationRunUnicodeName, DesignIsReadAndConvertedUnderItsOwnName) {
    const std::u8string stem(GetParam().stem);
    const std::string stemText(stem.begin(), stem.end());
    const fs::path designFile = dir_ / fs::path(stem + u8".csd");
    testsupport::WriteDesignFile(designFile, MakeTwoColorDesign(10, 10));

    TStitch model;
    DesignPictures pictures;
    const Job job(ReadDesignFile(PathFromText(PathText(designFile)), model, pictures));
    EXPECT_EQ(job.design.Pixels.width(), 10);
    designName = stemText + ".csd";
    const GenerationResult beside = Run(job, sffPES);
    EXPECT_EQ(beside.resultText,
              "1 file(s) saved: \n" + stemText + ".pes\n(and color translation doc)");
    std::vector<std::string> expected;
    for (const char8_t* suffix : {u8".csd", u8".pes", u8"_Preview.png", u8"_pes.txt"}) {
        const fs::path file = dir_ / fs::path(stem + suffix);
        EXPECT_TRUE(fs::is_regular_file(file)) << PathText(file);
        expected.push_back(stemText +
                           std::string(suffix, suffix + std::char_traits<char8_t>::length(suffix)));
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Files(dir_), expected);
    EXPECT_NE(ReadText(dir_ / fs::path(stem + u8"_pes.txt")).find("\r\n" + stemText + ".pes\r\n"),
              std::string::npos);

    const fs::path folder = dir_ / fs::path(stem + u8" (Ausgabe)") / fs::path(stem);
    Run(job, sffPES, false, 3.0, PathText(folder));
    EXPECT_EQ(Files(folder), (std::vector<std::string>{stemText + ".pes", stemText + "_Preview.png",
                                                       stemText + "_pes.txt"}));
    EXPECT_EQ(ReadBytes(folder / fs::path(stem + u8".pes")),
              ReadBytes(dir_ / fs::path(stem + u8".pes")));
}

INSTANTIATE_TEST_SUITE_P(Letters, GenerationRunUnicodeName,
                         ::testing::Values(UnicodeName{"German", u8"Blumenwiese-Größe-ÄÖÜ"},
                                           UnicodeName{"Cyrillic", u8"Вышивка-Роза"},
                                           UnicodeName{"CJK", u8"刺繍デザイン-玫瑰"}),
                         [](const ::testing::TestParamInfo<UnicodeName>& info) {
                             return info.param.label;
                         });

TEST_F(GenerationRun, ASymbolicLinkAtAnOutputIsReplacedNotFollowed) {
    LOOMGATE_NEEDS_SYMBOLIC_LINKS();
    const fs::path outside = dir_ / "outside";
    fs::create_directories(outside);
    std::ofstream(outside / "victim") << "keep";
    fs::create_symlink(outside / "victim", dir_ / "rose.pes");
    EXPECT_EQ(Run(Job(MakeTwoColorDesign(10, 10)), sffPES).written, 1);
    EXPECT_FALSE(fs::is_symlink(dir_ / "rose.pes"));
    EXPECT_GT(fs::file_size(dir_ / "rose.pes"), 100u);
    EXPECT_EQ(ReadText(outside / "victim"), "keep");
}

TEST(GenerationFailureText, PrefixLineBreakAndMessage) {
    EXPECT_EQ(GenerationFailureText("Frame size too small for even one stitch"),
              "Error generating stitch plan:\r\nFrame size too small for even one stitch");
    EXPECT_EQ(GenerationFailureText("m", "Fehler:"), "Fehler:\r\nm");
}

TEST(GenerationPieceFileNames, FormatExtensionsAndDocuments) {
    const PieceFileNames jef = GetPieceFileNames("/d/rose_03.pes", sffJEF);
    EXPECT_EQ(jef.stitchFile, "/d/rose_03.jef");
    EXPECT_EQ(jef.colorDoc, "/d/rose_03_jef.txt");
    EXPECT_EQ(jef.preview, "/d/rose_03_Preview.png");
    const PieceFileNames vp3 = GetPieceFileNames("/d/rose.pes", sffVP3);
    EXPECT_EQ(vp3.stitchFile, "/d/rose.vp3");
    EXPECT_EQ(vp3.colorDoc, "/d/rose_vp3.txt");
    EXPECT_EQ(GetPieceFileNames("/d/rose.pes", sffPES).colorDoc, "/d/rose_pes.txt");
}

struct CrossSizeCase {
    const char* name;
    double grid;
    bool quarterStitch;
    bool frenchKnot;
    double min;
    double expected;
};

TEST(GenerationCrossSize, LimitsAndDefaults) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const CrossSizeCase cases[] = {
        {"grid 0", 0.0, false, false, 1.5, 1.5},
        {"grid 0 with a quarter stitch", 0.0, true, false, 3.0, 3.0},
        {"grid 0 with a French knot", 0.0, false, true, 3.0, 3.0},
        {"grid 2.5", 2.5, false, false, 1.5, 2.5},
        {"grid 2.5 with a quarter stitch", 2.5, true, false, 3.0, 3.0},
        {"grid 7.5", 7.5, false, false, 1.5, 5.0},
        {"grid not a number", nan, false, false, 1.5, 1.5},
        {"grid not a number with a knot", nan, false, true, 3.0, 3.0},
    };
    for (const CrossSizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        cscFile d = MakeEmptyDesign(4, 4);
        AddColor(d, "321", "Red", 0xCC2020);
        FillCells(d, 0, 0, 2, 2, 0);
        d.designGrid = c.grid;
        if (c.quarterStitch) d.QuarterStitchesPixels.set(6, 6, 0);
        if (c.frenchKnot) d.frenchKnots.push_back(TFrenchKnot{{4, 4}, d.Colors[0].matchColor, 0});
        const Job job(std::move(d));
        const CrossSizeLimits limits = GetCrossSizeLimits(job.design);
        EXPECT_EQ(limits.quarterStitchesOrSimilar, c.quarterStitch || c.frenchKnot);
        EXPECT_EQ(limits.min, c.min);
        EXPECT_EQ(limits.max, 5.0);
        EXPECT_EQ(DefaultCrossSize(job.design, limits), c.expected);
    }
}

}  // namespace
}  // namespace loomgate

namespace loomgate {
namespace {

// With a saver the pieces are saved behind the planning, in order, with the outcome of saving
// each before the next is planned: the same files, the earlier pieces of a failed plan saved,
// nothing after a piece that could not be saved, and a stop that takes effect after the piece.
TEST_F(GenerationRun, SavingBehindThePlanningKeepsTheOutcome) {
    const Job job(MakeTwoColorDesign(100, 100));
    Run(job, sffPES);
    std::map<std::string, std::vector<std::uint8_t>> inline_;
    for (const std::string& name : Files(dir_)) inline_[name] = ReadBytes(dir_ / name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    saveBehind = true;
    const GenerationResult result = Run(job, sffPES);
    EXPECT_EQ(result.written, 6);
    EXPECT_EQ(saver.saved, 6);
    std::map<std::string, std::vector<std::uint8_t>> behind;
    for (const std::string& name : Files(dir_)) behind[name] = ReadBytes(dir_ / name);
    EXPECT_EQ(behind, inline_);

    // The plan of piece 1 fails while piece 0 still waits to be saved: piece 0 is saved.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    saver = OneBehindSaver();
    FailingPreview failing;
    failing.failAt = 1;
    preview = &failing;
    EXPECT_THROW(Run(job, sffPES), GenerationError);
    EXPECT_EQ(saver.saved, 1);
    EXPECT_EQ(Files(dir_),
              (std::vector<std::string>{"rose_0.pes", "rose_0_Preview.png", "rose_0_pes.txt"}));
    EXPECT_EQ(failedFile, Path("rose_1.pes"));
    preview = nullptr;

    // Piece 0 cannot be saved: the run fails with that, and piece 1, planned meanwhile, is not
    // written either.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    saver = OneBehindSaver();
    failPreview = true;
    EXPECT_THROW_MESSAGE(Run(job, sffPES), FileSaveError, "No space left on device");
    EXPECT_EQ(saver.saved, 0);
    EXPECT_EQ(started.back().first, 1);
    EXPECT_TRUE(Files(dir_).empty());
    // The saving of the first piece failed while the second was planned: the first is named.
    EXPECT_EQ(failedFile, Path("rose_0.pes"));
    failPreview = false;

    // A stop once the first piece is saved, while the second waits to be saved: the second is
    // dropped.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    saver = OneBehindSaver();
    stopAfterSaved = 0;
    EXPECT_TRUE(Run(job, sffPES).stopped);
    EXPECT_EQ(Files(dir_),
              (std::vector<std::string>{"rose_0.pes", "rose_0_Preview.png", "rose_0_pes.txt"}));
}

}  // namespace
}  // namespace loomgate

namespace loomgate {
namespace {

// Writes every drawing call into the log, beside the run's other reports.
class LoggingPreview : public PreviewSink {
  public:
    explicit LoggingPreview(std::vector<std::string>& log) : log_(log) {}
    void ImagePreviewSetSize(int w, int h, bool rotateLeft, TAlphaColor background) override {
        Add("size " + std::to_string(w) + "x" + std::to_string(h) + (rotateLeft ? " left " : " ") +
            std::to_string(background));
    }
    void ClearStitchPreview(TAlphaColor background) override {
        Add("clear " + std::to_string(background));
    }
    void PreviewJump(int x, int y) override {
        Add("jump " + std::to_string(x) + "," + std::to_string(y));
    }
    void PreviewStitch(int x, int y, TAlphaColor color) override {
        Add("stitch " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(color));
    }
    void PreviewMarkStart(TAlphaColor color) override { Add("start " + std::to_string(color)); }
    void PreviewMarkEnd(TAlphaColor color) override { Add("end " + std::to_string(color)); }
    void requestRepaint() override { Add("repaint"); }

  private:
    void Add(std::string line) { log_.push_back(std::move(line)); }
    std::vector<std::string>& log_;
};

// A piece drawn ahead into a log of its own that begins with the point its drawing starts from;
// at its turn the log goes to `turns`, and "turn" to the reports. Its clear fails in piece
// `failAt`.
class LoggedAhead : public AheadPreview {
  public:
    LoggedAhead(std::vector<std::string>& turns, std::vector<std::string>* reports, int k,
                PreviewPoint start, int failAt)
        : turns_(turns), reports_(reports), logger_(calls_), fails_(k == failAt) {
        calls_.push_back("from " + std::to_string(start.x) + "," + std::to_string(start.y));
    }
    void ImagePreviewSetSize(int w, int h, bool rotateLeft, TAlphaColor background) override {
        logger_.ImagePreviewSetSize(w, h, rotateLeft, background);
    }
    void ClearStitchPreview(TAlphaColor background) override {
        if (fails_) throw ConvertError("no room for the preview");
        logger_.ClearStitchPreview(background);
    }
    void PreviewJump(int x, int y) override { logger_.PreviewJump(x, y); }
    void PreviewStitch(int x, int y, TAlphaColor color) override {
        logger_.PreviewStitch(x, y, color);
    }
    void PreviewMarkStart(TAlphaColor color) override { logger_.PreviewMarkStart(color); }
    void PreviewMarkEnd(TAlphaColor color) override { logger_.PreviewMarkEnd(color); }
    void requestRepaint() override { logger_.requestRepaint(); }
    void drawingEnded() override { calls_.push_back("ended"); }
    void turnBegins() override { reports_->push_back("turn"); }
    PreviewWriter take() override {
        turns_.insert(turns_.end(), calls_.begin(), calls_.end());
        return [](const ByteSink& sink) {
            sink("png", 3);
            return true;
        };
    }

  private:
    std::vector<std::string>& turns_;
    std::vector<std::string>* reports_;
    std::vector<std::string> calls_;
    LoggingPreview logger_;
    bool fails_;
};

// A split design with back stitches and Rhodes stitches across the lines between its pieces and
// knots on those lines and on the design's right and bottom edges: 3 x 2 pieces.
cscFile MakeBorderDesign() {
    testsupport::RandomDesignOptions options;
    options.backStitches = 400;
    options.frenchKnots = 80;
    options.rhodes = 12;
    cscFile d = testsupport::MakeRandomDesign(26, 120, 110, 6, options);
    const TAlphaColor c = d.Colors[1].matchColor;
    const std::int32_t w2 = 2 * d.width, h2 = 2 * d.height;
    for (std::int32_t i = 0; i <= w2; i += 8) {
        d.frenchKnots.push_back({{i, h2}, c, 0});
        d.frenchKnots.push_back({{i, 120}, c, 0});  // on the line between the rows of pieces
        d.BackStitches.push_back({{i, 100}, {w2 - i, 140}, c, 0});
    }
    for (std::int32_t j = 0; j <= h2; j += 8) {
        d.frenchKnots.push_back({{w2, j}, c, 0});
        d.frenchKnots.push_back({{86, j}, c, 0});  // on the line between the first two columns
        TRhode fan;
        fan.color = c;
        fan.width = 2;
        fan.stitches = {{{80, j}, {92, j + 2}, c, 0}, {{86, j - 3}, {86, j + 3}, c, 0}};
        d.Rhodes.push_back(fan);
    }
    return d;
}

std::map<std::string, std::vector<std::uint8_t>> Contents(const fs::path& folder) {
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (const auto& e : fs::directory_iterator(folder))
        files[e.path().filename().string()] = ReadBytes(e.path());
    return files;
}

// Pieces planned ahead on other threads (two, three or all at once), drawn, reported and saved
// in piece order: the same bytes in every file and the same drawing calls, progress and pieces
// started, in the same order, as when each piece is planned in its turn.
TEST_F(GenerationRun, PlanningAheadKeepsEveryFileAndReport) {
    Job job(MakeBorderDesign());
    job.settings.FPecThumbnails = true;
    std::vector<std::string> inTurn;
    LoggingPreview inTurnPreview(inTurn);
    log = &inTurn;
    preview = &inTurnPreview;
    dumpPlan = true;
    const GenerationResult first = Run(job, sffPES);
    ASSERT_EQ(first.total, 6);
    ASSERT_EQ(first.written, 6);
    const auto expected = Contents(dir_);
    ASSERT_EQ(expected.size(), 24u);  // stitch file, document, preview and plan of each piece
    for (const int ahead : {1, 2, 3, 6}) {
        SCOPED_TRACE(ahead);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        started.clear();
        std::vector<std::string> planned;
        LoggingPreview plannedPreview(planned);
        log = &planned;
        preview = &plannedPreview;
        planAhead = ahead;
        saveBehind = true;
        saver = OneBehindSaver();
        const GenerationResult result = Run(job, sffPES);
        EXPECT_EQ(result.written, 6);
        EXPECT_EQ(Contents(dir_), expected);
        EXPECT_EQ(planned, inTurn);
        EXPECT_EQ(result.totals.counts, first.totals.counts);
    }
    log = nullptr;
}

// Pieces drawn ahead, each into a picture of its own on the job that planned it, from the last
// point of the pieces before it: the same files, the same drawing calls piece after piece and the
// same pieces started and progress as the run that draws each piece in turn, each piece's turn
// beginning (its picture shown) between its start and its progress. A picture failing in
// piece 3 ends the run there as before: pieces 0 to 2 kept, the same reports up to the failure.
TEST_F(GenerationRun, DrawingAheadKeepsEveryFileAndDrawingCall) {
    const Job job(MakeBorderDesign());
    std::vector<std::string> inTurn;
    LoggingPreview inTurnPreview(inTurn);
    log = &inTurn;
    preview = &inTurnPreview;
    ASSERT_EQ(Run(job, sffPES).written, 6);
    const auto expectedFiles = Contents(dir_);
    // What the pictures drawn ahead are to show: each piece's calls after the point it starts
    // from; and the reports without the drawing calls.
    std::vector<std::string> expectedDrawing;
    std::vector<std::string> expectedReports;
    std::string lastPoint = "0,0";
    for (const std::string& line : inTurn) {
        const bool report = line.rfind("piece ", 0) == 0 || line.rfind("progress ", 0) == 0;
        if (report) expectedReports.push_back(line);
        if (line.rfind("piece ", 0) == 0) {
            expectedReports.push_back("turn");  // the picture is shown before the progress
            if (!expectedDrawing.empty()) expectedDrawing.push_back("ended");
            expectedDrawing.push_back("from " + lastPoint);
        } else if (!report) {
            expectedDrawing.push_back(line);
        }
        if (line.rfind("jump ", 0) == 0 || line.rfind("stitch ", 0) == 0) {
            lastPoint = line.substr(line.find(' ') + 1);
            lastPoint = lastPoint.substr(0, lastPoint.find(' '));
        }
    }
    expectedDrawing.push_back("ended");
    // Only the first piece starts from (0, 0): the others carry the point over.
    ASSERT_EQ(std::count(expectedDrawing.begin(), expectedDrawing.end(), "from 0,0"), 1);

    preview = nullptr;
    int failAt = -1;
    std::vector<std::string> turns;
    previewAhead = [&](int k, PreviewPoint start) {
        return std::make_unique<LoggedAhead>(turns, log, k, start, failAt);
    };
    for (const int ahead : {1, 2, 3, 6}) {
        SCOPED_TRACE(ahead);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        std::vector<std::string> reports;
        log = &reports;
        turns.clear();
        planAhead = ahead;
        saveBehind = true;
        saver = OneBehindSaver();
        EXPECT_EQ(Run(job, sffPES).written, 6);
        EXPECT_EQ(Contents(dir_), expectedFiles);
        EXPECT_EQ(turns, expectedDrawing);
        EXPECT_EQ(reports, expectedReports);
    }

    // The failing picture, in turn and ahead.
    FailingPreview failing;
    failing.failAt = 3;
    std::vector<std::string> failingInTurn;
    log = &failingInTurn;
    preview = &failing;
    planAhead = 0;
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    EXPECT_THROW_MESSAGE(Run(job, sffPES), GenerationError,
                         "Error while generating Stitch Plan: no room for the preview");
    const std::vector<std::string> keptFiles = Files(dir_);
    EXPECT_EQ(keptFiles.size(), 9u);
    // Drawn ahead, pieces 0 to 2 begin their turns; piece 3's picture failed.
    std::vector<std::string> withTurns;
    for (const std::string& line : failingInTurn) {
        withTurns.push_back(line);
        if (line.rfind("piece ", 0) == 0 && line != "piece 3/6") withTurns.push_back("turn");
    }
    preview = nullptr;
    failAt = 3;
    for (const int ahead : {2, 6}) {
        SCOPED_TRACE(ahead);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        std::vector<std::string> reports;
        log = &reports;
        planAhead = ahead;
        saver = OneBehindSaver();
        EXPECT_THROW_MESSAGE(Run(job, sffPES), GenerationError,
                             "Error while generating Stitch Plan: no room for the preview");
        EXPECT_EQ(Files(dir_), keptFiles);
        EXPECT_EQ(reports, withTurns);
    }
    log = nullptr;
    previewAhead = nullptr;
}

// A stop asked for once piece k is saved, while later pieces are planned ahead and wait to be
// saved (one or two behind): pieces 0 to k are saved, whole, and nothing of a later piece, which
// was only in memory; the result lists exactly the pieces on disk. A failure of piece 3 (its
// picture) keeps pieces 0 to 2 and writes nothing of piece 3 or after it.
TEST_F(GenerationRun, PlanningAheadStopsAndFailsAfterAContiguousPrefix) {
    const Job job(MakeBorderDesign());
    auto prefix = [](int pieces) {
        std::vector<std::string> names;
        for (int k = 0; k < pieces; ++k) {
            const std::string stem = "rose_" + std::to_string(k);
            names.insert(names.end(), {stem + ".pes", stem + "_Preview.png", stem + "_pes.txt"});
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    planAhead = 3;
    saveBehind = true;
    for (const std::size_t behind : {1u, 2u}) {
        for (const int stopAt : {0, 2, 4}) {
            SCOPED_TRACE(std::to_string(behind) + " behind, stop after " + std::to_string(stopAt));
            fs::remove_all(dir_);
            fs::create_directories(dir_);
            started.clear();
            saved.clear();
            saver = OneBehindSaver(behind);
            stop = false;
            stopAfterSaved = stopAt;
            const GenerationResult result = Run(job, sffPES);
            EXPECT_TRUE(result.stopped);
            EXPECT_EQ(result.resultText, "");
            EXPECT_EQ(result.written, stopAt + 1);
            EXPECT_EQ(Files(dir_), prefix(stopAt + 1));  // no temporary file either
            EXPECT_EQ(saved, FirstPieces(stopAt + 1));
            ASSERT_EQ(result.pieces.size(), static_cast<std::size_t>(stopAt + 1));
            for (const PieceReport& piece : result.pieces)
                EXPECT_TRUE(fs::exists(PathFromText(piece.stitchFile))) << piece.stitchFile;
            // The run went on to the pieces that were waiting, and no further.
            EXPECT_EQ(started.back().first, std::min(stopAt + static_cast<int>(behind), 5));
        }
    }
    stopAfterSaved = -1;
    stop = false;
    saved.clear();

    fs::remove_all(dir_);
    fs::create_directories(dir_);
    started.clear();
    saver = OneBehindSaver();
    FailingPreview failing;
    failing.failAt = 3;
    preview = &failing;
    EXPECT_THROW_MESSAGE(Run(job, sffPES), GenerationError,
                         "Error while generating Stitch Plan: no room for the preview");
    EXPECT_EQ(Files(dir_), prefix(3));
    EXPECT_EQ(started.back().first, 3);
    EXPECT_EQ(saved, FirstPieces(3));
    EXPECT_EQ(failedFile, Path("rose_3.pes"));

    fs::remove_all(dir_);
    fs::create_directories(dir_);
    started.clear();
    saver = OneBehindSaver();
    failing = FailingPreview();
    failing.failAt = 3;
    failing.outOfMemory = true;
    EXPECT_THROW_MESSAGE(Run(job, sffPES), GenerationError,
                         "Not enough memory to generate the stitch plan");
    EXPECT_EQ(Files(dir_), prefix(3));
    preview = nullptr;
}

TEST(GenerationResultPieces, AddedPiecesCountOnlyWhenWritten) {
    GenerationResult result;
    PieceReport first;
    first.rect.index = 0;
    first.written = true;
    first.numbers.numbers.counts.stitches = 120;
    first.numbers.numbers.estimatedSeconds = 72.5;
    PieceReport empty;  // sews nothing: listed, not counted
    empty.rect.index = 1;
    empty.numbers.numbers.counts.stitches = 0;
    PieceReport third = first;
    third.rect.index = 2;
    third.numbers.numbers.counts.stitches = 30;
    third.numbers.numbers.counts.trims = 2;
    for (const PieceReport* piece : {&first, &empty, &third}) AddPieceReport(result, *piece);
    ASSERT_EQ(result.pieces.size(), 3u);
    EXPECT_EQ(result.pieces[1].rect.index, 1);
    EXPECT_EQ(result.written, 2);
    EXPECT_EQ(result.totals.counts.stitches, 150);
    EXPECT_EQ(result.totals.counts.trims, 2);
    EXPECT_DOUBLE_EQ(result.totals.estimatedSeconds, 145.0);
}

TEST(GenerationSettings, OnlyTheWindowsLookAndMemoryMakeNoOtherFiles) {
    const TSettingsCore base;
    const struct {
        const char* name;
        std::function<void(TSettingsCore&)> change;
        bool same;
    } cases[] = {
        {"language", [](TSettingsCore& s) { s.FLanguageCode = "de"; }, true},
        {"style", [](TSettingsCore& s) { s.FStyleLook = "Bright"; }, true},
        {"colour table width", [](TSettingsCore& s) { s.FSmallColorTable = true; }, true},
        {"recent designs", [](TSettingsCore& s) { s.FRecentFiles.push_back("/a.csd"); }, true},
        {"update date", [](TSettingsCore& s) { s.FUpdateCheckerLastDateTimeChecked = 9; }, true},
        {"worksheet paper", [](TSettingsCore& s) { s.FPaperSize = PaperSize::Letter; }, true},
        {"worksheet with every run", [](TSettingsCore& s) { s.FWriteWorksheet = true; }, true},
        {"worksheet pages",
         [](TSettingsCore& s) { s.FWorksheetPages = WorksheetPages::TemplatesOnly; }, true},
        {"hoop width", [](TSettingsCore& s) { s.FMachineFrameSizeX = 100; }, false},
        {"cutting frame", [](TSettingsCore& s) { s.FAddFrameAround = true; }, false},
        {"stitch length", [](TSettingsCore& s) { s.FMaxStitchLengthGen = 4.0; }, false},
        {"lock stitches", [](TSettingsCore& s) { s.FTieStitches = true; }, false},
        {"machine speed (the estimates)", [](TSettingsCore& s) { s.FMachineSpeed = 800; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSettingsCore changed = base;
        c.change(changed);
        EXPECT_EQ(SameFileSettings(base, changed), c.same);
        EXPECT_EQ(SameFileSettings(changed, base), c.same);
    }
}

}  // namespace
}  // namespace loomgate

namespace loomgate {
namespace {

// The hoop's centre goes over the middle of the piece's stitch file: from its start (the
// generated plan's centre, sub-units) by the middle of its extent, turned back for "Rotate Left"
// (piece point (x, y) lies at plan point (y, 4 * width - x)).
TEST(HoopCentre, MiddleOfTheStitchFileInTheDesignsMillimetres) {
    const struct {
        const char* name;
        bool rotateLeft;
        PlanPoint start;
        PlanMiddle middle;
        double x, y;
    } cases[] = {
        {"the piece's centre", false, {16, 12}, {0, 0}, 28, 46},
        {"right and up", false, {16, 12}, {1.0, -0.5}, 29, 45.5},
        {"off the centre", false, {8, 12}, {0, 0}, 24, 46},
        {"turned: the piece's centre", true, {12, 16}, {0, 0}, 28, 46},
        {"turned: along the plan's x", true, {12, 16}, {1.0, 0}, 28, 47},
        {"turned: along the plan's y", true, {12, 16}, {0, 1.0}, 27, 46},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PieceReport piece;
        piece.rect = {0, 10, 20, 8, 6, {}};  // 8 x 6 cells at (10, 20), 2 mm a cell
        piece.start = c.start;
        piece.numbers.middle = c.middle;
        const DesignPointMm centre = HoopCentre(piece, 2.0, c.rotateLeft);
        EXPECT_DOUBLE_EQ(centre.x, c.x);
        EXPECT_DOUBLE_EQ(centre.y, c.y);
    }
}

}  // namespace
}  // namespace loomgate

#include "qt/run/generation_runner.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QThread>
#include <QThreadPool>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/util/file_save_error.h"
#include "qt/picture/fit_picture.h"
#include "qt/picture/stitch_preview.h"
#include "support/bench_designs.h"
#include "support/design_fixtures.h"
#include "support/expect_throw.h"
#include "support/temp_folder.h"
#include "support_qt/picture_compare.h"

namespace loomgate {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A design with its counted colour table, ready for a run.
struct Job : testsupport::CountedDesign {
    explicit Job(cscFile d) : CountedDesign(testsupport::CountDesign(std::move(d))) {}
    TSettingsCore settings;
};

class GenerationRunnerTest : public ::testing::Test {
  protected:
    GenerationRequest Request(const Job& job) const {
        return GenerationRequest{.design = job.design,
                                 .model = job.model,
                                 .settings = job.settings,
                                 .designPath = (dir_ / "rose.csd").string(),
                                 .jefDate = JefDateTime{2026, 12, 11, 9, 30, 5}};
    }

    testsupport::TempFolder temp_{"loomgate_runner"};
    const fs::path dir_ = temp_.path();
};

// Six pieces (100 x 100 cells in the 130 x 180 hoop): every report comes from a thread of the
// global pool (where the raster engine fills inline), never the caller's; each piece's saved
// preview is its full-size picture at half size.
TEST_F(GenerationRunnerTest, RunsOnAPoolThreadAndSavesEveryPiecesPreview) {
    const Job job(testsupport::MakeTwoColorDesign(100, 100));
    std::mutex mutex;
    std::vector<bool> onPool;
    std::map<int, QImage> previews;
    GenerationRunner::Events events;
    const QThread* caller = QThread::currentThread();
    events.hooks.pieceStarted = [&](int, int) {
        std::lock_guard lock(mutex);
        onPool.push_back(QThreadPool::globalInstance()->contains(QThread::currentThread()) &&
                         QThread::currentThread() != caller);
    };
    events.previewFinished = [&](int k, const QImage& preview) {
        std::lock_guard lock(mutex);
        previews[k] = preview;
    };
    const GenerationResult result = GenerationRunner::run(Request(job), events, true);

    EXPECT_EQ(result.written, 6);
    EXPECT_EQ(onPool, std::vector<bool>(6, true));
    ASSERT_EQ(previews.size(), 6u);
    for (int k = 0; k < 6; ++k) {
        const fs::path png = dir_ / ("rose_" + std::to_string(k) + "_Preview.png");
        const QImage saved(QString::fromStdString(png.string()));
        ASSERT_FALSE(saved.isNull()) << png;
        const testsupport::PictureDifference d =
            testsupport::ComparePictures(saved, HalfSizePreview(previews[k]));
        EXPECT_TRUE(d.sameSize) << k;
        EXPECT_EQ(d.differing, 0) << k;
    }
    EXPECT_EQ(previews[2].size(), QSize(14 * 32, 60 * 32));  // columns 86 to 99
}

// A preview that starts every piece's drawing from (0, 0) instead of where the piece before
// ended.
class ForgetfulPreview : public StitchPreview {
  public:
    void ImagePreviewSetSize(int w, int h, bool rotateLeft, TAlphaColor background) override {
        StitchPreview::ImagePreviewSetSize(w, h, rotateLeft, background);
        setLastPoint(QPoint(0, 0));
    }
};

std::map<std::string, QByteArray> FilesOf(const fs::path& folder) {
    std::map<std::string, QByteArray> files;
    for (const auto& e : fs::directory_iterator(folder)) {
        QFile file(QString::fromStdString(e.path().string()));
        if (file.open(QIODevice::ReadOnly)) files[e.path().filename().string()] = file.readAll();
    }
    return files;
}

// The runner saves a piece while it draws the next. Every piece's first jump still starts where
// the piece before ended (the last point carries over): all files, previews included, are the
// bytes of a run that draws and saves one piece after the other on one thread.
TEST_F(GenerationRunnerTest, SavingWhileDrawingTheNextGivesTheFilesOfOnePieceAfterTheOther) {
    const Job job(testsupport::MakeRandomDesign(20261212u, 100, 100, 6));
    const fs::path one = dir_ / "one";
    const fs::path other = dir_ / "other";
    const fs::path forgetful = dir_ / "forgetful";
    auto sequential = [&](const fs::path& folder, StitchPreview& preview) {
        fs::create_directories(folder);
        GenerationRequest request = Request(job);
        request.designPath = (folder / "rose.csd").string();
        GenerationHooks hooks;
        hooks.preview = &preview;
        hooks.writePreview = [&preview](const ByteSink& sink) {
            const QByteArray png = PreviewPngBytes(preview.image());
            sink(png.constData(), static_cast<std::size_t>(png.size()));
            return true;
        };
        return GenerateStitchFiles(request, hooks);
    };
    StitchPreview plain;
    ASSERT_EQ(sequential(one, plain).written, 6);
    ForgetfulPreview fromOrigin;
    ASSERT_EQ(sequential(forgetful, fromOrigin).written, 6);

    fs::create_directories(other);
    GenerationRequest request = Request(job);
    request.designPath = (other / "rose.csd").string();
    ASSERT_EQ(GenerationRunner::run(request, {}, true).written, 6);

    const std::map<std::string, QByteArray> expected = FilesOf(one);
    EXPECT_EQ(expected.size(), 18u);
    EXPECT_TRUE(FilesOf(other) == expected);
    // The comparison sees the carried point: drawn from (0, 0), later pieces' previews differ.
    const std::map<std::string, QByteArray> fromZero = FilesOf(forgetful);
    EXPECT_EQ(fromZero.at("rose_0_Preview.png"), expected.at("rose_0_Preview.png"));
    EXPECT_NE(fromZero.at("rose_1_Preview.png"), expected.at("rose_1_Preview.png"));
}

// The runner plans pieces ahead on the pool; its reports (pieces started, the progress bar) come
// in the order of a run that plans each piece in turn, with and without previews.
TEST_F(GenerationRunnerTest, ReportsComeInTheOrderOfOnePieceAfterTheOther) {
    const Job job(testsupport::MakeRandomDesign(20261226u, 100, 100, 6));
    auto logging = [](std::vector<std::string>& log) {
        GenerationHooks hooks;
        hooks.pieceStarted = [&log](int k, int total) {
            log.push_back("piece " + std::to_string(k) + "/" + std::to_string(total));
        };
        hooks.progress = [&log](int percent) { log.push_back(std::to_string(percent) + "%"); };
        return hooks;
    };
    std::vector<std::string> inTurn;
    ASSERT_EQ(GenerateStitchFiles(Request(job), logging(inTurn)).written, 6);
    EXPECT_GT(inTurn.size(), 12u);
    for (const bool previews : {false, true}) {
        std::vector<std::string> planned;
        GenerationRunner::Events events;
        events.hooks = logging(planned);
        EXPECT_EQ(GenerationRunner::run(Request(job), events, previews).written, 6);
        EXPECT_EQ(planned, inTurn) << previews;
    }
}

TEST_F(GenerationRunnerTest, WithoutPreviewsNoPictureIsDrawnOrSaved) {
    const Job job(testsupport::MakeTwoColorDesign(10, 10));
    bool drawn = false;
    GenerationRunner::Events events;
    events.previewFinished = [&](int, const QImage&) { drawn = true; };
    const GenerationResult result = GenerationRunner::run(Request(job), events, false);
    EXPECT_EQ(result.written, 1);
    EXPECT_TRUE(fs::exists(dir_ / "rose.pes"));
    EXPECT_FALSE(fs::exists(dir_ / "rose_Preview.png"));
    EXPECT_FALSE(drawn);
}

// A stop asked for once the second of six pieces is saved, while the pieces after it are planned
// and drawn ahead and wait to be saved: they are dropped, and the run ends with exactly the two
// pieces on disk, counted as saved in order.
TEST_F(GenerationRunnerTest, StopRequestEndsTheRunAfterThePieceBeingWritten) {
    const Job job(testsupport::MakeTwoColorDesign(100, 100));
    GenerationRunner* running = nullptr;
    GenerationRunner::Events events;
    events.hooks.pieceSaved = [&](const PieceReport& piece) {
        if (piece.rect.index == 1) running->requestStop();
    };
    std::vector<std::pair<int, int>> counted;
    events.piecesSaved = [&](int saved, int total) { counted.emplace_back(saved, total); };
    GenerationRunner runner(Request(job), events, true);
    running = &runner;
    runner.start();
    const GenerationResult result = runner.result();
    EXPECT_TRUE(runner.isFinished());
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.written, 2);
    EXPECT_EQ(result.pieces.size(), 2u);
    EXPECT_EQ(counted, (std::vector<std::pair<int, int>>{{1, 6}, {2, 6}}));
    EXPECT_TRUE(fs::exists(dir_ / "rose_1_Preview.png"));
    for (int k = 2; k < 6; ++k) {
        for (const char* end : {".pes", "_pes.txt", "_Preview.png"})
            EXPECT_FALSE(fs::exists(dir_ / ("rose_" + std::to_string(k) + end))) << k << end;
    }
    EXPECT_EQ(runner.savedPieces().written, 2);
}

// The runner works on its own copies: the design, colour table and settings the request named
// may be changed and dropped while the run goes, and the files are those of an undisturbed run.
TEST_F(GenerationRunnerTest, RunsOnItsOwnCopiesOfTheRequest) {
    const Job undisturbed(testsupport::MakeTwoColorDesign(100, 100));
    ASSERT_EQ(GenerationRunner::run(Request(undisturbed), {}, false).written, 6);
    std::map<std::string, std::string> expected;
    for (int k = 0; k < 6; ++k) {
        const std::string name = "rose_" + std::to_string(k) + ".pes";
        expected[name] = ReadAll(dir_ / name);
    }

    auto job = std::make_unique<Job>(testsupport::MakeTwoColorDesign(100, 100));
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false;
    bool dropped = false;
    GenerationRunner::Events events;
    events.hooks.pieceStarted = [&](int k, int) {
        if (k != 1) return;
        std::unique_lock lock(mutex);
        held = true;
        changed.notify_all();
        changed.wait(lock, [&] { return dropped; });
    };
    GenerationRunner runner(Request(*job), events, false);
    runner.start();
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return held; });
        job->design.Pixels = CellMap();
        job->settings.FMachineFrameSizeX = 20.0;
        job.reset();
        dropped = true;
        changed.notify_all();
    }
    EXPECT_EQ(runner.result().written, 6);
    for (const auto& [name, bytes] : expected) EXPECT_EQ(ReadAll(dir_ / name), bytes) << name;
}

// 2001 x 2000 cells in one piece need more than 64 megapixels even at 4 pixels a cell: the
// piece's files are written without a preview (an old one goes) and a note says why.
TEST_F(GenerationRunnerTest, PieceTooLargeForAPreviewIsSavedWithoutOneAndANote) {
    cscFile d = testsupport::MakeEmptyDesign(2001, 2000);
    testsupport::AddColor(d, "321", "Red", 0xCC2020);
    testsupport::FillCells(d, 1000, 1000, 2, 2, 0);
    Job job(std::move(d));
    job.settings.FMachineFrameSizeX = 7000;
    job.settings.FMachineFrameSizeY = 7000;
    std::ofstream(dir_ / "rose_Preview.png") << "old";
    std::vector<std::string> notes;
    GenerationRunner::Events events;
    events.note = [&](const std::string& note) { notes.push_back(note); };
    const GenerationResult result = GenerationRunner::run(Request(job), events, true);
    EXPECT_EQ(result.written, 1);
    EXPECT_TRUE(fs::exists(dir_ / "rose.pes"));
    EXPECT_FALSE(fs::exists(dir_ / "rose_Preview.png"));
    EXPECT_EQ(notes, std::vector<std::string>{
                         "No preview picture for piece 1 of 1: too large to draw within 64 "
                         "megapixels even at 4 pixels per cell"});
}

TEST_F(GenerationRunnerTest, AFailedRunIsRethrownByResult) {
    cscFile d = testsupport::MakeEmptyDesign(70, 1);
    for (int i = 0; i < 65; ++i) {
        testsupport::AddColor(d, std::to_string(100 + i), "C",
                              0x010101u * static_cast<unsigned>(i));
        testsupport::FillCells(d, i, 0, 1, 1, i);
    }
    const Job job(std::move(d));
    bool finished = false;
    GenerationRunner::Events events;
    events.finished = [&] { finished = true; };
    GenerationRunner runner(Request(job), events, true);
    runner.start();
    EXPECT_THROW_MESSAGE(runner.result(), GenerationError, kTooManyColors);
    EXPECT_TRUE(finished);
    EXPECT_FALSE(fs::exists(dir_ / "rose.pes"));
}

// A run that fails at piece 3 of 6 (a folder where its stitch file goes): the pieces written
// before it, with their count and totals, are still there after the failure, and the failed
// piece's stitch file is named.
TEST_F(GenerationRunnerTest, APieceThatFailsLeavesThePiecesSavedBeforeIt) {
    const Job job(testsupport::MakeTwoColorDesign(100, 100));
    fs::create_directories(dir_ / "rose_3.pes");
    std::vector<int> told;
    GenerationRunner::Events events;
    events.hooks.pieceSaved = [&](const PieceReport& piece) { told.push_back(piece.rect.index); };
    GenerationRunner runner(Request(job), events, true);
    runner.start();
    EXPECT_THROW(runner.result(), FileSaveError);
    const GenerationResult saved = runner.savedPieces();
    EXPECT_EQ(told, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(saved.total, 6);
    EXPECT_EQ(saved.written, 3);
    ASSERT_EQ(saved.pieces.size(), 3u);
    SewingNumbers sum;
    for (int k = 0; k < 3; ++k) {
        const PieceReport& piece = saved.pieces[static_cast<std::size_t>(k)];
        EXPECT_EQ(piece.rect.index, k);
        EXPECT_TRUE(piece.written);
        EXPECT_TRUE(fs::exists(piece.stitchFile)) << piece.stitchFile;
        sum += piece.numbers.numbers;
    }
    EXPECT_EQ(saved.totals.counts, sum.counts);
    EXPECT_GT(saved.totals.counts.stitches, 0);
    EXPECT_EQ(saved.failedPieceFile, (dir_ / "rose_3.pes").string());
}

// While a piece is drawn the picture drawn so far is handed out (here after every run of
// stitches), only between the piece's start and its finished picture, so the window shows the
// piece its overlay names: copies of the piece's size, the last one its finished picture (a
// piece drawn before its turn sends that when its turn comes). The first piece is drawn after it
// started. Watching does not change what is drawn or written.
TEST_F(GenerationRunnerTest, PictureDrawnSoFarIsReportedWhileThePieceIsNamed) {
    const Job job(testsupport::MakeTwoColorDesign(100, 100));
    const GenerationResult plain = GenerationRunner::run(Request(job), {}, true);
    const std::map<std::string, QByteArray> plainFiles = FilesOf(dir_);
    for (const auto& [name, bytes] : plainFiles) fs::remove(dir_ / name);

    std::mutex mutex;
    int piece = -1;  // named, between its start and its finished picture
    std::map<int, std::vector<QImage>> drawn;
    std::map<int, QImage> finished;
    int outside = 0;  // reports while no piece was named
    GenerationRunner::Events events;
    events.previewInterval = std::chrono::milliseconds(0);
    events.hooks.pieceStarted = [&](int k, int) {
        std::lock_guard lock(mutex);
        piece = k;
    };
    events.previewProgress = [&](const QImage& picture) {
        std::lock_guard lock(mutex);
        if (piece < 0) ++outside;
        drawn[piece].push_back(picture);
    };
    events.previewFinished = [&](int k, const QImage& picture) {
        std::lock_guard lock(mutex);
        EXPECT_EQ(k, piece);
        finished[k] = picture.copy();
        piece = -1;
    };
    const GenerationResult watched = GenerationRunner::run(Request(job), events, true);

    EXPECT_EQ(watched.written, plain.written);
    EXPECT_EQ(outside, 0);
    ASSERT_EQ(finished.size(), 6u);
    ASSERT_FALSE(drawn[0].empty());
    // Two runs a piece (red, then blue): the first report shows only red.
    EXPECT_NE(drawn[0].front(), finished[0]);
    EXPECT_EQ(drawn.size(), 6u);  // every piece shown
    for (const auto& [k, pictures] : drawn) {
        ASSERT_TRUE(finished.count(k)) << k;
        for (const QImage& picture : pictures) EXPECT_EQ(picture.size(), finished[k].size()) << k;
        EXPECT_EQ(pictures.back(), finished[k]) << k;
    }
    const std::map<std::string, QByteArray> watchedFiles = FilesOf(dir_);
    EXPECT_EQ(watchedFiles.size(), 18u);
    EXPECT_TRUE(watchedFiles == plainFiles);
}

// Without a previewProgress report nothing is copied; without previews nothing is reported.
TEST_F(GenerationRunnerTest, NoPictureDrawnSoFarWithoutPreviews) {
    const Job job(testsupport::MakeTwoColorDesign(10, 10));
    int reports = 0;
    GenerationRunner::Events events;
    events.previewInterval = std::chrono::milliseconds(0);
    events.previewProgress = [&](const QImage&) { ++reports; };
    EXPECT_EQ(GenerationRunner::run(Request(job), events, false).written, 1);
    EXPECT_EQ(reports, 0);
}

}  // namespace
}  // namespace loomgate

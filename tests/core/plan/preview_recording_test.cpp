#include "core/plan/preview_recording.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace loomgate {
namespace {

// Logs the calls; throws at the call numbered `failAt` (0-based).
class Log : public PreviewSink {
  public:
    void ImagePreviewSetSize(int w, int h, bool, TAlphaColor) override {
        Add("size " + std::to_string(w) + "x" + std::to_string(h));
    }
    void ClearStitchPreview(TAlphaColor) override { Add("clear"); }
    void PreviewJump(int x, int y) override {
        Add("jump " + std::to_string(x) + "," + std::to_string(y));
    }
    void PreviewStitch(int x, int y, TAlphaColor) override {
        Add("stitch " + std::to_string(x) + "," + std::to_string(y));
    }
    void PreviewMarkStart(TAlphaColor) override { Add("start"); }
    void PreviewMarkEnd(TAlphaColor) override { Add("end"); }

    std::vector<std::string> lines;
    int failAt = -1;

  private:
    void Add(std::string line) {
        if (static_cast<int>(lines.size()) == failAt) throw std::runtime_error("full");
        lines.push_back(std::move(line));
    }
};

PreviewRecording OneRun() {
    PreviewRecording r;
    r.ImagePreviewSetSize(2, 3, false, 0);
    r.progress(10);
    r.PreviewJump(4, 5);
    r.PreviewMarkStart(1);
    r.progress(50);
    r.PreviewStitch(6, 7, 1);
    r.PreviewMarkEnd(1);
    r.progress(100);
    return r;
}

// Replayed up to a call, drawn into a sink that fails on the way, and the point a following
// piece's drawing starts from.
TEST(PreviewRecording, ReplaysUpToACallDrawsAndKnowsItsLastPoint) {
    const PreviewRecording r = OneRun();
    Log all;
    std::vector<int> progress;
    r.replay(&all, [&](int p) { progress.push_back(p); });
    EXPECT_EQ(all.lines,
              (std::vector<std::string>{"size 2x3", "jump 4,5", "start", "stitch 6,7", "end"}));
    EXPECT_EQ(progress, (std::vector<int>{10, 50, 100}));

    progress.clear();
    r.replay(
        nullptr, [&](int p) { progress.push_back(p); }, 5);  // the calls before the stitch
    EXPECT_EQ(progress, (std::vector<int>{10, 50}));

    Log failing;
    failing.failAt = 3;  // the stitch, the sixth call
    std::size_t made = 0;
    EXPECT_THROW(r.draw(failing, made), std::runtime_error);
    EXPECT_EQ(made, 5u);
    EXPECT_EQ(failing.lines, (std::vector<std::string>{"size 2x3", "jump 4,5", "start"}));
    Log drawn;
    r.draw(drawn, made);
    EXPECT_EQ(drawn.lines, all.lines);
    EXPECT_EQ(made, 8u);

    EXPECT_EQ(r.lastPoint(), (PreviewPoint{6, 7}));
    PreviewRecording sizedOnly;
    sizedOnly.ImagePreviewSetSize(2, 3, false, 0);
    sizedOnly.ClearStitchPreview(0);
    sizedOnly.progress(100);
    EXPECT_EQ(sizedOnly.lastPoint(), std::nullopt);  // the piece after starts where this one did
}

}  // namespace
}  // namespace loomgate

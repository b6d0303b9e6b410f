// What a piece's planning told the preview and the progress bar, kept in order so that it can be
// told again later (the pieces of a run are planned ahead on other threads and drawn in order).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "core/plan/preview_sink.h"

namespace loomgate {

class PreviewRecording final : public PreviewSink {
  public:
    void ImagePreviewSetSize(int widthCells, int heightCells, bool rotateLeft,
                             TAlphaColor background) override;
    void ClearStitchPreview(TAlphaColor background) override;
    void PreviewJump(int x, int y) override;
    void PreviewStitch(int x, int y, TAlphaColor color) override;
    void PreviewMarkStart(TAlphaColor color) override;
    void PreviewMarkEnd(TAlphaColor color) override;
    void requestRepaint() override;
    // A report of the progress bar, between the drawing calls.
    void progress(int percent);

    // Makes the calls before `end` again, in the order they came: drawing calls to `sink` (when
    // not null), progress to `progress` (when not empty).
    void replay(PreviewSink* sink, const std::function<void(int percent)>& progress,
                std::size_t end = std::numeric_limits<std::size_t>::max()) const;
    // Makes the drawing calls again into `sink`; `made` counts the calls passed, so that after a
    // failure it is the index of the call that failed.
    void draw(PreviewSink& sink, std::size_t& made) const;
    // The point of the last jump or stitch; empty when there is none.
    std::optional<PreviewPoint> lastPoint() const;
    bool empty() const { return calls_.empty(); }

  private:
    enum class Kind : std::uint8_t {
        SetSize,
        Clear,
        Jump,
        Stitch,
        MarkStart,
        MarkEnd,
        Repaint,
        Progress
    };
    struct Call {
        Kind kind;
        bool flag;       // SetSize: rotateLeft
        std::int32_t x;  // Jump, Stitch, SetSize: width; Progress: percent
        std::int32_t y;  // Jump, Stitch, SetSize: height
        TAlphaColor color;
    };
    static void make(PreviewSink& sink, const Call& c);
    std::vector<Call> calls_;
};

}  // namespace loomgate

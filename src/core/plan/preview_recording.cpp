/*
 * Records each PreviewSink call and progress report as a Call, in order, so that a piece's preview
 * can be made again later. The recording methods only append; make turns a Call back into its sink
 * method. replay passes both kinds on, draw passes only the drawing calls, and lastPoint reads the
 * newest position.
 */
#include "core/plan/preview_recording.h"

#include <algorithm>

namespace loomgate {

void PreviewRecording::ImagePreviewSetSize(int widthCells, int heightCells, bool rotateLeft,
                                           TAlphaColor background) {
    calls_.push_back({Kind::SetSize, rotateLeft, widthCells, heightCells, background});
}
void PreviewRecording::ClearStitchPreview(TAlphaColor background) {
    calls_.push_back({Kind::Clear, false, 0, 0, background});
}
void PreviewRecording::PreviewJump(int x, int y) { calls_.push_back({Kind::Jump, false, x, y, 0}); }
void PreviewRecording::PreviewStitch(int x, int y, TAlphaColor color) {
    calls_.push_back({Kind::Stitch, false, x, y, color});
}
void PreviewRecording::PreviewMarkStart(TAlphaColor color) {
    calls_.push_back({Kind::MarkStart, false, 0, 0, color});
}
void PreviewRecording::PreviewMarkEnd(TAlphaColor color) {
    calls_.push_back({Kind::MarkEnd, false, 0, 0, color});
}
void PreviewRecording::requestRepaint() { calls_.push_back({Kind::Repaint, false, 0, 0, 0}); }
void PreviewRecording::progress(int percent) {
    calls_.push_back({Kind::Progress, false, percent, 0, 0});
}

void PreviewRecording::replay(PreviewSink* sink, const std::function<void(int percent)>& progress,
                              std::size_t end) const {
    // The default maximum end, or any end past the list, replays every call.
    end = std::min(end, calls_.size());
    for (std::size_t i = 0; i < end; ++i) {
        const Call& c = calls_[i];
        if (c.kind == Kind::Progress) {
            // Progress goes only to the callback and never reaches the sink.
            if (progress) progress(c.x);
            continue;
        }
        if (sink) make(*sink, c);
    }
}

void PreviewRecording::draw(PreviewSink& sink, std::size_t& made) const {
    // made moves on only after a call returns, so if make throws it holds the failing index; on
    // success it equals the call count, skipped progress entries included.
    for (made = 0; made < calls_.size(); ++made) {
        if (calls_[made].kind != Kind::Progress) make(sink, calls_[made]);
    }
}

std::optional<PreviewPoint> PreviewRecording::lastPoint() const {
    for (auto c = calls_.rbegin(); c != calls_.rend(); ++c) {
        // Searched from the newest call back; sizes, marks and progress carry no point.
        if (c->kind == Kind::Jump || c->kind == Kind::Stitch) return PreviewPoint{c->x, c->y};
    }
    return std::nullopt;
}

void PreviewRecording::make(PreviewSink& sink, const Call& c) {
    switch (c.kind) {
        case Kind::SetSize: sink.ImagePreviewSetSize(c.x, c.y, c.flag, c.color); break;
        case Kind::Clear: sink.ClearStitchPreview(c.color); break;
        case Kind::Jump: sink.PreviewJump(c.x, c.y); break;
        case Kind::Stitch: sink.PreviewStitch(c.x, c.y, c.color); break;
        case Kind::MarkStart: sink.PreviewMarkStart(c.color); break;
        case Kind::MarkEnd: sink.PreviewMarkEnd(c.color); break;
        case Kind::Repaint: sink.requestRepaint(); break;
        // replay and draw never hand progress to make; the case only completes the switch.
        case Kind::Progress: break;
    }
}

}  // namespace loomgate

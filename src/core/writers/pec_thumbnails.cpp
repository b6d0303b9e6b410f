/*
 * Draws the stitch thumbnails of a plan. One pass collects each Stitch line as a segment tagged
 * with its colour block, and the segments' bounding box fixes one PictureScale. Each segment is
 * then drawn twice, into the whole-design picture and into its block's picture. Every picture
 * starts as a copy of the blank frame, so drawing only adds set bits.
 */
#include "core/writers/pec_thumbnails.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace loomgate {

namespace {

// The array is value-initialised to zeros and rows 0 and 37 are never filled; row r holds bytes
// r*6 to r*6+5.
PecThumbnail MakeBlankThumbnail() {
    PecThumbnail t{};
    auto row = [&t](int r, std::array<std::uint8_t, kPecThumbnailRowBytes> v) {
        std::copy(v.begin(), v.end(), t.begin() + r * kPecThumbnailRowBytes);
    };
    row(1, {0xF0, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F});
    row(2, {0x08, 0x00, 0x00, 0x00, 0x00, 0x10});
    row(3, {0x04, 0x00, 0x00, 0x00, 0x00, 0x20});
    for (int r = 4; r <= 33; ++r) row(r, {0x02, 0x00, 0x00, 0x00, 0x00, 0x40});
    row(34, {0x04, 0x00, 0x00, 0x00, 0x00, 0x20});
    row(35, {0x08, 0x00, 0x00, 0x00, 0x00, 0x10});
    row(36, {0xF0, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F});
    return t;
}

struct Segment {
    double x0, y0, x1, y1;  // tenths of a millimetre
    std::size_t block;
};

// Pixel (13, 2) sets bit 5 of byte 13. There is no bounds check here; the points come from
// PictureScale, which keeps them within columns 4..43 and rows 4..33.
void SetPixel(PecThumbnail& t, int x, int y) {
    t[static_cast<std::size_t>(y * kPecThumbnailRowBytes + x / 8)] |=
        static_cast<std::uint8_t>(1u << (x % 8));
}

// Every pixel of the line between two pixels, both ends included.
void DrawLine(PecThumbnail& t, int x0, int y0, int x1, int y1) {
    // One shared error term decides whether each step moves x, y or both. From (0,0) to (3,1) it
    // sets (0,0), (1,0), (2,1) and (3,1).
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    for (;;) {
        SetPixel(t, x0, y0);
        if (x0 == x1 && y0 == y1) return;
        const int e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            error += dx;
            y0 += sy;
        }
    }
}

// Plan positions to pixels: one scale for both axes, the drawing centred in the picture area.
class PictureScale {
  public:
    PictureScale(double minX, double maxX, double minY, double maxY) : minX_(minX), minY_(minY) {
        const double spanX = maxX - minX, spanY = maxY - minY;
        const double fitX = spanX > 0 ? (kPecPictureWidth - 1) / spanX : 0;
        const double fitY = spanY > 0 ? (kPecPictureHeight - 1) / spanY : 0;
        // With both spans positive, min keeps the proportions: 200 by 100 tenths gives a scale of
        // 0.195, so the height covers 19.5 pixels and offsetY = (29 - 19.5) / 2 = 4.75. A flat
        // axis has a fit of 0, so max takes the other axis's fit. With both axes flat the scale is
        // 0 and every point lands at (24, 19).
        scale_ = spanX > 0 && spanY > 0 ? std::min(fitX, fitY) : std::max(fitX, fitY);
        offsetX_ = ((kPecPictureWidth - 1) - spanX * scale_) / 2;
        offsetY_ = ((kPecPictureHeight - 1) - spanY * scale_) / 2;
    }
    int x(double v) const { return kPecPictureLeft + pixel(offsetX_ + (v - minX_) * scale_); }
    int y(double v) const { return kPecPictureTop + pixel(offsetY_ + (v - minY_) * scale_); }

  private:
    static int pixel(double v) { return static_cast<int>(std::lround(v)); }
    double minX_, minY_;
    double scale_ = 0, offsetX_ = 0, offsetY_ = 0;
};

}  // namespace

const PecThumbnail& PecBlankThumbnail() {
    static const PecThumbnail blank = MakeBlankThumbnail();
    return blank;
}

std::vector<PecThumbnail> DrawPecThumbnails(const StitchPlan& plan) {
    std::vector<Segment> segments;
    std::size_t block = 0;
    double x = 0, y = 0;
    for (const PlanLine& line : plan) {
        if (line.op == PlanOp::ColorChange) ++block;
        if (!line.isMove()) continue;
        if (line.op == PlanOp::Stitch) segments.push_back({x, y, x + line.x, y + line.y, block});
        x += line.x;
        y += line.y;
    }
    std::vector<PecThumbnail> pictures(block + 2, PecBlankThumbnail());
    if (segments.empty()) return pictures;

    // The box starts from a segment end rather than the origin, so the start point counts only if
    // a stitch touches it.
    double minX = segments[0].x0, maxX = minX, minY = segments[0].y0, maxY = minY;
    for (const Segment& s : segments) {
        minX = std::min({minX, s.x0, s.x1});
        maxX = std::max({maxX, s.x0, s.x1});
        minY = std::min({minY, s.y0, s.y1});
        maxY = std::max({maxY, s.y0, s.y1});
    }
    const PictureScale scale(minX, maxX, minY, maxY);
    for (const Segment& s : segments) {
        const int x0 = scale.x(s.x0), y0 = scale.y(s.y0), x1 = scale.x(s.x1), y1 = scale.y(s.y1);
        DrawLine(pictures[0], x0, y0, x1, y1);
        DrawLine(pictures[s.block + 1], x0, y0, x1, y1);
    }
    return pictures;
}

}  // namespace loomgate

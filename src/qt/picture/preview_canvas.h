// The bitmap the stitch preview is drawn on, and its marks: thin jump lines, translucent stitch
// lines, rings at stitch ends and run markers. Points are in sub-units of the plan; a point
// (x, y) lies at pixel (x * scale, y * scale).
//
// Speed: a piece has tens of thousands of stitch ends, each a ring and most a short line, of a
// few shapes in a few colours. The canvas draws each shape once into a small picture of its own
// (a stamp) and copies that into place from then on. The copy equals the direct drawing pixel
// for pixel (tested) because
// - every point of a plan lies on the sub-unit grid, so a shape always falls on whole pixels in
//   the same way;
// - the stamp is drawn with the same pen at the same logical coordinates, moved onto the small
//   picture by a whole-pixel translation, and its pixels (color times coverage, with that
//   coverage as alpha) blended "source over" give what blending the color at that coverage
//   gives;
// - the rasterizer sees the same fixed-point coordinates only while the shape's coordinates lie
//   in the same binary orders of magnitude (a coordinate of 100.3 is rounded more coarsely than
//   one of 12.3): ring and dot stamps are kept per order of magnitude of the shape's horizontal
//   and vertical extent, and per exact position where it straddles a power of two;
// - a ring, dot or stitch line across the picture's edge is blended from its stamp with the
//   part outside left out: the rasterizer clips such a shape without changing the pixels
//   inside. A jump there is drawn directly (its thin line is cut at the edge before it is
//   drawn, which moves its pixels).
// Stitch lines longer than a few sub-units and jumps are mostly drawn once per vector: they come
// from stamps only from the second time their vector is seen, and up to a length and a number of
// bytes kept. A stamp is blended into place by our own blit (stamp_blit.h), which gives
// drawImage's pixels without its per-call cost.
#pragma once

#include <QImage>
#include <QPainter>
#include <QPen>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "core/design/design.h"
#include "qt/picture/stamp_blit.h"

namespace loomgate {

class PreviewCanvas {
  public:
    static constexpr int kDocumentedScale = 8;  // pixels per sub-unit: 32 pixels per cell
    // The largest picture drawn at all, in pixels; a larger piece is drawn at a smaller scale.
    static constexpr std::int64_t kMaxPixels = 64'000'000;
    static constexpr QRgb kJumpColor = 0x18000000u;

    // The largest whole number of pixels per sub-unit, at most 8, at which a piece of
    // widthCells x heightCells fits into kMaxPixels; 0 when not even 1 fits.
    static int scaleFor(int widthCells, int heightCells);

    // Pen widths and radii in pixels at kDocumentedScale.
    static constexpr int kStitchWidth = 10;  // stitches and markers
    static constexpr int kJumpWidth = 1;
    static constexpr int kDotRadius = 4;   // ring at each stitch end, white marker dot
    static constexpr int kRingRadius = 2;  // faint marker ring

    // Pen widths and radii at `scale`, in proportion.
    static qreal stitchWidth(int scale) { return qreal(kStitchWidth) * scale / kDocumentedScale; }
    static qreal jumpWidth(int scale) { return qreal(kJumpWidth) * scale / kDocumentedScale; }
    static qreal dotRadius(int scale) { return qreal(kDotRadius) * scale / kDocumentedScale; }
    static qreal ringRadius(int scale) { return qreal(kRingRadius) * scale / kDocumentedScale; }

    PreviewCanvas() = default;
    PreviewCanvas(const PreviewCanvas&) = delete;
    PreviewCanvas& operator=(const PreviewCanvas&) = delete;
    ~PreviewCanvas();

    // A picture of `size` pixels at `scale` pixels per sub-unit (an empty size: no picture),
    // cleared to `background`. A picture of the same size is reused.
    void reset(QSize size, int scale, QRgb background);
    // Every pixel becomes `background`. The fill itself waits for the next drawing or read, so
    // that clearing several times before drawing fills once.
    void clear(QRgb background);

    // The thin line of a jump from `from` to `to`.
    void jump(QPoint from, QPoint to);
    // The translucent (0.3) line from `from` to `to`, then the ring around `to`.
    void stitch(QPoint from, QPoint to, TAlphaColor color);
    // The faint (0.1) ring and the white dot around `at`.
    void mark(QPoint at, TAlphaColor color);

    // Whether stamps are used (the default); without, every shape is drawn directly.
    void setStampsEnabled(bool enabled) { stampsEnabled_ = enabled; }

    // How many jumps' stamps are kept (for tests).
    std::size_t jumpStampCount() const { return jumps_.stamps.size(); }

    const QImage& image() const;
    int scale() const { return scale_; }
    bool isNull() const { return image_.isNull(); }

  private:
    // LineMask: a stitch line's coverage, drawn in opaque white.
    enum class Shape : std::uint8_t { Ring, MarkRing, Dot, Line, LineMask, Jump };
    struct Stamp {
        QImage image;   // null where the runs were made from another stamp's (colored())
        QPoint offset;  // of the stamp's top left pixel from the shape's point, in pixels
        // Of image, for the blit; made on the stamp's second use (runsOf()): a stamp used only
        // once (a rare line) is laid by drawImage, its description would cost more than it
        // saves.
        mutable StampRuns runs;
        mutable bool laid = false;  // laid once
    };
    // Stamps of long lines or jumps by vector, the vectors seen, and the bytes of the stamps.
    struct LargeStamps {
        std::unordered_map<std::uint64_t, Stamp> stamps;
        std::unordered_set<std::uint64_t> seen;
        std::size_t bytes = 0;
    };

    QPainter* scene();
    void endScene() const;
    void fillIfPending() const;
    // Draws `shape` at point `at` (and `vector` on for a line or jump) with `painter`.
    void drawShape(QPainter& painter, Shape shape, QPoint at, QPoint vector,
                   TAlphaColor color) const;
    // `shape` drawn at point `at` onto a stamp covering the pixels of `box`.
    Stamp drawStamp(Shape shape, QPoint at, QPoint vector, TAlphaColor color, const QRect& box);
    // The runs of `stamp`, made on first request.
    static const StampRuns& runsOf(const Stamp& stamp);
    // The stamp of a long line or jump by its vector from `large`: null the first time the
    // vector is seen and once the stamps kept would pass `budget` bytes.
    const Stamp* largeStamp(LargeStamps& large, std::size_t budget, Shape shape, QPoint at,
                            QPoint vector, TAlphaColor color, const QRect& box);
    // A stamp of the `premultiplied` color made from a coverage mask.
    static Stamp colored(const Stamp& mask, QRgb premultiplied);
    // `color` at the opacity of stitch lines, as the raster engine blends it, premultiplied.
    QRgb stitchLineColor(TAlphaColor color);
    // The stamp of `shape` at point `at`, made on first use; null when the shape must be drawn
    // directly there.
    const Stamp* stampFor(Shape shape, QPoint at, QPoint vector, TAlphaColor color);
    // Draws the shape from its stamp where one applies, else directly.
    void put(Shape shape, QPoint at, QPoint vector, TAlphaColor color);
    QPointF pixel(QPoint p) const { return QPointF(p.x() * scale_, p.y() * scale_); }

    mutable QImage image_;
    mutable QPainter painter_;
    // image_'s pixels while painter_ is active (see scene()), where stamps are blended.
    mutable BlitTarget pixels_;
    mutable bool fillPending_ = false;
    QRgb background_ = 0xFF000000u;
    int scale_ = kDocumentedScale;
    bool stampsEnabled_ = true;
    QPen jumpPen_;
    int jumpPenScale_ = 0;  // the scale jumpPen_ was made for

    // Marker rings of every color; dots by the order of magnitude of their place. Rings and
    // stitch lines of the color drawn last only (a run keeps its color and a colour's runs follow
    // each other): rings by the order of magnitude of their place, made from one coverage mask
    // per order of magnitude; lines by their vector, made from one coverage mask per vector.
    // Jumps by their vector, for every piece at this scale.
    std::unordered_map<std::uint64_t, Stamp> stamps_;
    std::unordered_map<std::uint64_t, Stamp> dots_;
    std::unordered_map<std::uint64_t, Stamp> ringMasks_;
    std::unordered_map<std::uint64_t, Stamp> rings_;
    TAlphaColor ringsColor_ = 0;
    bool ringsSet_ = false;
    QImage scratch_;  // where stamps are drawn
    std::unordered_map<std::uint64_t, Stamp> lines_;
    std::unordered_map<std::uint64_t, Stamp> lineMasks_;  // of every color, by vector
    QRgb linesPremultiplied_ = 0;
    QImage colorProbe_;  // where stitchLineColor fills its pixel
    LargeStamps longLines_;
    LargeStamps jumps_;
    TAlphaColor linesColor_ = 0;
    bool linesSet_ = false;
};

}  // namespace loomgate

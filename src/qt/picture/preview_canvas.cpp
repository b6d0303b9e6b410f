#include "qt/picture/preview_canvas.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>

namespace loomgate {

namespace {

constexpr qreal kStitchOpacity = 0.3;
constexpr qreal kMarkRingOpacity = 0.1;
constexpr QRgb kDotColor = 0xFFFFFFFFu;
// Stitch lines up to this many sub-units along each axis come from stamps (a cross's diagonal
// is 4), made on first use.
constexpr int kMaxStampedLine = 8;
// Longer stitch lines and jumps up to these many sub-units along each axis come from stamps once
// their vector is seen a second time (most vectors of such shapes come once per colour or per
// piece, and a stamp used once costs more than drawing the shape), while the stamps kept stay
// within a budget of bytes; the rest are drawn directly. A jump's stamp of 16 x 16 sub-units is
// 135 x 135 pixels at 8 pixels a sub-unit, 71 KiB.
constexpr int kMaxStampedLongLine = 16;
constexpr int kMaxStampedJump = 16;
constexpr std::size_t kLongLineStampBytes = std::size_t{2} << 20;  // per colour
constexpr std::size_t kJumpStampBytes = std::size_t{4} << 20;

// The longer of a vector's two extents along the axes.
int Extent(QPoint vector) { return std::max(std::abs(vector.x()), std::abs(vector.y())); }

std::uint64_t VectorKey(QPoint vector) {
    return (std::uint64_t{static_cast<std::uint16_t>(vector.x())} << 16) |
           std::uint64_t{static_cast<std::uint16_t>(vector.y())};
}

QPen RoundPen(QRgb color, qreal width) {
    QPen pen(QColor::fromRgba(color));
    pen.setStyle(Qt::SolidLine);
    pen.setWidthF(width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// Where a ring's pixels from `low` to `high` (along one axis) draw alike: the binary order of
// magnitude they share (the number of bits, below 32), else the exact position `low` itself
// (marked by bit 31): rings across a power of two are few and each has its own stamp.
std::uint32_t RingPlace(int low, int high) {
    const unsigned bits = std::bit_width(static_cast<unsigned>(low));
    if (low >= 1 && std::bit_width(static_cast<unsigned>(high)) == bits) return bits;
    return 0x80000000u | static_cast<std::uint32_t>(low);
}

}  // namespace

int PreviewCanvas::scaleFor(int widthCells, int heightCells) {
    for (int scale = kDocumentedScale; scale >= 1; --scale) {
        const std::int64_t w = std::int64_t{widthCells} * 4 * scale;
        const std::int64_t h = std::int64_t{heightCells} * 4 * scale;
        if (w * h <= kMaxPixels) return scale;
    }
    return 0;
}

PreviewCanvas::~PreviewCanvas() { endScene(); }

void PreviewCanvas::reset(QSize size, int scale, QRgb background) {
    endScene();
    if (scale != scale_) {
        stamps_.clear();
        dots_.clear();
        lines_.clear();
        lineMasks_.clear();
        linesSet_ = false;
        jumps_ = LargeStamps{};
        ringMasks_.clear();
        rings_.clear();
        ringsSet_ = false;
    }
    scale_ = scale;
    if (image_.size() != size) {
        image_ = size.isEmpty() ? QImage() : QImage(size, QImage::Format_ARGB32_Premultiplied);
    }
    clear(background);
}

void PreviewCanvas::clear(QRgb background) {
    endScene();
    background_ = background;
    fillPending_ = !image_.isNull();
}

void PreviewCanvas::fillIfPending() const {
    if (!fillPending_) return;
    image_.fill(QColor::fromRgba(background_));
    fillPending_ = false;
}

QPainter* PreviewCanvas::scene() {
    if (painter_.isActive()) return &painter_;
    if (image_.isNull()) return nullptr;
    fillIfPending();
    // Stamps are blended straight into image_'s pixels between the painter's own drawings. The
    // pointer is taken before begin(): bits() detaches image_ if it is shared (the picture
    // handed out by image() may still be referenced), so that from here on image_ alone owns
    // its pixels and they do not move; begin() then draws into that same buffer (the raster
    // engine paints a QImage in place, drawing by drawing, with no copy of its own), and
    // image_ is not copied or reassigned while the painter is active (image(), reset() and
    // clear() end the scene first). Taking bits() once here also keeps the per-stamp path free
    // of detach checks.
    pixels_ = BlitTarget{image_.bits(), image_.bytesPerLine(), image_.width(), image_.height()};
    painter_.begin(&image_);
    painter_.setRenderHint(QPainter::Antialiasing, true);
    Q_ASSERT(image_.constBits() == pixels_.bits);
    return &painter_;
}

void PreviewCanvas::endScene() const {
    if (painter_.isActive()) painter_.end();
    pixels_ = BlitTarget{};
}

const QImage& PreviewCanvas::image() const {
    endScene();
    fillIfPending();
    return image_;
}

void PreviewCanvas::drawShape(QPainter& painter, Shape shape, QPoint at, QPoint vector,
                              TAlphaColor color) const {
    const QPointF centre = pixel(at);
    switch (shape) {
        case Shape::Ring:
            painter.setPen(RoundPen(color, stitchWidth(scale_)));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(centre, dotRadius(scale_), dotRadius(scale_));
            break;
        case Shape::MarkRing:
            painter.setPen(RoundPen(color, stitchWidth(scale_)));
            painter.setBrush(Qt::NoBrush);
            painter.setOpacity(kMarkRingOpacity);
            painter.drawEllipse(centre, ringRadius(scale_), ringRadius(scale_));
            painter.setOpacity(1.0);
            break;
        case Shape::Dot:
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor::fromRgba(kDotColor));
            painter.drawEllipse(centre, dotRadius(scale_), dotRadius(scale_));
            break;
        case Shape::Line:
        case Shape::LineMask:
            painter.setPen(RoundPen(color, stitchWidth(scale_)));
            if (shape == Shape::Line) painter.setOpacity(kStitchOpacity);
            painter.drawLine(centre, pixel(at + vector));
            painter.setOpacity(1.0);
            break;
        case Shape::Jump:
            painter.setPen(jumpPen_);
            painter.drawLine(centre, pixel(at + vector));
            break;
    }
}

PreviewCanvas::Stamp PreviewCanvas::drawStamp(Shape shape, QPoint at, QPoint vector,
                                              TAlphaColor color, const QRect& box) {
    // Drawn at the shape's own logical coordinates, moved onto the stamp by a whole-pixel
    // translation. The drawing goes to one scratch picture whose paint engine is reused (a
    // picture keeps the engine it was painted with, tens of kilobytes) and is copied out.
    if (scratch_.width() < box.width() || scratch_.height() < box.height()) {
        scratch_ =
            QImage(std::max(box.width(), scratch_.width()),
                   std::max(box.height(), scratch_.height()), QImage::Format_ARGB32_Premultiplied);
    }
    scratch_.fill(Qt::transparent);
    QPainter painter(&scratch_);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.translate(-box.left(), -box.top());
    drawShape(painter, shape, at, vector, color);
    painter.end();
    return Stamp{scratch_.copy(0, 0, box.width(), box.height()),
                 box.topLeft() - QPoint(at.x() * scale_, at.y() * scale_),
                 {}};
}

const PreviewCanvas::Stamp* PreviewCanvas::stampFor(Shape shape, QPoint at, QPoint vector,
                                                    TAlphaColor color) {
    if (!stampsEnabled_) return nullptr;
    if (shape == Shape::Line && Extent(vector) > kMaxStampedLongLine) return nullptr;
    if (shape == Shape::Jump && Extent(vector) > kMaxStampedJump) return nullptr;
    // The pixels the shape can touch: the pen's half width around the circle or line, and one
    // more for antialiasing.
    const qreal reach = shape == Shape::Dot    ? dotRadius(scale_)
                        : shape == Shape::Line ? stitchWidth(scale_) / 2
                        : shape == Shape::Jump ? jumpWidth(scale_) / 2
                        : shape == Shape::Ring ? dotRadius(scale_) + stitchWidth(scale_) / 2
                                               : ringRadius(scale_) + stitchWidth(scale_) / 2;
    const int margin = static_cast<int>(std::ceil(reach)) + 2;
    const QPoint from(at.x() * scale_, at.y() * scale_);
    const QPoint to = from + vector * scale_;
    const QRect box(
        QPoint(std::min(from.x(), to.x()) - margin, std::min(from.y(), to.y()) - margin),
        QPoint(std::max(from.x(), to.x()) + margin, std::max(from.y(), to.y()) + margin));
    // A ring, dot or stitch line across the picture's edge keeps its stamp: the rasterizer
    // computes the coverage of the pixels inside the picture from the whole shape, and the blit
    // leaves out what lies outside (tested along every edge and corner at every scale). A jump's
    // thin line is cut at the edge before it is drawn, which moves its pixels: drawn directly
    // there, as is a shape wholly outside (which draws nothing).
    if (!image_.rect().intersects(box)) return nullptr;
    if (shape == Shape::Jump && !image_.rect().contains(box)) return nullptr;

    if (shape == Shape::Ring || shape == Shape::Dot) {
        // Rings, and the white dot at the smaller scales, are sensitive to the order of magnitude
        // of their coordinates (faint marker rings, lines and jumps were found not to be, at every
        // scale): one dot and one ring coverage mask per place (RingPlace), the ring coloured for
        // the colour drawn last.
        const std::uint64_t place = (std::uint64_t{RingPlace(box.left(), box.right())} << 32) |
                                    RingPlace(box.top(), box.bottom());
        if (shape == Shape::Dot) {
            auto found = dots_.find(place);
            if (found != dots_.end()) return &found->second;
            return &dots_.emplace(place, drawStamp(shape, at, vector, color, box)).first->second;
        }
        if (!ringsSet_ || color != ringsColor_) {
            rings_.clear();
            ringsColor_ = color;
            ringsSet_ = true;
        }
        auto found = rings_.find(place);
        if (found != rings_.end()) return &found->second;
        auto mask = ringMasks_.find(place);
        if (mask == ringMasks_.end()) {
            mask = ringMasks_.emplace(place, drawStamp(shape, at, vector, kDotColor, box)).first;
        }
        return &rings_.emplace(place, colored(mask->second, qPremultiply(color))).first->second;
    }

    // Lines and jumps, whose pens keep to the sub-unit grid's whole pixels, draw alike at every
    // place (tested at every order of magnitude and scale): keyed by their vector alone.
    if (shape == Shape::Jump) {
        return largeStamp(jumps_, kJumpStampBytes, shape, at, vector, color, box);
    }
    if (shape == Shape::Line) {
        if (!linesSet_ || color != linesColor_) {
            lines_.clear();
            longLines_ = LargeStamps{};
            linesColor_ = color;
            linesPremultiplied_ = stitchLineColor(color);
            linesSet_ = true;
        }
        if (Extent(vector) > kMaxStampedLine) {
            return largeStamp(longLines_, kLongLineStampBytes, shape, at, vector, color, box);
        }
        // One coverage mask per vector, coloured for the colour drawn last.
        const std::uint64_t key = VectorKey(vector);
        auto found = lines_.find(key);
        if (found != lines_.end()) return &found->second;
        auto mask = lineMasks_.find(key);
        if (mask == lineMasks_.end()) {
            mask = lineMasks_.emplace(key, drawStamp(Shape::LineMask, at, vector, kDotColor, box))
                       .first;
        }
        return &lines_.emplace(key, colored(mask->second, linesPremultiplied_)).first->second;
    }
    const std::uint64_t key = (std::uint64_t{color} << 8) | static_cast<std::uint8_t>(shape);
    auto found = stamps_.find(key);
    if (found != stamps_.end()) return &found->second;
    return &stamps_.emplace(key, drawStamp(shape, at, vector, color, box)).first->second;
}

const PreviewCanvas::Stamp* PreviewCanvas::largeStamp(LargeStamps& large, std::size_t budget,
                                                      Shape shape, QPoint at, QPoint vector,
                                                      TAlphaColor color, const QRect& box) {
    const std::uint64_t key = VectorKey(vector);
    auto found = large.stamps.find(key);
    if (found != large.stamps.end()) return &found->second;
    if (large.seen.insert(key).second) return nullptr;  // first seen: drawn directly
    const std::size_t bytes = std::size_t{4} * box.width() * box.height();
    if (large.bytes + bytes > budget) return nullptr;
    large.bytes += bytes;
    return &large.stamps.emplace(key, drawStamp(shape, at, vector, color, box)).first->second;
}

QRgb PreviewCanvas::stitchLineColor(TAlphaColor color) {
    // The color the raster engine blends for a stitch line, premultiplied, with the line's
    // opacity in its alpha: a whole pixel filled with it on a transparent picture.
    if (colorProbe_.isNull()) colorProbe_ = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
    colorProbe_.fill(Qt::transparent);
    QPainter painter(&colorProbe_);
    painter.setOpacity(kStitchOpacity);
    painter.fillRect(QRect(0, 0, 1, 1), QBrush(QColor::fromRgba(color)));
    painter.end();
    return reinterpret_cast<const QRgb*>(colorProbe_.constScanLine(0))[0];
}

PreviewCanvas::Stamp PreviewCanvas::colored(const Stamp& mask, QRgb premultiplied) {
    // What the raster engine leaves on a transparent picture for a color at coverage a: the
    // premultiplied color times a (its BYTE_MUL, which keeps the color where a is 255). A mask
    // drawn in opaque white holds a in every channel.
    // An opaque color keeps every pixel's alpha, so the mask's runs recoloured are the stamp's
    // runs, and the picture itself is not needed to lay it.
    if (qAlpha(premultiplied) == 255) {
        return Stamp{QImage(), mask.offset, RecoloredStampRuns(runsOf(mask), premultiplied)};
    }
    Stamp stamp{QImage(mask.image.size(), QImage::Format_ARGB32_Premultiplied), mask.offset, {}};
    const int width = mask.image.width();
    const int height = mask.image.height();
    for (int y = 0; y < height; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(mask.image.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(stamp.image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const std::uint32_t a = qAlpha(in[x]);
            out[x] = a == 0 ? 0 : ByteMul(premultiplied, a);  // most of a line's box is empty
        }
    }
    return stamp;
}

const StampRuns& PreviewCanvas::runsOf(const Stamp& stamp) {
    if (stamp.runs.isNull()) stamp.runs = MakeStampRuns(stamp.image);
    return stamp.runs;
}

void PreviewCanvas::put(Shape shape, QPoint at, QPoint vector, TAlphaColor color) {
    QPainter* p = scene();
    if (p == nullptr) return;
    if (const Stamp* stamp = stampFor(shape, at, vector, color)) {
        const QPoint topLeft = QPoint(at.x() * scale_, at.y() * scale_) + stamp->offset;
        if (stamp->runs.isNull() && !stamp->laid) {
            p->drawImage(topLeft, stamp->image);
        } else {
            BlendStamp(pixels_, topLeft, runsOf(*stamp));
        }
        stamp->laid = true;
    } else {
        drawShape(*p, shape, at, vector, color);
    }
}

void PreviewCanvas::jump(QPoint from, QPoint to) {
    if (jumpPenScale_ != scale_) {
        jumpPen_ = RoundPen(kJumpColor, jumpWidth(scale_));
        jumpPenScale_ = scale_;
    }
    put(Shape::Jump, from, to - from, kJumpColor);
}

void PreviewCanvas::stitch(QPoint from, QPoint to, TAlphaColor color) {
    put(Shape::Line, from, to - from, color);
    put(Shape::Ring, to, QPoint(), color);
}

void PreviewCanvas::mark(QPoint at, TAlphaColor color) {
    put(Shape::MarkRing, at, QPoint(), color);
    put(Shape::Dot, at, QPoint(), color);
}

}  // namespace loomgate

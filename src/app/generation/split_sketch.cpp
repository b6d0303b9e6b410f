#include "app/generation/split_sketch.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>

namespace loomgate {

namespace {
const QColor kOutline(255, 255, 255);
const QColor kShade(0, 0, 0, 150);
}  // namespace

QImage SplitSketch(const QImage& design, QSize cells, const std::vector<PieceRect>& pieces,
                   bool rotateLeft, QColor background) {
    if (cells.isEmpty()) return {};
    // The design picture as it is, or the design's cells on their own where there is none.
    const QSize source = design.isNull() ? cells : design.size();
    const int factor = std::max(
        1, std::min(kSketchMinSide / std::max(1, std::min(source.width(), source.height())),
                    kSketchMaxSide / std::max(source.width(), source.height())));
    QImage sketch(source * factor, QImage::Format_ARGB32_Premultiplied);
    sketch.fill(background);
    QPainter painter(&sketch);
    if (!design.isNull()) painter.drawImage(sketch.rect(), design);
    const double sx = double(sketch.width()) / cells.width();
    const double sy = double(sketch.height()) / cells.height();
    const auto outline = [&](const PieceRect& piece) {
        const int left = int(piece.X * sx);
        const int top = int(piece.Y * sy);
        const int right = int((piece.X + piece.W) * sx);
        const int bottom = int((piece.Y + piece.H) * sy);
        // A stroked rectangle reaches one pixel past its right and bottom edges: this one's
        // lines lie on the piece's first and last pixels.
        return QRect(QPoint(left, top), QPoint(right - 2, bottom - 2));
    };
    // Lines wide enough to stay clear where the preview shows the sketch smaller (about half its
    // size in a small window). All the dark lines first: a neighbour's never covers a white one.
    const int line = std::max(1, std::max(sketch.width(), sketch.height()) / 384);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kShade, 3 * line));
    for (const PieceRect& piece : pieces) painter.drawRect(outline(piece));
    painter.setPen(QPen(kOutline, line));
    for (const PieceRect& piece : pieces) painter.drawRect(outline(piece));
    painter.end();
    if (!rotateLeft) return sketch;
    return sketch.transformed(QTransform().rotate(-90));
}

}  // namespace loomgate

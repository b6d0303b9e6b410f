// The placement templates at full size: the design's area cut into tiles of a page each, with
// the title band and the 100 mm scale bar, join marks where pages meet, and per piece its
// outline, cutting-frame lines, centre crosshair, the arrow to the top of the hoop, its number
// and file.
#include "qt/worksheet/worksheet_document.h"

#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace loomgate::worksheet_drawing {

void Document::templates() {
    const double tileW = contentW_;
    const double tileH = pageH_ - 2 * kWorksheetMarginMm - kTemplateHeaderMm;
    const auto count = [](double extent, double tile) {
        return std::max(1, static_cast<int>(std::ceil(extent / tile - 1e-9)));
    };
    // The cutting frames' lines reach past the design's edge by their distance; room is
    // left for that only when it takes no more pages (else their ends are cut off).
    double d = frameDistance_;
    if (count(designWidthMm() + 2 * d, tileW) > count(designWidthMm(), tileW) ||
        count(designHeightMm() + 2 * d, tileH) > count(designHeightMm(), tileH))
        d = 0;
    const double extentW = designWidthMm() + 2 * d;
    const double extentH = designHeightMm() + 2 * d;
    const int cols = count(extentW, tileW);
    const int rows = count(extentH, tileH);
    const double tx = kWorksheetMarginMm;
    const double ty = kWorksheetMarginMm + kTemplateHeaderMm;
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            newPage();
            const QString name = RowName(row) + QString::number(col + 1);
            const double x0 = col * tileW - d;  // design millimetres at the tile's left
            const double y0 = row * tileH - d;
            const double w = std::min(tileW, extentW - col * tileW);
            const double h = std::min(tileH, extentH - row * tileH);
            templateHeader(name, row, col, row * cols + col + 1, rows * cols, x0, y0, w, h);

            QPainter& p = canvas_.painter();
            p.save();
            p.setClipRect(Canvas::rect(tx, ty, w, h));
            p.translate(Canvas::px(tx - x0), Canvas::px(ty - y0));
            for (const PieceReport& piece : result_.pieces)
                if (piece.written) templatePiece(piece);
            p.restore();

            const auto page = [&](int r, int c) { return RowName(r) + QString::number(c + 1); };
            joinMarks(tx, ty, w, h, row > 0 ? page(row - 1, col) : QString(),
                      col + 1 < cols ? page(row, col + 1) : QString(),
                      row + 1 < rows ? page(row + 1, col) : QString(),
                      col > 0 ? page(row, col - 1) : QString());
        }
    }
}

void Document::templateHeader(const QString& name, int row, int col, int number, int count,
                              double x0, double y0, double w, double h) {
    const double x = kWorksheetMarginMm;
    const double y = kWorksheetMarginMm;
    canvas_.text(x, y, contentW_, 6,
                 t("Placement template") + QStringLiteral(": ") +
                     t("Page %1 (row %2, column %3), %4 of %5")
                         .arg(name, RowName(row))
                         .arg(col + 1)
                         .arg(number)
                         .arg(count),
                 11, true);
    canvas_.text(x, y + 7, contentW_, 5,
                 t("From the design's top left corner: x %1 to %2 mm, y %3 to %4 mm")
                     .arg(decimal(x0), decimal(x0 + w), decimal(y0), decimal(y0 + h)),
                 8);
    canvas_.text(x, y + 12, contentW_, 5,
                 t("Print at actual size (100 %, not fit to page): both red bars must measure "
                   "100 mm"),
                 8, true);
    // The scale bars: solid, exactly 100 mm, their ends marked by their own edges; across the
    // page in the band and down the page in the left margin (beside the templates' area), so
    // that a stretch along the paper feed shows as well as one across it.
    const double barY = y + 19;
    const QColor red = QColor::fromRgb(kScaleBarRgb);
    canvas_.box(x, barY, kScaleBarLengthMm, kScaleBarWidthMm, red, QColor(), 0);
    canvas_.text(x + kScaleBarLengthMm + 2, barY - 0.5, 30, 5, QStringLiteral("100 mm"), 8);
    const double barX = x - kVerticalBarGapMm - kScaleBarWidthMm;
    canvas_.box(barX, barY, kScaleBarWidthMm, kScaleBarLengthMm, red, QColor(), 0);
    canvas_.line(x, y + kTemplateHeaderMm - 2, x + contentW_, y + kTemplateHeaderMm - 2, 0.2,
                 QColor(120, 120, 120));
}

void Document::joinMarks(double x, double y, double w, double h, const QString& top,
                         const QString& right, const QString& bottom, const QString& left) {
    const QColor grey(90, 90, 90);
    const auto mark = [&](const QString& page, double x1, double y1, double x2, double y2,
                          double lx, double ly, int align) {
        if (page.isEmpty()) return;
        canvas_.line(x1, y1, x2, y2, 0.25, grey, Qt::DashLine);
        canvas_.text(lx, ly, 60, 4, t("Join to page %1").arg(page), 8, false,
                     align | Qt::AlignVCenter, grey);
    };
    mark(top, x, y, x + w, y, x + w / 2 - 30, y + 0.5, Qt::AlignHCenter);
    mark(bottom, x, y + h, x + w, y + h, x + w / 2 - 30, y + h - 4.5, Qt::AlignHCenter);
    mark(left, x, y, x, y + h, x + 1, y + h / 2 - 2, Qt::AlignLeft);
    mark(right, x + w, y, x + w, y + h, x + w - 61, y + h / 2 - 2, Qt::AlignRight);
    if (top.isEmpty() && right.isEmpty() && bottom.isEmpty() && left.isEmpty()) return;
    for (const auto& [cx, cy] : {std::pair{x, y}, {x + w, y}, {x, y + h}, {x + w, y + h}}) {
        canvas_.line(cx - 4, cy, cx + 4, cy, 0.25, Qt::black);
        canvas_.line(cx, cy - 4, cx, cy + 4, 0.25, Qt::black);
    }
}

void Document::templatePiece(const PieceReport& piece) {
    const PieceRect& r = piece.rect;
    const double x = r.X * cross_;
    const double y = r.Y * cross_;
    const double w = r.W * cross_;
    const double h = r.H * cross_;
    canvas_.box(x, y, w, h, QColor(), Qt::black, 0.35);
    if (request_.settings.FAddFrameAround && result_.total > 1) {
        const double d = frameDistance_;
        const QColor frame(110, 110, 110);
        const double l = x - d, t = y - d, rr = x + w + d, b = y + h + d;
        if (r.neighbors.contains(nsTop)) canvas_.line(l, t, rr, t, 0.3, frame, Qt::DashDotLine);
        if (r.neighbors.contains(nsRight)) canvas_.line(rr, t, rr, b, 0.3, frame, Qt::DashDotLine);
        if (r.neighbors.contains(nsBottom)) canvas_.line(l, b, rr, b, 0.3, frame, Qt::DashDotLine);
        if (r.neighbors.contains(nsLeft)) canvas_.line(l, t, l, b, 0.3, frame, Qt::DashDotLine);
    }
    const DesignPointMm centre = HoopCentre(piece, cross_, request_.rotateLeft);
    const double cx = centre.x;
    const double cy = centre.y;
    const double half = std::min(w, h) / 2;
    const double arm = std::clamp(half - 1, 2.0, 12.0);
    canvas_.line(cx - arm, cy, cx + arm, cy, 0.2, Qt::black);
    canvas_.line(cx, cy - arm, cx, cy + arm, 0.2, Qt::black);
    QPainter& p = canvas_.painter();
    p.setPen(QPen(QColor::fromRgb(kTemplateCentreRgb), Canvas::px(0.5)));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(Canvas::at(cx, cy), Canvas::px(2), Canvas::px(2));

    // The arrow to the top of the hoop: up, or to the design's right when the piece is sewn
    // turned left (its right side is then at the top of the hoop).
    const double start = std::min(5.0, half * 0.3);
    const double length = std::clamp(half * 0.6, 3.0, 20.0);
    const double head = std::min(4.0, length * 0.4);
    const double shaft = head * 0.35;
    QPolygonF arrow;
    for (const auto& [along, across] : {std::pair{start, -shaft},
                                        {start + length - head, -shaft},
                                        {start + length - head, -head},
                                        {start + length, 0.0},
                                        {start + length - head, head},
                                        {start + length - head, shaft},
                                        {start, shaft}}) {
        arrow << (request_.rotateLeft ? Canvas::at(cx + along, cy + across)
                                      : Canvas::at(cx + across, cy - along));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgb(kTemplateArrowRgb));
    p.drawPolygon(arrow);
    p.setBrush(Qt::NoBrush);
    if (half > 12) {
        const QString top = t("Top of the hoop");
        if (request_.rotateLeft) {
            canvas_.text(cx + start, cy - head - 5, length + 10, 4, top, 8);
        } else {
            canvas_.text(cx + head + 1, cy - start - length, 40, 4, top, 8);
        }
    }
    const double numberSize = std::clamp(half * 0.5, kMinTextPoints / 2.2, 12.0);
    canvas_.text(cx + 3, cy + 3, numberSize * 4, numberSize * 1.6, QString::number(r.index),
                 numberSize * 2.2, true, Qt::AlignLeft | Qt::AlignTop, QColor(60, 60, 60));
    if (half > 12)
        canvas_.text(cx + 3, cy + 3 + numberSize * 1.6, w / 2 - 4, 4, pieceName(piece), 8, false,
                     Qt::AlignLeft | Qt::AlignTop, QColor(60, 60, 60));
}

}  // namespace loomgate::worksheet_drawing

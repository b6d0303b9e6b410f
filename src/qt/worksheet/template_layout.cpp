// The placement templates at full size: the design's area cut into tiles of a page each, with
// the title band and the 100 mm scale bars, join marks where pages meet, the design faint, and
// per piece its cell (light), the area its stitch file covers (solid), cutting-frame lines,
// the crosshair at the hoop's centre, the arrow to the top of the hoop, its number and file,
// placed inside the piece and the page, clear of every piece's marks.
#include "qt/worksheet/worksheet_document.h"

#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace loomgate::worksheet_drawing {

void Document::templates() {
    const double tileW = contentW_;
    const double tileH = pageH_ - 2 * kWorksheetMarginMm - kTemplateHeaderMm;
    // Neighbouring pages overlap by a strip: a page shows a tile, the next one begins a strip's
    // width before its end.
    const double stepW = tileW - kTemplateOverlapMm;
    const double stepH = tileH - kTemplateOverlapMm;
    const auto count = [](double extent, double tile, double step) {
        if (extent <= tile + 1e-9) return 1;
        return 1 + static_cast<int>(std::ceil((extent - tile) / step - 1e-9));
    };
    // The cutting frames' lines reach past the design's edge by their distance; room is
    // left for that only when it takes no more pages (else their ends are cut off).
    double d = frameDistance_;
    if (count(designWidthMm() + 2 * d, tileW, stepW) > count(designWidthMm(), tileW, stepW) ||
        count(designHeightMm() + 2 * d, tileH, stepH) > count(designHeightMm(), tileH, stepH))
        d = 0;
    const double extentW = designWidthMm() + 2 * d;
    const double extentH = designHeightMm() + 2 * d;
    const int cols = count(extentW, tileW, stepW);
    const int rows = count(extentH, tileH, stepH);
    if (packedTemplates(rows * cols)) return;
    const double tx = kWorksheetMarginMm;
    const double ty = kWorksheetMarginMm + kTemplateHeaderMm;
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            newPage();
            const QString name = RowName(row) + QString::number(col + 1);
            const double x0 = col * stepW - d;  // design millimetres at the tile's left
            const double y0 = row * stepH - d;
            const double w = std::min(tileW, extentW - col * stepW);
            const double h = std::min(tileH, extentH - row * stepH);
            const auto page = [&](int r, int c) { return RowName(r) + QString::number(c + 1); };
            QStringList overlaps;
            const std::pair<bool, std::pair<const char*, QString>> sides[] = {
                {row > 0, {"above", row > 0 ? page(row - 1, col) : QString()}},
                {col + 1 < cols, {"right", col + 1 < cols ? page(row, col + 1) : QString()}},
                {row + 1 < rows, {"below", row + 1 < rows ? page(row + 1, col) : QString()}},
                {col > 0, {"left", col > 0 ? page(row, col - 1) : QString()}}};
            for (const auto& [has, side] : sides)
                if (has) overlaps << t("Overlaps page %1 (%2)").arg(side.second, t(side.first));
            templateHeader(name, row, col, row * cols + col + 1, rows * cols, x0, y0, w, h,
                           overlaps);

            QPainter& p = canvas_.painter();
            p.save();
            p.setClipRect(Canvas::rect(tx, ty, w, h));
            p.translate(Canvas::px(tx - x0), Canvas::px(ty - y0));
            // The design itself, faint, so that a hooping lines up with what is sewn already.
            p.setOpacity(kTemplatePictureOpacity);
            p.drawImage(Canvas::rect(0, 0, designWidthMm(), designHeightMm()), picture_);
            p.setOpacity(1);
            std::vector<PieceMarks> marks;
            std::vector<QRectF> obstacles;
            for (const PieceReport& piece : result_.pieces) {
                marks.push_back(pieceMarks(piece));
                if (!piece.written) continue;
                templatePiece(piece, marks.back());
                addObstacles(marks.back(), obstacles);
            }
            const QRectF window(x0, y0, w, h);
            const double ov = kTemplateOverlapMm;
            if (col > 0) overlapStrip(QRectF(x0, y0, ov, h), true, obstacles);
            if (col + 1 < cols) overlapStrip(QRectF(x0 + w - ov, y0, ov, h), true, obstacles);
            if (row > 0) overlapStrip(QRectF(x0, y0, w, ov), false, obstacles);
            if (row + 1 < rows) overlapStrip(QRectF(x0, y0 + h - ov, w, ov), false, obstacles);
            for (std::size_t i = 0; i < result_.pieces.size(); ++i)
                if (result_.pieces[i].written)
                    templateLabels(result_.pieces[i], marks[i], window, obstacles);
            p.restore();
        }
    }
}

void Document::templateHeader(const QString& name, int row, int col, int number, int count,
                              double x0, double y0, double w, double h,
                              const QStringList& overlaps) {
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
    if (!overlaps.isEmpty()) {
        canvas_.text(x, y + 12, contentW_, 5,
                     overlaps.join(QStringLiteral(", ")) + QStringLiteral(": ") +
                         t("lay the orange marks of the grey strips on each other"),
                     8);
    }
    scaleBars(x, y + 17, y + 24);
    canvas_.line(x, y + kTemplateHeaderMm - 2, x + contentW_, y + kTemplateHeaderMm - 2, 0.2,
                 QColor(120, 120, 120));
}

void Document::scaleBars(double x, double y, double downY) {
    canvas_.text(x, y, contentW_, 5,
                 t("Print at actual size (100 %, not fit to page): both red bars must measure "
                   "100 mm"),
                 8, true);
    // The scale bars: solid, exactly 100 mm, their ends marked by their own edges; across the
    // page and down the page in the left margin (beside the templates' area), so that a
    // stretch along the paper feed shows as well as one across it.
    const double barY = y + 7;
    const QColor red = QColor::fromRgb(kScaleBarRgb);
    canvas_.box(x, barY, kScaleBarLengthMm, kScaleBarWidthMm, red, QColor(), 0);
    canvas_.text(x + kScaleBarLengthMm + 2, barY - 0.5, 30, 5, QStringLiteral("100 mm"), 8);
    const double barX = x - kVerticalBarGapMm - kScaleBarWidthMm;
    canvas_.box(barX, downY, kScaleBarWidthMm, kScaleBarLengthMm, red, QColor(), 0);
}

void Document::addObstacles(const PieceMarks& m, std::vector<QRectF>& obstacles) {
    const double line = kStitchedAreaLineMm;
    obstacles.push_back(m.arrow.boundingRect());
    obstacles.push_back(QRectF(m.centre - QPointF(2.5, 2.5), QSizeF(5, 5)));
    obstacles.push_back(QRectF(m.centre - QPointF(m.arm, 0.3), QSizeF(2 * m.arm, 0.6)));
    obstacles.push_back(QRectF(m.centre - QPointF(0.3, m.arm), QSizeF(0.6, 2 * m.arm)));
    obstacles.push_back(
        QRectF(m.sewn.left() - line, m.sewn.top() - line, m.sewn.width() + 2 * line, 2 * line));
    obstacles.push_back(
        QRectF(m.sewn.left() - line, m.sewn.bottom() - line, m.sewn.width() + 2 * line, 2 * line));
    obstacles.push_back(
        QRectF(m.sewn.left() - line, m.sewn.top() - line, 2 * line, m.sewn.height() + 2 * line));
    obstacles.push_back(
        QRectF(m.sewn.right() - line, m.sewn.top() - line, 2 * line, m.sewn.height() + 2 * line));
}

void Document::overlapStrip(const QRectF& strip, bool vertical, std::vector<QRectF>& obstacles) {
    canvas_.box(strip.x(), strip.y(), strip.width(), strip.height(), QColor(0, 0, 0, 22), QColor(),
                0);
    // Marks along the strip's middle at design coordinates both pages share (the pages of a
    // row have the same rows of the design, those of a column the same columns).
    const double along = vertical ? strip.height() : strip.width();
    const int marks = std::max(1, static_cast<int>(along / kAlignmentMarkSpacingMm));
    const double first = (along - (marks - 1) * kAlignmentMarkSpacingMm) / 2;
    const QColor orange = QColor::fromRgb(kAlignmentMarkRgb);
    QPainter& p = canvas_.painter();
    for (int k = 0; k < marks; ++k) {
        const double a = first + k * kAlignmentMarkSpacingMm;
        const QPointF c = vertical ? QPointF(strip.center().x(), strip.top() + a)
                                   : QPointF(strip.left() + a, strip.center().y());
        canvas_.line(c.x() - 4, c.y(), c.x() + 4, c.y(), 0.3, orange);
        canvas_.line(c.x(), c.y() - 4, c.x(), c.y() + 4, 0.3, orange);
        p.setPen(QPen(orange, Canvas::px(0.3)));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(Canvas::at(c.x(), c.y()), Canvas::px(2.5), Canvas::px(2.5));
        obstacles.push_back(QRectF(c - QPointF(4.2, 4.2), QSizeF(8.4, 8.4)));
    }
}

Document::PieceMarks Document::pieceMarks(const PieceReport& piece) const {
    const PieceRect& r = piece.rect;
    PieceMarks m;
    m.cell = QRectF(r.X * cross_, r.Y * cross_, r.W * cross_, r.H * cross_);
    const DesignRectMm sewn = StitchedArea(piece, cross_, request_.rotateLeft);
    m.sewn = QRectF(sewn.x, sewn.y, sewn.width, sewn.height);
    const DesignPointMm centre = HoopCentre(piece, cross_, request_.rotateLeft);
    m.centre = QPointF(centre.x, centre.y);
    const double half = std::min(m.cell.width(), m.cell.height()) / 2;
    m.arm = std::clamp(std::min(m.sewn.width(), m.sewn.height()) / 2 - 1, 2.0, 12.0);

    // The arrow to the top of the hoop: up, or to the design's right when the piece is sewn
    // turned left (its right side is then at the top of the hoop); it ends inside the cell.
    const double room =
        request_.rotateLeft ? m.cell.right() - m.centre.x() - 1 : m.centre.y() - m.cell.top() - 1;
    const double start = std::min(5.0, half * 0.3);
    const double length = std::clamp(std::min(half * 0.6, room - start), 3.0, 20.0);
    const double head = std::min(4.0, length * 0.4);
    const double shaft = head * 0.35;
    for (const auto& [along, across] : {std::pair{start, -shaft},
                                        {start + length - head, -shaft},
                                        {start + length - head, -head},
                                        {start + length, 0.0},
                                        {start + length - head, head},
                                        {start + length - head, shaft},
                                        {start, shaft}}) {
        m.arrow << (request_.rotateLeft ? m.centre + QPointF(along, across)
                                        : m.centre + QPointF(across, -along));
    }
    return m;
}

void Document::templatePiece(const PieceReport& piece, const PieceMarks& m) {
    const PieceRect& r = piece.rect;
    // The piece's cell, light; the area its stitch file covers, solid.
    canvas_.box(m.cell.x(), m.cell.y(), m.cell.width(), m.cell.height(), QColor(),
                QColor(170, 170, 170), 0.25);
    if (request_.settings.FAddFrameAround && result_.total > 1) {
        const double d = frameDistance_;
        const QColor frame(110, 110, 110);
        const double l = m.cell.left() - d, t = m.cell.top() - d;
        const double rr = m.cell.right() + d, b = m.cell.bottom() + d;
        if (r.neighbors.contains(nsTop)) canvas_.line(l, t, rr, t, 0.3, frame, Qt::DashDotLine);
        if (r.neighbors.contains(nsRight)) canvas_.line(rr, t, rr, b, 0.3, frame, Qt::DashDotLine);
        if (r.neighbors.contains(nsBottom)) canvas_.line(l, b, rr, b, 0.3, frame, Qt::DashDotLine);
        if (r.neighbors.contains(nsLeft)) canvas_.line(l, t, l, b, 0.3, frame, Qt::DashDotLine);
    }
    canvas_.box(m.sewn.x(), m.sewn.y(), m.sewn.width(), m.sewn.height(), QColor(),
                QColor::fromRgb(kStitchedAreaRgb), kStitchedAreaLineMm);
    const double cx = m.centre.x();
    const double cy = m.centre.y();
    canvas_.line(cx - m.arm, cy, cx + m.arm, cy, 0.2, Qt::black);
    canvas_.line(cx, cy - m.arm, cx, cy + m.arm, 0.2, Qt::black);
    QPainter& p = canvas_.painter();
    p.setPen(QPen(QColor::fromRgb(kTemplateCentreRgb), Canvas::px(0.5)));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(Canvas::at(cx, cy), Canvas::px(2), Canvas::px(2));
    QPolygonF arrow;
    for (const QPointF& point : m.arrow) arrow << Canvas::at(point.x(), point.y());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgb(kTemplateArrowRgb));
    p.drawPolygon(arrow);
    p.setBrush(Qt::NoBrush);
}

namespace {

// The first box of `size` at one of `corners` (its top-left corner) that lies inside `room`
// and clear of every obstacle.
std::optional<QRectF> Place(const std::vector<QPointF>& corners, QSizeF size, const QRectF& room,
                            const std::vector<QRectF>& obstacles) {
    for (const QPointF& corner : corners) {
        const QRectF box(corner, size);
        if (!room.contains(box)) continue;
        if (std::none_of(obstacles.begin(), obstacles.end(),
                         [&](const QRectF& o) { return o.intersects(box); }))
            return box;
    }
    return std::nullopt;
}

// The height of a line of text of `points`, in millimetres.
double LineMm(double points) { return points * 25.4 / 72 * 1.25; }

}  // namespace

void Document::templateLabels(const PieceReport& piece, const PieceMarks& m, const QRectF& window,
                              const std::vector<QRectF>& marks) {
    // Labels go on the page that shows the crosshair, inside the piece's cell and that page.
    const QRectF room = m.cell.intersected(window.adjusted(1, 1, -1, -1));
    if (!room.contains(m.centre)) return;
    std::vector<QRectF> obstacles = marks;
    const QColor grey(60, 60, 60);
    const double cx = m.centre.x();
    const double cy = m.centre.y();

    // "Top of the hoop" beside the arrow's head.
    const QRectF arrow = m.arrow.boundingRect();
    const QString top = t("Top of the hoop");
    const QSizeF topSize(canvas_.textWidth(top, kMinTextPoints, false) + 0.5,
                         LineMm(kMinTextPoints));
    const double topW = topSize.width();
    const double topH = topSize.height();
    const std::vector<QPointF> topCorners =
        request_.rotateLeft
            ? std::vector<QPointF>{{arrow.left(), arrow.top() - topH - 0.5},
                                   {arrow.right() - topW, arrow.top() - topH - 0.5},
                                   {arrow.left(), arrow.bottom() + 0.5},
                                   {arrow.right() - topW, arrow.bottom() + 0.5},
                                   {arrow.right() + 1, arrow.center().y() - topH / 2},
                                   // clear of the crosshair: above its arm or below it
                                   {cx - topW / 2, cy - m.arm - topH - 0.5},
                                   {cx - topW / 2, cy + m.arm + 0.5}}
            : std::vector<QPointF>{{arrow.right() + 1, arrow.top()},
                                   {arrow.left() - 1 - topW, arrow.top()},
                                   {arrow.right() + 1, arrow.bottom() - topH},
                                   {arrow.left() - 1 - topW, arrow.bottom() - topH},
                                   {arrow.center().x() - topW / 2, arrow.top() - topH - 0.5}};
    if (const auto box = Place(topCorners, topSize, room, obstacles)) {
        canvas_.text(box->x(), box->y(), box->width(), box->height(), top, kMinTextPoints);
        obstacles.push_back(*box);
    }

    // The number, large where the piece is, and the file's name under it; at a corner of the
    // crosshair that is free, smaller, or the number alone.
    const QString number = QString::number(piece.rect.index);
    const QString name = pieceName(piece);
    const double half = std::min(m.cell.width(), m.cell.height()) / 2;
    const double preferred = std::clamp(half * 1.1, kMinTextPoints, 26.0);
    for (const double points : {preferred, kMinTextPoints}) {
        for (const bool withName : {true, false}) {
            const double numberW = canvas_.textWidth(number, points, true) + 0.5;
            const double nameW =
                withName ? canvas_.textWidth(name, kMinTextPoints, false) + 0.5 : 0;
            const QSizeF size(std::max(numberW, nameW),
                              LineMm(points) + (withName ? LineMm(kMinTextPoints) : 0));
            const double gap = 2.8;
            const auto box = Place({{cx + gap, cy + gap},
                                    {cx - gap - size.width(), cy + gap},
                                    {cx + gap, cy - gap - size.height()},
                                    {cx - gap - size.width(), cy - gap - size.height()}},
                                   size, room, obstacles);
            if (!box) continue;
            canvas_.text(box->x(), box->y(), numberW, LineMm(points), number, points, true,
                         Qt::AlignLeft | Qt::AlignTop, grey);
            if (withName)
                canvas_.text(box->x(), box->y() + LineMm(points), nameW, LineMm(kMinTextPoints),
                             name, kMinTextPoints, false, Qt::AlignLeft | Qt::AlignTop, grey);
            return;
        }
    }
}

}  // namespace loomgate::worksheet_drawing

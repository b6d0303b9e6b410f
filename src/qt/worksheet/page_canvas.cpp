/*
 * Converts millimetre positions and sizes to pixels at kWorksheetResolution and draws through the
 * borrowed QPainter, setting its font, pen and brush on each call. All text uses one font family
 * built by Font, which raises any size below kMinTextPoints to that minimum; measured pixel sizes
 * are converted back to millimetres.
 */
#include "qt/worksheet/page_canvas.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPen>

#include <algorithm>

namespace loomgate {

namespace {

constexpr const char* kFontFamily = "DejaVu Sans";

QFont Font(double points, bool bold) {
    QFont font(QString::fromLatin1(kFontFamily));
    font.setPointSizeF(std::max(points, kMinTextPoints));
    font.setBold(bold);
    // No ligatures: a reader copying "fl" or "fi" out of a file name gets those letters.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

}  // namespace

double Canvas::textWidth(const QString& text, double points, bool bold) const {
    // Example: an advance of 600 pixels is 600 × 25.4 / 600 = 25.4 mm.
    return QFontMetricsF(Font(points, bold), p_.device()).horizontalAdvance(text) * 25.4 /
           kWorksheetResolution;
}

void Canvas::text(double x, double y, double w, double h, const QString& text, double points,
                  bool bold, int align, QColor color) {
    const QFont font = Font(points, bold);
    p_.setFont(font);
    p_.setPen(color);
    const QString shown = QFontMetricsF(font, p_.device()).elidedText(text, Qt::ElideRight, px(w));
    p_.drawText(rect(x, y, w, h), align | Qt::TextSingleLine, shown);
}

double Canvas::paragraph(double x, double y, double w, const QString& text, double points,
                         bool bold) {
    const QFont font = Font(points, bold);
    p_.setFont(font);
    p_.setPen(Qt::black);
    QRectF used;
    // The 1000 mm height only bounds the layout; `used` receives the rectangle the wrapped lines
    // take, and its height is returned.
    p_.drawText(rect(x, y, w, 1000), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text, &used);
    return used.height() * 25.4 / kWorksheetResolution;
}

void Canvas::line(double x1, double y1, double x2, double y2, double widthMm, QColor color,
                  Qt::PenStyle style) {
    // FlatCap ends the line exactly at its two points instead of half a pen width beyond them.
    p_.setPen(QPen(color, px(widthMm), style, Qt::FlatCap));
    p_.drawLine(at(x1, y1), at(x2, y2));
}

void Canvas::box(double x, double y, double w, double h, QColor fill, QColor edge, double edgeMm) {
    p_.setPen(edge.isValid() ? QPen(edge, px(edgeMm)) : QPen(Qt::NoPen));
    p_.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
    p_.drawRect(rect(x, y, w, h));
    p_.setBrush(Qt::NoBrush);
}

}  // namespace loomgate

/*
 * Paints the program's icons and logo with QPainter instead of loading image files. PaintIcon
 * draws each icon on a 24-unit canvas, and IconPixmap renders it into a transparent pixmap at a
 * given device pixel ratio. DrawnIcon adds 1x and 2x pixmaps for both the normal and the disabled
 * states. ProductLogo scales a 64-unit drawing to the requested size.
 */
#include "app/drawn_icons.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace loomgate {

namespace {

// The side of the drawing canvas in device-independent pixels; every coordinate in PaintIcon is on
// this scale.
constexpr int kIconSize = 24;

// Draws on a 24 x 24 canvas.
void PaintIcon(QPainter& p, IconKind kind, const QColor& color) {
    // Round caps and joins soften the ends of the 2-unit strokes; shapes are outlines only, unless
    // a case sets a brush for a filled dot.
    QPen pen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (kind) {
        case IconKind::Menu:
            for (int y : {7, 12, 17}) p.drawLine(QPointF(5, y), QPointF(19, y));
            break;
        case IconKind::Home: {
            QPainterPath roof;
            roof.moveTo(4, 11.5);
            roof.lineTo(12, 4.5);
            roof.lineTo(20, 11.5);
            p.drawPath(roof);
            p.drawRect(QRectF(6.5, 10.5, 11, 9));
            p.drawLine(QPointF(12, 19.5), QPointF(12, 15));
            break;
        }
        case IconKind::OpenFile: {
            QPainterPath folder;
            folder.moveTo(3.5, 18.5);
            folder.lineTo(3.5, 6);
            folder.lineTo(9, 6);
            folder.lineTo(11, 8);
            folder.lineTo(19, 8);
            folder.lineTo(19, 10.5);
            p.drawPath(folder);
            QPainterPath front;
            front.moveTo(3.5, 18.5);
            front.lineTo(6.5, 10.5);
            front.lineTo(21, 10.5);
            front.lineTo(18, 18.5);
            front.closeSubpath();
            p.drawPath(front);
            break;
        }
        case IconKind::Settings: {
            const QPointF c(12, 12);
            for (int i = 0; i < 8; ++i) {
                // Eight spokes 45 degrees apart, each running from radius 6.2 to 8.8, just outside
                // the 5.8 ring: e.g. i = 2 gives a = pi/2, a tick from (12, 18.2) to (12, 20.8).
                const double a = i * std::numbers::pi / 4;
                p.drawLine(c + QPointF(6.2 * std::cos(a), 6.2 * std::sin(a)),
                           c + QPointF(8.8 * std::cos(a), 8.8 * std::sin(a)));
            }
            p.drawEllipse(c, 5.8, 5.8);
            p.drawEllipse(c, 2.2, 2.2);
            break;
        }
        case IconKind::About:
            p.drawEllipse(QPointF(12, 12), 8.5, 8.5);
            p.drawLine(QPointF(12, 11), QPointF(12, 16.5));
            // The dot is filled and has no outline, so it stays a round spot 2.6 units wide above
            // the stem.
            p.setBrush(color);
            p.setPen(Qt::NoPen);
            p.drawEllipse(QPointF(12, 7.8), 1.3, 1.3);
            break;
        case IconKind::Exit: {
            QPainterPath door;
            door.moveTo(13, 4.5);
            door.lineTo(5.5, 4.5);
            door.lineTo(5.5, 19.5);
            door.lineTo(13, 19.5);
            p.drawPath(door);
            p.drawLine(QPointF(10, 12), QPointF(20, 12));
            p.drawLine(QPointF(16.5, 8.5), QPointF(20, 12));
            p.drawLine(QPointF(16.5, 15.5), QPointF(20, 12));
            break;
        }
        case IconKind::Help: {
            p.drawEllipse(QPointF(12, 12), 8.5, 8.5);
            QPainterPath hook;
            hook.moveTo(9.3, 9.6);
            hook.cubicTo(9.3, 6.4, 14.9, 6.4, 14.9, 9.6);
            hook.cubicTo(14.9, 11.6, 12, 11.8, 12, 14);
            p.drawPath(hook);
            p.setBrush(color);
            p.setPen(Qt::NoPen);
            p.drawEllipse(QPointF(12, 17), 1.3, 1.3);
            break;
        }
    }
}

QPixmap IconPixmap(IconKind kind, const QColor& color, qreal ratio) {
    // The pixel size follows the ratio, e.g. 24 at 1.0 and 48 at 2.0; setting the device pixel
    // ratio lets the painter keep drawing in 24-unit coordinates.
    QPixmap pixmap(qRound(kIconSize * ratio), qRound(kIconSize * ratio));
    pixmap.setDevicePixelRatio(ratio);
    // Filled as transparent first, because a new QPixmap's contents are undefined.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    PaintIcon(p, kind, color);
    return pixmap;
}

}  // namespace

QIcon DrawnIcon(IconKind kind, const QColor& color) {
    QIcon icon;
    for (qreal ratio : {1.0, 2.0}) {
        icon.addPixmap(IconPixmap(kind, color, ratio), QIcon::Normal);
        QColor dim = color;
        // The disabled state is the same drawing at 45% opacity.
        dim.setAlphaF(0.45);
        icon.addPixmap(IconPixmap(kind, dim, ratio), QIcon::Disabled);
    }
    return icon;
}

QPixmap ProductLogo(int size, qreal devicePixelRatio) {
    QPixmap pixmap(qRound(size * devicePixelRatio), qRound(size * devicePixelRatio));
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The logo is designed on a 64-unit square; scaling by size/64 maps it to the requested size,
    // e.g. 0.5 for a 32-pixel logo.
    p.scale(size / 64.0, size / 64.0);

    // A rounded tile with a woven band and four crosses, the canvas of a stitch design.
    QLinearGradient tile(0, 0, 64, 64);
    tile.setColorAt(0, QColor(0x2f, 0x8f, 0xc9));
    tile.setColorAt(1, QColor(0x1d, 0x4e, 0x89));
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 13, 13);

    // A translucent white band across the middle, alpha 38 of 255.
    p.setBrush(QColor(255, 255, 255, 38));
    p.drawRect(QRectF(2, 27, 60, 10));

    const QColor crossColors[] = {QColor(0xff, 0xc8, 0x57), QColor(0xff, 0xff, 0xff),
                                  QColor(0xff, 0xff, 0xff), QColor(0xf2, 0x6b, 0x5b)};
    const QPointF centres[] = {{21, 21}, {43, 21}, {21, 43}, {43, 43}};
    for (int i = 0; i < 4; ++i) {
        p.setPen(QPen(crossColors[i], 5.0, Qt::SolidLine, Qt::RoundCap));
        const QPointF c = centres[i];
        p.drawLine(c + QPointF(-7, -7), c + QPointF(7, 7));
        p.drawLine(c + QPointF(7, -7), c + QPointF(-7, 7));
    }
    return pixmap;
}

}  // namespace loomgate

// Draws the small pictures the style books refer to (check marks and drop-down arrows, light
// and dark, at 1x and 2x) into the folder named on the command line.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <cstdio>

namespace {

// Reports the failing path and returns false instead of stopping, so main still writes the other
// pictures and only its exit status shows the failure.
bool Save(const QImage& image, const QString& path) {
    if (image.save(path)) return true;
    std::fprintf(stderr, "make_style_images: cannot write %s\n", qPrintable(path));
    return false;
}

// The canvas is the logical size times the scale; for example, 16 x 16 at scale 2 gives 32 x 32
// transparent pixels.
QImage Canvas(int width, int height, int scale) {
    QImage image(width * scale, height * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The tick is drawn in 16-unit logical coordinates; p.scale stretches the same path and pen width
// over the 2x canvas.
QImage CheckMark(const QColor& color, int scale) {
    QImage image = Canvas(16, 16, scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    p.setPen(QPen(color, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath tick;
    tick.moveTo(3.5, 8.5);
    tick.lineTo(6.7, 11.5);
    tick.lineTo(12.5, 4.8);
    p.drawPath(tick);
    return image;
}

// The same 12 x 8 logical chevron serves both scales.
QImage DownArrow(const QColor& color, int scale) {
    QImage image = Canvas(12, 8, scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    p.setPen(QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath chevron;
    chevron.moveTo(2, 2.5);
    chevron.lineTo(6, 6);
    chevron.lineTo(10, 2.5);
    p.drawPath(chevron);
    return image;
}

}  // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_style_images OUTPUT_FOLDER\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');
    const QColor light(0xf4, 0xf7, 0xfa);
    const QColor dark(0x1a, 0x1d, 0x22);
    bool ok = true;
    // Each scale saves four pictures, eight in all; the 2x ones get "@2x.png", and `ok &=` keeps
    // one failed save from skipping the rest.
    for (int scale : {1, 2}) {
        const QString suffix = scale == 1 ? QStringLiteral(".png") : QStringLiteral("@2x.png");
        ok &= Save(CheckMark(light, scale), out + QStringLiteral("check_light") + suffix);
        ok &= Save(CheckMark(dark, scale), out + QStringLiteral("check_dark") + suffix);
        ok &= Save(DownArrow(light, scale), out + QStringLiteral("arrow_light") + suffix);
        ok &= Save(DownArrow(dark, scale), out + QStringLiteral("arrow_dark") + suffix);
    }
    return ok ? 0 : 1;
}

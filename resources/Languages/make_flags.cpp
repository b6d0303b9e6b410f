// Draws the flag pictures of the shipped languages (de.png, en.png, fr.png) into the folder
// named on the command line.
#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <cmath>
#include <cstdio>

namespace {

constexpr int kWidth = 72;
constexpr int kHeight = 48;

QImage NewFlag() {
    QImage image(kWidth, kHeight, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// Three horizontal stripes: black, red, gold.
QImage GermanFlag() {
    QImage image = NewFlag();
    QPainter p(&image);
    const QColor stripes[] = {QColor(0x00, 0x00, 0x00), QColor(0xDD, 0x00, 0x00),
                              QColor(0xFF, 0xCE, 0x00)};
    for (int i = 0; i < 3; ++i)
        p.fillRect(QRect(0, i * kHeight / 3, kWidth, kHeight / 3), stripes[i]);
    return image;
}

// Three vertical stripes: blue, white, red.
QImage FrenchFlag() {
    QImage image = NewFlag();
    QPainter p(&image);
    const QColor stripes[] = {QColor(0x00, 0x26, 0x54), QColor(0xFF, 0xFF, 0xFF),
                              QColor(0xCE, 0x11, 0x26)};
    for (int i = 0; i < 3; ++i)
        p.fillRect(QRect(i * kWidth / 3, 0, kWidth / 3, kHeight), stripes[i]);
    return image;
}

// The union flag, drawn on its usual 60 x 30 construction grid and scaled to the picture:
// white saltire 6 wide with the red one (2 wide) counterchanged, white cross 10, red cross 6.
QImage EnglishFlag() {
    QImage image = NewFlag();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(kWidth / 60.0, kHeight / 30.0);
    const QColor blue(0x01, 0x21, 0x69), red(0xC8, 0x10, 0x2E), white(0xFF, 0xFF, 0xFF);
    p.fillRect(QRectF(0, 0, 60, 30), blue);

    p.setPen(QPen(white, 6, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(-5, -2.5), QPointF(65, 32.5));
    p.drawLine(QPointF(65, -2.5), QPointF(-5, 32.5));

    // Each quarter's red diagonal lies beside the centre line of the white one, on the side
    // that turns with the quarter (the broad white is uppermost next to the hoist).
    const double s = std::sqrt(5.0);
    struct Quarter {
        QRectF clip;
        QPointF from, to, offset;
    };
    const Quarter quarters[] = {
        {QRectF(0, 0, 30, 15), {-5, -2.5}, {30, 15}, {-1 / s, 2 / s}},
        {QRectF(30, 15, 30, 15), {30, 15}, {65, 32.5}, {1 / s, -2 / s}},
        {QRectF(30, 0, 30, 15), {65, -2.5}, {30, 15}, {-1 / s, -2 / s}},
        {QRectF(0, 15, 30, 15), {30, 15}, {-5, 32.5}, {1 / s, 2 / s}},
    };
    p.setPen(QPen(red, 2, Qt::SolidLine, Qt::FlatCap));
    for (const Quarter& q : quarters) {
        p.save();
        p.setClipRect(q.clip);
        p.drawLine(q.from + q.offset, q.to + q.offset);
        p.restore();
    }

    p.setPen(Qt::NoPen);
    p.fillRect(QRectF(25, 0, 10, 30), white);
    p.fillRect(QRectF(0, 10, 60, 10), white);
    p.fillRect(QRectF(27, 0, 6, 30), red);
    p.fillRect(QRectF(0, 12, 60, 6), red);
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const struct {
        const char* name;
        QImage image;
    } flags[] = {{"de.png", GermanFlag()}, {"en.png", EnglishFlag()}, {"fr.png", FrenchFlag()}};
    for (const auto& flag : flags) {
        const QString path = folder.filePath(QString::fromLatin1(flag.name));
        if (!flag.image.save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}

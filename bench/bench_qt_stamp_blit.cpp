// Laying the preview's stamps into a piece-sized picture: QPainter::drawImage (with the painter
// kept active, as the preview did) against our own blit of the stamp's runs (stamp_blit.h), side
// by side, for the two stamps that make most of a preview: the opaque ring at each stitch end
// and the translucent (0.3) line of a cross's diagonal, both at 8 pixels a sub-unit. Each
// iteration lays 1000 stamps along a random walk over the picture.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <vector>

#include "qt/picture/stamp_blit.h"

namespace loomgate {
namespace {

constexpr int kStampsPerIteration = 1000;

enum StampShape { kRing, kLine };

// As the preview draws them: a 10-pixel round pen, a ring of radius 4 around the centre of a
// 23 x 23 stamp, a line of 32 x 32 pixels at opacity 0.3 on a 46 x 46 stamp.
QImage MakeStamp(StampShape shape) {
    const int size = shape == kRing ? 23 : 46;
    QImage stamp(size, size, QImage::Format_ARGB32_Premultiplied);
    stamp.fill(Qt::transparent);
    QPainter painter(&stamp);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(QColor::fromRgba(0xFF2040C0u));
    pen.setWidthF(10);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    if (shape == kRing) {
        painter.drawEllipse(QPointF(11, 11), 4.0, 4.0);
    } else {
        painter.setOpacity(0.3);
        painter.drawLine(QPointF(7, 7), QPointF(39, 39));
    }
    return stamp;
}

// Places as the stitches of a plan go: each a cell or less (32 pixels) from the one before, so
// that the picture around them is mostly in the cache, as it is while a preview is drawn.
std::vector<QPoint> Places(QSize picture, QSize stamp) {
    std::vector<QPoint> places;
    std::uint32_t seed = 7;
    auto step = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % 65) - 32;
    };
    QPoint at(picture.width() / 2, picture.height() / 2);
    for (int i = 0; i < kStampsPerIteration; ++i) {
        at = QPoint(std::clamp(at.x() + step(), 0, picture.width() - stamp.width()),
                    std::clamp(at.y() + step(), 0, picture.height() - stamp.height()));
        places.push_back(at);
    }
    return places;
}

const QSize kPicture(43 * 32, 60 * 32);  // a piece of the large benchmark design

void DrawImage(benchmark::State& state) {
    const QImage stamp = MakeStamp(static_cast<StampShape>(state.range(0)));
    QImage picture(kPicture, QImage::Format_ARGB32_Premultiplied);
    picture.fill(0xFFE0E8F0u);
    const std::vector<QPoint> places = Places(kPicture, stamp.size());
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (auto _ : state) {
        for (const QPoint& at : places) painter.drawImage(at, stamp);
        benchmark::ClobberMemory();
    }
    painter.end();
    state.SetItemsProcessed(state.iterations() * kStampsPerIteration);
}
BENCHMARK(DrawImage)->ArgName("line")->Arg(kRing)->Arg(kLine);

void Blit(benchmark::State& state) {
    const QImage stamp = MakeStamp(static_cast<StampShape>(state.range(0)));
    const StampRuns runs = MakeStampRuns(stamp);
    QImage picture(kPicture, QImage::Format_ARGB32_Premultiplied);
    picture.fill(0xFFE0E8F0u);
    const std::vector<QPoint> places = Places(kPicture, stamp.size());
    const BlitTarget target{picture.bits(), picture.bytesPerLine(), picture.width(),
                            picture.height()};
    for (auto _ : state) {
        for (const QPoint& at : places) BlendStamp(target, at, runs);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kStampsPerIteration);
}
BENCHMARK(Blit)->ArgName("line")->Arg(kRing)->Arg(kLine);

}  // namespace
}  // namespace loomgate

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

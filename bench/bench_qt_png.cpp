// Encoding a real half-size preview picture as PNG: Qt's writer (QImageWriter, as the previews
// were saved before) against our encoder, side by side in one program. The picture is the
// first piece's preview of a generation of the small benchmark design (688 x 960 pixels at
// half size, as every piece of the large one). Each encoder's bytes are checked against the
// other's before timing.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImageWriter>

#include <filesystem>
#include <optional>

#include "core/run/generation_run.h"
#include "qt/picture/fit_picture.h"
#include "qt/picture/png_encoder.h"
#include "qt/run/generation_runner.h"
#include "support/bench_designs.h"
#include "support/design_fixtures.h"

namespace loomgate {
namespace {

constexpr int kDotsPerMeter = 3780;
constexpr int kQuality = 89;  // deflate level 1
constexpr int kLevel = 1;

// The drawn (premultiplied) half-size preview of the first piece.
const QImage& DrawnHalfPreview() {
    static const QImage half = [] {
        const testsupport::CountedDesign counted =
            testsupport::CountDesign(testsupport::MakeRandomDesign(20261211u, 86, 120, 64));
        const TSettingsCore settings;
        const std::filesystem::path out =
            std::filesystem::temp_directory_path() / "loomgate-bench-qt-png";
        std::filesystem::create_directories(out);
        QImage preview;
        GenerationRunner::Events events;
        events.previewFinished = [&preview](int k, const QImage& picture) {
            if (k == 0) preview = picture.copy();
        };
        const GenerationRequest request{.design = counted.design,
                                        .model = counted.model,
                                        .settings = settings,
                                        .designPath = (out / "small.csd").string()};
        GenerationRunner::run(request, events, true);
        std::filesystem::remove_all(out);
        QImage fitted;
        FitPicture(preview.width() / 2, preview.height() / 2, preview, fitted);
        return fitted;
    }();
    return half;
}

// The same picture as saved before: converted to RGB32, 96 dpi.
const QImage& HalfPreviewRgb32() {
    static const QImage rgb = [] {
        QImage image = DrawnHalfPreview().convertToFormat(QImage::Format_RGB32);
        image.setDotsPerMeterX(kDotsPerMeter);
        image.setDotsPerMeterY(kDotsPerMeter);
        return image;
    }();
    return rgb;
}

QByteArray QtWriterPng(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(kQuality);
    writer.write(image);
    return bytes;
}

void SetCounters(benchmark::State& state, const QImage& image, qsizetype pngBytes) {
    state.counters["pixels"] = image.width() * image.height();
    state.counters["png_KiB"] = double(pngBytes) / 1024;
    state.SetBytesProcessed(int64_t(state.iterations()) * image.width() * image.height() * 3);
}

bool SameBytes(benchmark::State& state, const QImage& image) {
    const std::optional<QByteArray> ours =
        EncodeRgbPng(image, kLevel, kDotsPerMeter, kDotsPerMeter);
    if (!ours || *ours != QtWriterPng(HalfPreviewRgb32())) {
        state.SkipWithError("the encoders' bytes differ");
        return false;
    }
    return true;
}

// Before: Qt's writer on the RGB32 picture (libpng's filter search and row conversion).
void EncodePreviewQtWriter(benchmark::State& state) {
    const QImage& image = HalfPreviewRgb32();
    if (!SameBytes(state, image)) return;
    qsizetype size = 0;
    for (auto _ : state) size = QtWriterPng(image).size();
    SetCounters(state, image, size);
}
BENCHMARK(EncodePreviewQtWriter)->Unit(benchmark::kMillisecond);

// After: our encoder on the same RGB32 picture, and as the previews are saved now, straight
// from the drawn premultiplied pixels (without the conversion to RGB32 that came before Qt's
// writer).
void EncodePreviewOurs(benchmark::State& state, const QImage& (*picture)()) {
    const QImage& image = picture();
    if (!SameBytes(state, image)) return;
    qsizetype size = 0;
    for (auto _ : state) size = EncodeRgbPng(image, kLevel, kDotsPerMeter, kDotsPerMeter)->size();
    SetCounters(state, image, size);
}
BENCHMARK_CAPTURE(EncodePreviewOurs, Rgb32, &HalfPreviewRgb32)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EncodePreviewOurs, DrawnPixels, &DrawnHalfPreview)->Unit(benchmark::kMillisecond);

// The conversion the previews went through before Qt's writer, for the whole of the old path.
void ConvertPreviewToRgb32(benchmark::State& state) {
    const QImage& image = DrawnHalfPreview();
    for (auto _ : state) {
        QImage copy = image;
        copy.convertTo(QImage::Format_RGB32);
        benchmark::DoNotOptimize(copy.constBits());
    }
}
BENCHMARK(ConvertPreviewToRgb32)->Unit(benchmark::kMillisecond);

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

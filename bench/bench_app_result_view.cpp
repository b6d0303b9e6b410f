// The result view of the generation page for the 108-piece benchmark design (500 x 500 cells,
// 12 x 9 pieces of 43 x 60 cells, ten colour blocks each): filling the table of pieces, the piece
// map over the design picture (8000 x 8000 pixels) and the threads of the selected piece, and
// painting them, as the page does once a run has ended. The view is to appear within 100 ms.
// The table's pictures are made during the run (one per piece as it is finished) and the map's
// picture of the design when the page is prepared; neither is part of this;
// `bench_app_window_generation` measures the same moment inside a real run
// (`view_ms`).
//
//   bench_app_result_view [--benchmark_repetitions=N]
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QTableView>

#include <map>

#include "app/application.h"
#include "app/generation/piece_table_model.h"
#include "app/generation/piece_map_view.h"
#include "core/run/piece_split.h"

namespace loomgate {
namespace {

constexpr int kDesignCells = 500;

GenerationResult BenchResult() {
    const PieceSplit split = SplitIntoPieces(kDesignCells, kDesignCells, 130.0, 180.0, 3.0, false);
    GenerationResult result;
    result.total = split.total();
    for (const PieceRect& rect : split.pieces) {
        PieceReport piece;
        piece.rect = rect;
        piece.written = true;
        piece.stitchFile = "/home/user/designs/bench_" + std::to_string(rect.index) + ".pes";
        piece.numbers.size = {rect.W * 3.0, rect.H * 3.0};
        for (int b = 0; b < 10; ++b) {
            BlockNumbers block;
            block.block = b;
            block.color.Stitch_ThreadNo = std::to_string(100 + b);
            block.color.Stitch_ColorName = "Machine colour";
            block.color.Orig_PaletteName = "DMC";
            block.color.Orig_PaletteSeries = "Standard";
            block.color.Orig_OrderNumber = std::to_string(300 + b);
            block.color.Orig_ColorName = "Design colour";
            block.numbers.counts.stitches = 1000 + b;
            block.numbers.counts.colorChanges = 1;
            piece.numbers.numbers += block.numbers;
            piece.numbers.blocks.push_back(block);
        }
        AddPieceReport(result, piece);
    }
    return result;
}

void ResultView108(benchmark::State& state) {
    const GenerationResult result = BenchResult();
    std::map<int, QImage> thumbnails;
    for (const PieceReport& piece : result.pieces) {
        QImage thumbnail(PieceTableModel::kThumbnailSize, QImage::Format_ARGB32_Premultiplied);
        thumbnail.fill(QColor::fromHsv(piece.rect.index * 3 % 360, 120, 220));
        thumbnails[piece.rect.index] = thumbnail;
    }
    QImage design(kDesignCells * 16, kDesignCells * 16, QImage::Format_ARGB32_Premultiplied);
    design.fill(QColor(240, 224, 208));
    std::vector<PieceRect> rects;
    for (const PieceReport& piece : result.pieces) rects.push_back(piece.rect);

    // The page's parts at the size they have in the window at 1252 x 684.
    QWidget view;
    auto* layout = new QHBoxLayout(&view);
    auto* map = new PieceMapView;
    auto* pieces = new QTableView;
    auto* threads = new QTableView;
    layout->addWidget(map);
    layout->addWidget(pieces);
    layout->addWidget(threads);
    PieceTableModel pieceModel;
    PieceThreadsModel threadModel;
    ResultCellDelegate delegate;
    SetUpResultTable(pieces, &pieceModel, &delegate, PieceTableModel::kThumbnailSize.height() + 8);
    SetUpResultTable(threads, &threadModel, &delegate, 0);
    // The design's picture is made for the map when the page is prepared, before the run.
    map->setDesign(design, QSize(kDesignCells, kDesignCells));
    view.resize(900, 260);
    view.show();
    QApplication::processEvents();

    int rows = 0;
    for (auto _ : state) {
        pieceModel.setResult(result, thumbnails);
        map->setPieces(rects, true);
        const int last = pieceModel.pieceCount() - 1;
        threadModel.setPiece(pieceModel.pieceAt(last));
        map->setSelectedPiece(pieceModel.pieceAt(last)->rect.index);
        pieces->setCurrentIndex(pieceModel.index(last, PieceTableModel::FileColumn));
        pieces->scrollTo(pieceModel.index(last, 0));
        view.repaint();  // painted now, as the window shows it
        QApplication::processEvents();
        rows = pieceModel.rowCount();
        state.PauseTiming();
        pieceModel.clear();
        threadModel.setPiece(nullptr);
        map->clearPieces();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;  // 108 pieces and the total
}
BENCHMARK(ResultView108)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace loomgate

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    loomgate::PrepareApplication(app);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

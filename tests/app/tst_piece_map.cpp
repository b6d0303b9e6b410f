// The piece map: numbers that never overlap at 12 and 108 pieces, in full, the selected piece's
// and the hovered one's always, every number in the tool tip over its piece.
#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QTest>
#include <QToolTip>

#include <algorithm>

#include "app/generation/piece_map_view.h"
#include "core/run/piece_split.h"

using namespace loomgate;

class TestPieceMap : public QObject {
    Q_OBJECT

  private slots:
    void labelsNeverOverlap_data();
    void labelsNeverOverlap();
    void hoveredPieceShowsItsNumber();
    void toolTipNamesThePiece();

  private:
    // A map of a design of `cells` x `cells` cells split for the default hoop at 3 mm.
    static void Fill(PieceMapView& map, int cells) {
        map.setDesign(QImage(cells, cells, QImage::Format_RGB32), QSize(cells, cells));
        const PieceSplit split = SplitIntoPieces(cells, cells, 130.0, 180.0, 3.0, false);
        map.setPieces(split.pieces, split.total() > 1);
    }
};

void TestPieceMap::labelsNeverOverlap_data() {
    QTest::addColumn<int>("cells");  // 108 pieces at 500, 12 at 150
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("selected");
    for (const int cells : {500, 150}) {
        for (const QSize size : {QSize(220, 160), QSize(300, 240), QSize(700, 560)}) {
            for (const int selected : {0, 7, 107}) {
                if (cells == 150 && selected > 11) continue;
                QTest::addRow("%d cells, %dx%d, piece %d selected", cells, size.width(),
                              size.height(), selected)
                    << cells << size << selected;
            }
        }
    }
}

void TestPieceMap::labelsNeverOverlap() {
    QFETCH(int, cells);
    QFETCH(QSize, size);
    QFETCH(int, selected);
    PieceMapView map;
    map.resize(size);
    Fill(map, cells);
    map.setSelectedPiece(selected);
    const std::vector<PieceMapView::Label> labels = map.labels();
    QFont font = map.font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    bool selectedShown = false;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const PieceMapView::Label& label = labels[i];
        selectedShown = selectedShown || label.piece == selected;
        // The whole number has room.
        QVERIFY(label.rect.width() >= metrics.horizontalAdvance(QString::number(label.piece)));
        QVERIFY(map.pictureRect().contains(label.rect));
        // Inside its own piece, but for the selected one's, which may lie over its middle.
        if (label.piece != selected) QVERIFY(map.pieceRect(label.piece).contains(label.rect));
        for (std::size_t j = i + 1; j < labels.size(); ++j)
            QVERIFY2(!label.rect.intersects(labels[j].rect),
                     qPrintable(QStringLiteral("%1 and %2").arg(label.piece).arg(labels[j].piece)));
    }
    QVERIFY(selectedShown);
    // Drawn last, over everything.
    QCOMPARE(labels.back().piece, selected);
}

void TestPieceMap::hoveredPieceShowsItsNumber() {
    PieceMapView map;
    map.resize(220, 160);
    Fill(map, 500);
    map.setSelectedPiece(0);
    map.show();
    QVERIFY(QTest::qWaitForWindowExposed(&map));
    const auto shown = [&map](int k) {
        const auto labels = map.labels();
        return std::any_of(labels.begin(), labels.end(),
                           [k](const PieceMapView::Label& label) { return label.piece == k; });
    };
    // A piece whose number does not fit at this size, away from the selected one.
    int hidden = -1;
    for (int k = 107; k > 60 && hidden < 0; --k)
        if (!shown(k)) hidden = k;
    QVERIFY(hidden > 0);
    const QPointF at = map.pieceRect(hidden).center();
    QMouseEvent move(QEvent::MouseMove, at, map.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&map, &move);
    QVERIFY(shown(hidden));
    QVERIFY(shown(0));
}

void TestPieceMap::toolTipNamesThePiece() {
    PieceMapView map;
    map.setToolTip(QStringLiteral("Click a piece to show it"));
    map.resize(220, 160);
    Fill(map, 500);
    map.show();
    QVERIFY(QTest::qWaitForWindowExposed(&map));
    const QPoint at = map.pieceRect(104).center();
    QHelpEvent help(QEvent::ToolTip, at, map.mapToGlobal(at));
    QApplication::sendEvent(&map, &help);
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("104\nClick a piece to show it"));
}

QTEST_MAIN(TestPieceMap)
#include "tst_piece_map.moc"

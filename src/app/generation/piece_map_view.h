// The piece map of the generation page (ImagePieceMap): the design picture scaled to fit, with
// the rectangle of every piece written by the run drawn over it and the selected piece filled
// and outlined above the others. A piece's number is drawn in full where it fits inside the
// piece without touching another number; the selected piece's and the one under the mouse
// always, over the others; every piece's number is in the tool tip over it. A click on a piece
// selects it.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <vector>

#include "core/run/piece_split.h"

namespace loomgate {

class PieceMapView : public QWidget {
    Q_OBJECT

  public:
    explicit PieceMapView(QWidget* parent = nullptr);

    // The design picture (kept at a size the map can show) and the design's size in cells.
    void setDesign(const QImage& picture, QSize designCells);
    bool hasDesign() const { return !cells_.isEmpty(); }
    // The design picture as kept (at most 768 pixels a side).
    const QImage& picture() const { return picture_; }
    // The pieces (in cells of the design) and whether their numbers are drawn (a design of one
    // piece needs none); none selected.
    void setPieces(std::vector<PieceRect> pieces, bool numbered);
    // Without pieces; clear() without the design, too.
    void clearPieces() { setPieces({}, true); }
    void clear();
    // Highlights piece k (-1: none).
    void setSelectedPiece(int k);
    int selectedPiece() const { return selected_; }

    // Where the picture is drawn, and where piece k's rectangle is (empty when it is not shown).
    QRect pictureRect() const;
    QRect pieceRect(int k) const;
    // The piece under a point of the control, or -1.
    int pieceAt(QPoint point) const;
    // The numbers drawn now: piece and label rectangle, in drawing order (the selected piece's and
    // the hovered one's last).
    struct Label {
        int piece = -1;
        QRect rect;
    };
    std::vector<Label> labels() const;

    QSize sizeHint() const override { return {220, 160}; }

  signals:
    void pieceClicked(int k);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

  private:
    QRect toWidget(const PieceRect& piece, const QRect& picture) const;

    QImage picture_;
    QPixmap scaled_;
    QSize cells_;
    std::vector<PieceRect> pieces_;
    bool numbered_ = true;
    int selected_ = -1;
    int hovered_ = -1;
};

}  // namespace loomgate

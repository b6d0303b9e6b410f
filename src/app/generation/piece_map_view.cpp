/*
 * Draws the design picture fitted into the widget, the outline of each piece mapped from design
 * cells to widget pixels, and the piece numbers. `pictureRect` underlies all geometry, and
 * `toWidget` maps one piece into it. `pieceAt`, `pieceRect` and `labels` build on those two, and
 * `paintEvent` draws what they give. Mouse events track the hovered and selected piece and repaint
 * only on change. The picture scaled to the widget is cached in `scaled_`; a new design or a
 * resize drops the cache, and the next paint rebuilds it.
 */
#include "app/generation/piece_map_view.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

#include "app/widgets/fitted_rect.h"

namespace loomgate {

namespace {
// The design picture is kept at most this large (the map is shown smaller than this).
constexpr QSize kKeptPicture(768, 768);
// The fixed colours: white outline, black shade at alpha 150 under lines and numbers, and the blue
// of the selection.
const QColor kOutline(255, 255, 255);
const QColor kShade(0, 0, 0, 150);
const QColor kSelected(79, 163, 227);  // the overlay's bar colour
}  // namespace

PieceMapView::PieceMapView(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setMinimumSize(120, 90);
    setCursor(Qt::PointingHandCursor);
    setMouseTracking(true);
}

void PieceMapView::setDesign(const QImage& picture, QSize designCells) {
    // Only a picture wider or taller than 768 pixels is shrunk; smaller ones are kept as given.
    picture_ = picture.width() > kKeptPicture.width() || picture.height() > kKeptPicture.height()
                   ? ShrunkPicture(picture, kKeptPicture)
                   : picture;
    // The cached pixmap belongs to the old picture; paintEvent rebuilds it.
    scaled_ = QPixmap();
    cells_ = designCells;
    update();
}

void PieceMapView::setPieces(std::vector<PieceRect> pieces, bool numbered) {
    pieces_ = std::move(pieces);
    numbered_ = numbered;
    // Selection and hover are dropped because they name pieces of the previous list.
    selected_ = -1;
    hovered_ = -1;
    update();
}

void PieceMapView::clear() {
    // An empty cell size makes `hasDesign` false and `pictureRect` empty, so nothing is drawn or
    // hit.
    setDesign({}, {});
    clearPieces();
}

void PieceMapView::setSelectedPiece(int k) {
    // No range check: a k that no piece has simply highlights nothing.
    if (k == selected_) return;
    selected_ = k;
    update();
}

QRect PieceMapView::pictureRect() const {
    // Empty cells give an empty rect. Every caller of `toWidget` stops on an empty rect, so
    // `toWidget` never divides by a zero cell count.
    if (cells_.isEmpty() || width() < 1 || height() < 1) return {};
    // The picture's proportions are the design's (the cells are square).
    return FittedRect(picture_.isNull() ? cells_ : picture_.size(), size());
}

// Scales cell coordinates by the picture's pixels per cell and truncates. Example: a picture of
// 200x100 at (10,5) and cells of 40x20 give sx = sy = 5. A piece at X=4, Y=2, W=8, H=6 maps to
// left 30, top 15, right 70, bottom 45.
QRect PieceMapView::toWidget(const PieceRect& piece, const QRect& picture) const {
    const double sx = double(picture.width()) / cells_.width();
    const double sy = double(picture.height()) / cells_.height();
    const int left = picture.left() + int(piece.X * sx);
    const int top = picture.top() + int(piece.Y * sy);
    const int right = picture.left() + int((piece.X + piece.W) * sx);
    const int bottom = picture.top() + int((piece.Y + piece.H) * sy);
    // The corners are inclusive in QRect, so the far edge is drawn one pixel in. Neighbours that
    // share an edge at 70 then neither overlap nor leave a gap.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

QRect PieceMapView::pieceRect(int k) const {
    const QRect picture = pictureRect();
    if (picture.isEmpty()) return {};
    // Pieces are found by their `index`, not by their position in the vector.
    for (const PieceRect& piece : pieces_)
        if (piece.index == k) return toWidget(piece, picture);
    return {};
}

int PieceMapView::pieceAt(QPoint point) const {
    const QRect picture = pictureRect();
    if (picture.isEmpty()) return -1;
    // Pieces are tried in vector order, and the first rectangle containing the point wins.
    for (const PieceRect& piece : pieces_)
        if (toWidget(piece, picture).contains(point)) return piece.index;
    return -1;
}

std::vector<PieceMapView::Label> PieceMapView::labels() const {
    std::vector<Label> shown;
    const QRect picture = pictureRect();
    // An unnumbered map has no labels at all, not even for the selected piece.
    if (picture.isEmpty() || !numbered_) return shown;
    QFont font = this->font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    const auto labelOf = [&](const PieceRect& piece) {
        const QString number = QString::number(piece.index);
        const QRect r = toWidget(piece, picture);
        // The text width plus 6 by the line height plus 2, set 2 pixels in from the piece's
        // top-left corner.
        QRect label(0, 0, metrics.horizontalAdvance(number) + 6, metrics.height() + 2);
        label.moveTopLeft(r.topLeft() + QPoint(2, 2));
        return std::pair{r, label};
    };
    // The numbers that fit inside their piece, in piece order, each clear of those before it.
    std::vector<Label> always;
    for (const PieceRect& piece : pieces_) {
        const auto [r, label] = labelOf(piece);
        if (piece.index == selected_ || piece.index == hovered_) {
            // In its piece where it fits, else over its middle, and inside the picture.
            QRect placed = label;
            // `std::max` keeps the clamp's upper bound at or above its lower one when the label is
            // wider or taller than the picture.
            if (!r.contains(placed)) placed.moveCenter(r.center());
            placed.moveLeft(std::clamp(placed.left(), picture.left(),
                                       std::max(picture.left(), picture.right() - placed.width())));
            placed.moveTop(std::clamp(placed.top(), picture.top(),
                                      std::max(picture.top(), picture.bottom() - placed.height())));
            always.push_back({piece.index, placed});
            continue;
        }
        // Any other number is shown only when it lies wholly inside its piece and touches no
        // number shown before it, so earlier pieces win.
        if (!r.contains(label)) continue;
        const bool clear = std::none_of(shown.begin(), shown.end(), [&](const Label& other) {
            return other.rect.intersects(label);
        });
        if (clear) shown.push_back({piece.index, label});
    }
    // The hovered piece's number under the selected one's.
    std::stable_partition(always.begin(), always.end(),
                          [this](const Label& label) { return label.piece != selected_; });
    for (const Label& label : always) {
        // Each always-shown label removes every earlier label it overlaps. The selected label
        // therefore also removes the hovered one when the two overlap.
        std::erase_if(shown, [&](const Label& other) { return other.rect.intersects(label.rect); });
        shown.push_back(label);
    }
    return shown;
}

void PieceMapView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Dropped here rather than rescaled, so several resizes before a paint cost one scaling.
    scaled_ = QPixmap();
}

void PieceMapView::mousePressEvent(QMouseEvent* event) {
    // A left click outside every piece leaves the selection as it is.
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    const int k = pieceAt(event->position().toPoint());
    if (k < 0) return;
    setSelectedPiece(k);
    // Emitted even when the piece was already selected.
    emit pieceClicked(k);
}

void PieceMapView::mouseMoveEvent(QMouseEvent* event) {
    const int k = pieceAt(event->position().toPoint());
    // Repaints only when the piece under the mouse changes, not on every move.
    if (k != hovered_) {
        hovered_ = k;
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void PieceMapView::leaveEvent(QEvent* event) {
    if (hovered_ != -1) {
        hovered_ = -1;
        update();
    }
    QWidget::leaveEvent(event);
}

bool PieceMapView::event(QEvent* event) {
    // Unnumbered maps fall through to the base class, which shows the widget's plain tool tip.
    if (event->type() == QEvent::ToolTip && numbered_) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int k = pieceAt(help->pos());
        if (k >= 0) {
            // The piece's number, then what a click does.
            QToolTip::showText(help->globalPos(),
                               QString::number(k) + QLatin1Char('\n') + toolTip(), this,
                               pieceRect(k));
            return true;
        }
    }
    return QWidget::event(event);
}

void PieceMapView::paintEvent(QPaintEvent*) {
    const QRect picture = pictureRect();
    if (picture.isEmpty()) return;
    QPainter painter(this);
    if (!picture_.isNull()) {
        const qreal ratio = devicePixelRatioF();
        const QSize pixels = (QSizeF(picture.size()) * ratio).toSize();
        // The pixmap is scaled to device pixels and tagged with the ratio, so it stays sharp on
        // high-density screens. It is rebuilt only when that pixel size changes.
        if (scaled_.isNull() || scaled_.size() != pixels) {
            scaled_ = QPixmap::fromImage(
                picture_.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            scaled_.setDevicePixelRatio(ratio);
        }
        painter.drawPixmap(picture.topLeft(), scaled_);
    }
    // The outlines, the selected piece's last so that no neighbour's line crosses it.
    const PieceRect* chosen = nullptr;
    for (const PieceRect& piece : pieces_) {
        if (piece.index == selected_) {
            chosen = &piece;
            continue;
        }
        const QRect r = toWidget(piece, picture);
        // A dark line under a light one, so that the outline shows on every picture.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(kShade, 3));
        painter.drawRect(r);
        painter.setPen(QPen(kOutline, 1));
        painter.drawRect(r);
    }
    if (chosen != nullptr) {
        const QRect r = toWidget(*chosen, picture);
        // A translucent fill (alpha 70) in the selection colour, under its wider shade and blue
        // outline.
        painter.fillRect(r, QColor(kSelected.red(), kSelected.green(), kSelected.blue(), 70));
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(kShade, 4));
        painter.drawRect(r);
        painter.setPen(QPen(kSelected, 2));
        painter.drawRect(r);
    }
    QFont font = this->font();
    font.setBold(true);
    painter.setFont(font);
    for (const Label& label : labels()) {
        // The selected number sits on the selection colour, the others on the shade.
        painter.fillRect(label.rect, label.piece == selected_ ? kSelected : kShade);
        painter.setPen(Qt::white);
        painter.drawText(label.rect, Qt::AlignCenter, QString::number(label.piece));
    }
}

}  // namespace loomgate

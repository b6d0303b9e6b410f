#include "app/generation/piece_map_view.h"

#include <QMouseEvent>
#include <QPainter>

#include "app/widgets/fitted_rect.h"

namespace loomgate {

namespace {
// The design picture is kept at most this large (the map is shown smaller than this).
constexpr QSize kKeptPicture(768, 768);
const QColor kOutline(255, 255, 255);
const QColor kShade(0, 0, 0, 150);
const QColor kSelected(79, 163, 227);  // the overlay's bar colour
}  // namespace

PieceMapView::PieceMapView(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setMinimumSize(120, 90);
    setCursor(Qt::PointingHandCursor);
}

void PieceMapView::setDesign(const QImage& picture, QSize designCells) {
    picture_ = picture.width() > kKeptPicture.width() || picture.height() > kKeptPicture.height()
                   ? ShrunkPicture(picture, kKeptPicture)
                   : picture;
    scaled_ = QPixmap();
    cells_ = designCells;
    update();
}

void PieceMapView::setPieces(std::vector<PieceRect> pieces, bool numbered) {
    pieces_ = std::move(pieces);
    numbered_ = numbered;
    selected_ = -1;
    update();
}

void PieceMapView::clear() {
    setDesign({}, {});
    clearPieces();
}

void PieceMapView::setSelectedPiece(int k) {
    if (k == selected_) return;
    selected_ = k;
    update();
}

QRect PieceMapView::pictureRect() const {
    if (cells_.isEmpty() || width() < 1 || height() < 1) return {};
    // The picture's proportions are the design's (the cells are square).
    return FittedRect(picture_.isNull() ? cells_ : picture_.size(), size());
}

QRect PieceMapView::toWidget(const PieceRect& piece, const QRect& picture) const {
    const double sx = double(picture.width()) / cells_.width();
    const double sy = double(picture.height()) / cells_.height();
    const int left = picture.left() + int(piece.X * sx);
    const int top = picture.top() + int(piece.Y * sy);
    const int right = picture.left() + int((piece.X + piece.W) * sx);
    const int bottom = picture.top() + int((piece.Y + piece.H) * sy);
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

QRect PieceMapView::pieceRect(int k) const {
    const QRect picture = pictureRect();
    if (picture.isEmpty()) return {};
    for (const PieceRect& piece : pieces_)
        if (piece.index == k) return toWidget(piece, picture);
    return {};
}

int PieceMapView::pieceAt(QPoint point) const {
    const QRect picture = pictureRect();
    if (picture.isEmpty()) return -1;
    for (const PieceRect& piece : pieces_)
        if (toWidget(piece, picture).contains(point)) return piece.index;
    return -1;
}

void PieceMapView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    scaled_ = QPixmap();
}

void PieceMapView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    const int k = pieceAt(event->position().toPoint());
    if (k < 0) return;
    setSelectedPiece(k);
    emit pieceClicked(k);
}

void PieceMapView::paintEvent(QPaintEvent*) {
    const QRect picture = pictureRect();
    if (picture.isEmpty()) return;
    QPainter painter(this);
    if (!picture_.isNull()) {
        const qreal ratio = devicePixelRatioF();
        const QSize pixels = (QSizeF(picture.size()) * ratio).toSize();
        if (scaled_.isNull() || scaled_.size() != pixels) {
            scaled_ = QPixmap::fromImage(
                picture_.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            scaled_.setDevicePixelRatio(ratio);
        }
        painter.drawPixmap(picture.topLeft(), scaled_);
    }
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    for (const PieceRect& piece : pieces_) {
        const QRect r = toWidget(piece, picture);
        const bool selected = piece.index == selected_;
        if (selected)
            painter.fillRect(r, QColor(kSelected.red(), kSelected.green(), kSelected.blue(), 70));
        // A dark line under a light one, so that the outline shows on every picture.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(kShade, selected ? 4 : 3));
        painter.drawRect(r);
        painter.setPen(QPen(selected ? kSelected : kOutline, selected ? 2 : 1));
        painter.drawRect(r);
        if (!numbered_) continue;
        const QString number = QString::number(piece.index);
        QRect label = metrics.boundingRect(number).adjusted(-3, -1, 3, 1);
        label.moveTopLeft(r.topLeft() + QPoint(2, 2));
        if (!r.contains(label)) label.moveCenter(r.center());
        painter.fillRect(label, selected ? kSelected : kShade);
        painter.setPen(Qt::white);
        painter.drawText(label, Qt::AlignCenter, number);
    }
}

}  // namespace loomgate

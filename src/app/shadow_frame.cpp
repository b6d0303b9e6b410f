/*
 * Draws an overlay across its parent window: a half-transparent shade, with a band in the middle
 * holding an info label and a progress bar, and optionally an operation's button below the band.
 * The button is a child of the parent window, not of the overlay. Event filters on the parent
 * (resize) and on the button (show, hide, layout, font) call arrange, which places everything.
 * showShadowProgress shows or hides the overlay and resets the bar, and SetShadowProgress updates
 * the bar and the text while it is shown.
 */
#include "app/shadow_frame.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include <cmath>

namespace loomgate {

namespace {
// Within the 79-pixel band, the 32-pixel info box sits at the top and the 20-pixel progress box at
// the bottom, leaving 27 pixels between them.
constexpr int kBandHeight = 79;
constexpr int kInfoHeight = 32;
constexpr int kProgressHeight = 20;
constexpr int kBarHeight = 10;
constexpr int kSideMargin = 5;
// The operation's button: this far below the band, at least this wide.
constexpr int kActionGap = 10;
constexpr int kActionMinWidth = 120;

// The overlay keeps its own look in every style book.
constexpr char kOverlayStyle[] = R"(
#rectShadow { background-color: rgba(0, 0, 0, 128); }
#Rectangle1 { background: transparent; border: none; }
#rectShadowInfo { background-color: #020202; border-radius: 5px; }
#lblShadowInfo { color: #ffffff; background: transparent; font-weight: 600; }
#rectShadowProgress { background-color: #020202; border-radius: 10px; }
#progressShadow { background-color: #3a3f44; border: none; border-radius: 5px; }
#progressShadow::chunk { background-color: #4fa3e3; border-radius: 5px; }
)";
}  // namespace

TframeShadow::TframeShadow(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FShadowFrame"));
    // A single sheet on the overlay styles every part through its object name.
    setStyleSheet(QString::fromLatin1(kOverlayStyle));

    rectShadow_ = new QWidget(this);
    rectShadow_->setObjectName(QStringLiteral("rectShadow"));
    // A plain QWidget paints a style-sheet background only when this attribute is set.
    rectShadow_->setAttribute(Qt::WA_StyledBackground);

    band_ = new QWidget(this);
    // The band is a transparent container, and only its two boxes are painted.
    band_->setObjectName(QStringLiteral("Rectangle1"));

    rectShadowInfo_ = new QFrame(band_);
    rectShadowInfo_->setObjectName(QStringLiteral("rectShadowInfo"));
    lblShadowInfo_ = new QLabel(rectShadowInfo_);
    lblShadowInfo_->setObjectName(QStringLiteral("lblShadowInfo"));
    lblShadowInfo_->setAlignment(Qt::AlignCenter);
    auto* infoLayout = new QVBoxLayout(rectShadowInfo_);
    infoLayout->setContentsMargins(8, 0, 8, 0);
    infoLayout->addWidget(lblShadowInfo_);

    rectShadowProgress_ = new QFrame(band_);
    rectShadowProgress_->setObjectName(QStringLiteral("rectShadowProgress"));
    progressShadow_ = new QProgressBar(rectShadowProgress_);
    progressShadow_->setObjectName(QStringLiteral("progressShadow"));
    // The bar's range is 0 to 100, so SetShadowProgress passes percentages straight in.
    progressShadow_->setRange(0, 100);
    progressShadow_->setValue(0);
    progressShadow_->setTextVisible(false);

    // The parent must not be null. Its resizes are watched so the overlay always covers it, and
    // the overlay starts hidden.
    parent->installEventFilter(this);
    setGeometry(parent->rect());
    arrange();
    hide();
}

bool TframeShadow::eventFilter(QObject* watched, QEvent* event) {
    // The button's size hint can change when it is shown, hidden, laid out or given a new font, so
    // the group is centred again. On show the button is raised above the overlay.
    if (watched == action_ &&
        (event->type() == QEvent::Show || event->type() == QEvent::Hide ||
         event->type() == QEvent::LayoutRequest || event->type() == QEvent::FontChange)) {
        arrange();
        if (event->type() == QEvent::Show) action_->raise();
    }
    if (watched == parent() && event->type() == QEvent::Resize) {
        // The overlay's size only ever follows the window's, so it is laid out here, once per
        // resize, shown or hidden (a hidden overlay gets its own resize event only when shown).
        setGeometry(parentWidget()->rect());
        arrange();
    }
    // Events are passed on and never consumed.
    return QWidget::eventFilter(watched, event);
}

void TframeShadow::setActionButton(QPushButton* button) {
    action_ = button;
    // The button becomes a sibling of the overlay, so it can be raised above the shade and stay
    // clickable.
    action_->setParent(parentWidget());
    action_->hide();
    action_->installEventFilter(this);
    arrange();
}

void TframeShadow::arrange() {
    rectShadow_->setGeometry(rect());
    // With the button the band and the button together are centred; the band stays in the
    // window's middle where there is no button to show.
    const bool withAction = action_ != nullptr && !action_->isHidden();
    // The button keeps its hinted height and is made at least 120 pixels wide.
    const QSize actionSize =
        withAction ? action_->sizeHint().expandedTo(QSize(kActionMinWidth, 0)) : QSize();
    const int group = kBandHeight + (withAction ? kActionGap + actionSize.height() : 0);
    // For example, with a height of 600 and a button 30 pixels high, the group is 79 + 10 + 30 =
    // 119, so the band starts at 240 and the button at 329. A window shorter than the group puts
    // the band at 0.
    const int top = std::max(0, (height() - group) / 2);
    band_->setGeometry(0, top, width(), kBandHeight);
    if (withAction) {
        // The overlay covers the parent's whole rect, so overlay coordinates are also valid for
        // the button in the parent.
        action_->setGeometry((width() - actionSize.width()) / 2, top + kBandHeight + kActionGap,
                             actionSize.width(), actionSize.height());
    }
    // For example, at a width of 400 the boxes are 390 wide from x 5, and the bar is 370 wide from
    // x 10 and y 5.
    const int inner = width() - 2 * kSideMargin;
    rectShadowInfo_->setGeometry(kSideMargin, 0, inner, kInfoHeight);
    rectShadowProgress_->setGeometry(kSideMargin, kBandHeight - kProgressHeight, inner,
                                     kProgressHeight);
    progressShadow_->setGeometry(kSideMargin * 2, (kProgressHeight - kBarHeight) / 2,
                                 inner - kSideMargin * 4, kBarHeight);
}

void TframeShadow::showShadowProgress(bool isVisible, bool isProgressVisible, const QString& info) {
    setVisible(isVisible);
    if (isVisible) {
        // A shown overlay is raised above the window's widgets, keeps the button above itself and
        // takes keyboard focus.
        raise();
        if (action_ != nullptr) action_->raise();
        setFocus();
    }
    lblShadowInfo_->setText(info);
    rectShadowProgress_->setVisible(isProgressVisible);
    // Each call starts the bar again at 0.
    progressShadow_->setValue(0);
    // An empty info text hides its box completely.
    rectShadowInfo_->setVisible(!info.isEmpty());
}

void TframeShadow::SetShadowProgress(float percent, const QString& info) {
    // -1 leaves the bar as it is; any other percent is rounded, so 42.6 becomes 43.
    if (percent != -1.0f) progressShadow_->setValue(static_cast<int>(std::lround(percent)));
    // An empty info keeps the text already shown.
    if (!info.isEmpty()) lblShadowInfo_->setText(info);
}

}  // namespace loomgate

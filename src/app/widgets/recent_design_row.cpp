/*
 * Builds one recent-design row from hand-placed children: a thumbnail, three elided text lines and
 * two fixed-size buttons. No layout is used; place() sets their positions on construction and on
 * every resize. The thumbnail and text lines let mouse events through, so only the buttons take
 * clicks. Each button passes its click on as openClicked or removeClicked, carrying the row's tag.
 */
#include "app/widgets/recent_design_row.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>

#include <algorithm>

#include "app/widgets/fitted_rect.h"
#include "qt/design/recent_designs.h"

namespace loomgate {

namespace {
constexpr int kThumbnailMargin = 4;
constexpr int kTextLeft = 104;
constexpr int kTextRightReserve = 244;  // the buttons and their gaps
constexpr int kButtonWidth = 120;
constexpr int kButtonHeight = 32;
constexpr int kButtonGap = 4;
constexpr int kRightMargin = 14;
// The three lines together: tops at 0, 24 and 44 with heights 22, 18 and 18 end at 62.
constexpr int kTextBlockHeight = 62;
}  // namespace

TextLine::TextLine(int pixelSize, QWidget* parent) : QWidget(parent) {
    font_.setPixelSize(pixelSize);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TextLine::setText(const QString& text) {
    text_ = text;
    update();
}

void TextLine::place(int left, int top, int width, int height) {
    // A line of a large font is taller than its place: it grows around the place's middle, so
    // that no descender is cut off.
    const int needed = std::max(height, QFontMetrics(font_).height());
    // For example, if the font's metrics height is 26 in a 22-high place, the line is 26 high and
    // starts 2 pixels higher.
    setGeometry(left, top - (needed - height) / 2, width, needed);
}

void TextLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font_);
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics metrics(font_);
    // Elided to the widget's width with "..." at the end; a single line, so a long name never
    // wraps.
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     metrics.elidedText(text_, Qt::ElideRight, width()));
}

ThumbnailView::ThumbnailView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ThumbnailView::setPicture(const QImage& picture) {
    picture_ = picture;
    update();
}

void ThumbnailView::paintEvent(QPaintEvent*) {
    if (picture_.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Centred with its proportions kept and scaled smoothly.
    painter.drawImage(FittedRect(picture_.size(), size()), picture_);
}

RecentDesignRow::RecentDesignRow(int tag, QWidget* parent)
    : QWidget(parent),
      thumbnail_(new ThumbnailView(this)),
      name_(new TextLine(22, this)),
      size_(new TextLine(14, this)),
      date_(new TextLine(14, this)),
      open_(new QPushButton(QStringLiteral("Open"), this)),
      remove_(new QPushButton(QStringLiteral("Remove"), this)) {
    // One object name per row, RecentDesignRow0, RecentDesignRow1, ... after the tag; the child
    // names are the same in every row.
    setObjectName(QStringLiteral("RecentDesignRow%1").arg(tag));
    thumbnail_->setObjectName(QStringLiteral("ImageThumbnail"));
    name_->setObjectName(QStringLiteral("lbRecentName"));
    size_->setObjectName(QStringLiteral("lbRecentSize"));
    date_->setObjectName(QStringLiteral("lbRecentDate"));
    open_->setObjectName(QStringLiteral("btnOpen"));
    remove_->setObjectName(QStringLiteral("btnDel"));
    for (QPushButton* button : {open_, remove_}) {
        button->setProperty("tag", tag);
        // The style books' button padding would make them taller than the row allows.
        button->setStyleSheet(QStringLiteral(
            "QPushButton { min-height: 0px; padding-top: 0px; padding-bottom: 0px; }"));
        // A fixed 120x32 size, so place() positions the buttons with move() alone.
        button->setFixedSize(kButtonWidth, kButtonHeight);
    }
    // The tag is captured by value, so each row reports its own index.
    connect(open_, &QPushButton::clicked, this, [this, tag] { emit openClicked(tag); });
    connect(remove_, &QPushButton::clicked, this, [this, tag] { emit removeClicked(tag); });
    // Laid out once for the initial size; resizeEvent repeats it.
    place();
}

void RecentDesignRow::setThumbnail(const QString& file) {
    // A null image leaves the thumbnail blank, because its paintEvent returns early.
    thumbnail_->setPicture(ReadThumbnailFile(file));
}

void RecentDesignRow::setTexts(const QString& name, const QString& size, const QString& date) {
    name_->setText(name);
    size_->setText(size);
    date_->setText(date);
}

void RecentDesignRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void RecentDesignRow::place() {
    const int w = width(), h = height();
    thumbnail_->setGeometry(0, kThumbnailMargin, kThumbnailWidth, h - 2 * kThumbnailMargin);
    // Clamped at 0: at a width of 300, 300-104-244 is -48, so the text gets 0 rather than a
    // negative width.
    const int textWidth = std::max(0, w - kTextLeft - kTextRightReserve);
    // Centres the 62-pixel block: at a height of 80, top is 9, so the lines start at 9, 33 and 53.
    const int top = (h - kTextBlockHeight) / 2;
    name_->place(kTextLeft, top, textWidth, 22);
    size_->place(kTextLeft, top + 24, textWidth, 18);
    date_->place(kTextLeft, top + 44, textWidth, 18);
    const int buttonTop = (h - kButtonHeight) / 2;
    // Right-aligned: at a width of 800, Remove sits at x 666 and Open at 542, both vertically
    // centred.
    const int removeLeft = w - kRightMargin - kButtonWidth;
    remove_->move(removeLeft, buttonTop);
    open_->move(removeLeft - kButtonGap - kButtonWidth, buttonTop);
}

}  // namespace loomgate

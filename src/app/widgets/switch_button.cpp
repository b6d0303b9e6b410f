/*
 * Draws the on/off switch as a track centred in a fixed-size widget, with room around it for a
 * focus ring. The knob sits on the left when unchecked and on the right when checked. enterEvent
 * and leaveEvent set hovered_ and call update(), and paintEvent reads hovered_ to lighten the
 * fill.
 */
#include "app/widgets/switch_button.h"

#include <QPainter>
#include <QPainterPath>

namespace loomgate {

namespace {
constexpr int kTrackWidth = 44;
constexpr int kTrackHeight = 24;
// The focus ring is drawn 2 px outside the track, so a 3 px margin on each side keeps it inside
// the hinted size of 50 by 30.
constexpr int kFocusMargin = 3;
}  // namespace

SwitchButton::SwitchButton(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SwitchButton::sizeHint() const {
    return {kTrackWidth + 2 * kFocusMargin, kTrackHeight + 2 * kFocusMargin};
}

void SwitchButton::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SwitchButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void SwitchButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track((width() - kTrackWidth) / 2.0, (height() - kTrackHeight) / 2.0, kTrackWidth,
                       kTrackHeight);
    const qreal radius = kTrackHeight / 2.0;

    if (hasFocus()) {
        p.setPen(QPen(focusColor_, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(track.adjusted(-2, -2, 2, 2), radius + 2, radius + 2);
    }

    QColor fill = isChecked() ? trackOnColor_ : trackOffColor_;
    // lighter(112) brightens the fill by 12 percent; a disabled switch ignores hover and is drawn
    // at 40 percent opacity instead.
    if (hovered_ && isEnabled()) fill = fill.lighter(112);
    if (!isEnabled()) fill.setAlphaF(0.4);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(track, radius, radius);

    // The 18 px knob leaves 3 px of track on every side, so on the 44 px track it sits at left+3,
    // or 20 px further right at right-3-18 when checked.
    const qreal knob = kTrackHeight - 6;
    const qreal x = isChecked() ? track.right() - 3 - knob : track.left() + 3;
    QColor knobFill = knobColor_;
    if (!isEnabled()) knobFill.setAlphaF(0.6);
    p.setBrush(knobFill);
    p.drawEllipse(QRectF(x, track.top() + 3, knob, knob));
}

}  // namespace loomgate

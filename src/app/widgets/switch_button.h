// An on/off switch: a checkable button drawn as a track with a sliding knob. Its colours come
// from the style sheet (qproperty-trackOnColor and friends).
#pragma once

#include <QAbstractButton>
#include <QColor>

namespace loomgate {

class SwitchButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(QColor trackOnColor MEMBER trackOnColor_ DESIGNABLE true)
    Q_PROPERTY(QColor trackOffColor MEMBER trackOffColor_ DESIGNABLE true)
    Q_PROPERTY(QColor knobColor MEMBER knobColor_ DESIGNABLE true)
    Q_PROPERTY(QColor focusColor MEMBER focusColor_ DESIGNABLE true)

  public:
    explicit SwitchButton(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    QColor trackOnColor_{0x3d, 0x8b, 0xd8};
    QColor trackOffColor_{0x8a, 0x93, 0x9c};
    QColor knobColor_{Qt::white};
    QColor focusColor_{0x7c, 0xc4, 0xff};
    bool hovered_ = false;
};

}  // namespace loomgate

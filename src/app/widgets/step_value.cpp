/*
 * A value label between a minus and a plus tool button. The value is stored unclamped; when
 * withinBounds is set, it is shown and stepped from its clamped form. A click steps through
 * SteppedValue with the current rule, shows the result, then emits valueStepped.
 */
#include "app/widgets/step_value.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include <algorithm>

namespace loomgate {

namespace {
// `name` is what the button says to a screen reader and in its tool tip ("<" says nothing).
QToolButton* StepButton(const char* text, const char* name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setText(QString::fromLatin1(text));
    button->setAccessibleName(QString::fromLatin1(name));
    button->setToolTip(QString::fromLatin1(name));
    button->setProperty("class", QStringLiteral("stepButton"));
    // Holding a button emits clicked repeatedly, and each repeat steps once.
    button->setAutoRepeat(true);
    return button;
}
}  // namespace

StepValue::StepValue(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    minus_ = StepButton("<", "Less", this);
    label_ = new QLabel(this);
    label_->setAlignment(Qt::AlignCenter);
    label_->setMinimumSize(52, 0);
    label_->setProperty("class", QStringLiteral("valueLabel"));
    plus_ = StepButton(">", "More", this);
    layout->addWidget(minus_);
    layout->addWidget(label_);
    layout->addWidget(plus_);
    connect(minus_, &QToolButton::clicked, this, [this] { step(StepDirection::Minus); });
    connect(plus_, &QToolButton::clicked, this, [this] { step(StepDirection::Plus); });
}

void StepValue::setRule(const StepRule& rule) {
    rule_ = rule;
    // Shows the current value again under the new rule: its decimals and, within bounds, its
    // clamp.
    setValue(value_);
}

void StepValue::setShowsWithinBounds(bool within) {
    withinBounds_ = within;
    setValue(value_);
}

void StepValue::setValue(double value) {
    value_ = value;
    // Only the shown text is clamped: with bounds 0..10, setValue(12) keeps 12 but shows 10.
    const double shown = withinBounds_ ? std::clamp(value_, rule_.lower, rule_.upper) : value_;
    label_->setText(FormatSettingValue(shown, rule_.decimals));
}

void StepValue::step(StepDirection direction) {
    // Steps from the shown value, so 12 above an upper bound of 10 is stepped from 10, not 12.
    const double from = withinBounds_ ? std::clamp(value_, rule_.lower, rule_.upper) : value_;
    setValue(SteppedValue(from, rule_, direction));
    // Emitted only for button steps, after the label is updated; setValue itself emits nothing.
    emit valueStepped(value_);
}

QString StepValue::minusName() const { return minus_->objectName(); }
void StepValue::setMinusName(const QString& name) { minus_->setObjectName(name); }
QString StepValue::valueName() const { return label_->objectName(); }
void StepValue::setValueName(const QString& name) { label_->setObjectName(name); }
QString StepValue::plusName() const { return plus_->objectName(); }
void StepValue::setPlusName(const QString& name) { plus_->setObjectName(name); }

}  // namespace loomgate

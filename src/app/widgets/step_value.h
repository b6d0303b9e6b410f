// A number the user changes in steps: "<", the value as the settings page shows it, ">". One
// press moves the shown value by the rule's step and keeps it within the rule's bounds; the
// value kept is then the one shown. A value set from outside is kept as it is (and shown
// rounded) until the first press. The object names of the three controls come from the form.
#pragma once

#include <QString>
#include <QWidget>

#include "app/settings_steps.h"

class QLabel;
class QToolButton;

namespace loomgate {

class StepValue : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString minusName READ minusName WRITE setMinusName)
    Q_PROPERTY(QString valueName READ valueName WRITE setValueName)
    Q_PROPERTY(QString plusName READ plusName WRITE setPlusName)

  public:
    explicit StepValue(QWidget* parent = nullptr);

    void setRule(const StepRule& rule);
    const StepRule& rule() const { return rule_; }

    double value() const { return value_; }
    // Shows (and steps from) the value kept within the rule's bounds, while a value set from
    // outside is kept as it is until the first press.
    void setShowsWithinBounds(bool within);
    // Shows `value`; no signal.
    void setValue(double value);

    // One press of "<" or ">": the shown value moved by one step, within the bounds; then
    // valueStepped.
    void step(StepDirection direction);

    QToolButton* minusButton() const { return minus_; }
    QLabel* valueLabel() const { return label_; }
    QToolButton* plusButton() const { return plus_; }

    QString minusName() const;
    void setMinusName(const QString& name);
    QString valueName() const;
    void setValueName(const QString& name);
    QString plusName() const;
    void setPlusName(const QString& name);

  signals:
    // The user changed the value with a button.
    void valueStepped(double value);

  private:
    StepRule rule_{1.0, 0.0, 0.0, 0};
    double value_ = 0.0;
    bool withinBounds_ = false;
    QToolButton* minus_;
    QLabel* label_;
    QToolButton* plus_;
};

}  // namespace loomgate

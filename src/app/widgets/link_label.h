// A label that acts as a link: hand pointer, reachable with Tab, opened with a click, Return,
// Enter or Space.
#pragma once

#include <QLabel>

namespace loomgate {

class LinkLabel : public QLabel {
    Q_OBJECT

  public:
    explicit LinkLabel(QWidget* parent = nullptr);

  signals:
    void clicked();

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace loomgate

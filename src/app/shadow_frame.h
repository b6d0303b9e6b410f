// The progress overlay: laid over the whole window while a long operation runs, it dims the
// window and shows one line of text, a progress bar and the operation's own button ("Stop").
#pragma once

#include <QWidget>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

namespace loomgate {

class TframeShadow : public QWidget {
    Q_OBJECT

  public:
    // Covers `parent` and follows its size; hidden at start.
    explicit TframeShadow(QWidget* parent);

    // Visibility, the text, whether the bar shows; the bar goes back to 0 and the text band
    // shows only with a text.
    void showShadowProgress(bool isVisible, bool isProgressVisible, const QString& info);
    // The bar (unless `percent` is -1) and the text (unless `info` is empty).
    void SetShadowProgress(float percent, const QString& info);
    // The operation's button (the generation's "Stop"), taken in by the overlay: it lies in the
    // overlay's parent just above the overlay, centred under the bar, so that it is in sight and
    // takes clicks at every window size while everything else is dimmed. Its owner shows and
    // hides it; it is laid out and raised with the overlay.
    void setActionButton(QPushButton* button);
    QPushButton* actionButton() const { return action_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void arrange();

    QWidget* rectShadow_;
    QWidget* band_;
    QFrame* rectShadowInfo_;
    QLabel* lblShadowInfo_;
    QFrame* rectShadowProgress_;
    QProgressBar* progressShadow_;
    QPushButton* action_ = nullptr;
};

}  // namespace loomgate

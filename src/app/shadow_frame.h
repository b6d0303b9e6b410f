// The progress overlay: laid over the whole window while a long operation runs, it dims the
// window and shows one line of text and a progress bar.
#pragma once

#include <QWidget>

class QFrame;
class QLabel;
class QProgressBar;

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
};

}  // namespace loomgate

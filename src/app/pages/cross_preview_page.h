// The generation page (tabCrossPreview): the stitch preview, the cross size and the create
// buttons.
#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class CrossPreviewPage;
}

namespace loomgate {

class AppContext;

class CrossPreviewPage : public QWidget {
    Q_OBJECT

  public:
    explicit CrossPreviewPage(AppContext& context, QWidget* parent = nullptr);
    ~CrossPreviewPage() override;

    // Idle state: "Stop" and the busy indicator hidden.
    void ShowIdle();

  private:
    AppContext& context_;
    std::unique_ptr<Ui::CrossPreviewPage> ui_;
};

}  // namespace loomgate

// The open page (tabOpenFile): the button that opens a design from a folder and the list of
// recently opened designs.
#pragma once

#include <QWidget>

#include <memory>

class QListWidget;
class QPushButton;

namespace Ui {
class OpenFilePage;
}

namespace loomgate {

class AppContext;

class OpenFilePage : public QWidget {
    Q_OBJECT

  public:
    explicit OpenFilePage(AppContext& context, QWidget* parent = nullptr);
    ~OpenFilePage() override;

    QPushButton* openButton() const;
    QListWidget* recentList() const;

  private:
    AppContext& context_;
    std::unique_ptr<Ui::OpenFilePage> ui_;
};

}  // namespace loomgate

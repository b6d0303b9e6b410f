// The design page (tabImage): the design picture and its colour table.
#pragma once

#include <QWidget>

#include <memory>

class QPushButton;
class QTableWidget;

namespace Ui {
class ImagePage;
}

namespace loomgate {

class AppContext;

class ImagePage : public QWidget {
    Q_OBJECT

  public:
    explicit ImagePage(AppContext& context, QWidget* parent = nullptr);
    ~ImagePage() override;

    QPushButton* generationButton() const;
    QTableWidget* colorTable() const;

    // The colour table's width: with colour names 460 px and the "Name" column 165 px, without
    // 295 px and the "Name" column hidden.
    void SetTableSize(bool withColorNames);

  private:
    AppContext& context_;
    std::unique_ptr<Ui::ImagePage> ui_;
};

}  // namespace loomgate

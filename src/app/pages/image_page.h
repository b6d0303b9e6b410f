// The design page (tabImage): the design picture and its colour table, following the loaded
// design.
#pragma once

#include <QImage>
#include <QWidget>

#include <memory>

#include "core/design/design.h"

class QPushButton;
class QTableView;

namespace Ui {
class ImagePage;
}

namespace loomgate {

class AppContext;
class ColorCellDelegate;
class ColorTableModel;

class ImagePage : public QWidget {
    Q_OBJECT

  public:
    explicit ImagePage(AppContext& context, QWidget* parent = nullptr);
    ~ImagePage() override;

    QPushButton* generationButton() const;
    QTableView* colorTable() const;
    ColorTableModel* colorModel() const { return model_; }
    ColorCellDelegate* colorDelegate() const { return delegate_; }

    // The colour table's width: with colour names 460 px and the "Name" column 165 px, without
    // 295 px and the "Name" column hidden.
    // Columns whose translated caption is wider than their designed width grow, and the table
    // with them.
    void setTableSize(bool withColorNames);
    // Texts of the colour table in black (the bright style) or in the style's text colour.
    void setBrightTable(bool bright);

    // The button that sends the design file to the mobile companion application (hidden).
    QPushButton* sendButton() const;

  private:
    // Shows the loaded design: its picture, and its colours in the colour table, which becomes
    // visible.
    void showDesign();
    // Without a design: the hint how to open one instead of the picture, the generation button
    // disabled.
    void showNoDesign();
    void fitColumns();

    AppContext& context_;
    std::unique_ptr<Ui::ImagePage> ui_;
    ColorTableModel* model_;
    ColorCellDelegate* delegate_;
    bool withColorNames_ = false;
};

}  // namespace loomgate

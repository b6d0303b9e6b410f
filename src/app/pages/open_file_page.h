// The open page (tabOpenFile): the button that opens a design from a folder and the list of
// recently opened designs.
#pragma once

#include <QWidget>

#include <memory>

class QListView;
class QPushButton;

namespace Ui {
class OpenFilePage;
}

namespace loomgate {

class AppContext;
class RecentDesignRow;
class RecentDesignsModel;

class OpenFilePage : public QWidget {
    Q_OBJECT

  public:
    explicit OpenFilePage(AppContext& context, QWidget* parent = nullptr);
    ~OpenFilePage() override;

    QPushButton* openButton() const;
    QListView* recentList() const;
    RecentDesignsModel* recentModel() const { return model_; }
    // The row widget of entry `index` (nullptr when there is none).
    RecentDesignRow* row(int index) const;

    // Drops the entries whose design files are gone (with their thumbnails) and rebuilds the
    // rows. Throws FileSaveError when a thumbnail cannot be deleted; the rows are rebuilt then
    // all the same.
    void RefreshRecentList();
    // Sets the size and date lines of the existing rows again in the current language, without
    // building the rows anew (their buttons follow the window's translation).
    void retranslateRows();
    // Asks whether entry `index` shall be removed and removes it, with its thumbnail, when the
    // user agrees. Nothing happens for an index outside the list. A thumbnail that cannot be
    // deleted keeps the entry and is reported in a message box.
    void RemoveRecent(int index);

  signals:
    // The user wants to open a recent design (its "Open" button or a double click on its row).
    void recentDesignChosen(const QString& path);

  private:
    // Puts the loaded design at the top of the recent designs and refreshes the list.
    void putLoadedDesignFirst();
    void showError(const QString& message);
    void rebuildRows();
    void openRecent(int index);

    AppContext& context_;
    std::unique_ptr<Ui::OpenFilePage> ui_;
    RecentDesignsModel* model_;
};

}  // namespace loomgate

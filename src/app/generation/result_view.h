// The tables of a run's result on the generation page: the pieces written (with the total row)
// and the threads of the selected piece in sewing order under their caption. It is fed one
// RunRecord; the page shows the rest of the selection (the map, the picture, the size).
#pragma once

#include <QImage>
#include <QLocale>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>

#include "app/generation/run_record.h"
#include "core/run/generation_run.h"

namespace Ui {
class ResultView;
}

namespace loomgate {

class PieceTableModel;
class PieceThreadsModel;

// The caption of the threads of the selected piece.
inline constexpr const char* kThreadsOfText = "Threads of %1 in sewing order";

class ResultView : public QWidget {
    Q_OBJECT

  public:
    explicit ResultView(QWidget* parent = nullptr);
    ~ResultView() override;

    // Translates a base text into the window's language (by default: none).
    void setTranslate(std::function<QString(const QString&)> translate);

    // Shows the pieces `record`'s run wrote, with their small pictures by piece number; no piece
    // is selected yet.
    void showRecord(const RunRecord& record, std::map<int, QImage> thumbnails);
    void clear();
    bool hasResult() const;
    // The piece selected (-1: none).
    int selectedPiece() const { return selected_; }
    // The piece of `row`, or null (the total row, out of range); the last row's piece.
    const PieceReport* pieceAt(int row) const;
    const PieceReport* lastPiece() const;
    // Selects piece k: its row, its threads and their caption. Returns it, or null (nothing
    // changes then) when the result has no piece k.
    const PieceReport* selectPiece(int k);
    // Divides the tables for `width`: each as wide as its columns read first need (a piece's
    // file and stitches, the number of a thread and the thread to load), the rest three to two.
    // Until the user moves the divider, the view divides itself so again when resized.
    void divide(int width);
    // The texts built from the result again, in the language now set, its numbers in `locale`'s
    // form.
    void retranslate(const QLocale& locale);

    PieceTableModel* piecesModel() const { return pieces_; }
    PieceThreadsModel* threadsModel() const { return threads_; }

  signals:
    // The user chose piece k's row.
    void pieceChosen(int k);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void rowChanged();
    void showThreadsHead();
    QString translated(const QString& text) const;

    std::unique_ptr<Ui::ResultView> ui_;
    std::function<QString(const QString&)> translate_;
    PieceTableModel* pieces_ = nullptr;
    PieceThreadsModel* threads_ = nullptr;
    bool machineMatched_ = true;  // the run matched machine threads (PES, JEF)
    bool ownThreads_ = false;     // a stitcher's chart made the result
    int selected_ = -1;
    bool dividedByUser_ = false;  // the user moved the divider between the tables
};

}  // namespace loomgate

// The loaded design of the window, in one place: the design with its symbol and palette model
// and colour list, the file it was opened from, its picture and its thumbnail. Whoever shows
// something of it (the design page, the footer, the caption, the recent list) follows
// designChanged; whoever needs it (the generation page, the device link) reads it here.
#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <memory>

#include "qt/design/open_design.h"

namespace loomgate {

// A design opened into new objects (app/design_opening.h), ready to become the loaded one.
struct PreparedDesign {
    OpenedDesign opened;  // read, colour table built and counted
    QString path;         // the design file (for an .xml document: the file unpacked from it)
    QImage picture;       // the design picture
    QString thumbnail;    // the thumbnail's file name in the thumbnails folder, already written;
                          // empty when it could not be written
    QString thumbnailProblem;  // why there is no thumbnail (empty when there is one)
};

class DesignSession : public QObject {
    Q_OBJECT

  public:
    explicit DesignSession(QObject* parent = nullptr);
    ~DesignSession() override;

    // Whether a design has been opened.
    bool isLoaded() const { return design_ != nullptr; }
    // The loaded design; null until the first design is opened.
    const OpenedDesign* design() const { return design_.get(); }
    // The design file (for an .xml document: the file unpacked from it); empty before the first.
    const QString& path() const { return path_; }
    // The design picture and the thumbnail's file name in the thumbnails folder.
    const QImage& picture() const { return picture_; }
    const QString& thumbnail() const { return thumbnail_; }
    // Why the design has no thumbnail (empty when it has one).
    const QString& thumbnailProblem() const { return thumbnailProblem_; }

    // Makes `prepared` the loaded design and emits designChanged. A picture the new file does
    // not hold (source or ghost picture) keeps the one read last.
    void replace(PreparedDesign prepared);

  signals:
    // Another design is loaded.
    void designChanged();

  private:
    std::unique_ptr<OpenedDesign> design_;
    QString path_;
    QImage picture_;
    QString thumbnail_;
    QString thumbnailProblem_;
};

}  // namespace loomgate

// One row of the recent designs list: the thumbnail, the name, size and date lines, and the
// buttons "Open" and "Remove" (their "tag" property is the row's index).
#pragma once

#include <QFont>
#include <QImage>
#include <QString>
#include <QWidget>

class QPushButton;

namespace loomgate {

// One line of text in a font of its own size, cut with "..." when too long. Its text is data
// (a file name, a size), so it has no "text" property for the window's translation to touch.
class TextLine : public QWidget {
    Q_OBJECT

  public:
    TextLine(int pixelSize, QWidget* parent = nullptr);
    void setText(const QString& text);
    // Puts the line into the given place, taller when the font needs it.
    void place(int left, int top, int width, int height);
    const QString& text() const { return text_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString text_;
    QFont font_;
};

// The thumbnail, scaled to fit its place.
class ThumbnailView : public QWidget {
    Q_OBJECT

  public:
    explicit ThumbnailView(QWidget* parent = nullptr);
    void setPicture(const QImage& picture);
    const QImage& picture() const { return picture_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QImage picture_;
};

class RecentDesignRow : public QWidget {
    Q_OBJECT

  public:
    // The buttons carry their base texts "Open" and "Remove"; the window translates them.
    explicit RecentDesignRow(int tag, QWidget* parent = nullptr);

    void setThumbnail(const QString& file);
    void setTexts(const QString& name, const QString& size, const QString& date);

    ThumbnailView* thumbnail() const { return thumbnail_; }
    TextLine* nameLine() const { return name_; }
    TextLine* sizeLine() const { return size_; }
    TextLine* dateLine() const { return date_; }
    QPushButton* openButton() const { return open_; }
    QPushButton* removeButton() const { return remove_; }

  signals:
    void openClicked(int tag);
    void removeClicked(int tag);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void place();

    ThumbnailView* thumbnail_;
    TextLine* name_;
    TextLine* size_;
    TextLine* date_;
    QPushButton* open_;
    QPushButton* remove_;
};

}  // namespace loomgate

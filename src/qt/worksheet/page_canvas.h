// Drawing on a page of the worksheet in millimetres from the page's top-left corner: texts in
// boxes (elided when too long), lines and boxes, and a table's cells and columns.
#pragma once

#include <QColor>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

namespace loomgate {

// Pixels per inch of the PDF's drawing; every length is given in millimetres and converted.
inline constexpr int kWorksheetResolution = 600;
// No text of the worksheet is smaller: Canvas::text draws a smaller size at this one.
inline constexpr double kMinTextPoints = 8.0;

class Canvas {
  public:
    explicit Canvas(QPainter& painter) : p_(painter) {}

    static double px(double mm) { return mm * kWorksheetResolution / 25.4; }
    static QPointF at(double x, double y) { return {px(x), px(y)}; }
    static QRectF rect(double x, double y, double w, double h) {
        return {px(x), px(y), px(w), px(h)};
    }
    QPainter& painter() { return p_; }

    // Text in a box, elided at the right when it does not fit; at least kMinTextPoints.
    void text(double x, double y, double w, double h, const QString& text, double points,
              bool bold = false, int align = Qt::AlignLeft | Qt::AlignVCenter,
              QColor color = Qt::black);
    // Text wrapped at word breaks to lines of width `w` from (x, y); returns its height.
    double paragraph(double x, double y, double w, const QString& text, double points,
                     bool bold = false);
    // The width of a text in millimetres.
    double textWidth(const QString& text, double points, bool bold) const;
    void line(double x1, double y1, double x2, double y2, double widthMm, QColor color,
              Qt::PenStyle style = Qt::SolidLine);
    void box(double x, double y, double w, double h, QColor fill, QColor edge = Qt::black,
             double edgeMm = 0.2);

  private:
    QPainter& p_;
};

// One cell of a table: its text and, before it, a swatch of a thread's colour.
struct Cell {
    Cell(QString text, std::optional<QColor> swatch = std::nullopt)
        : text(std::move(text)), swatch(swatch) {}
    QString text;
    std::optional<QColor> swatch;
};

struct Column {
    Column(QString title, double width, int align = Qt::AlignLeft)
        : title(std::move(title)), width(width), align(align) {}
    QString title;
    double width = 0;
    int align = Qt::AlignLeft;
};

}  // namespace loomgate

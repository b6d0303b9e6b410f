// The drawing of one worksheet, page by page, shared by the files that draw its parts: the
// overview and the piece pages (worksheet_pages.cpp), a piece's sheet with its own template and
// the thread sequence in column groups (piece_sheet.cpp) and the placement templates
// (template_layout.cpp). Only the worksheet's own sources include this.
#pragma once

#include <QColor>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

#include "core/run/fabric_size.h"
#include "qt/worksheet/page_canvas.h"
#include "qt/worksheet/worksheet.h"

namespace loomgate::worksheet_drawing {

// The space between groups of a table's columns side by side, and between a piece's template
// and its details, in millimetres.
inline constexpr double kSequenceGapMm = 5.0;

QString Duration(double seconds);
QString FromUtf8(const std::string& text);
// The non-empty parts, separated by spaces.
QString Joined(std::initializer_list<const std::string*> parts);
// The colour of the stitcher's own thread, none without a chart.
std::optional<QColor> OwnSwatch(const TStitchColorInfo& c);
QColor Opaque(TAlphaColor color);
// "B" for row 1, "AA" for row 26.
QString RowName(int row);

class Document {
  public:
    Document(const GenerationRequest& request, const GenerationResult& result,
             const WorksheetTexts& texts, QPdfWriter& writer);

    // The pages request.settings.FWorksheetPages asks for: the overview and the piece pages
    // (unless templates only), each piece's template on its own sheet where every piece's fits
    // there with its details, else the templates after the piece pages (unless no templates).
    void draw();

  private:
    QString t(const char* base) const {
        const QString text = QString::fromUtf8(base);
        return texts_.value(text, text);
    }

    void newPage() {
        if (pageStarted_) writer_.newPage();
        pageStarted_ = true;
    }

    double designWidthMm() const { return request_.design.width * cross_; }
    double designHeightMm() const { return request_.design.height * cross_; }

    // A number as printed: "12.5" (one decimal unless said otherwise), "12,5" in German.
    QString decimal(double value, int decimals = 1) const;
    // A difference as the tables show it: "3.2", and "12.3 *" above kPoorMatchDeltaE (the note
    // under the table says what the mark means).
    QString deltaEText(double deltaE) const;
    QString matchingText() const;
    // The stitcher's own thread: "brand number name"; empty without a chart.
    static QString ownText(const TStitchColorInfo& c);
    // The machine's difference is shown for the formats whose threads were matched to a
    // machine chart (PES, PEC, JEF), not for those of the design's own colours.
    bool machineMatched() const;
    // Under a table with a poor match: what its mark means.
    double poorMatchNote(double y, bool any);
    QString hoopText() const;
    QString pieceName(const PieceReport& piece) const;
    // A list of "label: value" lines from `y`, `lineMm` apart (0: 0.6 mm a point); returns the
    // y below them.
    double facts(double x, double y, double labelW, double valueW,
                 const std::vector<std::pair<QString, QString>>& rows, double points = 9,
                 double lineMm = 0);
    // A table with its heading from `y`, continued on new pages as needed; returns the y below.
    // Its rows are `rowMm` tall.
    double table(double y, const QString& heading, const std::vector<Column>& columns,
                 const std::vector<std::vector<Cell>>& rows, double rowMm = 5.5);
    // The design picture, or the part of it that piece `rect` covers, fitted into the box.
    // Returns the rectangle it was drawn in (millimetres).
    QRectF picture(const QRectF& box, const std::optional<PieceRect>& piece = std::nullopt);

    // worksheet_pages.cpp
    void overview();
    // The design's picture with the pieces' outlines from `y`, each numbered where all numbers
    // fit at kMinTextPoints, else with a key of the pieces' grid; returns the y below.
    double pieceMap(double y);
    // What to cut and how to sew the pieces, numbered steps from `y`; returns the y below.
    double howTo(double y, const FabricSize& fabric);
    const PieceReport* pieceAt(std::int32_t x, std::int32_t y) const;
    QString neighbours(const PieceRect& r) const;
    // A piece's page without its template: picture, facts and thread sequence.
    void piecePage(const PieceReport& piece);
    // The facts of a piece's page: file, size, hoop, centre, neighbours, counts, time.
    std::vector<std::pair<QString, QString>> pieceFacts(const PieceReport& piece) const;

    // piece_sheet.cpp
    // Where a piece's sheet puts its template (page millimetres) showing `window` (design
    // millimetres: the cell, its cutting frame and a few millimetres around), the facts and the
    // thread sequence (the room right of the template and below it).
    struct SheetLayout {
        QRectF box;
        QRectF window;
        QRectF right;
        QRectF below;
        bool factsBelow = true;
    };
    // None when the template does not fit the page with room for the details beside or below.
    std::optional<SheetLayout> sheetLayout(const PieceReport& piece) const;
    // A piece's page with its placement template at full size.
    void pieceSheet(const PieceReport& piece, const SheetLayout& layout);
    // What a piece's own template shows of the design (millimetres): its cell, its cutting
    // frame and a few millimetres of its neighbours.
    QRectF templateWindow(const PieceReport& piece) const;
    // That template at full size in `box` (page millimetres): the design faint, the piece's
    // marks and labels.
    void ownTemplate(const PieceReport& piece, const QRectF& box, const QRectF& window);
    // The pieces' own templates packed whole onto pages, several to a page where they fit, in
    // piece order, the first page with an index of the pieces on each. Drawn only when that
    // takes fewer pages than `tilePages`; returns whether it did.
    bool packedTemplates(int tilePages);
    // The thread sequence of a piece in the first of `choices` (groups of columns side by side)
    // that holds all its rows (the last one, continued on next pages, when none does).
    void threadSequence(const PieceReport& piece, const std::vector<std::vector<QRectF>>& choices);

    // template_layout.cpp
    // The templates: the design's area (with room for the cutting frames) cut into tiles of the
    // area below the band of each page.
    void templates();
    void templateHeader(const QString& name, int row, int col, int number, int count, double x0,
                        double y0, double w, double h, const QStringList& overlaps);
    // A strip the next page overlaps, shaded, with alignment marks along its middle (added to
    // `obstacles`); `vertical` for a strip along the page's left or right side.
    void overlapStrip(const QRectF& strip, bool vertical, std::vector<QRectF>& obstacles);
    // A piece's marks on the templates, in design millimetres.
    struct PieceMarks {
        QRectF cell;      // the piece's cells
        QRectF sewn;      // the area its stitch file covers
        QPointF centre;   // under the hoop's centre
        double arm = 0;   // the crosshair's arms
        QPolygonF arrow;  // to the top of the hoop
    };
    PieceMarks pieceMarks(const PieceReport& piece) const;
    // The boxes of a piece's marks that labels keep clear of.
    static void addObstacles(const PieceMarks& marks, std::vector<QRectF>& obstacles);
    // The bars and the words asking to print at actual size: the bar across the page at
    // (x, y), the bar down the page in the left margin from `downY`.
    void scaleBars(double x, double y, double downY);
    // One piece's marks in design millimetres (the painter maps them onto the tile).
    void templatePiece(const PieceReport& piece, const PieceMarks& marks);
    // Its labels, on the page showing design millimetres `window` that has its crosshair:
    // inside the piece and the page, clear of `obstacles` (every piece's marks).
    void templateLabels(const PieceReport& piece, const PieceMarks& marks, const QRectF& window,
                        const std::vector<QRectF>& obstacles);

    const GenerationRequest& request_;
    const GenerationResult& result_;
    const WorksheetTexts& texts_;
    QPdfWriter& writer_;
    QPainter painter_;
    Canvas canvas_;
    const double cross_;
    const QLocale locale_;
    double pageW_ = 0;
    double pageH_ = 0;
    double contentW_ = 0;
    double frameDistance_ = 0;
    QImage picture_;
    int pictureCell_ = 2;
    bool pageStarted_ = false;
};

}  // namespace loomgate::worksheet_drawing

/*
 * Holds the Document's setup and the drawing helpers shared by the worksheet's page code: numbers
 * formatted in the run's locale, translated texts, label and value lists, tables that continue
 * over pages, and the scaled design picture. The constructor reads the page size from the writer's
 * layout, derives the content width and the cutting-frame distance, and renders the design picture
 * once, at a cell size chosen to stay near a pixel budget. draw() chooses which kinds of page
 * appear, and painter_.end() closes the output. The helpers take and return a y position in
 * millimetres, so callers stack blocks down a page.
 */
#include "qt/worksheet/worksheet_document.h"

#include <QPageLayout>

#include <algorithm>
#include <cmath>

#include "core/convert/color_difference.h"
#include "core/convert/plan_conversion.h"
#include "core/util/file_names.h"
#include "core/writers/stitch_formats.h"
#include "qt/picture/design_picture.h"
#include "qt/translation/number_locale.h"

namespace loomgate::worksheet_drawing {

namespace {

// The largest design picture the worksheet embeds.
constexpr double kMaxPicturePixels = 4.0e6;

}  // namespace

QString Duration(double seconds) { return QString::fromStdString(FormatDuration(seconds)); }

QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

// Every pointer must be non-null. Empty parts are dropped before joining, so no double spaces
// appear: brand "X", number "" and name "Y" give "X Y".
QString Joined(std::initializer_list<const std::string*> parts) {
    QStringList list;
    for (const std::string* part : parts)
        if (!part->empty()) list << FromUtf8(*part);
    return list.join(QLatin1Char(' '));
}

// Masking to the low 24 bits drops any alpha byte in the stored value, so the swatch is always
// opaque, as in Opaque below.
std::optional<QColor> OwnSwatch(const TStitchColorInfo& c) {
    if (!c.ownThread) return std::nullopt;
    return QColor::fromRgb(c.ownThread->color & 0xFFFFFFu);
}

QColor Opaque(TAlphaColor color) { return QColor::fromRgb(color & 0xFFFFFFu); }

// This is bijective base 26 on row + 1. Row 0 gives r = 1, which gives "A". Row 25 gives r = 26,
// so (26 - 1) % 26 = 25 is "Z" and (26 - 1) / 26 = 0 stops the loop. Row 26 gives r = 27, whose
// last letter is "A" with r then 1, giving "AA". A row below 0 gives an empty name.
QString RowName(int row) {
    QString name;
    for (int r = row + 1; r > 0; r = (r - 1) / 26) name.prepend(QChar('A' + (r - 1) % 26));
    return name;
}

Document::Document(const GenerationRequest& request, const GenerationResult& result,
                   const WorksheetTexts& texts, QPdfWriter& writer)
    : request_(request),
      result_(result),
      texts_(texts),
      writer_(writer),
      painter_(&writer),
      canvas_(painter_),
      cross_(request.usedCrossSize),
      locale_(NumberLocale(QString::fromStdString(request.settings.FLanguageCode))) {
    // All layout is in millimetres. fullRect ignores margins, which BuildWorksheet sets to zero
    // anyway.
    const QSizeF page = writer.pageLayout().fullRect(QPageLayout::Millimeter).size();
    pageW_ = page.width();
    pageH_ = page.height();
    contentW_ = pageW_ - 2 * kWorksheetMarginMm;
    const auto& s = request.settings;
    // The cutting-frame distance counts only when frames are on and result.total exceeds 1.
    // Otherwise templates leave no room for a frame.
    frameDistance_ = s.FAddFrameAround && result.total > 1
                         ? (s.FAddFrameDistance ? kFrameDistanceMm : 0.0)
                         : 0.0;
    // The product is 64-bit so a large design cannot overflow int.
    const std::int64_t cells = std::int64_t{request.design.width} * request.design.height;
    // This aims at about kMaxPicturePixels. For example, 500 x 400 crosses make 200000 cells, and
    // sqrt(4e6 / 200000) = sqrt(20) truncates to 4 pixels a cross. A design with no cells gets 2.
    int cell = cells > 0 ? static_cast<int>(std::sqrt(kMaxPicturePixels / cells)) : 2;
    // The cell is rounded down to even, then held between 2 and kDesignPictureCellSize. For
    // example, 5 becomes 4, and 1 becomes 0 and is then raised to 2.
    cell = std::clamp(cell - cell % 2, 2, kDesignPictureCellSize);
    picture_ = BuildDesignPicture(request.design, cell);
    pictureCell_ = cell;
}

void Document::draw() {
    const WorksheetPages pages = request_.settings.FWorksheetPages;
    // One sheet a hooping: each piece's page carries its template when every piece's fits there.
    std::vector<std::optional<SheetLayout>> sheets;
    // shared starts true only for a full worksheet with at least one written piece. It turns false
    // at the first written piece whose template does not fit, and after that no later piece gets a
    // layout computed.
    bool shared = pages == WorksheetPages::All && result_.written > 0;
    for (const PieceReport& piece : result_.pieces) {
        sheets.push_back(piece.written && shared ? sheetLayout(piece) : std::nullopt);
        shared &= !piece.written || sheets.back().has_value();
    }
    if (pages != WorksheetPages::TemplatesOnly) {
        overview();
        // If shared is still true here, every written piece got a layout in the loop above, so
        // *sheets[i] has a value for each one reached.
        for (std::size_t i = 0; i < result_.pieces.size(); ++i) {
            const PieceReport& piece = result_.pieces[i];
            if (!piece.written) continue;
            if (shared) pieceSheet(piece, *sheets[i]);
            else piecePage(piece);
        }
    }
    // Separate template pages come for TemplatesOnly, or for All when some template did not fit;
    // any other setting draws none.
    if (pages == WorksheetPages::TemplatesOnly || (pages == WorksheetPages::All && !shared))
        templates();
    // Ending the painter finishes the PDF output while the writer still exists.
    painter_.end();
}

QString Document::decimal(double value, int decimals) const {
    return locale_.toString(value, 'f', decimals);
}

QString Document::deltaEText(double deltaE) const {
    QString text = decimal(deltaE, 1);
    // The comparison is strict, so a difference equal to kPoorMatchDeltaE gets no mark even though
    // it prints with one decimal.
    if (deltaE > kPoorMatchDeltaE) text += QStringLiteral(" *");
    return text;
}

QString Document::matchingText() const {
    return request_.settings.FThreadMatching == ThreadMatching::Perceptual
               ? t("Perceptual (CIEDE2000)")
               : t("Document");
}

QString Document::ownText(const TStitchColorInfo& c) {
    if (!c.ownThread) return {};
    const OwnThread& o = *c.ownThread;
    return Joined({&o.brand, &o.number, &o.name});
}

bool Document::machineMatched() const {
    return GetStitchFormat(request_.format).chart != ThreadTable::Design;
}

// With no marked row, y is returned unchanged. Otherwise the note starts 3 mm above y, inside the
// 4 mm gap that table() leaves under its last rule, and y moves down 3 mm.
double Document::poorMatchNote(double y, bool any) {
    if (!any) return y;
    canvas_.text(kWorksheetMarginMm, y - 3, contentW_, 5,
                 QStringLiteral("* \u0394E00 > 10: ") + t("no close thread"), 8, false);
    return y + 3;
}

QString Document::hoopText() const {
    const auto& s = request_.settings;
    QString text = decimal(s.FMachineFrameSizeX) + QStringLiteral(" x ") +
                   decimal(s.FMachineFrameSizeY) + QStringLiteral(" mm");
    if (request_.rotateLeft) text += QStringLiteral(", ") + t("turned left");
    return text;
}

QString Document::pieceName(const PieceReport& piece) const {
    return QString::fromStdString(FileNamePart(piece.stitchFile));
}

// Labels are bold in a column labelW wide, with values plain beside them. With lineMm 0 the pitch
// is 0.6 mm a point, so the default 9 points gives 5.4 mm lines.
double Document::facts(double x, double y, double labelW, double valueW,
                       const std::vector<std::pair<QString, QString>>& rows, double points,
                       double lineMm) {
    const double line = lineMm > 0 ? lineMm : points * 0.6;
    for (const auto& [label, value] : rows) {
        canvas_.text(x, y, labelW, line, label, points, true);
        canvas_.text(x + labelW, y, valueW, line, value, points);
        y += line;
    }
    return y;
}

// The heading takes 8 mm, the column titles take one row with a 0.3 mm rule under them, and each
// row gets a thin grey rule.
double Document::table(double y, const QString& heading, const std::vector<Column>& columns,
                       const std::vector<std::vector<Cell>>& rows, double rowMm) {
    const double bottom = pageH_ - kWorksheetMarginMm;
    auto head = [&](bool continued) {
        canvas_.text(kWorksheetMarginMm, y, contentW_, 7,
                     continued
                         ? heading + QStringLiteral(" (") + t("continued") + QStringLiteral(")")
                         : heading,
                     12, true);
        y += 8;
        double x = kWorksheetMarginMm;
        for (const Column& c : columns) {
            canvas_.text(x + 1, y, c.width - 2, rowMm, c.title, 8, true,
                         c.align | Qt::AlignVCenter);
            x += c.width;
        }
        y += rowMm;
        canvas_.line(kWorksheetMarginMm, y, kWorksheetMarginMm + contentW_, y, 0.3, Qt::black);
    };
    head(false);
    for (const std::vector<Cell>& row : rows) {
        // The check comes before each row, so a row is never split. One that would cross the
        // bottom margin moves to a new page headed again and marked as continued.
        if (y + rowMm > bottom) {
            newPage();
            y = kWorksheetMarginMm;
            head(true);
        }
        double x = kWorksheetMarginMm;
        // Cells beyond the last column are ignored, and a short row leaves its last columns blank.
        for (std::size_t i = 0; i < columns.size() && i < row.size(); ++i) {
            const Cell& cell = row[i];
            double textX = x + 1;
            // The swatch is a 4 mm box inset 1 mm. The text moves 5.5 mm right and narrows, so it
            // still ends 1 mm before the column's edge.
            if (cell.swatch) {
                canvas_.box(x + 1, y + 1, 4, rowMm - 2, *cell.swatch, QColor(80, 80, 80), 0.15);
                textX += 5.5;
            }
            canvas_.text(textX, y, x + columns[i].width - 1 - textX, rowMm, cell.text, 8, false,
                         columns[i].align | Qt::AlignVCenter);
            x += columns[i].width;
        }
        y += rowMm;
        canvas_.line(kWorksheetMarginMm, y, kWorksheetMarginMm + contentW_, y, 0.1,
                     QColor(170, 170, 170));
    }
    // The extra 4 mm below the last rule is the space poorMatchNote draws into.
    return y + 4;
}

QRectF Document::picture(const QRectF& box, const std::optional<PieceRect>& piece) {
    QRect source(0, 0, picture_.width(), picture_.height());
    if (piece) {
        // The piece rectangle is in crosses, and multiplying by pictureCell_ gives picture pixels.
        // For example, X 10 and W 20 at a cell of 4 cover pixels 40 to 120.
        source = QRect(piece->X * pictureCell_, piece->Y * pictureCell_, piece->W * pictureCell_,
                       piece->H * pictureCell_);
    }
    // For an empty area, or a picture that was not built, nothing is drawn and the whole box is
    // returned.
    if (source.isEmpty() || picture_.isNull()) return box;
    // The smaller scale keeps the aspect ratio. The image is centred across the box and aligned to
    // its top, so callers continue below the returned rectangle rather than the box.
    const double scale = std::min(box.width() / source.width(), box.height() / source.height());
    const QSizeF size(source.width() * scale, source.height() * scale);
    const QRectF target(box.x() + (box.width() - size.width()) / 2, box.y(), size.width(),
                        size.height());
    canvas_.painter().drawImage(
        Canvas::rect(target.x(), target.y(), target.width(), target.height()), picture_, source);
    canvas_.box(target.x(), target.y(), target.width(), target.height(), QColor(),
                QColor(60, 60, 60), 0.2);
    return target;
}

}  // namespace loomgate::worksheet_drawing

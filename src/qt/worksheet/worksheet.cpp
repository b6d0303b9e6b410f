#include "qt/worksheet/worksheet.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "core/convert/color_difference.h"
#include "core/convert/plan_conversion.h"
#include "core/util/file_names.h"
#include "core/writers/stitch_formats.h"
#include "qt/picture/design_picture.h"

namespace loomgate {

namespace {

// Pixels per inch of the PDF's drawing; every length is given in millimetres and converted.
constexpr int kResolution = 600;
// The largest design picture the worksheet embeds.
constexpr double kMaxPicturePixels = 4.0e6;
constexpr const char* kFontFamily = "DejaVu Sans";

const char* const kTexts[] = {
    "Worksheet",
    "Design file",
    "Written",
    "Cross size",
    "Hoop",
    "turned left",
    "Size",
    "Pieces",
    "Stitches",
    "Color changes",
    "Trims",
    "Estimated sewing time",
    "at %1 stitches a minute",
    "Threads",
    "continued",
    "Palette",
    "Number",
    "Name",
    "Shown on the machine as",
    "Thread length",
    "Piece %1 (%2 of %3)",
    "File",
    "Centre",
    "from the design's top left corner",
    "Neighbours",
    "left",
    "right",
    "above",
    "below",
    "none",
    "Thread sequence",
    "Machine color",
    "Thread to load",
    "Time",
    "Placement template",
    "Page %1 (row %2, column %3), %4 of %5",
    "From the design's top left corner: x %1 to %2 mm, y %3 to %4 mm",
    "Print at 100 %, not fit to page: the bar must measure 100 mm",
    "Top of the hoop",
    "Join to page %1",
    "Thread matching",
    "Document",
    "Perceptual (CIEDE2000)",
    "Thread chart",
    "Your thread",
    "no close thread",
};

QString Mm(double value, int decimals = 1) { return QString::number(value, 'f', decimals); }

QString Duration(double seconds) { return QString::fromStdString(FormatDuration(seconds)); }

QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

// Year, month, day, hour, minute and second, zero-padded.
QStringList DateParts(const JefDateTime& d) {
    const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    return {QStringLiteral("%1").arg(d.year, 4, 10, QLatin1Char('0')),
            two(d.month),
            two(d.day),
            two(d.hour),
            two(d.minute),
            two(d.second)};
}

QString Joined(std::initializer_list<const std::string*> parts) {
    QStringList list;
    for (const std::string* part : parts)
        if (!part->empty()) list << FromUtf8(*part);
    return list.join(QLatin1Char(' '));
}

QString MachineThreadText(const TStitchColorInfo& c) {
    return Joined({&c.Stitch_ThreadNo, &c.Stitch_ColorName});
}

QString DesignThreadText(const TStitchColorInfo& c) {
    return Joined({&c.Orig_PaletteName, &c.Orig_OrderNumber, &c.Orig_ColorName});
}

std::optional<QColor> OwnSwatch(const TStitchColorInfo& c) {
    if (!c.ownThread) return std::nullopt;
    return QColor::fromRgb(c.ownThread->color & 0xFFFFFFu);
}

// A difference as the tables show it: "3.2", and "12.3 *" above kPoorMatchDeltaE (the note
// under the table says what the mark means).
QString DeltaEText(double deltaE) {
    QString text = QString::number(deltaE, 'f', 1);
    if (deltaE > kPoorMatchDeltaE) text += QStringLiteral(" *");
    return text;
}

QColor Opaque(TAlphaColor color) { return QColor::fromRgb(color & 0xFFFFFFu); }

// "B" for row 1, "AA" for row 26.
QString RowName(int row) {
    QString name;
    for (int r = row + 1; r > 0; r = (r - 1) / 26) name.prepend(QChar('A' + (r - 1) % 26));
    return name;
}

// Draws on the current page in millimetres from the page's top-left corner.
class Canvas {
  public:
    explicit Canvas(QPainter& painter) : p_(painter) {}

    static double px(double mm) { return mm * kResolution / 25.4; }
    static QPointF at(double x, double y) { return {px(x), px(y)}; }
    static QRectF rect(double x, double y, double w, double h) {
        return {px(x), px(y), px(w), px(h)};
    }
    QPainter& painter() { return p_; }

    // Text in a box, elided at the right when it does not fit.
    void text(double x, double y, double w, double h, const QString& text, double points,
              bool bold = false, int align = Qt::AlignLeft | Qt::AlignVCenter,
              QColor color = Qt::black) {
        QFont font(QString::fromLatin1(kFontFamily));
        font.setPointSizeF(points);
        font.setBold(bold);
        // No ligatures: a reader copying "fl" or "fi" out of a file name gets those letters.
        font.setStyleStrategy(QFont::PreferNoShaping);
        p_.setFont(font);
        p_.setPen(color);
        const QString shown =
            QFontMetricsF(font, p_.device()).elidedText(text, Qt::ElideRight, px(w));
        p_.drawText(rect(x, y, w, h), align | Qt::TextSingleLine, shown);
    }
    void line(double x1, double y1, double x2, double y2, double widthMm, QColor color,
              Qt::PenStyle style = Qt::SolidLine) {
        p_.setPen(QPen(color, px(widthMm), style, Qt::FlatCap));
        p_.drawLine(at(x1, y1), at(x2, y2));
    }
    void box(double x, double y, double w, double h, QColor fill, QColor edge = Qt::black,
             double edgeMm = 0.2) {
        p_.setPen(edge.isValid() ? QPen(edge, px(edgeMm)) : QPen(Qt::NoPen));
        p_.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
        p_.drawRect(rect(x, y, w, h));
        p_.setBrush(Qt::NoBrush);
    }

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

class Worksheet {
  public:
    Worksheet(const GenerationRequest& request, const GenerationResult& result,
              const WorksheetTexts& texts, QPdfWriter& writer)
        : request_(request),
          result_(result),
          texts_(texts),
          writer_(writer),
          painter_(&writer),
          canvas_(painter_),
          cross_(request.usedCrossSize) {
        const QSizeF page = writer.pageLayout().fullRect(QPageLayout::Millimeter).size();
        pageW_ = page.width();
        pageH_ = page.height();
        contentW_ = pageW_ - 2 * kWorksheetMarginMm;
        const auto& s = request.settings;
        frameDistance_ = s.FAddFrameAround && result.total > 1
                             ? (s.FAddFrameDistance ? kFrameDistanceMm : 0.0)
                             : 0.0;
        const std::int64_t cells = std::int64_t{request.design.width} * request.design.height;
        int cell = cells > 0 ? static_cast<int>(std::sqrt(kMaxPicturePixels / cells)) : 2;
        cell = std::clamp(cell - cell % 2, 2, kDesignPictureCellSize);
        picture_ = BuildDesignPicture(request.design, cell);
        pictureCell_ = cell;
    }

    void draw() {
        overview();
        for (const PieceReport& piece : result_.pieces)
            if (piece.written) piecePage(piece);
        templates();
        painter_.end();
    }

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

    QString matchingText() const {
        return request_.settings.FThreadMatching == ThreadMatching::Perceptual
                   ? t("Perceptual (CIEDE2000)")
                   : t("Document");
    }

    // The stitcher's own thread: "brand number name"; empty without a chart.
    static QString ownText(const TStitchColorInfo& c) {
        if (!c.ownThread) return {};
        const OwnThread& o = *c.ownThread;
        return Joined({&o.brand, &o.number, &o.name});
    }

    // The machine's difference is shown for the formats whose threads were matched to a
    // machine chart (PES, PEC, JEF), not for those of the design's own colours.
    bool machineMatched() const {
        return GetStitchFormat(request_.format).chart != ThreadTable::Design;
    }

    // Under a table with a poor match: what its mark means.
    double poorMatchNote(double y, bool any) {
        if (!any) return y;
        canvas_.text(kWorksheetMarginMm, y - 3, contentW_, 5,
                     QStringLiteral("* \u0394E00 > 10: ") + t("no close thread"), 8, false);
        return y + 3;
    }

    QString hoopText() const {
        const auto& s = request_.settings;
        QString text = Mm(s.FMachineFrameSizeX) + QStringLiteral(" x ") + Mm(s.FMachineFrameSizeY) +
                       QStringLiteral(" mm");
        if (request_.rotateLeft) text += QStringLiteral(", ") + t("turned left");
        return text;
    }

    QString pieceName(const PieceReport& piece) const {
        return QString::fromStdString(FileNamePart(piece.stitchFile));
    }

    // A list of "label: value" lines from `y`; returns the y below them.
    double facts(double x, double y, double labelW, double valueW,
                 const std::vector<std::pair<QString, QString>>& rows, double points = 9) {
        const double line = points * 0.6;
        for (const auto& [label, value] : rows) {
            canvas_.text(x, y, labelW, line, label, points, true);
            canvas_.text(x + labelW, y, valueW, line, value, points);
            y += line;
        }
        return y;
    }

    // A table with its heading from `y`, continued on new pages as needed; returns the y below.
    double table(double y, const QString& heading, const std::vector<Column>& columns,
                 const std::vector<std::vector<Cell>>& rows) {
        constexpr double kRow = 5.5;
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
                canvas_.text(x + 1, y, c.width - 2, kRow, c.title, 8, true,
                             c.align | Qt::AlignVCenter);
                x += c.width;
            }
            y += kRow;
            canvas_.line(kWorksheetMarginMm, y, kWorksheetMarginMm + contentW_, y, 0.3, Qt::black);
        };
        head(false);
        for (const std::vector<Cell>& row : rows) {
            if (y + kRow > bottom) {
                newPage();
                y = kWorksheetMarginMm;
                head(true);
            }
            double x = kWorksheetMarginMm;
            for (std::size_t i = 0; i < columns.size() && i < row.size(); ++i) {
                const Cell& cell = row[i];
                double textX = x + 1;
                if (cell.swatch) {
                    canvas_.box(x + 1, y + 1, 4, kRow - 2, *cell.swatch, QColor(80, 80, 80), 0.15);
                    textX += 5.5;
                }
                canvas_.text(textX, y, x + columns[i].width - 1 - textX, kRow, cell.text, 8, false,
                             columns[i].align | Qt::AlignVCenter);
                x += columns[i].width;
            }
            y += kRow;
            canvas_.line(kWorksheetMarginMm, y, kWorksheetMarginMm + contentW_, y, 0.1,
                         QColor(170, 170, 170));
        }
        return y + 4;
    }

    // The design picture, or the part of it that piece `rect` covers, fitted into the box.
    // Returns the rectangle it was drawn in (millimetres).
    QRectF picture(const QRectF& box, const std::optional<PieceRect>& piece = std::nullopt) {
        QRect source(0, 0, picture_.width(), picture_.height());
        if (piece) {
            source = QRect(piece->X * pictureCell_, piece->Y * pictureCell_,
                           piece->W * pictureCell_, piece->H * pictureCell_);
        }
        if (source.isEmpty() || picture_.isNull()) return box;
        const double scale = std::min(box.width() / source.width(), box.height() / source.height());
        const QSizeF size(source.width() * scale, source.height() * scale);
        const QRectF target(box.x() + (box.width() - size.width()) / 2, box.y(), size.width(),
                            size.height());
        canvas_.painter().drawImage(
            Canvas::rect(target.x(), target.y(), target.width(), target.height()), picture_,
            source);
        canvas_.box(target.x(), target.y(), target.width(), target.height(), QColor(),
                    QColor(60, 60, 60), 0.2);
        return target;
    }

    void overview() {
        newPage();
        const double x = kWorksheetMarginMm;
        double y = kWorksheetMarginMm;
        canvas_.text(x, y, contentW_, 9, t("Worksheet"), 18, true);
        y += 10;
        canvas_.text(x, y, contentW_, 7,
                     QString::fromStdString(StripExtension(FileNamePart(request_.designPath))), 14,
                     true);
        y += 8;
        const QStringList d = DateParts(request_.jefDate);
        const QString date = QStringLiteral("%1-%2-%3 %4:%5").arg(d[0], d[1], d[2], d[3], d[4]);
        const QString format =
            QString::fromLatin1(GetStitchFormat(request_.format).extension + 1).toUpper();
        y = facts(x, y, 42, contentW_ - 42,
                  {{t("Design file"), QString::fromStdString(request_.designPath)},
                   {t("Written"), date + QStringLiteral(", ") + format},
                   {t("Cross size"), Mm(cross_, 2) + QStringLiteral(" mm")},
                   {t("Hoop"), hoopText()},
                   {t("Thread matching"), matchingText()},
                   {t("Thread chart"),
                    request_.threadChart ? FromUtf8(request_.threadChart->name) : t("none")}});
        y += 3;

        // The picture with the piece map.
        const QRectF shown = picture(QRectF(x, y, contentW_, 100));
        const double scale = shown.width() / designWidthMm();
        for (const PieceReport& piece : result_.pieces) {
            const PieceRect& r = piece.rect;
            const double px = shown.x() + r.X * cross_ * scale;
            const double py = shown.y() + r.Y * cross_ * scale;
            const double pw = r.W * cross_ * scale;
            const double ph = r.H * cross_ * scale;
            canvas_.box(px, py, pw, ph, QColor(), Qt::black, 0.35);
            const QString number = QString::number(r.index);
            const double digits = 0.65 * number.size() + 0.6;
            const double label = std::clamp(std::min(pw * 0.9 / digits, ph * 0.35), 1.5, 6.0);
            const double labelW = label * digits;
            canvas_.box(px + (pw - labelW) / 2, py + (ph - label) / 2, labelW, label,
                        QColor(255, 255, 255, 220), QColor(), 0);
            canvas_.text(px + (pw - labelW) / 2, py + (ph - label) / 2, labelW, label, number,
                         label * 2.0, true, Qt::AlignCenter);
        }
        y = shown.bottom() + 6;

        const SewingNumbers& n = result_.totals;
        y = facts(
            x, y, 55, contentW_ - 55,
            {{t("Size"), Mm(designWidthMm()) + QStringLiteral(" x ") + Mm(designHeightMm()) +
                             QStringLiteral(" mm")},
             {t("Pieces"), result_.written == result_.total
                               ? QString::number(result_.total)
                               : QStringLiteral("%1 / %2").arg(result_.written).arg(result_.total)},
             {t("Stitches"), QString::number(n.counts.stitches)},
             {t("Color changes"), QString::number(n.counts.colorChanges)},
             {t("Trims"), QString::number(n.counts.trims)},
             {t("Estimated sewing time"),
              Duration(n.estimatedSeconds) + QStringLiteral(" (") +
                  t("at %1 stitches a minute").arg(result_.machineSpeed) + QStringLiteral(")")}});
        y += 4;

        // Every thread once, in the order it is first sewn, with the length of all its blocks.
        struct Thread {
            TStitchColorInfo color;
            double lengthMm = 0;
        };
        std::vector<Thread> threads;
        for (const SewnThread& sewn : ThreadsInSewingOrder(result_)) {
            const BlockNumbers& block = result_.pieces[static_cast<std::size_t>(sewn.piece)]
                                            .numbers.blocks[static_cast<std::size_t>(sewn.block)];
            auto same = std::find_if(threads.begin(), threads.end(),
                                     [&](const Thread& th) { return th.color == *sewn.color; });
            if (same == threads.end()) same = threads.insert(threads.end(), {*sewn.color, 0.0});
            same->lengthMm += block.numbers.threadLengthMm;
        }
        const bool own = request_.threadChart != nullptr;
        const bool matched = machineMatched();
        bool poor = false;
        std::vector<std::vector<Cell>> rows;
        for (const Thread& th : threads) {
            const TStitchColorInfo& c = th.color;
            std::vector<Cell> row = {{QString(), Opaque(c.Orig_AColor)},
                                     {FromUtf8(c.Orig_PaletteName)},
                                     {FromUtf8(c.Orig_OrderNumber)},
                                     {FromUtf8(c.Orig_ColorName)},
                                     {MachineThreadText(c), Opaque(c.Stitch_AColor)}};
            if (matched) {
                row.push_back({DeltaEText(c.machineDeltaE)});
                poor |= c.machineDeltaE > kPoorMatchDeltaE;
            }
            if (own) {
                row.push_back({ownText(c), OwnSwatch(c)});
                row.push_back({c.ownThread ? DeltaEText(c.ownThread->deltaE) : QString()});
                poor |= c.ownThread && c.ownThread->deltaE > kPoorMatchDeltaE;
            }
            row.push_back({Mm(th.lengthMm / 1000, 2) + QStringLiteral(" m")});
            rows.push_back(std::move(row));
        }
        constexpr double kDeltaW = 13;
        const double palette = own ? 20 : 28, number = own ? 16 : 22, length = own ? 26 : 30;
        const double rest = contentW_ - 8 - palette - number - length - (matched ? kDeltaW : 0) -
                            (own ? kDeltaW : 0);
        std::vector<Column> columns = {{QString(), 8},
                                       {t("Palette"), palette},
                                       {t("Number"), number},
                                       {t("Name"), rest * (own ? 0.22 : 0.45)},
                                       {t("Shown on the machine as"), rest * (own ? 0.41 : 0.55)}};
        const QString delta = QStringLiteral("\u0394E00");
        if (matched) columns.push_back({delta, kDeltaW, Qt::AlignRight});
        if (own) {
            columns.push_back({t("Your thread"), rest * 0.37});
            columns.push_back({delta, kDeltaW, Qt::AlignRight});
        }
        columns.push_back({t("Thread length"), length, Qt::AlignRight});
        poorMatchNote(table(y, t("Threads"), columns, rows), poor);
    }

    const PieceReport* pieceAt(std::int32_t x, std::int32_t y) const {
        for (const PieceReport& p : result_.pieces)
            if (x >= p.rect.X && x < p.rect.X + p.rect.W && y >= p.rect.Y &&
                y < p.rect.Y + p.rect.H)
                return &p;
        return nullptr;
    }

    QString neighbours(const PieceRect& r) const {
        QStringList list;
        const std::pair<TNeighborSide, std::pair<const char*, std::pair<int, int>>> sides[] = {
            {nsLeft, {"left", {r.X - 1, r.Y}}},
            {nsTop, {"above", {r.X, r.Y - 1}}},
            {nsRight, {"right", {r.X + r.W, r.Y}}},
            {nsBottom, {"below", {r.X, r.Y + r.H}}}};
        for (const auto& [side, what] : sides) {
            if (!r.neighbors.contains(side)) continue;
            if (const PieceReport* other = pieceAt(what.second.first, what.second.second))
                list << t(what.first) + QLatin1Char(' ') + QString::number(other->rect.index);
        }
        return list.isEmpty() ? t("none") : list.join(QStringLiteral(", "));
    }

    void piecePage(const PieceReport& piece) {
        newPage();
        const PieceRect& r = piece.rect;
        const double x = kWorksheetMarginMm;
        double y = kWorksheetMarginMm;
        canvas_.text(x, y, contentW_, 9,
                     t("Piece %1 (%2 of %3)").arg(r.index).arg(r.index + 1).arg(result_.total), 16,
                     true);
        y += 11;
        picture(QRectF(x, y, 76, 80), r);
        const PieceNumbers& n = piece.numbers;
        const DesignPointMm centre = HoopCentre(piece, cross_, request_.rotateLeft);
        const double fx = x + 80;
        const double labelW = 44;
        facts(fx, y, labelW, contentW_ - 80 - labelW,
              {{t("File"), pieceName(piece)},
               {t("Size"), Mm(n.size.width) + QStringLiteral(" x ") + Mm(n.size.height) +
                               QStringLiteral(" mm")},
               {t("Hoop"), hoopText()},
               {t("Centre"), QStringLiteral("x %1 mm, y %2 mm").arg(Mm(centre.x), Mm(centre.y))},
               {QString(), t("from the design's top left corner")},
               {t("Neighbours"), neighbours(r)},
               {t("Stitches"), QString::number(n.numbers.counts.stitches)},
               {t("Color changes"), QString::number(n.numbers.counts.colorChanges)},
               {t("Trims"), QString::number(n.numbers.counts.trims)},
               {t("Estimated sewing time"), Duration(n.numbers.estimatedSeconds)}},
              8.5);
        y += 86;
        const bool own = request_.threadChart != nullptr;
        const bool matched = machineMatched();
        bool poor = false;
        std::vector<std::vector<Cell>> rows;
        for (const BlockNumbers& block : n.blocks) {
            const TStitchColorInfo& c = block.color;
            std::vector<Cell> row = {{QString::number(block.block + 1)},
                                     {MachineThreadText(c), Opaque(c.Stitch_AColor)}};
            if (matched) {
                row.push_back({DeltaEText(c.machineDeltaE)});
                poor |= c.machineDeltaE > kPoorMatchDeltaE;
            }
            row.push_back({QStringLiteral("\u2192 ") + DesignThreadText(c), Opaque(c.Orig_AColor)});
            if (own) {
                row.push_back({ownText(c), OwnSwatch(c)});
                row.push_back({c.ownThread ? DeltaEText(c.ownThread->deltaE) : QString()});
                poor |= c.ownThread && c.ownThread->deltaE > kPoorMatchDeltaE;
            }
            row.push_back({QString::number(block.numbers.counts.stitches)});
            row.push_back({Duration(block.numbers.estimatedSeconds)});
            rows.push_back(std::move(row));
        }
        constexpr double kDeltaW = 13;
        const double rest =
            contentW_ - 10 - 24 - 22 - (matched ? kDeltaW : 0) - (own ? kDeltaW : 0);
        const QString delta = QStringLiteral("\u0394E00");
        std::vector<Column> columns = {{QStringLiteral("#"), 10},
                                       {t("Machine color"), rest * (own ? 0.32 : 0.45)}};
        if (matched) columns.push_back({delta, kDeltaW, Qt::AlignRight});
        columns.push_back({t("Thread to load"), rest * (own ? 0.36 : 0.55)});
        if (own) {
            columns.push_back({t("Your thread"), rest * 0.32});
            columns.push_back({delta, kDeltaW, Qt::AlignRight});
        }
        columns.push_back({t("Stitches"), 24, Qt::AlignRight});
        columns.push_back({t("Time"), 22, Qt::AlignRight});
        poorMatchNote(table(y, t("Thread sequence"), columns, rows), poor);
    }

    // The templates: the design's area (with room for the cutting frames) cut into tiles of the
    // area below the band of each page.
    void templates() {
        const double tileW = contentW_;
        const double tileH = pageH_ - 2 * kWorksheetMarginMm - kTemplateHeaderMm;
        const auto count = [](double extent, double tile) {
            return std::max(1, static_cast<int>(std::ceil(extent / tile - 1e-9)));
        };
        // The cutting frames' lines reach past the design's edge by their distance; room is
        // left for that only when it takes no more pages (else their ends are cut off).
        double d = frameDistance_;
        if (count(designWidthMm() + 2 * d, tileW) > count(designWidthMm(), tileW) ||
            count(designHeightMm() + 2 * d, tileH) > count(designHeightMm(), tileH))
            d = 0;
        const double extentW = designWidthMm() + 2 * d;
        const double extentH = designHeightMm() + 2 * d;
        const int cols = count(extentW, tileW);
        const int rows = count(extentH, tileH);
        const double tx = kWorksheetMarginMm;
        const double ty = kWorksheetMarginMm + kTemplateHeaderMm;
        for (int row = 0; row < rows; ++row) {
            for (int col = 0; col < cols; ++col) {
                newPage();
                const QString name = RowName(row) + QString::number(col + 1);
                const double x0 = col * tileW - d;  // design millimetres at the tile's left
                const double y0 = row * tileH - d;
                const double w = std::min(tileW, extentW - col * tileW);
                const double h = std::min(tileH, extentH - row * tileH);
                templateHeader(name, row, col, row * cols + col + 1, rows * cols, x0, y0, w, h);

                QPainter& p = canvas_.painter();
                p.save();
                p.setClipRect(Canvas::rect(tx, ty, w, h));
                p.translate(Canvas::px(tx - x0), Canvas::px(ty - y0));
                for (const PieceReport& piece : result_.pieces)
                    if (piece.written) templatePiece(piece);
                p.restore();

                const auto page = [&](int r, int c) { return RowName(r) + QString::number(c + 1); };
                joinMarks(tx, ty, w, h, row > 0 ? page(row - 1, col) : QString(),
                          col + 1 < cols ? page(row, col + 1) : QString(),
                          row + 1 < rows ? page(row + 1, col) : QString(),
                          col > 0 ? page(row, col - 1) : QString());
            }
        }
    }

    void templateHeader(const QString& name, int row, int col, int number, int count, double x0,
                        double y0, double w, double h) {
        const double x = kWorksheetMarginMm;
        const double y = kWorksheetMarginMm;
        canvas_.text(x, y, contentW_, 6,
                     t("Placement template") + QStringLiteral(": ") +
                         t("Page %1 (row %2, column %3), %4 of %5")
                             .arg(name, RowName(row))
                             .arg(col + 1)
                             .arg(number)
                             .arg(count),
                     11, true);
        canvas_.text(x, y + 7, contentW_, 5,
                     t("From the design's top left corner: x %1 to %2 mm, y %3 to %4 mm")
                         .arg(Mm(x0), Mm(x0 + w), Mm(y0), Mm(y0 + h)),
                     8);
        canvas_.text(x, y + 12, contentW_, 5,
                     t("Print at 100 %, not fit to page: the bar must measure 100 mm"), 8, true);
        // The scale bar: solid, exactly 100 mm, its ends marked by its own edges.
        const double barY = y + 19;
        canvas_.box(x, barY, kScaleBarLengthMm, 4, QColor::fromRgb(kScaleBarRgb), QColor(), 0);
        canvas_.text(x + kScaleBarLengthMm + 2, barY - 0.5, 30, 5, QStringLiteral("100 mm"), 8);
        canvas_.line(x, y + kTemplateHeaderMm - 2, x + contentW_, y + kTemplateHeaderMm - 2, 0.2,
                     QColor(120, 120, 120));
    }

    // Where another page joins: the tile's side dashed, corner marks and the other page's name.
    void joinMarks(double x, double y, double w, double h, const QString& top, const QString& right,
                   const QString& bottom, const QString& left) {
        const QColor grey(90, 90, 90);
        const auto mark = [&](const QString& page, double x1, double y1, double x2, double y2,
                              double lx, double ly, int align) {
            if (page.isEmpty()) return;
            canvas_.line(x1, y1, x2, y2, 0.25, grey, Qt::DashLine);
            canvas_.text(lx, ly, 60, 4, t("Join to page %1").arg(page), 7, false,
                         align | Qt::AlignVCenter, grey);
        };
        mark(top, x, y, x + w, y, x + w / 2 - 30, y + 0.5, Qt::AlignHCenter);
        mark(bottom, x, y + h, x + w, y + h, x + w / 2 - 30, y + h - 4.5, Qt::AlignHCenter);
        mark(left, x, y, x, y + h, x + 1, y + h / 2 - 2, Qt::AlignLeft);
        mark(right, x + w, y, x + w, y + h, x + w - 61, y + h / 2 - 2, Qt::AlignRight);
        if (top.isEmpty() && right.isEmpty() && bottom.isEmpty() && left.isEmpty()) return;
        for (const auto& [cx, cy] : {std::pair{x, y}, {x + w, y}, {x, y + h}, {x + w, y + h}}) {
            canvas_.line(cx - 4, cy, cx + 4, cy, 0.25, Qt::black);
            canvas_.line(cx, cy - 4, cx, cy + 4, 0.25, Qt::black);
        }
    }

    // One piece in design millimetres (the painter maps them onto the tile).
    void templatePiece(const PieceReport& piece) {
        const PieceRect& r = piece.rect;
        const double x = r.X * cross_;
        const double y = r.Y * cross_;
        const double w = r.W * cross_;
        const double h = r.H * cross_;
        canvas_.box(x, y, w, h, QColor(), Qt::black, 0.35);
        if (request_.settings.FAddFrameAround && result_.total > 1) {
            const double d = frameDistance_;
            const QColor frame(110, 110, 110);
            const double l = x - d, t = y - d, rr = x + w + d, b = y + h + d;
            if (r.neighbors.contains(nsTop)) canvas_.line(l, t, rr, t, 0.3, frame, Qt::DashDotLine);
            if (r.neighbors.contains(nsRight))
                canvas_.line(rr, t, rr, b, 0.3, frame, Qt::DashDotLine);
            if (r.neighbors.contains(nsBottom))
                canvas_.line(l, b, rr, b, 0.3, frame, Qt::DashDotLine);
            if (r.neighbors.contains(nsLeft)) canvas_.line(l, t, l, b, 0.3, frame, Qt::DashDotLine);
        }
        const DesignPointMm centre = HoopCentre(piece, cross_, request_.rotateLeft);
        const double cx = centre.x;
        const double cy = centre.y;
        const double half = std::min(w, h) / 2;
        const double arm = std::clamp(half - 1, 2.0, 12.0);
        canvas_.line(cx - arm, cy, cx + arm, cy, 0.2, Qt::black);
        canvas_.line(cx, cy - arm, cx, cy + arm, 0.2, Qt::black);
        QPainter& p = canvas_.painter();
        p.setPen(QPen(QColor::fromRgb(kTemplateCentreRgb), Canvas::px(0.5)));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(Canvas::at(cx, cy), Canvas::px(2), Canvas::px(2));

        // The arrow to the top of the hoop: up, or to the design's right when the piece is sewn
        // turned left (its right side is then at the top of the hoop).
        const double start = std::min(5.0, half * 0.3);
        const double length = std::clamp(half * 0.6, 3.0, 20.0);
        const double head = std::min(4.0, length * 0.4);
        const double shaft = head * 0.35;
        QPolygonF arrow;
        for (const auto& [along, across] : {std::pair{start, -shaft},
                                            {start + length - head, -shaft},
                                            {start + length - head, -head},
                                            {start + length, 0.0},
                                            {start + length - head, head},
                                            {start + length - head, shaft},
                                            {start, shaft}}) {
            arrow << (request_.rotateLeft ? Canvas::at(cx + along, cy + across)
                                          : Canvas::at(cx + across, cy - along));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgb(kTemplateArrowRgb));
        p.drawPolygon(arrow);
        p.setBrush(Qt::NoBrush);
        if (half > 12) {
            const QString top = t("Top of the hoop");
            if (request_.rotateLeft) {
                canvas_.text(cx + start, cy - head - 5, length + 10, 4, top, 7);
            } else {
                canvas_.text(cx + head + 1, cy - start - length, 40, 4, top, 7);
            }
        }
        const double numberSize = std::clamp(half * 0.5, 3.0, 12.0);
        canvas_.text(cx + 3, cy + 3, numberSize * 4, numberSize * 1.6, QString::number(r.index),
                     numberSize * 2.2, true, Qt::AlignLeft | Qt::AlignTop, QColor(60, 60, 60));
        if (half > 12)
            canvas_.text(cx + 3, cy + 3 + numberSize * 1.6, w / 2 - 4, 4, pieceName(piece), 7,
                         false, Qt::AlignLeft | Qt::AlignTop, QColor(60, 60, 60));
    }

    const GenerationRequest& request_;
    const GenerationResult& result_;
    const WorksheetTexts& texts_;
    QPdfWriter& writer_;
    QPainter painter_;
    Canvas canvas_;
    const double cross_;
    double pageW_ = 0;
    double pageH_ = 0;
    double contentW_ = 0;
    double frameDistance_ = 0;
    QImage picture_;
    int pictureCell_ = 2;
    bool pageStarted_ = false;
};

// XMP metadata of our own: without it the writer puts a random document id and the clock's time
// into every file.
QByteArray Metadata(const QString& title, const JefDateTime& d) {
    const QStringList p = DateParts(d);
    const QString date =
        QStringLiteral("%1-%2-%3T%4:%5:%6").arg(p[0], p[1], p[2], p[3], p[4], p[5]);
    return QStringLiteral(
               "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
               "<x:xmpmeta xmlns:x='adobe:ns:meta/'>\n"
               "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n"
               "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/' "
               "xmlns:xmp='http://ns.adobe.com/xap/1.0/'>\n"
               "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>%1</rdf:li></rdf:Alt></dc:title>\n"
               "<xmp:CreateDate>%2</xmp:CreateDate>\n"
               "<xmp:CreatorTool>Loomgate</xmp:CreatorTool>\n"
               "</rdf:Description>\n"
               "</rdf:RDF>\n"
               "</x:xmpmeta>\n"
               "<?xpacket end='w'?>")
        .arg(title.toHtmlEscaped(), date)
        .toUtf8();
}

// The writer puts the clock's time into the document's information; it is replaced by the run's
// date (without a time zone, so that the bytes do not depend on the machine's zone), and the
// cross-reference table's offsets behind it are moved by the change in length.
QByteArray WithCreationDate(QByteArray pdf, const JefDateTime& d) {
    static const QByteArray key = QByteArrayLiteral("/CreationDate (");
    const qsizetype at = pdf.indexOf(key);
    const qsizetype end = at < 0 ? -1 : pdf.indexOf(')', at + key.size());
    if (end < 0) return pdf;
    const qsizetype start = at + key.size();
    const QStringList p = DateParts(d);
    const QByteArray date =
        QStringLiteral("D:%1%2%3%4%5%6").arg(p[0], p[1], p[2], p[3], p[4], p[5]).toLatin1();
    const qsizetype delta = date.size() - (end - start);
    pdf.replace(start, end - start, date);
    if (delta == 0) return pdf;
    // "xref", "0 N", then N entries of 20 bytes: "oooooooooo ggggg n \n".
    const qsizetype xref = pdf.lastIndexOf(QByteArrayLiteral("\nxref\n"));
    const qsizetype firstLine = xref < 0 ? -1 : pdf.indexOf('\n', xref + 6);
    if (firstLine < 0) return pdf;
    const QList<QByteArray> header = pdf.mid(xref + 6, firstLine - xref - 6).trimmed().split(' ');
    const int count = header.size() == 2 ? header[1].toInt() : 0;
    for (int i = 0; i < count; ++i) {
        const qsizetype entry = firstLine + 1 + qsizetype{20} * i;
        if (entry + 20 > pdf.size() || pdf[entry + 17] != 'n') continue;
        const qsizetype offset = pdf.mid(entry, 10).toLongLong();
        if (offset > start)
            pdf.replace(entry, 10, QByteArray::number(offset + delta).rightJustified(10, '0'));
    }
    const QByteArray startKey = QByteArrayLiteral("startxref\n");
    const qsizetype startXref = pdf.lastIndexOf(startKey);
    if (startXref >= 0) {
        const qsizetype numberAt = startXref + startKey.size();
        const qsizetype numberEnd = pdf.indexOf('\n', numberAt);
        const QByteArray number = pdf.mid(numberAt, numberEnd - numberAt).trimmed();
        pdf.replace(numberAt, number.size(), QByteArray::number(number.toLongLong() + delta));
    }
    return pdf;
}

}  // namespace

void MakeWorksheetsDeterministic() { QHashSeed::setDeterministicGlobalSeed(); }

QStringList WorksheetBaseTexts() {
    QStringList texts;
    for (const char* text : kTexts) texts << QString::fromUtf8(text);
    return texts;
}

WorksheetTexts TranslateWorksheetTexts(const TextTranslator& translate) {
    WorksheetTexts texts;
    if (!translate) return texts;
    for (const QString& base : WorksheetBaseTexts()) texts.insert(base, translate(base));
    return texts;
}

QByteArray BuildWorksheet(const GenerationRequest& request, const GenerationResult& result,
                          const WorksheetTexts& texts) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(kResolution);
        writer.setPageLayout(QPageLayout(
            QPageSize(request.settings.FPaperSize == PaperSize::Letter ? QPageSize::Letter
                                                                       : QPageSize::A4),
            QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
        const QString title = texts.value(QStringLiteral("Worksheet"), QStringLiteral("Worksheet"));
        const QString name =
            QString::fromStdString(StripExtension(FileNamePart(request.designPath)));
        writer.setTitle(title + QStringLiteral(": ") + name);
        writer.setCreator(QStringLiteral("Loomgate"));
        writer.setDocumentXmpMetadata(
            Metadata(title + QStringLiteral(": ") + name, request.jefDate));
        Worksheet(request, result, texts, writer).draw();
    }
    return WithCreationDate(std::move(bytes), request.jefDate);
}

std::string WriteWorksheet(const GenerationRequest& request, const GenerationResult& result,
                           const WorksheetTexts& texts, TemporaryFiles* temporaryFiles) {
    const std::string path = WorksheetFileName(request);
    const std::filesystem::path target = PathFromText(path);
    std::error_code ec;
    if (std::filesystem::equivalent(target, PathFromText(request.designPath), ec) && !ec)
        throw GenerationError(std::string(kOutputIsDesignText) + " \"" + path + "\" itself");
    const QByteArray pdf = BuildWorksheet(request, result, texts);
    SaveFileAtomically(target,
                       std::string_view(pdf.constData(), static_cast<std::size_t>(pdf.size())),
                       temporaryFiles);
    return path;
}

}  // namespace loomgate

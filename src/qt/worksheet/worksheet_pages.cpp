// The overview page (the design's picture with the piece map, its numbers and every thread) and
// one page per piece (its picture, numbers and thread sequence).
#include "qt/worksheet/worksheet_document.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/convert/color_difference.h"
#include "core/convert/color_translation_doc.h"
#include "core/util/file_names.h"
#include "core/writers/stitch_formats.h"
#include "qt/worksheet/pdf_bytes.h"

namespace loomgate::worksheet_drawing {

// Draws the first page from top to bottom: titles, a block of run facts, the piece map, the
// totals, the sewing steps and the thread table. Each helper returns the y below what it drew, and
// the next block starts there, so the order of these calls is the order on the page.
void Document::overview() {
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
    // Skipping the extension's first character and upper-casing the rest gives the format's short
    // name as the heading shows it. The web module matches "pes" against the same offset.
    const QString format =
        QString::fromLatin1(GetStitchFormat(request_.format).extension + 1).toUpper();
    // Labels get a 42 mm column and values take the rest of the content width. facts returns the y
    // below its last row.
    y = facts(x, y, 42, contentW_ - 42,
              {{t("Design file"), QString::fromStdString(request_.designPath)},
               {t("Written"), date + QStringLiteral(", ") + format},
               {t("Cross size"), decimal(cross_, 2) + QStringLiteral(" mm")},
               {t("Hoop"), hoopText()},
               {t("Thread matching"), matchingText()},
               {t("Thread chart"),
                request_.threadChart ? FromUtf8(request_.threadChart->name) : t("none")}});
    y += 3;

    y = pieceMap(y);

    const SewingNumbers& n = result_.totals;
    // The fabric size is worked out once here and passed to howTo, so the facts block and the
    // first sewing step give the same numbers.
    const FabricSize fabric = FabricToCut(RunDescription::of(request_), result_);
    y = facts(
        x, y, 55, contentW_ - 55,
        {{t("Size"), decimal(designWidthMm()) + QStringLiteral(" x ") + decimal(designHeightMm()) +
                         QStringLiteral(" mm")},
         {t("Fabric to cut"),
          t("%1 x %2 mm (the design and %3 mm on each side for hooping)")
              .arg(locale_.toString(fabric.widthMm), locale_.toString(fabric.heightMm),
                   locale_.toString(fabric.marginMm))},
         {t("Pieces"), result_.written == result_.total
                           ? QString::number(result_.total)
                           : QStringLiteral("%1 / %2").arg(result_.written).arg(result_.total)},
         {t("Stitches"), QString::number(n.counts.stitches)},
         {t("Color changes"), QString::number(n.counts.colorChanges)},
         {t("Trims"), QString::number(n.counts.trims)},
         {t("Estimated sewing time"), Duration(n.estimatedSeconds) + QStringLiteral(" (") +
                                          t("at %1 stitches a minute").arg(result_.machineSpeed) +
                                          QStringLiteral(")")}});
    y = howTo(y + 3, fabric) + 2;

    // Every thread once, in the order it is first sewn, with the length of all its blocks.
    struct Thread {
        TStitchColorInfo color;
        double lengthMm = 0;
    };
    std::vector<Thread> threads;
    // Blocks of the same colour are merged by comparing colours, so a colour sewn as 1.2 m in one
    // piece and 0.8 m in another becomes one row of 2.00 m. The lookup is linear over the distinct
    // colours found so far.
    for (const SewnThread& sewn : ThreadsInSewingOrder(result_)) {
        const BlockNumbers& block = result_.pieces[static_cast<std::size_t>(sewn.piece)]
                                        .numbers.blocks[static_cast<std::size_t>(sewn.block)];
        auto same = std::find_if(threads.begin(), threads.end(),
                                 [&](const Thread& th) { return th.color == *sewn.color; });
        // A new colour is appended rather than sorted in, which keeps the rows in the order each
        // colour is first sewn.
        if (same == threads.end()) same = threads.insert(threads.end(), {*sewn.color, 0.0});
        same->lengthMm += block.numbers.threadLengthMm;
    }
    // A thread chart adds two cells per row (your thread and its ΔE), and machine matching adds
    // one ΔE cell. The cells pushed here must follow the same order as the columns pushed below,
    // or values land under the wrong headings.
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
                                 {FromUtf8(MachineThreadText(c)), Opaque(c.Stitch_AColor)}};
        if (matched) {
            row.push_back({deltaEText(c.machineDeltaE)});
            // A single match over kPoorMatchDeltaE, machine or own, is enough to make
            // poorMatchNote add its note under the table.
            poor |= c.machineDeltaE > kPoorMatchDeltaE;
        }
        if (own) {
            row.push_back({ownText(c), OwnSwatch(c)});
            row.push_back({c.ownThread ? deltaEText(c.ownThread->deltaE) : QString()});
            poor |= c.ownThread && c.ownThread->deltaE > kPoorMatchDeltaE;
        }
        // Lengths are summed in millimetres and shown in metres with two decimals: 2340 mm reads
        // "2.34 m".
        row.push_back({decimal(th.lengthMm / 1000, 2) + QStringLiteral(" m")});
        rows.push_back(std::move(row));
    }
    constexpr double kDeltaW = 13;
    const double palette = own ? 20 : 28, number = own ? 16 : 22, length = own ? 26 : 30;
    // rest is the width left once the fixed columns are taken out. The Name, machine and
    // own-thread columns share it, so the table spans contentW_. For example, a 180 mm content
    // width with matching and no chart leaves 180 − 8 − 28 − 22 − 30 − 13 = 79 mm.
    const double rest =
        contentW_ - 8 - palette - number - length - (matched ? kDeltaW : 0) - (own ? kDeltaW : 0);
    // The machine's column at least as wide as its heading (long in some languages), taken
    // from the design's names.
    const QString shownAs = t("Shown on the machine as");
    // In that example the machine column gets max(79 × 0.55, heading width + 3) mm and Name keeps
    // the remainder. A long translated heading therefore narrows Name rather than widening the
    // table.
    const double shownW =
        std::max(rest * (own ? 0.41 : 0.55), canvas_.textWidth(shownAs, 8, true) + 3);
    std::vector<Column> columns = {{QString(), 8},
                                   {t("Palette"), palette},
                                   {t("Number"), number},
                                   {t("Name"), rest * (own ? 0.63 : 1.0) - shownW},
                                   {shownAs, shownW}};
    const QString delta = QStringLiteral("\u0394E00");
    if (matched) columns.push_back({delta, kDeltaW, Qt::AlignRight});
    if (own) {
        columns.push_back({t("Your thread"), rest * 0.37});
        columns.push_back({delta, kDeltaW, Qt::AlignRight});
    }
    columns.push_back({t("Thread length"), length, Qt::AlignRight});
    // Rows a little narrower than the piece pages': many colours stay on two pages.
    poorMatchNote(table(y, t("Threads"), columns, rows, 4.5), poor);
}

// Builds the numbered sewing steps for this run and draws them under a heading. It returns the y
// below the last step, and the overview uses that y for the thread table.
double Document::howTo(double y, const FabricSize& fabric) {
    QStringList steps;
    steps << t("Cut the fabric to %1 x %2 mm.")
                 .arg(locale_.toString(fabric.widthMm), locale_.toString(fabric.heightMm));
    // The pieces are numbered row by row from the top, left to right within a row.
    if (result_.written > 1)
        steps << t(
            "Sew the pieces in the order of their numbers: row by row from the top, each "
            "row from left to right.");
    // The steps depend on whether templates are printed. Without them, the centre is measured from
    // the piece page's figures and the hooping direction follows rotateLeft. With them, the
    // template's crosshair and arrow give both.
    if (request_.settings.FWorksheetPages == WorksheetPages::NoTemplates) {
        // No template to lay on: the centre is measured out, the direction is the design's own.
        steps << t("For each piece: measure its centre on the fabric from the design's top left "
                   "corner as its page gives it, and mark it.")
              << (request_.rotateLeft
                      ? t("Hoop the fabric with the mark in the middle of the hoop and the "
                          "design's right side towards the top of the hoop.")
                      : t("Hoop the fabric with the mark in the middle of the hoop and the "
                          "design's top towards the top of the hoop."));
    } else {
        steps << t("For each piece: lay its template on the fabric, lined up with what is "
                   "already sewn, and mark the centre through the crosshair and the direction of "
                   "the arrow.")
              << t("Hoop the fabric with the mark in the middle of the hoop and the arrow towards "
                   "the top of the hoop.");
    }
    steps << t("Load the piece's file on the machine and thread the colors in the order of its "
               "thread sequence (on the piece's page).")
          << t("Sew it, take the fabric out of the hoop and go on with the next piece.");
    const double x = kWorksheetMarginMm;
    canvas_.text(x, y, contentW_, 6, t("How to sew it"), 11, true);
    y += 6.5;
    // Each number sits in a 5 mm column, and its paragraph is indented past it. y grows by the
    // paragraph's measured height plus 0.5 mm, so a step that wraps pushes the next one down.
    for (int i = 0; i < steps.size(); ++i) {
        const QString number = QString::number(i + 1) + QLatin1Char('.');
        canvas_.text(x, y, 5, 4, number, 8, true, Qt::AlignLeft | Qt::AlignTop);
        y += canvas_.paragraph(x + 5, y, contentW_ - 5, steps[i], 8) + 0.5;
    }
    return y;
}

// Draws the design picture in a box up to 90 mm tall and outlines every piece on it. The pieces
// are numbered on the map only when every number can be readable; otherwise a grid key of numbers
// is drawn beside or below the map. Returns the y 6 mm below the lower of map and key.
double Document::pieceMap(double y) {
    constexpr double kMapH = 90;
    constexpr double kGap = 6;
    const double x = kWorksheetMarginMm;
    // The pieces' grid: the columns and rows their corners start.
    std::vector<std::int32_t> columns, rows;
    // The distinct sorted corner coordinates form the key's grid. With pieces at X 0, 0, 100 and
    // 100, columns becomes {0, 100}, and lower_bound later places a piece at X 100 in key column
    // 1.
    for (const PieceReport& piece : result_.pieces) {
        columns.push_back(piece.rect.X);
        rows.push_back(piece.rect.Y);
    }
    for (std::vector<std::int32_t>* v : {&columns, &rows}) {
        std::sort(v->begin(), v->end());
        v->erase(std::unique(v->begin(), v->end()), v->end());
    }
    // Estimated label width per unit of height: 0.65 per digit plus 0.6, so "12" gets a box 1.9 ×
    // its height wide.
    const auto digits = [](int index) { return 0.65 * QString::number(index).size() + 0.6; };
    // A number's box on the map: as large as the piece allows, up to 6 mm tall.
    const auto label = [&](const PieceRect& r, double scale) {
        return std::min(
            {r.W * cross_ * scale * 0.9 / digits(r.index), r.H * cross_ * scale * 0.35, 6.0});
    };
    // Page millimetres per design millimetre that fit the picture within width w and the map
    // height.
    const auto scaleIn = [&](double w) {
        return std::min(w / designWidthMm(), kMapH / designHeightMm());
    };
    bool numbered = true;
    for (const PieceReport& piece : result_.pieces)
        numbered &= label(piece.rect, scaleIn(contentW_)) * 2.0 >= kMinTextPoints;

    // Where the numbers do not fit at a readable size: a key of the pieces' grid, one cell a
    // piece with its number, beside the map (below it when there is no room beside).
    int widest = 1;
    for (const PieceReport& piece : result_.pieces)
        widest = std::max(widest, static_cast<int>(QString::number(piece.rect.index).size()));
    // Key cells widen with the longest number: 2.5 + 1.9 × 2 = 6.3 mm for two digits. keyH adds 6
    // mm for the "Pieces" heading.
    const double cellW = 2.5 + 1.9 * widest;
    const double cellH = 5.0;
    const double keyW = cellW * static_cast<double>(columns.size());
    const double keyH = 6 + cellH * static_cast<double>(rows.size());
    // The key goes beside the map only when numbers are off the map and the key is no taller than
    // the map. Only then is the picture's box narrowed to leave room for it.
    const bool beside =
        !numbered && keyH <= kMapH &&
        designWidthMm() * scaleIn(contentW_ - keyW - kGap) + keyW + kGap <= contentW_ + 1e-9;
    // The scale comes from the rectangle the picture actually covers. The outlines then line up
    // with the image even when the image is narrower than its box.
    const QRectF shown = picture(QRectF(x, y, beside ? contentW_ - keyW - kGap : contentW_, kMapH));
    const double scale = shown.width() / designWidthMm();
    for (const PieceReport& piece : result_.pieces) {
        const PieceRect& r = piece.rect;
        // Piece rectangles are in cells. cross_ converts cells to design millimetres and scale
        // converts those to page millimetres.
        const double px = shown.x() + r.X * cross_ * scale;
        const double py = shown.y() + r.Y * cross_ * scale;
        const double pw = r.W * cross_ * scale;
        const double ph = r.H * cross_ * scale;
        canvas_.box(px, py, pw, ph, QColor(), Qt::black, 0.35);
        if (!numbered) continue;
        const QString number = QString::number(r.index);
        const double size = label(r, scale);
        const double labelW = size * digits(r.index);
        // The translucent white backing keeps a number legible over a busy picture.
        canvas_.box(px + (pw - labelW) / 2, py + (ph - size) / 2, labelW, size,
                    QColor(255, 255, 255, 220), QColor(), 0);
        canvas_.text(px + (pw - labelW) / 2, py + (ph - size) / 2, labelW, size, number, size * 2.0,
                     true, Qt::AlignCenter);
    }
    double bottom = shown.bottom();
    if (!numbered) {
        const double kx = beside ? shown.right() + kGap : x;
        const double ky = beside ? y : bottom + 4;
        canvas_.text(kx, ky, std::max(keyW, 30.0), 5, t("Pieces"), 9, true);
        for (const PieceReport& piece : result_.pieces) {
            const auto col = std::lower_bound(columns.begin(), columns.end(), piece.rect.X);
            const auto row = std::lower_bound(rows.begin(), rows.end(), piece.rect.Y);
            const double cx = kx + cellW * static_cast<double>(col - columns.begin());
            const double cy = ky + 6 + cellH * static_cast<double>(row - rows.begin());
            canvas_.box(cx, cy, cellW, cellH, QColor(), Qt::black, 0.2);
            // Written pieces appear bold and black in the key, and pieces not written appear grey.
            canvas_.text(cx, cy, cellW, cellH, QString::number(piece.rect.index), kMinTextPoints,
                         piece.written, Qt::AlignCenter,
                         piece.written ? QColor(Qt::black) : QColor(150, 150, 150));
        }
        bottom = std::max(bottom, ky + keyH);
    }
    return bottom + 6;
}

// Returns the first piece whose half-open cell rectangle holds (x, y), or nullptr if no piece
// holds it.
const PieceReport* Document::pieceAt(std::int32_t x, std::int32_t y) const {
    for (const PieceReport& p : result_.pieces)
        if (x >= p.rect.X && x < p.rect.X + p.rect.W && y >= p.rect.Y && y < p.rect.Y + p.rect.H)
            return &p;
    return nullptr;
}

// For each side the piece records a neighbour on, this finds the piece covering the cell just
// outside the rectangle. For example, the left side probes (X − 1, Y). The side word goes through
// t() and is joined with that piece's index. The result is "none" when nothing is found.
QString Document::neighbours(const PieceRect& r) const {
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

std::vector<std::pair<QString, QString>> Document::pieceFacts(const PieceReport& piece) const {
    const PieceNumbers& n = piece.numbers;
    // The centre depends on rotateLeft and is measured from the design's top left corner. The
    // unlabelled row after it carries that note under the same value column.
    const DesignPointMm centre = HoopCentre(piece, cross_, request_.rotateLeft);
    return {
        {t("File"), pieceName(piece)},
        {t("Size"), decimal(n.size.width) + QStringLiteral(" x ") + decimal(n.size.height) +
                        QStringLiteral(" mm")},
        {t("Hoop"), hoopText()},
        {t("Centre"), QStringLiteral("x %1 mm, y %2 mm").arg(decimal(centre.x), decimal(centre.y))},
        {QString(), t("from the design's top left corner")},
        {t("Neighbours"), neighbours(piece.rect)},
        {t("Stitches"), QString::number(n.numbers.counts.stitches)},
        {t("Color changes"), QString::number(n.numbers.counts.colorChanges)},
        {t("Trims"), QString::number(n.numbers.counts.trims)},
        {t("Estimated sewing time"), Duration(n.numbers.estimatedSeconds)}};
}

void Document::piecePage(const PieceReport& piece) {
    newPage();
    const PieceRect& r = piece.rect;
    const double x = kWorksheetMarginMm;
    double y = kWorksheetMarginMm;
    // The heading shows the index and the index plus one against the total, e.g. "Piece 0 (1 of
    // 4)" for index 0 of four.
    canvas_.text(x, y, contentW_, 9,
                 t("Piece %1 (%2 of %3)").arg(r.index).arg(r.index + 1).arg(result_.total), 16,
                 true);
    y += 11;
    // The picture takes 76 × 80 mm at the left and the facts start 80 mm in. Adding 86 to y clears
    // the picture before the sequence starts.
    picture(QRectF(x, y, 76, 80), r);
    constexpr double labelW = 44;
    facts(x + 80, y, labelW, contentW_ - 80 - labelW, pieceFacts(piece), 8.5);
    y += 86;
    // One column of the whole width, else two side by side.
    const double h = pageH_ - kWorksheetMarginMm - y;
    const double half = (contentW_ - kSequenceGapMm) / 2;
    threadSequence(piece, {{QRectF(x, y, contentW_, h)},
                           {QRectF(x, y, half, h), QRectF(x + half + kSequenceGapMm, y, half, h)}});
}

}  // namespace loomgate::worksheet_drawing

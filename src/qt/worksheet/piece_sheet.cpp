// A piece's sheet: its placement template at full size (the piece's cell with its cutting frame
// and a few millimetres of its neighbours, the design faint, its marks and labels) under a band
// with the scale bars, its facts, and its thread sequence in groups of columns beside and below
// the template; and the thread sequence as the piece pages without templates show it.
#include "qt/worksheet/worksheet_document.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "core/convert/color_difference.h"
#include "core/convert/color_translation_doc.h"

namespace loomgate::worksheet_drawing {

namespace {

// The band above a sheet's template: title, the words about printing, the bar across the page.
constexpr double kSheetBandMm = 18.0;
// How much of the neighbours the template shows around the piece's cell (and cutting frame).
constexpr double kSheetSurroundMm = 2.0;
// The narrowest group of the thread sequence's columns, and the narrowest room for the facts.
constexpr double kNarrowestGroupMm = 45.0;
constexpr double kFactsWidthMm = 90.0;
constexpr double kFactsPoints = 8.0;
constexpr double kFactLineMm = 4.0;
// A row of the sequence: roomy where all rows fit so, compact where they do not.
constexpr double kRoomyRowMm = 5.5;
constexpr double kCompactRowMm = 3.5;
constexpr double kSequenceHeadingMm = 6.0;
// Packed templates: the space between them, and a line of the index (and of a caption).
constexpr double kPackingGapMm = 4.0;
constexpr double kIndexLineMm = 4.5;

// What a column of the thread sequence shows.
enum class Show {
    Block,
    Machine,
    MachineSwatch,
    MachineDelta,
    Load,
    Own,
    OwnDelta,
    Stitches,
    Time
};

struct SequenceColumn {
    Show show;
    QString title;
    double width;
    int align = Qt::AlignLeft;
};

// Rows a group of `height` holds below its column titles (and the heading, for the first).
int RowsIn(double height, double row, bool heading) {
    return std::max(0, static_cast<int>(std::floor(
                           (height - (heading ? kSequenceHeadingMm : 0) - row) / row + 1e-9)));
}

// The height of `lines` of facts and a gap under them.
double FactsHeight(std::size_t lines) { return static_cast<double>(lines) * kFactLineMm + 3; }

}  // namespace

QRectF Document::templateWindow(const PieceReport& piece) const {
    const PieceRect& r = piece.rect;
    const double around = frameDistance_ + kSheetSurroundMm;
    return QRectF(r.X * cross_ - around, r.Y * cross_ - around, r.W * cross_ + 2 * around,
                  r.H * cross_ + 2 * around);
}

void Document::ownTemplate(const PieceReport& piece, const QRectF& box, const QRectF& window) {
    const PieceMarks marks = pieceMarks(piece);
    QPainter& p = canvas_.painter();
    p.save();
    p.setClipRect(Canvas::rect(box.x(), box.y(), box.width(), box.height()));
    p.translate(Canvas::px(box.x() - window.x()), Canvas::px(box.y() - window.y()));
    p.setOpacity(kTemplatePictureOpacity);
    p.drawImage(Canvas::rect(0, 0, designWidthMm(), designHeightMm()), picture_);
    p.setOpacity(1);
    templatePiece(piece, marks);
    std::vector<QRectF> obstacles;
    addObstacles(marks, obstacles);
    templateLabels(piece, marks, window, obstacles);
    p.restore();
    canvas_.box(box.x(), box.y(), box.width(), box.height(), QColor(), QColor(200, 200, 200), 0.15);
}

bool Document::packedTemplates(int tilePages) {
    std::vector<const PieceReport*> pieces;
    for (const PieceReport& piece : result_.pieces)
        if (piece.written) pieces.push_back(&piece);
    if (pieces.empty()) return false;
    const double left = kWorksheetMarginMm;
    const double top = kWorksheetMarginMm + kTemplateHeaderMm;
    const double right = kWorksheetMarginMm + contentW_;
    const double bottom = pageH_ - kWorksheetMarginMm;
    const double caption = kIndexLineMm;
    // Shelves from the top left: a template right of the one before where it fits, else on a
    // new shelf under the tallest of the last, else on a new page. The first page begins under
    // the index (a line a page).
    struct Placed {
        int page = 0;
        QRectF box;
    };
    const auto pack = [&](double indexH, std::vector<Placed>& placed) {
        placed.clear();
        int page = 0;
        double x = left, y = top + indexH, shelf = 0;
        for (const PieceReport* piece : pieces) {
            const QSizeF size = templateWindow(*piece).size();
            if (size.width() > contentW_ + 1e-9 || size.height() + caption > bottom - top + 1e-9)
                return false;
            if (x + size.width() > right + 1e-9) {
                x = left;
                y += shelf + kPackingGapMm;
                shelf = 0;
            }
            if (y + size.height() + caption > bottom + 1e-9) {
                ++page;
                x = left;
                y = top;
                shelf = 0;
            }
            placed.push_back({page, QRectF(QPointF(x, y), size)});
            x += size.width() + kPackingGapMm;
            shelf = std::max(shelf, size.height() + caption);
        }
        return true;
    };
    std::vector<Placed> placed;
    int pages = 0;
    for (int lines = 1;; lines = pages) {
        if (lines * kIndexLineMm > (bottom - top) / 2) return false;
        if (!pack(lines * kIndexLineMm + 3, placed)) return false;
        pages = placed.back().page + 1;
        if (pages <= lines) break;
    }
    if (pages >= tilePages) return false;

    for (int page = 0; page < pages; ++page) {
        newPage();
        const double x = kWorksheetMarginMm;
        const double y = kWorksheetMarginMm;
        canvas_.text(x, y, contentW_, 6,
                     t("Placement template") + QStringLiteral(": ") +
                         t("Page %1 of %2").arg(page + 1).arg(pages),
                     11, true);
        scaleBars(x, y + 7, top);
        canvas_.line(x, top - 2, x + contentW_, top - 2, 0.2, QColor(120, 120, 120));
        if (page == 0) {
            // The index: which pieces each page has.
            for (int p = 0; p < pages; ++p) {
                QStringList numbers;
                for (std::size_t k = 0; k < pieces.size(); ++k)
                    if (placed[k].page == p) numbers << QString::number(pieces[k]->rect.index);
                canvas_.text(
                    x, top + p * kIndexLineMm, contentW_, kIndexLineMm,
                    t("Page %1: pieces %2").arg(p + 1).arg(numbers.join(QStringLiteral(", "))), 8);
            }
        }
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            if (placed[k].page != page) continue;
            const QRectF& box = placed[k].box;
            ownTemplate(*pieces[k], box, templateWindow(*pieces[k]));
            canvas_.text(box.x(), box.bottom() + 0.3, box.width(), caption - 0.3,
                         QString::number(pieces[k]->rect.index) + QStringLiteral(": ") +
                             pieceName(*pieces[k]),
                         8, true);
        }
    }
    return true;
}

std::optional<Document::SheetLayout> Document::sheetLayout(const PieceReport& piece) const {
    SheetLayout s;
    s.window = templateWindow(piece);
    const double left = kWorksheetMarginMm;
    const double top = kWorksheetMarginMm + kSheetBandMm;
    const double right = kWorksheetMarginMm + contentW_;
    const double bottom = pageH_ - kWorksheetMarginMm;
    s.box = QRectF(left, top, s.window.width(), s.window.height());
    if (s.box.right() > right + 1e-9 || s.box.bottom() > bottom + 1e-9) return std::nullopt;
    const double besideW = right - s.box.right() - kSequenceGapMm;
    const bool beside = besideW >= kNarrowestGroupMm;
    s.right =
        beside ? QRectF(s.box.right() + kSequenceGapMm, top, besideW, bottom - top) : QRectF();
    const double belowY = s.box.bottom() + kSequenceGapMm;
    s.below = QRectF(left, belowY, beside ? s.box.width() : contentW_, bottom - belowY);
    const double facts = FactsHeight(pieceFacts(piece).size());
    s.factsBelow = s.below.height() >= facts && s.below.width() >= kFactsWidthMm;
    if (!s.factsBelow && !(beside && s.right.width() >= kFactsWidthMm)) return std::nullopt;
    // Room for the facts and at least a few rows of the sequence.
    const double sequence = kSequenceHeadingMm + 4 * kCompactRowMm;
    if (!beside && s.below.height() < facts + sequence) return std::nullopt;
    return s;
}

void Document::pieceSheet(const PieceReport& piece, const SheetLayout& s) {
    newPage();
    const PieceRect& r = piece.rect;
    const double x = kWorksheetMarginMm;
    const double y = kWorksheetMarginMm;
    canvas_.text(x, y, contentW_, 6,
                 t("Piece %1 (%2 of %3)").arg(r.index).arg(r.index + 1).arg(result_.total) +
                     QStringLiteral(": ") + pieceName(piece),
                 12, true);
    scaleBars(x, y + 6, s.box.top());

    ownTemplate(piece, s.box, s.window);

    // The facts, then the thread sequence in the room left beside and below the template.
    const QRectF factsRoom = s.factsBelow ? s.below : s.right;
    const std::vector<std::pair<QString, QString>> rows = pieceFacts(piece);
    const double labelW = std::min(40.0, factsRoom.width() * 0.4);
    facts(factsRoom.x(), factsRoom.y(), labelW, factsRoom.width() - labelW, rows, kFactsPoints,
          kFactLineMm);
    const double used = FactsHeight(rows.size());
    std::vector<QRectF> groups;
    const auto add = [&](QRectF room) {
        // Side by side groups where the room is wide enough for two.
        const int n = std::max(
            1, static_cast<int>((room.width() + kSequenceGapMm) / (90.0 + kSequenceGapMm)));
        const double w = (room.width() - (n - 1) * kSequenceGapMm) / n;
        for (int k = 0; k < n; ++k)
            groups.push_back(
                QRectF(room.x() + k * (w + kSequenceGapMm), room.y(), w, room.height()));
    };
    if (s.right.isValid()) add(s.factsBelow ? s.right : s.right.adjusted(0, used, 0, 0));
    if (s.below.isValid()) add(s.factsBelow ? s.below.adjusted(0, used, 0, 0) : s.below);
    std::erase_if(groups,
                  [](const QRectF& g) { return RowsIn(g.height(), kCompactRowMm, true) < 1; });
    threadSequence(piece, {groups});
}

void Document::threadSequence(const PieceReport& piece,
                              const std::vector<std::vector<QRectF>>& choices) {
    const bool own = request_.threadChart != nullptr;
    const bool matched = machineMatched();
    const std::vector<BlockNumbers>& blocks = piece.numbers.blocks;
    bool poor = false;
    for (const BlockNumbers& block : blocks) {
        poor |= matched && block.color.machineDeltaE > kPoorMatchDeltaE;
        poor |= own && block.color.ownThread && block.color.ownThread->deltaE > kPoorMatchDeltaE;
    }
    // The rows, and the line under them saying what a poor match's mark means.
    const int needed = static_cast<int>(blocks.size()) + (poor ? 1 : 0);
    const auto capacity = [&](const std::vector<QRectF>& groups, double row) {
        int rows = 0;
        for (std::size_t k = 0; k < groups.size(); ++k)
            rows += RowsIn(groups[k].height(), row, k == 0);
        return rows;
    };
    std::vector<QRectF> groups = choices.empty() ? std::vector<QRectF>() : choices.back();
    double row = kCompactRowMm;
    bool chosen = false;
    for (const double height : {kRoomyRowMm, kCompactRowMm}) {
        for (const std::vector<QRectF>& choice : choices) {
            if (chosen || capacity(choice, height) < needed) continue;
            groups = choice;
            row = height;
            chosen = true;
        }
    }

    // The columns a group of `width` has room for: the block, the machine's colour (only its
    // swatch where narrow), the thread to load, the stitches; the differences, the stitcher's
    // own thread and the time where there is room.
    const QString delta = QStringLiteral("\u0394E00");
    const auto columns = [&](double width) {
        const bool roomy = width >= 75;
        std::vector<SequenceColumn> c = {{Show::Block, QStringLiteral("#"), roomy ? 8.0 : 6.5}};
        c.push_back(roomy ? SequenceColumn{Show::Machine, t("Machine color"), 0}
                          : SequenceColumn{Show::MachineSwatch, QString(), 4.5});
        if (matched && width >= 90) c.push_back({Show::MachineDelta, delta, 11, Qt::AlignRight});
        c.push_back({Show::Load, t("Thread to load"), 0});
        if (own && width >= 130) {
            c.push_back({Show::Own, t("Your thread"), 0});
            c.push_back({Show::OwnDelta, delta, 11, Qt::AlignRight});
        }
        c.push_back({Show::Stitches, t("Stitches"), width >= 90 ? 18.0 : 11.5, Qt::AlignRight});
        if (width >= 120) c.push_back({Show::Time, t("Time"), 18, Qt::AlignRight});
        // The columns without a width share the rest: the thread to load a little more.
        const auto weight = [](Show show) { return show == Show::Load ? 0.55 : 0.45; };
        double fixed = 0, weights = 0;
        for (const SequenceColumn& col : c) {
            fixed += col.width;
            if (col.width == 0) weights += weight(col.show);
        }
        const double rest = std::max(0.0, width - fixed);
        for (SequenceColumn& col : c)
            if (col.width == 0) col.width = rest * weight(col.show) / weights;
        return c;
    };
    const auto cell = [&](const SequenceColumn& col, const BlockNumbers& block, double x,
                          double y) {
        const TStitchColorInfo& c = block.color;
        QString text;
        std::optional<QColor> swatch;
        switch (col.show) {
            case Show::Block: text = QString::number(block.block + 1); break;
            case Show::Machine:
                text = FromUtf8(MachineThreadText(c));
                swatch = Opaque(c.Stitch_AColor);
                break;
            case Show::MachineSwatch: swatch = Opaque(c.Stitch_AColor); break;
            case Show::MachineDelta: text = deltaEText(c.machineDeltaE); break;
            case Show::Load:
                // Where the machine's colour is only a swatch, the thread's number comes first.
                text = FromUtf8(DesignThreadText(c));
                if (col.width >= 30) text.prepend(QStringLiteral("\u2192 "));
                swatch = Opaque(c.Orig_AColor);
                break;
            case Show::Own:
                text = ownText(c);
                swatch = OwnSwatch(c);
                break;
            case Show::OwnDelta:
                text = c.ownThread ? deltaEText(c.ownThread->deltaE) : QString();
                break;
            case Show::Stitches: text = QString::number(block.numbers.counts.stitches); break;
            case Show::Time: text = Duration(block.numbers.estimatedSeconds); break;
        }
        double textX = x + 0.8;
        if (swatch) {
            canvas_.box(x + 0.8, y + 0.6, 3.2, row - 1.2, *swatch, QColor(80, 80, 80), 0.15);
            textX += 4.2;
        }
        canvas_.text(textX, y, x + col.width - 1 - textX, row, text, 8, false,
                     col.align | Qt::AlignVCenter);
    };

    std::size_t next = 0;
    bool notePending = poor;
    bool continued = false;
    while (true) {
        for (std::size_t k = 0; k < groups.size(); ++k) {
            const QRectF& g = groups[k];
            double y = g.y();
            if (k == 0) {
                QString heading = t("Thread sequence");
                if (continued)
                    heading += QStringLiteral(" (") + t("continued") + QStringLiteral(")");
                canvas_.text(g.x(), y, g.width(), kSequenceHeadingMm - 1, heading, 11, true);
                y += kSequenceHeadingMm;
            }
            if (next >= blocks.size() && !notePending) break;
            const std::vector<SequenceColumn> c = columns(g.width());
            double x = g.x();
            for (const SequenceColumn& col : c) {
                canvas_.text(x + 1, y, col.width - 2, row, col.title, 8, true,
                             col.align | Qt::AlignVCenter);
                x += col.width;
            }
            y += row;
            canvas_.line(g.x(), y, g.right(), y, 0.3, Qt::black);
            for (int n = RowsIn(g.height(), row, k == 0); n > 0; --n) {
                if (next < blocks.size()) {
                    x = g.x();
                    for (const SequenceColumn& col : c) {
                        cell(col, blocks[next], x, y);
                        x += col.width;
                    }
                    ++next;
                    y += row;
                    canvas_.line(g.x(), y, g.right(), y, 0.1, QColor(170, 170, 170));
                } else if (notePending) {
                    canvas_.text(g.x(), y, g.width(), row,
                                 QStringLiteral("* \u0394E00 > 10: ") + t("no close thread"), 8);
                    notePending = false;
                } else {
                    break;
                }
            }
        }
        if (next >= blocks.size() && !notePending) return;
        // What does not fit goes on the next page, in two groups side by side.
        newPage();
        const double top = kWorksheetMarginMm;
        const double h = pageH_ - 2 * kWorksheetMarginMm;
        const double half = (contentW_ - kSequenceGapMm) / 2;
        groups = {QRectF(kWorksheetMarginMm, top, half, h),
                  QRectF(kWorksheetMarginMm + half + kSequenceGapMm, top, half, h)};
        row = kCompactRowMm;
        continued = true;
    }
}

}  // namespace loomgate::worksheet_drawing

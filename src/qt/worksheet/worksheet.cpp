/*
 * Builds the worksheet PDF in memory and saves it. BuildWorksheet points a QPdfWriter at a QBuffer
 * over a byte array, sets the paper, title, creator and XMP metadata, and hands all drawing to
 * worksheet_drawing::Document. After the writer is gone, the finished bytes get the run's creation
 * date and the request to print at actual size patched in. WriteWorksheet checks the target name
 * against the design file first, then builds the PDF and saves it atomically. The entries of
 * kTexts are the keys that TranslateWorksheetTexts maps to the user's language and that the
 * drawing code looks its strings up by.
 */
#include "qt/worksheet/worksheet.h"

#include <QBuffer>
#include <QHashFunctions>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include <filesystem>

#include "core/util/file_names.h"
#include "qt/worksheet/pdf_bytes.h"
#include "qt/worksheet/page_canvas.h"
#include "qt/worksheet/worksheet_document.h"

namespace loomgate {

namespace {

// Each entry is both the lookup key and the text shown when no translation exists. Entries split
// over lines are joined by string-literal concatenation, so each is still one key. The %1, %2
// markers are placeholders that the drawing code fills, so a translation must keep them.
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
    "Print at actual size (100 %, not fit to page): both red bars must measure 100 mm",
    "Top of the hoop",
    "Overlaps page %1 (%2)",
    "lay the orange marks of the grey strips on each other",
    "Page %1 of %2",
    "Page %1: pieces %2",
    "Thread matching",
    "Document",
    "Perceptual (CIEDE2000)",
    "Thread chart",
    "Your thread",
    "no close thread",
    "Fabric to cut",
    "%1 x %2 mm (the design and %3 mm on each side for hooping)",
    "How to sew it",
    "Cut the fabric to %1 x %2 mm.",
    "Sew the pieces in the order of their numbers: row by row from the top, each row from left "
    "to right.",
    "For each piece: lay its template on the fabric, lined up with what is already sewn, and mark "
    "the centre through the crosshair and the direction of the arrow.",
    "Hoop the fabric with the mark in the middle of the hoop and the arrow towards the top of the "
    "hoop.",
    "For each piece: measure its centre on the fabric from the design's top left corner as its "
    "page "
    "gives it, and mark it.",
    "Hoop the fabric with the mark in the middle of the hoop and the design's right side towards "
    "the "
    "top of the hoop.",
    "Hoop the fabric with the mark in the middle of the hoop and the design's top towards the top "
    "of the hoop.",
    "Load the piece's file on the machine and thread the colors in the order of its thread "
    "sequence (on the piece's page).",
    "Sew it, take the fabric out of the hoop and go on with the next piece.",
};

}  // namespace

void MakeWorksheetsDeterministic() { QHashSeed::setDeterministicGlobalSeed(); }

QStringList WorksheetBaseTexts() {
    QStringList texts;
    for (const char* text : kTexts) texts << QString::fromUtf8(text);
    return texts;
}

WorksheetTexts TranslateWorksheetTexts(const TextTranslator& translate) {
    WorksheetTexts texts;
    // An empty translator gives an empty map, and every lookup then falls back to its base text.
    if (!translate) return texts;
    for (const QString& base : WorksheetBaseTexts()) texts.insert(base, translate(base));
    return texts;
}

QByteArray BuildWorksheet(const GenerationRequest& request, const GenerationResult& result,
                          const WorksheetTexts& texts) {
    // The writer writes into bytes through the buffer. The inner scope destroys the Document and
    // the writer before bytes is read, so everything they produced has reached the buffer when it
    // is patched.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(kWorksheetResolution);
        // Zero margins make the whole sheet the drawing area, and Document lays out its own
        // margins from the full page rectangle. Any paper setting other than Letter gives A4.
        writer.setPageLayout(QPageLayout(
            QPageSize(request.settings.FPaperSize == PaperSize::Letter ? QPageSize::Letter
                                                                       : QPageSize::A4),
            QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
        // Without a translation entry, the English base text is the title.
        const QString title = texts.value(QStringLiteral("Worksheet"), QStringLiteral("Worksheet"));
        const QString name =
            QString::fromStdString(StripExtension(FileNamePart(request.designPath)));
        writer.setTitle(title + QStringLiteral(": ") + name);
        writer.setCreator(QStringLiteral("Loomgate"));
        writer.setDocumentXmpMetadata(
            WorksheetMetadata(title + QStringLiteral(": ") + name, request.jefDate));
        worksheet_drawing::Document(request, result, texts, writer).draw();
    }
    // Both patches work on the complete bytes. The date comes from request.jefDate rather than the
    // clock, so it does not depend on when the file is written.
    return WithPrintAtActualSize(WithCreationDate(std::move(bytes), request.jefDate));
}

std::string WriteWorksheet(const GenerationRequest& request, const GenerationResult& result,
                           const WorksheetTexts& texts, TemporaryFiles* temporaryFiles) {
    // The name is checked before any drawing, so a clash with the design file fails without the
    // cost of building the PDF.
    const std::string path = WorksheetFileName(request);
    CheckNotTheDesignFile(path, request.designPath);
    const QByteArray pdf = BuildWorksheet(request, result, texts);
    // The size is converted explicitly because QByteArray::size() is signed. The caller's
    // temporary-file registry is passed through, which may be null.
    SaveFileAtomically(PathFromText(path),
                       std::string_view(pdf.constData(), static_cast<std::size_t>(pdf.size())),
                       temporaryFiles);
    return path;
}

}  // namespace loomgate

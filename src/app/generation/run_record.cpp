/*
 * Rebuilds a run's GenerationRequest from a RunRecord, and makes the texts shown for a run's
 * result: the failed piece's file name and the result label. RunSummaryText translates the
 * library's summary line by line, keeping the summary name as written.
 */
#include "app/generation/run_record.h"

#include <QStringList>

#include "core/util/file_names.h"

namespace loomgate {

GenerationRequest RunRecord::request(const cscFile& design, const TStitch& model,
                                     const TSettingsCore& runSettings) const {
    // The request's threadChart points into this record's own chart, so the record must outlive
    // the request; with no chart it is null.
    return GenerationRequest{.design = design,
                             .model = model,
                             .settings = runSettings,
                             .format = format,
                             .rotateLeft = rotateLeft,
                             .usedCrossSize = crossSize,
                             .designPath = designPath,
                             .jefDate = date,
                             .worksheet = worksheet,
                             .threadChart = chart ? &*chart : nullptr};
}

QString FailedPieceFileName(const RunRecord& record) {
    return QString::fromStdString(FileNamePart(record.result.failedPieceFile));
}

QString RunSummaryText(const RunRecord& record,
                       const std::function<QString(const QString&)>& translate) {
    const GenerationResult& result = record.result;
    if (record.end == RunRecord::End::Completed && !result.resultText.empty()) {
        QStringList lines = QString::fromStdString(result.resultText).split(QLatin1Char('\n'));
        const QString saved = QStringLiteral("file(s) saved");
        lines[0].replace(saved, translate(saved));
        for (qsizetype i = 2; i < lines.size(); ++i) lines[i] = translate(lines[i]);
        if (!result.worksheet.empty())
            lines << QString::fromStdString(FileNamePart(result.worksheet));
        return lines.join(QLatin1Char('\n'));
    }
    // A completed run with an empty text falls through to "-", as does a stopped or failed run
    // that had no pieces to write.
    if (record.end != RunRecord::End::Completed && result.total > 0) {
        QString text = translate(QString::fromLatin1(kPiecesWrittenText))
                           .arg(result.written)
                           .arg(result.total);
        if (!record.failedFile.isEmpty())
            text += QLatin1Char('\n') +
                    translate(QString::fromLatin1(kPieceFailedText)).arg(record.failedFile);
        return text;
    }
    return QStringLiteral("-");
}

}  // namespace loomgate

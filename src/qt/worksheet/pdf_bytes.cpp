/*
 * Builds fixed XMP metadata and patches the bytes of a written PDF in place. DateParts supplies
 * the zero-padded fields for both the XMP date and the PDF date. WithCreationDate and
 * WithPrintAtActualSize find their spot by searching for a key and pass the change to Replaced,
 * which keeps the cross-reference offsets and startxref pointing at the moved objects.
 */
#include "qt/worksheet/pdf_bytes.h"

namespace loomgate {

QStringList DateParts(const JefDateTime& d) {
    // Example: month 3 gives "03", and year 987 gives "0987".
    const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    return {QStringLiteral("%1").arg(d.year, 4, 10, QLatin1Char('0')),
            two(d.month),
            two(d.day),
            two(d.hour),
            two(d.minute),
            two(d.second)};
}

QByteArray WorksheetMetadata(const QString& title, const JefDateTime& d) {
    const QStringList p = DateParts(d);
    const QString date =
        QStringLiteral("%1-%2-%3T%4:%5:%6").arg(p[0], p[1], p[2], p[3], p[4], p[5]);
    // The title is HTML-escaped so that "&" or "<" in it cannot break the XML; the date carries no
    // time zone.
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

namespace {

// `pdf` with `length` bytes at `start` replaced by `bytes`; the offsets of the cross-reference
// table ("xref", "0 N", then N entries of 20 bytes: "oooooooooo ggggg n \n") behind `start` and
// "startxref" are moved by the change in length.
QByteArray Replaced(QByteArray pdf, qsizetype start, qsizetype length, const QByteArray& bytes) {
    const qsizetype delta = bytes.size() - length;
    pdf.replace(start, length, bytes);
    // When the length does not change, no offset moves, so the table is left alone.
    if (delta == 0) return pdf;
    const qsizetype xref = pdf.lastIndexOf(QByteArrayLiteral("\nxref\n"));
    const qsizetype firstLine = xref < 0 ? -1 : pdf.indexOf('\n', xref + 6);
    if (firstLine < 0) return pdf;
    const QList<QByteArray> header = pdf.mid(xref + 6, firstLine - xref - 6).trimmed().split(' ');
    // A header such as "0 12" gives 12 entries; any other shape gives 0, and no entry is moved.
    const int count = header.size() == 2 ? header[1].toInt() : 0;
    for (int i = 0; i < count; ++i) {
        const qsizetype entry = firstLine + 1 + qsizetype{20} * i;
        // Byte 17 is the entry's type, and only in-use entries ("n") hold offsets. Free entries
        // and entries running past the end are skipped.
        if (entry + 20 > pdf.size() || pdf[entry + 17] != 'n') continue;
        const qsizetype offset = pdf.mid(entry, 10).toLongLong();
        // Only objects behind the change move. With delta 5, the offset 0000001234 becomes
        // 0000001239, kept at 10 digits so that each entry stays 20 bytes long.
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

QByteArray WithCreationDate(QByteArray pdf, const JefDateTime& d) {
    static const QByteArray key = QByteArrayLiteral("/CreationDate (");
    const qsizetype at = pdf.indexOf(key);
    const qsizetype end = at < 0 ? -1 : pdf.indexOf(')', at + key.size());
    // Without the key, or without a closing ")" after it, the PDF is returned unchanged.
    if (end < 0) return pdf;
    const qsizetype start = at + key.size();
    const QStringList p = DateParts(d);
    const QByteArray date =
        QStringLiteral("D:%1%2%3%4%5%6").arg(p[0], p[1], p[2], p[3], p[4], p[5]).toLatin1();
    return Replaced(std::move(pdf), start, end - start, date);
}

QByteArray WithPrintAtActualSize(QByteArray pdf) {
    static const QByteArray key = QByteArrayLiteral("/Type /Catalog\n");
    const qsizetype at = pdf.indexOf(key);
    // Any existing /ViewerPreferences leaves the file as it is, so a second call changes nothing.
    if (at < 0 || pdf.indexOf("/ViewerPreferences") >= 0) return pdf;
    return Replaced(std::move(pdf), at + key.size(), 0,
                    QByteArrayLiteral("/ViewerPreferences << /PrintScaling /None >>\n"));
}

}  // namespace loomgate

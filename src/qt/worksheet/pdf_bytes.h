// The bytes of the worksheet's PDF that Qt's writer does not make as we need them: the XMP
// metadata and the creation date in the document's information (set to the run's date instead
// of the clock's, so that the same run gives the same file) and the print-scaling preference.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "core/writers/jef_date.h"

namespace loomgate {

// Year, month, day, hour, minute and second, zero-padded.
QStringList DateParts(const JefDateTime& d);

// XMP metadata of our own: without it the writer puts a random document id and the clock's time
// into every file.
QByteArray WorksheetMetadata(const QString& title, const JefDateTime& d);

// The document's information with /CreationDate set to `d` (without a time zone, so that the
// bytes do not depend on the machine's zone); the offsets of the cross-reference table behind
// it and "startxref" are moved by the change in length. A PDF without /CreationDate is returned
// as it is.
QByteArray WithCreationDate(QByteArray pdf, const JefDateTime& d);

// The catalogue with /ViewerPreferences << /PrintScaling /None >>: a viewer's print dialog then
// starts at actual size instead of fitting the page to the paper (the placement templates are at
// full size). The table's offsets are moved as above.
QByteArray WithPrintAtActualSize(QByteArray pdf);

}  // namespace loomgate

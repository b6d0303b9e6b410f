/*
 * Maps a colour style name to one of three fixed style books, and reads a book's style sheet from
 * the Qt resources as UTF-8 text.
 */
#include "app/style_books.h"

#include <QFile>

namespace loomgate {

namespace {
const StyleBook kSlateGray{kStyleBookSlateGray, ":/styles/slate_gray.qss", QColor(0xe6e9ec)};
const StyleBook kBlue{kStyleBookBlue, ":/styles/blue.qss", QColor(0xeaf2fa)};
const StyleBook kLight{kStyleBookLight, ":/styles/light.qss", QColor(0x2b3640)};
}  // namespace

const StyleBook& StyleBookFor(std::string_view styleLook) {
    // The comparisons are exact and case-sensitive, so "dark" or an empty name falls through to
    // the blue book.
    if (styleLook == "Dark") return kSlateGray;
    if (styleLook == "Bright") return kLight;
    return kBlue;
}

QString StyleSheetText(const StyleBook& book) {
    QFile file(QString::fromLatin1(book.resource));
    // A resource that cannot be opened gives an empty string, not an error.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

}  // namespace loomgate

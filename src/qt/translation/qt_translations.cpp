/*
 * Installs Qt's own "qtbase_" catalogue for a language into the application. Each load first
 * removes the catalogue this object installed before, so at most one is in force, and the
 * destructor removes it too.
 */
#include "qt/translation/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

#include <utility>

namespace loomgate {

QtTranslations::QtTranslations(QString folder)
    : folder_(folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath)
                               : std::move(folder)) {}

QtTranslations::~QtTranslations() { remove(); }

void QtTranslations::remove() {
    if (installed_) QCoreApplication::removeTranslator(&translator_);
    installed_ = false;
}

bool QtTranslations::load(const QString& langCode) {
    remove();
    // English is Qt's own language; a code with a path in it names no catalogue.
    if (langCode.isEmpty() || langCode.startsWith(QLatin1String("en"), Qt::CaseInsensitive) ||
        langCode.contains(QLatin1Char('/')) || langCode.contains(QLatin1Char('\\')))
        return false;
    // The code is lowercased for the file name, so "DE" looks for "qtbase_de".
    if (!translator_.load(QStringLiteral("qtbase_") + langCode.toLower(), folder_)) return false;
    // installed_ is set only on a successful install, so remove() takes out only what was put in.
    installed_ = QCoreApplication::installTranslator(&translator_);
    return installed_;
}

}  // namespace loomgate

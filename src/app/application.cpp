/*
 * Sets process-wide defaults before any window exists: C number formatting, the Fusion style, and
 * the names Qt reports for the program.
 */
#include "app/application.h"

#include <QApplication>
#include <QLocale>
#include <QStyleFactory>

namespace loomgate {

void PrepareApplication(QApplication& app) {
    QLocale::setDefault(QLocale::c());
    // A null style leaves the platform's own.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) app.setStyle(fusion);
    QApplication::setApplicationName(QStringLiteral("Loomgate"));
    QApplication::setOrganizationName(QStringLiteral("Kestrun Media"));
    QGuiApplication::setDesktopFileName(QStringLiteral("loomgate"));
}

}  // namespace loomgate

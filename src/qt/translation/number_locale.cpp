/*
 * An empty code, or a language whose decimal point is already ".", falls back to the C locale.
 * Group separators are always turned off.
 */
#include "qt/translation/number_locale.h"

namespace loomgate {

QLocale NumberLocale(const QString& languageCode) {
    QLocale locale(languageCode);
    if (languageCode.isEmpty() || locale.decimalPoint() == QStringLiteral("."))
        locale = QLocale::c();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

}  // namespace loomgate

// The form numbers take in a language, shared by the window and the worksheet.
#pragma once

#include <QLocale>
#include <QString>

namespace loomgate {

// The form of numbers in the language of `languageCode`: its decimal separator ("3,00" in
// German), no group separators; "3.00" where the language has no other (or none is chosen).
QLocale NumberLocale(const QString& languageCode);

}  // namespace loomgate

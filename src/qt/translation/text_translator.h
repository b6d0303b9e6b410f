// How texts reach the user's language outside the window: a function from the program's base
// text to the text shown.
#pragma once

#include <QString>
#include <functional>

namespace loomgate {

// Gives the text shown for a base text; an empty function shows the base text itself.
using TextTranslator = std::function<QString(const QString&)>;

inline QString Translated(const TextTranslator& translate, const char* text) {
    const QString base = QString::fromUtf8(text);
    return translate ? translate(base) : base;
}

}  // namespace loomgate

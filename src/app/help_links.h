// The online help, the maker's home page and opening addresses with the desktop's default
// handler.
#pragma once

#include <QString>

#include <functional>

#include "qt/translation/text_translator.h"

class QWidget;

namespace loomgate {

inline constexpr char kHelpUrlEnvironmentVariable[] = "LOOMGATE_HELP_URL";
inline constexpr char kHomeUrlEnvironmentVariable[] = "LOOMGATE_HOME_URL";

// The help base address, ending in "HelpOnline/Loomgate/": $LOOMGATE_HELP_URL when set (a
// missing final "/" is added), else the maker's help site.
QString HelpBaseUrl();

// The maker's home page: $LOOMGATE_HOME_URL when set, else the maker's site.
QString HomePageUrl();

// The help page for a language: the base address, the code in upper case and "/index.htm".
QString GetHelpUrlWeb(const QString& langCode);

// Asks the desktop to open `target` with its default handler; true on success. On failure and
// with `showErrors`, shows "Error: " and the reason in a message box over `parent`, the texts
// passed through `translate` when given.
bool OpenViewUrl(const QString& target, bool showErrors, QWidget* parent = nullptr,
                 const TextTranslator& translate = {});

// Asks the desktop to open `url`; failures are ignored.
void URLLauncher(const QString& url);

}  // namespace loomgate

// Qt's own texts (the buttons of message boxes, the file dialog, the menus of line edits) in the
// window's language: Qt's "qtbase_<code>.qm" catalogue from Qt's translations folder, installed
// into the application while it is the chosen language.
#pragma once

#include <QString>
#include <QTranslator>

namespace loomgate {

class QtTranslations {
  public:
    // Reads the catalogues from `folder`; empty: Qt's translations folder
    // (QLibraryInfo::TranslationsPath, on Debian /usr/share/qt6/translations, filled by the
    // package qt6-translations-l10n).
    explicit QtTranslations(QString folder = {});
    ~QtTranslations();
    QtTranslations(const QtTranslations&) = delete;
    QtTranslations& operator=(const QtTranslations&) = delete;

    // Shows Qt's texts in `langCode`. Returns whether its catalogue was found; without one (or
    // for English) Qt's texts are English.
    bool load(const QString& langCode);
    // Whether a catalogue is installed now.
    bool loaded() const { return installed_; }
    const QString& folder() const { return folder_; }

  private:
    void remove();

    QString folder_;
    QTranslator translator_;
    bool installed_ = false;
};

}  // namespace loomgate

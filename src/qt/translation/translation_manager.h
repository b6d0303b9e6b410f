// The translation manager: JSON language files that map the window's base (English) texts to
// another language, the translation of single texts, and the list of languages on offer.
//
// There is no process-wide instance. The application context owns one TTranslationManager and
// hands it to whoever shows texts; the operations the rest of the program uses are the
// functions at the end of this header, each taking that manager:
//
//   SetCurrentLanguage(manager, code)    GetCurrentLanguage(manager)
//   TranslateStr(manager, text)          GetAvailableLanguages(manager)
//   GetLanguageFlag(manager, code)       GetLanguageName(code)
//
// Translating the texts of a window (TranslateUI) and filling the language list
// need widgets and live in the window library (app/translate_ui.h).
#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

#include "qt/translation/text_translator.h"

namespace loomgate {

// A language file that cannot be used, or a broken file among the available languages. The
// text is the message the user sees.
class TranslationError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

inline constexpr char kLanguagesFolderName[] = "Languages";

// The "Languages" folder: beside the program when it exists there (a build tree or a portable
// copy), else the installed data folder when it exists, else the path beside the program.
QString DefaultLanguagesDir();

// The first two characters of the user-interface language of the system (QLocale), for
// instance "de"; empty when the system names none.
QString GetSystemLanguageCode();

// The English name of a language code ("de" -> "German"), codes compared without regard to
// case; a code that is not one of the 29 known ones is returned as it is.
QString GetFullLanguageName(const QString& langCode);

// The name of a language in that language ("de" -> "Deutsch", "fr" -> "Français"), as the
// window shows it in every language; a code that is not one of the 29 known ones is returned as
// it is.
QString GetOwnLanguageName(const QString& langCode);

struct TLanguageInfo {
    QString Code;  // the language file's name without ".json"
    QString Name;  // GetFullLanguageName(Code)
    QImage Flag;   // Code + ".png" from the same folder; a null image when there is none
};

class TTranslationManager {
  public:
    // A manager with an empty dictionary, an empty language code and no languages listed,
    // reading its files from `languagesDir`.
    explicit TTranslationManager(QString languagesDir = DefaultLanguagesDir());

    const QString& languagesDir() const { return languagesDir_; }
    void setLanguagesDir(QString languagesDir) { languagesDir_ = std::move(languagesDir); }

    // Replaces the dictionary by the members of a language file (a JSON object of base text ->
    // translation, UTF-8 with or without byte-order mark; a later duplicate wins). Throws
    // TranslationError "Language file not found: <file>" or "Invalid JSON format in language
    // file."; the dictionary is empty after a failure.
    void LoadLanguageFile(const QString& fileName);

    // Makes `langCode` the current language and loads <folder>/<code>.json. A missing or
    // broken file leaves an empty dictionary, so the base texts are shown. Never throws.
    void SetLanguageCode(const QString& langCode);
    const QString& GetLanguageCode() const { return currentLang_; }

    // The translation of a base text. A trailing "..." and then a trailing ":" are taken off
    // before the look-up and put back afterwards (":" first, then "..."); a text without entry
    // comes back unchanged.
    QString TranslateText(const QString& original) const;

    // The text TranslateText looks up for `text`: without a trailing "..." and then without a
    // trailing ":". The rest of `text` after it is the part put back after the look-up.
    static QString lookupKey(const QString& text);

    // The codes of the "*.json" files in the languages folder, sorted by name, and the list of
    // languages with their names and flags. Each file is loaded on trial; the first broken one
    // throws TranslationError "Failed to load JSON <path>: <reason>" (the languages before it
    // stay listed). A missing folder gives an empty list.
    QStringList CheckLoadAvailableLanguages();
    const QList<TLanguageInfo>& languages() const { return languages_; }

    // The flag of a listed language (code compared without regard to case); a null image when
    // the language has none or is not listed.
    QImage GetFlag(const QString& langCode) const;

    // Number of dictionary entries (for diagnostics and tests).
    qsizetype dictionarySize() const { return dictionary_.size(); }
    // Whether the dictionary holds an entry for this exact base text.
    bool hasEntry(const QString& baseText) const { return dictionary_.contains(baseText); }

    // A function that translates forward with this manager, for code that takes a translator
    // (the settings store's messages). The manager must outlive it.
    TextTranslator translator() const;

  private:
    QString languagesDir_;
    QString currentLang_;
    QHash<QString, QString> dictionary_;  // base text -> translation
    QList<TLanguageInfo> languages_;
};

// The program's names for the manager's operations.
inline void SetCurrentLanguage(TTranslationManager& manager, const QString& langCode) {
    manager.SetLanguageCode(langCode);
}
inline QString GetCurrentLanguage(const TTranslationManager& manager) {
    return manager.GetLanguageCode();
}
inline QString TranslateStr(const TTranslationManager& manager, const QString& text) {
    return manager.TranslateText(text);
}
inline QStringList GetAvailableLanguages(TTranslationManager& manager) {
    return manager.CheckLoadAvailableLanguages();
}
inline QImage GetLanguageFlag(const TTranslationManager& manager, const QString& langCode) {
    return manager.GetFlag(langCode);
}
inline QString GetLanguageName(const QString& langCode) { return GetFullLanguageName(langCode); }

}  // namespace loomgate

/*
 * Loads JSON language files into a dictionary of base text to translation, answers look-ups
 * against it, and lists the language files of a folder with their flags. SetLanguageCode goes
 * through LoadLanguageFile to ReadLanguageFile, which parses one file. TranslateText then splits
 * each text with lookupKey and looks the key up in the dictionary that was filled last.
 * CheckLoadAvailableLanguages parses every file of the folder only to check it, and fills the list
 * that GetFlag searches, so flags are null until it has run. A fixed table gives the English name
 * and the language's own name for 29 codes.
 */
#include "qt/translation/translation_manager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QLocale>

#include <algorithm>
#include <array>
#include <utility>

namespace loomgate {
namespace {

// One row of the table that FindLanguage searches; all three strings are static literals.
struct LanguageName {
    const char* code;
    const char* name;     // in English
    const char* ownName;  // in the language itself (UTF-8)
};

// Searched in this order.
constexpr std::array<LanguageName, 29> kLanguageNames = {{
    {"en", "English", "English"},
    {"de", "German", "Deutsch"},
    {"fr", "French", "Fran\u00e7ais"},
    {"bg", "Bulgarian", "\u0411\u044a\u043b\u0433\u0430\u0440\u0441\u043a\u0438"},
    {"cs", "Czech", "\u010ce\u0161tina"},
    {"da", "Danish", "Dansk"},
    {"el", "Greek", "\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac"},
    {"es", "Spanish", "Espa\u00f1ol"},
    {"et", "Estonian", "Eesti"},
    {"fi", "Finnish", "Suomi"},
    {"ga", "Irish", "Gaeilge"},
    {"hr", "Croatian", "Hrvatski"},
    {"hu", "Hungarian", "Magyar"},
    {"it", "Italian", "Italiano"},
    {"lv", "Latvian", "Latvie\u0161u"},
    {"lt", "Lithuanian", "Lietuvi\u0173"},
    {"mt", "Maltese", "Malti"},
    {"nl", "Dutch", "Nederlands"},
    {"pl", "Polish", "Polski"},
    {"pt", "Portuguese", "Portugu\u00eas"},
    {"ro", "Romanian", "Rom\u00e2n\u0103"},
    {"sk", "Slovak", "Sloven\u010dina"},
    {"sl", "Slovenian", "Sloven\u0161\u010dina"},
    {"sv", "Swedish", "Svenska"},
    {"ru", "Russian", "\u0420\u0443\u0441\u0441\u043a\u0438\u0439"},
    {"uk", "Ukrainian", "\u0423\u043a\u0440\u0430\u0457\u043d\u0441\u044c\u043a\u0430"},
    {"zh", "Chinese", "\u4e2d\u6587"},
    {"ja", "Japanese", "\u65e5\u672c\u8a9e"},
    {"ko", "Korean", "\ud55c\uad6d\uc5b4"},
}};

// A linear, case-insensitive match against the table, so "DE" finds the "de" row. An unknown code
// gives null, which the name functions turn into the code itself.
const LanguageName* FindLanguage(const QString& langCode) {
    for (const LanguageName& entry : kLanguageNames)
        if (langCode.compare(QLatin1String(entry.code), Qt::CaseInsensitive) == 0) return &entry;
    return nullptr;
}

constexpr char kDots[] = "...";

// The members of a language file; throws TranslationError.
QHash<QString, QString> ReadLanguageFile(const QString& fileName) {
    // A missing path or a folder gives the not-found message. A file that exists but cannot be
    // opened leaves `bytes` empty and then fails below as invalid JSON.
    if (!QFileInfo(fileName).isFile())
        throw TranslationError(
            QStringLiteral("Language file not found: %1").arg(fileName).toStdString());
    QByteArray bytes;
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // A top-level array or scalar is refused, just as a syntax error is.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw TranslationError("Invalid JSON format in language file.");
    QHash<QString, QString> dictionary;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QJsonValue value = it.value();
        // Numbers and booleans are kept in their text form (3 becomes "3", true becomes "true");
        // arrays, objects and null values are skipped.
        if (value.isString()) dictionary.insert(it.key(), value.toString());
        else if (value.isDouble() || value.isBool())
            dictionary.insert(it.key(), value.toVariant().toString());
    }
    return dictionary;
}

}  // namespace

// Without a QCoreApplication the start is ".", so the candidate is relative to the working
// directory. When neither candidate is a folder, the path beside the program is returned anyway,
// and CheckLoadAvailableLanguages then lists nothing.
QString DefaultLanguagesDir() {
    QString besideProgram = QStringLiteral(".");
    if (QCoreApplication::instance() != nullptr)
        besideProgram = QCoreApplication::applicationDirPath();
    besideProgram = QDir(besideProgram).filePath(kLanguagesFolderName);
    if (QFileInfo(besideProgram).isDir()) return besideProgram;
#ifdef LOOMGATE_INSTALLED_LANGUAGES_DIR
    const QString installed = QStringLiteral(LOOMGATE_INSTALLED_LANGUAGES_DIR);
    if (QFileInfo(installed).isDir()) return installed;
#endif
    return besideProgram;
}

QString GetSystemLanguageCode() {
    const QLocale system = QLocale::system();
    // The "C" locale names no language, so it gives an empty code; otherwise the first UI
    // language, such as "de-DE", is cut to "de".
    if (system.language() == QLocale::C) return {};
    const QStringList languages = system.uiLanguages();
    return languages.isEmpty() ? QString() : languages.first().left(2);
}

QString GetFullLanguageName(const QString& langCode) {
    const LanguageName* language = FindLanguage(langCode);
    return language ? QString::fromLatin1(language->name) : langCode;
}

QString GetOwnLanguageName(const QString& langCode) {
    const LanguageName* language = FindLanguage(langCode);
    return language ? QString::fromUtf8(language->ownName) : langCode;
}

TTranslationManager::TTranslationManager(QString languagesDir)
    : languagesDir_(std::move(languagesDir)) {}

// Clearing first means that a throw from ReadLanguageFile leaves the dictionary empty instead of
// holding the previous language.
void TTranslationManager::LoadLanguageFile(const QString& fileName) {
    dictionary_.clear();
    dictionary_ = ReadLanguageFile(fileName);
}

// An empty or unknown code just names a file that is not there ("xx" gives "<folder>/xx.json");
// the code is stored even then.
void TTranslationManager::SetLanguageCode(const QString& langCode) {
    const QString fileName = QDir(languagesDir_).filePath(langCode + QStringLiteral(".json"));
    // A missing or broken file leaves no translations: the base texts are shown.
    try {
        LoadLanguageFile(fileName);
    } catch (const TranslationError&) {}
    currentLang_ = langCode;
}

// Example: "Open file:..." loses "..." and then ":", giving the key "Open file". The text "..."
// alone gives an empty key.
QString TTranslationManager::lookupKey(const QString& text) {
    QString key = text;
    if (key.size() >= 3 && key.endsWith(QLatin1String(kDots))) key.chop(3);
    if (!key.isEmpty() && key.endsWith(QLatin1Char(':'))) key.chop(1);
    return key;
}

QString TTranslationManager::TranslateText(const QString& original) const {
    // The key is a prefix of the text; what follows it (":", "...", ":..." or nothing) goes
    // back after the translation in the same order.
    const QString key = lookupKey(original);
    // Example: "Save:" with the entry "Save" -> "Speichern" gives "Speichern:". With no entry the
    // key itself comes back, so the original text is rebuilt unchanged.
    return dictionary_.value(key, key) + original.sliced(key.size());
}

// The old list is dropped first. After a throw, only the files before the broken one stay listed,
// and no codes are returned.
QStringList TTranslationManager::CheckLoadAvailableLanguages() {
    languages_.clear();
    const QDir folder(languagesDir_);
    if (!QFileInfo(languagesDir_).isDir()) return {};
    const QStringList files = folder.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    QStringList codes;
    for (const QString& file : files) {
        const QString path = folder.filePath(file);
        try {
            (void)ReadLanguageFile(path);
        } catch (const TranslationError& e) {
            throw TranslationError(QStringLiteral("Failed to load JSON %1: %2")
                                       .arg(path, QString::fromStdString(e.what()))
                                       .toStdString());
        }
        // completeBaseName drops only the last suffix, so "pt.BR.json" gives the code "pt.BR".
        const QString code = QFileInfo(file).completeBaseName();
        const QString flagPath = folder.filePath(code + QStringLiteral(".png"));
        QImage flag;
        // A missing or unreadable flag leaves a null image.
        if (QFileInfo(flagPath).isFile()) flag.load(flagPath);
        languages_.append({code, GetFullLanguageName(code), flag});
        codes.append(code);
    }
    return codes;
}

// Searches only the list built by the last CheckLoadAvailableLanguages call.
QImage TTranslationManager::GetFlag(const QString& langCode) const {
    for (const TLanguageInfo& info : languages_)
        if (info.Code.compare(langCode, Qt::CaseInsensitive) == 0) return info.Flag;
    return {};
}

// The function calls TranslateText at each use, so a later SetLanguageCode changes what it
// returns.
TextTranslator TTranslationManager::translator() const {
    return [this](const QString& text) { return TranslateText(text); };
}

}  // namespace loomgate

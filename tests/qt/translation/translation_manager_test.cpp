/*
 * Checks the translation manager against language files written into a temporary folder. Each test
 * builds a manager on that folder, loads a dictionary by path or by language code, and then
 * compares translated texts, dictionary sizes, thrown messages and the language list. A table of
 * cases pins how a trailing run of three dots and a trailing colon are taken off for the look-up
 * and put back afterwards, and lookupKey is checked on its own. A failed LoadLanguageFile throws
 * and empties the dictionary. SetLanguageCode takes the same failure without an error and keeps
 * the code it was given. The last tests cover the fixed table of language names.
 */
#include "qt/translation/translation_manager.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>

#include "support/expect_throw.h"

namespace loomgate {
namespace {

// Writes the bytes over any earlier content. The ASSERTs only return from this helper, not from
// the calling test, so a failed write is reported here and the test goes on with whatever file is
// there.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// A flag picture of one colour and a size that tells the languages apart.
void WriteFlag(const QString& path, int width, QRgb color) {
    // The height is always ten pixels, so only the width and the colour tell one flag from
    // another; the tests read back exactly these two.
    QImage image(width, 10, QImage::Format_ARGB32);
    image.fill(color);
    ASSERT_TRUE(image.save(path, "PNG"));
}

// German words as UTF-8 bytes, for files and expectations alike.
const QByteArray kGermanFile =
    "{\"Settings\":\"Einstellungen\","
    "\"Open Design from Folder\":\"Design aus Ordner \xC3\xB6"
    "ffnen\","
    "\"Please wait...\":\"Bitte warten...\","
    "\"Exit\":\"Schlie\xC3\x9F"
    "en\","
    "\"Close\":\"Schlie\xC3\x9F"
    "en\"}";

// Each test gets its own temporary folder, which serves as the manager's language folder. SetUp
// stops the test if the folder could not be made.
class TranslationManagerTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(temp_.isValid()); }
    // Gives the full path of a file lying directly in the temporary folder.
    QString PathOf(const QString& name) const { return temp_.filePath(name); }

    QTemporaryDir temp_;
};

// --- TranslateText ---------------------------------------------------------------------------

struct TranslateCase {
    // Becomes part of the test's name through the name generator below, so it must be unique and
    // made only of letters, digits or underscores.
    const char* name;
    const char* text;      // UTF-8
    const char* expected;  // UTF-8
};

// Runs each TranslateCase against the German dictionary of five entries.
class TranslateTextTest : public TranslationManagerTest,
                          public testing::WithParamInterface<TranslateCase> {};

// The dictionary's keys carry no trailing colon or dots, so every decorated case passes only if
// the manager strips them before the look-up and appends them again afterwards. For example,
// "Settings:..." is looked up as "Settings" and comes back as "Einstellungen:...".
TEST_P(TranslateTextTest, AppliesTheColonAndDotsRules) {
    WriteAll(PathOf("de.json"), kGermanFile);
    TTranslationManager manager(temp_.path());
    manager.LoadLanguageFile(PathOf("de.json"));
    const TranslateCase& c = GetParam();
    // The result is compared as std::string, so a mismatch prints as readable UTF-8.
    EXPECT_EQ(manager.TranslateText(QString::fromUtf8(c.text)).toStdString(), c.expected);
}

// Only three dots count as a suffix, so ".." stays as text, and "...." keeps one dot as text. A
// colon counts only at the end, and a colon after the dots keeps the dots in the key, so "Please
// wait...:" finds "Please wait...". Matching is case sensitive, and a text with no entry comes
// back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, TranslateTextTest,
    testing::Values(
        TranslateCase{"Plain", "Settings", "Einstellungen"},
        TranslateCase{"Colon", "Settings:", "Einstellungen:"},
        TranslateCase{"Dots", "Open Design from Folder...",
                      "Design aus Ordner \xC3\xB6"
                      "ffnen..."},
        TranslateCase{"ColonThenDots", "Settings:...", "Einstellungen:..."},
        TranslateCase{"DotsThenColonKeepsDotsInTheLookUp", "Please wait...:", "Bitte warten...:"},
        TranslateCase{"DotsAlone", "...", "..."}, TranslateCase{"ColonAlone", ":", ":"},
        TranslateCase{"Empty", "", ""}, TranslateCase{"TwoDotsAreText", "..", ".."},
        TranslateCase{"FourDots", "....", "...."},
        TranslateCase{"NoEntryKeepsColonAndDotsInOrder", "Cross Size:...", "Cross Size:..."},
        TranslateCase{"NoEntryWithDots", "Cross Size...", "Cross Size..."},
        TranslateCase{"CaseMatters", "settings", "settings"},
        TranslateCase{"OnlyTrailingColon", "Settings: now", "Settings: now"},
        TranslateCase{"SharedTranslationForward", "Exit",
                      "Schlie\xC3\x9F"
                      "en"}),
    [](const testing::TestParamInfo<TranslateCase>& info) { return info.param.name; });

// Pairs a text with the key that the manager looks it up under.
struct LookupKeyCase {
    const char* text;
    const char* key;
};

class LookupKeyTest : public testing::TestWithParam<LookupKeyCase> {};

// Trailing dots come off first, then at most one trailing colon. So "Size::" keeps one colon, and
// "Settings:..." loses both the dots and the colon. "Please wait...:" loses only its colon,
// because its dots are not at the end.
TEST_P(LookupKeyTest, TakesOffTrailingDotsThenATrailingColon) {
    EXPECT_EQ(TTranslationManager::lookupKey(GetParam().text).toStdString(), GetParam().key);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LookupKeyTest,
    testing::Values(LookupKeyCase{"Settings", "Settings"}, LookupKeyCase{"Settings:", "Settings"},
                    LookupKeyCase{"Open...", "Open"}, LookupKeyCase{"Settings:...", "Settings"},
                    LookupKeyCase{"Please wait...:", "Please wait..."},
                    LookupKeyCase{"Size::", "Size:"}, LookupKeyCase{"...", ""},
                    LookupKeyCase{":", ""}, LookupKeyCase{"", ""}, LookupKeyCase{"..", ".."},
                    LookupKeyCase{"....", "."}, LookupKeyCase{"Settings: now", "Settings: now"}));

// A manager that never loaded a file has an empty dictionary, so every text comes back unchanged,
// whether decorated or empty. The manager is const here, so TranslateText must be callable on a
// const object.
TEST_F(TranslationManagerTest, WithoutDictionaryEveryTextStaysAsItIs) {
    const TTranslationManager manager(temp_.path());
    for (const char* text : {"Settings", "Settings:", "Open...", "...", ""}) {
        EXPECT_EQ(manager.TranslateText(text), text);
    }
}

// --- LoadLanguageFile ------------------------------------------------------------------------

struct BrokenFileCase {
    const char* name;
    // Raw file content; no case parses as a single JSON object.
    const char* content;
};

class LoadLanguageFileErrorTest : public TranslationManagerTest,
                                  public testing::WithParamInterface<BrokenFileCase> {};

// The German file is loaded first, so the test can show that a failed load clears its five entries
// instead of keeping them.
TEST_P(LoadLanguageFileErrorTest, RefusesTextThatIsNoJsonObjectAndEmptiesTheDictionary) {
    WriteAll(PathOf("de.json"), kGermanFile);
    WriteAll(PathOf("xx.json"), GetParam().content);
    TTranslationManager manager(temp_.path());
    manager.LoadLanguageFile(PathOf("de.json"));
    // kGermanFile has five keys; two of them share one translation, so the size counts keys, not
    // translations.
    ASSERT_EQ(manager.dictionarySize(), 5);
    EXPECT_THROW_MESSAGE(manager.LoadLanguageFile(PathOf("xx.json")), TranslationError,
                         "Invalid JSON format in language file.");
    EXPECT_EQ(manager.dictionarySize(), 0);
    EXPECT_EQ(manager.TranslateText("Settings"), "Settings");
}

// The cases are empty text, a cut-off object, an array, a bare string, and an object followed by
// extra text. All of them give the same message.
INSTANTIATE_TEST_SUITE_P(Cases, LoadLanguageFileErrorTest,
                         testing::Values(BrokenFileCase{"Empty", ""},
                                         BrokenFileCase{"Truncated", "{\"Settings\":"},
                                         BrokenFileCase{"Array", "[\"Settings\"]"},
                                         BrokenFileCase{"String", "\"Settings\""},
                                         BrokenFileCase{"TrailingText", "{} x"}),
                         [](const testing::TestParamInfo<BrokenFileCase>& info) {
                             return info.param.name;
                         });

// A missing path and a path that is a folder both give the not-found message with the path
// appended. The first failure also clears the German dictionary loaded before it.
TEST_F(TranslationManagerTest, MissingFileOrFolderIsNotFound) {
    WriteAll(PathOf("de.json"), kGermanFile);
    TTranslationManager manager(temp_.path());
    manager.LoadLanguageFile(PathOf("de.json"));
    const QString missing = PathOf("it.json");
    EXPECT_THROW_MESSAGE(manager.LoadLanguageFile(missing), TranslationError,
                         "Language file not found: " + missing.toStdString());
    EXPECT_EQ(manager.dictionarySize(), 0);
    // A folder named like a language file must still be reported as not found.
    ASSERT_TRUE(QDir().mkpath(PathOf("folder.json")));
    EXPECT_THROW_MESSAGE(manager.LoadLanguageFile(PathOf("folder.json")), TranslationError,
                         "Language file not found: " + PathOf("folder.json").toStdString());
}

// The file starts with the UTF-8 byte order mark and holds the key Exit twice. The dictionary ends
// up with one entry, holding the second value.
TEST_F(TranslationManagerTest, ByteOrderMarkIsAcceptedAndALaterDuplicateWins) {
    WriteAll(PathOf("de.json"), "\xEF\xBB\xBF{\"Exit\":\"Ende\",\"Exit\":\"Beenden\"}");
    TTranslationManager manager(temp_.path());
    manager.LoadLanguageFile(PathOf("de.json"));
    EXPECT_EQ(manager.dictionarySize(), 1);
    EXPECT_EQ(manager.TranslateText("Exit"), "Beenden");
}

// --- SetLanguageCode -------------------------------------------------------------------------

TEST_F(TranslationManagerTest, SetLanguageCodeLoadsTheFileOrFallsBackToTheBaseTexts) {
    // fr.json is cut off, so loading it fails.
    WriteAll(PathOf("de.json"), kGermanFile);
    WriteAll(PathOf("fr.json"), "{\"Settings\":");
    TTranslationManager manager(temp_.path());

    // SetLanguageCode loads the file named after the code, with .json appended, from the manager's
    // folder.
    manager.SetLanguageCode("de");
    EXPECT_EQ(manager.GetLanguageCode(), "de");
    EXPECT_EQ(manager.TranslateText("Settings"), "Einstellungen");

    manager.SetLanguageCode("fr");  // broken: no error, base texts
    EXPECT_EQ(manager.GetLanguageCode(), "fr");
    EXPECT_EQ(manager.dictionarySize(), 0);
    EXPECT_EQ(manager.TranslateText("Settings"), "Settings");

    // German is loaded again before each failing code, to show that the failure clears the
    // dictionary of the earlier language.
    manager.SetLanguageCode("de");
    manager.SetLanguageCode("it");  // no file
    EXPECT_EQ(manager.GetLanguageCode(), "it");
    EXPECT_EQ(manager.dictionarySize(), 0);

    manager.SetLanguageCode("de");
    // An empty code also leaves no dictionary, and the code is still stored as given.
    manager.SetLanguageCode("");
    EXPECT_EQ(manager.GetLanguageCode(), "");
    EXPECT_EQ(manager.dictionarySize(), 0);

    // translator() yields a callable that applies the same colon and dots rules as TranslateText.
    // Here it passes the text through untranslated, because the empty code left no dictionary.
    EXPECT_EQ(manager.translator()("Settings:"), "Settings:");
    manager.SetLanguageCode("de");
    EXPECT_EQ(manager.translator()("Settings:"), "Einstellungen:");
    // The free functions TranslateStr, SetCurrentLanguage and GetCurrentLanguage act on the
    // manager passed to them, as its members do.
    EXPECT_EQ(TranslateStr(manager, "Settings"), "Einstellungen");
    SetCurrentLanguage(manager, "fr");
    EXPECT_EQ(GetCurrentLanguage(manager), "fr");
}

// --- CheckLoadAvailableLanguages -------------------------------------------------------------

TEST_F(TranslationManagerTest, MissingOrEmptyFolderHasNoLanguages) {
    // The manager may be built on a folder that does not exist; listing it then gives an empty
    // list, not an error.
    TTranslationManager missing(PathOf("Languages"));
    EXPECT_EQ(missing.CheckLoadAvailableLanguages(), QStringList());
    ASSERT_TRUE(QDir().mkpath(PathOf("Languages")));
    TTranslationManager empty(PathOf("Languages"));
    // GetAvailableLanguages on an empty folder also gives an empty list and leaves languages()
    // empty.
    EXPECT_EQ(GetAvailableLanguages(empty), QStringList());
    EXPECT_TRUE(empty.languages().isEmpty());
}

// Only .json files lying directly in the folder count: the text file and the json in the subfolder
// are ignored. The codes come back sorted by file name, whatever order the files were written in.
TEST_F(TranslationManagerTest, ListsTheJsonFilesByNameWithNamesAndFlags) {
    WriteAll(PathOf("fr.json"), "{}");
    WriteAll(PathOf("de.json"), kGermanFile);
    WriteAll(PathOf("xx.json"), "{\"Settings\":\"Xettings\"}");
    WriteFlag(PathOf("de.png"), 30, 0xFFFF0000u);
    WriteFlag(PathOf("fr.png"), 40, 0xFF0000FFu);
    WriteAll(PathOf("notes.txt"), "not a language");
    ASSERT_TRUE(QDir().mkpath(PathOf("sub")));
    WriteAll(PathOf("sub/it.json"), "{}");
    TTranslationManager manager(temp_.path());
    manager.SetLanguageCode("de");

    EXPECT_EQ(manager.CheckLoadAvailableLanguages(), (QStringList{"de", "fr", "xx"}));
    ASSERT_EQ(manager.languages().size(), 3);
    // The display name comes from the fixed table of names, and an unknown code such as xx serves
    // as its own name.
    EXPECT_EQ(manager.languages()[0].Name, "German");
    EXPECT_EQ(manager.languages()[1].Name, "French");
    EXPECT_EQ(manager.languages()[2].Name, "xx");
    // A flag is the PNG named after the code, found whatever the letter case of the code. A
    // language without a PNG, or one not in the list, gives a null image.
    EXPECT_EQ(manager.GetFlag("DE").width(), 30);
    EXPECT_EQ(manager.GetFlag("fr").pixel(0, 0), 0xFF0000FFu);
    EXPECT_TRUE(manager.GetFlag("xx").isNull());
    EXPECT_TRUE(GetLanguageFlag(manager, "it").isNull());
    // Trying the files does not touch the current language.
    EXPECT_EQ(manager.GetLanguageCode(), "de");
    EXPECT_EQ(manager.TranslateText("Settings"), "Einstellungen");

    // A second call rebuilds the list.
    ASSERT_TRUE(QFile::remove(PathOf("xx.json")));
    EXPECT_EQ(manager.CheckLoadAvailableLanguages(), (QStringList{"de", "fr"}));
    EXPECT_EQ(manager.languages().size(), 2);
}

// Files are tried in name order, and the first broken one ends the listing with an error naming
// its path and the load error. Languages checked before it stay in the list, so de is kept and fr
// is never reached.
TEST_F(TranslationManagerTest, BrokenFileStopsTheListWithItsPathAndReason) {
    WriteAll(PathOf("de.json"), kGermanFile);
    WriteAll(PathOf("es.json"), "[1, 2]");
    WriteAll(PathOf("fr.json"), "{}");
    TTranslationManager manager(temp_.path());
    EXPECT_THROW_MESSAGE(manager.CheckLoadAvailableLanguages(), TranslationError,
                         "Failed to load JSON " + PathOf("es.json").toStdString() +
                             ": Invalid JSON format in language file.");
    ASSERT_EQ(manager.languages().size(), 1);
    EXPECT_EQ(manager.languages()[0].Code, "de");
}

// --- Language names --------------------------------------------------------------------------

TEST(LanguageNameTest, TheTwentyNineNamesCaseInsensitiveAndUnknownCodesAsThemselves) {
    // Each code is checked as written and again in upper case, so the name look-up ignores case.
    // Codes outside the table, including a longer one and the empty one, come back unchanged.
    const std::pair<const char*, const char*> names[] = {
        {"en", "English"},   {"de", "German"},    {"fr", "French"},    {"bg", "Bulgarian"},
        {"cs", "Czech"},     {"da", "Danish"},    {"el", "Greek"},     {"es", "Spanish"},
        {"et", "Estonian"},  {"fi", "Finnish"},   {"ga", "Irish"},     {"hr", "Croatian"},
        {"hu", "Hungarian"}, {"it", "Italian"},   {"lv", "Latvian"},   {"lt", "Lithuanian"},
        {"mt", "Maltese"},   {"nl", "Dutch"},     {"pl", "Polish"},    {"pt", "Portuguese"},
        {"ro", "Romanian"},  {"sk", "Slovak"},    {"sl", "Slovenian"}, {"sv", "Swedish"},
        {"ru", "Russian"},   {"uk", "Ukrainian"}, {"zh", "Chinese"},   {"ja", "Japanese"},
        {"ko", "Korean"}};
    for (const auto& [code, name] : names) {
        EXPECT_EQ(GetFullLanguageName(code), name) << code;
        EXPECT_EQ(GetLanguageName(QString::fromLatin1(code).toUpper()), name) << code;
    }
    EXPECT_EQ(GetFullLanguageName("xx"), "xx");
    EXPECT_EQ(GetFullLanguageName("Deu"), "Deu");
    EXPECT_EQ(GetFullLanguageName(""), "");
}

// The window shows each language by its own name, whatever its own language.
TEST(LanguageNameTest, OwnNamesOfTheLanguages) {
    // Own names are compared as UTF-8 strings; an unknown code or an empty one is returned as it
    // is.
    const std::pair<const char*, const char*> names[] = {
        {"en", "English"}, {"de", "Deutsch"}, {"DE", "Deutsch"}, {"fr", "Français"},
        {"es", "Español"}, {"pl", "Polski"},  {"ru", "Русский"}, {"ja", "日本語"},
        {"cs", "Čeština"}, {"xx", "xx"},      {"", ""}};
    for (const auto& [code, name] : names)
        EXPECT_EQ(GetOwnLanguageName(QString::fromLatin1(code)), QString::fromUtf8(name)) << code;
}

}  // namespace
}  // namespace loomgate

// The shipped language files: well-formed, the same base texts in every language, each with its
// translation.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <iterator>

#include "qt/translation/translation_manager.h"

namespace loomgate {
namespace {

const QString kSourceDir = QStringLiteral(LOOMGATE_LANGUAGES_SOURCE_DIR);
const QString kBuildDir = QStringLiteral(LOOMGATE_LANGUAGES_BUILD_DIR);

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QJsonObject ReadObject(const QString& code) {
    return QJsonDocument::fromJson(ReadAll(QDir(kSourceDir).filePath(code + ".json"))).object();
}

// The format placeholders of a text, in order (%s, %d, %1 ...).
QStringList Placeholders(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("%(\\d+|[sd])"));
    QStringList found;
    for (auto it = pattern.globalMatch(text); it.hasNext();) found.append(it.next().captured());
    return found;
}

class LanguageFileTest : public testing::TestWithParam<const char*> {};

TEST_P(LanguageFileTest, HasEveryBaseTextOnceWithItsTranslation) {
    const QString code = QString::fromLatin1(GetParam());
    const QString path = QDir(kSourceDir).filePath(code + ".json");
    TTranslationManager manager(kSourceDir);
    ASSERT_NO_THROW(manager.LoadLanguageFile(path));

    const QJsonObject object = ReadObject(code);
    const QJsonObject german = ReadObject("de");
    EXPECT_EQ(object.keys(), german.keys()) << "de and " << GetParam() << " differ";
    // Each member on its own line, so a base text given twice shows as one line too many.
    const QByteArray raw = ReadAll(path);
    EXPECT_EQ(raw.count("\n  \""), object.size()) << "a base text is given twice";

    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString base = it.key();
        ASSERT_TRUE(it.value().isString()) << base.toStdString();
        const QString translation = it.value().toString();
        const std::string where = base.toStdString() + " -> " + translation.toStdString();
        EXPECT_FALSE(base.isEmpty());
        EXPECT_EQ(base, base.trimmed()) << where;
        EXPECT_FALSE(base.endsWith(':') || base.endsWith("...")) << where;
        EXPECT_FALSE(translation.trimmed().isEmpty()) << where;
        EXPECT_FALSE(translation.front().isSpace()) << where;
        // Only French ends a text with a no-break space, before the colon that follows it.
        EXPECT_TRUE(translation.back() == QChar(0x00A0) ? code == "fr"
                                                        : !translation.back().isSpace())
            << where;
        EXPECT_EQ(Placeholders(translation), Placeholders(base)) << where;
        // A translation that is also a base text must stay as it is when translated again.
        if (object.contains(translation)) {
            EXPECT_EQ(object.value(translation).toString(), translation) << where;
        }
        EXPECT_EQ(manager.TranslateText(base), translation);
        EXPECT_EQ(manager.TranslateText(base + ":..."), translation + ":...");
    }

    // Names that differ only in capitals (a window's column, the worksheet's) say the same thing,
    // so that the stitcher meets one wording for one thing. Single words are left out: "none"
    // agrees with different nouns in some languages.
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.key().contains(QLatin1Char(' '))) continue;
        for (auto other = std::next(it); other != object.end(); ++other) {
            if (it.key().compare(other.key(), Qt::CaseInsensitive) != 0) continue;
            EXPECT_EQ(it.value().toString().toLower(), other.value().toString().toLower())
                << it.key().toStdString() << " / " << other.key().toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, LanguageFileTest, testing::Values("de", "fr"));

TEST(ShippedLanguages, EnglishIsTheBaseLanguageAndEveryLanguageHasItsFlag) {
    EXPECT_EQ(ReadAll(QDir(kSourceDir).filePath("en.json")).trimmed(), QByteArray("{}"));
    TTranslationManager manager(kBuildDir);
    EXPECT_EQ(manager.CheckLoadAvailableLanguages(), (QStringList{"de", "en", "fr"}));
    for (const TLanguageInfo& language : manager.languages()) {
        EXPECT_EQ(language.Flag.size(), QSize(72, 48)) << language.Code.toStdString();
        // No transparent pixel left at the corners or the middle.
        for (const QPoint at : {QPoint(0, 0), QPoint(71, 47), QPoint(36, 24)})
            EXPECT_EQ(qAlpha(language.Flag.pixel(at)), 255) << language.Code.toStdString();
    }
    // Black, red and gold from the top.
    const QImage de = manager.GetFlag("de");
    EXPECT_EQ(de.pixel(36, 8), 0xFF000000u);
    EXPECT_EQ(de.pixel(36, 24), 0xFFDD0000u);
    EXPECT_EQ(de.pixel(36, 40), 0xFFFFCE00u);
    // Blue, white and red from the left.
    const QImage fr = manager.GetFlag("fr");
    EXPECT_EQ(fr.pixel(12, 24), 0xFF002654u);
    EXPECT_EQ(fr.pixel(36, 24), 0xFFFFFFFFu);
    EXPECT_EQ(fr.pixel(60, 24), 0xFFCE1126u);
}

}  // namespace
}  // namespace loomgate

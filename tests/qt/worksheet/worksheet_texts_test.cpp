#include "qt/worksheet/worksheet.h"

#include <gtest/gtest.h>

#include "qt/translation/translation_manager.h"

namespace loomgate {
namespace {

// Every text of the worksheet (and its failure message) has a translation of its own in German
// and French; without a translator the base texts stand.
TEST(WorksheetTexts, EveryTextIsTranslatedInEachLanguage) {
    QStringList texts = WorksheetBaseTexts();
    texts << QString::fromLatin1(kWorksheetFailedText);
    for (const char* code : {"de", "fr"}) {
        SCOPED_TRACE(code);
        TTranslationManager manager(QStringLiteral(LOOMGATE_LANGUAGES_SOURCE_DIR));
        manager.SetLanguageCode(QString::fromLatin1(code));
        const WorksheetTexts translated = TranslateWorksheetTexts(manager.translator());
        for (const QString& text : texts) {
            EXPECT_TRUE(manager.hasEntry(TTranslationManager::lookupKey(text)))
                << text.toStdString();
        }
        EXPECT_NE(translated.value(QStringLiteral("Placement template")),
                  QStringLiteral("Placement template"));
    }
    EXPECT_TRUE(TranslateWorksheetTexts({}).isEmpty());
}

}  // namespace
}  // namespace loomgate

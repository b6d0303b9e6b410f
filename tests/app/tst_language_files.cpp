// The shipped German and French files against the real window: every text the window shows
// has a translation, and the translated texts fit their controls. (Translating the window to
// German and back is checked with the main window's tests.)
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <algorithm>

#include "app/main_window.h"
#include "app/translate_ui.h"
#include "app/widgets/recent_design_row.h"
#include "window_fixture.h"

using namespace loomgate;
using loomgate::testing::WindowFixture;

namespace {

// Texts that are the same in every language: names, numbers, units, signs.
bool StaysAsItIs(const QString& text) {
    static const QStringList kNames = {QStringLiteral("Kestrun Loomgate"),
                                       QStringLiteral("Loomgate"), QStringLiteral("x"),
                                       QStringLiteral("mm")};
    if (kNames.contains(text)) return true;
    if (text.startsWith(QLatin1String("Version: "))) return true;  // "Version: 1.1.2"
    if (text.contains(QLatin1String("://"))) return true;          // addresses
    static const QRegularExpression kSize(QStringLiteral("^\\d+(\\.\\d+)? ?x ?\\d+(\\.\\d+)?$"));
    if (kSize.match(text).hasMatch()) return true;  // "160x260", "12.5 x 20.0"
    for (const QChar c : text)
        if (c.isLetter()) return false;
    return true;  // "<", ">>", "3.00", "-"
}

QStringList Missing(const TTranslationManager& manager, const QStringList& texts) {
    QStringList missing;
    for (const QString& text : texts) {
        const QString base = TTranslationManager::lookupKey(text);
        if (!StaysAsItIs(base) && !manager.hasEntry(base) && !missing.contains(base))
            missing.append(base);
    }
    return missing;
}

}  // namespace

class TestLanguageFiles : public QObject {
    Q_OBJECT

  private slots:
    void languages_data();
    void everyWindowTextHasATranslation_data() { languages_data(); }
    void everyWindowTextHasATranslation();
    void recentRowsStartInTheStoredLanguage();
    void translatedTextsFitTheirControls_data();
    void translatedTextsFitTheirControls();

  private:
    WindowFixture fixture_;
};

void TestLanguageFiles::languages_data() {
    QTest::addColumn<QString>("code");
    QTest::newRow("German") << "de";
    QTest::newRow("French") << "fr";
}

void TestLanguageFiles::everyWindowTextHasATranslation() {
    QFETCH(QString, code);
    fixture_.Close();  // it writes its settings
    QVERIFY(fixture_.WriteConfig(R"({"languageCode":"en"})"));
    TFMain& window = fixture_.Open();
    TTranslationManager manager;
    manager.SetLanguageCode(code);
    QVERIFY(manager.dictionarySize() > 0);
    const QStringList missing = Missing(manager, CollectUITexts(&window));
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("no %1 entry for: \"%2\"")
                                               .arg(code, missing.join(QStringLiteral("\", \"")))));
}

// The rows of the recent designs are built from data with translated words; at a start in
// German they read German too.
void TestLanguageFiles::recentRowsStartInTheStoredLanguage() {
    QTemporaryDir designs;
    QVERIFY(designs.isValid());
    const QString design = designs.filePath(QStringLiteral("rose.csd"));
    QFile file(design);
    QVERIFY(file.open(QIODevice::WriteOnly));  // only its existence counts here
    file.close();
    fixture_.Close();
    QVERIFY(fixture_.WriteConfig(
        R"({"languageCode":"de","recentFiles":[")" + design.toUtf8() +
        R"("],"recentThumbs":[""],"recentSaveDates":[45000.5],"recentTitles":["Rose"],)"
        R"("recentColors":[3],"recentXSizes":[10],"recentYSizes":[20],"recentGridSizes":[2.5]})"));
    TFMain& window = fixture_.Open();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // rows replaced
    auto* size = window.findChild<TextLine*>(QStringLiteral("lbRecentSize"));
    auto* date = window.findChild<TextLine*>(QStringLiteral("lbRecentDate"));
    auto* open = window.findChild<QAbstractButton*>(QStringLiteral("btnOpen"));
    QVERIFY(size && date && open);
    QCOMPARE(size->text(), QStringLiteral("Gr\u00F6\u00DFe: 10x20px/25x50mm, Raster: 2.5mm"));
    QCOMPARE(date->text(), QStringLiteral("Ge\u00E4ndert: 15.03.2023 12:00:00"));
    QCOMPARE(open->text(), QStringLiteral("\u00D6ffnen"));
}

void TestLanguageFiles::translatedTextsFitTheirControls_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QSize>("size");
    for (const char* code : {"en", "de", "fr"}) {
        QTest::addRow("%s, designed size", code) << QString::fromLatin1(code) << QSize(1252, 684);
        QTest::addRow("%s, smallest size", code) << QString::fromLatin1(code) << QSize(800, 520);
    }
}

// Labels and buttons on every page whose text is wider than the control shows it.
void TestLanguageFiles::translatedTextsFitTheirControls() {
    QFETCH(QString, code);
    QFETCH(QSize, size);
    fixture_.Close();  // it writes its settings
    QVERIFY(fixture_.WriteConfig(QStringLiteral(R"({"languageCode":"%1"})").arg(code).toUtf8()));
    TFMain& window = fixture_.Open();
    window.resize(size);
    QStringList cut;
    QStackedWidget* pages = window.pages();
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        QApplication::processEvents();
        for (QWidget* widget : window.findChildren<QWidget*>()) {
            if (!widget->isVisible() || widget->window() != &window) continue;
            // A control below the fold of a scroll area is scrolled to, as the user would.
            for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
                if (auto* area = qobject_cast<QScrollArea*>(up)) {
                    area->ensureWidgetVisible(widget, 0, 0);
                    break;
                }
            }
            // The part of the control that is shown: its own rectangle cut by the scroll areas
            // and pages around it.
            const int shown = widget->visibleRegion().boundingRect().width();
            QString text;
            int needed = 0;
            if (auto* label = qobject_cast<QLabel*>(widget)) {
                if (label->wordWrap() || label->text().isEmpty() ||
                    Qt::mightBeRichText(label->text()))
                    continue;
                text = label->text();
                const int frame = label->width() - label->contentsRect().width();
                needed = label->fontMetrics().horizontalAdvance(text) + frame +
                         2 * label->margin() + 2 * std::max(label->indent(), 0) - shown;
            } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
                auto* tool = qobject_cast<QToolButton*>(button);
                if (button->text().isEmpty() ||
                    (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly))
                    continue;
                text = button->text();
                needed = button->minimumSizeHint().width() - shown;
            } else {
                continue;
            }
            if (needed <= 0) continue;
            const QString entry = QStringLiteral("%1 \"%2\" (%3 px short)")
                                      .arg(widget->objectName(), text)
                                      .arg(needed);
            if (!cut.contains(entry)) cut.append(entry);
        }
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
}

QTEST_MAIN(TestLanguageFiles)
#include "tst_language_files.moc"

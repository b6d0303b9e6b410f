// The dialogs the window opens over itself are readable in every style and language: every text
// of the open dialog (typed name, labels, column headers, the list's columns) and of a message
// box stands out from its background by a contrast of at least 4.5 : 1, measured on pictures of
// them (the same pictures the gallery saves).
#include <QAbstractButton>
#include <QListWidget>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include "app/translate_ui.h"
#include "dialog_pictures.h"
#include "qt/util/file_io.h"
#include "support/design_fixtures.h"
#include "support/design_writer.h"
#include "support_qt/text_contrast.h"
#include "window_fixture.h"

using namespace loomgate;
using loomgate::testing::DialogPicture;
using loomgate::testing::WindowFixture;
using loomgate::testsupport::MeasureTextContrast;
using loomgate::testsupport::TextContrast;

namespace {

constexpr double kLeastContrast = 4.5;

// Every place of `drawn` has text, of at least the least contrast.
void CheckReadable(const DialogPicture& drawn, const QString& where) {
    QVERIFY2(!drawn.texts.isEmpty(), qPrintable(where));
    for (const auto& place : drawn.texts) {
        const TextContrast measured = MeasureTextContrast(drawn.picture, place.area);
        const QString what = QStringLiteral("%1, %2: text #%3 on #%4, %5 : 1")
                                 .arg(where, place.what)
                                 .arg(measured.text & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                                 .arg(measured.background & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                                 .arg(measured.ratio, 0, 'f', 2);
        QVERIFY2(measured.textPixels > 0, qPrintable(what + QStringLiteral(" (no text)")));
        QVERIFY2(measured.ratio >= kLeastContrast, qPrintable(what));
    }
}

}  // namespace

class TestDialogContrast : public QObject {
    Q_OBJECT

  private slots:
    void helperMeasuresTheTextColour_data();
    void helperMeasuresTheTextColour();
    void dialogsAreReadable_data();
    void dialogsAreReadable();
};

// The helper on text drawn for it: light grey on white is not readable, dark grey on white is.
void TestDialogContrast::helperMeasuresTheTextColour_data() {
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<double>("least");
    QTest::addColumn<double>("most");
    QTest::newRow("light grey on white") << QColor(0xe6e9ec) << QColor(Qt::white) << 1.0 << 1.3;
    QTest::newRow("dark grey on white") << QColor(0x1d232a) << QColor(Qt::white) << 15.0 << 17.0;
    QTest::newRow("white on slate") << QColor(Qt::white) << QColor(0x2b3036) << 12.0 << 14.0;
}

void TestDialogContrast::helperMeasuresTheTextColour() {
    QFETCH(QColor, text);
    QFETCH(QColor, background);
    QFETCH(double, least);
    QFETCH(double, most);
    QImage picture(200, 40, QImage::Format_RGB32);
    picture.fill(background);
    {
        QPainter painter(&picture);
        QFont font;
        font.setPixelSize(16);
        painter.setFont(font);
        painter.setPen(text);
        painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("Modified 12/03/26"));
    }
    const TextContrast measured = MeasureTextContrast(picture, picture.rect());
    QCOMPARE(measured.background | 0xFF000000u, background.rgba());
    QCOMPARE(measured.text | 0xFF000000u, text.rgba());
    QVERIFY(measured.textPixels >= 4);
    QVERIFY2(measured.ratio >= least && measured.ratio <= most,
             qPrintable(QString::number(measured.ratio)));
    // An area without text finds none.
    QCOMPARE(MeasureTextContrast(picture, QRect(0, 0, 10, 10)).textPixels, 0);
}

void TestDialogContrast::dialogsAreReadable_data() {
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("language");
    for (const char* style : {"rbStyleDark", "rbStyleBlue", "rbStyleBright"})
        for (const char* language : {"en", "de", "fr"})
            QTest::addRow("%s %s", style + 7, language) << style << language;
}

void TestDialogContrast::dialogsAreReadable() {
    QFETCH(QString, style);
    QFETCH(QString, language);
    WindowFixture fixture;
    TFMain& window = fixture.Open();
    window.findChild<QAbstractButton*>(style)->click();
    QVERIFY(testing::ChooseLanguage(window, language));
    QTemporaryDir folder;
    for (const char* name : {"meadow.csd", "rose.csd"})
        testsupport::WriteDesignFile(ToFsPath(QDir(folder.path()).filePath(name)),
                                     testsupport::MakeTwoColorDesign(8, 6),
                                     testsupport::DesignFileExtras{"Small", {}, {}});
    const DialogPicture open = testing::DrawOpenDialog(window, folder.path());
    CheckReadable(open, QStringLiteral("open dialog"));
    // Both designs' rows were measured (size, type and date of each).
    qsizetype rows = 0;
    for (const auto& place : open.texts) rows += place.what.contains(QLatin1String(".csd"));
    QVERIFY2(rows >= 6, qPrintable(QString::number(rows)));
    CheckReadable(testing::DrawMessageBox(
                      window, window.context().tr(QStringLiteral(
                                  "Not possible while stitch files are being generated"))),
                  QStringLiteral("message box"));
}

QTEST_MAIN(TestDialogContrast)
#include "tst_dialog_contrast.moc"

// What the worksheet holds, as its setting says: everything (each piece's sheet with its own
// template; or, where a piece's template is too big to share its page, the piece pages and then
// the template pages), the overview and the piece pages without templates, or the templates
// only. Read back with poppler's pdftotext, page by page.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "core/design/color_usage.h"
#include "core/run/generation_run.h"
#include "qt/worksheet/worksheet.h"
#include "support/design_fixtures.h"

using namespace loomgate;

namespace {

// What a page shows, by the words only it has.
struct PageKinds {
    int overview = 0;   // the design's overview ("Threads")
    int pieces = 0;     // a piece's details ("Thread sequence")
    int sheets = 0;     // a piece's details with its own template
    int templates = 0;  // a template page
};

PageKinds Kinds(const QStringList& pages) {
    PageKinds k;
    for (const QString& page : pages) {
        const bool details = page.contains(QStringLiteral("Thread sequence"));
        k.overview += page.contains(QStringLiteral("Thread chart"));
        k.pieces += details;
        k.sheets += details && page.contains(QStringLiteral("Top of the hoop")) &&
                    page.contains(QStringLiteral("both red bars must measure 100 mm"));
        k.templates += page.contains(QStringLiteral("Placement template"));
    }
    return k;
}

}  // namespace

class TestWorksheetPages : public QObject {
    Q_OBJECT

  private slots:
    void holdsWhatTheSettingSays_data();
    void holdsWhatTheSettingSays();
};

void TestWorksheetPages::holdsWhatTheSettingSays_data() {
    QTest::addColumn<double>("cross");
    QTest::addColumn<int>("pages");  // WorksheetPages
    QTest::addColumn<int>("overview");
    QTest::addColumn<int>("pieces");
    QTest::addColumn<int>("sheets");
    QTest::addColumn<int>("templates");
    const int all = static_cast<int>(WorksheetPages::All);
    const int none = static_cast<int>(WorksheetPages::NoTemplates);
    const int only = static_cast<int>(WorksheetPages::TemplatesOnly);
    // 40 x 56 cells in four pieces of 20 x 28 cells: of 40 x 56 mm (their templates on one
    // page), and of 160 x 224 mm (too big to share an A4 page with their details; their
    // templates over 2 x 2 pages).
    QTest::newRow("small, all") << 2.0 << all << 1 << 4 << 4 << 0;
    QTest::newRow("small, no templates") << 2.0 << none << 1 << 4 << 0 << 0;
    QTest::newRow("small, templates only") << 2.0 << only << 0 << 0 << 0 << 1;
    QTest::newRow("big, all") << 8.0 << all << 1 << 4 << 0 << 4;
    QTest::newRow("big, no templates") << 8.0 << none << 1 << 4 << 0 << 0;
    QTest::newRow("big, templates only") << 8.0 << only << 0 << 0 << 0 << 4;
}

void TestWorksheetPages::holdsWhatTheSettingSays() {
    QFETCH(double, cross);
    QFETCH(int, pages);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    cscFile design = testsupport::MakeEmptyDesign(40, 56, 10);
    testsupport::AddColor(design, "310", "Black", 0x000000, 0);
    testsupport::AddColor(design, "321", "Red", 0xC72B3B, 1);
    testsupport::FillCells(design, 0, 0, 40, 56, 0);
    testsupport::FillCells(design, 10, 10, 20, 20, 1);
    TStitch model;
    BuildColorTable(design, model);
    TSettingsCore settings;
    settings.FMachineFrameSizeX = 20 * cross;
    settings.FMachineFrameSizeY = 28 * cross;
    const GenerationRequest request{
        .design = design,
        .model = model,
        .settings = settings,
        .usedCrossSize = cross,
        .designPath = dir.filePath(QStringLiteral("four.csd")).toStdString(),
        .jefDate = JefDateTime{2026, 1, 2, 3, 4, 5}};
    const GenerationResult result = GenerateStitchFiles(request, {});
    QCOMPARE(result.written, 4);

    settings.FWorksheetPages = static_cast<WorksheetPages>(pages);
    const QString pdf = dir.filePath(QStringLiteral("four_Worksheet.pdf"));
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(BuildWorksheet(request, result, {}));
    file.close();

    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(60000));
    QCOMPARE(text.exitCode(), 0);
    QStringList shown = QString::fromUtf8(text.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!shown.isEmpty() && shown.last().trimmed().isEmpty()) shown.removeLast();
    const PageKinds k = Kinds(shown);
    QTEST(k.overview, "overview");
    QTEST(k.pieces, "pieces");
    QTEST(k.sheets, "sheets");
    QTEST(k.templates, "templates");
    // Nothing else: every page is one of these (the overview's threads take one page here).
    QCOMPARE(static_cast<int>(shown.size()), k.overview + k.pieces + k.templates);
}

QTEST_MAIN(TestWorksheetPages)
#include "tst_worksheet_pages.moc"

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

// The pages' words of the worksheet of `design` in pieces of the hoop, as pdftotext reads them.
QStringList WorksheetPagesText(const cscFile& design, double cross, double hoopW, double hoopH,
                               WorksheetPages pages) {
    QTemporaryDir dir;
    TStitch model;
    BuildColorTable(design, model);
    TSettingsCore settings;
    settings.FMachineFrameSizeX = hoopW;
    settings.FMachineFrameSizeY = hoopH;
    const GenerationRequest request{
        .design = design,
        .model = model,
        .settings = settings,
        .usedCrossSize = cross,
        .designPath = dir.filePath(QStringLiteral("four.csd")).toStdString(),
        .jefDate = JefDateTime{2026, 1, 2, 3, 4, 5}};
    const GenerationResult result = GenerateStitchFiles(request, {});
    if (result.written != result.total || result.total == 0) return {};
    settings.FWorksheetPages = pages;
    const QString pdf = dir.filePath(QStringLiteral("four_Worksheet.pdf"));
    QFile file(pdf);
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(BuildWorksheet(request, result, {}));
    file.close();
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!text.waitForFinished(60000) || text.exitCode() != 0) return {};
    QStringList shown = QString::fromUtf8(text.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!shown.isEmpty() && shown.last().trimmed().isEmpty()) shown.removeLast();
    return shown;
}

PageKinds Kinds(const QStringList& pages) {
    PageKinds k;
    for (const QString& page : pages) {
        const bool details = page.contains(QStringLiteral("Thread sequence"));
        k.overview += page.contains(QStringLiteral("Thread chart"));
        k.pieces += details;
        k.sheets += details && page.contains(QStringLiteral("both red bars must measure 100 mm"));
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
    void packsTemplatesOntoFewerPages();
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
    cscFile design = testsupport::MakeEmptyDesign(40, 56, 10);
    testsupport::AddColor(design, "310", "Black", 0x000000, 0);
    testsupport::AddColor(design, "321", "Red", 0xC72B3B, 1);
    testsupport::FillCells(design, 0, 0, 40, 56, 0);
    testsupport::FillCells(design, 10, 10, 20, 20, 1);
    const QStringList shown = WorksheetPagesText(design, cross, 20 * cross, 28 * cross,
                                                 static_cast<WorksheetPages>(pages));
    QVERIFY(!shown.isEmpty());
    const PageKinds k = Kinds(shown);
    QTEST(k.overview, "overview");
    QTEST(k.pieces, "pieces");
    QTEST(k.sheets, "sheets");
    QTEST(k.templates, "templates");
    // Nothing else: every page is one of these (the overview's threads take one page here).
    QCOMPARE(static_cast<int>(shown.size()), k.overview + k.pieces + k.templates);
    // The overview's steps tell to lay the template on the fabric only where there is one, and
    // else how to find the centre without it.
    if (k.overview == 1) {
        const bool templates = static_cast<WorksheetPages>(pages) != WorksheetPages::NoTemplates;
        QCOMPARE(shown[0].contains(QStringLiteral("lay its template")), templates);
        QCOMPARE(shown[0].contains(QStringLiteral("measure its centre")), !templates);
    }
}

// A strip of 300 x 30 mm in three pieces: its layout takes two template pages side by side,
// the three templates packed one under the other take one page, which has the index of the
// pieces on each page and names each template. Everything: each piece's page has its own.
void TestWorksheetPages::packsTemplatesOntoFewerPages() {
    cscFile design = testsupport::MakeEmptyDesign(100, 10, 10);
    testsupport::AddColor(design, "310", "Black", 0x000000, 0);
    testsupport::FillCells(design, 0, 0, 100, 10, 0);
    const QStringList only =
        WorksheetPagesText(design, 3.0, 130.0, 180.0, WorksheetPages::TemplatesOnly);
    QCOMPARE(only.size(), 1);
    QVERIFY2(only[0].contains(QStringLiteral("Placement template: Page 1 of 1")),
             qPrintable(only[0]));
    QVERIFY(only[0].contains(QStringLiteral("Page 1: pieces 0, 1, 2")));
    for (const char* caption : {"0: four_0.pes", "1: four_1.pes", "2: four_2.pes"})
        QVERIFY2(only[0].contains(QLatin1String(caption)), caption);
    QVERIFY(!only[0].contains(QStringLiteral("Overlaps page")));
    QVERIFY(only[0].contains(QStringLiteral("Top of the hoop")));

    const PageKinds all = Kinds(WorksheetPagesText(design, 3.0, 130.0, 180.0, WorksheetPages::All));
    QCOMPARE(all.sheets, 3);
    QCOMPARE(all.templates, 0);
}

QTEST_MAIN(TestWorksheetPages)
#include "tst_worksheet_pages.moc"

#include "qt/worksheet/pdf_bytes.h"

#include <gtest/gtest.h>

#include <QList>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace loomgate {
namespace {

// A classic PDF as Qt's writer makes it: objects 1..n, a cross-reference table of 20-byte
// entries and "startxref". The information dictionary (object 4) sits between the others, so
// that the rewrite must move the offsets of the objects behind it and of the table.
QByteArray MakePdf(const std::string& creationDate) {
    const std::vector<std::string> bodies = {
        "<<\n/Type /Catalog\n/Pages 2 0 R\n>>",  // as Qt writes it
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 5 0 R >>",
        "<< /Producer (Qt) /CreationDate (" + creationDate + ") >>",
        "<< /Length 11 >>\nstream\n0 0 m 9 9 l\nendstream",
    };
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + bodies[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(bodies.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets) {
        char entry[21];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    pdf += "trailer\n<< /Size " + std::to_string(bodies.size() + 1) +
           " /Root 1 0 R /Info 4 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return QByteArray::fromStdString(pdf);
}

// Every offset of the table points at its object, and "startxref" at the table.
void ExpectTableTrue(const QByteArray& pdf) {
    const qsizetype xref = pdf.lastIndexOf("\nxref\n") + 1;
    const qsizetype startAt = pdf.lastIndexOf("startxref\n") + 10;
    EXPECT_EQ(pdf.mid(startAt, pdf.indexOf('\n', startAt) - startAt).toLongLong(), xref);
    const qsizetype entries = pdf.indexOf('\n', xref + 5) + 1;
    for (int object = 1; object <= 5; ++object) {
        const qsizetype offset = pdf.mid(entries + 20 * object, 10).toLongLong();
        EXPECT_TRUE(pdf.mid(offset).startsWith(QByteArray::number(object) + " 0 obj\n"))
            << "object " << object << " at " << offset;
    }
}

// qpdf, unlike poppler, does not rebuild a broken table: where it is installed, it must find
// nothing wrong.
void ExpectQpdfAccepts(const QByteArray& pdf) {
    if (std::system("command -v qpdf >/dev/null 2>&1") != 0) return;
    testsupport::TempFolder dir;
    const std::filesystem::path file = dir.path() / "checked.pdf";
    std::ofstream(file, std::ios::binary).write(pdf.constData(), pdf.size());
    const std::string command = "qpdf --check '" + file.string() + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

struct DateCase {
    const char* name;
    const char* written;  // the date the PDF writer put in
};

class CreationDate : public ::testing::TestWithParam<DateCase> {};

// The run's date replaces the writer's, whether that was longer (with a time zone), as long or
// shorter, and the cross-reference table stays true: poppler reads a broken table anyway, so it
// is checked here by its offsets and, where installed, by qpdf.
TEST_P(CreationDate, RewriteKeepsTheCrossReferenceTableTrue) {
    const QByteArray before = MakePdf(GetParam().written);
    ExpectTableTrue(before);
    const QByteArray after = WithCreationDate(before, JefDateTime{2026, 3, 4, 5, 6, 7});
    EXPECT_TRUE(after.contains("/CreationDate (D:20260304050607)"));
    EXPECT_EQ(after.size() - before.size(),
              qsizetype{16} - static_cast<qsizetype>(std::string(GetParam().written).size()));
    ExpectTableTrue(after);
    ExpectQpdfAccepts(after);
}

INSTANTIATE_TEST_SUITE_P(Lengths, CreationDate,
                         ::testing::Values(DateCase{"WithTimeZone", "D:20251213104501+01'00'"},
                                           DateCase{"SameLength", "D:19990101000000"},
                                           DateCase{"Shorter", "D:2025"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A document without a creation date is left as it is.
TEST(CreationDate, NoDateLeavesTheBytes) {
    QByteArray pdf = MakePdf("D:2025");
    pdf.replace("/CreationDate", "/ModDate");
    EXPECT_EQ(WithCreationDate(pdf, JefDateTime{2026, 3, 4, 5, 6, 7}), pdf);
}

// The catalogue asks viewers to print at actual size, once, and the table stays true.
TEST(PrintAtActualSize, CatalogueGetsThePreferenceOnce) {
    const QByteArray before = WithCreationDate(MakePdf("D:2025"), JefDateTime{2026, 1, 2, 3, 4, 5});
    const QByteArray after = WithPrintAtActualSize(before);
    EXPECT_TRUE(after.contains("/Type /Catalog\n/ViewerPreferences << /PrintScaling /None >>\n"));
    ExpectTableTrue(after);
    ExpectQpdfAccepts(after);
    EXPECT_EQ(WithPrintAtActualSize(after), after);
}

}  // namespace
}  // namespace loomgate

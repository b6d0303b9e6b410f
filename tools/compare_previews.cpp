// compare_previews BEFORE AFTER [PATTERN]: compares every preview picture ("*_Preview.png" unless
// told otherwise) of folder BEFORE with the same name in folder AFTER by their decoded pixels and
// prints how many were compared, the largest difference of one colour channel and the share of
// pixels that differ at all. Exit 1 when a picture is missing, unreadable or of another size.
#include <QCoreApplication>

#include <cstdio>

#include "support_qt/picture_compare.h"

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: compare_previews BEFORE AFTER [PATTERN]\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    const QString pattern = argc == 4 ? QString::fromLocal8Bit(argv[3]) : "*_Preview.png";
    const loomgate::testsupport::FolderDifference d = loomgate::testsupport::ComparePreviewFolders(
        QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]), pattern);
    std::printf("pictures compared: %d\n", d.pictures);
    std::printf("pixels compared: %lld\n", static_cast<long long>(d.total.pixels));
    std::printf("pixels differing: %lld (%.4f %%)\n", static_cast<long long>(d.total.differing),
                100.0 * d.total.share());
    std::printf("largest channel difference: %d\n", d.total.maxLevel);
    if (!d.worstName.isEmpty())
        std::printf("most differing picture: %s (%.4f %%)\n", qPrintable(d.worstName),
                    100.0 * d.worstShare);
    for (const QString& name : d.missing)
        std::printf("missing or unreadable: %s\n", qPrintable(name));
    for (const QString& name : d.sizeChanged) std::printf("size differs: %s\n", qPrintable(name));
    return d.missing.isEmpty() && d.sizeChanged.isEmpty() && d.pictures > 0 ? 0 : 1;
}

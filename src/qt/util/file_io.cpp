#include "qt/util/file_io.h"

#include <QFile>
#include <QSaveFile>

#include <system_error>

namespace loomgate {

std::filesystem::path ToFsPath(const QString& path) {
#ifdef _WIN32
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

FolderResult CreateFolderWithParents(const QString& path) {
    std::error_code ec;
    const std::filesystem::path fsPath = ToFsPath(path);
    std::filesystem::create_directories(fsPath, ec);
    if (!ec && !std::filesystem::is_directory(fsPath, ec) && !ec)
        ec = std::make_error_code(std::errc::not_a_directory);
    if (!ec) return {};
    return {ec.value() != 0 ? ec.value() : -1, QString::fromLocal8Bit(ec.message())};
}

QString WriteFileAtomically(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    if (file.write(bytes) != bytes.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    if (!file.commit()) return file.errorString();
    return {};
}

}  // namespace loomgate

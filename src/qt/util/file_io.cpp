/*
 * Converts paths between QString and std::filesystem, and wraps a standard-library folder creation
 * and the core's atomic save so that they report failures as Qt strings instead of error codes or
 * exceptions.
 */
#include "qt/util/file_io.h"

#include "core/util/atomic_file.h"

#include <QFile>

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
    // The error_code overloads do not throw. A path that exists as something other than a folder
    // can come back without an error, so the check after this turns that case into
    // not_a_directory.
    std::filesystem::create_directories(fsPath, ec);
    if (!ec && !std::filesystem::is_directory(fsPath, ec) && !ec)
        ec = std::make_error_code(std::errc::not_a_directory);
    if (!ec) return {};
    return {ec.value() != 0 ? ec.value() : -1, QString::fromLocal8Bit(ec.message())};
}

QString WriteFileAtomically(const QString& path, const QByteArray& bytes) {
    try {
        SaveFileAtomically(
            ToFsPath(path),
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    } catch (const FileSaveError& e) {
        return QString::fromLocal8Bit(e.what());
    }
    return {};
}

QString FromFsPath(const std::filesystem::path& path) {
#ifdef _WIN32
    return QString::fromStdWString(path.native());
#else
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
#endif
}

}  // namespace loomgate

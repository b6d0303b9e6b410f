// Small file-system helpers of the Qt layer: folders with their parents, atomic whole-file writes.
#pragma once

#include <QByteArray>
#include <QString>

#include <filesystem>

namespace loomgate {

// Paths cross between Qt and the standard library as the bytes the file system holds
// (QFile::encodeName / decodeName), never through a UTF-8 round trip.
std::filesystem::path ToFsPath(const QString& path);
QString FromFsPath(const std::filesystem::path& path);

struct FolderResult {
    int errorCode = 0;  // the operating system's error code, 0 on success
    QString message;    // the operating system's text for it
    bool ok() const { return errorCode == 0; }
};

// Creates `path` with all missing parents; an existing folder is fine.
FolderResult CreateFolderWithParents(const QString& path);

// Replaces `path` by `bytes` with the core's SaveFileAtomically (a temporary file in the same
// folder and a rename; a symbolic link at `path` is replaced, not followed), so that a failure
// leaves the old file (or no file) behind, never a half-written one. Returns an empty string on
// success, else the failure's text.
QString WriteFileAtomically(const QString& path, const QByteArray& bytes);

}  // namespace loomgate

/*
 * Opens a path for reading only once it is known to be a regular file, reads such a file whole up
 * to a byte limit, and pushes written files and folders to the disk. ReadRegularFile opens through
 * OpenRegularFile, and both report failure through a std::error_code, never an exception.
 * ReadFileResult::reason turns that outcome into words. errno is cleared before the calls whose
 * failure is reported, and LastError then takes errno or a fallback code.
 */
#include "core/util/regular_file.h"

#include <cerrno>

#if defined(_WIN32)
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace loomgate {

namespace {

// Some failing calls need not set errno; the fallback keeps the code from being zero, which would
// read as no error.
std::error_code LastError(int fallback) {
    return {errno != 0 ? errno : fallback, std::generic_category()};
}

}  // namespace

FileHandle OpenRegularFile(const std::filesystem::path& path, std::error_code& error) {
    error.clear();
#if defined(_WIN32)
    // Windows has no pipes or devices under ordinary names; a look before opening is enough.
    const auto status = std::filesystem::status(path, error);
    if (error) return nullptr;
    if (status.type() == std::filesystem::file_type::directory) {
        error = std::make_error_code(std::errc::is_a_directory);
        return nullptr;
    }
    if (status.type() != std::filesystem::file_type::regular) {
        error = std::make_error_code(std::errc::invalid_argument);
        return nullptr;
    }
    errno = 0;
    FileHandle file(_wfopen(path.c_str(), L"rb"));
    if (!file) error = LastError(ENOENT);
    return file;
#else
    // Opened without waiting (a pipe without a writer would block), then looked at: only a
    // regular file is read, and it is read in the ordinary blocking way.
    errno = 0;
    // O_NOCTTY keeps a terminal device from becoming the controlling terminal, and fstat below
    // examines the descriptor actually opened, not the name looked up a second time.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = LastError(ENOENT);
        return nullptr;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        error = LastError(EIO);
        ::close(fd);
        return nullptr;
    }
    if (!S_ISREG(info.st_mode)) {
        error = std::make_error_code(S_ISDIR(info.st_mode) ? std::errc::is_a_directory
                                                           : std::errc::invalid_argument);
        ::close(fd);
        return nullptr;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    // O_NONBLOCK was needed only for the open; clearing it lets later reads use the ordinary
    // blocking mode.
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    errno = 0;
    FileHandle file(::fdopen(fd, "rb"));
    if (!file) {
        error = LastError(EIO);
        ::close(fd);
    }
    return file;
#endif
}

std::string ReadFileResult::reason() const {
    if (tooLarge) return "larger than " + std::to_string(size - 1) + " bytes";
    if (error == std::errc::invalid_argument) return kNotRegularFileText;
    return error.message();
}

ReadFileResult ReadRegularFile(const std::filesystem::path& path, std::uintmax_t maxBytes) {
    ReadFileResult result;
    const FileHandle file = OpenRegularFile(path, result.error);
    if (!file) return result;
    std::uint8_t chunk[65536];
    while (true) {
        errno = 0;
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, file.get());
        // Checked before the chunk is kept, so bytes never exceed maxBytes. With maxBytes 100000
        // and a 150000-byte file, 65536 bytes are kept, then 131072 > 100000 marks it too large
        // with size 100001.
        if (result.bytes.size() + got > maxBytes) {
            result.bytes.clear();
            result.tooLarge = true;
            result.size = maxBytes + 1;
            return result;
        }
        result.bytes.insert(result.bytes.end(), chunk, chunk + got);
        // A short read means end of file or an error, and ferror below tells which. A file of
        // exactly 65536 bytes ends with one more read that returns 0.
        if (got < sizeof chunk) break;
    }
    if (std::ferror(file.get())) {
        result.error = LastError(EIO);
        result.bytes.clear();
    }
    result.size = result.bytes.size();
    return result;
}

std::error_code SyncFile(std::FILE* file) {
    errno = 0;
    // fflush must come first, or bytes still held in the stdio buffer would miss the fsync.
    if (std::fflush(file) != 0) return LastError(EIO);
#if defined(_WIN32)
    if (::_commit(::_fileno(file)) != 0) return LastError(EIO);
#else
    if (::fsync(::fileno(file)) != 0) return LastError(EIO);
#endif
    return {};
}

std::error_code SyncFolder(const std::filesystem::path& folder) {
#if defined(_WIN32)
    (void)folder;
    return {};
#else
    errno = 0;
    // An empty path stands for the current folder, and O_DIRECTORY makes the open fail for
    // anything else.
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return LastError(EIO);
    std::error_code error;
    // Some file systems cannot sync a folder and say so; that is no failure of the save.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) error = LastError(EIO);
    ::close(fd);
    return error;
#endif
}

}  // namespace loomgate

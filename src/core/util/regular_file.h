// Reading files that must be plain files, and flushing written ones to the disk. A name that
// stands for a named pipe, a device or a folder is refused before anything is read from it
// (opening a pipe for reading would wait for a writer; a device may never end), and a file is
// read only up to the size its format can have.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace loomgate {

struct FileCloser {
    void operator()(std::FILE* file) const {
        if (file) std::fclose(file);
    }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Opens `path` (symbolic links followed) for binary reading only when it is a regular file.
// On failure returns null and sets `error`: the system's reason, or "Invalid argument"
// (std::errc::invalid_argument) for a name that is no regular file (is_a_directory for a
// folder).
FileHandle OpenRegularFile(const std::filesystem::path& path, std::error_code& error);

// The error of a name that is not a regular file: "is a directory" for a folder, else
// "not a regular file" in words of our own (the system has none).
inline constexpr const char* kNotRegularFileText = "not a regular file";

struct ReadFileResult {
    std::vector<std::uint8_t> bytes;
    std::error_code error;    // empty: the whole file was read
    bool tooLarge = false;    // the file holds more than the limit (nothing is returned)
    std::uintmax_t size = 0;  // bytes found (at least limit + 1 when too large)
    // The reason in words: the system's, "not a regular file" or "larger than N bytes".
    std::string reason() const;
};

// Reads the regular file at `path` whole, at most `maxBytes`; a larger file (or one that grows
// beyond the limit while it is read) is reported as too large.
ReadFileResult ReadRegularFile(const std::filesystem::path& path, std::uintmax_t maxBytes);

// Writes the file's buffered bytes and asks the system to put them on the disk (fsync, or its
// Windows form). Returns the system's error, if any.
std::error_code SyncFile(std::FILE* file);

// Puts the folder's entries (a rename into it) on the disk. Where the system cannot do this
// for folders (Windows), nothing is done.
std::error_code SyncFolder(const std::filesystem::path& folder);

}  // namespace loomgate

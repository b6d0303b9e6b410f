// Saving whole files so that readers see either the old file or the complete new one: the bytes
// go to a temporary file in the target's folder, which is then renamed onto the target. The
// temporary file has a short random name (".lg" and eight letters or digits), is created
// exclusively (never an existing file or link), and is removed on every failure path. A
// symbolic link at the target is replaced by the file, never followed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/util/file_names.h"
#include "core/util/file_save_error.h"

namespace loomgate {

// Receives the file's bytes in order, in any number of pieces.
using ByteSink = std::function<void(const void* data, std::size_t size)>;

// The length of a temporary name in bytes.
inline constexpr std::size_t kTemporaryNameLength = 11;

// The source of temporary names for many files (a generation run's): seeded once from the
// system's random source, then a fast generator. Safe to use from several threads.
class TemporaryNames {
  public:
    TemporaryNames();
    // ".lg" and eight letters or digits.
    std::string next();

  private:
    std::mutex mutex_;
    std::mt19937_64 engine_;
};

// The temporary files being written, so that a stop at once (asked from another thread) can
// remove them. Creating, renaming and removing a registered file happen under its lock.
class TemporaryFiles {
  public:
    // Removes every registered file and returns with the registry locked: no temporary file
    // is created, renamed or removed until the lock is released (or the process ends).
    [[nodiscard]] std::unique_lock<std::recursive_mutex> removeAll();

    // Locks the registry while a group of files is renamed into place.
    [[nodiscard]] std::unique_lock<std::recursive_mutex> hold() {
        return std::unique_lock<std::recursive_mutex>(mutex_);
    }

    std::size_t size();

  private:
    friend class StagedFile;
    std::recursive_mutex mutex_;
    std::vector<std::filesystem::path> files_;
};

// A file being written under a temporary name beside its target. Destroying it before Commit
// removes the temporary file.
class StagedFile {
  public:
    // Creates the temporary file, named by `names` (null: by a source made for this file).
    // Throws FileSaveError ("Cannot save \"<target>\": <reason>").
    explicit StagedFile(std::filesystem::path target, TemporaryFiles* registry = nullptr,
                        TemporaryNames* names = nullptr);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    const std::filesystem::path& target() const { return target_; }
    const std::filesystem::path& temporary() const { return temp_; }

    void write(const void* data, std::size_t size);
    ByteSink sink() {
        return [this](const void* data, std::size_t size) { write(data, size); };
    }
    // Flushes and closes the temporary file; with `sync` its bytes are put on the disk first.
    // Throws FileSaveError.
    void finish(bool sync = false);
    // Finishes and renames the temporary file onto the target, replacing what is there. With
    // `sync` the bytes are on the disk before the rename and the rename is on the disk after it,
    // so that a crash of the system leaves the old file or the whole new one.
    void commit(bool sync = false);
    // Finishes and gives the temporary file the target's name only when nothing is there.
    // Returns false (and removes the temporary file) when something appeared at the target.
    bool commitNew();

  private:
    [[noreturn]] void failWith(std::error_code ec) const;
    std::unique_lock<std::recursive_mutex> lockRegistry() const;
    void discard();

    std::filesystem::path target_;
    std::filesystem::path temp_;
    TemporaryFiles* registry_ = nullptr;
    std::FILE* file_ = nullptr;
    bool done_ = false;
};

// Calls `produce` with a sink into the temporary file, then renames it onto `target`. Throws
// FileSaveError when the file cannot be created, written or renamed; an exception thrown by
// `produce` is passed on unchanged. Either way nothing of the attempt is left behind.
void SaveFileAtomically(const std::filesystem::path& target,
                        const std::function<void(const ByteSink&)>& produce,
                        TemporaryFiles* registry = nullptr);

void SaveFileAtomically(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                        TemporaryFiles* registry = nullptr);
void SaveFileAtomically(const std::filesystem::path& target, std::string_view text,
                        TemporaryFiles* registry = nullptr);
// The same, synced to the disk (see StagedFile::commit): for files whose loss would cost the
// user their work, such as the settings.
void SaveFileDurably(const std::filesystem::path& target, std::string_view text);

// "Cannot save \"<target>\": <reason>".
std::string CannotSaveMessage(const std::filesystem::path& target, const std::error_code& ec);

}  // namespace loomgate

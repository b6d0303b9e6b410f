/*
 * Writes a whole file under a random temporary name in the target's folder and then puts it in
 * place, by rename in commit or by hard link in commitNew. StagedFile creates the temporary file
 * exclusively and, when given a TemporaryFiles registry, records it under that registry's
 * recursive mutex; creating, renaming and removing all happen under the same lock, so removeAll
 * from another thread never misses a file or runs in the middle of a rename. The order is
 * construct, write through write or sink, then commit or commitNew, both of which call finish
 * first. Any object not committed removes its temporary file in the destructor, and every failure
 * is thrown as FileSaveError through failWith.
 */
#include "core/util/atomic_file.h"

#include "core/util/regular_file.h"

#include <cerrno>
#include <cstdint>
#include <optional>
#include <random>
#include <system_error>

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

namespace loomgate {

namespace {

// Random names are tried until one is free; running out means something is badly wrong with
// the folder (or the random source).
constexpr int kTempNameAttempts = 64;

// Callers clear errno before the call being checked, so a failure that sets no errno gives an
// empty code, which failWith turns into an I/O error instead of a stale reason.
std::error_code LastError() { return {errno, std::generic_category()}; }

#if defined(_WIN32)
// A new file, open for writing and shared for deletion, so that a stop at once can remove it
// while it is being written (Windows takes the name away once its last handle is closed).
// Sets errno as fopen would.
std::FILE* OpenExclusive(const std::filesystem::path& p) {
    // CREATE_NEW fails on any existing name, which keeps the creation exclusive; FILE_SHARE_DELETE
    // lets removeAll delete the file while this handle is still open.
    const HANDLE handle = CreateFileW(p.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                      nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        // Windows errors are mapped to errno values so that the constructor's retry loop and
        // CreationError test the same std::errc codes on every system; EEXIST is the one case that
        // makes the constructor try another name.
        switch (GetLastError()) {
            case ERROR_FILE_EXISTS:
            case ERROR_ALREADY_EXISTS: errno = EEXIST; break;
            case ERROR_FILE_NOT_FOUND:
            case ERROR_PATH_NOT_FOUND:
            case ERROR_INVALID_NAME: errno = ENOENT; break;
            case ERROR_ACCESS_DENIED: errno = EACCES; break;
            case ERROR_DISK_FULL:
            case ERROR_HANDLE_DISK_FULL: errno = ENOSPC; break;
            default: errno = EIO; break;
        }
        return nullptr;
    }
    // On success the descriptor owns the handle; on failure it is still this function's to close.
    const int fd = _open_osfhandle(reinterpret_cast<std::intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (fd == -1) {
        CloseHandle(handle);
        return nullptr;
    }
    std::FILE* file = _fdopen(fd, "wb");
    // Closing the descriptor also closes the Windows handle it owns.
    if (!file) _close(fd);
    return file;
}
#else
// The "x" mode makes fopen fail when the name already exists, including as a link, rather than
// open it.
std::FILE* OpenExclusive(const std::filesystem::path& p) { return OpenFile(p, "wbx"); }
#endif

// The error of a file that could not be created in `folder`. A folder that is a file is "not a
// directory" on POSIX systems and a missing path on Windows; the message says the former
// everywhere.
std::error_code CreationError(std::error_code ec, const std::filesystem::path& folder) {
    if (ec != std::errc::no_such_file_or_directory) return ec;
    std::error_code look;
    // A target with no folder part lives in the current folder, so "." is looked at instead.
    const auto status = std::filesystem::status(folder.empty() ? "." : folder, look);
    if (std::filesystem::exists(status) && !std::filesystem::is_directory(status))
        return std::make_error_code(std::errc::not_a_directory);
    return ec;
}

}  // namespace

TemporaryNames::TemporaryNames() {
    std::random_device source;
    // Four values from the system source seed the generator once; next then draws only from the
    // engine.
    std::seed_seq seed{source(), source(), source(), source()};
    engine_.seed(seed);
}

std::string TemporaryNames::next() {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    // sizeof counts the closing NUL, so the top index is sizeof - 2 = 35, the last of the 36
    // letters and digits.
    std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
    std::string name = ".lg";
    std::lock_guard lock(mutex_);
    while (name.size() < kTemporaryNameLength) name += kLetters[letter(engine_)];
    return name;
}

std::string CannotSaveMessage(const std::filesystem::path& target, const std::error_code& ec) {
    return "Cannot save \"" + PathText(target) + "\": " + ec.message();
}

// The lock is returned still held so the caller can keep any StagedFile from creating or renaming
// a file; it is recursive so the holding thread can still lock it again. Removal errors are
// ignored.
std::unique_lock<std::recursive_mutex> TemporaryFiles::removeAll() {
    std::unique_lock<std::recursive_mutex> lock(mutex_);
    for (const auto& path : files_) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
    files_.clear();
    return lock;
}

std::size_t TemporaryFiles::size() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return files_.size();
}

std::unique_lock<std::recursive_mutex> StagedFile::lockRegistry() const {
    // Without a registry an empty lock that holds nothing is returned, so callers can use the same
    // code either way.
    if (!registry_) return {};
    return std::unique_lock<std::recursive_mutex>(registry_->mutex_);
}

StagedFile::StagedFile(std::filesystem::path target, TemporaryFiles* registry,
                       TemporaryNames* names)
    : target_(std::move(target)), registry_(registry) {
    std::optional<TemporaryNames> own;
    if (!names) names = &own.emplace();
    const std::filesystem::path folder = target_.parent_path();
    // Starts as a name clash so that running out of attempts reports the file as existing.
    std::error_code ec = std::make_error_code(std::errc::file_exists);
    for (int n = 0; n < kTempNameAttempts && !file_; ++n) {
        const std::filesystem::path candidate = folder / names->next();
        // The lock covers both creating the file and recording it, so removeAll never sees a
        // created file that is not yet listed.
        const auto lock = lockRegistry();
        errno = 0;
        file_ = OpenExclusive(candidate);
        if (file_) {
            temp_ = candidate;
            if (registry_) registry_->files_.push_back(temp_);
        } else {
            ec = LastError();
        }
        // Only a name clash is worth another random name; any other error ends the attempts at
        // once.
        if (!file_ && ec != std::errc::file_exists) break;
    }
    if (!file_) {
        done_ = true;
        failWith(CreationError(ec, folder));
    }
}

// The file is closed before discard, which removes it; done_ is set once the file is renamed into
// place or already removed.
StagedFile::~StagedFile() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    if (!done_) discard();
}

void StagedFile::discard() {
    const auto lock = lockRegistry();
    std::error_code ignored;
    std::filesystem::remove(temp_, ignored);
    if (registry_) std::erase(registry_->files_, temp_);
    done_ = true;
}

void StagedFile::failWith(std::error_code ec) const {
    // An empty code becomes an I/O error so the message always carries a reason.
    if (!ec) ec = std::make_error_code(std::errc::io_error);
    throw FileSaveError(CannotSaveMessage(target_, ec));
}

void StagedFile::write(const void* data, std::size_t size) {
    // After finish the file is closed, so a later write fails here instead of writing into a null
    // stream.
    if (!file_) failWith(std::make_error_code(std::errc::bad_file_descriptor));
    errno = 0;
    if (size > 0 && std::fwrite(data, 1, size, file_) != size) failWith(LastError());
}

void StagedFile::finish(bool sync) {
    if (!file_) return;
    errno = 0;
    std::error_code flushError;
    bool flushed = true;
    // With `sync`, SyncFile does the flushing, so fflush is not called as well.
    if (sync) {
        flushError = SyncFile(file_);
        flushed = !flushError;
    } else if (std::fflush(file_) != 0) {
        flushError = LastError();
        flushed = false;
    }
    errno = 0;
    // The file is closed even when flushing failed, so the stream is always released; the flush
    // error is reported first when both fail.
    const bool closed = std::fclose(file_) == 0;
    const std::error_code closeError = LastError();
    // Cleared before any throw so that neither a second finish nor the destructor closes the
    // stream again; the temporary file stays until the destructor or discard removes it.
    file_ = nullptr;
    if (!flushed) failWith(flushError);
    if (!closed) failWith(closeError);
}

void StagedFile::commit(bool sync) {
    finish(sync);
    std::error_code ec;
    {
        const auto lock = lockRegistry();
        // On a failed rename done_ stays false, so the destructor removes the temporary file.
        std::filesystem::rename(temp_, target_, ec);
        if (!ec) {
            if (registry_) std::erase(registry_->files_, temp_);
            done_ = true;
        }
    }
    if (ec) failWith(ec);
    if (sync) {
        // The folder is synced after the rename so that the new name itself is on the disk.
        ec = SyncFolder(target_.parent_path());
        if (ec) failWith(ec);
    }
}

bool StagedFile::commitNew() {
    finish();
    std::error_code ec;
    bool placed = false;
    {
        const auto lock = lockRegistry();
        // A hard link never replaces anything; where the file system has none, a rename after
        // a last look is the best there is.
        std::filesystem::create_hard_link(temp_, target_, ec);
        placed = !ec;
        // A name clash means something is at the target; any other error, such as a file system
        // without hard links, falls back to a rename when the target is still absent.
        // symlink_status does not follow links, so a dangling link also counts as present.
        if (ec && ec != std::errc::file_exists) {
            std::error_code look;
            if (std::filesystem::symlink_status(target_, look).type() ==
                std::filesystem::file_type::not_found) {
                ec.clear();
                std::filesystem::rename(temp_, target_, ec);
                if (!ec) {
                    placed = true;
                    if (registry_) std::erase(registry_->files_, temp_);
                    done_ = true;
                }
            } else {
                ec = std::make_error_code(std::errc::file_exists);
            }
        }
        // After a successful link the file has two names, and discard removes the temporary one,
        // leaving the target; after a failure it removes the only one.
        if (!done_) discard();
    }
    // A file already at the target gives false, not an exception.
    if (ec && ec != std::errc::file_exists) failWith(ec);
    return placed;
}

void SaveFileAtomically(const std::filesystem::path& target,
                        const std::function<void(const ByteSink&)>& produce,
                        TemporaryFiles* registry) {
    // If `produce` throws, staged is destroyed uncommitted and its temporary file removed.
    StagedFile staged(target, registry);
    produce(staged.sink());
    staged.commit();
}

void SaveFileAtomically(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                        TemporaryFiles* registry) {
    SaveFileAtomically(
        target, [bytes](const ByteSink& sink) { sink(bytes.data(), bytes.size()); }, registry);
}

// No registry is used here, so a stop through removeAll does not touch this file.
void SaveFileDurably(const std::filesystem::path& target, std::string_view text) {
    StagedFile staged(target);
    staged.write(text.data(), text.size());
    staged.commit(true);
}

void SaveFileAtomically(const std::filesystem::path& target, std::string_view text,
                        TemporaryFiles* registry) {
    SaveFileAtomically(
        target, [text](const ByteSink& sink) { sink(text.data(), text.size()); }, registry);
}

}  // namespace loomgate

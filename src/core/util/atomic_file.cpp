#include "core/util/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

namespace loomgate {

namespace {

constexpr int kTempNameAttempts = 100;

std::string PathText(const std::filesystem::path& p) {
    const std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}

[[noreturn]] void Fail(const std::filesystem::path& target, const std::error_code& ec) {
    throw FileSaveError("Could not save \"" + PathText(target) + "\": " + ec.message());
}

std::error_code LastError() { return {errno, std::generic_category()}; }

std::FILE* OpenExclusive(const std::filesystem::path& p) {
#if defined(_WIN32)
    return _wfopen(p.c_str(), L"wbx");
#else
    return std::fopen(p.c_str(), "wbx");
#endif
}

// A new file "<name>.tmpN" beside the target, created exclusively so that no other file is
// overwritten.
std::FILE* CreateTemporary(const std::filesystem::path& target, std::filesystem::path& temp) {
    std::error_code ec;
    for (int n = 0; n < kTempNameAttempts; ++n) {
        temp = target;
        temp += ".tmp" + std::to_string(n);
        errno = 0;
        if (std::FILE* f = OpenExclusive(temp)) return f;
        if (errno != EEXIST) {
            ec = LastError();
            break;
        }
        ec = std::make_error_code(std::errc::file_exists);
    }
    Fail(target, ec);
}

class TemporaryFile {
  public:
    explicit TemporaryFile(const std::filesystem::path& target)
        : target_(target), file_(CreateTemporary(target, path_)) {}
    ~TemporaryFile() {
        if (file_) std::fclose(file_);
        if (!committed_) {
            std::error_code ignored;
            std::filesystem::remove(path_, ignored);
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    void Write(const void* data, std::size_t size) {
        errno = 0;
        if (size > 0 && std::fwrite(data, 1, size, file_) != size) FailWith(LastError());
    }

    void Commit() {
        errno = 0;
        const bool flushed = std::fflush(file_) == 0;
        const std::error_code flushError = LastError();
        const bool closed = std::fclose(file_) == 0;
        const std::error_code closeError = LastError();
        file_ = nullptr;
        if (!flushed) FailWith(flushError);
        if (!closed) FailWith(closeError);
        std::error_code ec;
        std::filesystem::rename(path_, target_, ec);
        if (ec) FailWith(ec);
        committed_ = true;
    }

  private:
    [[noreturn]] void FailWith(std::error_code ec) {
        if (!ec) ec = std::make_error_code(std::errc::io_error);
        Fail(target_, ec);
    }

    std::filesystem::path target_;
    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
    bool committed_ = false;
};

}  // namespace

void SaveFileAtomically(const std::filesystem::path& target,
                        const std::function<void(const ByteSink&)>& produce) {
    TemporaryFile temp(target);
    produce([&temp](const void* data, std::size_t size) { temp.Write(data, size); });
    temp.Commit();
}

void SaveFileAtomically(const std::filesystem::path& target, std::span<const std::uint8_t> bytes) {
    SaveFileAtomically(target, [bytes](const ByteSink& sink) { sink(bytes.data(), bytes.size()); });
}

void SaveFileAtomically(const std::filesystem::path& target, std::string_view text) {
    SaveFileAtomically(target, [text](const ByteSink& sink) { sink(text.data(), text.size()); });
}

}  // namespace loomgate

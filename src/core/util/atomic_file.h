// Saving a whole file so that readers see either the old file or the complete new one: the
// bytes go to a temporary file in the same folder, which is then renamed onto the target.
// On any failure the temporary file is removed and an existing target stays as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <stdexcept>
#include <string_view>

namespace loomgate {

class FileSaveError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Receives the file's bytes in order, in any number of pieces.
using ByteSink = std::function<void(const void* data, std::size_t size)>;

// Calls `produce` with a sink into the temporary file, then renames it onto `target`. Throws
// FileSaveError ("Could not save \"<target>\": <reason>") when the file cannot be created,
// written or renamed; an exception thrown by `produce` is passed on unchanged. Either way
// nothing of the attempt is left behind.
void SaveFileAtomically(const std::filesystem::path& target,
                        const std::function<void(const ByteSink&)>& produce);

void SaveFileAtomically(const std::filesystem::path& target, std::span<const std::uint8_t> bytes);
void SaveFileAtomically(const std::filesystem::path& target, std::string_view text);

}  // namespace loomgate

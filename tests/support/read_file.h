// Reading back what a test's run wrote.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace loomgate::testsupport {

// The file's bytes; none when it cannot be read.
std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path);

// The lines of a text document ended by CR LF, its byte order mark left out.
std::vector<std::string> ReadDocumentLines(const std::filesystem::path& path);

}  // namespace loomgate::testsupport

/*
 * Reads a file's raw bytes and splits a CR LF text into lines, dropping a leading UTF-8 byte order
 * mark.
 */
#include "support/read_file.h"

#include <fstream>
#include <iterator>

namespace loomgate::testsupport {

std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> ReadDocumentLines(const std::filesystem::path& path) {
    const std::vector<std::uint8_t> bytes = ReadFileBytes(path);
    std::string text(bytes.begin(), bytes.end());
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    std::vector<std::string> lines;
    std::size_t at = 0;
    // Only text ended by CR LF becomes a line. A final line without CR LF is not returned.
    for (std::size_t crlf; (crlf = text.find("\r\n", at)) != std::string::npos; at = crlf + 2)
        lines.push_back(text.substr(at, crlf - at));
    return lines;
}

}  // namespace loomgate::testsupport

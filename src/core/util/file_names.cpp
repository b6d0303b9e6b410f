/*
 * Converts paths between text and std::filesystem::path and splits names on the system's
 * separators byte by byte. On Windows text goes through UTF-8 and UTF-16 by way of u8string and
 * _wfopen; elsewhere the bytes pass through unchanged.
 */
#include "core/util/file_names.h"

namespace loomgate {

std::string FileNamePart(const std::string& path) {
    const std::size_t slash = path.find_last_of(kPathSeparators);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::filesystem::path PathFromText(std::string_view text) {
#if defined(_WIN32)
    // Going through u8string makes the path read the bytes as UTF-8.
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
#else
    return std::filesystem::path(text);
#endif
}

std::string PathText(const std::filesystem::path& path) {
#if defined(_WIN32)
    const std::u8string s = path.u8string();
    return std::string(s.begin(), s.end());
#else
    return path.native();
#endif
}

std::FILE* OpenFile(const std::filesystem::path& path, const char* mode) {
#if defined(_WIN32)
    // Widening the mode one char at a time works because mode letters are ASCII.
    const std::wstring wideMode(mode, mode + std::char_traits<char>::length(mode));
    return _wfopen(path.c_str(), wideMode.c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

std::string StripExtension(const std::string& path) {
    const std::size_t slash = path.find_last_of(kPathSeparators);
    const std::size_t dot = path.find_last_of('.');
    // A dot before the last separator belongs to a folder name, so "a.b/c" stays whole while
    // "a/c.txt" gives "a/c".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
    return path.substr(0, dot);
}

}  // namespace loomgate

// File names as byte strings: the last part of a path and the name without its extension. Only
// the system's own separators count ("/", and "\" as well on Windows), so a "\" in a name on
// other systems is an ordinary character.
//
// Paths held as text are the bytes the file system names on POSIX systems and UTF-8 on Windows
// (whose names are UTF-16); every file is reached through PathFromText, never by handing the
// text to std::filesystem::path, which on Windows would read it in the ANSI code page.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace loomgate {

#if defined(_WIN32)
inline constexpr std::string_view kPathSeparators = "/\\";
#else
inline constexpr std::string_view kPathSeparators = "/";
#endif

// The file-name part of a path (after the last separator).
std::string FileNamePart(const std::string& path);

// The path without its extension: everything up to the last "." of the file-name part.
std::string StripExtension(const std::string& path);

// A path given as text (see above) and back.
std::filesystem::path PathFromText(std::string_view text);
std::string PathText(const std::filesystem::path& path);

// std::fopen for a path of any letters (on Windows through the UTF-16 name).
std::FILE* OpenFile(const std::filesystem::path& path, const char* mode);

}  // namespace loomgate

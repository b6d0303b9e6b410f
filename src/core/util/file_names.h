// File names as byte strings: the last part of a path and the name without its extension. Only
// the system's own separators count ("/", and "\" as well on Windows), so a "\" in a name on
// other systems is an ordinary character.
#pragma once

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

}  // namespace loomgate

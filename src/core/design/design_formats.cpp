/*
 * Maps a path or extension to a design format by searching kDesignExtensions without regard to
 * letter case. The same table, in its own order, is also rendered as open-dialog patterns or as
 * one format's extensions for a message, so a row added there shows up in every answer.
 */
#include "core/design/design_formats.h"

#include <algorithm>
#include <vector>

namespace loomgate {

DesignFormat DesignFormatOf(const std::filesystem::path& path) {
    return DesignFormatOfExtension(path.extension().string());
}

DesignFormat DesignFormatOfExtension(std::string_view extension) {
    std::string lower(extension);
    // Only the ASCII letters A to Z are lowered, byte by byte, so the result does not depend on
    // the locale.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    for (const DesignExtension& known : kDesignExtensions) {
        if (known.extension == lower) return known.format;
    }
    return DesignFormat::None;
}

std::string DesignFilePatterns() {
    std::string patterns;
    for (const DesignExtension& known : kDesignExtensions) {
        if (!patterns.empty()) patterns += ' ';
        patterns += '*';
        patterns += known.extension;
    }
    return patterns;
}

std::string DesignExtensionsText(DesignFormat format) {
    std::vector<std::string_view> extensions;
    for (const DesignExtension& known : kDesignExtensions) {
        if (known.format == format) extensions.push_back(known.extension);
    }
    std::string text;
    for (std::size_t i = 0; i < extensions.size(); ++i) {
        // For three extensions a, b and c, i = 1 adds ", " and i = 2 adds " or ", giving "a, b or
        // c"; a single extension gets no separator, and a format with none gives "".
        if (i > 0) text += i + 1 == extensions.size() ? " or " : ", ";
        text += extensions[i];
    }
    return text;
}

}  // namespace loomgate

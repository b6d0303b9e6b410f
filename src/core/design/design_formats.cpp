#include "core/design/design_formats.h"

#include <algorithm>

namespace loomgate {

DesignFormat DesignFormatOf(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    for (const DesignExtension& known : kDesignExtensions) {
        if (known.extension == extension) return known.format;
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

}  // namespace loomgate

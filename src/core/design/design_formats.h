// The one table of the file kinds a design is opened from, by extension.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace loomgate {

enum class DesignFormat {
    None,          // not a design file
    DesignFile,    // the design program's own binary format
    XmlWrapped,    // a design file wrapped in an XML document, unpacked first
    Oxs,           // an Open Cross Stitch document of another pattern program
    PixelPicture,  // a picture of one cross per pixel
};

struct DesignExtension {
    std::string_view extension;  // with the dot, lower case
    DesignFormat format;
};

inline constexpr std::array<DesignExtension, 9> kDesignExtensions = {{
    {".csd", DesignFormat::DesignFile},
    {".pad", DesignFormat::DesignFile},
    {".csc", DesignFormat::DesignFile},
    {".cscp", DesignFormat::DesignFile},
    {".xml", DesignFormat::XmlWrapped},
    {".oxs", DesignFormat::Oxs},
    {".png", DesignFormat::PixelPicture},
    {".gif", DesignFormat::PixelPicture},
    {".bmp", DesignFormat::PixelPicture},
}};

// The kind of design file the path names by its extension (any letter case); None for others.
DesignFormat DesignFormatOf(const std::filesystem::path& path);

// The kind of design file of an extension with its dot (any letter case); None for others.
DesignFormat DesignFormatOfExtension(std::string_view extension);

// Whether the path's extension is one a design is opened from.
inline bool IsDesignFileName(const std::filesystem::path& path) {
    return DesignFormatOf(path) != DesignFormat::None;
}

// "*.csd *.pad *.csc *.cscp *.xml *.oxs *.png *.gif *.bmp": the patterns of an open dialog.
std::string DesignFilePatterns();

// The extensions of one format as a message names them: ".csd, .pad, .csc or .cscp".
std::string DesignExtensionsText(DesignFormat format);

}  // namespace loomgate

// Reading a pixel picture (PNG, GIF, BMP) as a pattern of one cross per pixel.
#pragma once

#include <filesystem>

#include "core/design/design.h"

namespace loomgate {

// The start of the message of a picture that cannot be read; the quoted path and the reader's
// reason follow.
inline constexpr const char* kCannotReadPictureText = "Cannot read the picture";

// Decodes the picture at path (its first frame) with Qt's image readers and makes it a pattern
// with DesignFromPixels. The picture's size is checked before it is decoded. Throws
// DesignReadError.
cscFile ReadPixelPicture(const std::filesystem::path& path);

}  // namespace loomgate

// Reading design files (format versions 0 to 10) into a cscFile.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "core/design/design.h"
#include "core/design/design_error.h"

namespace loomgate {

// Limits a design file must keep; a file beyond them is rejected as damaged.
inline constexpr std::int32_t kMaxDesignStringBytes = 10000;
inline constexpr std::int32_t kMaxDesignSide = 65536;
inline constexpr std::int64_t kMaxDesignCells = 4194304;
inline constexpr std::int64_t kMaxGhostPixels = 4194304;
// A larger design file is refused before it is read.
inline constexpr std::uintmax_t kMaxDesignFileBytes = 268435456;

// The starts of the messages of a file that cannot be opened or read; the quoted path and the
// system's reason follow.
inline constexpr const char* kCannotOpenDesignText = "Cannot open the design file";
inline constexpr const char* kCannotReadDesignText = "Cannot read the design file";
// The start of every damaged-file message, and two of them in full or in part.
inline constexpr const char* kDamagedDesignText = "Damaged design file: ";
inline constexpr const char* kEmptyDesignText = "Damaged design file: the file is empty";
inline constexpr const char* kDesignTooLargeText = "The design file is too large:";

// A picture stored in a design file: width x height ARGB pixels, row by row from the top.
struct DesignPicture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<TAlphaColor> pixels;
    friend bool operator==(const DesignPicture&, const DesignPicture&) = default;
};

// The two pictures a design file may hold. The reader replaces a picture only when the file
// holds it, so a caller that keeps this object across designs keeps the last ones read.
struct DesignPictures {
    DesignPicture OriginalDownsizedBitmap;  // the source picture, one pixel per cell
    DesignPicture GhostBitmap;
    friend bool operator==(const DesignPictures&, const DesignPictures&) = default;
};

// Reads a design from the file at path. The title and comment lines of the file go to the
// model's Title and comment (appended); the pictures the file holds go to pictures.
// Throws DesignReadError when the file cannot be read, is larger than kMaxDesignFileBytes or is
// damaged (empty, or ending before the end of its cell block or, from version 4, of its quarter
// stitch block; lists after those stop at the end of the file); model and pictures are then
// unchanged.
cscFile ReadDesignFile(const std::filesystem::path& path, TStitch& model, DesignPictures& pictures);

// The same from the bytes of a design file held in memory.
cscFile ReadDesignBytes(std::span<const std::uint8_t> bytes, TStitch& model,
                        DesignPictures& pictures);

// "The design file is too large: SIZE bytes, at most 268435456": the refusal of a design of
// `size` bytes, made before it is read.
std::string DesignTooLargeMessage(std::uintmax_t size);

// The bytes of the regular file at path, at most maxBytes. Throws DesignReadError with
// kCannotOpenDesignText or kCannotReadDesignText (the quoted path and the system's reason follow),
// or kDesignTooLargeText for a larger file, checked before it is read.
std::vector<std::uint8_t> ReadDesignFileBytes(const std::filesystem::path& path,
                                              std::uintmax_t maxBytes);

// The date a file without a save date shows.
inline constexpr const char* kUnknownSaveDateTime = "30.12.1899 00:00:00";

}  // namespace loomgate

// The product's names and version.
#pragma once

#include <QString>

namespace loomgate {

inline constexpr char kProductName[] = "Kestrun Loomgate";
inline constexpr char kProductNameShort[] = "Loomgate";

// The program's version; the update check compares against the same three numbers.
inline constexpr int kVersionMajor = 1;
inline constexpr int kVersionMinor = 1;
inline constexpr int kVersionRelease = 2;

// "Version: 1.1.2"
inline QString VersionLabelText() {
    return QStringLiteral("Version: %1.%2.%3")
        .arg(kVersionMajor)
        .arg(kVersionMinor)
        .arg(kVersionRelease);
}

}  // namespace loomgate

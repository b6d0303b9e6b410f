// The product's names and version.
#pragma once

#include <QString>

#include "loomgate_version.h"

namespace loomgate {

// The full name serves as the title of the start-up failure's message box in main.
inline constexpr char kProductName[] = "Kestrun Loomgate";
inline constexpr char kProductNameShort[] = "Loomgate";

// "Version: 1.1.2"
inline QString VersionLabelText() {
    // Each placeholder is filled in order from the numbers in loomgate_version.h.
    return QStringLiteral("Version: %1.%2.%3")
        .arg(kVersionMajor)
        .arg(kVersionMinor)
        .arg(kVersionRelease);
}

}  // namespace loomgate

#include "support/temp_folder.h"

#include <random>
#include <stdexcept>
#include <system_error>

namespace loomgate::testsupport {

TempFolder::TempFolder(const std::string& prefix) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path candidate =
            std::filesystem::temp_directory_path() /
            (prefix + "_" + std::to_string(random()) + std::to_string(random()));
        // create_directory is false for a folder that already exists: that one is not ours.
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder for " + prefix);
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace loomgate::testsupport

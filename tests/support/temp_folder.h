// A fresh folder for one test's files, removed with everything in it when the test is done.
#pragma once

#include <filesystem>
#include <string>

namespace loomgate::testsupport {

class TempFolder {
  public:
    // Creates <system temporary folder>/<prefix>_<random digits>, a folder no one else uses.
    explicit TempFolder(const std::string& prefix = "loomgate");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace loomgate::testsupport

// The one check of "the output would replace the design file", used by the run for every name it
// writes or removes and by the worksheet before it is saved.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/run/generation_run.h"
#include "support/expect_throw.h"
#include "support/temp_folder.h"

namespace loomgate {
namespace {

namespace fs = std::filesystem;

TEST(CheckNotTheDesignFile, RefusesTheDesignByAnyNameOfIt) {
    testsupport::TempFolder folder{"loomgate_design_check"};
    const fs::path dir = folder.path();
    fs::create_directory(dir / "sub");
    const std::string design = (dir / "rose.csd").string();
    std::ofstream(design) << "design";
    fs::create_hard_link(design, dir / "hard.csd");
    // Windows makes symbolic links only with a privilege (and Wine not at all).
    std::error_code noLink;
    fs::create_symlink(design, dir / "link.csd", noLink);

    const struct {
        fs::path name;
        bool refused;
    } rows[] = {
        {dir / "rose.csd", true},
        {dir / "sub" / ".." / "rose.csd", true},  // the same path in another form
        {dir / "hard.csd", true},                 // another name of the same file
        {dir / "link.csd", false},                // a link is replaced, not followed
        {dir / "rose_Worksheet.pdf", false},      // not there yet
        {dir / "sub", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name.string());
        if (noLink && row.name.filename() == "link.csd") continue;
        if (row.refused) {
            EXPECT_THROW_MESSAGE(
                CheckNotTheDesignFile(row.name.string(), design), GenerationError,
                std::string(kOutputIsDesignText) + " \"" + row.name.string() + "\" itself");
        } else {
            EXPECT_NO_THROW(CheckNotTheDesignFile(row.name.string(), design));
        }
    }
}

}  // namespace
}  // namespace loomgate

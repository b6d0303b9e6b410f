/*
 * Tests ReadRegularFile, which reads a file whole only if it is a regular file within a byte
 * limit, and otherwise reports an error code or tooLarge. It also tests OpenRegularFile, which
 * refuses the same paths with the same error, and checks SaveFileDurably together with SyncFolder.
 */
#include "core/util/regular_file.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "core/util/atomic_file.h"
#include "support/platform.h"
#include "support/temp_folder.h"

namespace loomgate {
namespace {

namespace fs = std::filesystem;

class RegularFile : public ::testing::Test {
  protected:
    // Writes text in binary mode into the test folder and returns its path.
    fs::path Write(const std::string& name, const std::string& text) {
        const fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    testsupport::TempFolder temp_{"loomgate-regular"};
    const fs::path dir_ = temp_.path();
};

TEST_F(RegularFile, ReadsARegularFileWholeUpToItsLimit) {
    const fs::path path = Write("a.txt", "0123456789");
    const ReadFileResult whole = ReadRegularFile(path, 10);
    EXPECT_FALSE(whole.error);
    EXPECT_FALSE(whole.tooLarge);
    EXPECT_EQ(std::string(whole.bytes.begin(), whole.bytes.end()), "0123456789");

    // A 10-byte file with a limit of 9 sets tooLarge and returns no bytes, while a limit equal to
    // the size, above, reads it.
    const ReadFileResult large = ReadRegularFile(path, 9);
    EXPECT_TRUE(large.tooLarge);
    EXPECT_TRUE(large.bytes.empty());
    EXPECT_EQ(large.reason(), "larger than 9 bytes");

    // Through a link the file it names is read.
    if (testsupport::kSymbolicLinks) {
        fs::create_symlink(path, dir_ / "link.txt");
        EXPECT_EQ(ReadRegularFile(dir_ / "link.txt", 10).bytes.size(), 10u);
    }
}

TEST_F(RegularFile, RefusesWhatIsNoRegularFileWithoutReadingIt) {
    const fs::path fifo = dir_ / "pipe";
#if !defined(_WIN32)
    // The pipe must exist before the case table that refers to it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
#endif
    const struct {
        const char* name;
        fs::path path;
        std::string reason;
    } cases[] = {
        {"missing", dir_ / "missing",
         std::make_error_code(std::errc::no_such_file_or_directory).message()},
        {"folder", dir_, std::make_error_code(std::errc::is_a_directory).message()},
#if !defined(_WIN32)
        // No writer: opening it for reading in the ordinary way would wait for good.
        {"named pipe", fifo, "not a regular file"},
        // Never ends.
        {"device", "/dev/zero", "not a regular file"},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadFileResult read = ReadRegularFile(c.path, 1024);
        EXPECT_TRUE(read.error);
        EXPECT_TRUE(read.bytes.empty());
        EXPECT_EQ(read.reason(), c.reason);
        std::error_code error;
        // OpenRegularFile must refuse the same path with the same error code that ReadRegularFile
        // reported.
        EXPECT_EQ(OpenRegularFile(c.path, error), nullptr);
        EXPECT_EQ(error, read.error);
    }
}

TEST_F(RegularFile, DurableSaveReplacesTheFileAndLeavesNoTemporary) {
    const fs::path path = Write("Config.cfg", "old");
    SaveFileDurably(path, "new text");
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "new text");
    // One entry means the save's temporary is gone.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
    // SyncFolder on the existing test folder is expected to give a falsy result.
    EXPECT_FALSE(SyncFolder(dir_));
}

}  // namespace
}  // namespace loomgate

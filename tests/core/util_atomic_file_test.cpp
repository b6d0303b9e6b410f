/*
 * Tests what SaveFileAtomically promises: a new file is written, an old one replaced, and content
 * may come in pieces from a producer. A missing or non-folder parent, a target that is a folder,
 * or a folder without write rights makes it throw FileSaveError with a fixed message, while a
 * throwing producer's own exception passes through. In every failure the old file stays and no
 * extra entries are left. Each test gets its own folder, created in SetUp and removed in TearDown.
 */
#include "core/util/atomic_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace loomgate {
namespace {

namespace fs = std::filesystem;

class AtomicFile : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name plus a random number keeps repeated or parallel runs out of each other's
        // folders.
        dir_ = fs::temp_directory_path() / ("loomgate_atomic_" + std::string(info->name()) + "_" +
                                            std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        // Restores owner rights a test may have removed, so remove_all can delete the folder;
        // errors go to ec and are ignored rather than thrown from TearDown.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }

    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::vector<std::string> Entries(const fs::path& folder) const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Builds the expected exception text: the target path in quotes, then the system's message for
    // reason.
    static std::string Message(const fs::path& target, std::errc reason) {
        return "Could not save \"" + target.string() +
               "\": " + std::make_error_code(reason).message();
    }

    fs::path dir_;
};

TEST_F(AtomicFile, WritesANewFileAndReplacesAnOldOne) {
    const fs::path target = dir_ / "a.pes";
    const std::vector<std::uint8_t> bytes = {0x23, 0x00, 0xFF, 0x0A};
    SaveFileAtomically(target, bytes);
    EXPECT_EQ(Read(target), std::string("\x23\x00\xFF\x0A", 4));
    SaveFileAtomically(target, std::string_view("second"));
    EXPECT_EQ(Read(target), "second");
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"a.pes"});
}

TEST_F(AtomicFile, WritesContentGivenInPieces) {
    const fs::path target = dir_ / "Config.cfg";
    SaveFileAtomically(target, [](const ByteSink& sink) {
        sink("{\"a\":", 5);
        sink("", 0);
        sink("1}", 2);
    });
    EXPECT_EQ(Read(target), "{\"a\":1}");
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"Config.cfg"});
}

TEST_F(AtomicFile, ProducerFailingAfterSomeBytesLeavesTheOldFile) {
    const fs::path target = dir_ / "Config.cfg";
    SaveFileAtomically(target, std::string_view("old contents"));
    struct SinkFailure {};
    EXPECT_THROW(SaveFileAtomically(target,
                                    [](const ByteSink& sink) {
                                        sink("new, half", 9);
                                        throw SinkFailure{};
                                    }),
                 SinkFailure);
    EXPECT_EQ(Read(target), "old contents");
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"Config.cfg"});
}

TEST_F(AtomicFile, MissingFolderIsAnErrorAndCreatesNothing) {
    const fs::path target = dir_ / "missing" / "a.jef";
    try {
        SaveFileAtomically(target, std::string_view("x"));
        // FAIL is reached only if the save threw nothing.
        FAIL() << "no error";
    } catch (const FileSaveError& e) {
        EXPECT_EQ(e.what(), Message(target, std::errc::no_such_file_or_directory));
    }
    EXPECT_TRUE(Entries(dir_).empty());
}

TEST_F(AtomicFile, TargetThatIsAFolderIsLeftAlone) {
    const fs::path target = dir_ / "a.vp3";
    fs::create_directory(target);
    std::ofstream(target / "inside.txt") << "keep";
    try {
        SaveFileAtomically(target, std::string_view("x"));
        FAIL() << "no error";
    } catch (const FileSaveError& e) {
        EXPECT_EQ(e.what(), Message(target, std::errc::is_a_directory));
    }
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"a.vp3"});
    EXPECT_EQ(Read(target / "inside.txt"), "keep");
}

TEST_F(AtomicFile, ParentThatIsAFileIsAnError) {
    const fs::path parent = dir_ / "plain";
    std::ofstream(parent) << "file";
    const fs::path target = parent / "a.pes";
    try {
        SaveFileAtomically(target, std::string_view("x"));
        FAIL() << "no error";
    } catch (const FileSaveError& e) {
        EXPECT_EQ(e.what(), Message(target, std::errc::not_a_directory));
    }
    EXPECT_EQ(Read(parent), "file");
}

TEST_F(AtomicFile, UnwritableFolderLeavesTheOldFile) {
    const fs::path target = dir_ / "a.pes";
    SaveFileAtomically(target, std::string_view("old"));
    // Removes every write right from the folder so that creating a temporary beside the target
    // fails.
    fs::permissions(dir_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    // If the probe file can still be created, the rights are not enforced for this user, so the
    // failure cannot be seen and the test is skipped.
    if (std::ofstream(dir_ / "probe")) {
        fs::remove(dir_ / "probe");
        GTEST_SKIP() << "folder permissions are not enforced for this user";
    }
    try {
        SaveFileAtomically(target, std::string_view("new"));
        FAIL() << "no error";
    } catch (const FileSaveError& e) {
        EXPECT_EQ(e.what(), Message(target, std::errc::permission_denied));
    }
    EXPECT_EQ(Read(target), "old");
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"a.pes"});
}

TEST_F(AtomicFile, StaleTemporaryNamesAreNotOverwritten) {
    const fs::path target = dir_ / "a.pes";
    // A file already sits at a.pes.tmp0; the save must use another temporary name and leave that
    // file and its content untouched.
    std::ofstream(dir_ / "a.pes.tmp0") << "someone else's";
    SaveFileAtomically(target, std::string_view("new"));
    EXPECT_EQ(Read(target), "new");
    EXPECT_EQ(Read(dir_ / "a.pes.tmp0"), "someone else's");
    EXPECT_EQ(Entries(dir_), (std::vector<std::string>{"a.pes", "a.pes.tmp0"}));
}

}  // namespace
}  // namespace loomgate

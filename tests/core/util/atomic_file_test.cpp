/*
 * Tests SaveFileAtomically and the StagedFile, TemporaryNames and TemporaryFiles types behind it.
 * A save writes its bytes, given whole or by a producer that calls a ByteSink in pieces, into a
 * temporary file beside the target, and only then puts it in the target's place. A failure at any
 * step leaves the old file and no temporary behind. StagedFile holds one such temporary from
 * construction until commit or commitNew, TemporaryNames hands out its short names, and
 * TemporaryFiles tracks those still in flight so they can be removed together.
 */
#include "core/util/atomic_file.h"
#include "support/expect_throw.h"
#include "support/platform.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <set>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace loomgate {
namespace {

namespace fs = std::filesystem;

class AtomicFile : public ::testing::Test {
  protected:
    // Reads in binary mode, so bytes such as 0x0A and 0x00 come back unchanged.
    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Names are sorted so a test can compare the folder with a fixed list whatever order the
    // directory yields.
    std::vector<std::string> Entries(const fs::path& folder) const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Builds the expected FileSaveError text: the target path in quotes, then the system's message
    // for reason.
    static std::string Message(const fs::path& target, std::errc reason) {
        return "Cannot save \"" + target.string() + "\": " + std::make_error_code(reason).message();
    }

    testsupport::TempFolder tempFolder_{"loomgate_atomic"};
    // Members are built in declaration order, so dir_ reads the folder after tempFolder_ has
    // created it.
    const fs::path dir_ = tempFolder_.path();
};

TEST_F(AtomicFile, WritesANewFileAndReplacesAnOldOne) {
    const fs::path target = dir_ / "a.pes";
    const std::vector<std::uint8_t> bytes = {0x23, 0x00, 0xFF, 0x0A};
    SaveFileAtomically(target, bytes);
    EXPECT_EQ(Read(target), std::string("\x23\x00\xFF\x0A", 4));
    SaveFileAtomically(target, std::string_view("second"));
    EXPECT_EQ(Read(target), "second");
    // A single entry shows the temporary was moved onto the target, not left beside it.
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"a.pes"});
}

TEST_F(AtomicFile, WritesContentGivenInPieces) {
    const fs::path target = dir_ / "Config.cfg";
    SaveFileAtomically(target, [](const ByteSink& sink) {
        sink("{\"a\":", 5);
        // A zero-length piece must add nothing.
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
                                        // The producer's own exception must pass through unchanged
                                        // after part of the new content was written.
                                        throw SinkFailure{};
                                    }),
                 SinkFailure);
    EXPECT_EQ(Read(target), "old contents");
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"Config.cfg"});
}

TEST_F(AtomicFile, MissingFolderIsAnErrorAndCreatesNothing) {
    const fs::path target = dir_ / "missing" / "a.jef";
    EXPECT_THROW_MESSAGE(SaveFileAtomically(target, std::string_view("x")), FileSaveError,
                         Message(target, std::errc::no_such_file_or_directory));
    // Not even a temporary may be left in dir_.
    EXPECT_TRUE(Entries(dir_).empty());
}

TEST_F(AtomicFile, TargetThatIsAFolderIsLeftAlone) {
    const fs::path target = dir_ / "a.vp3";
    // The target name is a folder with a file in it, which the save must neither replace nor
    // empty.
    fs::create_directory(target);
    std::ofstream(target / "inside.txt") << "keep";
    EXPECT_THROW_MESSAGE(SaveFileAtomically(target, std::string_view("x")), FileSaveError,
                         Message(target, std::errc::is_a_directory));
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"a.vp3"});
    EXPECT_EQ(Read(target / "inside.txt"), "keep");
}

TEST_F(AtomicFile, ParentThatIsAFileIsAnError) {
    const fs::path parent = dir_ / "plain";
    std::ofstream(parent) << "file";
    const fs::path target = parent / "a.pes";
    EXPECT_THROW_MESSAGE(SaveFileAtomically(target, std::string_view("x")), FileSaveError,
                         Message(target, std::errc::not_a_directory));
    EXPECT_EQ(Read(parent), "file");
}

TEST_F(AtomicFile, FailingWriteLeavesTheOldFile) {
    const fs::path target = dir_ / "a.pes";
    SaveFileAtomically(target, std::string_view("old"));
    // The sink fails half-way, as a full disk makes it fail.
    const std::string message = Message(target, std::errc::no_space_on_device);
    EXPECT_THROW_MESSAGE(SaveFileAtomically(target,
                                            [&](const ByteSink& sink) {
                                                sink("ne", 2);
                                                throw FileSaveError(message);
                                            }),
                         FileSaveError, message);
    EXPECT_EQ(Read(target), "old");
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"a.pes"});
}

TEST_F(AtomicFile, ManyFailedSavesLeaveNothingBehind) {
    const fs::path target = dir_ / "a.pes";
    SaveFileAtomically(target, std::string_view("old"));
    // Each of the 150 failed saves must remove its temporary, so the folder still holds only a.pes
    // afterwards.
    for (int i = 0; i < 150; ++i) {
        EXPECT_THROW(SaveFileAtomically(target,
                                        [](const ByteSink& sink) {
                                            sink("new", 3);
                                            throw std::runtime_error("stopped");
                                        }),
                     std::runtime_error);
    }
    SaveFileAtomically(target, std::string_view("new"));
    EXPECT_EQ(Read(target), "new");
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"a.pes"});
}

TEST_F(AtomicFile, TemporaryNamesAreShortUniqueAndBesideTheTarget) {
    // With a 250-character target name the temporary's name must still be kTemporaryNameLength
    // long, so it does not grow with the target's name.
    const fs::path target = dir_ / std::string(250, 'n');
    // Constructing a StagedFile already creates its temporary on disk, as is_regular_file below
    // checks.
    StagedFile first(target);
    StagedFile second(target);
    for (const StagedFile* staged : {&first, &second}) {
        const std::string name = staged->temporary().filename().string();
        EXPECT_EQ(name.size(), kTemporaryNameLength) << name;
        EXPECT_EQ(name.rfind(".lg", 0), 0u) << name;
        EXPECT_EQ(staged->temporary().parent_path(), dir_);
        EXPECT_TRUE(fs::is_regular_file(staged->temporary()));
    }
    EXPECT_NE(first.temporary(), second.temporary());
    // Commit moves first's temporary onto the target; second is never committed.
    first.write("1", 1);
    first.commit();
    EXPECT_EQ(Read(target), "1");
    EXPECT_EQ(Entries(dir_).size(), 2u);  // the target and the second, unfinished file
}

// One source of names for many files (a run's): every name of the form, no two alike, and two
// sources (two runs at once) seeded apart.
TEST_F(AtomicFile, OneNameSourceForManyFiles) {
    TemporaryNames names;
    TemporaryNames other;
    std::set<std::string> seen;
    for (int i = 0; i < 2000; ++i) {
        const std::string name = names.next();
        ASSERT_EQ(name.size(), kTemporaryNameLength) << name;
        ASSERT_EQ(name.rfind(".lg", 0), 0u) << name;
        // After the ".lg" prefix only lowercase letters and digits may appear.
        for (char c : name.substr(3)) {
            ASSERT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) << name;
        }
        EXPECT_TRUE(seen.insert(name).second) << name;
    }
    // A second source must not repeat the first: other's first name is none of the 2000 from
    // names.
    EXPECT_EQ(seen.count(other.next()), 0u);
    const fs::path target = dir_ / "piece.pes";
    // No registry is given; the shared source supplies the names, which must be fresh ones, not
    // among the 2000 already handed out.
    StagedFile first(target, nullptr, &names);
    StagedFile second(target, nullptr, &names);
    EXPECT_NE(first.temporary(), second.temporary());
    EXPECT_EQ(seen.count(first.temporary().filename().string()), 0u);
    first.write("1", 1);
    first.commit();
    EXPECT_EQ(Read(target), "1");
}

TEST_F(AtomicFile, SymbolicLinkAtTheTargetIsReplacedNotFollowed) {
    // Skips the test where links cannot be made.
    LOOMGATE_NEEDS_SYMBOLIC_LINKS();
    const fs::path outside = dir_ / "outside";
    fs::create_directories(outside);
    std::ofstream(outside / "victim") << "keep";
    fs::create_directories(dir_ / "out");
    const fs::path target = dir_ / "out" / "rose_FromXML.csd";
    // The target is a link to a file outside out/; the save must replace the link itself with a
    // regular file and leave the linked file as it was.
    fs::create_symlink(outside / "victim", target);
    SaveFileAtomically(target, std::string_view("new"));
    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_EQ(Read(target), "new");
    EXPECT_EQ(Read(outside / "victim"), "keep");
}

TEST_F(AtomicFile, CommitNewNeverReplacesWhatIsThere) {
    const fs::path taken = dir_ / "taken.csd";
    std::ofstream(taken) << "other";
    const fs::path link = dir_ / "link.csd";
    std::vector<fs::path> targets{taken};
    if (testsupport::kSymbolicLinks) {
        // A dangling link still takes the name, so commitNew must refuse it too.
        fs::create_symlink(dir_ / "nowhere", link);
        targets.push_back(link);
    }
    for (const fs::path& target : targets) {
        StagedFile staged(target);
        staged.write("new", 3);
        // commitNew returns false rather than replacing an entry that is already there.
        EXPECT_FALSE(staged.commitNew()) << target;
    }
    EXPECT_EQ(Read(taken), "other");
    EXPECT_EQ(fs::is_symlink(link), testsupport::kSymbolicLinks);
    StagedFile fresh(dir_ / "free.csd");
    fresh.write("new", 3);
    EXPECT_TRUE(fresh.commitNew());
    EXPECT_EQ(Read(dir_ / "free.csd"), "new");
    const std::vector<std::string> expected =
        testsupport::kSymbolicLinks ? std::vector<std::string>{"free.csd", "link.csd", "taken.csd"}
                                    : std::vector<std::string>{"free.csd", "taken.csd"};
    EXPECT_EQ(Entries(dir_), expected);
}

TEST_F(AtomicFile, RegistryRemovesTheFilesInFlight) {
    TemporaryFiles registry;
    // Each staged file joins the registry when constructed, so it counts two before any write.
    auto first = std::make_unique<StagedFile>(dir_ / "a.pes", &registry);
    auto second = std::make_unique<StagedFile>(dir_ / "b.pes", &registry);
    first->write("a", 1);
    EXPECT_EQ(registry.size(), 2u);
    second->write("b", 1);
    second->commit();
    // Committing takes a file out of the registry.
    EXPECT_EQ(registry.size(), 1u);
    {
        // removeAll deletes every registered temporary; its result is kept alive to the end of
        // this block.
        const auto held = registry.removeAll();
#if !defined(_WIN32)
        // Windows takes the name of a file away only once it is closed (below).
        EXPECT_EQ(Entries(dir_), std::vector<std::string>{"b.pes"});
#endif
    }
    EXPECT_EQ(registry.size(), 0u);
    // Destroying the staged files after removeAll must bring nothing back; only the committed
    // b.pes remains.
    first.reset();
    second.reset();
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"b.pes"});
}

}  // namespace
}  // namespace loomgate

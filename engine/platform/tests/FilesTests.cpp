/*
 * Checks file access on a real disk: confining names to a folder, whole-file reads and writes,
 * folder creation and deletion, and the data path override. Each test works in its own temporary
 * folder, with a second one where something outside must stay untouched. Results are confirmed by
 * looking at the disk again through Exists, FolderExists or a directory listing, not just by the
 * returned value. The override is process-wide and is undone by passing an empty path.
 */
#include "engine/platform/Files.h"

#include "engine/core/Log.h"
#include "engine/platform/tests/TestFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace engine {
namespace {

namespace fs = std::filesystem;

TEST(PlatformFiles, ConfineAcceptsNamesInsideTheFolderAndRefusesTheRest) {
    testing::TestFolder folder;
    struct Case {
        const char* name;
        bool accepted;
    };
    // The verdict depends on the parts of the name, not on where it ends up. A backslash counts as
    // a separator here too, though Linux allows it in file names. The empty name and "." are
    // refused because they mean the folder itself, not something in it.
    const Case cases[] = {
        {"bundle.bin", true},
        {"sub/inner.bin", true},
        {"./bundle.bin", true},
        {"a/./b", true},
        {"name with spaces.png", true},
        {"..", false},
        {"../escape.bin", false},
        {"sub/../../escape.bin", false},
        {"sub/..", false},
        {"/etc/passwd", false},
        {"", false},
        {".", false},
        {"..\\windows.bin", false},
        {"ok/../still-inside.bin", false}, // any ".." is refused, even one that stays inside
    };
    for (const auto& c : cases) {
        // A fresh capture per case keeps an earlier refusal's message from satisfying a later
        // check.
        ScopedLogCapture capture;
        std::string error;
        const auto path = PlatformFiles::Confine(folder.Path(), c.name, &error);
        EXPECT_EQ(path.has_value(), c.accepted) << "name '" << c.name << "'";
        if (path) {
            // rfind with position 0 can match just at the start, so this is a prefix test.
            EXPECT_EQ(path->string().rfind(folder.Path().string(), 0), 0u) << c.name;
        } else {
            EXPECT_FALSE(error.empty()) << c.name;
            EXPECT_TRUE(capture.Contains(LogLevel::Error, "Refused path")) << c.name;
        }
    }
    // The explicit length keeps the zero byte. Built from a plain C string, the name would end
    // after "a" and be an acceptable one.
    const std::string withNul("a\0b", 3);
    ScopedLogCapture capture;
    EXPECT_FALSE(PlatformFiles::Confine(folder.Path(), withNul));
}

TEST(PlatformFiles, ConfineRefusesALinkThatLeadsOutOfTheFolder) {
    testing::TestFolder folder;
    testing::TestFolder outside;
    fs::create_directory_symlink(outside.Path(), folder.Path() / "link");
    ScopedLogCapture capture;
    // The name itself has no "..", so checking its text is not enough; the link on disk has to be
    // resolved. A first part that does not exist yet is no reason to refuse, as the next line
    // shows.
    EXPECT_FALSE(PlatformFiles::Confine(folder.Path(), "link/file.bin"));
    EXPECT_TRUE(PlatformFiles::Confine(folder.Path(), "link-not-there/file.bin"));
}

TEST(PlatformFiles, TextAndBytesRoundTripAndReplaceWholeFiles) {
    testing::TestFolder folder;
    const auto file = folder.Path() / "data.json";
    EXPECT_FALSE(PlatformFiles::Exists(file));
    EXPECT_FALSE(PlatformFiles::ReadText(file));

    ASSERT_TRUE(PlatformFiles::WriteText(file, "a much longer first version of the file"));
    // The second text is shorter, so anything left over from the first would show at its end.
    ASSERT_TRUE(PlatformFiles::WriteText(file, "short"));
    EXPECT_EQ(PlatformFiles::ReadText(file).value_or(""), "short");

    // Zero bytes and values above 127 would expose a read that stops at a terminator or converts
    // text.
    const std::vector<std::uint8_t> bytes = {0, 1, 2, 255, 0, 128};
    ASSERT_TRUE(PlatformFiles::WriteBytes(file, bytes));
    EXPECT_EQ(PlatformFiles::ReadBytes(file).value_or(std::vector<std::uint8_t>{}), bytes);

    // No temporary file stays behind.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.Path())) {
        ++entries;
    }
    // Three writes went to the same name, so data.json must be the one entry.
    EXPECT_EQ(entries, 1);

    ASSERT_TRUE(PlatformFiles::Delete(file));
    EXPECT_FALSE(PlatformFiles::Exists(file));
    EXPECT_TRUE(PlatformFiles::Delete(file)) << "deleting a missing file succeeds";
}

TEST(PlatformFiles, FailedWritesLeaveTheOldFileAndSayWhy) {
    testing::TestFolder folder;
    // Writing does not create missing parent folders; callers have to use CreateFolder first.
    const auto missingFolder = PlatformFiles::WriteText(folder.Path() / "nope" / "file.txt", "x");
    EXPECT_FALSE(missingFolder);
    EXPECT_NE(missingFolder.error.find("folder does not exist"), std::string::npos);

    fs::create_directory(folder.Path() / "dir");
    // A folder is neither replaced by a write nor removed by Delete. Removing one takes
    // DeleteFolder.
    EXPECT_FALSE(PlatformFiles::WriteText(folder.Path() / "dir", "x"));
    EXPECT_FALSE(PlatformFiles::Delete(folder.Path() / "dir"));
    EXPECT_TRUE(PlatformFiles::FolderExists(folder.Path() / "dir"));
}

TEST(PlatformFiles, FoldersAreCreatedWithParentsAndDeletedWithTheirContents) {
    testing::TestFolder folder;
    const auto bundles = folder.Path() / "Bundles" / "deep";
    ASSERT_TRUE(PlatformFiles::CreateFolder(bundles));
    ASSERT_TRUE(PlatformFiles::CreateFolder(bundles)) << "an existing folder is fine";
    ASSERT_TRUE(PlatformFiles::WriteText(bundles / "a.bin", "a"));
    ASSERT_TRUE(PlatformFiles::WriteText(folder.Path() / "Bundles" / "b.bin", "b"));

    ASSERT_TRUE(PlatformFiles::DeleteFolder(folder.Path() / "Bundles"));
    EXPECT_FALSE(PlatformFiles::FolderExists(folder.Path() / "Bundles"));
    EXPECT_TRUE(PlatformFiles::DeleteFolder(folder.Path() / "Bundles")) << "a missing folder is fine";

    ASSERT_TRUE(PlatformFiles::WriteText(folder.Path() / "file", "x"));
    // The reverse holds too: DeleteFolder leaves a plain file alone, and CreateFolder does not
    // count a file of that name as an existing folder.
    EXPECT_FALSE(PlatformFiles::DeleteFolder(folder.Path() / "file"));
    EXPECT_FALSE(PlatformFiles::CreateFolder(folder.Path() / "file"));
}

TEST(PlatformFiles, DeletingAFolderDoesNotFollowLinksOutOfIt) {
    testing::TestFolder folder;
    testing::TestFolder outside;
    ASSERT_TRUE(PlatformFiles::WriteText(outside.Path() / "keep.txt", "keep"));
    ASSERT_TRUE(PlatformFiles::CreateFolder(folder.Path() / "cache"));
    // The link sits inside the deleted tree but its target does not, so the link must be removed
    // as an entry and not walked into.
    fs::create_directory_symlink(outside.Path(), folder.Path() / "cache" / "link");
    ASSERT_TRUE(PlatformFiles::DeleteFolder(folder.Path() / "cache"));
    EXPECT_TRUE(PlatformFiles::Exists(outside.Path() / "keep.txt"));
}

TEST(PlatformFiles, DataPathCanBeOverriddenAndRestored) {
    testing::TestFolder folder;
    PlatformFiles::SetPersistentDataPath(folder.Path());
    EXPECT_EQ(PlatformFiles::PersistentDataPath(), folder.Path());
    // An empty path drops the override, which also keeps later tests from using a folder that is
    // about to go away.
    PlatformFiles::SetPersistentDataPath({});
    const auto standard = PlatformFiles::PersistentDataPath();
    EXPECT_EQ(standard.filename(), "velk");
    EXPECT_TRUE(standard.is_absolute());
}

} // namespace
} // namespace engine

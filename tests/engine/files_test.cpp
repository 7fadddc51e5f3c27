// The game's own files: reading refuses folders and files too big to mean anything, writing
// reports a full disk or an unwritable place instead of passing it off as done.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/scene/files.h"
#include "scratch_dir.h"

namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = game_test::scratch_dir("files_test");
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string file(const std::string& name) const { return (dir / name).string(); }
    fs::path dir;
};

TEST_F(FilesTest, ReadingRefusesFoldersMissingFilesAndHugeOnes) {
    std::ofstream(file("small.json")) << "{}";
    // A sparse file: gigabytes by its size, nothing on the disk.
    { std::ofstream(file("huge.json")); }
    fs::resize_file(file("huge.json"), uintmax_t(3) << 30);
    struct Case {
        std::string path;
        std::string message;  // "" : read
    };
    const Case cases[] = {
        {file("small.json"), ""},
        {dir.string(), dir.string() + " is a folder, not a file"},
        {file("none.json"), "cannot read " + file("none.json") + ": No such file or directory"},
        {file("huge.json"), file("huge.json") + " is larger than 64 MiB"},
        // A device has no size to go by: the limit holds while reading.
        {"/dev/zero", "/dev/zero is larger than 64 MiB"},
    };
    for (const Case& c : cases) {
        std::string text = "untouched", error;
        bool ok = engine::read_file(c.path, text, error);
        EXPECT_EQ(ok, c.message.empty()) << c.path;
        EXPECT_EQ(error, c.message) << c.path;
        EXPECT_EQ(text, ok ? "{}" : "untouched") << c.path;
    }
}

TEST_F(FilesTest, WritingReportsEveryFailureAndCheckingWritesNothing) {
    std::string error;
    EXPECT_TRUE(engine::write_file(file("out.txt"), "abc", error)) << error;
    std::ifstream in(file("out.txt"));
    std::string back((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(back, "abc");

    struct Case {
        std::string path;
        std::string message;
    };
    const Case cases[] = {
        {"/dev/full", "cannot write /dev/full: No space left on device"},
        {dir.string(), dir.string() + " is a folder, not a file"},
        {file("no/such/folder/out.txt"), "cannot write " + file("no/such/folder/out.txt") + ": No such file or directory"},
    };
    for (const Case& c : cases) {
        error.clear();
        EXPECT_FALSE(engine::write_file(c.path, std::string(100000, 'x'), error)) << c.path;
        EXPECT_EQ(error, c.message);
    }

    // A check before a session: a new file is not left behind, an old one is not changed.
    EXPECT_TRUE(engine::check_writable(file("later.json"), error)) << error;
    EXPECT_FALSE(fs::exists(file("later.json")));
    EXPECT_TRUE(engine::check_writable(file("out.txt"), error)) << error;
    EXPECT_EQ(fs::file_size(file("out.txt")), 3u);
    EXPECT_FALSE(engine::check_writable(dir.string(), error));
    EXPECT_EQ(error, dir.string() + " is a folder, not a file");
    EXPECT_FALSE(engine::check_writable(file("no/such/folder/out.txt"), error));
}

}  // namespace

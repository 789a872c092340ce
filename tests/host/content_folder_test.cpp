// Where the desktop program finds its content: --assets, beside the program (installed, then a moved
// build tree), then the build's absolute asset folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "content_folder.h"

using namespace skybolt::desktop;
namespace fs = std::filesystem;

namespace {

class ContentFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("content_folder_" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "tree/bin");
    }
    void TearDown() override { fs::remove_all(root_); }
    std::string Content(const std::string& rel) {
        fs::create_directories(root_ / rel / "Config");
        return (root_ / rel).lexically_normal().string();
    }
    ContentSearch Search() {
        ContentSearch s;
        s.programPath = (root_ / "tree/bin/skybolt").string();
        s.besideRel = {"../share/skybolt", "../../assets"};
        s.buildDir = (root_ / "build" / "assets").string();
        return s;
    }
    fs::path root_;
};

TEST_F(ContentFolderTest, TakesTheFirstFolderThatHoldsContent) {
    // Nothing yet: none found, and every place tried is named (absolute) for the message.
    ContentSearch s = Search();
    EXPECT_EQ(FindContentFolder(s), "");
    ASSERT_EQ(ContentCandidates(s).size(), 3u);
    for (const auto& c : ContentCandidates(s)) EXPECT_TRUE(fs::path(c).is_absolute()) << c;

    std::string build = Content("build/assets");
    EXPECT_EQ(FindContentFolder(s), build);
    std::string moved = Content("assets");
    EXPECT_EQ(FindContentFolder(s), moved);  // a build tree moved with its program
    std::string installed = Content("tree/share/skybolt");
    EXPECT_EQ(FindContentFolder(s), installed);  // installed beside the program wins over the build

    // An empty folder or one without Config is not content.
    fs::create_directories(root_ / "tree/share/skybolt_empty");
    s.besideRel = {"../share/skybolt_empty"};
    s.buildDir.clear();
    EXPECT_EQ(FindContentFolder(s), "");
}

TEST_F(ContentFolderTest, AnExplicitFolderIsTheOnlyOneTriedAndBecomesAbsolute) {
    Content("tree/share/skybolt");
    ContentSearch s = Search();
    s.explicitDir = (root_ / "elsewhere").string();
    EXPECT_EQ(FindContentFolder(s), "");  // no quiet fallback to another folder
    std::string mine = Content("mine");
    s.explicitDir = mine;
    EXPECT_EQ(FindContentFolder(s), mine);

    // A relative --assets is made absolute once, against the working folder.
    fs::path was = fs::current_path();
    fs::current_path(root_);
    s.explicitDir = "./mine/";
    std::string found = FindContentFolder(s);
    fs::current_path(was);
    EXPECT_EQ(fs::path(found).lexically_normal(), fs::path(mine + "/").lexically_normal());
    EXPECT_TRUE(fs::path(found).is_absolute());
}

TEST(ContentFolder, ProgramPathIsTheRunningProgram) {
    std::string self = ProgramPath(nullptr);
    ASSERT_FALSE(self.empty());
    EXPECT_TRUE(fs::exists(self));
    EXPECT_EQ(fs::path(self).filename(), "host_tests");
}

}  // namespace

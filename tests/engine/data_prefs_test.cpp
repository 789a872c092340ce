// The settings store: text values read with the C conversions, byte-safe strings, durable sets,
// broken files moved aside.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gx/core.h"
#include "gx/data.h"

namespace fs = std::filesystem;

namespace {

// Checks the settings store in memory and on disk, where this fixture gives a test its own folder
// and collects the log lines. The file tests write through one Prefs, or plant raw bytes with
// Spit, then open a second Prefs on the same path to see what really reached the disk. Slurp reads
// the raw file for checks on its exact format. A test that expects silence looks at logs_
// directly, and one that expects a complaint searches it with Logged.
class PrefsFile : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process id and test name keep parallel runs apart. The folder is emptied but not
        // created, so the first set on path_ also has to make the missing parent folders.
        dir_ = fs::path(::testing::TempDir()) /
               ("prefs_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        path_ = (dir_ / "skybolt" / "prefs.json").string();
        gx::SetLogSink([this](const std::string& l) { logs_.push_back(l); });
    }
    void TearDown() override {
        // The sink captured this fixture, so it must be replaced before the fixture is destroyed.
        gx::SetLogSink({});
        fs::remove_all(dir_);
    }
    // Binary mode and a stream copy keep zero bytes and line ends as they are. A file that cannot
    // be opened gives an empty string, the same as an empty file.
    static std::string Slurp(const std::string& p) {
        std::ifstream f(p, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    // Makes the folder first, since a test may plant a file before any Prefs has written there.
    // The stream closes on return, so the bytes are complete when the store opens the file.
    static void Spit(const std::string& p, const std::string& bytes) {
        fs::create_directories(fs::path(p).parent_path());
        std::ofstream f(p, std::ios::binary);
        f << bytes;
    }
    bool Logged(const std::string& needle) const {
        for (auto& l : logs_)
            if (l.find(needle) != std::string::npos) return true;
        return false;
    }
    fs::path dir_;
    std::string path_;
    std::vector<std::string> logs_;
};

TEST(Prefs, AbsentKeysGiveTheCallersDefault) {
    gx::Prefs p;
    p.UseMemory();
    EXPECT_EQ(p.GetInt("PN_life", 1), 1);
    EXPECT_EQ(p.GetInt("PN_gem"), 0);
    EXPECT_FALSE(p.GetBool("unMusic"));
    EXPECT_TRUE(p.GetBool("unMusic", true));
    EXPECT_EQ(p.GetText("pk_name"), "");
    EXPECT_EQ(p.GetText("pk_name", "anon"), "anon");
    // Asking with a default stores nothing: the key is still absent after the reads above.
    EXPECT_FALSE(p.Has("PN_gem"));
    p.SetInt("PN_gem", 0);
    EXPECT_TRUE(p.Has("PN_gem"));
    EXPECT_EQ(p.GetInt("PN_gem", 7), 0);  // a stored 0 is not absent
}

// Numbers come from the leading part of the text, and a bool is true when that number is not zero.
// So \"12abc\" gives 12 and true, while \"true\" has no leading digits and gives 0 and false.
TEST(Prefs, StoredTextIsReadWithTheCConversions) {
    struct Case {
        std::string text;
        int asInt;
        bool asBool;
    };
    const std::vector<Case> cases = {
        {"42", 42, true},
        {"-17", -17, true},
        {"0", 0, false},
        {"", 0, false},
        {"abc", 0, false},
        {"12abc", 12, true},
        {"  7", 7, true},
        {"true", 0, false},
        {"1", 1, true},
        {"2", 2, true},
        {"1073741823", 1073741823, true},
        {"1700000000", 1700000000, true},
    };
    gx::Prefs p;
    p.UseMemory();
    for (const auto& c : cases) {
        p.SetText("k", c.text);
        // The defaults 99 and true differ from what unreadable text must give, so a stored empty
        // string that was treated as absent would show up here.
        EXPECT_EQ(p.GetInt("k", 99), c.asInt) << "'" << c.text << "'";
        EXPECT_EQ(p.GetBool("k", true), c.asBool) << "'" << c.text << "'";
    }
    // Written as a subtraction because 2147483648 does not fit an int, so the minimum cannot be
    // written as one negated int literal.
    p.SetInt("n", -2147483647 - 1);
    EXPECT_EQ(p.GetText("n"), "-2147483648");
    p.SetBool("b", true);
    EXPECT_EQ(p.GetText("b"), "1");
    p.SetBool("b", false);
    EXPECT_EQ(p.GetText("b"), "0");
}

TEST_F(PrefsFile, ANewInstanceReadsWhatWasSetIncludingGbkBytes) {
    const std::string gbk = "\xd5\xc5\xc8\xfd";  // a GBK name, not valid UTF-8
    // The length of 8 keeps the zero byte. The rest covers what plain JSON text would have to
    // escape or could not hold: a quote, a backslash, a newline and bytes that are not UTF-8.
    const std::string odd("a\0b\xff\x80\"\\\n", 8);
    {
        gx::Prefs p;
        p.UseFile(path_);
        p.SetInt("passCheckPoints", 12);
        p.SetBool("unMusic", true);
        p.SetText("pk_name", gbk);
        p.SetText("odd", odd);
        p.SetText("rivals", "3,1,\xb0\xa1,900");
        p.SetText("gone", "x");
        // The removal has to reach the disk too, or the second instance would still find the key.
        p.Remove("gone");
    }  // nothing is flushed at destruction: every set was already on disk
    gx::Prefs q;
    q.UseFile(path_);
    EXPECT_EQ(q.GetInt("passCheckPoints"), 12);
    EXPECT_TRUE(q.GetBool("unMusic"));
    EXPECT_EQ(q.GetText("pk_name"), gbk);
    EXPECT_EQ(q.GetText("odd"), odd);
    EXPECT_EQ(q.GetText("rivals"), "3,1,\xb0\xa1,900");
    EXPECT_FALSE(q.Has("gone"));
    // Five keys remain of the six that were set. The silent log also shows that starting without a
    // file is normal and not a broken store.
    EXPECT_EQ(q.All().size(), 5u);
    EXPECT_TRUE(logs_.empty());
    EXPECT_FALSE(fs::exists(path_ + ".tmp"));
}

TEST_F(PrefsFile, TheFileIsOneJsonObjectOfLowercaseHex) {
    gx::Prefs p;
    p.UseFile(path_);
    p.SetBool("unMusic", true);
    p.SetText("pk_name", "\xd5\xc5\xc8\xfd");
    // Keys come out sorted, not in the order they were set. The bool is stored as the text \"1\",
    // whose byte is 0x31, hence \"31\".
    EXPECT_EQ(Slurp(path_), "{\"pk_name\":\"d5c5c8fd\",\"unMusic\":\"31\"}\n");
    std::map<std::string, std::string> back;
    // Reading is looser than writing: spaces, another key order and uppercase hex are all
    // accepted.
    ASSERT_TRUE(gx::Prefs::Decode("{\"unMusic\": \"31\", \"pk_name\": \"D5C5C8FD\"}", back));
    EXPECT_EQ(back.at("pk_name"), "\xd5\xc5\xc8\xfd");
}

TEST_F(PrefsFile, EverySetReachesTheFileBeforeItReturns) {
    gx::Prefs p;
    p.UseFile(path_);
    for (int i = 1; i <= 5; ++i) {
        p.SetInt("PN_gem", i * 10);
        std::map<std::string, std::string> onDisk;
        ASSERT_TRUE(gx::Prefs::Decode(Slurp(path_), onDisk));
        EXPECT_EQ(onDisk.at("PN_gem"), std::to_string(i * 10));
    }
    size_t writes = p.Writes();
    p.SetInt("PN_gem", 50);  // unchanged: already on disk
    EXPECT_EQ(p.Writes(), writes);
}

TEST_F(PrefsFile, ABrokenFileIsMovedAsideAndTheStoreStartsEmpty) {
    const std::vector<std::string> broken = {
        "{\"PN_gem\": \"3",          // torn
        "",                          // empty
        "[\"31\"]",                  // not an object
        "{\"PN_gem\": 31}",          // a value that is not text
        "{\"pk_name\": \"d5c5c\"}",  // odd hex
        "{\"pk_name\": \"zz\"}",     // not hex
        std::string("\x00\xff\xfe", 3),
    };
    // Counts the rounds, because round n expects the suffix .broken-n while the files moved aside
    // earlier stay in the folder.
    int n = 0;
    for (const auto& bytes : broken) {
        ++n;
        Spit(path_, bytes);
        logs_.clear();
        gx::Prefs p;
        p.UseFile(path_);
        EXPECT_TRUE(p.All().empty()) << n;
        EXPECT_FALSE(fs::exists(path_)) << n;
        std::string aside = path_ + ".broken-" + std::to_string(n);
        ASSERT_TRUE(fs::exists(aside)) << n;
        EXPECT_EQ(Slurp(aside), bytes) << n;  // kept byte for byte, never deleted
        EXPECT_TRUE(Logged("moved it aside")) << n;
        EXPECT_TRUE(Logged(aside)) << n;
        p.SetInt("PN_gem", 5);  // the store works on from defaults
        gx::Prefs q;
        q.UseFile(path_);
        EXPECT_EQ(q.GetInt("PN_gem"), 5) << n;
        // Removes the good file written in this round, so the next one starts with just its
        // planted bytes.
        fs::remove(path_);
    }
}

TEST_F(PrefsFile, AStaleTemporaryFromACrashIsIgnored) {
    {
        gx::Prefs p;
        p.UseFile(path_);
        p.SetInt("PN_gem", 7);
    }
    // The leftover holds another value, 0x39 for \"9\", and is torn. The store must keep 7 from
    // the real file, remove the leftover and log nothing.
    Spit(path_ + ".tmp", "{\"PN_gem\":\"39");  // a write that was killed before its rename
    gx::Prefs q;
    q.UseFile(path_);
    EXPECT_EQ(q.GetInt("PN_gem"), 7);
    EXPECT_FALSE(fs::exists(path_ + ".tmp"));
    EXPECT_TRUE(logs_.empty());
}

TEST_F(PrefsFile, AFailedWriteIsLoggedAndTheValueStaysInMemory) {
    gx::Prefs p;
    p.UseFile(path_);
    p.SetInt("PN_gem", 1);
    // A directory of that name cannot be opened for writing, so the next set fails before the real
    // file is touched: memory holds 2, the disk still 1.
    fs::create_directory(path_ + ".tmp");  // the temporary cannot be created (even as root)
    p.SetInt("PN_gem", 2);
    fs::remove(path_ + ".tmp");
    EXPECT_TRUE(Logged("could not save"));
    EXPECT_EQ(p.GetInt("PN_gem"), 2);
    // The shortcut for unchanged values must compare with what was saved, not with memory alone;
    // otherwise this set would be skipped and the disk would stay at 1.
    p.SetInt("PN_gem", 2);  // same value, but the disk is behind: written now
    gx::Prefs q;
    q.UseFile(path_);
    EXPECT_EQ(q.GetInt("PN_gem"), 2);
}

}  // namespace

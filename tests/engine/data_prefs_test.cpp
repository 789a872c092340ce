// The settings store: text values read with the C conversions, byte-safe strings, durable sets,
// broken files moved aside, the last good copy, salvage, read errors that are not damage.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gx/core.h"
#include "gx/data.h"
#include "support/engine_scopes.h"

namespace fs = std::filesystem;

namespace {

class PrefsFile : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) /
               ("prefs_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        path_ = (dir_ / "skybolt" / "prefs.json").string();
    }
    void TearDown() override { fs::remove_all(dir_); }
    static std::string Slurp(const std::string& p) {
        std::ifstream f(p, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    static void Spit(const std::string& p, const std::string& bytes) {
        fs::create_directories(fs::path(p).parent_path());
        std::ofstream f(p, std::ios::binary);
        f << bytes;
    }
    fs::path dir_;
    std::string path_;
    LogCapture log_;  // every line the engine logs during the test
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
    EXPECT_EQ(q.All().size(), 5u);
    EXPECT_TRUE(log_.lines.empty());
    EXPECT_FALSE(fs::exists(path_ + ".tmp"));
}

TEST_F(PrefsFile, TheFileIsOneJsonObjectOfLowercaseHex) {
    gx::Prefs p;
    p.UseFile(path_);
    p.SetBool("unMusic", true);
    p.SetText("pk_name", "\xd5\xc5\xc8\xfd");
    const std::string file = Slurp(path_);
    // The checksum entry sorts first; the store's own keys follow.
    ASSERT_EQ(file.rfind("{\"#sum\":\"", 0), 0u) << file;
    EXPECT_EQ(file.substr(file.find(',')), ",\"pk_name\":\"d5c5c8fd\",\"unMusic\":\"31\"}\n");
    std::map<std::string, std::string> back;
    // A file of an older build has no checksum and still loads.
    ASSERT_TRUE(gx::Prefs::Decode("{\"unMusic\": \"31\", \"pk_name\": \"D5C5C8FD\"}", back));
    EXPECT_EQ(back.at("pk_name"), "\xd5\xc5\xc8\xfd");
    EXPECT_EQ(back.size(), 2u);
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
    int n = 0;
    for (const auto& bytes : broken) {
        ++n;
        Spit(path_, bytes);
        log_.lines.clear();
        gx::Prefs p;
        p.UseFile(path_);
        EXPECT_TRUE(p.All().empty()) << n;
        EXPECT_FALSE(fs::exists(path_)) << n;
        std::string aside = path_ + ".broken-" + std::to_string(n);
        ASSERT_TRUE(fs::exists(aside)) << n;
        EXPECT_EQ(Slurp(aside), bytes) << n;  // kept byte for byte, never deleted
        EXPECT_TRUE(log_.Has("moved it aside")) << n;
        EXPECT_TRUE(log_.Has(aside)) << n;
        p.SetInt("PN_gem", 5);  // the store works on from defaults
        gx::Prefs q;
        q.UseFile(path_);
        EXPECT_EQ(q.GetInt("PN_gem"), 5) << n;
        fs::remove(path_);
    }
}

TEST_F(PrefsFile, AStaleTemporaryFromACrashIsIgnored) {
    {
        gx::Prefs p;
        p.UseFile(path_);
        p.SetInt("PN_gem", 7);
    }
    Spit(path_ + ".tmp", "{\"PN_gem\":\"39");  // a write that was killed before its rename
    gx::Prefs q;
    q.UseFile(path_);
    EXPECT_EQ(q.GetInt("PN_gem"), 7);
    EXPECT_FALSE(fs::exists(path_ + ".tmp"));
    EXPECT_TRUE(log_.lines.empty());
}

TEST_F(PrefsFile, AFailedWriteIsLoggedAndTheValueStaysInMemory) {
    gx::Prefs p;
    p.UseFile(path_);
    p.SetInt("PN_gem", 1);
    fs::create_directory(path_ + ".tmp");  // the temporary cannot be created (even as root)
    p.SetInt("PN_gem", 2);
    fs::remove(path_ + ".tmp");
    EXPECT_TRUE(log_.Has("could not save"));
    EXPECT_EQ(p.GetInt("PN_gem"), 2);
    p.SetInt("PN_gem", 2);  // same value, but the disk is behind: written now
    gx::Prefs q;
    q.UseFile(path_);
    EXPECT_EQ(q.GetInt("PN_gem"), 2);
}

// A save of a few stages, then one more write: the file holds `after`, the last good copy `before`.
struct TwoStates {
    std::map<std::string, std::string> before, after;
};

TwoStates WriteTwoStates(const std::string& path) {
    gx::Prefs p;
    p.UseFile(path);
    p.SetInt("passCheckPoints", 20);
    p.SetInt("PN_life", 4);
    p.SetText("pk_name", "\xd5\xc5\xc8\xfd");
    p.SetInt("PN_gem", 8484);
    TwoStates t;
    t.before = p.All();
    p.SetInt("PN_gem", 8600);
    t.after = p.All();
    return t;
}

// Any damage to the file (a flipped bit anywhere, a cut anywhere) loads either what it held or the copy
// it replaced, never defaults; the damaged bytes are kept aside and the recovered state is the file again.
TEST_F(PrefsFile, DamageLoadsTheLastGoodCopy) {
    const TwoStates t = WriteTwoStates(path_);
    const std::string good = Slurp(path_);
    ASSERT_EQ(Slurp(path_ + ".bak"), gx::Prefs::Encode(t.before));
    std::mt19937 rng(7);
    std::vector<std::string> damaged;
    for (int i = 0; i < 200; ++i) {
        std::string b = good;
        b[rng() % b.size()] ^= static_cast<char>(1 << (rng() % 8));
        damaged.push_back(b);
    }
    for (size_t cut = 0; cut + 1 < good.size(); cut += 3) damaged.push_back(good.substr(0, cut));
    const std::string bak = Slurp(path_ + ".bak");
    int fromCopy = 0;
    for (size_t i = 0; i < damaged.size(); ++i) {
        Spit(path_, damaged[i]);
        Spit(path_ + ".bak", bak);
        log_.lines.clear();
        gx::Prefs p;
        p.UseFile(path_);
        // A flip that the reader cannot see (hex 'a' read as 'A') leaves the very same values.
        ASSERT_TRUE(p.All() == t.before || p.All() == t.after) << i;
        if (p.All() != t.before) continue;
        ++fromCopy;
        EXPECT_EQ(p.TakeNotice(), gx::Prefs::Notice::Recovered) << i;
        EXPECT_EQ(p.TakeNotice(), gx::Prefs::Notice::None) << i;  // told once
        EXPECT_TRUE(log_.Has("loaded the last good copy")) << i;
        std::map<std::string, std::string> onDisk;
        ASSERT_TRUE(gx::Prefs::Decode(Slurp(path_), onDisk)) << i;
        EXPECT_EQ(onDisk, t.before) << i;
        EXPECT_EQ(Slurp(path_ + ".bak"), bak) << i;  // the copy is not replaced by the damaged file
        bool keptAside = false;
        for (const auto& e : fs::directory_iterator(fs::path(path_).parent_path()))
            if (e.path().filename().string().find(".broken-") != std::string::npos &&
                Slurp(e.path().string()) == damaged[i])
                keptAside = true;
        EXPECT_TRUE(keptAside) << i;
    }
    EXPECT_GT(fromCopy, 200);  // the rest: flips the reader cannot see, the cut of the last newline
}

TEST_F(PrefsFile, BothCopiesDamagedKeepsEveryEntryThatStillReads) {
    const TwoStates t = WriteTwoStates(path_);
    std::string file = Slurp(path_);
    // Cut inside the PN_life value; flip the copy's checksum.
    size_t life = file.find("\"PN_life\"");
    ASSERT_NE(life, std::string::npos);
    Spit(path_, file.substr(0, life + 13));
    std::string bak = Slurp(path_ + ".bak");
    bak[10] ^= 1;
    Spit(path_ + ".bak", bak);
    gx::Prefs p;
    p.UseFile(path_);
    EXPECT_EQ(p.GetInt("PN_gem"), 8600);         // read from the newer file
    EXPECT_EQ(p.GetInt("PN_life", 1), 4);        // cut there, read from the copy
    EXPECT_EQ(p.GetInt("passCheckPoints"), 20);  // from the copy too (it sorts after the cut)
    EXPECT_EQ(p.GetText("pk_name"), "\xd5\xc5\xc8\xfd");
    EXPECT_EQ(p.TakeNotice(), gx::Prefs::Notice::Salvaged);
    EXPECT_TRUE(log_.Has("salvaged 4 entries"));
    gx::Prefs q;  // written back whole
    q.UseFile(path_);
    EXPECT_EQ(q.All(), p.All());

    struct Case {
        std::string bytes;
        std::map<std::string, std::string> kept;
    };
    const std::vector<Case> cases = {
        {"{\"a\":\"31\",\"b\":\"3", {{"a", "1"}}},                                 // torn in a value
        {"{\"a\":\"3z\",\"b\":\"32\"}", {{"b", "2"}}},                             // one value not hex
        {"{\"a\":\"31X,\"b\":\"32\"}", {{"b", "2"}}},                              // a quote lost
        {"\x01\x02{ \"a\" : \"31\" ,\n\"b\" :\"32\"}", {{"a", "1"}, {"b", "2"}}},  // noise
        {"{\"a\":31,\"b\":\"323\"}", {}},                                          // nothing whole
        {"{\"#sum\":\"00\",\"k\\\"q\":\"33\"}", {{"k\"q", "3"}}},                  // escaped key
    };
    for (const auto& c : cases) EXPECT_EQ(gx::Prefs::Salvage(c.bytes), c.kept) << c.bytes;
}

// A read error is not damage: a passing one is retried; a lasting one leaves the file alone, saves
// nothing and says so. A FIFO in the file's place is refused at once instead of blocking the start.
TEST_F(PrefsFile, AReadErrorNeverResetsTheSave) {
    const TwoStates t = WriteTwoStates(path_);
    const std::string file = Slurp(path_), bak = Slurp(path_ + ".bak");
    for (int err : {EMFILE, EIO, EACCES}) {
        log_.lines.clear();
        gx::Prefs::InjectReadErrors(3, err);
        gx::Prefs p;
        p.UseFile(path_);
        EXPECT_EQ(p.All(), t.after) << err;
        EXPECT_TRUE(p.Saving());
        EXPECT_EQ(p.TakeNotice(), gx::Prefs::Notice::None);

        gx::Prefs::InjectReadErrors(-1, err);
        gx::Prefs q;
        q.UseFile(path_);
        gx::Prefs::InjectReadErrors(0, 0);
        EXPECT_FALSE(q.Saving()) << err;
        EXPECT_TRUE(q.All().empty());
        EXPECT_EQ(q.TakeNotice(), gx::Prefs::Notice::Unreadable);
        EXPECT_TRUE(log_.Has("cannot be read (" + std::string(std::strerror(err)))) << err;
        EXPECT_TRUE(log_.Has("without saving"));
        q.SetInt("PN_gem", 0);
        { gx::PrefsBatch batch; }
        EXPECT_EQ(Slurp(path_), file) << err;  // not touched
        EXPECT_EQ(Slurp(path_ + ".bak"), bak);
        for (const auto& e : fs::directory_iterator(fs::path(path_).parent_path()))
            EXPECT_EQ(e.path().filename().string().find(".broken"), std::string::npos);
    }
    fs::rename(path_, path_ + ".kept");
    ASSERT_EQ(mkfifo(path_.c_str(), 0600), 0);
    auto t0 = std::chrono::steady_clock::now();
    gx::Prefs f;
    f.UseFile(path_);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(1));
    EXPECT_FALSE(f.Saving());
    EXPECT_TRUE(log_.Has("not a regular file"));
    EXPECT_TRUE(fs::is_fifo(path_));
}

TEST_F(PrefsFile, AFailedWriteIsToldOnceAndRetried) {
    gx::Prefs p;
    p.UseFile(path_);
    p.SetInt("PN_gem", 1);
    fs::create_directory(path_ + ".tmp");  // the temporary cannot be created (even as root)
    log_.lines.clear();
    for (int i = 2; i < 6; ++i) p.SetInt("PN_gem", i);
    EXPECT_EQ(p.TakeNotice(), gx::Prefs::Notice::Unwritable);
    EXPECT_EQ(p.TakeNotice(), gx::Prefs::Notice::None);
    EXPECT_EQ(log_.lines.size(), 1u);  // one line for the whole run of failures
    EXPECT_TRUE(p.Unsaved());
    EXPECT_FALSE(p.RetrySave());
    fs::remove(path_ + ".tmp");
    EXPECT_TRUE(p.RetrySave());
    EXPECT_EQ(p.TakeNotice(), gx::Prefs::Notice::SavingAgain);
    EXPECT_TRUE(log_.Has("saved again"));
    gx::Prefs q;
    q.UseFile(path_);
    EXPECT_EQ(q.GetInt("PN_gem"), 5);
}

}  // namespace

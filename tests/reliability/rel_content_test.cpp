// Damaged content: for each kind of asset, a truncated, an empty and a garbage file. The game launches,
// plays a battle, gets a clear log line naming the file, and goes on. Asset names from data never reach
// outside the asset folder. A missing asset folder stops the program at start with a clear message.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>

#include "AnimatePacker/GAnimatePacker.h"
#include "Layer/GLogoLayer.h"
#include "gx/puppet.h"
#include "gx/ui.h"
#include "rel_world.h"

namespace rel {
namespace {

using namespace std::string_literals;

enum class Damage { Truncated, Empty, Garbage };

std::string Damaged(const std::string& good, Damage d) {
    switch (d) {
        case Damage::Truncated: {  // cut short in the middle of a line, as an interrupted copy leaves it
            size_t n = good.size() / 2;
            while (n > 1 && (good[n - 1] == '\n' || good[n - 1] == '\r' || good[n - 1] == ',')) --n;
            return good.substr(0, n);
        }
        case Damage::Empty:
            return "";
        case Damage::Garbage: {
            std::string s(4096, '\0');
            uint32_t x = 2463534242u;
            for (char& c : s) {
                x ^= x << 13;
                x ^= x >> 17;
                x ^= x << 5;
                c = static_cast<char>(x);
            }
            return s;
        }
    }
    return good;
}

const char* DamageName(Damage d) {
    return d == Damage::Truncated ? "truncated" : d == Damage::Empty ? "empty" : "garbage";
}

// One asset of each kind the game reads, and the engine's own reader of that kind (so that the file
// is surely read, whatever the launch and the battle happen to load).
struct Kind {
    const char* what;
    const char* file;  // relative to the asset folder
    std::function<void(const std::string&)> read;
    bool truncationShows = true;
};

const std::vector<Kind>& Kinds() {
    static const std::vector<Kind> kinds = {
        {"table", "Config/Monster_data.csv", nullptr},
        {"stage table", "Config/CheckPoints_data.csv", nullptr},
        {"stage map", "Map/stage_03.tmx", [](const std::string& f) { (void)gx::TmxMap::Load(f); }},
        {"sheet", "Bullet/Bullet_Node_1.plist", [](const std::string& f) { gx::CellBook::AddSheet(f); }},
        // A texture cut short keeps its header, which is all a headless run reads; the drawing backend
        // refuses it when it decodes the pixels. Empty and garbage ones are refused here.
        {"texture", "Common/Com_001.png", [](const std::string& f) { gx::ImageStore::Load(f); }, false},
        {"layout", "Scene/layer_main_1.ExportJson", [](const std::string& f) { gx::LayoutLoader::Load(f); }},
        {"scene file", "Scene/scene_main.json", [](const std::string& f) { gx::SceneLoader::Load(f); }},
        {"skeletal animation", "Obj/plane_01.ExportJson",
         [](const std::string& f) { gx::PuppetStore::AddFile(f); }},
        {"particles", "Common/Particle/Bullet_101_Blast.plist",
         [](const std::string& f) { gx::Sparks::Create(f); }},
        {"animation pack", "Prop/Prop.xml",
         [](const std::string& f) { GSingleton<GAnimatePacker>::Instance()->loadAnimations(f); }},
    };
    return kinds;
}

// A log line names the file, or the thing it holds by the file's stem (puppets go by their stem).
std::string Stem(const std::string& path) {
    std::string base = path.substr(path.find_last_of('/') + 1);
    return base.substr(0, base.find('.'));
}

TEST(DamagedContent, EachKindTruncatedEmptyOrGarbageIsLoggedAndTheGameGoesOn) {
    if (!HaveContent()) GTEST_SKIP() << "no generated content in " << SKYBOLT_ASSETS;
    for (const Kind& k : Kinds()) {
        std::string good = Slurp(std::string(SKYBOLT_ASSETS) + "/" + k.file);
        ASSERT_FALSE(good.empty()) << k.file << " is not in the generated content";
        for (Damage d : {Damage::Truncated, Damage::Empty, Damage::Garbage}) {
            if (d == Damage::Truncated && !k.truncationShows) continue;
            SCOPED_TRACE(std::string(k.what) + " " + k.file + " " + DamageName(d));
            GSingletonRegistry::ResetForTests();
            {
                gx::TestRig rig(ContentRig());
                gx::Assets::PutVirtual(k.file, Damaged(good, d));
                rig.Launch(GGameApp::Get());
                rig.Step(300);  // the start screen's loading steps
                ASSERT_NE(rig.Current(), nullptr);
                LoadEverything();
                SkipTutorial();
                OpenBattle(rig, 3);
                for (int f = 0; f < 400; ++f) PilotStep(rig);
                if (k.read) k.read(k.file);
                rig.Step(2);
                EXPECT_FALSE(rig.Finished());
                EXPECT_NE(rig.Current(), nullptr);
                EXPECT_TRUE(rig.Logged(Stem(k.file))) << "no log line names " << k.file;
                if (std::getenv("REL_DEBUG") && !rig.Logged(Stem(k.file)))
                    for (const auto& l : rig.Logs()) std::fprintf(stderr, "LOG %s\n", l.c_str());
                gx::Assets::ClearVirtual();
            }
            GSingletonRegistry::ResetForTests();
        }
    }
}

// Hostile content: documents built to cost unbounded time or memory (nesting a million levels deep, a
// map of 300,000 objects, backdrop pictures one pixel or a thousandth of one high). Each is refused or
// bounded with a log line naming the file, and the battle plays on.
std::string Repeat(const std::string& s, size_t n) {
    std::string out;
    out.reserve(s.size() * n);
    for (size_t i = 0; i < n; ++i) out += s;
    return out;
}

TEST(HostileContent, DeepNestingHugeMapsAndTinyBackdropsAreRefusedOrBounded) {
    if (!HaveContent()) GTEST_SKIP() << "no generated content in " << SKYBOLT_ASSETS;
    const std::string assets = SKYBOLT_ASSETS;
    // The backdrops of stage 1 (a long picture) and stage 10 (cells laid end to end), from the stage table.
    std::string png = Slurp(assets + "/Map/Map_1_1.png");
    ASSERT_GT(png.size(), 24u);
    std::string flatPng = png;
    flatPng[20] = flatPng[21] = flatPng[22] = 0, flatPng[23] = 1;  // IHDR height 1
    std::string flatSheet = Slurp(assets + "/Map/Map_2_2.plist");
    for (size_t at; (at = flatSheet.find("480,560}")) != std::string::npos;)
        flatSheet.replace(at, std::strlen("480,560}"), "480,0.001}");  // frame, colour rect and size
    struct Case {
        const char* what;
        std::string file;
        std::string bytes;
        std::function<void(const std::string&)> read;
        const char* logged;  // besides the file's name
        int stage = 1;
    };
    const std::vector<Case> cases = {
        {"a map nested a million levels deep", "Map/stage_03.tmx",
         "<map width=\"1\" height=\"1\">" + Repeat("<a>", 1000000) + Repeat("</a>", 1000000) + "</map>",
         [](const std::string& f) { (void)gx::TmxMap::Load(f); }, "deeper than 100"},
        {"a map of 300,000 objects", "Map/stage_03.tmx",
         "<map width=\"1\" height=\"1\"><objectgroup name=\"enemy\">" +
             Repeat("<object x=\"1\" y=\"2\" type=\"1\"/>", 300000) + "</objectgroup></map>",
         [](const std::string& f) { (void)gx::TmxMap::Load(f); }, "refused"},
        {"a map of 30,000 objects", "Map/stage_03.tmx",
         "<map width=\"1\" height=\"1\"><objectgroup name=\"enemy\">" +
             Repeat("<object x=\"1\" y=\"2\" type=\"1\"/>", 30000) + "</objectgroup></map>",
         [](const std::string& f) { (void)gx::TmxMap::Load(f); }, "more than 20000 objects"},
        {"a sheet nested deep", "Bullet/Bullet_Node_1.plist",
         "<plist>" + Repeat("<dict>", 200000) + Repeat("</dict>", 200000) + "</plist>",
         [](const std::string& f) { gx::CellBook::AddSheet(f); }, "deeper than 100"},
        {"a layout nested a million levels deep", "Scene/layer_main_1.ExportJson",
         R"({"kind":"layout","root":{"kind":"pane","name":"p","kids":)" + Repeat("[", 1000000) +
             Repeat("]", 1000000) + "}}",
         [](const std::string& f) { gx::LayoutLoader::Load(f); }, "deeper than 100"},
        {"a scene file nested deep", "Scene/scene_main.json",
         R"({"kind":"scene","kids":)" + Repeat("[{\"kids\":", 300000) + "[]" + Repeat("}]", 300000) + "}",
         [](const std::string& f) { gx::SceneLoader::Load(f); }, "deeper than 100"},
        {"a skeletal animation nested deep", "Obj/plane_01.ExportJson",
         R"({"kind":"puppet","bones":)" + Repeat("[", 500000) + Repeat("]", 500000) + "}",
         [](const std::string& f) { gx::PuppetStore::AddFile(f); }, "deeper than 100"},
        {"a long backdrop picture 1 pixel high", "Map/Map_1_1.png", flatPng, nullptr,
         "stopped at 16384 tiles"},
        {"backdrop cells a thousandth of a pixel high", "Map/Map_2_2.plist", flatSheet, nullptr,
         "stopped at 16384 tiles", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GSingletonRegistry::ResetForTests();
        {
            gx::TestRig rig(ContentRig());
            gx::Assets::PutVirtual(c.file, c.bytes);
            rig.Launch(GGameApp::Get());
            rig.Step(300);
            ASSERT_NE(rig.Current(), nullptr);
            LoadEverything();
            SkipTutorial();
            const bool battle = OpenBattle(rig, c.stage);
            if (!c.read) {
                EXPECT_TRUE(battle) << "the battle did not open";
            }
            for (int f = 0; f < 200; ++f) PilotStep(rig);
            if (c.read) c.read(c.file);
            rig.Step(2);
            EXPECT_FALSE(rig.Finished());
            EXPECT_NE(rig.Current(), nullptr);
            EXPECT_TRUE(rig.Logged(Stem(c.file))) << "no log line names " << c.file;
            EXPECT_TRUE(rig.Logged(c.logged)) << "no log line says \"" << c.logged << "\"";
            if (std::getenv("REL_DEBUG"))
                for (const auto& l : rig.Logs()) std::fprintf(stderr, "LOG %s\n", l.c_str());
            gx::Assets::ClearVirtual();
        }
        GSingletonRegistry::ResetForTests();
    }
}

// A broken start screen: its scene file with no pieces, with other pieces, with the tags changed, or
// not a scene at all. The start screen logs the file, goes on without what is missing and reaches the
// cover (it used to wait on the logo for ever).
TEST(BrokenLogoScene, TheStartScreenGoesOnWithoutTheMissingPieces) {
    if (!HaveContent()) GTEST_SKIP() << "no generated content in " << SKYBOLT_ASSETS;
    const std::string good = Slurp(std::string(SKYBOLT_ASSETS) + "/Scene/scene_logo.json");
    std::string retagged = good;
    for (const char* tag : {"10003", "10004"}) retagged.replace(retagged.find(tag), 5, "20001");
    struct Case {
        const char* what;
        std::string bytes;
        bool tapToGoOn;  // the layout is there: the player taps as usual
    };
    const std::vector<Case> cases = {
        {"no kids", R"({"kind": "scene", "kids": []})", false},
        {"kids of another scene",
         R"({"kind": "scene", "kids": [{"tag": 7, "attach": [{"kind": "ui", "name": "UI", "layout": "Scene/layer_main_1.ExportJson"}]}]})",
         false},
        {"the tags changed", retagged, false},
        {"no logo animation", good.substr(0, good.find(", {\"tag\": 10004")) + "]}", true},
        {"not a scene", "{\"kind\": \"layout\"}", false},
    };
    ASSERT_NE(cases[3].bytes.find("10003"), std::string::npos);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GSingletonRegistry::ResetForTests();
        {
            gx::TestRig rig(ContentRig());
            gx::Assets::PutVirtual("Scene/scene_logo.json", c.bytes);
            rig.Launch(GGameApp::Get());
            rig.Step(300);
            if (c.tapToGoOn) {
                rig.Tap({240, 300});
                rig.Step(2);
            }
            ASSERT_NE(rig.Current(), nullptr);
            EXPECT_EQ(rig.Current()->Tag(), eSceneTagCover) << "stuck on the start screen";
            EXPECT_TRUE(rig.Logged("scene_logo.json"));
            EXPECT_TRUE(rig.Logged("going on without it"));
            gx::Assets::ClearVirtual();
        }
        GSingletonRegistry::ResetForTests();
    }
}

// The settings file: a damaged one is moved aside with a log line and the game starts from defaults.
TEST(DamagedContent, ADamagedSaveIsMovedAsideAndTheGameStartsFresh) {
    const fs::path dir = fs::temp_directory_path() / ("skybolt_badsave_" + std::to_string(getpid()));
    const std::string good = gx::Prefs::Encode({{"passCheckPoints", "12"}, {"PN_gem", "500"}});
    for (Damage d : {Damage::Truncated, Damage::Empty, Damage::Garbage}) {
        SCOPED_TRACE(DamageName(d));
        fs::remove_all(dir);
        fs::create_directories(dir);
        {
            std::FILE* f = std::fopen((dir / "prefs.json").c_str(), "wb");
            std::string bytes = Damaged(good, d);
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        GSingletonRegistry::ResetForTests();
        std::vector<std::string> lines;
        gx::SetLogSink([&](const std::string& l) { lines.push_back(l); });
        gx::Prefs::Get().UseFile((dir / "prefs.json").string());
        gx::SetLogSink({});
        GSaveManager* s = GSingleton<GSaveManager>::Instance();
        EXPECT_EQ(s->GetPassCheckPoints(), 0);
        EXPECT_EQ(s->GetPropNum(ITEM_NUM_LIFE), 1);
        bool named = false;
        for (const auto& l : lines) named = named || l.find("prefs.json.broken-1") != std::string::npos;
        EXPECT_TRUE(named) << "no log line names the moved file";
        EXPECT_TRUE(fs::exists(dir / "prefs.json.broken-1"));
        s->SavePassCheckPoints(1);  // and the game saves again
        EXPECT_EQ(FileMode((dir / "prefs.json").string()), 0600);
        GSingletonRegistry::ResetForTests();
        gx::Prefs::Get().UseMemory();
    }
    fs::remove_all(dir);
}

// Names that data can carry (a texture in a sheet, a picture in a layout, a map in a table) are looked
// up below the asset folder only: climbing out or naming an absolute path elsewhere is refused.
TEST(AssetNames, NamesFromDataNeverReachOutsideTheAssetFolder) {
    const fs::path top = fs::temp_directory_path() / ("skybolt_escape_" + std::to_string(getpid()));
    fs::remove_all(top);
    fs::create_directories(top / "assets/Sub");
    auto put = [](const fs::path& p, const std::string& bytes) {
        std::FILE* f = std::fopen(p.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    };
    const std::string png = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x04\0\0\0\x04\x08\x06\0\0\0\0\0\0\0"s;
    put(top / "secret.png", png);
    put(top / "secret.tmx", "<map width=\"1\" height=\"1\" tilewidth=\"1\" tileheight=\"1\"></map>");
    put(top / "assets/inside.png", png);
    fs::create_symlink(top / "secret.png", top / "assets/link.png");  // a link in the folder, leading out
    fs::create_directory_symlink(top, top / "assets/Up");
    fs::create_symlink(top / "assets/inside.png", top / "assets/Sub/inner.png");  // leading inside
    const std::string abs = (top / "secret.png").string();
    const fs::path cwdFile = fs::current_path() / ("skybolt_cwd_secret_" + std::to_string(getpid()) + ".txt");
    put(cwdFile, "not an asset");
    put(top / "assets/Sub/sheet.plist",
        "<plist><dict><key>frames</key><dict><key>a.png</key><dict><key>frame</key><string>{{0,0},{2,2}}"
        "</string></dict></dict><key>metadata</key><dict><key>textureFileName</key><string>../../secret.png"
        "</string></dict></dict></plist>");
    put(top / "assets/layer_1.ExportJson",
        R"({"kind":"layout","root":{"kind":"pane","name":"p","kids":[{"kind":"still","name":"s","image":")" +
            abs + R"("}]}})");

    gx::RigOptions o;
    o.assetRoot = (top / "assets").string();
    o.searchPaths = {"Sub"};
    gx::TestRig rig(o);
    struct Case {
        const char* what;
        std::function<bool()> reachedOutside;
    };
    const std::vector<Case> cases = {
        {"read ../", [] { return gx::Assets::Read("../secret.png").has_value(); }},
        {"read a/../../", [] { return gx::Assets::Read("Sub/../../secret.png").has_value(); }},
        {"read absolute", [&] { return gx::Assets::Read(abs).has_value(); }},
        {"exists ../", [] { return gx::Assets::Exists("../secret.png"); }},
        {"image ../", [] { return gx::ImageStore::Load("../secret.png") != nullptr; }},
        {"image absolute", [&] { return gx::ImageStore::Load(abs) != nullptr; }},
        {"map ../", [] { return gx::TmxMap::Load("../secret.tmx") != nullptr; }},
        {"sheet texture ../../", [] { return gx::CellBook::AddSheet("sheet.plist"); }},
        {"layout picture absolute",
         [&] {
             gx::Control* c = gx::LayoutLoader::Load("layer_1.ExportJson");
             gx::Ptr<gx::Control> keep(c);
             return c && c->Find("s") && gx::ImageStore::Find(abs) != nullptr;
         }},
        {"working folder", [&] { return gx::Assets::Read(cwdFile.filename().string()).has_value(); }},
        {"a link to a file outside", [] { return gx::Assets::Read("link.png").has_value(); }},
        {"a link to a folder outside", [] { return gx::Assets::Read("Up/secret.png").has_value(); }},
        {"an image through a link", [] { return gx::ImageStore::Load("link.png") != nullptr; }},
    };
    for (const Case& c : cases) EXPECT_FALSE(c.reachedOutside()) << c.what;
    EXPECT_TRUE(rig.Logged("outside the asset folder"));
    EXPECT_TRUE(rig.Logged("link.png leads outside the asset folder"));
    EXPECT_TRUE(gx::Assets::Read("inner.png").has_value());  // a link that stays inside is fine
    // What is inside still loads, by name and by its full path.
    EXPECT_NE(gx::ImageStore::Load("inside.png"), nullptr);
    EXPECT_TRUE(gx::Assets::Read((top / "assets/inside.png").string()).has_value());
    EXPECT_FALSE(gx::Assets::Read("Sub/../inside.png").has_value());  // no climbing, even back inside
    gx::ImageStore::Purge();
    gx::CellBook::Purge();
    gx::LayoutLoader::Purge();
    fs::remove(cwdFile);
    fs::remove_all(top);
}

// The generated asset folder has the mode of any folder the build makes (under the umask), not the
// owner-only mode of a temporary folder: another user of the machine can run the game.
TEST(AssetFolder, TheGeneratedFolderHasTheUsualMode) {
    if (!HaveContent()) GTEST_SKIP() << "no generated content in " << SKYBOLT_ASSETS;
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(FileMode(SKYBOLT_ASSETS) & 0777, 0777 & ~mask);
    EXPECT_EQ(FileMode(std::string(SKYBOLT_ASSETS) + "/Config") & 0777, 0777 & ~mask);
}

// The program itself: without its asset folder it stops at once, says why, and exits non-zero.
TEST(MissingAssets, TheProgramStopsWithAClearMessageAndANonZeroExit) {
    if (std::string(SKYBOLT_PROGRAM).empty()) GTEST_SKIP() << "no desktop program in this build";
    const fs::path dir = fs::temp_directory_path() / ("skybolt_noassets_" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::string cmd = std::string(SKYBOLT_PROGRAM) + " --headless --frames 30 --assets " +
                      (dir / "missing").string() + " --save-dir " + dir.string() + " 2>&1";
    std::FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[512];
    while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    int status = pclose(p);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
    EXPECT_NE(out.find("asset folder"), std::string::npos) << out;
    EXPECT_NE(out.find((dir / "missing").string()), std::string::npos) << out;
    fs::remove_all(dir);
}

}  // namespace
}  // namespace rel

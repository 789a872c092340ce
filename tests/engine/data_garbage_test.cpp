// Every reader of outside bytes takes damaged files without crashing: good files are cut, bytes are
// flipped and runs are repeated (fixed seed), and each reader must simply answer.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "gx/assets.h"
#include "support/assets_scope.h"
#include "gx/data.h"
#include "gx/runner.h"
#include "gx/ui.h"

namespace {

// Only the parser's own walk is under test, so the sink tallies events and text lengths and never
// reads the text pointer.
struct Null : gx::XmlSink {
    size_t n = 0;
    void OnOpen(const std::string&, const std::vector<std::pair<std::string, std::string>>&) override { ++n; }
    void OnClose(const std::string&) override { ++n; }
    void OnText(const char*, int len) override { n += static_cast<size_t>(len); }
};

// Applies one to four edits to a copy, each working on the result of the one before. The loop also
// ends once the string is empty, since the modulo below would then divide by zero.
std::string Damage(const std::string& good, std::mt19937& rng) {
    std::string s = good;
    std::uniform_int_distribution<int> what(0, 3);
    int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits && !s.empty(); ++e) {
        // Always below the size, so none of the substr, insert or erase calls below can throw for
        // a bad position.
        size_t at = rng() % s.size();
        switch (what(rng)) {
            case 0:
                // A cut at 0 empties the string and so ends the edits.
                s.resize(at);
                break;  // cut
            case 1:
                s[at] = static_cast<char>(rng() & 0xff);
                break;  // flip a byte
            case 2:
                // Up to 63 bytes, clipped at the end of the string: "abcdef" with at 2 and length
                // 3 becomes "abcdecdef". A length of 0 changes nothing.
                s.insert(at, s.substr(at, rng() % 64));
                break;  // repeat a run
            case 3:
                s.erase(at, rng() % 16);
                break;  // drop a run
        }
    }
    return s;
}

const char* kMap = R"(<?xml version="1.0"?><map width="10" height="25" tilewidth="32" tileheight="32">
<objectgroup name="Object1"><object id="1" name="enemy" x="10.5" y="20" height="4">
<properties><property name="path" value="1,2"/><property name="note">a
b</property></properties></object><object id="2" x="0" y="0"/></objectgroup></map>)";

const char* kSheet = R"(<plist version="1.0"><dict><key>frames</key><dict>
<key>a.png</key><dict><key>frame</key><string>{{0,0},{16,32}}</string><key>offset</key><string>{1,2}</string>
<key>rotated</key><true/><key>sourceSize</key><string>{18,34}</string></dict></dict>
<key>metadata</key><dict><key>textureFileName</key><string>t.png</string></dict></dict></plist>)";

// The clip's track points at the button through id 2, and its keys give scale both as a pair and
// as a single number.
const char* kLayout = R"({"kind":"layout","root":{"kind":"pane","name":"r","id":1,"size":[480,800],"kids":[
{"kind":"button","name":"b","id":2,"pos":[240,400],"size":[100,40],"kids":[{"kind":"text","name":"t","id":3,"text":"x"}]},
{"kind":"scroller","name":"s","id":4,"size":[100,100],"inner":[100,300],"kids":[{"kind":"still","name":"i","id":5}]},
{"kind":"digits","name":"d","id":6,"cellSize":[11,15],"glyphs":"0123456789X","text":"X9"}]},
"clips":[{"name":"start","frames":10,"tracks":[{"id":2,"keys":[{"f":0,"scale":[0,0]},{"f":10,"scale":1,"cell":"a.png"}]}]}]})";

// The first entry pulls in the layout the test registers; the puppet names a file the test never
// registers.
const char* kScene =
    R"({"kind":"scene","kids":[{"tag":10003,"attach":[{"kind":"ui","name":"UI","layout":"Scene/l_1.ExportJson"}]},
{"tag":10004,"pos":[1,2],"attach":[{"kind":"puppet","file":"Scene/nope.ExportJson","play":0}]}]})";

TEST(Garbage, DamagedFilesNeverCrashAReader) {
    gx::Runner::ResetForTests();
    gx::SetLogSink([](const std::string&) {});
    gx::Assets::ClearVirtual();
    AssetsScope assets("/virtual_garbage", {});
    // The explicit length is needed because the bytes contain zeros, where a plain C string would
    // end.
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x40\0\0\0\x40\x08\x06\0\0\0", 29);
    gx::Assets::PutVirtual("Scene/t.png", png);
    const std::string prefs = gx::Prefs::Encode({{"pk_name", "\xd5\xc5"}, {"PN_gem", "12"}});
    // One generator feeds every call, so adding or reordering Damage calls changes all later
    // inputs.
    std::mt19937 rng(20261223);
    for (int i = 0; i < 1500; ++i) {
        Null sink;
        gx::XmlStream::ParseText(Damage(kMap, rng), sink);
        gx::TmxMap::Parse(Damage(kMap, rng));
        std::map<std::string, std::string> out;
        gx::Prefs::Decode(Damage(prefs, rng), out);

        gx::Assets::PutVirtual("Scene/s.plist", Damage(kSheet, rng));
        gx::CellBook::AddSheet("Scene/s.plist");

        // The path stays the same while its bytes change each round, so nothing kept from the last
        // round may answer for them.
        gx::LayoutLoader::Purge();
        gx::Assets::PutVirtual("Scene/l_1.ExportJson", Damage(kLayout, rng));
        // A damaged layout may give null; one that still loads is also played and cloned.
        if (gx::Control* c = gx::LayoutLoader::Load("Scene/l_1.ExportJson")) {
            gx::LayoutClips::Play("l_1", "start");
            c->Clone();
        }
        gx::SceneLoader::Purge();
        gx::LayoutLoader::Purge();
        // The intact layout goes back, so the scene is the only damaged input in this step.
        gx::Assets::PutVirtual("Scene/l_1.ExportJson", kLayout);
        gx::Assets::PutVirtual("Scene/scene_x.json", Damage(kScene, rng));
        gx::SceneLoader::Load("Scene/scene_x.json");
        gx::DeferPool::Drain();
    }
    // The sink outlives the test, so the silencing one must be replaced before others run.
    gx::SetLogSink({});
    gx::CellBook::Purge();
    gx::LayoutLoader::Purge();
    gx::SceneLoader::Purge();
    gx::Assets::ClearVirtual();
    gx::Runner::ResetForTests();
    SUCCEED();
}

}  // namespace

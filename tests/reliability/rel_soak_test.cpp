// Soak: an endless run at full speed with the pilot, many battles one after another, and many screen
// switches. Live nodes, bullets and
// memory stay flat after the warm-up, and no error line is logged. Short by default (CI);
// SKYBOLT_SOAK_LONG=1 runs one hour of game time, 240 battles and 10,000 switches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "rel_content_world.h"

namespace rel {
namespace {

bool Long() {
    const char* v = std::getenv("SKYBOLT_SOAK_LONG");
    return v && *v && *v != '0';
}

struct Sample {
    size_t nodes = 0, bullets = 0, planes = 0;
    long rssKb = 0;
};

Sample Take() {
    Sample s;
    s.nodes = CountNodes(gx::Runner::Get().Current());
    GBulletManager* b = GSingleton<GBulletManager>::Instance();
    s.bullets = b->GetBulletList().size() + b->GetDeadList().size();
    s.planes = GSingleton<GObjManager>::Instance()->GetPlaneList().size();
    s.rssKb = ResidentKb();
    return s;
}

// Lines that report a fault (the game frames them with "#" and names an error, asserts say so).
std::vector<std::string> ErrorLines(const std::vector<std::string>& logs) {
    std::vector<std::string> out;
    for (const auto& l : logs) {
        std::string low = l;
        std::transform(low.begin(), low.end(), low.begin(), [](unsigned char c) { return std::tolower(c); });
        if (low.find("error") != std::string::npos || low.find("assert failed") != std::string::npos ||
            low.find("failed") != std::string::npos)
            out.push_back(l);
    }
    return out;
}

// Peak of each quantity over the first and the second half after the warm-up: the second may not
// climb above the first by more than a small margin.
void ExpectFlat(const std::vector<Sample>& s, const char* what) {
    ASSERT_GE(s.size(), 4u);
    size_t warm = s.size() / 10, mid = warm + (s.size() - warm) / 2;
    Sample a, b;
    for (size_t i = warm; i < s.size(); ++i) {
        Sample& p = i < mid ? a : b;
        p.nodes = std::max(p.nodes, s[i].nodes);
        p.bullets = std::max(p.bullets, s[i].bullets);
        p.planes = std::max(p.planes, s[i].planes);
        p.rssKb = std::max(p.rssKb, s[i].rssKb);
    }
    EXPECT_LE(b.nodes, a.nodes + a.nodes / 4 + 50) << what << ": live nodes climb";
    EXPECT_LE(b.bullets, a.bullets + a.bullets / 4 + 50) << what << ": bullets climb";
    EXPECT_LE(b.planes, a.planes + a.planes / 4 + 10) << what << ": planes climb";
    if (!kSanitized) {  // the sanitizer's quarantine makes the resident size grow by design
        EXPECT_LE(b.rssKb, a.rssKb + 16 * 1024) << what << ": memory climbs";
    }
    ::testing::Test::RecordProperty(std::string(what) + "_nodes", static_cast<int>(b.nodes));
    ::testing::Test::RecordProperty(std::string(what) + "_rss_kb", static_cast<int>(b.rssKb));
    std::printf(
        "%s: peak live nodes %zu, bullets %zu, planes %zu, resident %ld kB (first half %zu / %zu / %zu / "
        "%ld)\n",
        what, b.nodes, b.bullets, b.planes, b.rssKb, a.nodes, a.bullets, a.planes, a.rssKb);
}

// The content world with every loading step run and the tutorial done.
class Soak : public ContentWorld {};

TEST_F(Soak, AnEndlessRunStaysFlat) {
    const int frames = Long() ? 60 * 60 * 60 : 10 * 60 * 60;  // one hour, or ten minutes, of game time
    ASSERT_TRUE(OpenBattle(*rig, 0));
    rig->ClearLogs();
    std::vector<Sample> samples;
    for (int f = 0; f < frames; ++f) {
        PilotStep(*rig);
        if (f % 600 == 0) samples.push_back(Take());
        ASSERT_NE(GMainLayer::Current(), nullptr) << "the endless battle ended at frame " << f;
        if (f % 6000 == 0) {
            auto errors = ErrorLines(rig->Logs());
            ASSERT_TRUE(errors.empty()) << "frame " << f << ": " << errors.front();
            rig->ClearLogs();
        }
    }
    ExpectFlat(samples, "endless");
    auto errors = ErrorLines(rig->Logs());
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// Battle after battle the way a player goes, each stage to its pass point and out through the results:
// what one battle leaves behind (audio calls, records, pooled objects) would show as a climb here.
TEST_F(Soak, ManyBattlesStayFlat) {
    const int battles = Long() ? 240 : (kSanitized ? 10 : 45);  // 45: every stage once
    rig->ClearLogs();
    std::vector<Sample> samples;
    for (int i = 0; i < battles; ++i) {
        // The sanitized build plays fewer battles: stages 1 and 2 in turn, so both halves hold alike.
        int stage = kSanitized ? 1 + i % 2 : 1 + i % 45;
        ASSERT_TRUE(OpenBattle(*rig, stage)) << "battle " << i << ", stage " << stage;
        ASSERT_TRUE(PlayToPass(*rig)) << "battle " << i << ", stage " << stage << " not passed";
        samples.push_back(Take());
    }
    ExpectFlat(samples, "battles");
    // The headless sound saw every cue of every battle and kept only its bounded tail.
    gx::RecordingSound& audio = rig->Audio();
    EXPECT_GT(audio.CallCount(), (kSanitized ? 1 : 4) * gx::RecordingSound::kKeptCalls);
    EXPECT_EQ(audio.Calls().size(), gx::RecordingSound::kKeptCalls);
    auto errors = ErrorLines(rig->Logs());
    EXPECT_TRUE(errors.empty()) << errors.size() << " error lines, the first: " << errors.front();
}

TEST_F(Soak, ScreenSwitchesStayFlat) {
    const int switches = Long() ? 10000 : 400;
    // Every screen that exists in this build (the list grows as the screens land).
    std::vector<eSceneTag> tags;
    for (int t = eSceneTagLogo; t <= eSceneTagMain; ++t)
        if (GSceneManager::GetLayerFactory(t)) tags.push_back(static_cast<eSceneTag>(t));
    ASSERT_GE(tags.size(), 2u);
    GGameManager* game = GSingleton<GGameManager>::Instance();
    game->Set_SelectPlane(1);
    rig->ClearLogs();
    std::vector<Sample> samples;
    for (int i = 0; i < switches; ++i) {
        eSceneTag tag = tags[static_cast<size_t>(i) % tags.size()];
        // Every way out of a battle (the results screen, giving up, a defeat) resets the battle
        // registries first: they point at the battle's nodes until then.
        if (GMainLayer::Current()) game->Reset();
        if (tag == eSceneTagMain) {
            game->Set_GameMode(eGameModeNormal);
            game->Set_SctCheckPointsIndex(100001 + i % 45);
        }
        GSingleton<GSceneManager>::Instance()->Change_Scene(tag, eChangeSceneEffectNone);
        for (int f = 0; f < 3; ++f) PilotStep(*rig);
        ASSERT_NE(rig->Current(), nullptr);
        if (i % 20 == 0) samples.push_back(Take());
    }
    ExpectFlat(samples, "switches");
    auto errors = ErrorLines(rig->Logs());
    EXPECT_TRUE(errors.empty()) << errors.size() << " error lines, the first: " << errors.front();
}

}  // namespace
}  // namespace rel

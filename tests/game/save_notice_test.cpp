// What the player is told about their save: a damaged save recovered from its last good copy, and a
// save that cannot be written, each shown once on screen through the real launch.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "Common/GGameApp.h"
#include "Common/GPromptText.h"
#include "Layer/GLogoLayer.h"
#include "Manager/GSaveManager.h"
#include "Manager/GSceneManager.h"
#include "gx/assets.h"
#include "gx/rig.h"

namespace fs = std::filesystem;

namespace {

// Walks the whole subtree, `node` included, and adds one for each caption whose text equals `text`
// exactly. A null node counts as zero, so a frame with no current scene is harmless. Hidden
// captions count too, since Shown is not consulted.
int CaptionsSaying(gx::Visual* node, const std::string& text) {
    if (!node) return 0;
    int n = 0;
    if (auto* c = dynamic_cast<GPromptText*>(node); c && c->Text() == text) ++n;  // one per message
    for (gx::Visual* k : node->Kids()) n += CaptionsSaying(k, text);
    return n;
}

class SaveNotice : public ::testing::Test {
  protected:
    // The process id in the folder name keeps test programs running side by side apart. On a skip,
    // SetUp returns before dir_ is set, yet gtest still runs TearDown.
    void SetUp() override {
        if (!gx::Assets::Exists(std::string(SKYBOLT_ASSETS) + "/Scene/scene_logo.json"))
            GTEST_SKIP() << "no generated content in " << SKYBOLT_ASSETS;
        dir_ = fs::path(::testing::TempDir()) / ("save_notice_" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file_ = (dir_ / "prefs.json").string();
        GSingletonRegistry::ResetForTests();
    }
    // Prefs is shared by the whole process, so it goes back to memory before the folder is
    // deleted; later tests must not inherit this path.
    void TearDown() override {
        GSingletonRegistry::ResetForTests();
        gx::Prefs::Get().UseMemory();
        fs::remove_all(dir_);
    }
    // Launches the game on the save file and runs `seconds`; `during` runs after every frame.
    void Play(gx::TestRig& rig, double seconds, const std::function<void()>& during = {}) {
        // The file is chosen before the launch, so start-up itself meets the damaged save.
        gx::Prefs::Get().UseFile(file_);
        rig.Launch(GGameApp::Get());
        for (int f = 0; f < seconds * 60; ++f) {
            rig.Step();
            if (during) during();
        }
    }
    gx::RigOptions Options() const {
        gx::RigOptions o;
        o.assetRoot = SKYBOLT_ASSETS;
        return o;
    }
    fs::path dir_;
    std::string file_;
};

TEST_F(SaveNotice, ADamagedSaveIsRecoveredAndThePlayerToldOnce) {
    {
        // A separate Prefs writes the file and is gone before the damage is done. The last write
        // holds 8500 and the good copy still holds 8484, which tells the two apart later.
        gx::Prefs p;
        p.UseFile(file_);
        p.SetInt("passCheckPoints", 20);
        p.SetInt("PN_gem", 8484);
        p.SetInt("PN_gem", 8500);
    }
    std::ofstream(file_, std::ios::binary | std::ios::trunc) << "{\"#sum\":\"12";  // cut short
    const std::string text = GGameApp::SaveNoticeText(static_cast<int>(gx::Prefs::Notice::Recovered));
    gx::TestRig rig(Options());
    int mostShown = 0;
    // Keeps the highest count of any frame, as a caption may come and go within the 180 frames.
    Play(rig, 3, [&] { mostShown = std::max(mostShown, CaptionsSaying(rig.Current(), text)); });
    EXPECT_EQ(mostShown, 1);
    GSaveManager* save = GSingleton<GSaveManager>::Instance();
    EXPECT_EQ(save->GetPassCheckPoints(), 20);
    EXPECT_EQ(save->GetPropNum(ITEM_NUM_GEM), 8484);  // the copy is one write behind
    EXPECT_TRUE(rig.Logged("loaded the last good copy"));
    // The peak above would miss a second notice shown after the first had gone; counting log lines
    // that begin with "Save notice" catches it.
    EXPECT_EQ(std::count_if(rig.Logs().begin(), rig.Logs().end(),
                            [](const std::string& l) { return l.rfind("Save notice", 0) == 0; }),
              1);
}

TEST_F(SaveNotice, ASaveThatCannotBeWrittenIsToldOnceAndWrittenWhenItCan) {
    gx::TestRig rig(Options());
    const std::string text = GGameApp::SaveNoticeText(static_cast<int>(gx::Prefs::Notice::Unwritable));
    const std::string again = GGameApp::SaveNoticeText(static_cast<int>(gx::Prefs::Notice::SavingAgain));
    gx::Prefs::Get().UseFile(file_);
    rig.Launch(GGameApp::Get());
    rig.Step(30);
    fs::create_directory(file_ + ".tmp");  // no temporary can be made: every write fails
    GSaveManager* save = GSingleton<GSaveManager>::Instance();
    int shown = 0, shownAgain = 0;
    // Five failing saves, 60 frames apart, leave 104 as the newest value.
    for (int i = 0; i < 5; ++i) {
        save->SavePropNum(ITEM_NUM_GEM, 100 + i);
        for (int f = 0; f < 60; ++f) {
            rig.Step();
            shown = std::max(shown, CaptionsSaying(rig.Current(), text));
        }
    }
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(gx::Prefs::Get().Unsaved());
    // Nothing is saved by hand after this, so the write has to come from the retry.
    fs::remove(file_ + ".tmp");
    for (int f = 0; f < 12 * 60 && shownAgain == 0; ++f) {  // retried within ten seconds
        rig.Step();
        shownAgain = CaptionsSaying(rig.Current(), again);
    }
    EXPECT_EQ(shownAgain, 1);
    // A fresh Prefs reads from disk, so 104 cannot come from the running game's memory.
    gx::Prefs check;
    check.UseFile(file_);
    EXPECT_EQ(check.GetInt("PN_gem"), 104);
}

}  // namespace

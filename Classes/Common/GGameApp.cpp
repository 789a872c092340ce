/*
 * Configures the runner at launch, opens the logo scene, and then follows the host's background
 * and foreground calls. Launch also starts two repeating clock timers, one feeding the usage
 * report and one calling WatchSave. WatchSave polls the save store and parks what it has to say in
 * pendingNotice until a main layer exists to show it on.
 */
#include "Common/GGameApp.h"

#include "Common/AppEntry.h"
#include "Common/GHostBridge.h"
#include "Common/GUsageReport.h"
#include "Layer/GBaseLayer.h"
#include "Layer/GMainLayer.h"
#include "Manager/GGameManager.h"
#include "Manager/GMusicManager.h"
#include "Manager/GSaveManager.h"
#include "Manager/GSceneManager.h"
#include "gx/assets.h"
#include "gx/data.h"

GGameApp& GGameApp::Get() {
    // Built on the first call and kept for the life of the process, so the pointer CreateApp hands
    // out stays valid.
    static GGameApp app;
    return app;
}

const std::vector<std::string>& GGameApp::SearchPaths() {
    static const std::vector<std::string> paths = {
        "Bullet", "Common", "Config",          "Map",       "Music",          "Obj", "Effect",
        "Scene",  "Prop",   "Common/Particle", "Scene/Num", "Bullet/Eruption"};
    return paths;
}

void GGameApp::OnLaunched() {
    gx::Runner& r = gx::Runner::Get();
    r.SetDesign({480, 800});
    r.ShowStats(false);
    r.SetFrameInterval(1.0 / 60.0);
    gx::Assets::SetSearchPaths(SearchPaths());
    GUsageReport::Start(GUsageReport::AppKey(), sg_C_GetChannelID());
    usageTimer = r.Clock().Add(
        nullptr, [](float dt) { GUsageReport::PeriodicCallback(dt); }, 1.0f);
    saveTimer = r.Clock().Add(
        nullptr, [](float) { GGameApp::Get().WatchSave(); }, 0.5f);
    // Set before the scene is entered, so code run by Enter_Scene already sees Launched() as true.
    launched = true;
    GSingleton<GSceneManager>::Instance()->Enter_Scene(eSceneTagLogo);
}

std::string GGameApp::SaveNoticeText(int notice) {
    using N = gx::Prefs::Notice;
    // There is no default case: a number outside the enum matches nothing and ends at the empty
    // string below.
    switch (static_cast<N>(notice)) {
        case N::Recovered:
            return "存档已损坏，已恢复上一次保存的进度";
        case N::Salvaged:
            return "存档已损坏，已恢复其中可读取的进度";
        case N::Lost:
            return "存档已损坏且无法恢复，游戏从头开始";
        case N::Unreadable:
            return "无法读取存档，本次游戏的进度不会保存";
        case N::Unwritable:
            return "无法保存进度，游戏会自动重试";
        case N::SavingAgain:
            return "进度已重新保存";
        case N::None:
            break;
    }
    return "";
}

void GGameApp::WatchSave() {
    gx::Prefs& prefs = gx::Prefs::Get();
    // The && moves the counter only while something is unsaved. At one call per 0.5 s, 20 counts
    // make the ten seconds between retries.
    if (prefs.Unsaved() && ++retryTicks >= 20) {
        retryTicks = 0;
        prefs.RetrySave();
    }
    gx::Prefs::Notice n = prefs.TakeNotice();
    if (n != gx::Prefs::Notice::None) {
        // One slot only: a newer notice replaces an older one that has not been shown yet.
        pendingNotice = static_cast<int>(n);
        gx::Log("Save notice for the player: %s", SaveNoticeText(pendingNotice).c_str());
    }
    // Zero means nothing is waiting, which relies on Notice::None being the enum's zero value.
    if (!pendingNotice) return;
    GSceneManager* sm = GSingleton<GSceneManager>::Peek();
    GBaseLayer* screen = sm ? sm->Get_CurMainLayer() : nullptr;
    if (!screen) return;  // shown on the first screen there is
    gx::Extent vis = gx::Runner::Get().VisibleSize();
    GSingleton<GGameManager>::Instance()->CreatePromptText(screen, gx::Pt(vis.w / 2, vis.h / 2),
                                                           SaveNoticeText(pendingNotice));
    // Cleared only once the text is on a screen; the early return above keeps the notice for the
    // next call.
    pendingNotice = 0;
}

void GGameApp::OnBackground() {
    gx::Runner& r = gx::Runner::Get();
    r.StopLoop();
    r.Pause();
    // Peek can give null, for instance when no music manager exists yet; then there is nothing to
    // pause.
    if (GMusicManager* m = GSingleton<GMusicManager>::Peek()) m->Pause_AllMusic();
    GUsageReport::OnBackground();
    // The process may be killed from here on: keep what the player has seen counted.
    if (GSaveManager* s = GSingleton<GSaveManager>::Peek()) s->SaveDeferredData();
}

void GGameApp::OnForeground() {
    gx::Runner& r = gx::Runner::Get();
    r.StartLoop();
    r.Resume();
    if (GMusicManager* m = GSingleton<GMusicManager>::Peek()) m->Resume_AllMusic();
    GUsageReport::OnForeground();
    // The player was away: a running battle does not go on among the bullets unannounced.
    if (GMainLayer* battle = GMainLayer::Current()) battle->PauseOnReturn();
}

namespace skybolt {
gx::AppHooks* CreateApp() {
    return &GGameApp::Get();
}
}  // namespace skybolt

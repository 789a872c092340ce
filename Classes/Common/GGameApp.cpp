#include "Common/GGameApp.h"

#include "Common/AppEntry.h"
#include "Common/GHostBridge.h"
#include "Common/GUsageReport.h"
#include "Layer/GMainLayer.h"
#include "Manager/GMusicManager.h"
#include "Manager/GSaveManager.h"
#include "Manager/GSceneManager.h"
#include "gx/assets.h"

GGameApp& GGameApp::Get() {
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
    launched = true;
    GSingleton<GSceneManager>::Instance()->Enter_Scene(eSceneTagLogo);
}

void GGameApp::OnBackground() {
    gx::Runner& r = gx::Runner::Get();
    r.StopLoop();
    r.Pause();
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

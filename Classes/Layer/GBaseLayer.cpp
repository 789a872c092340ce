#include "Layer/GBaseLayer.h"

#include "Manager/GGameManager.h"
#include "Manager/GSceneManager.h"
#include "gx/runner.h"

GBaseLayer::GBaseLayer() {
    EnableKeys(true);
}

GBaseLayer::~GBaseLayer() {
    if (!IsScreenTag(Tag())) return;
    // Never create anything here: the game may be shutting down.
    bool wasCurrent = false;
    if (GSceneManager* sm = GSingleton<GSceneManager>::Peek()) {
        wasCurrent = sm->Get_CurMainLayer() == this;
        sm->ForgetLayer(this);
    }
    // A screen change always installs the next screen first; the showing screen itself goes away
    // only when the director has ended (the exit flow, or the host closing the game).
    GGameManager::TeardownIfEnded(wasCurrent);
}

void GBaseLayer::OnBack() {
    if (!gx::Runner::Get().Touches().Enabled()) return;
    if (!IsScreenTag(Tag())) return;
    BackPreviousScene();
}

void GBaseLayer::OnMenu() {}

void GBaseLayer::UpdateInformation(int) {}

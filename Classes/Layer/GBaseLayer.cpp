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
    if (GSceneManager* sm = GSingleton<GSceneManager>::Peek()) sm->ForgetLayer(this);
    GGameManager::TeardownIfEnded();
}

void GBaseLayer::OnBack() {
    if (!gx::Runner::Get().Touches().Enabled()) return;
    if (!IsScreenTag(Tag())) return;
    BackPreviousScene();
}

void GBaseLayer::OnMenu() {}

void GBaseLayer::UpdateInformation(int) {}

/*
 * Keeps one file-wide pointer to the last opened battle context and gives it out through Current()
 * while its screen is the scene manager's main layer. The static calls go through Current() and
 * then check that the pop-up exists and is shown, so callers need no checks of their own.
 */
#include "Layer/GBattleContext.h"

#include "Layer/GMainLayer.h"
#include "Layer/GPauseLayer.h"
#include "Layer/GStrongLayer.h"
#include "Manager/GSceneManager.h"

namespace {
// The last battle screen built; at most one is alive outside a scene change.
GBattleContext* g_open = nullptr;
}  // namespace

GBattleContext* GBattleContext::Current() {
    if (!g_open) return nullptr;
    GSceneManager* sm = GSingleton<GSceneManager>::Peek();
    return sm && sm->Get_CurMainLayer() == g_open->layer ? g_open : nullptr;
}

void GBattleContext::Open() {
    g_open = this;
}

void GBattleContext::Close() {
    // During a scene change the new battle may open before the old one closes; the comparison
    // keeps that late Close from clearing the new battle's pointer.
    if (g_open == this) g_open = nullptr;
}

GSelfPlane* GBattleContext::Player() const {
    return layer->GetPlayer();
}

GPauseLayer* GBattleContext::Pause() const {
    return GPauseLayer::Of(layer);
}

GStrongLayer* GBattleContext::Upgrade() const {
    return GStrongLayer::Of(layer);
}

bool GBattleContext::PauseShown() {
    GBattleContext* c = Current();
    GPauseLayer* p = c ? c->Pause() : nullptr;
    return p && p->Shown();
}

bool GBattleContext::UpgradeShown() {
    GBattleContext* c = Current();
    GStrongLayer* s = c ? c->Upgrade() : nullptr;
    return s && s->Shown();
}

void GBattleContext::UpdateInformation(int mask) {
    GBattleContext* c = Current();
    if (!c) return;
    if (GPauseLayer* p = c->Pause(); p && p->Shown()) p->UpdateInformation(mask);
    if (GStrongLayer* s = c->Upgrade(); s && s->Shown()) s->UpdateInformation(mask);
}

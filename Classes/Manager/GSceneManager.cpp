/*
 * Builds a stage for a screen tag, attaches the layer that the tag's factory makes and hands the
 * stage to the runner. Enter_Scene starts the runner or replaces its stage without an effect,
 * while Change_Scene first freezes the old screen and can fade. Both build through Init_Scene,
 * which also records the layer that other managers query as the current one. A request for the tag
 * already running is logged and dropped. The recorded pointer is not owned, so a dying layer has
 * to be reported through ForgetLayer.
 */
#include "Manager/GSceneManager.h"

#include <cstdio>

#include "Layer/GCoverLayer.h"
#include "Layer/GEndlessRdyLayer.h"
#include "Layer/GLogoLayer.h"
#include "Layer/GMainLayer.h"
#include "Layer/GMatchLayer.h"
#include "Layer/GSelectChkPitsLayer.h"
#include "Layer/GWinLayer.h"
#include "gx/runner.h"

namespace {

constexpr int kTagCount = 7;

template <class T>
GBaseLayer* Make() {
    return T::create();
}
// GMainLayer spells its creator Create, so the Make template, which calls create, cannot serve it.
GBaseLayer* MakeBattle() {
    return GMainLayer::Create();
}

// The screen layer of each tag, in eSceneTag order; RegisterLayer puts another in its place.
GSceneManager::LayerFactory* Factories() {
    static GSceneManager::LayerFactory factories[kTagCount] = {
        &Make<GLogoLayer>,  &Make<GCoverLayer>,      &Make<GSelectChkPitsLayer>,
        &Make<GMatchLayer>, &Make<GEndlessRdyLayer>, &Make<GWinLayer>,
        &MakeBattle};
    return factories;
}

void ReportAssert(const char* what, const char* function, int line) {
    gx::Log("Assert failed: %s", what);
    gx::Log("%s function:%s line:%d", "Classes/Manager/GSceneManager", function, line);
    std::fprintf(stderr, "%s function:%s line:%d\n", "Classes/Manager/GSceneManager", function, line);
}

}  // namespace

GSceneManager::GSceneManager() = default;
GSceneManager::~GSceneManager() = default;

void GSceneManager::RegisterLayer(int tag, LayerFactory factory) {
    if (tag >= 0 && tag < kTagCount) Factories()[tag] = factory;
}

GSceneManager::LayerFactory GSceneManager::GetLayerFactory(int tag) {
    return tag >= 0 && tag < kTagCount ? Factories()[tag] : nullptr;
}

void GSceneManager::Enter_Scene(eSceneTag tag) {
    gx::Runner& r = gx::Runner::Get();
    gx::Stage* running = r.Current();
    if (running && running->Tag() == tag) {
        gx::Log("cur scene exist !!!");
        return;
    }
    gx::Stage* scene = gx::Stage::Create();
    Init_Scene(scene, tag);
    // The running-tag test of both scene calls reads this tag back, so a stage left without it
    // would not be recognised as already shown.
    if (scene) scene->SetTag(tag);
    if (running)
        r.Replace(scene);
    else
        r.Start(scene);
}

void GSceneManager::Change_Scene(eSceneTag tag, eChangeSceneEffectID effect) {
    gx::Runner& r = gx::Runner::Get();
    gx::Stage* running = r.Current();
    if (running && running->Tag() == tag) {
        gx::Log("next scene exist !!!");
        return;
    }
    if (running) {
        // The leaving screen stops moving while the new one is built and the fade runs.
        for (gx::Visual* kid : running->Kids()) {
            if (!kid) break;
            kid->Freeze();
        }
    }
    gx::Stage* scene = gx::Stage::Create();
    Init_Scene(scene, tag);
    if (scene) scene->SetTag(tag);
    gx::Swap how;
    if (effect == eChangeSceneEffectFade) {
        how.kind = gx::Swap::Fade;
        how.seconds = 1.0f;
        how.color = gx::Rgb{0, 0, 0};
    } else {
        how.kind = gx::Swap::Cut;
    }
    r.Replace(scene, how);
}

void GSceneManager::Init_Scene(gx::Stage* scene, int tag) {
    if (!scene) {
        ReportAssert("pScene don't exist!!", __func__, __LINE__);
        return;
    }
    LayerFactory factory = GetLayerFactory(tag);
    GBaseLayer* layer = factory ? factory() : nullptr;
    if (!layer) {
        ReportAssert("pLayer cerate failed!!!", __func__, __LINE__);
        currentLayer = nullptr;
        return;
    }
    layer->SetTag(tag);
    // Set before the runner receives the stage, so queries name the new layer while the old screen
    // may still be showing.
    currentLayer = layer;
    scene->Attach(layer);
}

GBaseLayer* GSceneManager::Get_CurMainLayer() const {
    return currentLayer;
}

int GSceneManager::Get_CurMainLayerTag() const {
    return currentLayer ? currentLayer->Tag() : -1;
}

void GSceneManager::ForgetLayer(GBaseLayer* layer) {
    // By the time an old layer dies its successor is usually recorded already; the comparison
    // keeps that late call from wiping the new pointer.
    if (currentLayer == layer) currentLayer = nullptr;
}

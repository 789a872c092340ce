/*
 * Stacks picture tiles downwards and raises them together, sending a tile that has left the top to
 * the end of the stack. nextTop is the top edge of the next free slot below the stack and has to
 * move with the tiles, or gaps would appear. A translucent black layer covers them and stays
 * still.
 */
#include "Layer/GModuleMoveBakGrd.h"

#include "gx/draw.h"
#include "gx/runner.h"

namespace {
// Tiles are tagged from 1 up, so tag 0 singles out the dim layer.
constexpr int kDimTag = 0;
constexpr int kDimZ = 1000;
constexpr uint8_t kDimAlpha = 150;
}  // namespace

GModuleMoveBakGrd* GModuleMoveBakGrd::CreateMenuBackdrop() {
    GModuleMoveBakGrd* bg = create();
    if (!bg) return nullptr;
    bg->SetMovingData(1, 2);
    for (int i = 0; i < 2; ++i) bg->AddSprite(gx::Picture::FromCell("Com099_backGround.png"));
    return bg;
}

GModuleMoveBakGrd::~GModuleMoveBakGrd() {
    StopTicks();
}

bool GModuleMoveBakGrd::Init() {
    Every([this](float dt) { Tick(dt); });
    return true;
}

void GModuleMoveBakGrd::OnEnterStage() {
    gx::Visual::OnEnterStage();
    // Entering the stage again must not add a second layer.
    if (dimLayer) return;
    gx::ColorFill* dim = gx::ColorFill::Create({0, 0, 0}, kDimAlpha, gx::Runner::Get().VisibleSize());
    if (!dim) return;
    Attach(dim, kDimZ, kDimTag);
    dimLayer = dim;
}

void GModuleMoveBakGrd::SetMovingData(float s, int frames) {
    step = s;
    stepFrames = frames;
}

void GModuleMoveBakGrd::AddSprite(gx::Visual* sprite) {
    if (!sprite) return;
    Attach(sprite);
    sprite->SetAnchor({0, 1});
    const float h = gx::Runner::Get().VisibleSize().h;
    // With a screen height of 960 and tiles of 1000, the tops land at 960 and -40, leaving nextTop
    // at -1040.
    gx::Pt at = tileCount == 0 ? gx::Pt{0, h} : nextTop;
    sprite->SetPos(at);
    nextTop = {0, at.y - sprite->Size().h};
    ++tileCount;
    sprite->SetTag(tileCount);
}

void GModuleMoveBakGrd::SetColorVisible(bool on) {
    if (dimLayer) dimLayer->SetShown(on);
}

void GModuleMoveBakGrd::Tick(float) {
    ++frameCount;
    if (stepFrames > 0 && frameCount % stepFrames == 0) {
        for (gx::Visual* kid : Kids())
            if (kid->Tag() != kDimTag) kid->SetPos(kid->Pos() + gx::Pt{0, step});
        nextTop.y += step;
    }
    for (gx::Visual* kid : Kids()) CheckPositionReset(kid);
}

void GModuleMoveBakGrd::CheckPositionReset(gx::Visual* tile) {
    if (!tile || tile->Tag() == kDimTag || tile == dimLayer) return;
    const float h = gx::Runner::Get().VisibleSize().h;
    // Tests the bottom edge, as y is the top: with those sizes a tile leaves at y 1960 and goes to
    // -40.
    if (tile->Pos().y - tile->Size().h < h) return;
    tile->SetPos({tile->Pos().x, nextTop.y});
    nextTop.y -= tile->Size().h;
}

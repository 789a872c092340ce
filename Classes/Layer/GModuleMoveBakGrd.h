// The slowly rising, dimmed backdrop behind the menu screens: picture tiles stacked downwards that
// move up a few pixels every few frames; a tile that has left the top goes to the bottom of the stack.
#pragma once

#include "gx/node.h"

class GModuleMoveBakGrd : public gx::Visual {
  public:
    static GModuleMoveBakGrd* create() { return gx::Make<GModuleMoveBakGrd>(); }
    // The menu screens' backdrop: moving (1, 2) with two "Com099_backGround.png" tiles.
    static GModuleMoveBakGrd* CreateMenuBackdrop();
    bool Init() override;
    void OnEnterStage() override;

    void SetMovingData(float step, int frames);
    void AddSprite(gx::Visual* sprite);
    void SetColorVisible(bool on);
    void Tick(float dt);

    int GetTileCount() const { return tileCount; }
    gx::Pt GetNextTop() const { return nextTop; }
    gx::Visual* GetDimLayer() const { return dimLayer; }

  protected:
    ~GModuleMoveBakGrd() override;

  private:
    void CheckPositionReset(gx::Visual* tile);

    gx::Pt nextTop;
    int tileCount = 0;
    float step = 0;
    int stepFrames = 0;  // no movement while 0 or less
    int frameCount = 0;
    gx::Visual* dimLayer = nullptr;
};

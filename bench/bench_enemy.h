// A stand-in enemy for the battle benchmarks: registered, hit-testable, never hurt and never dying, so the
// population on the field stays constant from frame to frame.
#pragma once

#include <gx/gx.h>

#include "Common/GSingleton.h"
#include "Manager/GObjManager.h"
#include "Object/GBaseObj.h"

namespace bench {

class Enemy : public GBaseObj {
  public:
    static Enemy* Make(gx::Visual* parent, gx::Pt pos, gx::Extent box = {60, 80}) {
        auto* e = new Enemy();
        e->InitArmature("enemy");
        e->objType = eObjTypeEnemyPlane;
        e->GBaseObj::SetCrashSize(box);
        e->SetPos(pos);
        parent->Attach(e, 2);
        e->Release();
        e->AddToList();
        return e;
    }
    bool BeHurted(int, GBaseBullet*) override { return true; }
    void BeHurtedHp(int) override {}
    bool IsDead() override { return false; }
    void AddToList() override { GSingleton<GObjManager>::Instance()->AddToPlaneList(this); }
    void RemoveFromList() override {}
    void SetState(int) override {}
    int GetState() override { return 0; }
    using GBaseObj::SetCrashSize;
    void SetCrashSize(int) override {}
};

}  // namespace bench

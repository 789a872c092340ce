#include "Manager/GObjManager.h"

#include <algorithm>

#include "Manager/GBulletManager.h"
#include "Manager/GStrongManager.h"

GObjManager::GObjManager() {
    GGameManager::RegisterBattleManager(eBattleSlotObj, this);
    planeList.reserve(kPlanesAhead);  // a crowded screen's planes, so a new high of planes allocates nothing
}

GObjManager::~GObjManager() {
    GGameManager::UnregisterBattleManager(eBattleSlotObj, this);
}

void GObjManager::Tick(float dt) {
    // Every plane in list order; one that joins during the walk is appended and reached by it. One that
    // leaves has its slot emptied (the walk's cursor notes it) and the empty slots go at the flush that
    // ends the walk. The cursor moves as an index over the list without the leavers would: a plane that
    // leaves at or before the one ticking shifts the rest down, so the one after it waits a frame.
    // The plane is held while it ticks so that leaving the scene cannot free it under its own feet.
    Walk cursor;
    walk = &cursor;
    for (size_t p = 0; p < planeList.size();) {
        if (!planeList[p]) {
            ++p;
            continue;
        }
        cursor.at = p;
        cursor.shift = 0;
        {
            gx::Ptr<GBaseObj> hold(planeList[p]);
            hold->Tick(dt);
        }
        // The next plane ticked is the (shift + 1)-th one still listed after this slot.
        size_t skip = cursor.shift;
        for (++p; p < planeList.size(); ++p) {
            if (!planeList[p]) continue;
            if (skip == 0) break;
            --skip;
        }
    }
    walk = nullptr;
    // The flush: the slots emptied during the walk go, the order of the rest unchanged.
    if (cursor.emptied)
        planeList.erase(std::remove(planeList.begin(), planeList.end(), nullptr), planeList.end());
}

// Takes no reference, so a plane must be removed from the list before it is freed.
void GObjManager::AddToPlaneList(GBaseObj* obj) {
    if (!obj) return;
    planeList.push_back(obj);
    ++listVersion;
}

void GObjManager::RemoveFromPlaneList(GBaseObj* obj) {
    if (obj) {
        auto it = std::find(planeList.begin(), planeList.end(), obj);
        if (it != planeList.end()) {
            if (walk) {
                // Marked: the slot empties now, the list closes up at the flush.
                const size_t at = static_cast<size_t>(it - planeList.begin());
                *it = nullptr;
                walk->emptied = true;
                if (at <= walk->at) ++walk->shift;
            } else {
                planeList.erase(it);
            }
            ++listVersion;
        }
    }
    if (obj && obj == selfPlane) selfPlane = nullptr;
}

void GObjManager::Release() {
    planeList.clear();
    // Raised here and not set back to zero, even by Reset: a restarted count could match a version
    // that someone cached earlier.
    ++listVersion;
}

// Release alone empties the list but keeps the player pointer, the counters and the score; a new
// battle needs this full reset.
void GObjManager::Reset() {
    Release();
    objLayer = nullptr;
    enemyCount = destroyedEnemyCount = bossCount = 0;
    selfPlane = nullptr;
    enemyScore = 0;
}

void GObjManager::AddEnemyScore(int score) {
    // Summed in 64 bits and clamped, so the score stops at the limit instead of wrapping:
    // 2147483600 + 100 becomes 2147483647.
    int64_t s = static_cast<int64_t>(enemyScore) + score;
    if (s > INT32_MAX) s = INT32_MAX;
    if (s < INT32_MIN) s = INT32_MIN;
    enemyScore = static_cast<int>(s);
}

void GObjManager::FindObjByCrashType(int mask, std::vector<GBaseObj*>& out) const {
    out.clear();
    gx::Extent vis = gx::Runner::Get().VisibleSize();
    for (GBaseObj* o : planeList) {
        if (!o || !(o->GetObjType() & mask) || o->IsDead()) continue;
        gx::Pt p = o->Pos();
        if (p.x >= 0 && p.x <= vis.w && p.y >= 0 && p.y <= vis.h) out.push_back(o);
    }
}

void GObjManager::MakeEnemyHurtByBlast() {
    int first = GSingleton<GStrongManager>::Instance()->GetBlastByStrong().first;
    int damage = first * 45 / 100 + 45;
    for (size_t i = 0; i < planeList.size(); ++i) {
        GBaseObj* o = planeList[i];
        if (o && (o->IsEnemyPlane() || o->IsBossPlane()) && !o->IsDead()) o->BeHurtedHp(damage);
    }
}

void GObjManager::ChangeAllEnemyHp(int hp) {
    for (GBaseObj* o : planeList)
        if (o && o->IsEnemyPlane() && !o->IsDead()) o->SetCurHp(hp);
}

GSelfPlane* GObjManager::CreateSlefPlane(gx::Visual* node, float value, eSelfPlaneType type) {
    gx::Extent vis = gx::Runner::Get().VisibleSize();
    GSelfPlane* p = GSelfPlane::Create(node, value, type, gx::Pt(vis.w / 2, 200));
    if (p) ListenPlaneEvents(p);
    return p;
}

gx::Pt GObjManager::GetPointByorderSys(int orderSys, gx::Pt base, int n, sRefreshEnemyUnion* u) const {
    // Each step n moves 64 units per axis, with up as positive y: base (300, 800), n = 2 and
    // eOrderSysUpLeft give (172, 928). Codes without a case, eOrderSysBezier among them, give (0,
    // 0).
    float k = static_cast<float>(n);
    switch (orderSys) {
        case eOrderSysSingle:
            return base;
        case eOrderSysUpLeft:
            return base + gx::Pt(-64, 64) * k;
        case eOrderSysUpRight:
            return base + gx::Pt(64, 64) * k;
        case eOrderSysDownRight:
            return base + gx::Pt(64, -64) * k;
        case eOrderSysDownLeft:
            return base + gx::Pt(-64, -64) * k;
        case eOrderSysRight:
            return base + gx::Pt(64, 0) * k;
        default:
            return {0, 0};
    }
}

gx::Pt GObjManager::GetPointByEnterSys(int enterSys, gx::Pt t, float d) const {
    // The side entries start on the screen edge along a line of slope 2 through the target: t =
    // (100, 900) from the left starts at (0, 700). The distance d matters only for the three top
    // entries.
    float w = gx::Runner::Get().VisibleSize().w;
    switch (enterSys) {
        case eEnterSysTopLeft:
            return t + gx::Pt(-d / 2, d);
        case eEnterSysTop:
            return t + gx::Pt(0, d);
        case eEnterSysTopRight:
            return t + gx::Pt(d / 2, d);
        case eEnterSysLeft:
            return {0, t.y - 2 * t.x};
        case eEnterSysBottom:
            return {t.x, 0};
        case eEnterSysRight:
            return {w, t.y - 2 * (w - t.x)};
        default:
            return {0, 0};
    }
}

void GObjManager::ListenPlaneEvents(GBaseObj* plane) {
    if (!plane) return;
    // The handlers look the manager up at each event instead of capturing it, so a plane that
    // outlives the manager just gets no answer.
    plane->OnClip([](gx::Puppet& p, gx::ClipEvent e, const std::string&) {
        if (e != gx::ClipEvent::End && e != gx::ClipEvent::LoopEnd) return;
        if (GObjManager* m = GSingleton<GObjManager>::Peek())
            m->Listen_MovementEvent(static_cast<GBaseObj*>(&p), p.ClipIndex());
    });
    plane->OnCue([](gx::Puppet& p, const std::string& cue, int) {
        if (GObjManager* m = GSingleton<GObjManager>::Peek())
            m->Listen_FrameEvent(static_cast<GBaseObj*>(&p), cue);
    });
}

void GObjManager::Listen_MovementEvent(GBaseObj* plane, int clipIndex) {
    if (!plane) return;
    if (plane->IsSelfPlane()) {
        auto* self = static_cast<GSelfPlane*>(plane);
        if (clipIndex == eSelfPlaneStateRevive)
            self->SetStateForce(eSelfPlaneStateNormal);
        else if (clipIndex == eSelfPlaneStateEruptionStart)
            self->Play_AnimationByIndex(eSelfPlaneStateErupting, false);
        else if (clipIndex == eSelfPlaneStateEruptionEnd)
            self->SetState(eSelfPlaneStateNormal);
    } else if (plane->IsEnemyPlane()) {
        if (clipIndex == 2) plane->RemoveFromList();
    } else if (plane->IsBossPlane()) {
        // The boss does the end of its transformation itself: state 7, the second phase, then the
        // registry resumes firing.
        if (clipIndex == 6) {
            plane->OnTransformFinished();
        } else if (clipIndex == 10) {
            plane->RemoveFromList();
        }
    }
}

void GObjManager::Listen_FrameEvent(GBaseObj* plane, const std::string& cue) {
    if (!plane || !plane->IsSelfPlane()) return;
    // Matched as a prefix, so a cue such as "EruptionEvt1" also readies the eruption bullets;
    // sizeof counts the terminator, hence the minus one.
    static const char kEvt[] = "EruptionEvt";
    if (cue.size() >= sizeof(kEvt) - 1 && cue.compare(0, sizeof(kEvt) - 1, kEvt) == 0)
        static_cast<GSelfPlane*>(plane)->ReadyEruptionBulletUnion();
}

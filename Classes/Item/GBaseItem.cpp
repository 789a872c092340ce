/*
 * Moves battle pickups, tests them against the player and recycles their sprites and animations. A
 * Create function takes an entry from the drop manager, sets its type, places the sprite, gives it
 * a speed and adds it to the manager's list. Tick then moves the entry and ends in CheckCrash,
 * which marks it dead and reports the pickup to the same manager. The looping animation outlives a
 * single use: an entry keeps it while type and flipbook still match, and otherwise trades it
 * through the manager's shelf.
 */
#include "Item/GBaseItem.h"

#include <cmath>
#include <cstdlib>

#include "Common/GSingleton.h"
#include "Manager/GDropManager.h"
#include "Manager/GItemManager.h"
#include "Manager/GObjManager.h"
#include "Object/GBaseObj.h"

namespace {

GDropManager* Drops() {
    GDropManager* dm = GSingleton<GDropManager>::Peek();
    return dm ? dm : GSingleton<GDropManager>::Instance();
}

constexpr float kHomingSpeed = 30;

}  // namespace

GBaseItem::GBaseItem() {
    auto* pic = new gx::Picture();
    pic->SetAnchor(gx::Pt(0.5f, 0.5f));
    textureNode = pic;
    pic->Release();  // the entry's reference is the only one
}

GBaseItem::~GBaseItem() {
    if (textureNode) {
        textureNode->StopTweens();
        if (textureNode->Parent()) textureNode->Detach(true);
    }
}

// Leaves the loop fields alone, so a recycled entry of the same type can start its old animation
// again. The sprite stays hidden after a pickup until Place shows it.
void GBaseItem::Init() {
    itemType = -1;
    speedX = speedY = 0;
    time = 0;
    dead = false;
}

void GBaseItem::SetDead(bool on) {
    dead = on;
    if (on && textureNode) textureNode->SetShown(false);
}

bool GBaseItem::IsDead() const {
    return dead;
}

void GBaseItem::RemoveTextureNode() {
    if (!textureNode) return;
    textureNode->StopTweens();
    if (textureNode->Parent()) textureNode->Detach(true);
}

// The item type must be set before this call, because Loop chooses the animation by it.
bool GBaseItem::Place(gx::Visual* parent, gx::Pt world) {
    if (!parent || !textureNode) return false;
    // A sprite left under an earlier parent (a reset without release) moves over.
    if (textureNode->Parent() && textureNode->Parent() != parent) textureNode->Detach(true);
    // Stopped before Loop is asked, since Loop gives up a tween that still has live runs.
    textureNode->StopTweens();
    textureNode->SetShown(true);
    if (gx::Tween* loop = Loop()) textureNode->StartTween(loop);
    if (!textureNode->Parent()) parent->Attach(textureNode.get());
    textureNode->SetPos(parent->ToLocal(world));
    return true;
}

gx::Tween* GBaseItem::Loop() {
    if (itemType < DROP_GEM_1 || itemType > DROP_BULLET_UP) return nullptr;
    // Made again when the pack has been loaded anew (its animation is another one then).
    const void* book = gx::FlipbookStore::Find(GItemManager::PropAniName(itemType));
    // A tween still running somewhere is not started a second time; GiveLoopBack lets go of it and
    // another is fetched below.
    if (loop && (loopType != itemType || loopBook != book || loop->liveRuns > 0)) GiveLoopBack();
    if (!loop) {
        loop = Drops()->TakeLoop(itemType, book);
        if (!loop) {
            gx::Tween* anim = GSingleton<GItemManager>::Instance()->GetPropAniByIndex(itemType);
            loop = anim ? gx::tw::Forever(anim) : nullptr;
        }
        loopBook = book;
        loopType = itemType;
    }
    return loop.get();
}

void GBaseItem::GiveLoopBack() {
    if (!loop) return;
    if (textureNode) textureNode->StopTweens();
    // Only an idle tween goes on the shelf. One with live runs is just released by this entry, so
    // no other entry can pick it up while it plays.
    if (loop->liveRuns == 0) Drops()->GiveLoop(loopType, std::move(loop), loopBook);
    loop = nullptr;
    loopBook = nullptr;
    loopType = -1;
}

// The time step is ignored: speeds are distances per call, and a gem's time counts calls. A gem
// first drifts until its time reaches 0, then homes in on the player.
void GBaseItem::Tick(float) {
    if (dead || !textureNode) return;
    GDropManager* dm = Drops();
    gx::Visual* node = textureNode.get();
    if (itemType >= DROP_GEM_1 && itemType <= DROP_GEM_4) {
        if (time > 0) {
            node->SetPos(node->Pos() + gx::Pt(speedX, speedY));
            --time;
        } else {
            gx::Pt target;
            gx::Box box;
            if (dm->PlayerPickup(target, box)) {
                gx::Pt w = dm->ItemWorld(node);
                gx::Pt d = target - w;
                float len = d.Len();
                // Steps 30 units towards the target and lands on it when closer than that: from
                // 100 units away a resting target is reached in steps of 30, 30, 30 and 10. A
                // distance of 0 also takes the first branch, so nothing is divided by zero.
                gx::Pt next = len < kHomingSpeed ? target : w + d * (kHomingSpeed / len);
                node->SetPos(dm->ItemLocal(node, next));
            }
        }
    } else if (itemType == DROP_BULLET_UP) {
        node->SetPos(node->Pos() + gx::Pt(speedX, speedY));
        gx::Pt w = dm->ItemWorld(node);
        gx::Extent vis = gx::Runner::Get().VisibleSize();
        // Always turned towards the inside, so an item that starts off screen comes back in. Only x
        // changes at a corner, unless x cannot change.
        bool outX = w.x < 0 || w.x > vis.w;
        if (outX && speedX != 0) {
            // The sign is set by the side, not flipped. At x = -2 a speed of -1.5 becomes 1.5 and
            // stays 1.5 on the next call, even if the item is still outside.
            speedX = w.x < 0 ? std::fabs(speedX) : -std::fabs(speedX);
        } else if (w.y < 0 || w.y > vis.h) {
            speedY = w.y < 0 ? std::fabs(speedY) : -std::fabs(speedY);
        }
    }
    CheckCrash();
}

void GBaseItem::CheckCrash() {
    if (dead || !textureNode) return;
    GDropManager* dm = Drops();
    gx::Pt p;
    gx::Box box;
    if (!dm->PlayerPickup(p, box) || !box.Contains(dm->ItemWorld(textureNode.get()))) return;
    // Marked dead before the manager is told, so another check on this entry returns early and the
    // item counts once.
    SetDead(true);
    dm->AddProp(itemType, this);
}

// ---------------------------------------------------------------- gems

GItemGem* GItemGem::Create(gx::Visual* parent, GBaseObj* owner, gx::Pt world, int type, int spread,
                           int value) {
    if (!parent || type < DROP_GEM_1 || type > DROP_GEM_4) return nullptr;
    GItemGem* g = Drops()->GetItemGem();
    if (!g) return nullptr;
    g->SetItemType(type);
    g->Place(parent, world);
    // Worked out in long long so that doubling a large spread cannot overflow. A spread of 50
    // gives rolls of 0 to 99, thus speeds of 0 to 1.485 in x and 0 to 1.98 in y, never negative.
    long long range = 2LL * (spread < 1 ? 1 : spread);
    float r1 = static_cast<float>(lrand48() % range);
    float r2 = static_cast<float>(lrand48() % range);
    g->SetSpeed(r1 * 0.15f / 10, r2 * 0.2f / 10);
    // Gems from a boss drift for 60 to 179 calls, others, including those without an owner, for 50
    // to 79.
    if (owner && owner->IsBossPlane())
        g->SetTime(60 + static_cast<int>(lrand48() % 120));
    else
        g->SetTime(50 + static_cast<int>(lrand48() % 30));
    g->SetValue(value);
    g->AddToList();
    return g;
}

void GItemGem::AddToList() {
    Drops()->AddItemToList(this);
}

// ---------------------------------------------------------------- level-up item

GItemBullet* GItemBullet::Create(gx::Visual* parent, GBaseObj* owner, int type) {
    if (!parent || !owner || type != DROP_BULLET_UP) return nullptr;
    GItemBullet* b = Drops()->GetItemBullet();
    if (!b) return nullptr;
    b->SetItemType(type);
    b->Place(parent, owner->WorldPos());
    // A random whole degree sets the direction, while the speed is 3 units per call whatever the
    // angle: 0 degrees gives (0, 3), 90 degrees about (3, 0).
    double a = static_cast<double>(lrand48() % 360) * 3.14159265358979323846 / 180.0;
    b->SetSpeed(static_cast<float>(3 * std::sin(a)), static_cast<float>(3 * std::cos(a)));
    b->AddToList();
    return b;
}

void GItemBullet::AddToList() {
    Drops()->AddItemToList(this);
}

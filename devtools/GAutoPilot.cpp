#include "GAutoPilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Common/GDevSwitches.h"
#include "Item/GBaseItem.h"
#include "Layer/GGuideLayer.h"
#include "Layer/GLogoLayer.h"
#include "Layer/GMainLayer.h"
#include "Layer/GSelectChkPitsLayer.h"
#include "Layer/GWinLayer.h"
#include "Bullet/GBaseBullet.h"
#include "Manager/GBulletManager.h"
#include "Manager/GDropManager.h"
#include "Manager/GGameManager.h"
#include "Manager/GItemManager.h"
#include "Manager/GObjManager.h"
#include "Manager/GRefreshManager.h"
#include "Manager/GSceneManager.h"
#include "Object/GEnemyPlane.h"
#include "Object/GSelfPlane.h"

namespace {

// A control by its name path from the running stage, as a player sees it: shown and touchable.
gx::Control* FindShown(const std::string& path) {
    gx::Control* at = gx::FindControlPath(gx::Runner::Get().Current(), path);
    if (!at || !at->ShownInTree() || !at->Touchable()) return nullptr;
    return at;
}

// A tutorial overlay anywhere on the running stage, while it shows.
GGuideLayer* FindGuide(gx::Visual* root) {
    for (GGuideLayer* g : GGuideLayer::OnStage()) {
        if (!g->ShownInTree()) continue;
        for (gx::Visual* v = g; v; v = v->Parent())
            if (v == root) return g;
    }
    return nullptr;
}

// The novice: a player in the first days of the game, holding a phone in one hand.
// - Reaction: simple visual reaction time of an adult is about 200–250 ms; 13 frames at 60 Hz is
//   217 ms. The novice decides on what it saw that long ago.
constexpr int kNoviceReactionFrames = 13;
// Room made at the start of a battle for the bullets of a crowded frame (the busiest stage has a few
// hundred), so the pilot's tables do not grow in the middle of one.
constexpr size_t kBulletsAhead = 512;
// - Foresight: none past the reaction delay: it carries a bullet's last seen motion up to the present
//   (people do extrapolate motion they see) and judges a move only by where bullets are now.
// - Aim: a dragging thumb places the plane to within about a millimetre of where the player means it
//   (the finger covers 8–10 mm of glass, so the plane is judged beside it, not under it). On a 480 px
//   wide phone screen (about 62 mm) a millimetre is about 7.7 px: the error is drawn with a spread of
//   8 px and held for a third of a second, as a hand settles.
constexpr float kNoviceAimSpreadPx = 8.f;
constexpr int kNoviceAimHoldFrames = 20;
// - Drag speed: a quick deliberate thumb swipe moves about 0.25 m/s; 1900 px/s, 32 px a frame. It
//   weighs only the places one such step reaches (it moves on, step by step, as a thumb does).
constexpr float kNoviceFingerStepPx = 32.f;
// - Bombs: a new player forgets the button until the last shield point is at stake.
constexpr int kNoviceBombAtShield = 1;

// A bullet this near a place is a danger there, the more the nearer.
constexpr float kDangerRadiusPx = 38.f;
// Four floats worked on at once (SSE2 on x86-64, NEON on arm64; plain floats elsewhere), and their bits.
typedef float Lanes __attribute__((vector_size(16)));
typedef int32_t LaneBits __attribute__((vector_size(16)));

// The twelve directions the pilot weighs moves in, every 30 degrees.
struct Directions {
    gx::Pt d[12];
    Directions() {
        for (int k = 0; k < 12; ++k) {
            float ang = static_cast<float>(k) * 3.14159265f / 6;
            d[k] = gx::Pt(std::cos(ang), std::sin(ang));
        }
    }
    const gx::Pt& operator[](int k) const { return d[k]; }
};
const Directions kDirs;

float Dist2(gx::Pt a, gx::Pt b) {
    float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

gx::Pt Clamp(gx::Pt p, float x0, float y0, float x1, float y1) {
    return gx::Pt(std::clamp(p.x, x0, x1), std::clamp(p.y, y0, y1));
}

}  // namespace

GAutoPilot& GAutoPilot::Get() {
    static GAutoPilot p;
    return p;
}

std::string GAutoPilot::Describe(const GPilotBattle& b) {
    char line[260];
    std::snprintf(
        line, sizeof line,
        "battle mode %d stage %d cleared %d hits %d score %lld grade %d frames %d maps %d bosses %d "
        "shots %d transformed %d",
        b.mode, b.stage, b.cleared ? 1 : 0, b.hits, static_cast<long long>(b.score), b.grade, b.frames,
        b.maps, b.bosses, b.bossShots, b.bossesTransformed);
    return line;
}

void GAutoPilot::Start(const Options& o) {
    Stop();
    opts_ = o;
    battles_.clear();
    inBattle_ = false;
    done_ = false;
    lastTag_ = -1;
    framesOnScreen_ = 0;
    cooldown_ = 0;
    reportPending_ = false;
    typedName_ = false;
    fingerDown_ = false;
    trace_ = std::getenv("SKYBOLT_PILOT_TRACE") != nullptr;
    timer_ = gx::Runner::Get().Clock().Add(nullptr, [this](float) { Step(); });
}

void GAutoPilot::Stop() {
    if (timer_) gx::Runner::Get().Clock().Remove(timer_);
    timer_ = 0;
}

void GAutoPilot::Tap(gx::Pt p) {
    gx::Runner::Get().QueueTouch(0, 0, p);
    gx::Runner::Get().QueueTouch(2, 0, p);
}

bool GAutoPilot::TapPath(const std::string& path) {
    gx::Control* c = FindShown(path);
    if (!c) return false;
    gx::Box b = c->WorldBox();
    Tap(gx::Pt(b.x + b.w / 2, b.y + b.h / 2));
    cooldown_ = 20;
    return true;
}

void GAutoPilot::Step() {
    if (done_) return;
    gx::Runner& run = gx::Runner::Get();
    if (run.Swapping()) return;  // nothing to press while the screens change
    GSceneManager* sm = GSingleton<GSceneManager>::Peek();
    GBaseLayer* layer = sm ? sm->Get_CurMainLayer() : nullptr;
    int tag = layer ? layer->Tag() : -1;
    if (tag != lastTag_) {
        lastTag_ = tag;
        if (inBattle_ && tag != eSceneTagMain) EndBattle(wasCleared_);
        if (done_) return;
        framesOnScreen_ = 0;
        fingerDown_ = false;
    }
    ++framesOnScreen_;
    if (cooldown_ > 0) --cooldown_;
    if (tag == eSceneTagMain) {
        Battle();
        return;
    }
    if (cooldown_ == 0) Screen(tag);
}

bool GAutoPilot::TapGuide() {
    // A tutorial step: its one lit button, as the lesson asks.
    if (gx::Visual* root = gx::Runner::Get().Current())
        if (GGuideLayer* guide = FindGuide(root))
            for (int k = 0; k < GGuideLayer::kSteps; ++k)
                if (gx::Control* b = guide->GetButton(k); b && b->ShownInTree() && b->Touchable()) {
                    gx::Box box = b->WorldBox();
                    Tap(gx::Pt(box.x + box.w / 2, box.y + box.h / 2));
                    cooldown_ = 20;
                    return true;
                }
    return false;
}

bool GAutoPilot::ClosePrompt() {
    if (TapGuide()) return true;
    if (opts_.takeGifts && TapPath("layer_promptPay/prompt/recevie")) return true;
    if (TapPath("layer_promptPay/prompt/close")) return true;
    if (TapPath("layer_promptPay/prompt/return")) return true;
    return false;
}

void GAutoPilot::Screen(int tag) {
    if (framesOnScreen_ < 30) return;  // let the screen's opening play, as a player would
    GSceneManager* sm = GSingleton<GSceneManager>::Peek();
    if (ClosePrompt()) return;
    // The daily login reward: taken, then its pop-up closed.
    if (TapPath("layer_daily/prompt/recevie") || TapPath("layer_daily/prompt/close")) return;
    // The challenge's name entry: a name typed into the field, then confirmed.
    if (FindShown("layer_input/middle/pkName/receive")) {
        if (!typedName_ && TapPath("layer_input/middle/pkName/input")) {
            gx::Runner::Get().QueueText("Pilot");
            typedName_ = true;
            return;
        }
        TapPath("layer_input/middle/pkName/receive");
        return;
    }
    switch (tag) {
        case eSceneTagLogo: {
            auto* logo = dynamic_cast<GLogoLayer*>(sm->Get_CurMainLayer());
            if (logo && logo->GetLogoState() == GLogoLayer::eLogoStateWaitTap) {
                Tap(gx::Pt(240, 400));
                cooldown_ = 30;
            }
            break;
        }
        case eSceneTagCover: {
            // The day's login reward comes first, as for any player.
            if (TapPath("layer_daily/prompt/recevie")) {
                cooldown_ = 30;
                break;
            }
            static const char* const kModes[3] = {"layer_cover/bottom/normalBattle",
                                                  "layer_cover/bottom/foreveBattle",
                                                  "layer_cover/bottom/pkBattle"};
            if (!TapPath(kModes[std::clamp(opts_.coverMode, 0, 2)])) ClosePrompt();
            break;
        }
        case eSceneTagSelectCheckPoints: {
            // After a defeat the upgrade pop-up opens over the level select: closed first.
            if (TapPath("layer_strong/return")) {
                cooldown_ = 30;
                break;
            }
            auto* select = dynamic_cast<GSelectChkPitsLayer*>(sm->Get_CurMainLayer());
            if (select && select->IsRevealDone()) TapPath("layer_selectchkpits/bottom2/battle");
            cooldown_ = 30;
            break;
        }
        case eSceneTagEndlessReady:
            TapPath("layer_endless/bottom/battle");
            cooldown_ = 30;
            break;
        case eSceneTagMatch:
            TapPath("layer_match/bottom/battle");
            cooldown_ = 30;
            break;
        case eSceneTagWin: {
            auto* win = dynamic_cast<GWinLayer*>(sm->Get_CurMainLayer());
            if (framesOnScreen_ < 40) return;
            if (reportPending_ && !battles_.empty()) {
                if (win) {
                    battles_.back().grade = win->GetScore().grade;
                    battles_.back().score = win->GetScore().battleScore;
                }
                Report();
                if (done_) return;
            }
            if (win && !win->IsCardOpened()) {
                TapPath("layer_win/middle/card03");
                cooldown_ = 160;
            } else {
                TapPath("layer_win/close");
            }
            break;
        }
        default:
            break;
    }
}

void GAutoPilot::EndBattle(bool cleared) {
    inBattle_ = false;
    cur_.cleared = cleared;
    cur_.hits = GDevSwitches::Get().hitsTaken;
    battles_.push_back(cur_);
    // The results screen adds its grade and score first; a defeat in the normal mode goes straight
    // back to the level select, and the battle is over here.
    if (lastTag_ == eSceneTagWin) {
        reportPending_ = true;
        return;
    }
    Report();
}

void GAutoPilot::WatchBosses() {
    auto listed = [](const std::vector<const void*>& v, const void* p) {
        return std::find(v.begin(), v.end(), p) != v.end();
    };
    for (GBaseObj* o : GSingleton<GObjManager>::Instance()->GetPlaneList()) {
        if (!o->IsBossPlane()) continue;
        if (!listed(bossesSeen_, o)) bossesSeen_.push_back(o);
        const int state = o->GetState();
        if ((state == eEnemyStateBossTransform || state == eEnemyStateBossPhase2) &&
            !listed(bossesTransformed_, o))
            bossesTransformed_.push_back(o);
    }
    const std::vector<GBaseBullet*>& bullets = GSingleton<GBulletManager>::Instance()->GetBulletList();
    bossBulletsNow_.Clear(bossesSeen_.empty() ? 0 : bullets.size());
    if (!bossesSeen_.empty()) {  // no boss yet, no bullet of one
        for (GBaseBullet* b : bullets) {
            GBaseObj* owner = b->GetOwner();
            if (!owner || !listed(bossesSeen_, owner)) continue;
            bossBulletsNow_.Put(b, true);
            if (!bossBullets_.Find(b)) ++cur_.bossShots;
        }
    }
    bossBullets_.Swap(bossBulletsNow_);
    cur_.bosses = static_cast<int>(bossesSeen_.size());
    cur_.bossesTransformed = static_cast<int>(bossesTransformed_.size());
}

void GAutoPilot::Report() {
    reportPending_ = false;
    typedName_ = false;
    if (onBattleEnd) onBattleEnd(battles_.back());
    if (opts_.battles >= 0 && static_cast<int>(battles_.size()) >= opts_.battles) {
        done_ = true;
        FingerUp();
        if (onDone) onDone();
    }
}

void GAutoPilot::FingerTo(gx::Pt at) {
    gx::Runner::Get().QueueTouch(fingerDown_ ? 1 : 0, 0, at);
    fingerDown_ = true;
    finger_ = at;
}

void GAutoPilot::FingerUp() {
    if (!fingerDown_) return;
    gx::Runner::Get().QueueTouch(2, 0, finger_);
    fingerDown_ = false;
}

void GAutoPilot::Battle() {
    GMainLayer* main = GMainLayer::Current();
    if (!main) return;
    GGameManager* gm = GSingleton<GGameManager>::Instance();
    GRefreshManager* refresh = GSingleton<GRefreshManager>::Peek();
    if (!inBattle_) {
        inBattle_ = true;
        cur_ = GPilotBattle{};
        cur_.mode = gm->Get_GameMode();
        cur_.stage = cur_.mode == eGameModeNormal ? gm->Get_SctCheckPointsIndex() : 0;
        wasCleared_ = false;
        lastMap_.clear();
        prev_.Clear(kBulletsAhead);
        now_.Clear(kBulletsAhead);
        threats_.reserve(kBulletsAhead);
        ahead_.reserve(3 * kBulletsAhead);
        bossesSeen_.clear();
        bossesTransformed_.clear();
        bossBullets_.Clear(0);
        bombCooldown_ = 0;
        seen_.clear();
        aimError_ = gx::Pt(0, 0);
        aimErrorAge_ = 0;
        hand_.seed(opts_.seed + 7919u * static_cast<unsigned>(battles_.size()));
    }
    cur_.frames = main->GetFrameCount();
    WatchBosses();
    wasCleared_ = main->IsStageCleared();
    if (refresh && !refresh->GetMapName().empty() && refresh->GetMapName() != lastMap_) {
        lastMap_ = refresh->GetMapName();
        ++cur_.maps;
    }
    GSceneManager* sm = GSingleton<GSceneManager>::Peek();
    if (cooldown_ == 0 && TapGuide()) {
        FingerUp();
        return;
    }
    if (main->IsPaused() || (sm && sm->GetOpenPrompt())) {
        FingerUp();
        if (cooldown_ == 0) ClosePrompt();
        return;
    }
    GSelfPlane* plane = main->GetPlayer();
    if (main->IsPauseLogic() || !plane || plane->IsDead()) {
        FingerUp();
        return;
    }
    if (bombCooldown_ > 0) --bombCooldown_;

    const gx::Extent vis = gx::Runner::Get().VisibleSize();
    const gx::Pt p = plane->WorldPos();

    // Enemy bullets near the plane, with their motion since the last frame: each bullet's world
    // position once (one transform per parent node: the bullets share a few), its last position found
    // by the bullet.
    GBulletManager* bm = GSingleton<GBulletManager>::Instance();
    now_.Clear(bm->GetBulletList().size());
    std::vector<Threat>& threats = threats_;
    threats.clear();
    const gx::Visual* lastParent = nullptr;
    gx::Affine toWorld;
    for (GBaseBullet* b : bm->GetBulletList()) {
        if (!(b->GetCrashType() & 1) || b->GetAtk() <= 0) continue;
        gx::Pt at;  // as GBaseBullet::WorldPos gives it
        if (const gx::Visual* node = b->GetTextureNode()) {
            const gx::Visual* parent = node->Parent();
            if (!parent) {
                at = node->Pos();
            } else {
                if (parent != lastParent) {
                    toWorld = parent->LocalToWorld();
                    lastParent = parent;
                }
                at = toWorld.Apply(node->Pos());
            }
        }
        now_.Put(b, at);
        if (Dist2(at, p) > 220.f * 220.f) continue;
        gx::Pt vel(0, 0);
        if (const gx::Pt* was = prev_.Find(b)) vel = gx::Pt(at.x - was->x, at.y - was->y);
        threats.push_back({at, vel});
    }
    prev_.Swap(now_);
    const bool novice = opts_.skill == Options::Skill::Novice;
    if (novice) {
        // It reacts to the bullets as they were a reaction time ago, carried to the present.
        std::vector<Sight> sight = std::move(spareSight_);
        sight.clear();
        for (const Threat& t : threats) sight.push_back({t.at, t.vel});
        seen_.push_back(std::move(sight));
        while (static_cast<int>(seen_.size()) > kNoviceReactionFrames + 1) {
            spareSight_ = std::move(seen_.front());
            seen_.pop_front();
        }
        threats.clear();
        if (static_cast<int>(seen_.size()) > kNoviceReactionFrames)
            for (const Sight& s : seen_.front())
                threats.push_back({gx::Pt(s.at.x + s.vel.x * kNoviceReactionFrames,
                                          s.at.y + s.vel.y * kNoviceReactionFrames),
                                   s.vel});
    }

    // The nearest enemy to line up under, and pickups to fly over.
    gx::Pt aim(vis.w / 2, 0);
    float best = 1e12f;
    GObjManager* om = GSingleton<GObjManager>::Instance();
    for (GBaseObj* o : om->GetPlaneList()) {
        if (!(o->GetObjType() & (eObjTypeEnemyPlane | eObjTypeBossPlane)) || o->IsDead()) continue;
        gx::Pt at = o->WorldPos();
        if (at.y < 0 || at.y > vis.h || at.x < 0 || at.x > vis.w) continue;
        float d = Dist2(at, p);
        if (d < best) {
            best = d;
            aim = at;
        }
    }
    gx::Pt pickup(-1, -1);
    if (GDropManager* dm = GSingleton<GDropManager>::Peek()) {
        float bestPick = 260.f * 260.f;
        for (GBaseItem* it : dm->GetLiveList()) {
            gx::Visual* node = it->GetTextureNode();
            if (!node || it->IsDead()) continue;
            gx::Pt at = node->WorldPos();
            if (at.y < 40 || at.y > vis.h - 40) continue;
            float d = Dist2(at, p) * (it->GetItemType() == 4 ? 0.3f : 1.f);  // level-ups first
            if (d < bestPick) {
                bestPick = d;
                pickup = at;
            }
        }
    }

    // Candidate moves around the plane, scored by danger first, then by the aim.
    const float speed = std::max(4.f, plane->GetMoveSpeed());
    gx::Pt choice = p;
    float choiceCost = 1e30f, stayDanger = 0;
    // The plane reaches a near target within a frame or two, so a move is judged by where the
    // bullets will be over the next few frames.
    static const float kRings[5] = {0, 16, 32, 64, 110};
    const float top = vis.h * 0.55f;
    const gx::Pt goal = pickup.x >= 0 && pickup.y < top ? pickup : gx::Pt(aim.x, 150);
    for (int ring = 0; ring < 5; ++ring) {
        // The novice's thumb goes one step a frame: it weighs only the places that step reaches.
        if (novice && kRings[ring] > kNoviceFingerStepPx) break;
        const float r = kRings[ring];
        const int steps = ring == 0 ? 1 : 12;
        const float arrive = std::max(1.f, std::ceil(r / speed));
        // The sharp pilot looks a few frames past the plane's arrival; the novice only at now.
        const float horizon[3] = {arrive, arrive + 2, arrive + 5};
        const int looks = novice ? 1 : 3;
        // Where each nearby bullet will be then, in the order the danger is summed.
        ahead_.clear();
        for (const Threat& t : threats) {
            for (int h = 0; h < looks; ++h) {
                const float f = novice ? 0.f : horizon[h];
                ahead_.push_back(gx::Pt(t.at.x + t.vel.x * f, t.at.y + t.vel.y * f));
            }
        }
        // The ring's places, four at a time: one place in each lane, each lane summing the danger over
        // the bullet positions in the same order and with the same steps as a place alone would.
        gx::Pt cands[12];
        for (int k = 0; k < steps; ++k)
            cands[k] = Clamp(gx::Pt(p.x + r * kDirs[k].x, p.y + r * kDirs[k].y), 24, 50, vis.w - 24, top);
        float dangers[12];
        for (int g = 0; g < steps; g += 4) {
            Lanes cx, cy;
            for (int i = 0; i < 4; ++i) {
                const gx::Pt& c = cands[g + i < steps ? g + i : g];
                cx[i] = c.x;
                cy[i] = c.y;
            }
            const Lanes r2 = Lanes{} + kDangerRadiusPx * kDangerRadiusPx;
            Lanes danger = {};
            for (const gx::Pt& q : ahead_) {
                const Lanes dx = q.x - cx, dy = q.y - cy;
                const Lanes d2 = dx * dx + dy * dy;
                const Lanes add = (r2 - d2) / 16.f;
                danger += Lanes(LaneBits(add) & LaneBits(d2 < r2));  // nothing where d2 >= r2
            }
            for (int i = 0; i < 4 && g + i < steps; ++i) dangers[g + i] = danger[i];
        }
        for (int k = 0; k < steps; ++k) {
            const gx::Pt c = cands[k];
            const float danger = dangers[k];
            if (ring == 0) stayDanger = danger;
            float cost = danger * 100 + std::sqrt(Dist2(c, goal)) + r * 0.3f;
            if (cost < choiceCost) {
                choiceCost = cost;
                choice = c;
            }
        }
    }

    // About to be hit wherever it goes: the bomb, or the support planes' shield when no bomb is left.
    auto stock = [](int item) { return GSingleton<GItemManager>::Instance()->GetItemNum(item); };
    const bool bombNow = !novice || stock(ITEM_NUM_ENERGY) <= kNoviceBombAtShield;
    if (opts_.useProps && bombNow && stayDanger > 60 && choiceCost > 100 * 60 && bombCooldown_ == 0 &&
        !plane->CheckPropState(ePropStateBlast) && !plane->CheckPropState(ePropStatePlaneHelp)) {
        const int button = stock(ITEM_NUM_BLAST) > 0 ? 2 : (stock(ITEM_NUM_PLANE_HELP) > 0 ? 1 : -1);
        const gx::Box& r = main->GetHudRect(button);
        if (button >= 0 && r.w > 0 && r.h > 0) {
            FingerUp();
            Tap(gx::Pt(r.x + r.w / 2, r.y + r.h / 2));
            bombCooldown_ = 180;
            return;
        }
    }

    // The finger: down on the plane (or beside it, off the HUD buttons), then dragged. The game moves
    // the plane's target by the finger's movement, so the finger moves by what the target still lacks.
    auto onHud = [&](gx::Pt q) {
        for (int i = 0; i < 5; ++i) {
            const gx::Box& r = main->GetHudRect(i);
            if (r.w > 0 && r.h > 0 && r.Contains(q)) return true;
        }
        return false;
    };
    const gx::Pt held = main->GetTouchStart();
    const bool holding = fingerDown_ && held.x == fingerStart_.x && held.y == fingerStart_.y;
    gx::Pt target = plane->GetNextPosition();
    if (novice) {
        // Where it means the plane to be, missed by a finger's spread; reached no faster than a thumb.
        if (aimErrorAge_-- <= 0) {
            std::normal_distribution<float> spread(0.f, kNoviceAimSpreadPx);
            aimError_ = gx::Pt(spread(hand_), spread(hand_));
            aimErrorAge_ = kNoviceAimHoldFrames;
        }
        gx::Pt meant(choice.x + aimError_.x, choice.y + aimError_.y);
        float dx = meant.x - target.x, dy = meant.y - target.y;
        const float len = std::sqrt(dx * dx + dy * dy);
        if (len > kNoviceFingerStepPx) {
            dx *= kNoviceFingerStepPx / len;
            dy *= kNoviceFingerStepPx / len;
        }
        choice = gx::Pt(target.x + dx, target.y + dy);
    }
    gx::Pt want(finger_.x + choice.x - target.x, finger_.y + choice.y - target.y);
    bool outside = want.x < 1 || want.x > vis.w - 1 || want.y < 1 || want.y > vis.h - 1 || onHud(want);
    if (!holding || outside) {
        if (fingerDown_ && !holding && ++downWait_ < 3) return;  // the down is on its way
        downWait_ = 0;
        FingerUp();
        gx::Pt down = Clamp(p, 1, 1, vis.w - 1, vis.h - 1);
        if (onHud(down)) down = Clamp(gx::Pt(p.x, p.y + 90), 1, 1, vis.w - 1, vis.h - 1);
        fingerStart_ = down;
        FingerTo(down);
        return;
    }
    downWait_ = 0;
    if (trace_ && main->GetFrameCount() % 30 == 0)
        std::fprintf(stderr,
                     "pilot f%d plane %.0f,%.0f choice %.0f,%.0f threats %zu stay %.0f cost %.0f finger "
                     "%.0f,%.0f ts %.0f\n",
                     main->GetFrameCount(), p.x, p.y, choice.x, choice.y, threats.size(), stayDanger,
                     choiceCost, want.x, want.y, speed);
    FingerTo(want);
}

// skybolt_career: a new save plays the campaign as a player would, on the headless rig.
//
// The autoplay pilot plays every screen and battle by touch; this program is the player's calendar
// and purse around it. The clock is simulated (1/60 s a frame, the jumps between play sessions), so
// stamina recovers, the login reward comes each day and the daily missions roll over as they would.
//
// The player (the policy, stated once):
// - plays one session a day, from 19:00, until stamina is below one stage start (5) and no refill is
//   bought; then the game is left and opened again at 19:00 the next day (the cover's login reward);
// - retries a lost stage at once (the level select offers the stage it lost); after a second defeat
//   in a row the evening ends there (the plane and its stock are what they were, so a third try the
//   same evening would go the same way; tomorrow brings the login reward and new missions);
// - on the level select, before each battle: claims every finished daily mission; with fewer than two
//   shield charges left buys a pack of shields when the gems pay it; then buys upgrade levels, always the
//   cheapest next level of the seven lines (ties: weapon, shield, wingmen, bomb, support, mecha, gem), as
//   long as it has the gems;
// - buys at most one stamina refill a day, with gems it earned, when stamina runs out (a refill costs
//   what the goods table says; upgrades come first);
// - closes the upgrade screen the level select opens after a defeat (it has just bought what it can).
// After the campaign (or at its wall) it plays one endless and one challenge run. The level select's
// upgrade lesson is marked done at the start (the pilot does not play the upgrade screen); the stage 1
// tutorial is played as it comes.
//
// Output, one line each: "stage S attempts A day D gems G hits H levels a,b,c,d,e,f,g", then
// "endless score N", "challenge score N", "campaign days D cleared C".
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Common/Common.h"
#include "GAutoPilot.h"
#include "Common/GDevSwitches.h"
#include "Common/GGameApp.h"
#include "Common/GameDefine.h"
#include "Layer/GBaseLayer.h"
#include "Manager/GGameManager.h"
#include "Manager/GMissionManager.h"
#include "Manager/GObjManager.h"
#include "Manager/GPayManager.h"
#include "Manager/GItemManager.h"
#include "Manager/GSaveManager.h"
#include "Manager/GSceneManager.h"
#include "Manager/GStrengthManager.h"
#include "Manager/GStrongManager.h"
#include "Object/GBaseObj.h"
#include "gx/rig.h"

namespace {

constexpr int64_t kStart = 1798484400;  // Monday 2026-12-28 19:00 UTC: the first session
constexpr int64_t kDay = 86400;
constexpr int kRefillsPerDay = 1;
constexpr int kLossesPerEvening = 2;  // defeats in a row that end an evening
constexpr int kShieldFloor = 2;       // below this many shield charges a pack is bought first
constexpr int kStages = 45;
// Upgrade lines in the order ties are broken.
constexpr std::array<int, STRONG_COUNT> kLines = {
    STRONG_ATK, STRONG_ENERGY, STRONG_FRIEND, STRONG_BLAST, STRONG_PLANE_HELP, STRONG_ERUPTION, STRONG_GEM};

struct Options {
    std::string assets;
    bool novice = false;
    unsigned seed = 1;
    int maxDays = 90;
    int wall = 40;  // attempts at one stage before the run gives up on it
    bool trace = false;
    int stages = 45;  // the campaign ends once this many stages are cleared (a short run for tests)
    // Measuring the fire: hits are counted but do no harm, so every stage is cleared at its first
    // attempt and "hits" tells how many a stage lands on this pilot with the upgrades of the day.
    bool invulnerable = false;
};

struct StageRow {
    int attempts = 0;
    int hits = 0;      // hits taken in the attempt that cleared it
    int waveHits = 0;  // of them, before the boss came
    int day = 0;
    int gems = 0;
    std::array<int, STRONG_COUNT> levels{};
    bool cleared = false;
};

int Gems() {
    if (GItemManager* items = GSingleton<GItemManager>::Peek()) return items->GetItemNum(ITEM_NUM_GEM);
    return GSingleton<GSaveManager>::Instance()->GetPropNum(ITEM_NUM_GEM);
}

int Tag() {
    GSceneManager* sm = GSingleton<GSceneManager>::Peek();
    return sm ? sm->Get_CurMainLayerTag() : -1;
}

class Career {
  public:
    explicit Career(const Options& o) : opts_(o) {}

    int Run() {
        setenv("TZ", "UTC", 1);
        tzset();
        GSingletonRegistry::ResetForTests();
        Common::SetFixedClock(kStart);
        auto next = std::make_shared<long>(static_cast<long>(opts_.seed) * 100003L);
        srand48(*next);
        Common::SetSeedHook([next](long) { return (*next)++; });
        gx::RigOptions ro;
        ro.assetRoot = std::filesystem::absolute(opts_.assets).lexically_normal().string();
        ro.searchPaths = GGameApp::SearchPaths();
        rig_ = std::make_unique<gx::TestRig>(ro);
        // The upgrade lesson of the level select is taken as read: the pilot does not play the upgrade
        // screen (the purse below buys the levels). The stage 1 tutorial is played.
        rig_->Store().SetInt("game_guide", 32);
        GDevSwitches::Get().invulnerable = opts_.invulnerable;

        GAutoPilot& pilot = GAutoPilot::Get();
        pilot.onBattleEnd = [this](const GPilotBattle& b) { OnBattle(b); };
        StartPilot(0);
        rig_->Launch(GGameApp::Get());

        while (!finished_) {
            Step();
            if (Day() > opts_.maxDays) {
                std::printf("note: stopped at day %d (the day limit)\n", Day());
                break;
            }
        }
        for (int s = 1; s <= kStages; ++s) {
            const StageRow& r = rows_[s];
            if (!r.attempts) continue;
            std::printf("stage %d attempts %d day %d gems %d hits %d levels", s, r.attempts,
                        r.cleared ? r.day : 0, r.gems, r.hits);
            for (int k = 0; k < STRONG_COUNT; ++k) std::printf("%c%d", k ? ',' : ' ', r.levels[k]);
            std::printf("%s\n", r.cleared ? "" : " wall");
            if (opts_.invulnerable)
                std::printf("hits %d waves %d boss %d\n", s, r.waveHits, r.hits - r.waveHits);
        }
        std::printf("endless score %lld\n", static_cast<long long>(endless_));
        std::printf("challenge score %lld\n", static_cast<long long>(challenge_));
        std::printf("campaign days %d cleared %d\n", campaignDays_, Cleared());
        pilot.Stop();
        pilot.onBattleEnd = nullptr;
        rig_.reset();
        GSingletonRegistry::ResetForTests();
        Common::UseSystemClock();
        Common::SetSeedHook(nullptr);
        return 0;
    }

  private:
    int Day() const { return static_cast<int>((Common::GetCurTimeBySecond() - kStart) / kDay) + 1; }
    int Cleared() const {
        int n = 0;
        for (int s = 1; s <= kStages; ++s) n += rows_[s].cleared ? 1 : 0;
        return n;
    }

    void StartPilot(int mode) {
        GAutoPilot::Options o;
        o.coverMode = mode;
        o.battles = -1;
        o.skill = opts_.novice ? GAutoPilot::Options::Skill::Novice : GAutoPilot::Options::Skill::Sharp;
        o.seed = opts_.seed;
        GAutoPilot::Get().Start(o);
        mode_ = mode;
    }

    void Step() {
        rig_->Step();
        Common::AdvanceFixedClock(1.0 / 60);
        const int tag = Tag();
        if (tag != lastTag_) {
            if (opts_.trace)
                std::fprintf(stderr, "day %d %lld screen %d stamina %d gems %d\n", Day(),
                             static_cast<long long>(Common::GetCurTimeBySecond() % kDay), tag,
                             GSingleton<GStrengthManager>::Instance()->GetStrengthValue(), Gems());
            lastTag_ = tag;
            framesOnTag_ = 0;
        }
        ++framesOnTag_;
        if (tag == eSceneTagMain && framesOnTag_ == 1) bossHitsFrom_ = -1;
        if (tag == eSceneTagMain && bossHitsFrom_ < 0 && framesOnTag_ % 10 == 0)
            for (GBaseObj* o : GSingleton<GObjManager>::Instance()->GetPlaneList())
                if ((o->GetObjType() & eObjTypeBossPlane) && !o->IsDead()) {
                    bossHitsFrom_ = GDevSwitches::Get().hitsTaken;
                    break;
                }
        if (opts_.trace && framesOnTag_ % 36000 == 0)
            std::fprintf(stderr, "day %d: %d frames on screen %d\n%s\n", Day(), framesOnTag_, tag,
                         rig_->Dump().c_str());
        // On the level select, before the pilot's tap on "battle" (it waits half a second).
        if (mode_ == 0 && tag == eSceneTagSelectCheckPoints && framesOnTag_ == 5) BeforeBattle();
        if (tag == eSceneTagSelectCheckPoints && framesOnTag_ > 40 && framesOnTag_ % 40 == 0)
            CloseUpgradeScreen();
        // After a run's results, once the pilot has left them: the cover, then the next run.
        if (pendingNext_ && tag != eSceneTagWin && tag != eSceneTagMain && framesOnTag_ == 5) {
            const int next = pendingNext_;
            pendingNext_ = 0;
            if (next > 2) {
                finished_ = true;
                return;
            }
            LeaveToCover();
            StartPilot(next);
        }
    }

    void BeforeBattle() {
        if (Cleared() >= opts_.stages || stuck_) {
            campaignDays_ = Day();
            GDevSwitches::Get().invulnerable = false;  // the runs after the campaign end as they should
            LeaveToCover();
            StartPilot(1);
            return;
        }
        ClaimMissions();
        BuyShields();
        BuyUpgrades();
        GStrengthManager* st = GSingleton<GStrengthManager>::Instance();
        st->UpdataStrength(true);
        // Beaten twice in a row this evening: the game is put away until tomorrow (what it had to
        // spend, it spent before the second try; the same plane with the same stock would only lose
        // the same way again).
        if (lossesInARow_ < kLossesPerEvening) {
            if (st->GetStrengthValue() >= GStrengthManager::kStageCost) return;
            GPayManager* pay = GSingleton<GPayManager>::Instance();
            if (refillsToday_ < kRefillsPerDay && pay->CanBuyProp(TAG_STRENGTH)) {
                pay->BuyProp(TAG_STRENGTH);
                ++refillsToday_;
                return;
            }
        }
        // Out of stamina (or beaten): the game is left until 19:00 the next day.
        lossesInARow_ = 0;
        const int64_t now = Common::GetCurTimeBySecond();
        const int64_t nextSession = kStart + static_cast<int64_t>(Day()) * kDay;
        Common::AdvanceFixedClock(static_cast<double>(nextSession - now));
        refillsToday_ = 0;
        LeaveToCover();
    }

    // Back to the cover, as a player who closes the game and opens it again sees it (the day's login
    // reward shows there); the pilot takes the reward and goes on to the level select.
    void LeaveToCover() {
        GAutoPilot::Get().Stop();
        for (int i = 0; i < 600 && Tag() != eSceneTagCover; ++i) {
            if (i % 60 == 0) rig_->Back();
            rig_->Step();
            Common::AdvanceFixedClock(1.0 / 60);
        }
        if (Tag() != eSceneTagCover) std::printf("note: the game did not lead back to the cover\n");
        if (mode_ == 0) StartPilot(0);
    }

    void CloseUpgradeScreen() {
        gx::Control* back = rig_->FindControl("layer_strong/return");
        if (!back || !back->ShownInTree() || !back->Touchable()) return;
        gx::Box b = back->WorldBox();
        rig_->Tap(gx::Pt(b.x + b.w / 2, b.y + b.h / 2));
    }

    void ClaimMissions() {
        GMissionManager* mm = GSingleton<GMissionManager>::Peek();
        GSceneManager* sm = GSingleton<GSceneManager>::Peek();
        if (!mm || !sm) return;
        for (int i = 0; i < 5; ++i) {
            mm->UpdataDailyMissionState(i);
            sMisAndRewardData* slot = mm->GetMisAndRwdDataByIndex(i);
            if (slot && slot->state == 1) mm->ReceivedReward(slot, sm->Get_CurMainLayer());
        }
    }

    // Shields first: with fewer than two charges left, a pack (the goods' price) when the gems pay it.
    void BuyShields() {
        GItemManager* items = GSingleton<GItemManager>::Peek();
        GPayManager* pay = GSingleton<GPayManager>::Instance();
        if (items && items->GetItemNum(ITEM_NUM_ENERGY) < kShieldFloor && pay->CanBuyProp(TAG_ENERGY))
            pay->BuyProp(TAG_ENERGY);
    }

    void BuyUpgrades() {
        GStrongManager* sm = GSingleton<GStrongManager>::Instance();
        for (;;) {
            int best = -1, bestCost = 0;
            for (int k : kLines) {
                if (!sm->CanStrongLvLvUp(k)) continue;
                int c = sm->GetCostByStrongLv(k);
                if (best < 0 || c < bestCost) best = k, bestCost = c;
            }
            if (best < 0 || Gems() < bestCost) return;
            if (!sm->StartLevelUpStrongLv(best)) return;
        }
    }

    void OnBattle(const GPilotBattle& b) {
        if (opts_.trace) {
            GItemManager* items = GSingleton<GItemManager>::Peek();
            auto num = [items](int i) { return items ? items->GetItemNum(i) : -1; };
            std::fprintf(stderr, "day %d %s | stock life %d energy %d bomb %d help %d\n", Day(),
                         GAutoPilot::Describe(b).c_str(), num(ITEM_NUM_LIFE), num(ITEM_NUM_ENERGY),
                         num(ITEM_NUM_BLAST), num(ITEM_NUM_PLANE_HELP));
        }
        if (mode_ == 1 || mode_ == 2) {
            (mode_ == 1 ? endless_ : challenge_) = b.score;
            pendingNext_ = mode_ + 1;
            return;
        }
        if (b.mode != eGameModeNormal || b.stage < 1 || b.stage > kStages) return;
        StageRow& r = rows_[b.stage];
        if (r.cleared) return;  // a replay of a passed stage (not part of this policy)
        ++r.attempts;
        lossesInARow_ = b.cleared ? 0 : lossesInARow_ + 1;
        if (b.cleared) {
            r.cleared = true;
            r.day = Day();
            r.gems = Gems();
            r.hits = b.hits;
            r.waveHits = bossHitsFrom_ < 0 ? b.hits : bossHitsFrom_;
            GStrongManager* sm = GSingleton<GStrongManager>::Instance();
            for (int k = 0; k < STRONG_COUNT; ++k) r.levels[k] = sm->GetLvByStrongLv(k);
        } else if (r.attempts >= opts_.wall) {
            stuck_ = true;
        }
    }

    Options opts_;
    std::unique_ptr<gx::TestRig> rig_;
    StageRow rows_[kStages + 1];
    int lastTag_ = -1, framesOnTag_ = 0;
    int bossHitsFrom_ = -1;  // the battle's hit count when its boss came (-1: not yet)
    int mode_ = 0;           // 0 campaign, 1 endless, 2 challenge, 3 done
    int pendingNext_ = 0;    // the run to start once the results are left (3: none, the end)
    bool stuck_ = false, finished_ = false;
    int refillsToday_ = 0;
    int lossesInARow_ = 0;  // defeats in a row this evening
    int campaignDays_ = 0;
    int64_t endless_ = 0, challenge_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--assets") {
            o.assets = value();
        } else if (a == "--pilot") {
            std::string v = value();
            if (v != "sharp" && v != "novice") {
                std::fprintf(stderr, "skybolt_career: --pilot sharp|novice\n");
                return 2;
            }
            o.novice = v == "novice";
        } else if (a == "--seed") {
            o.seed = static_cast<unsigned>(std::atol(value().c_str()));
        } else if (a == "--days") {
            o.maxDays = std::atoi(value().c_str());
        } else if (a == "--stages") {
            o.stages = std::clamp(std::atoi(value().c_str()), 1, kStages);
        } else if (a == "--invulnerable") {
            o.invulnerable = true;
        } else if (a == "--trace") {
            o.trace = true;
        } else if (a == "--wall") {
            o.wall = std::atoi(value().c_str());
        } else {
            std::fprintf(stderr,
                         "usage: skybolt_career --assets DIR [--pilot sharp|novice] [--seed N] [--days N] "
                         "[--wall N] [--stages N] [--invulnerable] [--trace]\n");
            return 2;
        }
    }
    if (o.assets.empty()) {
        std::fprintf(stderr, "skybolt_career: --assets DIR is needed\n");
        return 2;
    }
    return Career(o).Run();
}

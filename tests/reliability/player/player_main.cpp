// The headless player of the kill test: plays normal stages one after another with the pilot and does
// what a player does between battles (results, upgrades, claims, a plane unlock), saving as the game
// does, until it is killed. Every start continues from the save it finds.
// Usage: reliability_player --save-dir DIR [--seed N] [--ready-fd FD] [--rounds N] [--read-errors N]
//   --ready-fd: one byte is written there once loading is done (the parent's kills land after it);
//   --rounds:   stop after N battles with an orderly shutdown (default: never);
//   --read-errors: the first N reads of the save fail with EIO (-1: every read), as a bad card would.
//   --daily-visit 1: instead of playing, one visit of the daily login as the cover makes it (a free
//     draw of the day used first, so that a rollover shows), the claim when one is due, an orderly
//     shutdown; prints "due D gems G draws F" (F = 0 after a rollover). Run under faketime.
#include <unistd.h>

#include <cerrno>

#include <cstdlib>
#include <cstring>
#include <string>

#include "../rel_world.h"
#include "Manager/GDailyRewardManager.h"

namespace {

void Results(int stage) {
    GSaveManager* save = GSingleton<GSaveManager>::Instance();
    save->SavePropNum(ITEM_NUM_GEM, save->GetPropNum(ITEM_NUM_GEM) + 200 + 10 * stage);
    save->AddPsChPtsEvaNum(stage, 1 + static_cast<int>(lrand48() % 5));
    save->SaveDeferredData();
}

// A claim of a reward as the claim screens make it: marked claimed and flushed first, then granted,
// so that a kill in between never leaves a reward claimable a second time.
void Claim(int id, int gems) {
    GSaveManager* save = GSingleton<GSaveManager>::Instance();
    if (save->BeReceivedAchievement(id)) return;
    save->AddAchievementReceived(id);
    save->SaveDeferredData();
    save->SavePropNum(ITEM_NUM_GEM, save->GetPropNum(ITEM_NUM_GEM) + gems);
}

void Shop() {
    GStrongManager* strong = GSingleton<GStrongManager>::Instance();
    for (int tries = 0; tries < 3; ++tries)
        strong->StartLevelUpStrongLv(static_cast<int>(lrand48() % STRONG_COUNT));
}

}  // namespace

int main(int argc, char** argv) {
    std::string dir;
    long seed = 1;
    int readyFd = -1;
    long rounds = -1;
    int readErrors = 0;
    bool dailyVisit = false;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--save-dir")) dir = argv[i + 1];
        if (!std::strcmp(argv[i], "--seed")) seed = std::atol(argv[i + 1]);
        if (!std::strcmp(argv[i], "--ready-fd")) readyFd = std::atoi(argv[i + 1]);
        if (!std::strcmp(argv[i], "--rounds")) rounds = std::atol(argv[i + 1]);
        if (!std::strcmp(argv[i], "--read-errors")) readErrors = std::atoi(argv[i + 1]);
        if (!std::strcmp(argv[i], "--daily-visit")) dailyVisit = std::atoi(argv[i + 1]) != 0;
    }
    if (dir.empty()) {
        std::fprintf(stderr,
                     "usage: reliability_player --save-dir DIR [--seed N] [--ready-fd FD] [--rounds N]\n");
        return 2;
    }
    int status = 0;
    {
        gx::TestRig rig(rel::ContentRig(false));
        gx::SetLogToStderr(true);
        gx::Prefs::InjectReadErrors(readErrors, EIO);
        gx::Prefs::Get().UseFile(dir + "/prefs.json");
        gx::Prefs::InjectReadErrors(0, 0);
        rel::LoadEverything();
        rel::SkipTutorial();
        if (dailyVisit) {
            GSaveManager* save = GSingleton<GSaveManager>::Instance();
            GDailyRewardManager* daily = GSingleton<GDailyRewardManager>::Instance();
            save->SetFreeRewardTms(1);
            int due = daily->ComputeConLandingDay();
            if (due) daily->ClaimDailyReward(1);
            std::printf("due %d gems %d draws %d\n", due, save->GetPropNum(ITEM_NUM_GEM),
                        save->freeRewardTimes);
            GSingletonRegistry::ResetForTests();
            return 0;
        }
        srand48(seed);
        if (readyFd >= 0) {
            char one = 1;
            if (write(readyFd, &one, 1) != 1) return 3;
            close(readyFd);
        }
        for (long round = 0; rounds < 0 || round < rounds; ++round) {
            GSaveManager* save = GSingleton<GSaveManager>::Instance();
            int stage = save->GetPassCheckPoints() + 1;
            if (stage > GSaveManager::kStages)
                stage = 1 + static_cast<int>(lrand48() % GSaveManager::kStages);
            if (!rel::OpenBattle(rig, stage) || !rel::PlayToPass(rig)) {
                GRefreshManager* sp = GSingleton<GRefreshManager>::Instance();
                GMainLayer* battle = GMainLayer::Current();
                std::fprintf(
                    stderr,
                    "reliability_player: stage %d did not play to its pass point (distance %d of %g, "
                    "battle %s, paused %d, stop-waiting %d)\n",
                    stage, sp->GetDistance(), sp->GetPassPoint().y, battle ? "open" : "gone",
                    battle ? battle->IsPauseLogic() : -1, sp->IsStopWaiting());
                status = 1;
                break;
            }
            Results(stage);
            if (stage % 3 == 0) Claim(1000 + stage, 25);
            if (stage % 10 == 0)
                save->SavePlanePayInfo(save->GetPlanePayInfo() | ((1 << (stage / 10 - 1)) & 7));
            Shop();
        }
        GSingletonRegistry::ResetForTests();  // orderly shutdown: the save store writes its records
    }
    return status;
}

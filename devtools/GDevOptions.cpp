/*
 * Turns the run's developer options into timers on the runner's clock, seed hooks, and a started
 * replay, recording or autoplay pilot. Options are first gathered in one loop and mostly applied
 * after it, because the choices depend on each other: a replay excludes recording and autoplay,
 * and both a replay and a recording take the chosen stage. Later work happens in clock callbacks,
 * which share the pending stage and the exit status with the functions here.
 */
#include "GDevOptions.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <gx/gx.h>

#include "Common/Common.h"
#include "Common/GDevSwitches.h"
#include "GAutoPilot.h"
#include "GReplay.h"
#include "Manager/GGameManager.h"
#include "Manager/GSceneManager.h"

namespace {
// --stage N of the desktop host: once the start screen is up, load everything and open that battle.
int g_devStage = 0;
int g_devExitStatus = 0;  // a replay that was refused, stopped or parted makes the run fail

// Takes the pending stage and clears it first, so the jump is tried once even when the stage turns
// out not to exist.
void JumpToDevStage() {
    int stage = g_devStage;
    g_devStage = 0;
    GGameManager* gm = GSingleton<GGameManager>::Instance();
    for (int step : {eLoadStepTables, eLoadStepMaps, eLoadStepPlanes, eLoadStepEnemies, eLoadStepBosses,
                     eLoadStepEffects, eLoadStepSceneAnimations})
        gm->Game_Init(step);
    gm->Set_GameMode(eGameModeNormal);
    // A selected plane outside 1 to 4 falls back to plane 1.
    if (gm->Get_SelectPlane() < 1 || gm->Get_SelectPlane() > 4) gm->Set_SelectPlane(1);
    // Normal stages are looked up by 100000 plus their number, so stage 3 becomes 100003. Without
    // data for that index the current screen stays.
    gm->Set_SctCheckPointsIndex(100000 + stage);
    if (!gm->Get_SctCheckPointsData()) {
        gx::Log("####### --stage %d: no such stage #########", stage);
        return;
    }
    GSingleton<GSceneManager>::Instance()->Change_Scene(eSceneTagMain, eChangeSceneEffectNone);
}
}  // namespace

namespace skybolt {
int DeveloperExitStatus() {
    return g_devExitStatus;
}

void SetDeveloperOptions(const std::map<std::string, std::string>& options) {
    g_devExitStatus = 0;
    bool autoplay = false, once = false, novice = false;
    std::string record, replay, seed;
    for (const auto& [name, value] : options) {
        if (name == "stage") {
            // Text without a leading number gives 0, which the range check drops like 46, and no
            // timer is added.
            g_devStage = std::atoi(value.c_str());
            if (g_devStage < 1 || g_devStage > 45) {
                g_devStage = 0;
                continue;
            }
            // A free timer: the first frame that has a running screen starts the battle, once.
            auto id = std::make_shared<int>(0);
            *id = gx::Runner::Get().Clock().Add(nullptr, [id](float) {
                // The callback needs its own handle to remove itself, but Add returns it only
                // after the callback is built, hence the shared id.
                if (!g_devStage) return;
                GSceneManager* sm = GSingleton<GSceneManager>::Peek();
                if (!sm || !sm->Get_CurMainLayer()) return;
                gx::Runner::Get().Clock().Remove(*id);
                JumpToDevStage();
            });
        } else if (name == "invulnerable") {
            GDevSwitches::Get().invulnerable = true;
        } else if (name == "autoplay" || name == "autoplay-once") {
            autoplay = true;
            if (name == "autoplay-once") once = true;
        } else if (name == "pilot") {
            // Any value other than "novice" leaves the pilot sharp.
            novice = value == "novice";
        } else if (name == "record") {
            record = value;
        } else if (name == "replay") {
            replay = value;
        } else if (name == "seed") {
            seed = value;
        } else {
            gx::Log("app: developer option --%s ignored", name.c_str());
        }
    }
    if (!seed.empty() && record.empty() && replay.empty()) {
        // Fixed seeds: the k-th draw of the run gets seed + k, whatever the clock says.
        auto next = std::make_shared<long>(std::atol(seed.c_str()));
        // With seed 7, srand48 gets 7 and the hook then returns 7, 8, 9 on successive calls,
        // ignoring its argument. The hook owns the counter, which therefore outlives this
        // function.
        srand48(*next);
        Common::SetSeedHook([next](long) { return (*next)++; });
    } else if (!seed.empty()) {
        gx::Log("app: --seed ignored: a recording or replay keeps its own seeds");
    }
    if (!replay.empty()) {
        // The recording's input drives the game; the run ends with the recording.
        if (!GReplay::Get().StartReplay(replay, g_devStage)) {
            const std::string& why = GReplay::Get().Refusal();
            std::fprintf(stderr, "skybolt: cannot replay %s%s%s\n", replay.c_str(), why.empty() ? "" : ": ",
                         why.c_str());
            g_devExitStatus = 1;
            // The game has not started yet (its start would forget a quit asked for now): the first
            // frame ends the run.
            gx::Runner::Get().Clock().Add(nullptr, [](float) { gx::Runner::Get().Quit(); });
            return;
        }
        // Polls the replay each frame, since a refusal can also show up after a successful start.
        gx::Runner::Get().Clock().Add(nullptr, [](float) {
            GReplay& r = GReplay::Get();
            if (!r.Replaying() && !r.Refusal().empty()) {
                std::printf("replay: refused: %s\n", r.Refusal().c_str());
                std::fflush(stdout);
                g_devExitStatus = 1;
                gx::Runner::Get().Quit();
                return;
            }
            if (!r.Replaying() || (!r.ReachedEnd() && !r.PartedAt())) return;
            // Parting is tested before the end, so a replay that did both counts as failed.
            if (r.PartedAt()) {
                std::printf("replay: parted at frame %d after %d matching checks\n", r.PartedAt(),
                            r.Checks());
                g_devExitStatus = 1;
            } else
                std::printf("replay: identical, %d hash checks over %d frames\n", r.Checks(), r.Frame());
            std::fflush(stdout);
            r.Stop();
            gx::Runner::Get().Quit();
        });
        return;
    }
    // A recording that cannot start is only reported; the run goes on and its exit status stays 0.
    if (!record.empty() && !GReplay::Get().StartRecording(record, g_devStage))
        std::fprintf(stderr, "skybolt: cannot record into %s\n", record.c_str());
    if (autoplay) {
        GAutoPilot::Options o;
        if (once) o.battles = 1;
        if (novice) o.skill = GAutoPilot::Options::Skill::Novice;
        // The pilot's hand takes the seed even while recording, when the hook above is not set.
        if (!seed.empty()) o.seed = static_cast<unsigned>(std::atol(seed.c_str()));
        GAutoPilot& pilot = GAutoPilot::Get();
        pilot.onBattleEnd = [](const GPilotBattle& b) {
            std::printf("autoplay: %s\n", GAutoPilot::Describe(b).c_str());
            std::fflush(stdout);
        };
        // Reached only with a battle limit, so plain autoplay runs on. Any recording is stopped
        // before the quit.
        pilot.onDone = [] {
            GReplay::Get().Stop();
            gx::Runner::Get().Quit();
        };
        pilot.Start(o);
    }
}
}  // namespace skybolt

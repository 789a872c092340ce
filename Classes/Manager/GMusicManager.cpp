/*
 * Maps track and effect numbers to file names and passes them to gx::Sound, with music and effects
 * each behind an off switch. The numbered music call looks up its file and goes on to the call
 * that takes a name, which compares it with the track running now. Effects are thinned out by
 * frame count before they reach the engine. The switches also steer the other calls: pausing and
 * resuming work only while a kind is on, stopping only while it is off.
 */
#include "Manager/GMusicManager.h"

#include <array>
#include <string>

#include "gx/core.h"
#include "gx/runner.h"
#include "gx/sound.h"

namespace {

// Indexed by GBACKGROUNDMIC, so the order is fixed. Numbers 0 to 4 name the same file, so going
// from one of them to another while it plays leaves the track running.
const char* const kBackground[GBACKGROUNDMIC_COUNT] = {
    "Music_layer.ogg", "Music_layer.ogg",       "Music_layer.ogg", "Music_layer.ogg",
    "Music_layer.ogg", "Music_passChkpits.ogg", "Music_shop.ogg",
};

const char* const kEffects[GMICEFFECT_COUNT] = {
    "Eft_button.ogg",        "Eft_bossDie.ogg",      "Eft_enemyDie.ogg",      "Eft_bossWarning.ogg",
    "Eft_enemyBeHurted.ogg", "Eft_addItemBltUp.ogg", "Eft_addItemGem.ogg",    "Eft_selfEruption.ogg",
    "Eft_selfDie.ogg",       "Eft_selfRevive.ogg",   "Eft_useItemEnergy.ogg", "Eft_useItemHelp.ogg",
    "Eft_useItemBlast.ogg",  "Eft_energyBreach.ogg", "Eft_strongSuccess.ogg", "Eft_paySuccess.ogg",
};

// The effects' names as the sound back-end takes them, made once (a cue played makes no string).
const std::string& EffectName(int index) {
    // Built on the first call. The index is not checked here; Play_MusicEft has already refused
    // numbers outside the table.
    static const std::array<std::string, GMICEFFECT_COUNT> names = [] {
        std::array<std::string, GMICEFFECT_COUNT> n;
        for (int i = 0; i < GMICEFFECT_COUNT; ++i) n[i] = kEffects[i];
        return n;
    }();
    return names[index];
}

}  // namespace

GMusicManager::GMusicManager() = default;

GMusicManager::~GMusicManager() {
    gx::Sound::Get().Shutdown();
}

const char* GMusicManager::BackgroundFile(int index) {
    return index >= 0 && index < GBACKGROUNDMIC_COUNT ? kBackground[index] : nullptr;
}

const char* GMusicManager::EffectFile(int index) {
    return index >= 0 && index < GMICEFFECT_COUNT ? kEffects[index] : nullptr;
}

void GMusicManager::Play_BackgroundMusic(const std::string& fileName) {
    if (unMusic) return;
    gx::Sound& s = gx::Sound::Get();
    if (s.MusicPlaying()) {
        // The name counts only while music plays. No stop clears it, so after a stop the same
        // track can start again.
        if (curMusicName == fileName) return;  // the running track goes on
        s.StopMusic(false);
    }
    // A stage row without music plays nothing (the old track is already stopped).
    if (fileName.empty()) return;
    s.PlayMusic(fileName, true);
    curMusicName = fileName;
}

void GMusicManager::Play_BackgroundMusic(GBACKGROUNDMIC index) {
    if (unMusic) return;
    const char* file = BackgroundFile(index);
    if (!file) {
        gx::Log("######## GMusicManager::Play_BackgroundMusic unknown track %d ##########",
                static_cast<int>(index));
        return;
    }
    Play_BackgroundMusic(std::string(file));
}

void GMusicManager::Play_MusicEft(GMICEFFECT index) {
    if (unMusicEffect) return;
    const char* file = EffectFile(index);
    if (!file) {
        gx::Log("######## GMusicManager::Play_MusicEft unknown effect %d ##########",
                static_cast<int>(index));
        return;
    }
    const uint64_t now = gx::Runner::Get().FrameCount();
    const int i = static_cast<int>(index);
    // An effect started at frame 100 is dropped at 101 and 102 and plays at 103. Dropped requests
    // do not move the mark. effectStarted lets the first start through, since the zeroed frame
    // mark alone would block it during frames 0 to 2.
    if (index != GMICEFFECT_BUTTON && effectStarted[i] && now - lastEffectFrame[i] < kEffectGapFrames) return;
    effectStarted[i] = true;
    lastEffectFrame[i] = now;
    gx::Sound::Get().PlayCue(EffectName(i), false);
}

void GMusicManager::Set_UnMusic(bool off) {
    if (off == unMusic) return;
    unMusic = off;
    // The switch must be set first, because Stop_Music does nothing while music is on. Switching
    // music back on starts no track; that waits for the next play call.
    if (unMusic) Stop_Music();
}

void GMusicManager::Set_UnMusicEffect(bool off) {
    if (off == unMusicEffect) return;
    unMusicEffect = off;
    if (unMusicEffect) Stop_MusicEffect();
}

void GMusicManager::Stop_Music() {
    if (unMusic) gx::Sound::Get().StopMusic(false);
}

void GMusicManager::Stop_MusicEffect() {
    if (unMusicEffect) gx::Sound::Get().StopCues();
}

void GMusicManager::Pause_Music() {
    if (!unMusic) gx::Sound::Get().PauseMusic();
}

void GMusicManager::Resume_Music() {
    if (!unMusic) gx::Sound::Get().ResumeMusic();
}

void GMusicManager::Pause_AllMusic() {
    if (!unMusic) gx::Sound::Get().PauseMusic();
    if (!unMusicEffect) gx::Sound::Get().PauseCues();
}

void GMusicManager::Resume_AllMusic() {
    if (!unMusic) gx::Sound::Get().ResumeMusic();
    if (!unMusicEffect) gx::Sound::Get().ResumeCues();
}

// All music and sound effects, with the music and effect switches.
#pragma once

#include <cstdint>
#include <string>

#include "Common/GSingleton.h"

// Background tracks by number.
enum GBACKGROUNDMIC {
    GBACKGROUNDMIC_LOGO = 0,
    GBACKGROUNDMIC_COVER = 1,
    GBACKGROUNDMIC_SELECT = 2,
    GBACKGROUNDMIC_UNUSED = 3,
    GBACKGROUNDMIC_ENDLESS = 4,
    GBACKGROUNDMIC_WIN = 5,
    GBACKGROUNDMIC_SHOP = 6,  // the upgrade and lottery pop-ups over a menu
    GBACKGROUNDMIC_COUNT = 7,
};

// One-shot sound effects by number.
enum GMICEFFECT {
    GMICEFFECT_BUTTON = 0,
    GMICEFFECT_BOSS_DIE = 1,
    GMICEFFECT_ENEMY_DIE = 2,
    GMICEFFECT_BOSS_WARNING = 3,
    GMICEFFECT_ENEMY_HURT = 4,
    GMICEFFECT_ADD_BLT_UP = 5,
    GMICEFFECT_ADD_GEM = 6,
    GMICEFFECT_SELF_ERUPTION = 7,
    GMICEFFECT_SELF_DIE = 8,
    GMICEFFECT_SELF_REVIVE = 9,
    GMICEFFECT_USE_ENERGY = 10,
    GMICEFFECT_USE_HELP = 11,
    GMICEFFECT_USE_BLAST = 12,
    GMICEFFECT_ENERGY_BREACH = 13,
    GMICEFFECT_STRONG_SUCCESS = 14,
    GMICEFFECT_PAY_SUCCESS = 15,
    GMICEFFECT_COUNT = 16,
};

class GMusicManager {
  public:
    static constexpr int kTeardownOrder = eTeardownMusicManager;
    GMusicManager();
    virtual ~GMusicManager();  // ends the engine's audio

    static const char* BackgroundFile(int index);  // null outside the table
    static const char* EffectFile(int index);      // null outside the table

    void Play_BackgroundMusic(const std::string& fileName);
    void Play_BackgroundMusic(GBACKGROUNDMIC index);
    // An int does not convert to the enum implicitly, so this overload serves callers that hold a
    // plain number.
    void Play_BackgroundMusic(int index) { Play_BackgroundMusic(static_cast<GBACKGROUNDMIC>(index)); }
    void Play_MusicEft(GMICEFFECT index);
    void Play_MusicEft(int index) { Play_MusicEft(static_cast<GMICEFFECT>(index)); }

    void Set_UnMusic(bool off);
    void Set_UnMusicEffect(bool off);
    bool Get_UnMusic() const { return unMusic; }
    bool Get_UnMusicEffect() const { return unMusicEffect; }

    // Acts only while unMusic is set; to silence the music from outside, call Set_UnMusic(true).
    void Stop_Music();
    void Stop_MusicEffect();
    void Pause_Music();
    void Resume_Music();
    void Pause_AllMusic();
    void Resume_AllMusic();

    // Name of the last track started, even after it has stopped, so it does not tell whether music
    // is playing.
    const std::string& Get_CurMusicName() const { return curMusicName; }

    // One effect starts again only this many frames after its last start: starts on the same or the
    // next frames add up nearly in phase (louder, clipping) and sound like one anyway. The button
    // sound answers every press.
    static constexpr uint64_t kEffectGapFrames = 3;

  private:
    bool unMusic = false;
    uint64_t lastEffectFrame[GMICEFFECT_COUNT] = {};
    bool effectStarted[GMICEFFECT_COUNT] = {};
    bool unMusicEffect = false;
    std::string curMusicName;
};
